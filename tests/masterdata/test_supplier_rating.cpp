// The supplier rating and criteria windows offscreen on the test company, the printed
// rating read back from a real PDF.

#include "detail_fixture.h"
#include "third_party_support.h"

#include "../page/pagetest.h"
#include "masterdata/calificaprov.h"
#include "platform/report/designer.h"
#include "platform/report/report.h"
#include "platform/grid/grid_navigator.h"
#include "platform/page/output.h"
#include "platform/page/preview.h"
#include "purchasing/fdmcmp.h"
#include "shell/principal.h"
#include "support/drawn.h"
#include "support/settle.h"

#include <QClipboard>
#include <QListWidget>
#include <QTest>
#include <QFile>

using namespace shelltest;
using namespace mdtest;

namespace {

const QString kProveedor = QStringLiteral("900123456");   // rated on criteria 1, 2 and 3

struct SupplierRatingTest : ThirdPartyWindowTest {
    void SetUp() override {
        ThirdPartyWindowTest::SetUp();
        // The template the program ships, where the print reads it.
        ASSERT_TRUE(report::guardar(Tfcalificaprov::diseno_propio(), s.directorio.filePath(Tfcalificaprov::kPlantilla)));
        db.exec("update criterios_proveedor set cipr_peso = case cipr_cod when 1 then 50 when 2 then 30 else 20 end");
        db.exec("insert into criterios_proveedor (cipr_cod, cipr_nombre, cipr_peso) values (4, 'Servicio posventa', 33.3333)");
    }
    QPointer<Tfcalificaprov> ventana(const QString& nit = kProveedor) {
        fdmter->nit_consulta = nit;
        auto w = abra<Tfcalificaprov>(s);
        EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
        return w;
    }
    void califique(int criterio, const char* valor) {
        db.exec("update proveedor_calificacion set prca_califica = ? where terc_nit = ? and crpr_cod = ?",
                {QString::fromLatin1(valor), kProveedor, criterio});
    }
    // The report F7 shows in the preview, as the preview holds it.
    page::Document impresion(Tfcalificaprov* w) {
        page::Document doc;
        guion.modal([&](kit::Window* v) {
            auto* p = qobject_cast<page::TFormMyPreview*>(v);
            ASSERT_TRUE(p);
            doc = p->document();
        });
        tecla(w->DBGridEh1, Qt::Key_F7);
        return doc;
    }
    static QString ponderada(Tfcalificaprov* w, int fila) {
        return w->TProvcalifica->value(fila, w->TProvcalifica->field("CalifPond").index()).toString();
    }
};

TEST(SupplierRatingRule, WeightedRatingRoundsOnceHalvesToEven) {
    struct Caso {
        const char *calificacion, *peso, *esperado;
    };
    for (const Caso& c : std::vector<Caso>{{"80", "25", "20.0000"},
                                           {"100", "33.3333", "33.3333"},
                                           {"33.3333", "33.3333", "11.1111"},
                                           {"50", "0.0001", "0.0000"},      // 0.00005: to the even 0
                                           {"150", "0.0001", "0.0002"}}) {  // 0.00015: to the even 2
        const Decimal r = Tfdmcmp::calificacion_ponderada(*Decimal::parseTyped(c.calificacion), *Decimal::parseTyped(c.peso));
        EXPECT_EQ(r, *Decimal::parseTyped(c.esperado)) << c.calificacion << " x " << c.peso;
    }
}

TEST_F(SupplierRatingTest, WeightedValuesAndTheFooterCoverEveryRow) {
    califique(1, "100");
    califique(2, "50");
    califique(3, "0");
    auto w = ventana();
    EXPECT_EQ(w->windowTitle(), "Calificación de proveedores");
    EXPECT_EQ(w->ENit->text(), kProveedor);
    EXPECT_EQ(w->ENombre->text(), fdmter->nombre_proveedor(kProveedor));
    ds::ClientDataset* d = w->TProvcalifica;
    ASSERT_EQ(d->recordCount(), 3);
    EXPECT_EQ(ponderada(w, 0), "50");
    EXPECT_EQ(ponderada(w, 1), "15");
    EXPECT_EQ(ponderada(w, 2), "0");
    EXPECT_EQ(w->DBGridEh1->footerText(3), "65.00");

    // A new row: the supplier and rating 0; 100 on a weight of 33.3333.
    w->DBNavigator1->click(kit::NavInsert);
    EXPECT_EQ(d->field("TERC_NIT").asString(), kProveedor);
    EXPECT_EQ(d->field("PRCA_CALIFICA").asString(), "0");
    d->field("CRPR_COD") = 4;
    d->field("PRCA_CALIFICA") = Decimal(100);
    d->post();
    EXPECT_EQ(d->field("Criterio").asString(), "Servicio posventa");
    // The grid's "Criterio" column names the criterion, not its code.
    EXPECT_EQ(w->DBGridEh1->cellText(d->recNo(), 0), "Servicio posventa");
    EXPECT_EQ(d->field("CalifPond").asString(), "33.3333");
    EXPECT_EQ(w->DBGridEh1->footerText(3), "98.33");

    // An empty rating shows nothing and adds nothing.
    d->edit();
    d->field("PRCA_CALIFICA").clear();
    d->post();
    EXPECT_TRUE(d->field("CalifPond").isNull());
    EXPECT_EQ(w->DBGridEh1->footerText(3), "65.00");
}

// At its opening size in the main window of a 1280 x 1024 screen, each criterion's whole
// name is drawn, the two that begin alike told apart, and so is every figure: the window
// opened wider than its size to hold them, no wider than the work area.
TEST_F(SupplierRatingTest, EachCriterionsWholeNameIsDrawnAtTheOpeningSize) {
    const QStringList nombres{QStringLiteral("Calidad de los productos entregados"),
                              QStringLiteral("Cumplimiento en los plazos de entrega"),
                              QStringLiteral("Cumplimiento de las especificaciones")};
    for (int i = 0; i < 3; ++i)
        db.exec("update criterios_proveedor set cipr_nombre = ? where cipr_cod = ?", {nombres[i], i + 1});
    califique(1, "87.5");
    s.principal->resize(1280, 1024);
    s.principal->show();
    auto w = ventana();
    ASSERT_TRUE(w);
    ASSERT_TRUE(testsupport::settles(w->subWindow(), 2000));
    kit::Grid* g = w->DBGridEh1;
    ASSERT_EQ(g->model()->rowCount(), 3);
    EXPECT_GT(w->subWindow()->width(), 497);
    EXPECT_LE(w->subWindow()->geometry().right(), w->subWindow()->mdiArea()->viewport()->width());
    for (int fila = 0; fila < 3; ++fila) {
        EXPECT_EQ(g->cellText(fila, 0), nombres[fila]);
        for (int col : {0, 1, 2, 3, 4}) EXPECT_TRUE(testsupport::drawnWhole(g, fila, col)) << "row " << fila << ", column " << col;
    }
}

TEST_F(SupplierRatingTest, RowRulesAndASaveThatKeepsWhatWasRefused) {
    auto w = ventana();
    ds::ClientDataset* d = w->TProvcalifica;
    // A criterion the supplier already has.
    w->DBNavigator1->click(kit::NavInsert);
    d->field("CRPR_COD") = 2;
    EXPECT_EQ(guion.last(), Tfcalificaprov::kRepetido);
    EXPECT_FALSE(d->isEditing());
    EXPECT_EQ(d->recordCount(), 3);
    // A row without criterion is dropped.
    w->DBNavigator1->click(kit::NavInsert);
    d->tryPost();
    EXPECT_FALSE(d->isEditing());
    EXPECT_EQ(d->recordCount(), 3);
    // A rating outside 0 to 100 keeps the row in edit.
    d->first();
    d->edit();
    d->field("PRCA_CALIFICA") = Decimal(101);
    EXPECT_FALSE(d->tryPost());
    EXPECT_EQ(guion.last(), Tfcalificaprov::kFueraDeRango);
    EXPECT_TRUE(d->isEditing());
    d->field("PRCA_CALIFICA") = Decimal(95);
    d->post();

    // Paste: the row being edited is posted when it has a criterion, cancelled otherwise.
    QApplication::clipboard()->setText("77");
    w->DBNavigator1->click(kit::NavInsert);
    d->field("CRPR_COD") = 4;
    w->DBGridEh1->setCurrentColumn(1);
    w->DBGridEh1->pasteClipboard();
    EXPECT_EQ(d->recordCount(), 4);
    EXPECT_EQ(d->field("CRPR_COD").asString(), "4");
    EXPECT_EQ(d->field("PRCA_CALIFICA").asString(), "77");
    if (d->isEditing()) d->post();
    w->DBNavigator1->click(kit::NavInsert);
    EXPECT_EQ(w->DBGridEh1->currentColumn(), 0);   // a new row starts in its first editable cell
    w->DBGridEh1->setCurrentColumn(1);
    w->DBGridEh1->pasteClipboard();
    EXPECT_EQ(d->recordCount(), 4);

    // Without option 14 nothing is saved and the window stays with the change pending.
    solo_opciones({});
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.last(), Tfcalificaprov::kSinAcceso);
    EXPECT_TRUE(d->hasChanges());
    EXPECT_EQ(uno("select prca_califica from proveedor_calificacion where terc_nit = '900123456' and crpr_cod = 1"), "90");

