// "Faltantes por proveedor" offscreen on the test company: the call's bound arguments and
// defaults, what stays pending per supplier and article, the supplier heading of the
// report and the supplier picker.

#include "document_fixture.h"
#include "support/testdb.h"

#include "reports/origen_usos.h"
#include "reports/rango_articulos.h"
#include "reports/rngfaltaprov.h"
#include "platform/grid/grid.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QMdiSubWindow>
#include <QTest>

using namespace shelltest;
using namespace informestest;

namespace {

// Compares what was ordered from each supplier with what later documents used up. documento()
// returns the ids that cruce() needs to tie an order's line to the document covering it, mayo()
// sets the dates and the cut-off, and por_articulo() gives the same shortages from the database
// procedure per article, as an independent figure to check the window's sums against.
struct SupplierShortagesTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    QTemporaryDir dir;

    void SetUp() override {
        WindowTest::SetUp();
        // The report reads the test's documents: the demo's own purchases are taken away.
        testsupport::removeDemoPurchaseDocuments(db);
        compras::prepare(db);
        // The different fain_cod values matter to the printed test, which looks for P2 under the
        // heading "Familia: 02".
        db.exec("update articulo set fain_cod = '01', grin_cod = '001', taiv_cod = 1 where arti_cod = 'P1'");
        db.exec("update articulo set fain_cod = '02', grin_cod = '001', taiv_cod = 0 where arti_cod = 'P2'");
        db.exec("update terceros set terc_tel = '555 0101', terc_ciu = 'Cali' where terc_nit = '800'");
    }
    // A document of one line of `nit`, `cant` x 100 plus 19% VAT; returns {header id, line id}.
    std::pair<int, int> documento(int tipo, const char* numero, const QDate& fecha, const char* nit, const char* art,
                                  int cant) {
        const auto [id, lineas] = escriba(db, {.tipo = tipo, .numero = numero, .fecha = fecha, .nit = nit,
                                               .lineas = {{.articulo = art, .cant = Decimal(cant),
                                                           .iva = Decimal(cant * 19), .total = Decimal(cant * 119)}}});
        // escriba() returns an id per line; documento() writes a single line, so the first is the
        // one.
        return {id, lineas.front()};
    }
    // Records that `base` units of the source line `origen` are covered by the document `iddes` of
    // type `tipodes`. The article is fixed to P1, so `origen` has to be a line of P1.
    void cruce(int tipoori, std::pair<int, int> origen, int tipodes, int iddes, int base) {
        db.exec("insert into consolidado_faltantes (cofa_id, arti_cod, cofa_tipoori, cofa_idori, cofa_idlin, "
                "cofa_tipodes, cofa_iddes, cofa_cantcr, cofa_ok) values (1, 'P1', ?, ?, ?, ?, ?, ?, 'S')",
                {tipoori, origen.first, origen.second, tipodes, iddes, base});
    }
    QPointer<Tfrngfaltaprov> ventana() {
        auto w = abra<Tfrngfaltaprov>(s);
        EXPECT_TRUE(w && w->construida());
        return w;
    }
    // The cut-off date defaults to the last day of the range; a test that has to tell the two
    // apart passes its own.
    static void mayo(Tfrngfaltaprov* w, const char* corte = "2024/05/31") {
        w->EFecIni->setText("2024/05/01");
        w->EFecFin->setText("2024/05/31");
        w->EFecCorte->setText(QString::fromLatin1(corte));
        w->campos->commit();
    }
    // The shortages per article of the same documents, by article.
    QStringList por_articulo() {
        // The literals repeat what the window binds after mayo(): the open ranges, May 2024,
        // orders (23) used by invoices (21) and the cut-off of 31 May. Change them together, or
        // the comparison no longer covers the same documents. The casts give two decimals, as the
        // sums it is compared with have.
        return compras::columna(db, nullptr,
            "select articulo || '|' || cast(cantidad as numeric(18,2)) || '|' || cast(faltante as numeric(18,2)) "
            "from faltantes_compras_articulo('0', 'zz', '2024-05-01', '2024-05-31', '', 'zz', '0', 'zz', 'G', 'N', "
            "23, 21, 'C', 'N', '2024-05-31', 0) order by articulo");
    }
};

