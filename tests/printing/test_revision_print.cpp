// The price revision print: the report read back from a PDF, the job title, the keys that
// print, a cancelled dialog and an unknown revision.

#include "print_fixture.h"
#include "printing/imprrevision.h"

#include "masterdata/fdmart.h"
#include "masterdata/reviprecios.h"
#include "platform/page/output.h"
#include "sales/fdmfact.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace impresiontest;
using namespace shelltest;

namespace {

// Runs the real window against seeded rows and judges the result by what leaves it: a PDF, a
// recorded job or a message. SetUp writes one revision of two articles; imprima passes its id
// through fdmfact, which the window empties on construction, and queues the scripted answers
// before showModal blocks. The window's key press is queued before the dialog's answer, since the
// dialog opens from inside that key press. The last test reaches the same print from the
// consultation window, after its labels, so its jobs are checked by position.
class RevisionPrintTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        ajuste("GENERAL", "GENERAL", "NOMBRE COMPAÑIA", "COMPANIA DE PRUEBA");
        s.dm->nombre_usuario = "Usuaria Prueba";
        db->exec("insert into lista_precios (lipr_cod, lipr_nom) values (61, 'Mostrador')");
        // The accent in "Jabón" is deliberate: the PDF test searches for "Jabón ZR1", so an
        // encoding lost between the database and the paper would show.
        for (const char* a : {"ZR1", "ZR2"})
            db->exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values (?, ?, 'UND', 1)",
                     {QString::fromLatin1(a), QStringLiteral("Jabón ") + QString::fromLatin1(a)});
        db->exec("insert into revision_precios (rvpr_id, rvpr_pref, rvpr_numero, rvpr_fecha, rvpr_lista, rvpr_fecini, "
                 "rvpr_fecfin) values (5012, '0001', '000012', '2026-03-05', 61, '2026-03-06', '2026-04-30')");
        db->exec("insert into revprecios_detalle (rvpr_id, rvpd_item, arti_cod, rvpd_prviejo, rvpr_prnuevo) "
                 "values (5012, 1, 'ZR1', 1000, 1100.5)");
        db->exec("insert into revprecios_detalle (rvpr_id, rvpd_item, arti_cod, rvpd_prviejo, rvpr_prnuevo) "
                 "values (5012, 2, 'ZR2', 2500, 2400)");
        // Joined by the database from '0001' and '000012', so padding added by a column would show
        // up in the test that expects exactly "0001000012".
        numero = db->scalar("select rvpr_pref || rvpr_numero from revision_precios where rvpr_id = 5012").toString();
    }
    // Opens the window on id, presses `tecla`, then handles the options dialog with `dialogo`
    // (none: no dialog is expected).
    QPointer<Tfimprrevision> imprima(const QString& id, Qt::Key tecla,
                                     const std::function<void(kit::Window*)>& dialogo = {}) {
        // The id has to be set before the window is built: the check after the constructor expects
        // it already taken and cleared, which keeps a later window from opening on a stale
        // revision.
        fdmfact->id_revision_impr = id;
        // A QPointer turns null when its object is destroyed, so callers read isNull() as proof
        // that the window closed and was deleted.
        QPointer<Tfimprrevision> w = new Tfimprrevision;
        EXPECT_TRUE(fdmfact->id_revision_impr.isEmpty());
        guion.modal([tecla](kit::Window* v) { QTest::keyClick(v, tecla); });
        if (dialogo)
            guion.modal(dialogo);
        w->showModal(s.principal);
        vuelva(s);
        return w;
    }
    static void acepte(kit::Window* f) {
        EXPECT_EQ(f->objectName(), "TdtSetupForm");
        f->findChild<QPushButton*>("bbtnOK")->click();
    }
    QString numero;
};