    solo_opciones({14});
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno("select prca_califica from proveedor_calificacion where terc_nit = '900123456' and crpr_cod = 1"), "95");
}

TEST_F(SupplierRatingTest, CriteriaOpenByRightAndAreReadAgainOnActivation) {
    auto w = ventana();
    auto criterios_abiertos = [&] {
        int n = 0;
        for (kit::Window* c : s.principal->workspace()->children()) n += qobject_cast<Tfcriteriosprv*>(c) != nullptr;
        return n;
    };
    solo_opciones({});
    w->BCriterios->click();
    EXPECT_EQ(criterios_abiertos(), 0);
    tecla(w->DBGridEh1, Qt::Key_F5);   // the key and the double click need no right
    EXPECT_EQ(criterios_abiertos(), 1);
    doble_clic(w->DBGridEh1, 0, 2);
    EXPECT_EQ(criterios_abiertos(), 2);

    db.exec("update criterios_proveedor set cipr_nombre = 'Calidad certificada' where cipr_cod = 1");
    w->runActivation();
    w->TProvcalifica->first();
    EXPECT_EQ(w->TProvcalifica->field("Criterio").asString(), "Calidad certificada");

    // The criteria window: a refused save (a criterion in use deleted) keeps it open with
    // every change pending; a good one saves its rows and closes.
    Tfcriteriosprv* c = nullptr;
    for (kit::Window* x : s.principal->workspace()->children())
        if (auto* k = qobject_cast<Tfcriteriosprv*>(x)) c = k;
    ASSERT_TRUE(c);
    QPointer<Tfcriteriosprv> pc(c);
    c->CCriterios->first();
    c->CCriterios->remove();
    const int cajas = int(guion.shown().size());
    c->BGrabar->click();
    ASSERT_FALSE(pc.isNull());
    EXPECT_EQ(int(guion.shown().size()), cajas + 1);
    EXPECT_TRUE(c->CCriterios->hasChanges());
    EXPECT_EQ(uno("select count(*) from criterios_proveedor"), "4");
    c->CCriterios->cancelUpdates();
    c->CCriterios->append();
    c->CCriterios->field("CIPR_COD") = 5;
    c->CCriterios->field("CIPR_NOMBRE") = "Garantía";
    c->CCriterios->field("CIPR_PESO") = Decimal(10);
    c->BGrabar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pc.isNull());
    EXPECT_EQ(uno("select cipr_nombre || '/' || cipr_peso from criterios_proveedor where cipr_cod = 5"), "Garantía/10.0000");
}

