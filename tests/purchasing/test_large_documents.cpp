// Documents of a thousand million pesos through the purchase captures of the shipped demo
// company, typed with real key events: 1,000 units of 1001 at 1,200,000.00 with VAT 19 %
// (1,428,000,000.00), the footer equal to the line while it is typed, a save the database
// refuses storing nothing and losing nothing, then F2 storing the document with its header
// equal to its lines, posted in both books where the document posts, and printed to a PDF
// whose text shows the figures. And an order of the demo given 30 lines of 31,000,000.00
// fetched whole into an invoice, through its picker's Enter and through its consolidation.

#include "captura_teclas.h"
#include "purchase_fixture.h"
#include "sesion.h"

#include "../page/pagetest.h"

#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/page/printers.h"
#include "printing/impresion_compras.h"
#include "purchasing/coticomp.h"
#include "purchasing/devolcomp.h"
#include "purchasing/docxproveedor.h"
#include "purchasing/factcomp.h"
#include "purchasing/ordencomp.h"
#include "purchasing/remiprov.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>

namespace {

using namespace shelltest;
using namespace capturatest;

const QString kProveedor = QStringLiteral("900123456");

// A capture, the print window its save opens, and its "Proveedor:" and "Suma Mercancía"
// boxes.
struct Documento {
    const char* nombre;
    int tipo;
    std::function<TMarcoCompra*()> nueva;
    const char* impresion;
    std::function<kit::Window*()> impresora;
    const char* nit;
    const char* subtotal;
};
void PrintTo(const Documento& d, std::ostream* os) { *os << d.nombre; }

const Documento kDocumentos[] = {
    {"invoice", 21, [] { return new Tffactcomp; }, "Tfimprfacturac", [] { return new Tfimprfacturac; }, "DBNit",
     "ESubtotal"},
    {"delivery", 22, [] { return new Tfremiprov; }, "Tfimprremisionc", [] { return new Tfimprremisionc; }, "DBNit",
     "ESubtotal"},
    {"order", 23, [] { return new Tfordencomp; }, "Tfimprorden", [] { return new Tfimprorden; }, "Nit", "Subtotal"},
    {"return", 24, [] { return new Tfdevolcomp; }, "Tfimprdevolucionc", [] { return new Tfimprdevolucionc; }, "DBNit",
     "ESubtotal"},
    {"quotation", 25, [] { return new Tfcoticomp; }, "Tfimprcotizaci", [] { return new Tfimprcotizaci; }, "Nit",
     "Subtotal"},
};

bool contabiliza(int tipo) { return tipo == 21 || tipo == 22 || tipo == 24; }

// The header's column prefix ("FACO" of "FACO_ID").
QString cabecera(const compras::Tipo& t) { return L(t.id).section(u'_', 0, 0); }

struct DocumentoGrandeTest : WindowTest {
    DocumentoGrandeTest() : WindowTest(QString::fromLatin1(testsupport::kCompanyTemplate)) {}
    fb::Database& db = s.dm->Velmora;
    page::PrinterScript printers;
    QTemporaryDir carpeta;

