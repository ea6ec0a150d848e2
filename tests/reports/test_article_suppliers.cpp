// "Proveedores por artículo" offscreen on the test company: the composed statement and its
// bound values, the title, the fill-ins, the rows and the printed report read back.

#include "report_fixture.h"

#include "reports/rango_articulos.h"
#include "reports/rngprovarticulo.h"
#include "shell/fdm.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiSubWindow>

using namespace shelltest;
using namespace informestest;

namespace {

// Seeds two suppliers, four articles and four supplier links before each case. Each article
// differs in one way: P1 has two suppliers, P2 is in another family, P3 is inactive and P4 has no
// supplier. The cases open the window, set its ranges, then check the composed statement, the rows
// or the printed and exported output. The expected lists rest on this data, so a new article coded
// P… can change them.
struct ArticleSuppliersTest : WindowTest {
    // Bound while the fixture is constructed, before SetUp runs, so s.dm must already exist by
    // then.
    fb::Database& db = s.dm->Velmora;
    // Removed with its contents when the fixture is destroyed, so the PDF and the spreadsheet are
    // read back inside the case.
    QTemporaryDir dir;

    void SetUp() override {
        WindowTest::SetUp();
        for (const char* nit : {"800", "900"}) {
            // Parents go in before children: the third party, its supplier row, and only then the
            // article links that carry the same terc_nit.
            db.exec("insert into terceros (terc_nit, terc_nom, terc_prov) values (?, ?, 'S')",
                    {QString::fromLatin1(nit), QStringLiteral("Proveedor ") + QString::fromLatin1(nit)});
            db.exec("insert into proveedores (terc_nit, grpr_cod) values (?, '01')", {QString::fromLatin1(nit)});
        }
        articulo("P1", "Alambre P1", "01", "001", "A");
        articulo("P2", "Brocha P2", "02", "001", "A");
        articulo("P3", "Clavo P3", "01", "002", "I");
        articulo("P4", "Alicate sin proveedor", "01", "001", "A");
        proveedor("800", "P1", "X-100", "1500");
        // The cents are there for the printed report, which must show this cost as 1,490.50.
        proveedor("900", "P1", "Y-7", "1490.50");
        proveedor("800", "P2", "X-200", "20");
        proveedor("800", "P3", "X-300", "30");
    }
    // The literals are read as Latin-1, so keep them ASCII: an accented letter from this UTF-8
    // source would arrive as two characters.
    void articulo(const char* cod, const char* des, const char* fam, const char* grp, const char* estado) {
        db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, fain_cod, grin_cod, esar_cod) "
                "values (?, ?, 'UND', 1, ?, ?, ?)",
                {QString::fromLatin1(cod), QString::fromLatin1(des), QString::fromLatin1(fam),
                 QString::fromLatin1(grp), QString::fromLatin1(estado)});
    }
    void proveedor(const char* nit, const char* art, const char* cod, const char* costo) {
        db.exec("insert into proveedor_articulo (terc_nit, arti_cod, pvar_cod, pvar_costo, pvar_fecha) "
                "values (?, ?, ?, ?, '2024-05-02')",
                {QString::fromLatin1(nit), QString::fromLatin1(art), QString::fromLatin1(cod), QString::fromLatin1(costo)});
    }
    // The QPointer turns null once the window is destroyed, which is how the cases see that it
    // closed. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value; a failed opening is reported and the caller still gets the pointer.
    QPointer<Tfrngprovarticulo> ventana() {
        auto w = abra<Tfrngprovarticulo>(s);
        EXPECT_TRUE(w && w->construida());
        return w;
    }
    // Our articles among the rows (the company may hold others).
    static QStringList nuestras(Tfrngprovarticulo* w) {
        QStringList out;
        // filas joins the fields with '|' in the order asked for, so ARTI_COD must stay first for
        // the test on 'P' to look at the article code. The order of the rows is kept.
        for (const QString& f : filas(lea(w), {"ARTI_COD", "TERC_NIT", "PVAR_COD"}))
            if (f.startsWith('P')) out << f;
        return out;
    }
};

