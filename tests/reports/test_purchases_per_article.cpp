// "Compras por artículo" offscreen on the test company: the statement and its bound
// values, the title, the rows of the procedure, the printed report read back from a PDF,
// the export read back from the spreadsheet, branches, pickers and failures.

#include "report_fixture.h"
#include "support/testdb.h"

#include "../purchasing/purchase_fixture.h"
#include "platform/grid/grid.h"
#include "platform/kit/window.h"
#include "platform/page/output.h"
#include "platform/page/printers.h"
#include "reports/rango_articulos.h"
#include "reports/rngcmprasxarti.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"
#include "platform/fb/firebird.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QDir>

using namespace shelltest;
using namespace informestest;

namespace {

// The procedure's signature, for the tests' own copies of it.
const char* const kFirma =
    "create or alter procedure rep_compras_articulo (kinds integer, detalle char(1), artini varchar(60), "
    "artfin varchar(60), fecini date, fecfin date, r1 varchar(20), r2 varchar(20), r3 varchar(20), r4 varchar(20), "
    "orden char(1), agrupa char(1), sucursal integer, ceros char(1)) returns (articulo varchar(15), "
    "descripcion varchar(60), codfami varchar(2), nomfami varchar(60), codgrupo varchar(3), nomgrupo varchar(60), "
    "codsubg varchar(3), nomsubg varchar(60), codmarc varchar(3), nommarc varchar(30), codsubm varchar(4), "
    "nomsubm varchar(60), unidad varchar(8), cantidad numeric(18,8), base numeric(15,2), iva numeric(15,2), "
    "consumo numeric(15,2), dto numeric(15,2), prefijo varchar(4), numero varchar(6), fecha date, tipo integer, "
    "nomtipo varchar(50), codiva integer, nomiva varchar(60)) ";


// Each test fills an emptied purchases table through documento or documentos, opens the window
// with ventana, moves it to May 2024 with mayo, and then reads the result in one of two ways: lea
// runs the window's own statement and filas flattens its rows, or a_pdf prints through the options
// dialog and returns the PDF's text. The expected figures in the tests follow from the articles of
// SetUp and the lines of documentos, so a changed price, code or date there shifts totals in
// several tests.
struct PurchasesPerArticleTest : WindowTest {
    // Bound when the fixture is constructed, before SetUp runs, to the database of the session's
    // data module.
    fb::Database& db = s.dm->Velmora;
    QTemporaryDir dir;

    void SetUp() override {
        WindowTest::SetUp();
        // The report reads the test's documents: the demo's own purchases are taken away.
        testsupport::removeDemoPurchaseDocuments(db);
        db.exec("insert into terceros (terc_nit, terc_nom, terc_prov) values ('800', 'Proveedor uno', 'S')");
        // The codes are chosen for the edges. A1 and A3 share family 01 and group 001 but differ
        // in subgroup, so a subgroup filter can tell them apart. "(2) tornillo" and "zzz1" sort
        // outside the default range "0" to "zz", and "Ñame" starts with a letter beyond ASCII; all
        // three have no family. B1 is in no document, which makes it the article that appears only
        // when zeros are asked for.
        articulo("A1", "Tornillo A1", "01", "001", "001", 1);
        // A box holds 12 base units, so a purchase of 2 CAJA must be reported as 24 UND.
        db.exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre) values ('A1', 'CAJA', 12, 12)");
        articulo("A2", "Jabón A2", "02", "001", "001", 1);
        articulo("A3", "Tuerca A3", "01", "001", "002", 0);
        articulo(QStringLiteral("Ñame"), QStringLiteral("Ñame criollo"), {}, {}, {}, 0);
        articulo("zzz1", "Último", {}, {}, {}, 0);
        articulo("B1", "Brocha sin compras", "01", "002", {}, 0);
        articulo("(2) tornillo", "Tornillo doble", {}, {}, {}, 0);
        // The prefix ties a document to a branch: NOR to 2 and SUR to 1. The default prefix "0000"
        // of documento gets no branch here.
        db.exec("insert into prefijos (tido_cod, pref_pre, sucu_id) values (21, 'NOR', 2)");
        db.exec("insert into prefijos (tido_cod, pref_pre, sucu_id) values (21, 'SUR', 1)");
    }

