// A new user's first week of purchasing on the shipped demo company, through the windows:
// a quotation becomes an order, the order is delivered in part and approved, the delivery
// is invoiced with the supplier's withholdings and paid in cash, two units go back, a
// second invoice is annulled, a third one is paid in cash taking its prompt-payment
// discount, and "Compras por artículo" totals what is left. Every box the program shows on
// the way is one the script expects; at the end both books balance, the inventory, VAT,
// cash, discount and payables accounts agree with stock, invoices, payments and the
// supplier's ledger, and the suggestions buy from the supplier at his live cost. The demo's
// own documents of the month (series "DEMO") are there before the week starts: what the
// week moved is checked against what they held.

#include "avisos.h"
#include "sesion.h"
#include "support/stored_rows.h"

#include "../reports/report_fixture.h"

#include "platform/grid/grid.h"
#include "purchasing/buscfactura.h"
#include "purchasing/buscremision.h"
#include "purchasing/coticomp.h"
#include "purchasing/devolcomp.h"
#include "purchasing/docxproveedor.h"
#include "purchasing/factcomp.h"
#include "purchasing/ordencomp.h"
#include "purchasing/remiprov.h"
#include "reports/rngcmprasxarti.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

#include <QLocale>

#include <map>

namespace {

using namespace shelltest;

const char* kProveedor = "900123456";

struct SemanaDemoTest : WindowTest {
    SemanaDemoTest() : WindowTest(QString::fromLatin1(testsupport::kCompanyTemplate)) {}
    fb::Database& db = s.dm->Velmora;

    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return db.scalar(sql, p).toString(); }
    Decimal cifra(const QString& sql, const std::vector<fb::Value>& p = {}) { return db.scalar(sql, p).toDecimal(); }
    static QString dinero(const Decimal& d) { return d.toString(2); }

    // The header field of a capture, the header put in edit as its editors do.
    template <class W>
    static ds::Field& h(W* w, const char* campo) {
        if (!w->CFactura->isEditing()) w->CFactura->edit();
        return w->CFactura->field(QString::fromLatin1(campo));
    }
    template <class W>
    static void grabe(W* w) { tecla(w->DBGridEh1, Qt::Key_F2); }

    // The balance (debit - credit) of an account in one book, over every voucher.
    Decimal saldo(const char* tabla, const char* cuenta) {
        return cifra(QStringLiteral("select coalesce(sum(code_debito - code_credito), 0) from %1 where cuen_cod = ?")
                         .arg(QString::fromLatin1(tabla)),
                     {QString::fromLatin1(cuenta)});
    }
    // Stock the purchase documents moved, at cost; VAT of the live invoices less the
    // returns'; what the supplier is owed.
    Decimal existencias() {
        return cifra("select coalesce(sum(mvar_cant * mvar_costo), 0) from movimiento_articulo "
                     "where mvar_tipodoc in (21, 22, 24)");
    }
    Decimal iva() {
        return cifra("select coalesce(sum(faco_ivamonto), 0) from facturas_compra where faco_id <> 0 and faco_anulado = 'N'") -
               cifra("select coalesce(sum(dvco_ivamonto), 0) from devoluciones_compras where dvco_id <> 0 "
                     "and dvco_anulado = 'N'");
    }
    Decimal debe() { return cifra("select saldo from saldo_proveedor(?, current_date, 0)", {QString::fromLatin1(kProveedor)}); }
    // A withholding as the live invoices less the returns withheld it, as the books see it.
    static constexpr const char* kRetenciones[][2] = {{"faco_rtftemonto", "dvco_rtftemonto"},
                                                      {"faco_rtivamonto", "dvco_rtivamonto"},
                                                      {"faco_rticamonto", "dvco_rticamonto"}};
    Decimal retenido(const char* factura_col, const char* devolucion_col) {
        return Decimal(0) -
               cifra(QStringLiteral("select coalesce(sum(%1), 0) from facturas_compra where faco_id <> 0 "
                                    "and faco_anulado = 'N'")
                         .arg(QString::fromLatin1(factura_col))) +
               cifra(QStringLiteral("select coalesce(sum(%1), 0) from devoluciones_compras where dvco_id <> 0 "
                                    "and dvco_anulado = 'N'")
                         .arg(QString::fromLatin1(devolucion_col)));
    }
};