TEST_F(SupplierShortagesTest, ArgumentsAreBoundInOrderWithOpenSuppliersAndTheTitleComposed) {
    auto w = ventana();
    EXPECT_EQ(w->windowTitle(), "Faltantes por proveedor");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(379, 466)));
    EXPECT_EQ(w->BExportar->text(), "F5: Exportar");
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Faltacompras");
    EXPECT_EQ(Tfrngfaltaprov::kColumnasExportacion.size(), 24);
    EXPECT_EQ(w->TerIni->maxLength(), 20);
    // A cut-off other than the last date, so that CORTE and FECFIN cannot be swapped unnoticed.
    mayo(w, "2024/05/20");
    const QStringList nombres = {"TERINI", "TERFIN", "FECINI", "FECFIN", "DETALLE", "ORIGEN", "USO", "ARTINI", "ARTFIN",
                                 "R1", "R2", "R3", "R4", "AGRUPA", "ORDEN", "CEROS", "CORTE", "SUCURSAL"};
    // The query is composed again at each call and the names are checked with it, so each expected
    // text below can be read by position against `nombres`.
    const auto valores = [&] {
        QStringList out, vistos;
        for (const auto& [n, v] : w->compone_consulta().parametros) {
            vistos << n;
            out << (v.type() == fb::Type::Date ? v.toDate().toString("yyyy/MM/dd") : v.toString());
        }
        EXPECT_EQ(vistos, nombres);
        return out.join(',');
    };
    // ORIGEN 23 and USO 21: orders as the source and invoices as the use. R1 is the empty value
    // between two commas, CORTE is the 20th and SUCURSAL is 0.
    EXPECT_EQ(valores(), "0,zz,2024/05/01,2024/05/31,N,23,21,0,zz,,zz,0,zz,G,C,N,2024/05/20,0");
    EXPECT_EQ(w->TerIni->text(), "0");
    EXPECT_EQ(w->TerFin->text(), "zz");
    EXPECT_TRUE(w->compone_consulta().sql.endsWith(" order by nit, articulo"));
    EXPECT_EQ(w->compone_titulo_informe(), "OrdenesCódigo :0...zz Fechas:2024/05/01...2024/05/31 Agrup:Ninguno");

    // "Cotizaciones" used by "Ordenes"; a lone first supplier passes as typed.
    w->documentos->Cotizaciones->setChecked(true);
    w->documentos->UsoOrdenes->setChecked(true);
    w->TerIni->setText("801");
    w->TerFin->clear();
    w->CkDetalle->setChecked(true);
    w->CkCeros->setChecked(true);
    // The second value is empty: the cleared last supplier is bound as it is, neither filled with
    // zz nor copied from the first. ORIGEN and USO are now 25 and 23.
    EXPECT_EQ(valores(), "801,,2024/05/01,2024/05/31,S,25,23,0,zz,,zz,0,zz,G,C,S,2024/05/20,0");
    // "Tarifa IVA" keeps the kind and orders by the rate inside the supplier.
    w->rango->Subt->setCurrentText("Tarifa IVA");
    EXPECT_TRUE(valores().contains(",G,C,S,"));
    EXPECT_TRUE(w->compone_consulta().sql.endsWith(" order by nit, codiva, articulo"));
    w->rango->Subt->setCurrentText("Familia");
    EXPECT_TRUE(w->compone_consulta().sql.endsWith(" order by nit, codfami, articulo"));
    EXPECT_NO_THROW(lea(w));
}

