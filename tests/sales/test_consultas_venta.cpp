// The sales document consultations offscreen: rights, unknown ids and hand-off fields, the
// audit line and annulled documents of the three kinds; the invoice's totals (CREE date,
// consumption tax, third-party income, advance) and its point-of-sale columns; line net
// prices, weight and the original currency; print, voucher and posting; the stock copies
// into the stock company and the invoice's copy into related companies (further files).

#include "../shell/sesion.h"
#include "support/settle.h"

#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/statusbar.h"
#include "masterdata/fdmart.h"
#include "sales/consultas_venta.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QDate>
#include <QHeaderView>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using namespace shelltest;

// Fixture for the sales consultation windows. A test writes documents straight into the session's
// database, puts an id in a hand-off field, opens the window with abra, and then compares widgets,
// messages in guion and database rows. The helpers below insert headers and lines without going
// through an entry window, so the totals in a header are fixed values and do not follow the lines
// a test adds later.
struct ConsultaVentaTest : WindowTest {
    fb::Database& db() { return s.dm->Velmora; }
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return db().scalar(sql, p).toString(); }
    // Read once when the fixture is built, so every document of a test that uses it carries the
    // same day.
    const QDate hoy = QDate::currentDate();
    // 57 characters long on purpose of the copy test: the 17 characters of "FV No.0001000123-"
    // plus this name make 74, which forces the cut at 60 in the copied concept.
    const QString cliente = L("Ferretería El Tornillo Feliz de los Llanos Orientales SAS");

    void SetUp() override {
        WindowTest::SetUp();
        // The session does not act as administrator, so the rows written by derecho can decide
        // what is allowed and the refusals can be tested.
        s.principal->administrador = false;
        // Options 21, 31 and 41 are the ones that open the invoice, the delivery and the return;
        // withdrawing 23 refuses the invoice's print. All start granted and a test takes away the
        // one it needs.
        for (int opcion : {21, 23, 31, 33, 41, 43}) derecho("FACTURACION", opcion, true);
        ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2100");
        // Article 1001 averages 1,000.00 from a week ago, 100 in stock.
        db().exec(L("delete from movimiento_articulo where arti_cod = '1001'"));
        // The only movement left for the article is this entry, dated 40 days back and so ahead of
        // documents dated today. 100 units at 1000 fix the average cost that the stock copy later
        // multiplies: 10 units give 10000.
        db().exec(L("insert into movimiento_articulo (arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_idref, mvar_item, "
                    "mvar_cant, mvar_costo) values ('1001', '01', ?, 11, 990, 1, 100, 1000)"),
                  {hoy.addDays(-40)});
    }
    // Grants or withdraws one right of the session's user. The matching clause rewrites the same
    // row, so a test can flip a right back and forth, even while a window is open.
    void derecho(const char* modulo, int opcion, bool si) {
        db().exec(L("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, ?, ?, ?) "
                    "matching (user_cod, acus_modulo, acus_opcion)"),
                  {s.dm->usuario, L(modulo), opcion, L(si ? "S" : "N")});
    }
    // Writes one setting, replacing any earlier value under the same three keys, and then has the
    // session load its configuration again. Without that second step a window opened next would
    // not be sure to work with the new value.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const QString& valor) {
        db().exec(L("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
                    "(?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)"),
                  {L(modulo), L(categoria), L(propiedad), valor});
        s.dm->cargue_configuracion();
    }
    // Pads an id with zeros to six digits, so 123 becomes "000123". Document numbers derive from
    // ids, which is why expected texts can be written out from the id alone.
    static QString numero(int id) { return QStringLiteral("%1").arg(id, 6, 10, QChar('0')); }

    // An invoice of 1,190.00 (VAT 190.00) with one line of 10 x 100.00 of article 1001.
    void factura(int id, const QDate& fecha, const char* prefijo = "0001") {
        // Each deduction has a different amount (25, 28.5, 7, 4 and 100), so a net that leaves one
        // out or takes the wrong one gives a different figure. The third party's name and the
        // customer's name differ too, which lets the stock copy's concept show that it takes the
        // customer's.
        db().exec(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, fact_nomterc, "
                    "fact_nomcliente, bode_cod, ptvt_id, fact_ivainc, fact_total, fact_ivamonto, fact_rtftemonto, "
                    "fact_rtivamonto, fact_rticamonto, fact_rtcreem, fact_anticipo, fact_usuario, fact_obs) "
                    "values (?, ?, ?, ?, '900123456', 'Aceros', ?, '01', 1, 'N', 1190, 190, 25, 28.5, 7, 4, 100, "
                    "'ADMIN', 'Entrega en bodega')"),
                  {id, L(prefijo), numero(id), fecha, cliente});
        // This line's 10 x 100 plus 19 % comes to 1,190.00, equal to the header's total.
        linea_factura(id, 1, "1001", "UNIDAD", 10, 100);
    }
    // Adds one line with VAT at 19 %: 10 x 100 gives 190 of tax and a total of 1190. The article
    // code doubles as the bar code and the factor is 1. The header must exist already and is left
    // as it was, so an invoice with a second line still totals 1,190.00.
    void linea_factura(int id, int item, const char* articulo, const char* unidad, int cant, int precio) {
        db().exec(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_codbar, bode_cod, fade_cant, "
                    "fade_unidad, fade_factor, fade_prunit, fade_ivaporc, fade_ivamonto, fade_total) "
                    "values (?, ?, ?, ?, '01', ?, ?, 1, ?, 19, ?, ?)"),
                  {id, item, L(articulo), L(articulo), cant, L(unidad), precio, Decimal(cant * precio) * Decimal(19) / Decimal(100),
                   Decimal(cant * precio) * Decimal(119) / Decimal(100)});
    }
    // The header and its line disagree deliberately. The header says 119 with 19 of tax, a base of
    // 100; the line takes 10 % off 100, giving 90 plus 17.1 of tax. A test can therefore tell
    // which of the two a figure was read from.
    void remision(int id) {
        db().exec(L("insert into remisiones_venta (revt_id, pref_pre, revt_numero, revt_fecha, terc_nit, revt_nomterc, "
                    "bode_cod, revt_ivainc, revt_total, revt_ivamonto, revt_usuario) "
                    "values (?, '0001', ?, ?, '900123456', 'Aceros del Meta', '01', 'N', 119, 19, 'ADMIN')"),
                  {id, numero(id), hoy});
        db().exec(L("insert into remisiones_venta_detalle (revt_id, rvde_item, arti_cod, rvde_codbar, bode_cod, rvde_cant, "
                    "rvde_unidad, rvde_factor, rvde_prunit, rvde_dtoporc, rvde_ivamonto, rvde_total) "
                    "values (?, 1, '1001', '1001', '01', 1, 'UNIDAD', 1, 100, 10, 17.1, 107.1)"),
                  {id});
    }
    // A return of 2 x 100 plus 38 of tax, with withholdings of 10 and 3. When motivo is not given,
    // the default value stands for a return without a reason.
    void devolucion(int id, const QDate& fecha, fb::Value motivo = {}) {
        db().exec(L("insert into devoluciones_ventas (devt_id, pref_pre, devt_numero, devt_fecha, terc_nit, devt_nomterc, "
                    "bode_cod, devt_ivainc, devt_total, devt_ivamonto, devt_rtftemonto, devt_rtcreem, devt_motivo, "
                    "devt_usuario) values (?, '0001', ?, ?, '900123456', 'Aceros del Meta', '01', 'N', 238, 38, 10, 3, "
                    "?, 'ADMIN')"),
                  {id, numero(id), fecha, motivo});
        db().exec(L("insert into devoluciones_ventas_detalle (devt_id, dvde_item, arti_cod, dvde_codbar, bode_cod, "
                    "dvde_cant, dvde_unidad, dvde_factor, dvde_prunit, dvde_ivamonto, dvde_total) "
                    "values (?, 1, '1001', '1001', '01', 2, 'UNIDAD', 1, 100, 38, 238)"),
                  {id});
    }
    // Gives the hand-off field itself and not a copy, so a test both sets it before an opening and
    // sees afterwards whether the window cleared it. The name must be one that campo knows,
    // because the pointer is dereferenced as it comes.
    QString& entrega(const char* campo) { return *campos_id::campo(L(campo)); }
    // A window class replaced by a plain window that records the hand-off field it saw.
    void suplente(const char* clase, const char* campo, QString* visto, ventanas::Modo modo) {
        // The factory runs when the window is asked for, so visto gets the field as it stood at
        // that moment. It keeps the pointers campo and visto, which must stay valid until the
        // class is retired.
        ventanas::registre(L(clase),
                           [this, campo, visto] {
                               *visto = entrega(campo);
                               return static_cast<QWidget*>(new kit::Window);
                           },
                           modo);
    }
    // The id has to be in the field before the window is created, and it must be written again for
    // each opening because the window empties it. The QPointer turns null once the window is
    // destroyed, which is how tests notice a refusal or a close.
    QPointer<Tfconsfactventa> abre_factura(int id) {
        entrega("Tfdmfact.id_factura") = QString::number(id);
        return abra<Tfconsfactventa>(s);
    }
    QString texto(QWidget* w, const char* nombre) { return w->findChild<QLineEdit*>(L(nombre))->text(); }
};