    void articulo(const QString& cod, const QString& des, const QString& fam, const QString& grp, const QString& sub,
                  int iva) {
        // An empty family, group or subgroup is bound as an empty fb::Value instead of an empty
        // string, so the article is stored without that classification.
        db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, fain_cod, grin_cod, sgin_cod) "
                "values (?, ?, 'UND', ?, ?, ?, ?)",
                {cod, des, iva, fam.isEmpty() ? fb::Value() : fb::Value(fam), grp.isEmpty() ? fb::Value() : fb::Value(grp),
                 sub.isEmpty() ? fb::Value() : fb::Value(sub)});
    }

    // A document of one line: quantity in `unidad` (factor), unit price, VAT %.
    int documento(int tipo, const QString& numero, const QDate& fecha, const QString& art, Decimal cant,
                  const QString& unidad, Decimal factor, Decimal precio, Decimal ivaporc, const QString& prefijo = "0000") {
        // The header goes in first and the line takes the same type and id, which is what joins
        // the two.
        const int id = compras::nuevo_id(db, tipo);
        compras::Cabecera c;
        c.tipo = tipo;
        c.id = id;
        c.numero = numero;
        c.prefijo = prefijo;
        c.fecha = fecha;
        compras::inserte(db, c);
        compras::Linea l;
        l.tipo = tipo;
        l.id = id;
        l.articulo = art;
        l.cant = cant;
        l.unidad = unidad;
        l.factor = factor;
        // The id of the new line is kept because the amounts are written afterwards by an update
        // on exactly that line.
        const int linea = compras::inserte(db, l);
        const compras::Tipo& t = compras::tipo(tipo);
        const Decimal base = cant * precio;
        // Base is quantity times price in the purchase unit; the factor plays no part in the
        // money. For 3 units at 50 and 19 %, base is 150, VAT 28.50 and total 178.50.
        const Decimal iva = (base * ivaporc / Decimal(100)).round(2);
        // Table and column names cannot be bound, so they are put in from the type's description,
        // and one statement serves both invoices and returns; %2 is replaced at each of its
        // places. The amounts and the line id are bound.
        db.exec(QStringLiteral("update %1 set %2_PRUNIT = ?, %2_IVAMONTO = ?, %2_TOTAL = ? where %3 = ?")
                    .arg(QString::fromLatin1(t.detalle), QString::fromLatin1(t.col), QString::fromLatin1(t.linea)),
                {precio, iva, base + iva, linea});
        // The document's id, not the line's, so that a caller can change the header, as documentos
        // does to annul one.
        return id;
    }

    // The documents of the report tests.
    void documentos() {
        // Two boxes at 1,000 give base 2,000, VAT 380 and total 2,380, with a quantity of 24 in
        // base units.
        documento(21, "000001", QDate(2024, 5, 10), "A1", Decimal(2), "CAJA", Decimal(12), Decimal(1000), Decimal(19));
        // The return has the same number as the invoice above and differs from it in type, so the
        // two must be told apart by kind.
        documento(24, "000001", QDate(2024, 5, 12), "A1", Decimal(1), "CAJA", Decimal(12), Decimal(1000), Decimal(19));
        documento(21, "000002", QDate(2024, 5, 11), "A2", Decimal(3), "UND", Decimal(1), Decimal(50), Decimal(19));
        documento(21, "000003", QDate(2024, 5, 11), "A3", Decimal(1), "UND", Decimal(1), Decimal(10), Decimal(0));
        documento(21, "000004", QDate(2024, 5, 13), QStringLiteral("Ñame"), Decimal(1), "UND", Decimal(1), Decimal(7), Decimal(0));
        documento(21, "000005", QDate(2024, 5, 13), "zzz1", Decimal(1), "UND", Decimal(1), Decimal(8), Decimal(0));
        documento(21, "000006", QDate(2024, 5, 13), "(2) tornillo", Decimal(1), "UND", Decimal(1), Decimal(9), Decimal(0));
        // The quantity of 100 is large on purpose: if the annulled invoice were counted, article
        // A2 would show 103 instead of 3.
        const int anulada =
            documento(21, "000007", QDate(2024, 5, 14), "A2", Decimal(100), "UND", Decimal(1), Decimal(1), Decimal(0));
        db.exec("update facturas_compra set faco_anulado = 'S' where faco_id = ?", {anulada});
        // One day after the end of May, to check the upper limit of the dates.
        documento(21, "000008", QDate(2024, 6, 1), "A2", Decimal(5), "UND", Decimal(1), Decimal(1), Decimal(0));
    }

    // The QPointer turns null once the window is destroyed, and the tests use that to see whether
    // a run closed it. Check it before using the window again after a print or an export.
    QPointer<Tfrngcmprasxarti> ventana() {
        auto w = abra<Tfrngcmprasxarti>(s);
        EXPECT_TRUE(w && w->construida());
        return w;
    }
    // The window opens on the current month, where none of the 2024 documents fall, so a test that
    // wants rows has to call this first.
    static void mayo(Tfrngcmprasxarti* w) {
        w->EFecIni->setText("2024/05/01");
        w->EFecFin->setText("2024/05/31");
        w->campos->commit();
    }
    // The window's statement opened as the run opens it.
    static ds::ClientDataset* lea(Tfrngcmprasxarti* w) {
        // Composing the statement also writes the default limits into the empty range boxes, so a
        // call to lea changes what the window shows.
        const auto c = w->compone_consulta();
        // The dataset is closed and its old parameters dropped before the new ones are set, so
        // that lea can be called repeatedly on one window with different filters.
        w->informe->close();
        w->informe->setCommandText(c.sql);
        w->informe->clearParams();
        for (const auto& [n, v] : c.parametros) w->informe->setParam(n, v);
        w->informe->open();
        // This is the window's own dataset, not a copy: the next call replaces its rows, and the
        // pointer must not outlive the window.
        return w->informe;
    }
    // Gives one string per row with the fields joined by "|", in the order asked for. It walks the
    // whole dataset and leaves it at the end, so a caller that reads rows again must start with
    // first().
    static QStringList filas(ds::ClientDataset* d, const QStringList& campos) {
        QStringList out;
        for (d->first(); !d->eof(); d->next()) {
            QStringList f;
            for (const QString& c : campos) f << d->field(c).asString();
            out << f.join('|');
        }
        return out;
    }
    // Prints through the options dialog to a PDF; its text.
    QString a_pdf(Tfrngcmprasxarti* w) {
        const QString pdf = dir.filePath("informe.pdf");
        // The answers to the modal dialog are queued before the key is pressed, because the key
        // press does not return until the dialog has been dealt with.
        guion.modal([&](kit::Window* f) {
            EXPECT_EQ(f->windowTitle(), "Opciones");
            hijo<QRadioButton>(f, "FileRB")->setChecked(true);
            hijo<QLineEdit>(f, "editFileName")->setText(pdf);
            auto* lista = hijo<QComboBox>(f, "cboxFormat");
            lista->setCurrentIndex(lista->findText(page::formatCaption(page::FileFormat::Pdf)));
            hijo<QPushButton>(f, "bbtnOK")->click();
        });
        tecla(w->BImprimir, Qt::Key_F2);
        // pdftotext writes to standard output because of the "-". If no PDF was made the text is
        // empty, so checks for expected words fail, but checks that a word is absent would pass:
        // pair them with at least one positive check.
        return QFile::exists(pdf) ? corra("pdftotext", {"-layout", pdf, "-"}) : QString();
    }
};

