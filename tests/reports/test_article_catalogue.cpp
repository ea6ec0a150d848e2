// "Rango de artículos" offscreen on the test company: the catalogue's call and title, the
// rows of the procedure, the layouts shown in the preview and the export.

#include "report_fixture.h"

#include "platform/page/preview.h"
#include "platform/page/output.h"
#include "reports/rango_articulos.h"
#include "reports/rngarticulos.h"
#include "platform/report/report.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "support/opening.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QTest>

using namespace shelltest;
using namespace informestest;

namespace {

// Runs the article range window offscreen against the test database and checks the call it
// composes, the rows it reads, the pages it draws and the file it exports. SetUp stores the
// templates and three articles Q1 to Q3; ventana() opens a window narrowed to them, and vista()
// presses F2 and gives back the preview's text. The tests set the window's controls in between. A
// finished preview or export destroys the window, so a test opens a new one for its next run and
// checks the old QPointer for null.
struct ArticleCatalogueTest : WindowTest {
    // Bound while the fixture is being constructed, before SetUp runs, so the base class must
    // already have s.dm in place by then.
    fb::Database& db = s.dm->Velmora;
    QTemporaryDir dir;

    void SetUp() override {
        WindowTest::SetUp();
        // The templates the program ships, where the print reads them.
        for (const QString& n : Tfrngarticulos::kPlantillas)
            ASSERT_TRUE(report::guardar(Tfrngarticulos::diseno_propio(n), s.directorio.filePath(Tfrngarticulos::ruta_plantilla(n))));
        // The three articles differ where the filters look: Q1 is active with subgroup 001, Q2 is
        // active with no subgroup, and Q3 is inactive with subgroup 002.
        articulo("Q1", "Martillo Q1", "001", "A");
        articulo("Q2", "Serrucho Q2", nullptr, "A");
        articulo("Q3", "Pala Q3", "002", "I");
        // CAJA goes in before PAR, while the rows below are expected to give PAR as the first unit
        // and CAJA as the second.
        db.exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre) values ('Q1', 'CAJA', 12, 12)");
        db.exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre) values ('Q1', 'PAR', 2, 2)");
        // Matching on arti_cod makes this work whether or not Q1 already has an accounting row.
        // The two tables get different accounts, 143501 and 150401, so a row shows which of them
        // was read.
        db.exec("update or insert into contabil_articulo (arti_cod, coar_ctainv) values ('Q1', '143501') matching (arti_cod)");
        db.exec("update or insert into contabil_articulo_niif (arti_cod, coar_ctainv) values ('Q1', '150401') "
                "matching (arti_cod)");
    }
    // A null `sub` is bound as SQL NULL, not as an empty string. Family, group, price and notes
    // are the same for all articles, and later checks rely on them.
    void articulo(const char* cod, const char* des, const char* sub, const char* estado) {
        db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, fain_cod, grin_cod, sgin_cod, esar_cod, "
                "arti_precio, arti_obs) values (?, ?, 'UND', 1, '01', '001', ?, ?, 1234.5, 'Mango de madera')",
                {QString::fromLatin1(cod), QString::fromLatin1(des), sub ? fb::Value(QString::fromLatin1(sub)) : fb::Value(),
                 QString::fromLatin1(estado)});
    }
    QPointer<Tfrngarticulos> ventana() {
        auto w = abra<Tfrngarticulos>(s);
        EXPECT_TRUE(w && w->construida());
        w->rango->ArtIni->setText("Q");
        w->rango->ArtFin->setText("Qz");
        return w;
    }
    // F2 straight to the preview: its text and page count.
    std::pair<QString, int> vista(Tfrngarticulos* w) {
        const QString pdf = dir.filePath("catalogo.pdf");
        int paginas = 0;
        // Queued before the key press because the preview runs inside it. The handler fills
        // `paginas` by reference, so it must have run before the return line reads it.
        guion.modal([&](kit::Window* v) {
            auto* p = qobject_cast<page::TFormMyPreview*>(v);
            // A failed ASSERT leaves only this lambda; vista() still goes on to its return, with
            // `paginas` at 0.
            ASSERT_TRUE(p);
            EXPECT_EQ(p->windowTitle(), "Vista preliminar");
            paginas = p->pageCount();
            ASSERT_TRUE(page::writePdf(p->document(), pdf));
        });
        tecla(w->BImprimir, Qt::Key_F2);
        // The "-" sends the text to standard output, which is what corra() reads, and -layout
        // keeps the columns side by side.
        return {QFile::exists(pdf) ? corra("pdftotext", {"-layout", pdf, "-"}) : QString(), paginas};
    }
};