TEST_F(ConsultaVentaTest, EveryConsultationOpensRefusesAndShowsAnnulment) {
    // One row per kind of document: its hand-off field, type number, opening right, annulling
    // statement and not-found message. The window and the document come as functions because each
    // opening needs a new window and the document must not exist until the unknown ids have been
    // tried.
    struct Caso {
        const char* entrega;
        int tipo, opcion;
        const char* anula;
        const char* mensaje;
        std::function<TMarcoConsultaVenta*()> nueva;
        std::function<void(int)> documento;
        // Whether the accounting button stays enabled on an annulled document: true for the
        // invoice and the delivery, false for the return.
        bool contabilidad_anulada;
    };
    // All three kinds use id 700, each in its own table. The audit rows share one table, so there
    // the type (31, 32 or 33) is what keeps them apart.
    const Caso casos[] = {
        {"Tfdmfact.id_factura", 31, 21, "update facturas set fact_anulado = 'S' where fact_id = 700",
         "No se encontró la factura a consultar", [] { return new Tfconsfactventa; },
         [this](int id) { factura(id, hoy); }, true},
        {"Tfdmfact.id_remision", 32, 31, "update remisiones_venta set revt_anulado = 'S' where revt_id = 700",
         "No se encontró la resmisión a consultar", [] { return new Tfconsremision; }, [this](int id) { remision(id); },
         true},
        {"Tfdmfact.id_devolucion", 33, 41, "update devoluciones_ventas set devt_anulado = 'S' where devt_id = 700",
         "No se encontró la devolución a consultar", [] { return new Tfconsdevolucion; },
         [this](int id) { devolucion(id, hoy); }, false},
    };
    // With the stock copy switched on, a live document shows its copy button; this is what gives
    // meaning to the check that annulment hides it.
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrega);
        // An id with no document, an empty field and a text that is not a number must all end the
        // same way: no window, the not-found message and an emptied field.
        for (const char* id : {"999", "", "x1"}) {
            entrega(c.entrega) = L(id);
            QPointer<TMarcoConsultaVenta> w = abra(s, c.nueva());
            EXPECT_FALSE(w);
            EXPECT_EQ(guion.last(), L(c.mensaje));
            EXPECT_EQ(entrega(c.entrega), QString());
        }
        // Created before the right is withdrawn, so the refusal that follows comes from the right
        // and not from a missing document.
        c.documento(700);
        derecho("FACTURACION", c.opcion, false);
        entrega(c.entrega) = "700";
        QPointer<TMarcoConsultaVenta> w = abra(s, c.nueva());
        EXPECT_FALSE(w);
        EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
        EXPECT_EQ(entrega(c.entrega), QString());
        derecho("FACTURACION", c.opcion, true);

        // The insert audit row of the document's own type; a live document offers the copy.
        db().exec(L("update auditoria set audi_fecha = '2099-03-01', audi_hora = '10:00:00' where tido_cod = ? and "
                    "audi_iddoc = 700 and audi_oper = 'I'"),
                  {c.tipo});
        // The refused opening emptied the field, so the id is set again.
        entrega(c.entrega) = "700";
        w = abra(s, c.nueva());
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->LabAudit->text().startsWith("Registro: 2099-03-01-10:00:00-")) << w->LabAudit->text().toStdString();
        EXPECT_FALSE(w->BReplicar->isHidden());
        EXPECT_TRUE(w->anulado->isHidden());
        EXPECT_EQ(entrega(c.entrega), QString());
        w->closeWindow();

        // Annulled while no window is open, so the next opening has to read the flag from the
        // database.
        db().exec(L(c.anula));
        entrega(c.entrega) = "700";
        w = abra(s, c.nueva());
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->anulado->isHidden());
        EXPECT_FALSE(w->LRazon->text().isEmpty());
        EXPECT_TRUE(w->BReplicar->isHidden());
        EXPECT_EQ(w->BContabilidad->isEnabled(), c.contabilidad_anulada);
        if (!c.contabilidad_anulada) {
            // The return's F11 and its button do nothing.
            const int antes = guion.texts().size();
            tecla(w->DBGridEh1, Qt::Key_F11);
            // Called directly because click() does nothing on a disabled button and would prove
            // nothing about the handler itself. An unchanged message count shows that neither the
            // key nor the call said anything.
            w->contabilidad();
            EXPECT_EQ(guion.texts().size(), antes);
        }
        w->closeWindow();
    }
}