TEST_F(PurchasesPerArticleTest, ArgumentsAreBoundAndTheOrderComesFromTheGrouping) {
    struct Caso {
        const char* nombre;
        std::function<void(Tfrngcmprasxarti*)> prepare;
        // The dates are left out because their defaults depend on the day the test runs; the loop
        // below checks them on their own.
        QStringList valores;   // KINDS..CEROS without the dates
        const char* orden;
    };
    // The cases show how open limits are filled. A lone ArtIni is copied to ArtFin, giving A1 to
    // A1, while a lone ArtFin leaves the lower limit empty, giving "" to A9. With nothing typed
    // the articles run from "0" to "zz". Unchecking the only kind marked by default takes KINDS
    // from 1 to 0. Under "Fabricante-Marca", AGRUPA becomes M and R3 changes from "0" to an empty
    // text.
    const std::vector<Caso> casos = {
        {"defaults", [](auto*) {},
         {"1", "N", "0", "zz", "", "zz", "0", "zz", "C", "G", "0", "N"}, " order by articulo"},
        {"only ArtIni", [](auto* w) { w->rango->ArtIni->setText("A1"); },
         {"1", "N", "A1", "A1", "", "zz", "0", "zz", "C", "G", "0", "N"}, " order by articulo"},
        {"only ArtFin", [](auto* w) { w->rango->ArtFin->setText("A9"); },
         {"1", "N", "", "A9", "", "zz", "0", "zz", "C", "G", "0", "N"}, " order by articulo"},
        {"only FamFin", [](auto* w) { elija(w->rango->FamFin, "02"); },
         {"1", "N", "0", "zz", "", "02", "0", "zz", "C", "G", "0", "N"}, " order by articulo"},
        {"Fabricante-Marca", [](auto* w) { w->rango->Subt->setCurrentText("Fabricante-Marca"); },
         {"1", "N", "0", "zz", "", "zz", "", "zz", "C", "M", "0", "N"}, " order by codmarc, codsubm, articulo"},
        {"no kinds", [](auto* w) { w->Fact->setChecked(false); },
         {"0", "N", "0", "zz", "", "zz", "0", "zz", "C", "G", "0", "N"}, " order by articulo"},
        {"Tarifa IVA", [](auto* w) { w->rango->Subt->setCurrentText("Tarifa IVA"); },
         {"1", "N", "0", "zz", "", "zz", "0", "zz", "C", "G", "0", "N"}, " order by codiva, articulo"},
        {"description, detail, zeros, a quote",
         [](auto* w) {
             w->rango->Ord->setCurrentIndex(1);
             w->CkDetalle->setChecked(true);
             w->CkCeros->setChecked(true);
             // The apostrophe would break a statement built by pasting text together. Further
             // down, the name must be absent from the SQL and present among the bound values.
             w->rango->ArtIni->setText("O'Brien");
             w->rango->ArtFin->setText("P");
         },
         {"1", "S", "O'Brien", "P", "", "zz", "0", "zz", "D", "G", "0", "S"}, " order by descripcion"},
    };
    const QStringList nombres = {"KINDS", "DETALLE", "ARTINI", "ARTFIN", "R1", "R2", "R3", "R4",
                                 "ORDEN", "AGRUPA", "SUCURSAL", "CEROS"};
    for (const Caso& c : casos) {
        auto w = ventana();
        ASSERT_TRUE(w);
        c.prepare(w);
        const auto consulta = w->compone_consulta();
        QStringList valores;
        // Values are gathered in the order of nombres, whatever order the window binds them in. A
        // missing parameter makes the list shorter and a repeated one makes it longer, so both
        // fail the comparison.
        for (const QString& n : nombres)
            for (const auto& [nombre, valor] : consulta.parametros)
                if (nombre == n) valores << valor.toString();
        EXPECT_EQ(valores, c.valores) << c.nombre;
        EXPECT_TRUE(consulta.sql.endsWith(QString::fromLatin1(c.orden))) << c.nombre << consulta.sql.toStdString();
        EXPECT_FALSE(consulta.sql.contains("Brien")) << c.nombre;
        const QDate hoy = QDate::currentDate();
        for (const auto& [nombre, valor] : consulta.parametros) {
            if (nombre == "FECINI") {
                // The default period is the whole current month, from day 1 to its last day, not
                // up to today.
                EXPECT_EQ(valor.toDate(), QDate(hoy.year(), hoy.month(), 1));
            }
            if (nombre == "FECFIN") {
                EXPECT_EQ(valor.toDate(), QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
            }
        }
        EXPECT_NO_THROW(lea(w)) << c.nombre;   // the procedure takes every combination
        w->closeWindow();
    }

    // The grouping shows its lists; "Tarifa IVA" keeps those on show and passes their kind.
    auto w = ventana();
    RangoArticulos* r = w->rango;
    r->Subt->setCurrentText("Fabricante");
    EXPECT_EQ(r->LFamilias->text(), "Fabricantes:");
    EXPECT_EQ(r->LGrupos->text(), "Marcas:");
    EXPECT_TRUE(r->LSubgrupos->isHidden());
    EXPECT_FALSE(r->MarIni->isHidden());
    EXPECT_TRUE(r->FamIni->isHidden());
    r->Subt->setCurrentText("Tarifa IVA");
    // "Tarifa IVA" has no lists of its own and keeps those of the grouping chosen before it. Here
    // that was "Fabricante", so the kind is M; in the table of cases the window was fresh, and the
    // same choice gave G.
    EXPECT_FALSE(r->MarIni->isHidden());
    EXPECT_EQ(r->valores().tipo, "M");
    EXPECT_EQ(r->niveles(), QStringList{"Iva"});
    r->Subt->setCurrentText("Familia-Grupo-Subgrupo");
    EXPECT_EQ(r->LFamilias->text(), "Familias:");
    EXPECT_FALSE(r->LSubgrupos->isHidden());
    EXPECT_TRUE(r->MarIni->isHidden());
    EXPECT_EQ(r->niveles(), (QStringList{"Fami", "Grupo", "SubGrupo"}));
}

TEST_F(PurchasesPerArticleTest, TitleIsComposedFromTheDefaultsUnlessTyped) {
    documentos();
    auto w = ventana();
    EXPECT_EQ(w->windowTitle(), "Compras por artículo");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(379, 412)));
    EXPECT_TRUE(w->Fact->isChecked());
    // With only invoices marked, the composed title below begins with "facturas" and names no
    // other kind.
    EXPECT_FALSE(w->Remi->isChecked() || w->Devo->isChecked() || w->Pedi->isChecked() || w->Coti->isChecked());
    mayo(w);
    // Without this call the range boxes would still be empty when the title is composed, and it
    // could not read "0...zz".
    w->compone_consulta();   // the ranges take their defaults first
    EXPECT_EQ(w->compone_titulo_informe(), "facturas,Código :0...zz Fechas:2024/05/01...2024/05/31 Agrup:Ninguno");
    EXPECT_EQ(w->rango->ArtIni->text(), "0");
    EXPECT_EQ(w->rango->ArtFin->text(), "zz");

    w->ETit->setText("Mi título");
    const QString texto = a_pdf(w);
    EXPECT_TRUE(texto.contains("Mi título"));
    // A completed print closes the window by itself.
    EXPECT_TRUE(w.isNull());
}