TEST_F(RevisionPrintTest, PrintsTheRevisionReportToPdf) {
    // The report text and job titles below are written out with this number, so there is no point
    // in going on when the seed differs.
    ASSERT_EQ(numero, "0001000012");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("revision.pdf");
    const QPointer<Tfimprrevision> w = imprima("5012", Qt::Key_F2, [&](kit::Window* f) {
        f->findChild<QRadioButton*>("FileRB")->setChecked(true);
        f->findChild<QLineEdit*>("editFileName")->setText(pdf);
        auto* lista = f->findChild<QComboBox*>("cboxFormat");
        // The format is found by its caption, so the test doesn't depend on the order of the
        // entries in the list.
        lista->setCurrentIndex(lista->findText(page::formatCaption(page::FileFormat::Pdf)));
        f->findChild<QPushButton*>("bbtnOK")->click();
    });
    EXPECT_TRUE(w.isNull());
    const QString texto = pdftotext(pdf);
    for (const char* t : {"REVISION No. 0001000012", "COMPANIA DE PRUEBA", "Usuaria Prueba", "Mostrador", "ZR1",
                          "Jabón ZR1", "1,000.00", "1,100.50", "ZR2", "2,500.00", "2,400.00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    // indexOf gives the first occurrence of each code, so this compares where the two lines begin
    // and pins their order by item.
    EXPECT_LT(texto.indexOf("ZR1"), texto.indexOf("ZR2"));
}

TEST_F(RevisionPrintTest, KeysThatPrintCancelAndAnUnknownRevision) {
    for (Qt::Key k : {Qt::Key_F2, Qt::Key_F10, Qt::Key_Return}) {
        SCOPED_TRACE(int(k));
        // Counted anew for each key, so that every key must add exactly one job; after the three
        // keys the total is 3, the figure the later checks expect to stay.
        const qsizetype antes = printers.jobs().size();
        EXPECT_TRUE(imprima("5012", k, acepte).isNull());
        ASSERT_EQ(printers.jobs().size(), antes + 1);
        EXPECT_EQ(printers.jobs().last().title, "Revisión No. 0001000012");
        EXPECT_TRUE(textos(printers.jobs().last().document).contains("REVISION No. 0001000012"));
    }
    EXPECT_TRUE(imprima("5012", Qt::Key_F2, [](kit::Window* f) {
                    f->findChild<QPushButton*>("bbtnCancel")->click();
                }).isNull());
    EXPECT_EQ(printers.jobs().size(), 3);

    // An unknown revision, or no number at all: the message, no dialog, nothing printed.
    for (const char* id : {"999", "x"}) {
        EXPECT_TRUE(imprima(QString::fromLatin1(id), Qt::Key_F2).isNull());
        EXPECT_EQ(guion.last(), "No se encontró la revisión de precios.");
    }
    EXPECT_EQ(printers.jobs().size(), 3);
    // Ten handlers were queued: two for each of the three printing keys, two for the cancelled run
    // and one for each of the two bad ids. None left over means that every expected window did
    // open.
    EXPECT_EQ(guion.unused(), 0);
}

TEST_F(RevisionPrintTest, TheConsultationPrintsLabelsAndTheRevision) {
    db->exec("update revision_precios set rvpr_confirma = 'S' where rvpr_id = 5012");
    // Clears the label formats already stored for document 36, so that R1 is the one the labels
    // can use.
    db->exec("delete from formatos where tido_cod = 36");
    formatos::formato(*db, {.prefijo = "R1", .nro_items = 3, .entrelinea = 500, .fsize = 250, .documento = 36});
    formatos::dato(*db, "R1", 1, {.dato = "CODIGO", .posx = 100, .posy = 100, .longitud = 15, .documento = 36});
    for (const char* a : {"ZR1", "ZR2"})   // in stock: labels leave out articles without
        db->exec("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_idref, "
                 "mvar_item, mvar_cant, mvar_costo) values (0, ?, '01', current_date, 11, 1, 1, 3, 100)",
                 {QString::fromLatin1(a)});
    fdmArt->lista_precios = "61";
    fdmfact->id_revision_precios = "5012";
    auto w = abra<Tfconsreviprecios>(s);
    ASSERT_TRUE(w);
    guion.modal([](kit::Window*) {});   // the labels print as the window shows
    w->BRotulos->click();
    ASSERT_EQ(printers.jobs().size(), 1);
    // One job holds the labels of both articles, and its title carries the first article's code.
    EXPECT_EQ(printers.jobs()[0].title, "Rótulo articulo ZR1");
    const QStringList rotulos = textos(printers.jobs()[0].document);
    EXPECT_TRUE(rotulos.contains("ZR1") && rotulos.contains("ZR2"));

    ASSERT_TRUE(w->BImprimir->isVisible());
    // Queued before the click, because the click opens the print window modally; this handler's F2
    // then brings up the options dialog that acepte answers.
    guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
    guion.modal(acepte);
    w->BImprimir->click();
    vuelva(s);
    ASSERT_EQ(printers.jobs().size(), 2);
    EXPECT_EQ(printers.jobs()[1].title, "Revisión No. 0001000012");
    EXPECT_EQ(guion.unused(), 0);
}

} // namespace
