// "Comprobantes de compras por proveedor" offscreen on the test company: the call's bound
// arguments and order, the documents and their sums per supplier to the cent, suppliers
// at 0, bounds on the name, the zone levels of the printed report and the export.

#include "document_fixture.h"

#include "reports/rngcmpxprov.h"
#include "platform/grid/grid.h"
#include "shell/fdm.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QMdiSubWindow>

using namespace shelltest;
using namespace informestest;

namespace {

// Amounts of a document header.
struct Importes {
    // Kept as text and turned into Decimal in documento(), so that cents such as 25.01 stay exact.
    // A test sets the amounts it needs and the others are written as 0.
    const char* dto = "0";
    const char* adicional = "0";
    const char* iva = "0";
    const char* extra = "0";
    const char* total = "0";
    const char* rtfte = "0";
    const char* rtiva = "0";
    const char* rtica = "0";
    const char* rtcree = "0";
};

// Checks the purchase documents per supplier, where the amounts come from two places: the subtotal
// from the lines and the other sums from the header. documento() writes both sides independently,
// mayo() sets the dates of May 2024, and valores() reduces the bound parameters to one line of
// text for comparison.
struct SupplierDocumentsTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    QTemporaryDir dir;

    void SetUp() override {
        WindowTest::SetUp();
        compras::prepare(db);
        // Supplier 801 gets neither, which is why its rows below show those two columns empty.
        db.exec("update terceros set terc_tel = '555 0101', terc_ciu = 'Cali' where terc_nit = '800'");
    }
    // A document of `nit` with one line of `total` (VAT `iva` included) and the header's amounts.
    int documento(int tipo, const char* numero, const QDate& fecha, const char* nit, const char* total,
                  const char* iva, const Importes& h = {}, const char* prefijo = "0000") {
        // Gives an fb::Value, as the header's columns take; the line takes plain decimals, hence
        // the toDecimal() further down.
        const auto dec = [](const char* v) { return fb::Value(Decimal::parse(QString::fromLatin1(v)).value()); };
        // The header's amounts come from `h` and the line's from `total` and `iva`, and nothing
        // makes them agree. A document written with an empty `h` therefore has a subtotal from its
        // line but a TOTAL of 0.
        Documento d{.tipo = tipo, .prefijo = prefijo, .numero = numero, .fecha = fecha, .nit = nit,
                    .cabecera = {{"DTOMONTO", dec(h.dto)}, {"ADICIONAL", dec(h.adicional)}, {"IVAMONTO", dec(h.iva)},
                                 {"EXTRA", dec(h.extra)}, {"TOTAL", dec(h.total)}},
                    .lineas = {{.iva = dec(iva).toDecimal(), .total = dec(total).toDecimal()}}};
        // For the other types the withholdings in `h` are left out of the header altogether.
        if (tipo == 21 || tipo == 23 || tipo == 24)   // the types with withholdings
            d.cabecera.insert(d.cabecera.end(), {{"RTFTEMONTO", dec(h.rtfte)}, {"RTIVAMONTO", dec(h.rtiva)},
                                                 {"RTICAMONTO", dec(h.rtica)}, {"RTCREEM", dec(h.rtcree)}});
        // The header's id, which a test needs to change the document afterwards, for instance to
        // void it.
        return escriba(db, d).first;
    }
    QPointer<Tfrngcmpxprov> ventana() {
        auto w = abra<Tfrngcmpxprov>(s);
        EXPECT_TRUE(w && w->construida());
        return w;
    }
    static void mayo(Tfrngcmpxprov* w) {
        w->EFecIni->setText("2024/05/01");
        w->EFecFin->setText("2024/05/31");
        w->campos->commit();
    }
    static QString valores(Tfrngcmpxprov* w) {
        QStringList out;
        // The shared valores() gives "NAME=value"; section() from field 1 drops the name and keeps
        // the rest, even if the value has another equals sign. The qualified name is needed
        // because this method hides the shared function.
        for (const QString& v : informestest::valores(w->compone_consulta())) out << v.section('=', 1);
        return out.join(',');
    }
};