    void SetUp() override {
        WindowTest::SetUp();
        db.exec("update compromisos_prov set copr_cumplido = 'S'");   // no commitments search opens
        printers.install("PRINTER ONE", "", true);
    }
    void ajuste(const char* propiedad, const QString& valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values ('PRUEBA', 'PRUEBA', ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromLatin1(propiedad), valor});
        s.dm->cargue_configuracion();
    }
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return db.scalar(sql, p).toString(); }
    QString cifra(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return db.scalar(sql, p).toDecimal().toString(2);
    }
    // The print window of `d` registered as the program registers it, printing to a PDF
    // file configured as the printer; its F2 scripted. Returns the file.
    QString imprima_en_pdf(const Documento& d) {
        ventanas::registre(L(d.impresion), [&d] { return static_cast<QWidget*>(d.impresora()); }, ventanas::Modo::Modal);
        const QString pdf = carpeta.filePath(QStringLiteral("%1.pdf").arg(L(d.nombre)));
        guion.printToFile(pdf);
        s.principal->Configurar_impresora();
        return pdf;
    }
    // The capture opened and its supplier typed into "Proveedor:", taxes not included.
    template <class W>
    QPointer<W> abra_con_proveedor(W* nueva, const char* caja_nit, const QString& nit) {
        QPointer<W> w = abra(s, nueva);
        if (!w) return w;
        QApplication::setActiveWindow(w->window());
        escriba_caja(w->template findChild<QLineEdit*>(QString::fromLatin1(caja_nit)), nit);
        if (w->CBImptos->isChecked()) QTest::mouseClick(w->CBImptos, Qt::LeftButton);
        return w;
    }
    QString caja(QWidget* w, const char* nombre) {
        auto* c = w->findChild<QLineEdit*>(QString::fromLatin1(nombre));
        return c ? c->text() : QStringLiteral("(no %1)").arg(L(nombre));
    }
    // What "Suma Mercancía", "I. V. A." and "T O T A L" show.
    QStringList pie(QWidget* w, const char* subtotal) { return {caja(w, subtotal), caja(w, "DBIva"), caja(w, "DBTotal")}; }

    // A stored document of type `t`: its header's total and VAT, then its lines' sums of
    // both ("" for a document not stored).
    QStringList guardado(const compras::Tipo& t, int id) {
        const QString p = cabecera(t), l = L(t.col);
        fb::Statement st(db, QStringLiteral("select h.%1_TOTAL, h.%1_IVAMONTO, (select sum(%2_TOTAL) from %3 where %4 = h.%4), "
                                            "(select sum(%2_IVAMONTO) from %3 where %4 = h.%4) from %5 h where h.%4 = ?")
                                 .arg(p, l, L(t.detalle), L(t.id), L(t.cabecera)));
        st.bind(0, id);
        st.execute();
        if (!st.next()) return {};
        QStringList r;
        for (int i = 0; i < 4; ++i) r << st.value(i).toDecimal().toString(2);
        return r;
    }
    // The document's voucher in `libro` ("" local, "_NIIF"): debits and credits, then the
    // amounts on its interface's inventory and VAT accounts (debit less credit).
    QStringList comprobante(int tipo, int id, const char* libro) {
        const QString detalle = QStringLiteral("comprobante_detalle") + L(libro);
        const QString interfaz = QStringLiteral("interfaz_compras") + L(libro);
        const QString donde = QStringLiteral(" from %1 d join comprobante_encabezado e on e.enco_consec = d.enco_consec "
                                             "where e.enco_tiporef = ? and e.enco_idref = ?")
                                  .arg(detalle);
        auto cuenta = [&](const char* columna) {
            return cifra(QStringLiteral("select coalesce(sum(d.code_debito - d.code_credito), 0)") + donde +
                             QStringLiteral(" and d.cuen_cod = (select i.%1 from %2 i join interfaz_compras c on c.inco_id "
                                            "= i.inco_id where c.tido_cod = ? and c.pref_pre = '0000')")
                                 .arg(L(columna), interfaz),
                         {tipo, id, tipo});
        };
        return {cifra(QStringLiteral("select coalesce(sum(d.code_debito), 0)") + donde, {tipo, id}),
                cifra(QStringLiteral("select coalesce(sum(d.code_credito), 0)") + donde, {tipo, id}),
                cuenta("inco_ctainven"), cuenta("inco_ctaiva")};
    }
    QString texto_pdf(const QString& pdf) { return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"}); }

    // An invoice of 1,000 x 1001 at 1,200,000.00 plus VAT stored for the supplier as the
    // invoice window stores it, its stock entered; returns its number.
    QString factura_grande() {
        const int id = compras::nuevo_id(db, 21);
        const QString numero = QStringLiteral("000901");
        db.exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, faco_numero, faco_fecha, "
                "faco_vence, faco_numprov, faco_imptos, faco_ivamonto, faco_total) values (?, '01', ?, 21, '0000', ?, "
                "current_date, current_date, 'P-901', 'N', 228000000, 1428000000)",
                {id, kProveedor, numero});
        db.exec("insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, fcde_codbar, bode_cod, fcde_cant, "
                "fcde_unidad, fcde_factor, fcde_prunit, fcde_dtoporc, fcde_ivaporc, fcde_ivamonto, fcde_total) "
                "values (?, 1, '1001', '1001', '01', 1000, 'UNIDAD', 1, 1200000, 0, 19, 228000000, 1428000000)",
                {id});
        return numero;
    }
};

struct TablaGrande : DocumentoGrandeTest, ::testing::WithParamInterface<Documento> {};