TEST_F(ArticleCatalogueTest, CallTitleAndSubgroupCondition) {
    auto w = abra<Tfrngarticulos>(s);
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(w->windowTitle(), "Rango de artículos");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(379, 313)));
    const auto c = w->compone_consulta();
    QStringList valores;
    for (const auto& [n, v] : c.parametros) valores << n + "=" + v.toString();
    // Joined in binding order, so a swapped, missing or renamed argument fails here as well as a
    // wrong default.
    EXPECT_EQ(valores.join(','), "ARTINI=0,ARTFIN=zz,INACTIVOS=N,ORDEN=C,AGRUPA=G,NIIF=N,R1=,R2=zz,R3=0,R4=zz");
    EXPECT_TRUE(c.sql.endsWith(") order by arti_cod")) << c.sql.toStdString();
    EXPECT_EQ(w->ETit->text(), "Orden:Código :0..zz;Agrup:Ninguno");   // before the read
    w->closeWindow();

    // Each call uses a new window, so no setting carries over from the previous one. The rows are
    // copied out before closing because lea() returns the window's own dataset.
    const auto filas_de = [&](const std::function<void(Tfrngarticulos*)>& prepare) {
        auto v = ventana();
        prepare(v);
        const QStringList f = filas(lea(v), {"ARTI_COD", "SUBG_COD", "COAR_CTAINV", "UNAR_UNIDAD", "UNAR_UNIDAD2", "ESAR_NOM"});
        v->closeWindow();
        return f;
    };
    // Q2 has no subgroup, account or further units, which leaves four empty fields between its
    // code and its state. Q3 is inactive and stays out.
    EXPECT_EQ(filas_de([](auto*) {}), (QStringList{"Q1|001|143501|PAR|CAJA|Activo", "Q2|||||Activo"}));
    // With subgroups 001 to 002 chosen, Q2 drops out because its subgroup is null, and Q3 stays
    // out as inactive although 002 is within the range.
    EXPECT_EQ(filas_de([](auto* v) {
                  v->rango->Subt->setCurrentText("Familia-Grupo-Subgrupo");
                  elija(v->rango->FamIni, "01");
                  elija(v->rango->GrpIni, "001");
                  elija(v->rango->SubIni, "001");
                  elija(v->rango->SubFin, "002");
              }),
              QStringList{"Q1|001|143501|PAR|CAJA|Activo"});
    // The same row as before except for the account, which now comes from the other accounting
    // table.
    EXPECT_EQ(filas_de([](auto* v) { v->ckniif->setChecked(true); }).first(), "Q1|001|150401|PAR|CAJA|Activo");
    EXPECT_EQ(filas_de([](auto* v) { v->CKInactivos->setChecked(true); }).size(), 3);
}