TEST_F(SupplierDocumentsTest, ArgumentsAreBoundAndTheOrderAndTitleFollowTheChoices) {
    auto w = ventana();
    EXPECT_EQ(w->windowTitle(), "Comprobantes de compras por proveedor");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(379, 427)));
    EXPECT_EQ(w->BExportar->text(), "F4:Exportar");
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Comprasxprov");
    EXPECT_EQ(w->EDesde->maxLength(), 20);
    mayo(w);
    QStringList nombres;
    for (const auto& [n, v] : w->compone_consulta().parametros) nombres << n;
    EXPECT_EQ(nombres, (QStringList{"TIPO", "TERINI", "TERFIN", "FECINI", "FECFIN", "DETALLE", "ORDEN", "CEROS",
                                    "SUCURSAL"}));
    // In the order of `nombres`: TIPO 21, suppliers 0 to zz, the dates, DETALLE N, ORDEN C, CEROS
    // N and SUCURSAL 0.
    EXPECT_EQ(valores(w), "21,0,zz,2024/05/01,2024/05/31,N,C,N,0");
    EXPECT_EQ(w->EDesde->text(), "0");
    EXPECT_EQ(w->EHasta->text(), "zz");
    EXPECT_TRUE(w->compone_consulta().sql.endsWith(" order by NIT, fecdoc, id"));
    EXPECT_EQ(w->compone_titulo_informe(), "FacturasNIT:0...zz Fechas:2024/05/01...2024/05/31 Agrup:Ninguna");

    w->Devoluciones->setChecked(true);
    w->Ordenamiento->opcion(1)->setChecked(true);
    w->Agrupacion->opcion(1)->setChecked(true);
    w->CkDetalle->setChecked(true);
    w->CkCeros->setChecked(true);
    w->EDesde->setText("A");
    w->EHasta->setText("B");
    // Choosing the name turns ORDEN from C to N. The zone grouping has no parameter of its own: it
    // shows in the order clause, where codzona goes first, and in the title.
    EXPECT_EQ(valores(w), "24,A,B,2024/05/01,2024/05/31,S,N,S,0");
    EXPECT_TRUE(w->compone_consulta().sql.endsWith(" order by codzona, NOMBRE, fecdoc, id"));
    EXPECT_EQ(w->compone_titulo_informe(), "DevolucionesNombre:A...B Fechas:2024/05/01...2024/05/31 Agrup:Zona");
    EXPECT_EQ(w->nombre_reporte(), "Vtasxcliedet");
    EXPECT_NO_THROW(lea(w));
}