// An invoice whose lines do not fit the grid at the window's opening size: the window
// opens, settles (its grid lays out once and stops) with at least five lines in sight, and
// Esc closes it.
TEST_F(ConsultaVentaTest, AnInvoiceOfManyLinesOpensSettlesAndClosesOnEsc) {
    // A fixed size for the main window keeps the visible height of the grid comparable between
    // runs.
    s.principal->resize(1600, 1000);
    // Two lines fit in the grid and twenty do not, so both layouts are tried, as invoices 302 and
    // 320.
    for (int lineas : {2, 20}) {
        SCOPED_TRACE(lineas);
        const int id = 300 + lineas;
        factura(id, hoy);
        // Starts at item 2 because factura has already written item 1.
        for (int item = 2; item <= lineas; ++item) linea_factura(id, item, "1001", "UNIDAD", 10, 100);
        QPointer<Tfconsfactventa> w = abre_factura(id);
        ASSERT_TRUE(w);
        // The heights below are read only after the layout has come to rest; measured earlier,
        // they could belong to a passing state.
        EXPECT_TRUE(testsupport::settles(w->subWindow(), 2000));
        EXPECT_EQ(w->CDetalle->rowCount(), lineas);
        const int fila = w->DBGridEh1->verticalHeader()->defaultSectionSize();
        EXPECT_GE(w->DBGridEh1->viewport()->height(), 5 * fila);
        tecla(w->DBGridEh1, Qt::Key_Escape);
        // A window that deletes itself through deleteLater goes only when its deferred delete
        // event is handled. Sending those events here lets the QPointer turn null before it is
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w);
    }
}

TEST_F(ConsultaVentaTest, InvoiceNetFollowsTheCreeDate) {
    // S = 1,190.00 - 190.00 = 1,000.00; net = 1,190.00 - 25.00 - 28.50 - 7.00 - 100.00 and,
    // before the CREE date, - 4.00.
    const QDate cree(2025, 5, 10);
    // One invoice on the date itself and one the day before, the two sides of the limit: from the
    // date on, the 4.00 is no longer taken off.
    factura(701, cree);
    factura(702, cree.addDays(-1));
    ajuste("CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE RETENCION CREE", Tfdm::fecha_texto(cree));
    // Invoice 701 gives 1190 - 25 - 28.50 - 7 - 100 = 1029.50. Invoice 702, a day earlier, also
    // loses 4.00 and gives 1025.50. With an empty setting or one that is not a date, there is no
    // limit to be before, so 702 keeps 1029.50.
    struct Caso {
        int id;
        QString ajuste;
        const char* neto;
    } casos[] = {{701, Tfdm::fecha_texto(cree), "1,029.50"},
                 {702, Tfdm::fecha_texto(cree), "1,025.50"},
                 {702, "", "1,029.50"},
                 {702, "no es fecha", "1,029.50"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ajuste.toStdString());
        ajuste("CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE RETENCION CREE", c.ajuste);
        auto w = abre_factura(c.id);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->ENeto->text(), L(c.neto));
        // The same in all four cases: withholdings and the advance touch the net but never the
        // subtotal.
        EXPECT_EQ(w->ESubtotal->text(), "1,000.00");
        // The opening ran to its end: the hand-off cleared, the lines computed.
        EXPECT_EQ(entrega("Tfdmfact.id_factura"), QString());
        EXPECT_FALSE(w->CDetalle->field(L("fade_costo")).isNull());
        w->closeWindow();
    }
}