TEST_F(PurchasesPerArticleTest, SummaryRowsInBaseUnitsWithOpenRangesKeepingOddCodes) {
    documentos();
    auto w = ventana();
    mayo(w);
    w->Devo->setChecked(true);
    ds::ClientDataset* d = lea(w);
    const QStringList f = filas(d, {"ARTICULO", "NOMTIPO", "UNIDAD", "CANTIDAD", "BASE", "IVA", "Total", "CODIVA"});
    // Two boxes of 12 come out as 24 UND, and Total is base plus VAT: 2,000 + 380 = 2,380.
    EXPECT_TRUE(f.contains("A1|Factura de compra|UND|24|2000|380|2380|1")) << f.join('\n').toStdString();
    // A return takes back: its row is negative and the kinds add up to what stays bought.
    EXPECT_TRUE(f.contains("A1|Devolución en compras|UND|-12|-1000|-190|-1190|1")) << f.join('\n').toStdString();
    // The sums over both A1 rows must be the net purchase: 24 - 12 = 12 units and 2,380 - 1,190 =
    // 1,190.
    Decimal cantidad, total;
    for (d->first(); !d->eof(); d->next())
        if (d->field("ARTICULO").asString() == "A1") {
            cantidad += d->field("CANTIDAD").asDecimal();
            total += d->field("Total").asDecimal();
        }
    EXPECT_EQ(cantidad, Decimal(12));
    EXPECT_EQ(total, Decimal(1190));
    EXPECT_TRUE(f.contains("A2|Factura de compra|UND|3|150|28.5|178.5|1"));   // the annulled one and June's absent
    for (const char* c : {"Ñame", "zzz1", "(2) tornillo"})
        EXPECT_TRUE(std::any_of(f.begin(), f.end(), [&](const QString& r) { return r.startsWith(QString::fromUtf8(c) + "|"); }))
            << c;
    // Two rows for A1, its invoice and its return, and one each for A2, A3, Ñame, zzz1 and "(2)
    // tornillo". B1 is absent because zeros were not asked for.
    EXPECT_EQ(f.size(), 7);
    EXPECT_EQ(d->field("Total").displayFormat(), "#,###.00");

    // Subgroup "002" to "002" keeps only its articles; the family lists name their codes.
    elija(w->rango->FamIni, "01");
    elija(w->rango->GrpIni, "001");
    elija(w->rango->SubIni, "002");
    // A1 drops out because its subgroup is 001, and B1 because it has another group and no
    // subgroup; only A3 is left.
    elija(w->rango->SubFin, "002");
    EXPECT_EQ(filas(lea(w), {"ARTICULO"}), QStringList{"A3"});

    // Zero articles: those of the range without lines come at 0.
    w->rango->SubIni->setCurrentIndex(0);
    w->rango->SubFin->setCurrentIndex(0);
    w->rango->FamIni->setCurrentIndex(0);
    w->rango->GrpIni->setCurrentIndex(0);
    w->rango->ArtIni->setText("B");
    // zzz1 sorts after "zz" and is still expected below: an upper limit of "zz" counts as open.
    w->rango->ArtFin->setText("zz");
    w->CkCeros->setChecked(true);
    const QStringList ceros = filas(lea(w), {"ARTICULO", "CANTIDAD", "BASE"});
    EXPECT_FALSE(ceros.contains("A1|24|2000"));   // below the range
    EXPECT_TRUE(ceros.contains("zzz1|1|8"));
    EXPECT_TRUE(ceros.contains(QStringLiteral("Ñame|1|7")));
    EXPECT_TRUE(ceros.contains("B1|0|0"));
    // Of the articles in this range only zzz1 and Ñame have purchases, so each remaining row must
    // be zero. This also catches "(2) tornillo", bought for 9 but below "B", should it slip in
    // with its amounts.
    for (const QString& r : ceros)
        if (!r.startsWith("zzz1") && !r.startsWith(QStringLiteral("Ñame"))) {
            EXPECT_TRUE(r.endsWith("|0|0")) << r.toStdString();
        }
}