TEST_F(SupplierShortagesTest, PendingPerSupplierMatchesTheShortagesPerArticle) {
    // 10 units ordered, of which the invoice `f` covers 4 through cruce(), so 6 stay pending. The
    // two orders of 801 have no crossing and stay pending in full.
    const auto o1 = documento(23, "000001", QDate(2024, 5, 2), "800", "P1", 10);
    documento(23, "000002", QDate(2024, 5, 3), "801", "P1", 5);
    documento(23, "000003", QDate(2024, 5, 3), "801", "P2", 2);
    const auto f = documento(21, "000001", QDate(2024, 5, 10), "800", "P1", 4);
    // The tie goes from the order's header and line to the invoice's header; the invoice's own
    // line id is not used.
    cruce(23, o1, 21, f.first, 4);
    documento(23, "000004", QDate(2024, 6, 3), "800", "P2", 7);   // outside the dates

    auto w = ventana();
    mayo(w);
    const QStringList campos = {"NIT", "NOMBRE", "TELEFONO", "CIUDAD", "NOMTIPO", "ARTICULO", "CANTIDAD", "FALTANTE",
                                "BASE", "IVA"};
    const QStringList resumen = filas(lea(w), campos);
    // ASSERT, because the lines below index the three rows directly.
    ASSERT_EQ(resumen.size(), 3);
    // Checked by the start and the end of the row, which leaves the text of NOMTIPO between them
    // free.
    EXPECT_TRUE(resumen[0].startsWith("800|Proveedor uno|555 0101|Cali|")) << resumen[0].toStdString();
    // FALTANTE is 10 - 4 = 6, but BASE and IVA are those of the whole quantity ordered: 1000 and
    // 190, not 600 and 114.
    EXPECT_TRUE(resumen[0].endsWith("|P1|10|6|1000|190")) << resumen[0].toStdString();
    EXPECT_TRUE(resumen[1].startsWith("801|Proveedor dos|||")) << resumen[1].toStdString();
    EXPECT_TRUE(resumen[1].endsWith("|P1|5|5|500|95"));
    EXPECT_TRUE(resumen[2].endsWith("|P2|2|2|200|38"));

    // Summed over suppliers, the same shortages as per article.
    QMap<QString, double> faltante, cantidad;
    // Walks the rows of the last lea() again from the first, so no other query may come between
    // the two.
    for (w->informe->first(); !w->informe->eof(); w->informe->next()) {
        const QString a = w->informe->field("ARTICULO").asString();
        faltante[a] += w->informe->field("FALTANTE").asString().toDouble();
        cantidad[a] += w->informe->field("CANTIDAD").asString().toDouble();
    }
    QStringList sumados;
    for (auto it = faltante.cbegin(); it != faltante.cend(); ++it)
        sumados << it.key() + "|" + QString::number(cantidad[it.key()], 'f', 2) + "|" + QString::number(it.value(), 'f', 2);
    EXPECT_EQ(sumados, por_articulo());

    // The supplier range narrows; detail gives a row per source line.
    w->TerIni->setText("801");
    w->TerFin->setText("801");
    w->CkDetalle->setChecked(true);
    EXPECT_EQ(filas(lea(w), {"NIT", "ARTICULO", "NUMERO", "FALTANTE"}),
              (QStringList{"801|P1|000002|5", "801|P2|000003|2"}));
    // A tax id no supplier has only bounds the range.
    w->TerIni->setText("8005");
    w->TerFin->setText("zz");
    EXPECT_EQ(filas(lea(w), {"NIT", "ARTICULO", "NUMERO"}), (QStringList{"801|P1|000002", "801|P2|000003"}));
}