TEST_F(ConsultaVentaTest, InvoiceSubtotalWithConsumptionTaxAndThirdPartyIncome) {
    factura(703, hoy);
    // The tax amount sits on the line and is taken from the base: 1,000.00 - 50.00 = 950.00.
    db().exec(L("update facturas_detalle set fade_inalcm = 50 where fact_id = 703"));
    ajuste("FACTURACION", "ARTICULOS", "RESPONSABLE DEL IMPUESTO NACIONAL AL CONSUMO", "SI");
    auto w = abre_factura(703);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->EInalc->text(), "50.00");
    EXPECT_EQ(w->ESubtotal->text(), "950.00");
    w->closeWindow();
    // Switched off again while the line still holds its 50, so that amount stays out of the next
    // subtotal, 1,000.00 - 300.00 = 700.00.
    ajuste("FACTURACION", "ARTICULOS", "RESPONSABLE DEL IMPUESTO NACIONAL AL CONSUMO", "NO");

    // Third-party income: the lines of the group's articles (3001 here, 300.00 of lines).
    const QString grupo = uno(L("select fain_cod from articulo where arti_cod = '3001'"));
    // If both articles shared the group, the line of 1001 would count as third-party income too
    // and the 300.00 expected below would be wrong.
    ASSERT_NE(grupo, uno(L("select fain_cod from articulo where arti_cod = '1001'")));
    ajuste("FACTURACION", "FACTURAS", "GRUPO DE MERCANCIA PARA INGRESOS DE TERCEROS", grupo);
    db().exec(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, bode_cod, fade_cant, fade_unidad, "
                "fade_prunit, fade_total) values (703, 2, '3001', '01', 3, 'UNIDAD', 100, 300)"));
    w = abre_factura(703);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->EIngTercero->text(), "300.00");
    EXPECT_EQ(w->ESubtotal->text(), "700.00");
    // The caption is reached through the form layout, as the label paired with the subtotal field.
    // It changes because the figure now holds only the company's own income.
    auto* etiqueta = qobject_cast<QLabel*>(w->pie->layout()->labelForField(w->ESubtotal));
    ASSERT_TRUE(etiqueta);
    EXPECT_EQ(etiqueta->text(), L("Ingresos propios:"));
    w->closeWindow();
    // No lines: S itself.
    db().exec(L("delete from facturas_detalle where fact_id = 703"));
    // The group setting is still active here, so the return to 1,000.00 comes from the missing
    // lines alone. Header total and tax are untouched by the deletion.
    w = abre_factura(703);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ESubtotal->text(), "1,000.00");
}

TEST_F(ConsultaVentaTest, PointOfSaleColumnsOverrideTheDiscountSetting) {
    factura(704, hoy);
    // This setting stays on through both openings, so the second one shows that the point-of-sale
    // setting wins over it and does not merely apply when discounts are off.
    ajuste("FACTURACION", "DOCUMENTOS", "PERMITIR DESCUENTOS POR ITEM", "SI");
    auto w = abre_factura(704);
    ASSERT_TRUE(w);
    for (int c : {9, 10, 11}) EXPECT_TRUE(w->DBGridEh1->column(c).visible()) << c;
    for (int c : {12, 13}) EXPECT_FALSE(w->DBGridEh1->column(c).visible()) << c;
    w->closeWindow();
    // The value "1" is the point of sale that factura writes in the invoice. Columns 9 to 11 give
    // way to 12 and 13, so the two groups are never in sight together here.
    ajuste("FACTURACION", "FACTURAS", "PUNTO DE VENTA QUE PREGUNTA BASE Y PORCENTAJE PARA EL CALCULO DEL TOTAL POR ITEM", "1");
    w = abre_factura(704);
    ASSERT_TRUE(w);
    for (int c : {9, 10, 11}) EXPECT_FALSE(w->DBGridEh1->column(c).visible()) << c;
    for (int c : {12, 13}) EXPECT_TRUE(w->DBGridEh1->column(c).visible()) << c;
}