TEST_F(PurchasesPerArticleTest, FamilyGroupDetailPrintsHeadingsSumsAndTotals) {
    documentos();
    auto w = ventana();
    mayo(w);
    w->rango->Subt->setCurrentText("Familia-Grupo");
    w->CkDetalle->setChecked(true);
    EXPECT_EQ(w->nombre_reporte(), "Cmpxarticulod");
    const QString t = a_pdf(w);
    EXPECT_TRUE(t.contains("facturas,Código :0...zz Fechas:2024/05/01...2024/05/31 Agrup:Familia-Grupo")) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Familia: 01 Ferretería"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Grupo: 001 Tornillería")));
    EXPECT_TRUE(t.contains(QStringLiteral("Familia: 02 Aseo y cafetería")));
    EXPECT_TRUE(t.contains("000001"));   // the document detail
    // The total of A1's invoice alone; returns are not marked here, so nothing is subtracted.
    EXPECT_TRUE(t.contains("2,380.00"));
    EXPECT_TRUE(t.contains("2,390.00"));  // family 01: A1 and A3
    EXPECT_TRUE(t.contains("2,592.50"));  // total: 2,380 + 178.50 + 10 + 7 + 8 + 9
    // Only the two levels of the chosen grouping may print a heading.
    EXPECT_FALSE(t.contains("Subgrupo:"));
    EXPECT_FALSE(t.contains("Marca:"));
    EXPECT_FALSE(t.contains("Tarifa IVA:"));
    EXPECT_TRUE(t.contains(QStringLiteral("Pág:")));
    EXPECT_TRUE(w.isNull());
}