TEST_F(SupplierShortagesTest, ReportPrintsUnderTheSupplierHeadingAndNoRowsCloses) {
    documento(23, "000001", QDate(2024, 5, 2), "800", "P1", 10);
    documento(23, "000002", QDate(2024, 5, 3), "801", "P2", 2);
    {
        auto w = ventana();
        mayo(w);
        // Adds a family level inside each supplier, which the heading "Familia: 02" below comes
        // from.
        w->rango->Subt->setCurrentText("Familia");
        EXPECT_EQ(w->nombre_reporte(), "Faltacliecons");
        const QString t = a_pdf(guion, dir, w);
        EXPECT_TRUE(t.contains("Proveedor: 800 Proveedor uno")) << t.toStdString();
        EXPECT_TRUE(t.contains("Proveedor: 801 Proveedor dos"));
        EXPECT_TRUE(t.contains("Total proveedor 801"));
        EXPECT_TRUE(t.contains("Familia: 02"));
        // 10 x 100 for P1 and 2 x 100 for P2, without the VAT.
        EXPECT_TRUE(t.contains("1,200.00"));   // both orders' bases
        EXPECT_TRUE(w.isNull());
    }
    {
        // "F5: Exportar": the 24 columns in order, the rows under them.
        auto w = ventana();
        mayo(w);
        const QString cadenas = exporte_hoja(guion, dir, w);
        EXPECT_TRUE(w.isNull());
        en_orden(cadenas, Tfrngfaltaprov::kColumnasExportacion);
        EXPECT_TRUE(cadenas.contains(">Proveedor dos<"));
        EXPECT_TRUE(cadenas.contains(">Tuerca de prueba<"));
    }
    auto w = ventana();   // nothing this month
    // mayo() was not called, so the window keeps the dates it opened with and the orders of May
    // 2024 are outside them. The key is sent to the button itself.
    tecla(w->BImprimir, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "No hay datos que cumplan con los rangos indicados.");
    // The window closes after the message too, not just after a successful run.
    EXPECT_TRUE(w.isNull());
}

TEST_F(SupplierShortagesTest, PickedSupplierGoesToTheSupplierBoxOfTheLastDoubleClick) {
    int abiertas = 0;
    // Both pickers share this function, so the counter gives the windows opened by any of the
    // double clicks. It holds `abiertas` by reference.
    const auto cuente = [&] {
        ++abiertas;
        return static_cast<QWidget*>(new kit::Window);
    };
    ventanas::registre("Tfbuscprove", cuente);
    ventanas::registre("TFBuscarti", cuente);
    auto w = ventana();
    // The shared field a supplier picker fills. Writing to it and then calling runActivation()
    // plays the user's choice and the return to this window.
    QString* nit = campos_id::campo(QStringLiteral("Tfdmter.nit_elegido"));
    ASSERT_TRUE(nit);
    QTest::mouseDClick(w->rango->ArtFin, Qt::LeftButton);   // the last box of the articles
    *nit = "801";
    w->runActivation();
    // The last double click was on the last article box, so the supplier goes to the last supplier
    // box and the article boxes stay empty.
    EXPECT_EQ(w->TerFin->text(), "801");
    EXPECT_TRUE(w->TerIni->text().isEmpty());
    EXPECT_TRUE(w->rango->ArtFin->text().isEmpty());
    // Emptied once used, so a later activation without a new pick does not write it again.
    EXPECT_TRUE(nit->isEmpty());
    QTest::mouseDClick(w->TerIni, Qt::LeftButton);
    *nit = "800";
    w->runActivation();
    EXPECT_EQ(w->TerIni->text(), "800");
    // A pick replaces the box it was meant for and leaves the other as it was.
    EXPECT_EQ(w->TerFin->text(), "801");
    // One target for both pickers: after the first article box, the first supplier box.
    QTest::mouseDClick(w->rango->ArtIni, Qt::LeftButton);
    *nit = "802";
    w->runActivation();
    // The first supplier box already had 800; the new pick overwrites it.
    EXPECT_EQ(w->TerIni->text(), "802");
    EXPECT_EQ(w->TerFin->text(), "801");
    // One window per double click: ArtFin, TerIni and ArtIni.
    EXPECT_EQ(abiertas, 3);
    // Withdrawn before the test returns, because the registered function refers to the local
    // `abiertas`, which ends here.
    ventanas::retire("Tfbuscprove");
    ventanas::retire("TFBuscarti");
}

} // namespace