TEST_F(ConsultaVentaTest, LineNetPricesWeightAndTheOriginalCurrency) {
    factura(705, hoy);
    // The two discounts count differently in the net price: 5 comes off each unit, while 20 is
    // spread over the 10 units. 100 - 5 - 20 / 10 = 93.
    db().exec(L("update facturas_detalle set fade_dtomonto = 5, fade_dtom1 = 20 where fact_id = 705"));
    db().exec(L("update articulo set arti_peso = 500 where arti_cod = '3001'"));
    // An article without a weight must add nothing to the total, and must not turn it into null.
    db().exec(L("update articulo set arti_peso = null where arti_cod = '1001'"));
    db().exec(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, bode_cod, fade_cant, fade_unidad, "
                "fade_prunit, fade_total) values (705, 2, '3001', '01', 2, 'CAJA12', 50, 100)"));
    db().exec(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, bode_cod, fade_cant, fade_unidad, "
                "fade_prunit, fade_total, fade_referencia) values (705, 3, '3001', '01', 0, 'UNIDAD', 50, 0, '.t')"));
    db().exec(L("update facturas set fact_trm = 0 where fact_id = 705"));
    auto w = abre_factura(705);
    ASSERT_TRUE(w);
    ds::ClientDataset* d = w->CDetalle;
    // The lines are visited in item order: the first has the discounts, the second is skipped, and
    // the third, with quantity 0, must have a null net price and a line total of zero.
    d->first();
    EXPECT_EQ(d->field(L("PRNETO")).asDecimal(), Decimal(93));
    d->next();
    d->next();
    EXPECT_TRUE(d->field(L("PRNETO")).isNull());
    EXPECT_EQ(d->field(L("TOTAL_LINEA")).asDecimal(), Decimal(0));
    // 500 g x 2 boxes of 12: 12 kg.
    tecla(w->DBGridEh1, Qt::Key_F8, Qt::ShiftModifier);
    ASSERT_FALSE(w->PPeso->isHidden());
    // The second line's insert gives no factor, so the 12 has to come from its unit, CAJA12. The
    // line with quantity 0 adds nothing.
    EXPECT_EQ(w->EPeso->text(), "12.000");
    tecla(w->DBGridEh1, Qt::Key_F5);   // F5 closes the box first
    EXPECT_TRUE(w->PPeso->isHidden());
    tecla(w->DBGridEh1, Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_FALSE(w->PUtilidad->isHidden());
    tecla(w->DBGridEh1, Qt::Key_Escape);   // Esc too, before the window
    EXPECT_TRUE(w->PUtilidad->isHidden());
    // The Esc above was spent on closing the box; the window itself must still be alive.
    ASSERT_TRUE(w);

    // No rate: the message, the box stays checked and enabled.
    w->CMonedaOriginal->setChecked(true);
    EXPECT_EQ(guion.last(), L("No se especificó una tasa de cambio para este documento."));
    EXPECT_TRUE(w->CMonedaOriginal->isEnabled());
    w->closeWindow();
    // The header changes while the window is closed, and the reopening reads the new rate: 400000
    // / 4000 = 100.
    db().exec(L("update facturas set fact_trm = 4000, fact_total = 400000 where fact_id = 705"));
    w = abre_factura(705);
    ASSERT_TRUE(w);
    w->CMonedaOriginal->setChecked(true);
    EXPECT_EQ(w->CFactura->field(L("FACT_TOTAL")).asDecimal(), Decimal(100));
    // The box locks once the amounts are converted, so they cannot be divided by the rate a second
    // time.
    EXPECT_FALSE(w->CMonedaOriginal->isEnabled());
    w->closeWindow();

    // A delivery line of 100.00 at 10 %: 90.00.
    remision(706);
    entrega("Tfdmfact.id_remision") = "706";
    auto r = abra<Tfconsremision>(s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->CDetalle->field(L("PRNETO")).asDecimal(), Decimal(90));
    // Taken from the header, 119 - 19 = 100, although the only line nets 90.
    EXPECT_EQ(r->ESubtotal->text(), "100.00");
}

TEST_F(ConsultaVentaTest, PrintVoucherAndThePostingOfEachKind) {
    // Filled by the replaced windows when they are created. An empty string means that the window
    // was not asked for.
    QString impreso, comprobante;
    suplente("Tfimprfactura", "Tfdmfact.id_factura_impr", &impreso, ventanas::Modo::Modal);
    suplente("Tfedtmovimien", "Tfdmcnt.consecutivo_comprobante", &comprobante, ventanas::Modo::Hija);
    // Series 0000 is chosen because posting needs a series with an accounting interface; the
    // default series is not used here.
    factura(707, hoy, "0000");
    auto w = abre_factura(707);
    ASSERT_TRUE(w);
    // Tells the script to dismiss the modal print window by cancelling it, so that the F2 below
    // comes back to the test.
    guion.modal([](kit::Window* p) { p->done(kit::Cancelled); });
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(impreso, "707");
    // Withdrawn with the invoice already open: the print right is looked up when the key is
    // pressed, not kept from the opening.
    derecho("FACTURACION", 23, false);
    // Emptied first, or the "707" of the earlier print would hide whether the refused one got
    // through.
    impreso.clear();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    EXPECT_TRUE(impreso.isEmpty());

    // No voucher: posted now (series 0000 has its interface); the next F11 opens it.
    derecho("CONTABILIDAD", 31, true);
    tecla(w->DBGridEh1, Qt::Key_F11);
    // max over no rows is null, which arrives here as an empty string, so the check below also
    // covers a posting that wrote nothing.
    const QString consec =
        uno(L("select max(enco_consec) from comprobante_encabezado where enco_tiporef = 31 and enco_idref = 707"));
    ASSERT_FALSE(consec.isEmpty()) << guion.texts().join('|').toStdString();
    // The first F11 only posts. The voucher window opens on a later press, when the search finds
    // an existing voucher.
    EXPECT_TRUE(comprobante.isEmpty());
    tecla(w->DBGridEh1, Qt::Key_F11);
    EXPECT_EQ(comprobante, consec);
    // A voucher without ("CONTABILIDAD", 31): the refusal.
    comprobante.clear();
    derecho("CONTABILIDAD", 31, false);
    tecla(w->DBGridEh1, Qt::Key_F11);
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    EXPECT_TRUE(comprobante.isEmpty());
    w->closeWindow();

    // Delivery: the key does nothing, the button posts type 32.
    db().exec(L("insert into remisiones_venta (revt_id, pref_pre, revt_numero, revt_fecha, terc_nit, bode_cod, "
                "revt_total, revt_ivamonto) values (708, '0000', '000708', ?, '900123456', '01', 119, 19)"),
              {hoy});
    // The line's warehouse is 02 while the header's is 01. This difference lets the stock query
    // further down show that it takes the warehouse from the line.
    db().exec(L("insert into remisiones_venta_detalle (revt_id, rvde_item, arti_cod, bode_cod, rvde_cant, rvde_unidad, "
                "rvde_prunit, rvde_ivamonto, rvde_total) values (708, 1, '1001', '02', 1, 'UNIDAD', 100, 19, 119)"));
    entrega("Tfdmfact.id_remision") = "708";
    auto r = abra<Tfconsremision>(s);
    ASSERT_TRUE(r);
    const QString cuenta = L("select count(*) from comprobante_encabezado where enco_tiporef = 32 and enco_idref = 708");
    // The count stays at 0 after the key and becomes 1 after the button, so the one voucher can
    // only come from the button.
    tecla(r->DBGridEh1, Qt::Key_F11);
    EXPECT_EQ(uno(cuenta), "0");
    r->BContabilidad->click();
    EXPECT_EQ(uno(cuenta), "1") << guion.texts().join('|').toStdString();
    // F8: the stock query of the line's article, date and warehouse.
    QString articulo;
    // The query window receives its article, date and warehouse through shared fields. They are
    // read inside the factory, when the window is created, to capture exactly what the key handed
    // over.
    ventanas::registre(L("TFExistencias"), [this, &articulo] {
        articulo = s.dm->articulo_consulta + "|" + s.dm->fecha_consulta + "|" + fdmArt->bodega_consulta;
        return static_cast<QWidget*>(new kit::Window);
    });
    tecla(r->DBGridEh1, Qt::Key_F8);
    ventanas::retire(L("TFExistencias"));
    EXPECT_EQ(articulo, "1001|" + Tfdm::fecha_texto(hoy) + "|02");
    // A double click on the code opens the article search out of consult mode; on the
    // quantity, the stock query without the warehouse hand-off.
    bool busqueda = false;
    ventanas::registre(L("TFBuscarti"), [this, &busqueda] {
        busqueda = !s.dm->modo_consulta;
        return static_cast<QWidget*>(new kit::Window);
    });
    // Set to true beforehand, so the search window can see it false only if the double click
    // itself switched it off.
    s.dm->modo_consulta = true;
    doble_clic(r->DBGridEh1, 0, 0);
    ventanas::retire(L("TFBuscarti"));
    EXPECT_TRUE(busqueda);
    articulo.clear();
    // A marker that is not a warehouse. Finding it unchanged afterwards proves that the double
    // click does not write the field, unlike F8, which put 02 there.
    fdmArt->bodega_consulta = "XX";
    ventanas::registre(L("TFExistencias"), [this, &articulo] {
        articulo = s.dm->articulo_consulta + "|" + fdmArt->bodega_consulta;
        return static_cast<QWidget*>(new kit::Window);
    });
    doble_clic(r->DBGridEh1, 0, 2);
    ventanas::retire(L("TFExistencias"));
    EXPECT_EQ(articulo, "1001|XX");
    // These factories point at the local strings of this test, so they must be gone before it
    // returns.
    ventanas::retire(L("Tfimprfactura"));
    ventanas::retire(L("Tfedtmovimien"));
}