TEST_F(PurchasesPerArticleTest, VatRateGroupingPrintsOnlyItsLevel) {
    documentos();
    auto w = ventana();
    mayo(w);
    w->rango->Subt->setCurrentText("Tarifa IVA");
    const QString t = a_pdf(w);
    // A1 and A2 have VAT code 1 and the other purchased articles code 0, so these two headings
    // cover all the rows.
    EXPECT_TRUE(t.contains("Tarifa IVA: 1 General 19%")) << t.toStdString();
    EXPECT_TRUE(t.contains("Tarifa IVA: 0 Excluido"));
    EXPECT_FALSE(t.contains("Familia:"));
    EXPECT_TRUE(w.isNull());
}

TEST_F(PurchasesPerArticleTest, BranchesBindTheUsersBranchOrTheOneChosen) {
    // The quantities 1, 2 and 4 give a different sum for each combination of documents, so the
    // total alone tells which were counted: 7 is all three, 5 is NOR and "0000" without SUR.
    documento(21, "000001", QDate(2024, 5, 2), "A2", Decimal(1), "UND", Decimal(1), Decimal(1), Decimal(0), "NOR");
    documento(21, "000001", QDate(2024, 5, 2), "A2", Decimal(2), "UND", Decimal(1), Decimal(1), Decimal(0), "SUR");
    documento(21, "000001", QDate(2024, 5, 2), "A2", Decimal(4), "UND", Decimal(1), Decimal(1), Decimal(0), "0000");
    const auto cantidad = [](Tfrngcmprasxarti* w) { return filas(lea(w), {"CANTIDAD"}); };
    {
        auto w = ventana();
        mayo(w);
        EXPECT_FALSE(w->Panel7->isHidden());
        EXPECT_EQ(w->CboAgencia->itemText(0), "Todas");
        EXPECT_EQ(w->CboAgencia->count(), 3);
        // Zero stands for "Todas" and leaves the branches unfiltered.
        EXPECT_EQ(w->filtro_agencia(), 0);
        EXPECT_EQ(cantidad(w), QStringList{"7"});
        w->CboAgencia->setCurrentText("Sucursal norte");
        EXPECT_EQ(w->filtro_agencia(), 2);
        EXPECT_EQ(cantidad(w), QStringList{"5"});
        w->closeWindow();
    }
    // The user's branch is set before the window opens; the window then hides the branch panel and
    // filters by that branch without offering a choice.
    s.dm->sucursal = 2;
    auto w = ventana();
    mayo(w);
    EXPECT_TRUE(w->Panel7->isHidden());
    EXPECT_EQ(w->filtro_agencia(), 2);
    EXPECT_EQ(cantidad(w), QStringList{"5"});   // branch 2 and branch 0, not branch 1
}