TEST_F(SupplierDocumentsTest, DocumentsAndSupplierSumsToTheCentWithIdleSuppliersAtZero) {
    // The header adds up from the line's base of 1190 - 190 = 1000: 1000 - 50 + 10 + 190 + 5.35 =
    // 1155.35. The net takes off the four withholdings, 25.01 + 28.50 + 9.66 + 3.33 = 66.50, and
    // leaves 1088.85.
    Importes a;
    a.dto = "50.00";
    a.adicional = "10.00";
    a.iva = "190.00";
    a.extra = "5.35";
    a.total = "1155.35";
    a.rtfte = "25.01";
    a.rtiva = "28.50";
    a.rtica = "9.66";
    a.rtcree = "3.33";
    documento(21, "000001", QDate(2024, 5, 2), "800", "1190.00", "190.00", a);   // net 1088.85
    // Odd cents on purpose: the base is 119.06 - 19.01 = 100.05, and the net is 119.06 - 2.51 =
    // 116.55.
    Importes b;
    b.iva = "19.01";
    b.total = "119.06";
    b.rtfte = "2.51";
    documento(21, "000002", QDate(2024, 5, 9), "800", "119.06", "19.01", b);    // net 116.55
    documento(21, "000003", QDate(2024, 5, 9), "801", "100.00", "0.00", {});
    documento(23, "000001", QDate(2024, 5, 9), "801", "500.00", "0.00", {});    // another type
    documento(21, "000004", QDate(2024, 6, 1), "801", "700.00", "0.00", {});    // outside the dates
    const int anulado = documento(21, "000005", QDate(2024, 5, 9), "800", "900.00", "0.00", {});
    // Voided after being written, so its 900.00 must be missing from the rows and sums below
    // although type, dates and supplier all fit.
    db.exec("update facturas_compra set faco_anulado = 'S' where faco_id = ?", {anulado});

    auto w = ventana();
    mayo(w);
    w->CkDetalle->setChecked(true);
    const QStringList campos = {"NIT", "NOMBRE", "TELEFONO", "CIUDAD", "NOMTIPO", "NUMERO", "FECDOC", "CANTIDAD",
                                "SUBTOTAL", "DTO", "ADICIONAL", "IVA", "EXTRA", "TOTAL", "RTFTE", "RTIVA", "RTICA",
                                "NETO"};
    // The fourth withholding, rtcree, has no column in this list but is part of NETO: with the
    // three shown alone the first row would come to 1092.18 and not 1088.85. The row of 801 has
    // SUBTOTAL 100 and TOTAL 0 because its header was written without amounts.
    EXPECT_EQ(filas(lea(w), campos),
              (QStringList{"800|Proveedor uno|555 0101|Cali|Factura de compra|000001|2024/05/02|1|1000|50|10|190|5.35|"
                           "1155.35|25.01|28.5|9.66|1088.85",
                           "800|Proveedor uno|555 0101|Cali|Factura de compra|000002|2024/05/09|1|100.05|0|0|19.01|0|"
                           "119.06|2.51|0|0|116.55",
                           "801|Proveedor dos|||Factura de compra|000003|2024/05/09|1|100|0|0|0|0|0|0|0|0|0"}));

    // A row per supplier: the sums and the number of its documents.
    w->CkDetalle->setChecked(false);
    // For 800: 1000 + 100.05 = 1100.05, 1155.35 + 119.06 = 1274.41 and 1088.85 + 116.55 = 1205.40,
    // shown without the last zero. CANTIDAD is now the number of documents, 2, and the voided one
    // does not count.
    EXPECT_EQ(filas(lea(w), {"NIT", "NUMERO", "CANTIDAD", "SUBTOTAL", "TOTAL", "NETO"}),
              (QStringList{"800||2|1100.05|1274.41|1205.4", "801||1|100|0|0"}));

    // A city longer than the report's column comes cut, not refused.
    db.exec("update terceros set terc_ciu = ? where terc_nit = '801'",
            {QStringLiteral("San José de las Montañas del Alto Magdalena Sur")});
    // The text is cut after 40 characters, counting é and ñ as one each.
    EXPECT_EQ(filas(lea(w), {"NIT", "CIUDAD"}).last(), "801|San José de las Montañas del Alto Magdal");

    // An idle supplier of the range at 0; the other types are their own report.
    db.exec("insert into terceros (terc_nit, terc_nom, terc_prov) values ('7999', 'Proveedor tres', 'S')");
    w->CkCeros->setChecked(true);
    // Tax ids compare as text, so 7999 comes before 800 although it is the larger number, and this
    // range is not empty. By the same rule 800456789 falls after 800 and stays out.
    w->EDesde->setText("7999");
    w->EHasta->setText("800");   // not 800456789 of the demo suppliers
    EXPECT_EQ(filas(lea(w), {"NIT", "CANTIDAD", "SUBTOTAL", "NETO"}),
              (QStringList{"7999|0|0|0", "800|2|1100.05|1205.4"}));
    w->Ordenes->setChecked(true);
    // With the flag still on, suppliers without an order in the range would be listed at 0 beside
    // the one of 801.
    w->CkCeros->setChecked(false);
    w->EHasta->setText("801");
    EXPECT_EQ(filas(lea(w), {"NIT", "NOMTIPO", "CANTIDAD", "SUBTOTAL"}), QStringList{"801|Orden de compra|1|500"});
}

TEST_F(SupplierDocumentsTest, NameBoundsListOnlyThoseNamesAndAnOpenRangeKeepsEveryName) {
    db.exec("update terceros set terc_nom = 'Acme Ltda.' where terc_nit = '800'");
    db.exec("update terceros set terc_nom = 'Ñandú S.A.' where terc_nit = '801'");
    db.exec("insert into terceros (terc_nit, terc_nom, terc_prov) values ('802', 'Zeta y Cía.', 'S')");
    documento(21, "000001", QDate(2024, 5, 2), "800", "10.00", "0.00");
    documento(21, "000002", QDate(2024, 5, 2), "801", "10.00", "0.00");
    documento(21, "000003", QDate(2024, 5, 2), "802", "10.00", "0.00");
    auto w = ventana();
    mayo(w);
    w->Ordenamiento->opcion(1)->setChecked(true);
    // The order goes by character code and not by the Spanish alphabet, so Ñ comes after Z. A
    // plain comparison with an upper bound of "zz" would drop that name, and this check makes sure
    // an open range keeps it.
    EXPECT_EQ(filas(lea(w), {"NOMBRE"}), (QStringList{"Acme Ltda.", "Zeta y Cía.", "Ñandú S.A."}));
    w->EDesde->setText("A");
    w->EHasta->setText("B");
    EXPECT_EQ(filas(lea(w), {"NOMBRE"}), QStringList{"Acme Ltda."});
    // Bounds on the tax id with "NIT".
    w->Ordenamiento->opcion(0)->setChecked(true);
    w->EDesde->setText("801");
    w->EHasta->setText("802");
    EXPECT_EQ(filas(lea(w), {"NIT"}), (QStringList{"801", "802"}));
}