TEST_F(ConsultaVentaTest, ReturnReasonAndItsNetAsText) {
    const QDate cree(2025, 6, 1);
    ajuste("CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE RETENCION CREE", Tfdm::fecha_texto(cree));
    // Dated the day before the limit and without a reason: the 3.00 is taken off and the reason
    // box is empty. Return 710, on the date and with reason 2, keeps it: 238 - 10 = 228.
    devolucion(709, cree.addDays(-1));
    devolucion(710, cree, 2);
    entrega("Tfdmfact.id_devolucion") = "709";
    auto w = abra<Tfconsdevolucion>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->EMotivo->text(), QString());
    EXPECT_EQ(w->ENeto->text(), "225.00");   // 238.00 - 10.00 - 3.00
    EXPECT_EQ(w->ESubtotal->text(), "200.00");
    // The utility box closes by its button only.
    tecla(w->DBGridEh1, Qt::Key_F11, Qt::ShiftModifier);
    // In the invoice's window F5 closes an open box first; here it must leave the box open.
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_FALSE(w->PUtilidad->isHidden());
    w->PUtilidad->findChild<QPushButton*>("BContinuar")->click();
    EXPECT_TRUE(w->PUtilidad->isHidden());
    w->closeWindow();
    entrega("Tfdmfact.id_devolucion") = "710";
    w = abra<Tfconsdevolucion>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->EMotivo->text(), uno(L("select modv_nom from motivo_devolucion where modv_id = 2")));
    EXPECT_EQ(w->ENeto->text(), "228.00");
}