TEST_P(TablaGrande, ThousandMillionDocumentIsTypedSavedPostedAndPrintedWithItsHeaderEqualToItsLines) {
    const Documento& d = GetParam();
    const compras::Tipo& t = compras::tipo(d.tipo);
    const QString p = cabecera(t), l = L(t.col);
    // The database refuses the document's lines while the flag is set.
    {
        auto dueno = s.layout.attachCompany();
        dueno->execRaw("create exception prueba_rechazo 'Grabacion rechazada en la prueba'");
        dueno->execRaw(QStringLiteral("create trigger prueba_rechazo for %1 after insert as begin if (exists (select 1 "
                                      "from configuracion where conf_propiedad = 'RECHAZO')) then exception "
                                      "prueba_rechazo; end")
                           .arg(L(t.detalle)));
        dueno->execRaw("grant usage on exception prueba_rechazo to public");
    }
    const QString factura = d.tipo == 24 ? factura_grande() : QString();

    auto w = abra_con_proveedor(d.nueva(), d.nit, kProveedor);
    ASSERT_TRUE(w);
    kit::Grid* g = w->rejilla_lineas;
    if (d.tipo == 24) {
        guion.yes();   // every line of the invoice
        guion.yes();   // of every warehouse
        escriba_caja(w->findChild<QLineEdit*>(QStringLiteral("DBFactura")), QStringLiteral("0000") + factura);
        ASSERT_EQ(w->lineas->rowCount(), 1) << guion.texts().join('|').toStdString();
    } else {
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Down);   // a new line
        teclee_celda(g, l + QStringLiteral("_CODBAR"), QStringLiteral("1001"));
        teclee_celda(g, l + QStringLiteral("_CANT"), QStringLiteral("1000"));
        teclee_celda(g, l + QStringLiteral("_PRUNIT"), QStringLiteral("1200000"));
    }
    const QStringList esperado{"1,200,000,000.00", "228,000,000.00", "1,428,000,000.00"};
    EXPECT_EQ(pie(w, d.subtotal), esperado) << guion.texts().join('|').toStdString();
    EXPECT_EQ(w->lineas->field(l + QStringLiteral("_TOTAL")).asDecimal().toString(2), "1428000000.00");

    // Refused by the database: nothing stored, the document still on screen.
    ajuste("RECHAZO", QStringLiteral("SI"));
    const QString numero = w->maestro->field(p + QStringLiteral("_NUMERO")).asString();
    tecla(g, Qt::Key_F2);
    ASSERT_TRUE(w);
    EXPECT_TRUE(guion.texts().join('|').contains("Grabacion rechazada en la prueba")) << guion.texts().join('|').toStdString();
    const int rechazado = int(w->maestro->field(L(t.id)).asInt());
    EXPECT_EQ(guardado(t, rechazado), QStringList{});
    EXPECT_EQ(uno(QStringLiteral("select count(*) from %1 where %2 = ?").arg(L(t.detalle), L(t.id)), {rechazado}), "0");
    EXPECT_EQ(w->lineas->rowCount(), 1);
    EXPECT_EQ(pie(w, d.subtotal), esperado);

    // Saved, printed to the PDF.
    db.exec("delete from configuracion where conf_propiedad = 'RECHAZO'");
    s.dm->cargue_configuracion();
    const QString pdf = imprima_en_pdf(d);
    guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
    tecla(g, Qt::Key_F2);
    const int id = uno(QStringLiteral("select %1 from %2 where pref_pre = '0000' and %3 = ?").arg(L(t.id), L(t.cabecera), L(t.numero)),
                       {numero})
                       .toInt();
    ASSERT_GT(id, 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(guardado(t, id), (QStringList{"1428000000.00", "228000000.00", "1428000000.00", "228000000.00"}));
    EXPECT_EQ(guion.unused(), 0) << guion.texts().join('|').toStdString();
    EXPECT_TRUE(guion.failures().isEmpty()) << guion.failures().join('|').toStdString();

    if (contabiliza(d.tipo)) {
        const QString sentido = d.tipo == 24 ? QStringLiteral("-") : QString();
        const QStringList cuadrado{QString(), QString(), sentido + "1200000000.00", sentido + "228000000.00"};
        for (const char* libro : {"", "_NIIF"}) {
            QStringList v = comprobante(d.tipo, id, libro);
            ASSERT_EQ(v.size(), 4);
            EXPECT_EQ(v[0], v[1]) << libro << ": the voucher does not balance";
            EXPECT_NE(v[0], "0.00") << libro << ": no voucher";
            v[0].clear();
            v[1].clear();
            EXPECT_EQ(v, cuadrado) << libro;
        }
        EXPECT_EQ(cifra("select sum(mvar_cant * mvar_costo) from movimiento_articulo where mvar_tipodoc = ? and mvar_idref = ?",
                        {d.tipo, id}),
                  sentido + "1200000000.00");
    } else {
        EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = ? and enco_idref = ?", {d.tipo, id}),
                  "0");
    }
    const QString impreso = texto_pdf(pdf);
    EXPECT_TRUE(impreso.contains(numero)) << impreso.toStdString();
    for (const char* figura : {"1,200,000,000.00", "228,000,000.00", "1,428,000,000.00"})
        EXPECT_TRUE(impreso.contains(L(figura))) << figura << "\n" << impreso.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Compras, TablaGrande, ::testing::ValuesIn(kDocumentos),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------- a large order fetched

// How the order is taken in its picker.
struct Eleccion {
    const char* nombre;
    bool consolidando;   // the row marked and "F4:Consolidar"; else "Enter:Selecciona"
};
void PrintTo(const Eleccion& e, std::ostream* os) { *os << e.nombre; }