TEST_F(SupplierDocumentsTest, PrintedReportKeepsTheZoneLevelsOnlyWithZonaAndTheExportHasItsColumns) {
    documento(21, "000001", QDate(2024, 5, 2), "800", "1190.00", "190.00");
    documento(21, "000002", QDate(2024, 5, 3), "801", "238.00", "38.00");
    {
        auto w = ventana();
        mayo(w);
        w->CkDetalle->setChecked(true);
        const QString t = a_pdf(guion, dir, w);
        EXPECT_TRUE(t.contains("Proveedor: 800 Proveedor uno")) << t.toStdString();
        EXPECT_TRUE(t.contains("Total proveedor 801"));
        // The bases without VAT: 1190 - 190 = 1000 and 238 - 38 = 200.
        EXPECT_TRUE(t.contains("1,200.00"));   // the subtotals of both
        EXPECT_FALSE(t.contains("Zona"));
        EXPECT_TRUE(w.isNull());
    }
    {
        auto w = ventana();
        mayo(w);
        // Detail is left off here, so this run covers the summary with zones, while the one above
        // covers the detail without them.
        w->Agrupacion->opcion(1)->setChecked(true);
        const QString t = a_pdf(guion, dir, w);
        EXPECT_TRUE(t.contains("Zona:")) << t.toStdString();
        EXPECT_TRUE(t.contains("Total zona"));
        EXPECT_FALSE(t.contains("Proveedor:"));   // the summary: a row per supplier
        EXPECT_TRUE(t.contains("Proveedor dos"));
    }
    auto w = ventana();
    mayo(w);
    const QString cadenas = exporte_hoja(guion, dir, w);
    EXPECT_TRUE(w.isNull());
    en_orden(cadenas, Tfrngcmpxprov::kColumnasExportacion);
    EXPECT_EQ(Tfrngcmpxprov::kColumnasExportacion.size(), 21);
    EXPECT_TRUE(cadenas.contains(">Proveedor dos<"));
    EXPECT_TRUE(cadenas.contains(">Cali<"));
}

TEST_F(SupplierDocumentsTest, BranchFilterKeepsTheSeriesOfTheBranchAndOfBranchZero) {
    // Ties series NOR to branch 2 and SUR to branch 1. The third document below uses the default
    // series 0000, which the filter keeps for every branch.
    db.exec("insert into prefijos (tido_cod, pref_pre, sucu_id) values (21, 'NOR', 2)");
    db.exec("insert into prefijos (tido_cod, pref_pre, sucu_id) values (21, 'SUR', 1)");
    // The three share type and number and differ in the series. Amounts of 1, 2 and 4 make each
    // sum tell which documents are in it: 7 is all three, and 5 is NOR and 0000 without SUR.
    documento(21, "000001", QDate(2024, 5, 2), "800", "1.00", "0.00", {}, "NOR");
    documento(21, "000001", QDate(2024, 5, 2), "800", "2.00", "0.00", {}, "SUR");
    documento(21, "000001", QDate(2024, 5, 2), "800", "4.00", "0.00", {}, "0000");
    auto w = ventana();
    mayo(w);
    // No branch chosen yet, which binds SUCURSAL as 0 and filters nothing.
    EXPECT_EQ(filas(lea(w), {"SUBTOTAL"}), QStringList{"7"});
    w->CboAgencia->setCurrentText("Sucursal norte");
    EXPECT_TRUE(valores(w).endsWith(",2"));
    EXPECT_EQ(filas(lea(w), {"SUBTOTAL"}), QStringList{"5"});
}

} // namespace