TEST_F(PurchasesPerArticleTest, NoRowsOrACancelledDialogCloseWithNothingOut) {
    page::PrinterScript impresoras;
    impresoras.install("Laser", {}, true);
    {
        // documentos has not run yet and SetUp removed the demo's purchases, so the default month
        // is empty.
        auto w = ventana();   // nothing this month
        tecla(w->BImprimir, Qt::Key_F2);
        EXPECT_EQ(guion.last(), "No hay datos que cumplan con los rangos indicados.");
        EXPECT_TRUE(w.isNull());
    }
    documentos();
    {
        auto w = ventana();   // "Desde:" after "Hasta:"
        w->EFecIni->setText("2024/05/31");
        w->EFecFin->setText("2024/05/01");
        tecla(w->BImprimir, Qt::Key_F2);
        // One message from the block above and one from this run: reversed dates are not reported
        // separately but simply find no rows.
        EXPECT_EQ(guion.texts().size(), 2);
        EXPECT_EQ(guion.last(), "No hay datos que cumplan con los rangos indicados.");
        EXPECT_TRUE(w.isNull());
    }
    {
        auto w = ventana();
        mayo(w);
        guion.modal([](kit::Window* f) { hijo<QPushButton>(f, "bbtnCancel")->click(); });
        tecla(w->BImprimir, Qt::Key_F2);
        EXPECT_TRUE(w.isNull());
        EXPECT_TRUE(impresoras.jobs().isEmpty());
    }
    {
        auto w = ventana();
        mayo(w);
        // An empty file name is how the script plays a cancelled save dialog.
        guion.file("");
        w->BExportar->click();
        // Qt carries out deleteLater only when its deferred-delete events are delivered. With no
        // event loop running after the click, the test delivers them itself; otherwise the pointer
        // would not yet be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
    {
        auto w = ventana();
        mayo(w);
        // Accepting the dialog untouched sends the report to the installed printer instead of a
        // file.
        guion.modal([](kit::Window* f) { hijo<QPushButton>(f, "bbtnOK")->click(); });
        tecla(w->BImprimir, Qt::Key_F2);
        ASSERT_EQ(impresoras.jobs().size(), 1);
        EXPECT_EQ(impresoras.jobs().first().title, "Reportes de inventario");
        EXPECT_TRUE(w.isNull());
    }
    // Checks that each scripted answer was used, so none of the dialogs expected above was
    // skipped.
    EXPECT_EQ(guion.unused(), 0);
}

TEST_F(PurchasesPerArticleTest, ExportWritesTheColumnsInOrderAndKeepsItsExtension) {
    documentos();
    const QString xlsx = QStringLiteral("Libro de Microsoft Excel (*.xlsx)");
    struct Caso {
        const char* escrito;
        const char* archivo;
    };
    // The extension is compared without regard to case, so "x.XLSX" stays as typed, while another
    // extension is kept and gets ".xlsx" added after it.
    for (const Caso& c : {Caso{"x.XLSX", "x.XLSX"}, Caso{"x.txt", "x.txt.xlsx"}}) {
        auto w = ventana();
        mayo(w);
        EXPECT_EQ(w->DBGridEh1->exportFileName(), "Comprasartic");
        guion.file(dir.filePath(c.escrito), xlsx);
        w->BExportar->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        ASSERT_TRUE(QFile::exists(dir.filePath(c.archivo))) << c.archivo;
    }
    const QString archivo = dir.filePath("x.XLSX");
    // An xlsx file is a zip archive; its cell texts are in the shared strings and its cells in the
    // sheet. unzip -p writes the entry to standard output without extracting it.
    const QString cadenas = corra("unzip", {"-p", archivo, "xl/sharedStrings.xml"});
    int desde = 0;
    for (const QString& col : Tfrngcmprasxarti::kColumnasExportacion) {
        // The surrounding ">" and "<" make the match cover a whole text, so "IVA" is not found
        // inside "CODIVA". Each search starts where the last title was found, which checks the
        // order. A missing title gives -1 and leaves the starting point alone, so the titles after
        // it are still checked properly.
        const int i = cadenas.indexOf(">" + col + "<", desde);
        EXPECT_GE(i, 0) << col.toStdString();
        desde = std::max(desde, i);
    }
    EXPECT_EQ(Tfrngcmprasxarti::kColumnasExportacion.size(), 23);
    EXPECT_TRUE(cadenas.contains("Tornillo A1"));
    EXPECT_TRUE(cadenas.contains("zzz1"));
    const QString hoja = corra("unzip", {"-p", archivo, "xl/worksheets/sheet1.xml"});
    // The six rows are the May invoices 000001 to 000006; the return, the annulled invoice and
    // June's are left out. With the titles in row 1, the data ends in row 7.
    EXPECT_TRUE(hoja.contains("r=\"A7\""));       // titles and six rows
    EXPECT_FALSE(hoja.contains("r=\"A8\""));
}

TEST_F(PurchasesPerArticleTest, PickedArticlesGoToTheTargetAndTheFieldIsCleared) {
    int abiertas = 0;
    // A plain window takes the place of the article picker and counts how often it is opened. The
    // test then writes the chosen code into the data module itself.
    ventanas::registre("TFBuscarti", [&] {
        ++abiertas;
        return static_cast<QWidget*>(new kit::Window);
    });
    auto w = ventana();
    s.dm->articulo_elegido = "A1";
    w->runActivation();
    EXPECT_EQ(w->rango->ArtFin->text(), "A1");   // no double click yet: the "to" box
    // The code is cleared once taken, so a later activation does not put the same article in a box
    // again.
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());

    // The double click does two things: it opens the picker and makes this box the target of the
    // next chosen article.
    QTest::mouseDClick(w->rango->ArtIni, Qt::LeftButton);
    EXPECT_EQ(abiertas, 1);
    s.dm->articulo_elegido = "A2";
    w->runActivation();
    EXPECT_EQ(w->rango->ArtIni->text(), "A2");
    EXPECT_EQ(w->rango->ArtFin->text(), "A1");
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    // The registered function refers to the local counter, so it has to be removed before the test
    // ends.
    ventanas::retire("TFBuscarti");
}