TEST_F(ArticleSuppliersTest, OpenRangesAddOnlyTheJoinsAndTheStateCondition) {
    auto w = ventana();
    EXPECT_EQ(w->windowTitle(), "Proveedores por artículo");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(379, 291)));
    EXPECT_EQ(w->rango->Subt->count(), 6);
    EXPECT_EQ(w->rango->Subt->findText("Tarifa IVA"), -1);
    const auto c = w->compone_consulta();
    EXPECT_TRUE(c.parametros.empty());
    EXPECT_FALSE(c.sql.contains("en_rango"));
    EXPECT_TRUE(c.sql.contains("a.esar_cod <> 'I'"));
    EXPECT_TRUE(c.sql.endsWith(" order by a.arti_cod")) << c.sql.toStdString();
    EXPECT_EQ(w->rango->ArtIni->text(), "");
    // The open end reads "zz", yet the statement above bound no value for it. The title prints
    // both boxes as they stand, hence ":..zz".
    EXPECT_EQ(w->rango->ArtFin->text(), "zz");
    // The inactive P3 and the supplier-less P4 are absent; P1 comes once per supplier.
    EXPECT_EQ(nuestras(w), (QStringList{"P1|800|X-100", "P1|900|Y-7", "P2|800|X-200"}));
    EXPECT_EQ(w->compone_titulo_informe(), "Orden:Código :..zz;Agrup:Ninguno ");

    // With the state condition gone the inactive P3 joins the rows, on the same window and without
    // reopening it.
    w->ckInactivos->setChecked(true);
    EXPECT_FALSE(w->compone_consulta().sql.contains("esar_cod <> 'I'"));
    EXPECT_TRUE(nuestras(w).contains("P3|800|X-300"));
}

TEST_F(ArticleSuppliersTest, RangesAreBoundAndTheGroupingOrders) {
    // One entry per run: prepare sets the boxes, then the end of the statement, the rows and the
    // title are compared. A null titulo skips the title check, and nombre labels the failures.
    struct Caso {
        const char* nombre;
        std::function<void(Tfrngprovarticulo*)> prepare;
        QStringList filas;
        const char* orden;
        const char* titulo;
    };
    const std::vector<Caso> casos = {
        {"families 01 to 02",
         [](auto* w) {
             // P1 is in family 01 and P2 in 02, so both pass. Grouping by family puts a.fain_cod
             // ahead of the article code in the order.
             w->rango->Subt->setCurrentText("Familia");
             elija(w->rango->FamIni, "01");
             elija(w->rango->FamFin, "02");
         },
         {"P1|800|X-100", "P1|900|Y-7", "P2|800|X-200"}, " order by a.fain_cod, a.arti_cod",
         "Orden:Código :..zz;Agrup:Familia ;Fam:01..02"},
        {"descriptions A to B",
         [](auto* w) {
             // Index 1 orders by description, and the two article boxes then limit the description
             // instead of the code. "Alambre P1" lies between A and B, while "Brocha P2" sorts
             // after a bare "B" and stays out.
             w->rango->Ord->setCurrentIndex(1);
             w->rango->ArtIni->setText("A");
             w->rango->ArtFin->setText("B");
         },
         {"P1|800|X-100", "P1|900|Y-7"}, " order by a.arti_des", "Orden:Descripción:A..B;Agrup:Ninguno "},
        {"a quoted code", [](auto* w) { w->rango->ArtIni->setText("P1' or ''='"); }, {},
         " order by a.arti_cod", nullptr},
        {"family 02 alone", [](auto* w) { elija(w->rango->FamIni, "02"); elija(w->rango->FamFin, "02"); },
         {"P2|800|X-200"}, " order by a.arti_cod", nullptr},
    };
    for (const Caso& c : casos) {
        auto w = ventana();
        ASSERT_TRUE(w);
        c.prepare(w);
        const auto consulta = w->compone_consulta();
        EXPECT_TRUE(consulta.sql.endsWith(QString::fromLatin1(c.orden))) << c.nombre << consulta.sql.toStdString();
        // Text typed in a box has to travel as a bound value. Pasted into the statement, the
        // quoted code would leave 'P1 in it.
        EXPECT_FALSE(consulta.sql.contains("'P1")) << c.nombre;
        EXPECT_EQ(nuestras(w), c.filas) << c.nombre;
        if (c.titulo) {
            EXPECT_EQ(w->compone_titulo_informe(), QString::fromUtf8(c.titulo)) << c.nombre;
        }
        w->closeWindow();
    }
}