struct OrdenGrande : DocumentoGrandeTest, ::testing::WithParamInterface<Eleccion> {};

// The demo's order DEMO-000001 of 830112233 (2,000 x 1001 at 235.00 + 19 %) given 30 lines
// of 1 x 31,000,000.00 + 19 %: all 31 lines come into the invoice, the footer is their sum,
// and the invoice saves, posts and prints.
TEST_P(OrdenGrande, AllItsLinesComeIntoTheInvoiceWhichSavesPostsAndPrints) {
    const int orden =
        uno("select ordc_id from ordenes_compra where terc_nit = '830112233' and pref_pre = 'DEMO' and ordc_numero = '000001'")
            .toInt();
    ASSERT_GT(orden, 0);
    for (int item = 2; item <= 31; ++item)
        db.exec("insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, bode_cod, ocde_cant, ocde_unidad, "
                "ocde_prunit, ocde_factor, ocde_desc, ocde_ivaporc, ocde_ivamonto, ocde_codbar, ocde_total) values (?, ?, "
                "'1001', '01', 1, 'UNIDAD', 31000000, 1, 'Tornillo hexagonal acero 1/4 x 2 pulg', 19, 5890000, '1001', "
                "36890000)",
                {orden, item});
    db.exec("update ordenes_compra set ordc_ivamonto = 176789300, ordc_total = 1107259300 where ordc_id = ?", {orden});

    auto w = abra_con_proveedor(new Tffactcomp, "DBNit", QStringLiteral("830112233"));
    ASSERT_TRUE(w);
    const bool consolidando = GetParam().consolidando;
    guion.modal([consolidando](kit::Window* v) {
        auto* picker = qobject_cast<Tfdocxproveedor*>(v);
        ASSERT_TRUE(picker);
        QApplication::setActiveWindow(v);   // as the window system leaves a window it opens
        kit::Grid* g = picker->DBGridEh1;
        ASSERT_TRUE(picker->CDocumentos->locate("NUMERO", QStringLiteral("000001")));
        const QModelIndex fila = g->model()->index(picker->CDocumentos->recNo(), 1);
        if (consolidando) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, g->visualRect(fila).center());
            ASSERT_EQ(g->markedRows().size(), 1u);
            QTest::keyClick(v, Qt::Key_F4);
        } else {
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Return);
        }
        EXPECT_FALSE(v->isVisible()) << "the picker stayed open";

    });
    guion.yes();   // the lines of every warehouse
    QTest::mouseClick(w->BOrden, Qt::LeftButton);
    ASSERT_EQ(w->CDetalle->rowCount(), 31) << guion.texts().join('|').toStdString();
    Decimal total, iva;
    for (int i = 0; i < w->CDetalle->rowCount(); ++i) {
        total += w->CDetalle->value(i, w->CDetalle->field("FCDE_TOTAL").index()).toDecimal();
        iva += w->CDetalle->value(i, w->CDetalle->field("FCDE_IVAMONTO").index()).toDecimal();
    }
    EXPECT_EQ(total.toString(2), "1107259300.00");
    EXPECT_EQ(iva.toString(2), "176789300.00");
    EXPECT_EQ(pie(w, "ESubtotal"), (QStringList{"930,470,000.00", "176,789,300.00", "1,107,259,300.00"}));

    const QString numero = w->CFactura->field("FACO_NUMERO").asString();
    const QString pdf = imprima_en_pdf(kDocumentos[0]);
    guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
    tecla(w->DBGridEh1, Qt::Key_F2);
    const int id = uno("select faco_id from facturas_compra where pref_pre = '0000' and faco_numero = ?", {numero}).toInt();
    ASSERT_GT(id, 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(guardado(compras::tipo(21), id),
              (QStringList{"1107259300.00", "176789300.00", "1107259300.00", "176789300.00"}));
    EXPECT_EQ(uno("select count(*) from facturas_compras_detalle where faco_id = ?", {id}), "31");
    for (const char* libro : {"", "_NIIF"}) {
        const QStringList v = comprobante(21, id, libro);
        EXPECT_EQ(v[0], v[1]) << libro << ": the voucher does not balance";
        EXPECT_EQ(v.mid(2), (QStringList{"930470000.00", "176789300.00"})) << libro;
    }
    const QString impreso = texto_pdf(pdf);
    EXPECT_TRUE(impreso.contains("1,107,259,300.00")) << impreso.toStdString();
    EXPECT_EQ(guion.unused(), 0) << guion.texts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Compras, OrdenGrande,
                         ::testing::Values(Eleccion{"Selecciona", false}, Eleccion{"Consolidar", true}),
                         [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