TEST_F(ArticleCatalogueTest, LayoutsAndTheirLevels) {
    struct Caso {
        bool conta, presenta;
        const char* agrupa;
        const char* plantilla;
        QStringList niveles;
    };
    // The accounting box wins over the presentation box, as the fifth case shows with both set.
    // With neither set, the grouping decides between the two list layouts. PRESENTARTICULOS shows
    // no level even when grouped by family.
    const Caso casos[] = {
        {false, false, "Ninguno", "LISTAARTICULOS", {}},
        {false, false, "Familia-Grupo", "LISTAARTICULOS", {"EFami", "EGrupo"}},
        {false, false, "Fabricante-Marca", "LISTAARTICULOSM", {"EFabr", "EMarca"}},
        {false, true, "Familia", "PRESENTARTICULOS", {}},
        {true, true, "Familia", "articontable", {"EFami"}},
        {true, false, "Fabricante", "articontable", {"EFabr"}},
    };
    for (const Caso& c : casos) {
        auto w = ventana();
        w->CkConta->setChecked(c.conta);
        w->CkPresenta->setChecked(c.presenta);
        w->rango->Subt->setCurrentText(c.agrupa);
        EXPECT_EQ(w->plantilla(), c.plantilla) << c.agrupa;
        EXPECT_EQ(w->niveles_visibles(), c.niveles) << c.plantilla << " " << c.agrupa;
        w->closeWindow();
    }
}