TEST_F(ConsultaVentaTest, StockCopiesGoOnceAsExitsOrEntries) {
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    s.layout.addCompany("005");
    // A second connection, into the stock company, used to look at what the copy wrote there.
    auto stock = s.layout.attachCompany("005");
    // The warehouse decides where its movements go: company 005, with series RS for exits and RE
    // for entries.
    db().exec(L("update bodega set bode_replica = '005', bode_prefsalrep = 'RS', bode_prefentrep = 'RE' "
                "where bode_cod = '01'"));
    factura(123, hoy);
    // No ledger row: nothing, silently.
    db().exec(L("delete from movimiento_articulo where mvar_tipodoc = 31 and mvar_idref = 123"));
    auto w = abre_factura(123);
    ASSERT_TRUE(w);
    w->BReplicar->click();
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    EXPECT_EQ(stock->scalar(L("select count(*) from salidas where sali_tiporef = 31")).toInt(), 0);
    w->closeWindow();

    // Deleted and inserted again so that its stock movement is written anew. The copy works from
    // that movement, and the check that follows makes sure it exists before the button is pressed.
    db().exec(L("delete from facturas where fact_id = 123"));
    factura(123, hoy);
    ASSERT_NE(uno(L("select count(*) from movimiento_articulo where mvar_tipodoc = 31 and mvar_idref = 123")), "0");
    w = abre_factura(123);
    ASSERT_TRUE(w);
    w->BReplicar->click();
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    // The concept is prefix, series, number and customer, cut at 60 characters. 17 go to the
    // prefix part, so 43 of the name are left and the cut falls right after "Llanos " with its
    // blank.
    EXPECT_EQ(stock->scalar(L("select tido_cod || '|' || pref_pre || '|' || sali_conc || '|' || sali_numero from salidas "
                              "where sali_tiporef = 31 and sali_idref = 123"))
                  .toString(),
              ("12|RS|" + (L("FV No.0001000123-") + cliente).left(60) + "|000123"));
    // The line at the average cost of the own company, its total cost x quantity.
    EXPECT_EQ(stock->scalar(L("select d.sade_costo || '|' || d.sade_total from salidas_detalle d join salidas s on "
                              "s.sali_id = d.sali_id where s.sali_idref = 123"))
                  .toString()
                  .section('|', 0, 0)
                  .toDouble(),
              1000.0);
    EXPECT_EQ(stock->scalar(L("select d.sade_total from salidas_detalle d join salidas s on s.sali_id = d.sali_id "
                              "where s.sali_idref = 123"))
                  .toDecimal(),
              Decimal(10000));
    // Again: nothing, no message, no pending row.
    w->BReplicar->click();
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    // Pressing again finds the exit already made for the same source type and id, so the count
    // remains 1.
    EXPECT_EQ(stock->scalar(L("select count(*) from salidas where sali_tiporef = 31 and sali_idref = 123")).toInt(), 1);
    EXPECT_EQ(uno(L("select count(*) from replica_articulo_estado")), "0");
    // Out of reach: the message and one "F" row with an id of its own.
    db().exec(L("update bodega set bode_replica = '006' where bode_cod = '01'"));
    // The window has been open since before the warehouse was changed, so the destination is
    // looked up at each click. Company 006 was never created in this test and the connection
    // fails.
    w->BReplicar->click();
    const QString ruta = s.principal->ubicaciondb() + "/datos/006/velmora.fdb";
    EXPECT_EQ(guion.last(), "No se pudo entablar la conexión con " + ruta);
    // The pending row records a whole document: its arti_cod column holds series and number
    // together, 0001 and 000123, and not an article.
    EXPECT_EQ(uno(L("select rpae_tipo || '|' || rpae_cia || '|' || arti_cod || '|' || rpae_servidor from "
                    "replica_articulo_estado")),
              "F|INV|0001000123|" + ruta);
    // The row's id is not the invoice's, so ids of different kinds of document cannot collide in
    // this table.
    EXPECT_NE(uno(L("select rpae_id from replica_articulo_estado")), "123");
    w->closeWindow();
    db().exec(L("update bodega set bode_replica = '005' where bode_cod = '01'"));

    // A return goes in as an entry, a delivery out as an exit of kind "R".
    devolucion(124, hoy);
    entrega("Tfdmfact.id_devolucion") = "124";
    auto d = abra<Tfconsdevolucion>(s);
    ASSERT_TRUE(d);
    d->BReplicar->click();
    EXPECT_EQ(stock->scalar(L("select tido_cod || '|' || pref_pre || '|' || substring(entr_conc from 1 for 17) from "
                              "entradas where entr_tiporef = 33 and entr_idref = 124"))
                  .toString(),
              "11|RE|DV No.0001000124-");
    d->closeWindow();
    remision(125);
    entrega("Tfdmfact.id_remision") = "125";
    auto r = abra<Tfconsremision>(s);
    ASSERT_TRUE(r);
    // Another company that does not exist here, to get the pending row of kind "R". The same
    // window then succeeds once the warehouse points to 005 again, so a failed copy does not block
    // a later attempt.
    db().exec(L("update bodega set bode_replica = '007' where bode_cod = '01'"));
    r->BReplicar->click();
    EXPECT_EQ(uno(L("select count(*) from replica_articulo_estado where rpae_tipo = 'R' and arti_cod = '0001000125'")), "1");
    db().exec(L("update bodega set bode_replica = '005' where bode_cod = '01'"));
    r->BReplicar->click();
    EXPECT_EQ(stock->scalar(L("select substring(sali_conc from 1 for 17) from salidas where sali_tiporef = 32 and "
                              "sali_idref = 125"))
                  .toString(),
              "RV No.0001000125-");
}