TEST_F(PurchasesPerArticleTest, FailuresAreToldOnceAndTheWindowStaysWithItsRanges) {
    documentos();
    // Export to a folder that does not exist.
    auto w = ventana();
    mayo(w);
    w->rango->ArtIni->setText("A1");
    // The folder is missing, so the export fails when it writes, after the save dialog has already
    // accepted the name.
    guion.file(dir.filePath("no/existe/x.xlsx"), QStringLiteral("Libro de Microsoft Excel (*.xlsx)"));
    w->BExportar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An assertion that stops the test, because the checks after it use the window.
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), 2);   // the save dialog, one error
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(w->Panel5->isHidden());
    EXPECT_EQ(w->rango->ArtIni->text(), "A1");

    // A procedure that raises.
    s.layout.attachCompany()->exec(QString::fromLatin1(kFirma) +
                                   "as declare variable x integer; begin x = 1 / (kinds - kinds); suspend; end");
    // The procedure now divides by kinds - kinds, which is zero for any value, so opening the
    // report fails whatever the filters are. The count is taken first so that only dialogs from
    // this run are measured.
    const int antes = guion.shown().size();
    tecla(w->BImprimir, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), antes + 1);
    EXPECT_TRUE(guion.last().contains("divide by zero")) << guion.last().toStdString();
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(w->Panel5->isHidden());
    EXPECT_EQ(w->rango->ArtIni->text(), "A1");

    // A report file that cannot be written.
    s.layout.attachCompany()->exec(QString::fromLatin1(kFirma) +
                                   "as begin articulo = 'A1'; codiva = 1; base = 1; iva = 0; consumo = 0; dto = 0; "
                                   "cantidad = 1; suspend; end");
    // The procedure now returns one row, so the run gets past the check for data and reaches the
    // options dialog, where this script asks for a PDF in a missing folder.
    guion.modal([&](kit::Window* f) {
        hijo<QRadioButton>(f, "FileRB")->setChecked(true);
        hijo<QLineEdit>(f, "editFileName")->setText(dir.filePath("no/existe/r.pdf"));
        auto* lista = hijo<QComboBox>(f, "cboxFormat");
        lista->setCurrentIndex(lista->findText(page::formatCaption(page::FileFormat::Pdf)));
        hijo<QPushButton>(f, "bbtnOK")->click();
    });
    const int antes1 = guion.shown().size();
    tecla(w->BImprimir, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), antes1 + 2);   // the options dialog, one error
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(guion.last().contains("r.pdf")) << guion.last().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("no/existe/r.pdf")));

    // An unparsable date: the editor's message, nothing runs.
    w->EFecIni->setText("2024/13/45");
    const int antes2 = guion.shown().size();
    tecla(w->BImprimir, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), antes2 + 1);
}

} // namespace