TEST_F(ArticleCatalogueTest, PreviewShowsTheLayoutWithUserAndVersion) {
    {
        auto w = ventana();
        w->rango->Subt->setCurrentText("Familia");
        const auto [texto, paginas] = vista(w);
        EXPECT_EQ(paginas, 1);
        EXPECT_TRUE(texto.contains(QStringLiteral("Familia: 01 Ferretería"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains("Grupo:"));
        EXPECT_TRUE(texto.contains("Impreso por:" + s.dm->nombre_usuario)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(s.principal->version_programa));
        // The price stored as 1234.5 must be printed with a thousands separator and two decimals.
        EXPECT_TRUE(texto.contains("1,234.50"));
        EXPECT_TRUE(w.isNull());
    }
    auto w = ventana();
    w->CkPresenta->setChecked(true);
    // The typed title is looked for on the pages below, so running the report must not replace it
    // with a composed one.
    w->ETit->setText("Catálogo");
    const auto [texto, paginas] = vista(w);
    EXPECT_EQ(paginas, 2);   // one per article
    EXPECT_TRUE(texto.contains("Martillo Q1"));
    EXPECT_TRUE(texto.contains("Mango de madera"));
    EXPECT_TRUE(texto.contains("CAJA x 12"));
    EXPECT_TRUE(texto.contains(QStringLiteral("Catálogo")));
    EXPECT_FALSE(texto.contains(s.principal->version_programa));   // this layout has no version
    EXPECT_TRUE(w.isNull());
}

TEST_F(ArticleCatalogueTest, ExportKeysAndNoRows) {
    {
        auto w = ventana();
        // A real picture is needed: the signature of a PNG file contains the letters "PNG", which
        // the checks below search for in the export.
        QByteArray png;
        {
            QImage img(4, 4, QImage::Format_RGB32);
            img.fill(Qt::red);
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            img.save(&b, "PNG");
        }
        db.exec("update articulo set arti_foto = ? where arti_cod = 'Q1'", {png});
        w->CKInactivos->setFocus();
        // Without this, the check that focus has moved on could pass merely because the box never
        // had it.
        ASSERT_EQ(QApplication::focusWidget(), w->CKInactivos);
        QTest::keyClick(w->CKInactivos, Qt::Key_Return);
        EXPECT_FALSE(w->CKInactivos->isChecked());   // Enter moves on
        EXPECT_NE(QApplication::focusWidget(), w->CKInactivos);
        guion.file(dir.filePath("a.xlsx"), QStringLiteral("Libro de Microsoft Excel (*.xlsx)"));
        w->BExportar->click();
        // Carries out pending deferred deletions now, so that a window scheduled for deletion is
        // already gone when `w` is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        const QString cadenas = corra("unzip", {"-p", dir.filePath("a.xlsx"), "xl/sharedStrings.xml"});
        // Each title is searched from the previous hit, which proves the order. A missing title
        // gives -1 and std::max keeps the old position, so after a hit at 40 the search for the
        // next title still starts at 40.
        int desde = 0;
        for (const QString& col : Tfrngarticulos::kColumnasExportacion) {
            const int i = cadenas.indexOf(">" + col + "<", desde);
            EXPECT_GE(i, 0) << col.toStdString();
            desde = std::max(desde, i);
        }
        // The loop follows whatever the list holds, so only this fixed count notices a column
        // added or dropped.
        EXPECT_EQ(Tfrngarticulos::kColumnasExportacion.size(), 58);
        EXPECT_TRUE(cadenas.contains("Martillo Q1"));
        EXPECT_FALSE(cadenas.contains("PNG"));   // the picture column stays empty
        // Cell contents can also stand in the sheet itself instead of the shared strings, so both
        // parts are searched.
        const QString hoja = corra("unzip", {"-p", dir.filePath("a.xlsx"), "xl/worksheets/sheet1.xml"});
        EXPECT_FALSE(hoja.contains("PNG"));
    }
    auto w = ventana();
    w->rango->ArtIni->setText("NADA");
    w->rango->ArtFin->setText("NADA");
    tecla(w->BImprimir, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "No hay datos que cumplan con los rangos indicados.");
    EXPECT_TRUE(w.isNull());
}

// The check boxes choose the template file; each is read from the application directory
// when the report runs; a missing one prints an empty report without a message.
TEST_F(ArticleCatalogueTest, TemplateFileFollowsTheCheckBoxes) {
    // Stamps each stored template with its own name in its first band, so the printed text tells
    // which file was really read. This needs every template to have at least one band.
    for (const QString& n : Tfrngarticulos::kPlantillas) {
        const QString ruta = s.directorio.filePath(Tfrngarticulos::ruta_plantilla(n));
        report::Lectura l = report::leer(ruta);
        ASSERT_TRUE(l) << l.error.toStdString();
        report::Objeto marca;
        marca.caja = QRectF(3, 0, 3, 0.3);
        marca.texto = "Plantilla " + n;
        l.plantilla->bandas.front().objetos.push_back(marca);
        ASSERT_TRUE(report::guardar(*l.plantilla, ruta));
    }
    const struct {
        bool conta, presenta;
        const char* agrupa;
        const char* plantilla;
    } casos[] = {
        {false, false, "Familia", "LISTAARTICULOS"},
        {false, false, "Fabricante", "LISTAARTICULOSM"},
        {false, true, "Familia", "PRESENTARTICULOS"},
        {true, true, "Familia", "articontable"},
        {true, false, "Ninguno", "articontable"},
    };
    for (const auto& c : casos) {
        auto w = ventana();
        w->CkConta->setChecked(c.conta);
        w->CkPresenta->setChecked(c.presenta);
        w->rango->Subt->setCurrentText(c.agrupa);
        const auto [texto, paginas] = vista(w);
        // LISTAARTICULOS is also the beginning of LISTAARTICULOSM, so the name must be followed by
        // a line end or a space; a plain search would find both.
        for (const QString& n : Tfrngarticulos::kPlantillas)
            EXPECT_EQ(texto.contains("Plantilla " + n + "\n") || texto.contains("Plantilla " + n + " "),
                      n == c.plantilla)
                << c.plantilla << " / " << n.toStdString() << "\n" << texto.toStdString();
        // The accounting layout keeps switching its group bands, also with a page per article.
        if (QString(c.plantilla) == "articontable")
            EXPECT_EQ(texto.contains(QStringLiteral("Familia: 01 Ferretería")), QString(c.agrupa) == "Familia");
    }

    ASSERT_TRUE(QFile::remove(s.directorio.filePath(Tfrngarticulos::ruta_plantilla("LISTAARTICULOS"))));
    // Remembers how many texts there were, so that mid() below looks only at those this run adds:
    // with 3 earlier ones it starts at the fourth.
    const qsizetype mensajes = guion.texts().size();
    auto w = ventana();
    const auto [texto, paginas] = vista(w);
    EXPECT_EQ(paginas, 1);
    // pdftotext ends a page with a form feed, which trimmed() removes along with the blanks.
    EXPECT_TRUE(texto.trimmed().isEmpty()) << texto.toStdString();
    for (const QString& t : guion.texts().mid(mensajes)) EXPECT_FALSE(t.contains("plantilla")) << t.toStdString();
}

} // namespace