TEST_F(SemanaDemoTest, AWeekOfPurchasesKeepsBooksStockAndReportsInStep) {
    // The demo's own documents have posted before the week: each account is checked for
    // what the week moved.
    const char* const kCuentas[] = {"14350501", "143505", "24080501", "240805", "22050501", "220505", "23359501",
                                    "233595", "110505", "42104001", "421040", "23654001", "236540", "23670501", "236705",
                                    "23680501", "236805"};
    std::map<QString, Decimal> inicial;
    for (const char* c : kCuentas)
        for (const char* libro : {"comprobante_detalle", "comprobante_detalle_niif"})
            inicial[QString::fromLatin1(libro) + u':' + QString::fromLatin1(c)] = saldo(libro, c);
    auto movido = [&](const char* libro, const char* cuenta) {
        return saldo(libro, cuenta) - inicial[QString::fromLatin1(libro) + u':' + QString::fromLatin1(cuenta)];
    };
    // And what the stock, the invoices and the supplier's ledger held.
    const Decimal existencias_antes = existencias();
    const Decimal iva_antes = iva();
    const Decimal debe_antes = debe();
    std::map<QString, Decimal> retenido_antes;
    for (auto [f, d] : kRetenciones) retenido_antes[QString::fromLatin1(f)] = retenido(f, d);
    // ---- Monday: the supplier's quotation, 500 screws at 980 and 40 hammers at 26,500.
    QString cotizacion;
    {
        auto w = abra(s, new Tfcoticomp);
        ASSERT_TRUE(w);
        h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
        for (auto [codigo, cantidad, costo] : {std::tuple{"1001", "500", "980"}, std::tuple{"2001", "40", "26500"}}) {
            w->CDetalle->append();
            w->CDetalle->field("CPRD_CODBAR") = QString::fromLatin1(codigo);
            w->CDetalle->field("CPRD_CANT") = QString::fromLatin1(cantidad);
            w->CDetalle->field("CPRD_PRUNIT") = QString::fromLatin1(costo);
            w->CDetalle->post();
        }
        cotizacion = h(w.data(), "PREF_PRE").asString() + h(w.data(), "COPR_NUMERO").asString();
        grabe(w.data());
        ASSERT_EQ(uno("select count(*) from cotizacion_proveedor where copr_id <> 0 and pref_pre || copr_numero = ?",
                      {cotizacion}),
                  "1")
            << guion.texts().join('|').toStdString();
        w->done(kit::Cancelled);
    }
    EXPECT_EQ(avisos(guion), QStringList{});

    // ---- The order made from the quotation.
    QString orden;
    {
        auto w = abra(s, new Tfordencomp);
        ASSERT_TRUE(w);
        h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
        h(w.data(), "ORDC_COTIZACION") = cotizacion;
        w->traiga_cotizacion();
        ASSERT_EQ(w->CDetalle->rowCount(), 2) << guion.texts().join('|').toStdString();
        orden = h(w.data(), "ORDC_NUMERO").asString();
        grabe(w.data());
        w->done(kit::Cancelled);
    }
    const int id_orden =
        uno("select ordc_id from ordenes_compra where ordc_id <> 0 and pref_pre = '0000' and ordc_numero = ?", {orden})
            .toInt();
    ASSERT_NE(id_orden, 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(uno("select list(arti_cod || ':' || cast(ocde_cant as integer) || ':' || cast(ocde_prunit as integer), ' ') "
                  "from (select * from ordenes_compra_detalle where ordc_id = ? order by ocde_item)",
                  {id_orden}),
              "1001:500:980 2001:40:26500");
    EXPECT_EQ(avisos(guion), QStringList{});

    // ---- Tuesday: 300 of the 500 screws and 25 of the 40 hammers arrive.
    QString remision;
    {
        auto w = abra(s, new Tfremiprov);
        ASSERT_TRUE(w);
        h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
        guion.modal([orden](kit::Window* v) {
            auto* p = qobject_cast<Tfdocxproveedor*>(v);
            ASSERT_TRUE(p);
            ASSERT_TRUE(p->CDocumentos->locate("NUMERO", orden));
            p->seleccione();
        });
        guion.yes();   // every warehouse
        w->consolide(23);
        ASSERT_EQ(w->CDetalle->rowCount(), 2) << guion.texts().join('|').toStdString();
        for (w->CDetalle->first(); !w->CDetalle->eof(); w->CDetalle->next()) {
            w->CDetalle->edit();
            const bool tornillo = w->CDetalle->field("ARTI_COD").asString() == QLatin1String("1001");
            w->CDetalle->field("RPVD_CANT") = QString::fromLatin1(tornillo ? "300" : "25");
            w->CDetalle->post();
        }
        remision = h(w.data(), "REPR_NUMERO").asString();
        grabe(w.data());
        w->done(kit::Cancelled);
    }
    const int id_remision =
        uno("select repr_id from remision_proveedor where repr_id <> 0 and pref_pre = '0000' and repr_numero = ?",
            {remision})
            .toInt();
    ASSERT_NE(id_remision, 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(dinero(cifra("select sum(mvar_cant * mvar_costo) from movimiento_articulo where mvar_tipodoc = 22 "
                           "and mvar_idref = ?",
                           {id_remision})),
              "956500.00");
    EXPECT_EQ(uno("select list(arti_cod || ':' || cast(ocde_remisionado as integer), ' ') "
                  "from (select * from ordenes_compra_detalle where ordc_id = ? order by ocde_item)",
                  {id_orden}),
              "1001:300 2001:25");
    EXPECT_EQ(avisos(guion), QStringList{});

    // ---- The delivery approved in its search.
    {
        auto w = abra(s, new Tfbuscremision);
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->resultado->locate(w->campo_id, fb::Value(id_remision)));
        guion.yes();
        w->BAprobar->click();
        if (w) w->done(kit::Cancelled);
    }
    EXPECT_EQ(uno("select repr_aprobado from remision_proveedor where repr_id = ?", {id_remision}), "S");
    EXPECT_EQ(avisos(guion), QStringList{});

    // ---- Wednesday: the delivery invoiced with the supplier's withholdings, paid in cash
    // with F4 before the save.
    QString factura;
    Decimal neto;
    {
        auto w = abra(s, new Tffactcomp);
        ASSERT_TRUE(w);
        h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
        h(w.data(), "FACO_NUMPROV") = QStringLiteral("FV-2201");
        h(w.data(), "FACO_REMISION") = QStringLiteral("0000") + remision;
        w->salga_referencia(22);
        ASSERT_EQ(w->CDetalle->rowCount(), 2) << guion.texts().join('|').toStdString();
        neto = w->neto();
        guion.modal([](kit::Window* v) { v->done(kit::Chosen); });   // the whole net in cash
        tecla(w->DBGridEh1, Qt::Key_F4);
        ASSERT_TRUE(w->egreso->preparado()) << guion.texts().join('|').toStdString();
        factura = h(w.data(), "FACO_NUMERO").asString();
        grabe(w.data());
        w->done(kit::Cancelled);
    }
    const int id_factura =
        uno("select faco_id from facturas_compra where faco_id <> 0 and pref_pre = '0000' and faco_numero = ?", {factura})
            .toInt();
    ASSERT_NE(id_factura, 0) << guion.texts().join('|').toStdString();
    // 956,500 + VAT 19 % 181,735; withholding tax 2.5 % (over the supplier's base of
    // 895,000), VAT withheld 15 % of the VAT, ICA 0.966 per thousand.
    EXPECT_EQ(uno("select cast(faco_total as numeric(15,2)) || ' ' || faco_ivamonto || ' ' || faco_rtftemonto || ' ' || "
                  "faco_rtivamonto || ' ' || faco_rticamonto from facturas_compra where faco_id = ?",
                  {id_factura}),
              "1138235.00 181735.00 23912.50 27260.25 923.98");
    const QString egreso = uno("select e.egre_id from egresos e join egresos_detalle d on d.egre_id = e.egre_id "
                               "where e.egre_id <> 0 and d.egde_tipodoc = 21 and d.egde_iddoc = ?",
                               {id_factura});
    ASSERT_FALSE(egreso.isEmpty());
    EXPECT_EQ(dinero(cifra("select egre_monto from egresos where egre_id = ?", {egreso.toInt()})), dinero(neto));
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 62 and enco_idref = ?", {egreso.toInt()}),
              "1");
    EXPECT_EQ(avisos(guion), QStringList{});

    // ---- Thursday: two hammers go back against the invoice.
    QString devolucion;
    {
        auto w = abra(s, new Tfdevolcomp);
        ASSERT_TRUE(w);
        h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
        guion.no();   // not every line of the invoice
        h(w.data(), "DVCO_FACTURA") = QStringLiteral("0000") + factura;
        w->CDetalle->append();
        w->CDetalle->field("DVCD_CODBAR") = QStringLiteral("2001");
        w->CDetalle->field("DVCD_CANT") = QStringLiteral("2");
        w->CDetalle->post();
        devolucion = h(w.data(), "DVCO_NUMERO").asString();
        grabe(w.data());
        w->done(kit::Cancelled);
    }
    const int id_devolucion =
        uno("select dvco_id from devoluciones_compras where dvco_id <> 0 and pref_pre = '0000' and dvco_numero = ?",
            {devolucion})
            .toInt();
    ASSERT_NE(id_devolucion, 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(dinero(cifra("select dvco_ivamonto from devoluciones_compras where dvco_id = ?", {id_devolucion})), "10070.00");
    EXPECT_EQ(avisos(guion), QStringList{});

    // ---- Friday: a second invoice typed by mistake (ten times the price), saved and
    // annulled in its search: the supplier's cost it left is taken back.
    QString segunda;
    {
        auto w = abra(s, new Tffactcomp);
        ASSERT_TRUE(w);
        h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
        h(w.data(), "FACO_NUMPROV") = QStringLiteral("FV-2202");
        w->CDetalle->append();
        w->CDetalle->field("FCDE_CODBAR") = QStringLiteral("1001");
        w->CDetalle->field("FCDE_CANT") = QStringLiteral("10");
        w->CDetalle->field("FCDE_PRUNIT") = QStringLiteral("9800");
        w->CDetalle->post();
        segunda = h(w.data(), "FACO_NUMERO").asString();
        grabe(w.data());
        w->done(kit::Cancelled);
    }
    const int id_segunda =
        uno("select faco_id from facturas_compra where faco_id <> 0 and pref_pre = '0000' and faco_numero = ?", {segunda})
            .toInt();
    ASSERT_NE(id_segunda, 0) << guion.texts().join('|').toStdString();
    const QString costo_proveedor = QStringLiteral(
        "select pvar_costo from proveedor_articulo where terc_nit = ? and arti_cod = '1001'");
    EXPECT_EQ(dinero(cifra(costo_proveedor, {QString::fromLatin1(kProveedor)})), "9800.00");
    {
        auto w = abra(s, new Tfbuscfactura);
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->resultado->locate(w->campo_id, fb::Value(id_segunda)));
        guion.yes();
        tecla(w->DBGridEh1, Qt::Key_F3);
        EXPECT_EQ(guion.last(), "Esta seguro de anular la FACTURA 0000" + segunda + "?");
        if (w) w->done(kit::Cancelled);
    }
    EXPECT_EQ(uno("select faco_anulado from facturas_compra where faco_id = ?", {id_segunda}), "S");
    EXPECT_EQ(uno("select count(*) from movimiento_articulo where mvar_tipodoc = 21 and mvar_idref = ?", {id_segunda}), "0");
    EXPECT_EQ(dinero(cifra(costo_proveedor, {QString::fromLatin1(kProveedor)})), "980.00");
    EXPECT_EQ(avisos(guion), QStringList{});

    // ---- Saturday: a third invoice offering 2 % off when paid by its date, saved on credit,
    // and paid the same day from the cash box by the treasury, which takes the discount:
    // its voucher pays what is owed less the discount. The voucher is posted from its
    // consultation (F11).
    QString tercera;
    Decimal neto3, descuento;
    {
        auto w = abra(s, new Tffactcomp);
        ASSERT_TRUE(w);
        h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
        h(w.data(), "FACO_NUMPROV") = QStringLiteral("FV-2203");
        w->CDetalle->append();
        w->CDetalle->field("FCDE_CODBAR") = QStringLiteral("1001");
        w->CDetalle->field("FCDE_CANT") = QStringLiteral("100");
        w->CDetalle->field("FCDE_PRUNIT") = QStringLiteral("980");
        w->CDetalle->post();
        h(w.data(), "FACO_DTOFPOR") = 2;
        neto3 = w->neto();
        descuento = h(w.data(), "FACO_DTOFMONTO").asDecimal();
        tercera = h(w.data(), "FACO_NUMERO").asString();
        grabe(w.data());
        w->done(kit::Cancelled);
    }
    const int id_tercera =
        uno("select faco_id from facturas_compra where faco_id <> 0 and pref_pre = '0000' and faco_numero = ?", {tercera})
            .toInt();
    ASSERT_NE(id_tercera, 0) << guion.texts().join('|').toStdString();
    // 2 % of the total less VAT (98,000.00); the net less the ICA withheld (0.966 per thousand).
    EXPECT_EQ(dinero(descuento), "1960.00");
    EXPECT_EQ(dinero(neto3), "116525.33");
    const Decimal pagado = neto3 - descuento;
    const int id_pago = int(db.scalar("execute procedure cambie_id_egreso").toInt());
    const QString numero_pago = uno("select pref_actual from prefijos where tido_cod = 62 and pref_pre = '0000'");
    db.exec("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, egre_conc, egre_monto, egre_dtof, "
            "terc_nit, egre_nomterc, egre_tipo, caja_id, egre_usuario, egre_anulado, egre_transmit) "
            "values (?, 62, '0000', ?, current_date, ?, ?, ?, ?, ?, '1', 1, 'ADMIN', 'N', 'N')",
            {id_pago, numero_pago, "Ab. factura 0000" + tercera, pagado, descuento, QString::fromLatin1(kProveedor),
             uno("select terc_nom from terceros where terc_nit = ?", {QString::fromLatin1(kProveedor)})});
    db.exec("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, egde_prefijo, egde_numero, "
            "egde_abono, egde_dtof, egde_anulado, egde_transmit) values (?, 1, 21, ?, '0000', ?, ?, ?, 'N', 'N')",
            {id_pago, id_tercera, tercera, pagado, descuento});
    db.exec("insert into egresos_caja (egre_id, egca_item, caja_id, fopa_id, egca_fecha, egca_monto, egca_anulado, "
            "egca_transmit) values (?, 1, 1, 1, current_date, ?, 'N', 'N')",
            {id_pago, pagado});
    {
        *campos_id::campo(QStringLiteral("Tfdmcja.id_egreso")) = QString::number(id_pago);
        QPointer<kit::Window> w = qobject_cast<kit::Window*>(ventanas::abra(QStringLiteral("Tfconsegresos")));
        ASSERT_TRUE(w) << guion.texts().join('|').toStdString();
        // The key reaches the control that has the focus, as the user's does.
        tecla(w->focusWidget() ? w->focusWidget() : w.data(), Qt::Key_F11);
        if (w) w->closeWindow();
    }
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 62 and enco_idref = ?", {id_pago}), "1")
        << guion.texts().join('|').toStdString();
    // The invoice is settled: the discount taken closes what was not paid.
    EXPECT_EQ(dinero(cifra("select saldo from saldo_doc_cxpagar(21, ?, current_date, 0)", {id_tercera})), "0.00");
    EXPECT_EQ(avisos(guion), QStringList{});

    // ---- The books. Both balance; what the week moved in inventory is the stock its
    // purchases moved, at cost; in VAT that of its live invoices less the return's; in
    // payables what the supplier's ledger says the week added to his debt; nothing is left
    // received and not invoiced.
    for (const char* libro : {"comprobante_detalle", "comprobante_detalle_niif"}) {
        SCOPED_TRACE(libro);
        EXPECT_GT(cifra(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(libro))), Decimal(0));
        EXPECT_EQ(dinero(cifra(QStringLiteral("select coalesce(sum(code_debito - code_credito), 0) from %1")
                                   .arg(QString::fromLatin1(libro)))),
                  "0.00");
    }
    const Decimal existencias_semana = existencias() - existencias_antes;
    EXPECT_EQ(dinero(existencias_semana), "1001500.00");
    const Decimal iva_semana = iva() - iva_antes;
    EXPECT_EQ(dinero(iva_semana), "190285.00");
    const Decimal debe_semana = debe() - debe_antes;
    struct Cuenta {
        const char *local, *niif;
        Decimal esperado;   // debit - credit
    };
    // Each withholding as the week's live invoices less its return withheld it, once: the
    // cash payment settles the invoice's net and withholds nothing again.
    auto retenido_semana = [&](const char* factura_col, const char* devolucion_col) {
        return retenido(factura_col, devolucion_col) - retenido_antes[QString::fromLatin1(factura_col)];
    };
    const Cuenta cuentas[] = {
        {"14350501", "143505", existencias_semana},
        {"24080501", "240805", iva_semana},
        {"22050501", "220505", Decimal(0) - debe_semana},
        {"23359501", "233595", Decimal(0)},
        {"110505", "110505", Decimal(0) - neto - pagado},
        {"42104001", "421040", Decimal(0) - descuento},
        {"23654001", "236540", retenido_semana("faco_rtftemonto", "dvco_rtftemonto")},
        {"23670501", "236705", retenido_semana("faco_rtivamonto", "dvco_rtivamonto")},
        {"23680501", "236805", retenido_semana("faco_rticamonto", "dvco_rticamonto")},
    };
    EXPECT_EQ(dinero(retenido_semana("faco_rtftemonto", "dvco_rtftemonto")), "-22587.50");
    for (const Cuenta& c : cuentas) {
        SCOPED_TRACE(c.local);
        EXPECT_EQ(dinero(movido("comprobante_detalle", c.local)), dinero(c.esperado));
        EXPECT_EQ(dinero(movido("comprobante_detalle_niif", c.niif)), dinero(c.esperado));
    }

    // ---- The suggestions. With 1001 bought directly ("C") and a customer awaiting 5,000 of
    // it in the main warehouse, "Compras sugeridas" buys it from the supplier at the cost
    // his live invoices left (not the annulled one's), and "Sugerido proveedor" suggests for
    // that warehouse, at the same cost, what the customer awaits beyond what is there and
    // on order.
    db.exec("update articulo set arti_tipocmp = 'C' where arti_cod = '1001'");
    db.exec("insert into pedidos (pedi_id, tido_cod, pref_pre, pedi_numero, pedi_fecha, terc_nit, pedi_validez) "
            "values (99001, 34, '0000', '099001', current_date, '830112233', 0)");
    db.exec("insert into pedidos_detalle (pedi_id, pede_item, arti_cod, bode_cod, pede_cant, pede_unidad, pede_factor) "
            "values (99001, 1, '1001', '01', 5000, 'UNIDAD', 1)");
    EXPECT_EQ(uno("select nitprov || ':' || costo || ':' || iif(cant > 0, 'S', 'N') "
                  "from sugerido_total(current_date, '', 'zz', '', 'zzz', 7) where codart = '1001'"),
              "900123456:980.00:S");
    EXPECT_EQ(uno("select iif(pedido >= 5000, 'S', 'N') || ':' || costo || ':' "
                  "|| iif(cant > 0 and cant = optimo + pedido + ordinv - exist - ordcmp, 'S', 'N') "
                  "from sugerido_proveedor(current_date, ?, 50, 'C') where codart = '1001' and codbod = '01'",
                  {QString::fromLatin1(kProveedor)}),
              "S:980.00:S");

    // ---- "Compras por artículo", invoices and returns of the month: the net quantity and
    // amount (VAT included), the week's 423 units and 1,191,785.00 on top of what the demo's
    // own documents of the report's range add.
    {
        auto w = abra(s, new Tfrngcmprasxarti);
        ASSERT_TRUE(w);
        w->Fact->setChecked(true);
        w->Devo->setChecked(true);
        const std::vector<fb::Value> rango{w->fecha_inicial(), w->fecha_final()};
        const Decimal cantidad =
            Decimal(423) +
            cifra("select coalesce(sum(cast(l.fcde_cant as double precision) * l.fcde_factor), 0) "
                  "from facturas_compras_detalle l join facturas_compra f on f.faco_id = l.faco_id "
                  "where f.pref_pre = 'DEMO' and f.faco_fecha between ? and ?",
                  rango) -
            cifra("select coalesce(sum(cast(l.dvcd_cant as double precision) * l.dvcd_factor), 0) "
                  "from devoluciones_compras_det l join devoluciones_compras d on d.dvco_id = l.dvco_id "
                  "where d.pref_pre = 'DEMO' and d.dvco_fecha between ? and ?",
                  rango);
        const Decimal monto =
            Decimal(1191785) +
            cifra("select coalesce(sum(l.fcde_total), 0) from facturas_compras_detalle l join facturas_compra f "
                  "on f.faco_id = l.faco_id where f.pref_pre = 'DEMO' and f.faco_fecha between ? and ?",
                  rango) -
            cifra("select coalesce(sum(l.dvcd_total), 0) from devoluciones_compras_det l join devoluciones_compras d "
                  "on d.dvco_id = l.dvco_id where d.pref_pre = 'DEMO' and d.dvco_fecha between ? and ?",
                  rango);
        QTemporaryDir dir;
        const QString t = informestest::a_pdf(guion, dir, w.data());
        QString total;
        for (const QString& linea : t.split(u'\n'))
            if (linea.contains(QStringLiteral("Total general"))) total = linea.simplified();
        EXPECT_TRUE(total.contains(u' ' + QLocale(QLocale::English).toString(cantidad.round(0).toInt64())) &&
                    total.contains(QLocale(QLocale::English).toString(monto.toDouble(), 'f', 2)))
            << total.toStdString() << "\n" << t.toStdString();
    }
    testsupport::keepStoredRowsIfAsked(db, QStringLiteral("demo_week_purchases"));
    EXPECT_EQ(avisos(guion), QStringList{});
    // Every scripted answer and window was used, by the question or window it was meant for.
    EXPECT_EQ(guion.unused(), 0);
    EXPECT_EQ(guion.failures(), QStringList{});
}

} // namespace