TEST_F(ArticleSuppliersTest, AFirstBoxFillsItsEmptyLastBox) {
    auto w = ventana();
    RangoArticulos* r = w->rango;
    elija(r->GrpIni, "001");
    EXPECT_EQ(r->GrpFin->currentData().toString(), "001");
    elija(r->GrpIni, "002");
    EXPECT_EQ(r->GrpFin->currentData().toString(), "001");   // a filled last box is kept
    // The Mar and Subm boxes are used under this grouping, so it is chosen before them.
    r->Subt->setCurrentText("Fabricante-Marca");
    elija(r->MarIni, "ACM");
    EXPECT_EQ(r->MarFin->currentData().toString(), "ACM");
    elija(r->SubmIni, "0001");
    EXPECT_EQ(r->SubmFin->currentData().toString(), "0001");
    // Filling the Subm pair must leave the Mar pair alone.
    EXPECT_EQ(r->MarFin->currentData().toString(), "ACM");
}

TEST_F(ArticleSuppliersTest, PrintedReportShowsHeadingsAndSupplierRows) {
    auto w = ventana();
    // A grouping of two levels, so a family heading and a group heading are both expected.
    w->rango->Subt->setCurrentText("Familia-Grupo");
    const QString t = a_pdf(guion, dir, w);
    EXPECT_TRUE(t.contains("Orden:Código :..zz;Agrup:Familia-Grupo")) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Familia: 01 Ferretería")));
    EXPECT_TRUE(t.contains(QStringLiteral("Grupo: 001 Tornillería")));
    EXPECT_TRUE(t.contains("Alambre P1"));
    EXPECT_TRUE(t.contains("X-100"));
    EXPECT_TRUE(t.contains("1,490.50"));
    EXPECT_FALSE(t.contains("Total general"));
    EXPECT_TRUE(w.isNull());
}

TEST_F(ArticleSuppliersTest, ExportHasTheTitlesAndNoRowsCloses) {
    {
        auto w = ventana();
        EXPECT_EQ(w->DBGridEh1->exportFileName(), "Provxarti");
        // The answer to the save dialog is scripted before the click that brings the dialog up.
        guion.file(dir.filePath("p.xlsx"), QStringLiteral("Libro de Microsoft Excel (*.xlsx)"));
        w->BExportar->click();
        // No event loop runs here, so a window closed with deleteLater would stay alive; sending
        // the deferred deletes by hand lets the QPointer go null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        // An xlsx is a zip archive that keeps its cell texts in this entry, and unzip -p writes it
        // to standard output. The machine needs unzip.
        const QString cadenas = corra("unzip", {"-p", dir.filePath("p.xlsx"), "xl/sharedStrings.xml"});
        int desde = 0;
        for (const char* t : {"ARTICULO", "DESCRIPCION", "GRP", "SUBG", "MARC", "UNIDAD", "ESTADO", "NIT",
                              "PROVEEDOR", "COD. PROVEEDOR", "COSTO", "FECHA"}) {
            // Each search starts where the last title was found, so the titles must come in this
            // order. The > and < demand the whole cell text: "PROVEEDOR" cannot match inside "COD.
            // PROVEEDOR".
            const int i = cadenas.indexOf(">" + QString::fromLatin1(t) + "<", desde);
            EXPECT_GE(i, 0) << t;
            // A title not found gives -1; max keeps the previous position, so one missing title
            // does not upset the searches after it.
            desde = std::max(desde, i);
        }
        EXPECT_TRUE(cadenas.contains("Y-7"));
    }
    auto w = ventana();
    w->rango->ArtIni->setText("NADA");
    tecla(w->BImprimir, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "No hay datos que cumplan con los rangos indicados.");
    EXPECT_TRUE(w.isNull());
}

} // namespace