TEST_F(ConsultaVentaTest, InvoiceCopiesIntoTheRelatedCompaniesOfItsSeries) {
    for (const char* c : {"005", "006", "007"}) s.layout.addCompany(c);
    const QString servidor = s.principal->ubicaciondb();
    // Adds one relation: invoices of this series and point of sale go to that company under the
    // series prefdes. The destination point of sale is always 7, different from the invoice's 1,
    // so a copy that kept the original would show.
    const auto fila = [&](const char* cod, const char* pref, int ptvt, const char* prefdes) {
        db().exec(L("insert into replica_ventas (rpve_cod, rpve_nombre, rpve_servidor, rpve_pref, rpve_ptvt, rpve_prefdes, "
                    "rpve_ptvtdes) values (?, 'Relacionada', ?, ?, ?, ?, 7)"),
                  {L(cod), servidor, L(pref), ptvt, L(prefdes)});
    };
    fila("005", "0001", 1, "R5");
    fila("006", "0001", 1, "R6");
    fila("007", "0001", 2, "R7");   // another point of sale
    factura(711, hoy);
    // A second line, so the copy must bring every line and not just the first. The header's total
    // stays at 1190.00.
    linea_factura(711, 2, "1002", "UNIDAD", 1, 50);
    auto w = abre_factura(711);
    ASSERT_TRUE(w);
    ASSERT_FALSE(w->BReplicarFac->isHidden());
    w->BReplicarFac->click();
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    for (const char* c : {"005", "006"}) {
        SCOPED_TRACE(c);
        auto otra = s.layout.attachCompany(c);
        // Series and point of sale are replaced by the relation's, while number and total are
        // kept. For company 005 the text is "R5|7|000711|1190.00".
        EXPECT_EQ(otra->scalar(L("select pref_pre || '|' || ptvt_id || '|' || fact_numero || '|' || fact_total from facturas "
                                 "where fact_numero = '000711'"))
                      .toString(),
                  L("R") + QString::fromLatin1(c).right(1) + "|7|000711|1190.00");
        EXPECT_EQ(otra->scalar(L("select count(*) from facturas_detalle d join facturas f on f.fact_id = d.fact_id "
                                 "where f.fact_numero = '000711'"))
                      .toInt(),
                  2);
    }
    EXPECT_EQ(s.layout.attachCompany("007")->scalar(L("select count(*) from facturas where fact_numero = '000711'")).toInt(), 0);
    EXPECT_EQ(uno(L("select count(*) from replica_articulo_estado")), "0");
    // Again: found under the destination series, nothing new.
    w->BReplicarFac->click();
    EXPECT_EQ(s.layout.attachCompany("005")->scalar(L("select count(*) from facturas where fact_numero = '000711'")).toInt(), 1);
    EXPECT_EQ(uno(L("select count(*) from replica_articulo_estado")), "0");
    w->closeWindow();

    // The first company out of reach, the second refusing (its id taken), a third written.
    db().exec(L("delete from replica_ventas"));
    // Company 004 is never created in this test, so the connection to it fails. It goes first to
    // show that the later companies are still attempted.
    fila("004", "0001", 1, "R4");
    fila("006", "0001", 1, "R6");
    fila("007", "0001", 1, "R7");
    {
        auto otra = s.layout.attachCompany("006");
        // gen_id with step 0 reads the generator without moving it, so this row occupies the id
        // that the next invoice in 006 would draw. The copy then fails on insertion although the
        // connection works.
        otra->exec(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha) "
                     "values (gen_id(gen_facturas, 0) + 1, 'X', '000001', current_date)"));
    }
    // A new invoice, because 711 already exists in company 006 and would be skipped as found
    // instead of failing.
    factura(712, hoy);
    w = abre_factura(712);
    ASSERT_TRUE(w);
    w->BReplicarFac->click();
    ASSERT_GE(guion.texts().size(), 2);
    EXPECT_EQ(guion.texts()[0], "No se pudo entablar la conexión con " + servidor + "/datos/004/velmora.fdb");
    // The inner select orders the companies before they are joined into one text. Both kinds of
    // failure leave a pending row, and 007 leaves none.
    EXPECT_EQ(uno(L("select list(rpae_cia, ',') from (select rpae_cia from replica_articulo_estado order by rpae_cia)")),
              "004,006");
    EXPECT_EQ(s.layout.attachCompany("007")->scalar(L("select count(*) from facturas where fact_numero = '000712'")).toInt(),
              1);
}

TEST_F(ConsultaVentaTest, SalesFiguresNetReturnsAgainstInvoices) {
    // Fixed dates, because one of the queries is filtered by the month text '2025/05'.
    const QDate mayo(2025, 5, 12);
    // The header carries no totals at all, so the figures must be built from the lines: 357 - 57 =
    // 300 for this invoice and 119 - 19 = 100 for the return.
    db().exec(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod) "
                "values (801, '0001', '000801', ?, '900123456', '01')"),
              {mayo});
    db().exec(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, bode_cod, fade_cant, fade_unidad, "
                "fade_prunit, fade_ivamonto, fade_total) values (801, 1, '1001', '01', 3, 'UNIDAD', 100, 57, 357)"));
    db().exec(L("insert into devoluciones_ventas (devt_id, pref_pre, devt_numero, devt_fecha, terc_nit, bode_cod) "
                "values (802, '0001', '000802', ?, '900123456', '01')"),
              {mayo.addDays(3)});
    db().exec(L("insert into devoluciones_ventas_detalle (devt_id, dvde_item, arti_cod, bode_cod, dvde_cant, dvde_unidad, "
                "dvde_prunit, dvde_ivamonto, dvde_total) values (802, 1, '1001', '01', 1, 'UNIDAD', 100, 19, 119)"));
    // An annulled invoice counts nothing.
    db().exec(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_anulado) "
                "values (803, '0001', '000803', ?, '900123456', '01', 'S')"),
              {mayo});
    db().exec(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, bode_cod, fade_cant, fade_unidad, "
                "fade_total) values (803, 1, '1001', '01', 9, 'UNIDAD', 900)"));
    const QDate desde(2025, 5, 1), hasta(2025, 5, 31);
    // Two rows count, the invoice with 3 units and the return with 1 subtracted: 2 units and a
    // base of 300 - 100 = 200. Had the annulled invoice entered, its 9 units would show in all
    // three figures.
    EXPECT_EQ(uno(L("select count(*) || '|' || sum(cantidad) || '|' || sum(base) from lineas_venta(?, ?, 0) "
                    "where articulo = '1001'"),
                  {desde, hasta}),
              "2|2.0000|200.00");
    // The same net seen by customer. A zone that is null is shown as "-", since joining a null
    // would make the whole text null.
    EXPECT_EQ(uno(L("select nit || '|' || cantidad || '|' || base || '|' || coalesce(codzona, '-') from "
                    "clientes_articulo(?, ?, '1001', 0)"),
                  {desde, hasta}),
              "900123456|2.0000|200.00|-");
    EXPECT_EQ(uno(L("select total from ventas_anuales_articulo('1001', ?) where periodo = '2025/05'"), {QDate(2025, 6, 1)}),
              "200");
    // The detail keeps the two documents apart under their own kind, and here the return's
    // quantity is positive. The subtraction belongs to the queries that add up.
    EXPECT_EQ(uno(L("select list(tipo || ':' || cantidad, ',') from detalle_ventas_articulo('1001', ?, ?, '')"),
                  {desde, hasta}),
              "FACTVENT:3.0000,DEVOLCLI:1.0000");
    // The sales columns of the purchases query must agree with the other figures, already net of
    // the return.
    EXPECT_EQ(uno(L("select cantvtas || '|' || basevtas from compras_articulo_mes(?, ?, 'A', 0) where articulo = '1001'"),
                  {desde, hasta}),
              "2.0000|200.00");
}

} // namespace