TEST_F(SupplierRatingTest, PrintingShowsTheRatingInThePreview) {
    califique(1, "100");
    califique(2, "50");
    califique(3, "0");
    auto vacio = ventana("52789456");
    tecla(vacio->DBGridEh1, Qt::Key_F7);   // no preview: an unscripted one would fail the test
    EXPECT_EQ(guion.last(), Tfcalificaprov::kSinDatos);
    vacio->closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto w = ventana();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("calificacion.pdf");
    int paginas = 0;
    guion.modal([&](kit::Window* v) {
        auto* p = qobject_cast<page::TFormMyPreview*>(v);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->windowTitle(), "Vista preliminar");
        paginas = p->pageCount();
        ASSERT_TRUE(page::writePdf(p->document(), pdf));
    });
    tecla(w->DBGridEh1, Qt::Key_F7);
    EXPECT_EQ(paginas, 1) << guion.texts().join(" / ").toStdString();
    const QString texto = runTool("pdftotext", {"-layout", pdf, "-"});
    for (const QString& s : {QString("Distribuidora Velmora S.A.S."), QString("Calificación proveedor"),
                             "Calificación del proveedor " + kProveedor + " - " + fdmter->nombre_proveedor(kProveedor),
                             QString("Calificación total:"), QString("65.00"), QString("Impreso por:"), QString("Pág: 1 de 1"),
                             QString("Cumplimiento en las entregas")})
        EXPECT_TRUE(texto.contains(s)) << s.toStdString() << "\n" << texto.toStdString();
}

// The print reads its template from the application directory when it runs: an edit on
// disk shows in the next print; a broken file is told with its line and left as it was;
// a missing one is told.
TEST_F(SupplierRatingTest, PrintFollowsTheTemplateOnDisk) {
    califique(1, "100");
    califique(2, "50");
    califique(3, "0");
    auto w = ventana();
    const QString ruta = s.directorio.filePath(Tfcalificaprov::kPlantilla);
    ASSERT_TRUE(QFile::exists(ruta));
    const page::Document antes = impresion(w);
    const auto cia = antes.find("Distribuidora Velmora S.A.S.");
    ASSERT_EQ(cia.size(), 1u);
    ASSERT_EQ(antes.find("Observación").size(), 1u);

    // The company memo moved, the title changed, the observation column removed.
    report::Lectura l = report::leer(ruta);
    ASSERT_TRUE(l) << l.error.toStdString();
    report::Plantilla& p = *l.plantilla;
    ASSERT_TRUE(p.objeto("NomCia"));
    p.objeto("NomCia")->caja.translate(2.0, 0.1);
    for (report::Banda& b : p.bandas) {
        for (report::Objeto& o : b.objetos)
            if (o.texto == "Calificación proveedor") o.texto = "Evaluación de proveedores";
        std::erase_if(b.objetos, [](const report::Objeto& o) { return o.texto == "Observación" || o.texto == "[PRCA_OBS]"; });
    }
    ASSERT_TRUE(report::guardar(p, ruta));
    db.exec("update proveedor_calificacion set prca_obs = 'Entrega puntual' where terc_nit = ? and crpr_cod = 1", {kProveedor});
    w->TProvcalifica->close();
    w->TProvcalifica->open();
    const page::Document despues = impresion(w);
    const auto movida = despues.find("Distribuidora Velmora S.A.S.");
    ASSERT_EQ(movida.size(), 1u);
    EXPECT_NEAR(movida[0]->left() - cia[0]->left(), 2.0, 1e-3);
    EXPECT_NEAR(movida[0]->at.y() - cia[0]->at.y(), 0.1, 1e-3);
    EXPECT_EQ(despues.find("Evaluación de proveedores").size(), 1u);
    EXPECT_TRUE(despues.find("Calificación proveedor").empty());
    EXPECT_TRUE(despues.find("Observación").empty());
    EXPECT_TRUE(despues.find("Entrega puntual").empty());
    EXPECT_EQ(despues.find("65.00").size(), 1u);   // the total stays

    // A file that does not read: the message names it and its line; no preview (an
    // unscripted one would fail the test), the file untouched.
    const QByteArray roto = "{\n  \"formato\": \"informe\",\n  \"bandas\": [ {\"tipo\": \"datos\" \"alto\": 1} ]\n}\n";
    ASSERT_TRUE(writeBytes(ruta, roto));
    tecla(w->DBGridEh1, Qt::Key_F7);
    EXPECT_TRUE(guion.last().contains("calificacion.informe")) << guion.last().toStdString();
    EXPECT_TRUE(guion.last().contains("línea 3")) << guion.last().toStdString();
    EXPECT_EQ(readBytes(ruta), roto);

    ASSERT_TRUE(QFile::remove(ruta));
    tecla(w->DBGridEh1, Qt::Key_F7);
    EXPECT_TRUE(guion.last().startsWith("No se encontró la plantilla ")) << guion.last().toStdString();
    EXPECT_TRUE(guion.last().endsWith("calificacion.informe.")) << guion.last().toStdString();
}

// F8 opens the designer on the rating's template over the window's rows: its preview
// prints them; a title changed and saved there shows in the next print.
TEST_F(SupplierRatingTest, F8DesignsTheTemplateAndTheNextPrintShowsTheChange) {
    califique(1, "100");
    califique(2, "50");
    califique(3, "0");
    auto w = ventana();
    const QString ruta = s.directorio.filePath(Tfcalificaprov::kPlantilla);
    ASSERT_TRUE(report::guardar(Tfcalificaprov::diseno_propio(), ruta));   // as shipped
    const QByteArray antes = readBytes(ruta);
    QStringList vista_previa;
    guion.modal([&](kit::Window* v) {
        auto* d = qobject_cast<report::Disenador*>(v);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->ruta(), ruta);
        EXPECT_FALSE(d->danada());
        EXPECT_FALSE(d->LCampos->findItems("CalifPond", Qt::MatchStartsWith).isEmpty());
        d->hoja->setFocus();
        for (int i = 0; i < 60 && !(d->seleccionado() && d->seleccionado()->texto == "Calificación proveedor"); ++i)
            QTest::keyClick(d->hoja, Qt::Key_Tab);
        ASSERT_TRUE(d->seleccionado());
        ASSERT_EQ(d->seleccionado()->texto, "Calificación proveedor");
        d->ETexto->selectAll();
        QTest::keyClicks(d->ETexto, "Evaluacion de proveedores");
        QTest::keyClick(d, Qt::Key_F5);   // the preview, on the window's rows
        QTest::keyClick(d, Qt::Key_F2);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    guion.modal([&](kit::Window* v) {
        auto* p = qobject_cast<page::TFormMyPreview*>(v);
        ASSERT_TRUE(p);
        for (const page::TextOp* t : p->document().texts()) vista_previa << t->text;
    });
    tecla(w->DBGridEh1, Qt::Key_F8);
    EXPECT_EQ(guion.unused(), 0);
    for (const QString& t : {QString("Evaluacion de proveedores"), QString("Cumplimiento en las entregas"),
                             w->titulo_reporte(), QString("65.00")})
        EXPECT_TRUE(vista_previa.contains(t)) << t.toStdString() << ": " << vista_previa.join('|').toStdString();
    EXPECT_NE(readBytes(ruta), antes);

    const page::Document doc = impresion(w);
    EXPECT_EQ(doc.find("Evaluacion de proveedores").size(), 1u);
    EXPECT_TRUE(doc.find("Calificación proveedor").empty());
    EXPECT_EQ(doc.find("65.00").size(), 1u);
}

} // namespace
