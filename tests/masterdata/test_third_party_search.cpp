// The third-party search and the documents of a third party offscreen on the test
// company: initial and later searches, consultation and picker modes, deletes refused by
// the database, and the PDF documents with their working files.

#include "third_party_support.h"
#include "support/testdb.h"

#include "masterdata/buscterceros.h"
#include "masterdata/docsterc.h"
#include "masterdata/terceros.h"
#include "platform/grid/grid_navigator.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace shelltest;
using namespace mdtest;

namespace {

// Drives the third-party windows by key presses, clicks and scripted dialog answers, then checks
// grids, messages and database rows. The fields of fdmter carry values both ways: a test fills
// busqueda_tercero or nit_consulta before a window opens, the window empties the field while
// opening, and a choice comes back in nit_elegido and busqueda_tercero. Answers go into guion
// before the key or click that raises the dialog. Closing is seen through a QPointer that turns
// null, which may first need the deferred deletes to be run by hand.
struct ThirdPartySearchTest : ThirdPartyWindowTest {
    void SetUp() override {
        ThirdPartyWindowTest::SetUp();
        // The demo's customer documents: 830112233 has none but the test's own.
        testsupport::removeDemoCustomerDocuments(db);
    }
    // The mode and the initial text must be in place before abra, because the window picks them up
    // while it opens. An empty inicial leaves later searches unbounded.
    QPointer<Tfterceros> busqueda(bool consulta, const QString& inicial = {}) {
        s.dm->modo_consulta = consulta;
        fdmter->busqueda_tercero = inicial;
        return abra<Tfterceros>(s);
    }
    // Reads by row index instead of moving through the rows, so a test can still check afterwards
    // which row is current. Values come in display order, so the comparisons check the sorting
    // too.
    static QStringList columna(Tfterceros* w, const char* campo) {
        QStringList l;
        ds::ClientDataset* d = w->resultado;
        for (int i = 0; i < d->rowCount(); ++i) l << d->value(i, d->field(campo).index()).toString();
        return l;
    }
    // With cualquiera true the text may stand anywhere in the field; with false the search goes
    // from the start of it.
    void busque(Tfterceros* w, QRadioButton* en, const QString& texto, bool cualquiera = true) {
        en->setChecked(true);
        w->CBCualquiera->setChecked(cualquiera);
        // Qt gives keyboard focus only inside the active window, so the window is activated before
        // the box asks for focus.
        QApplication::setActiveWindow(w->window());
        w->EBuscar->setFocus();
        w->EBuscar->setText(texto);
        tecla(w->EBuscar, Qt::Key_Return);   // Enter in the search box searches
    }
    // State "S" makes the row an active third party; "N" keeps it out of the list unless the
    // search opens in consultation mode.
    void tercero(const char* nit, const char* nombre, const char* estado = "S") {
        db.exec("insert into terceros (terc_nit, terc_nom, terc_estado) values (?, ?, ?)",
                {QString::fromUtf8(nit), QString::fromUtf8(nombre), QString::fromLatin1(estado)});
    }
};

// Names that contain "S.A", in the order the grid must show them. Laboratorios Brisa Ltda. is
// active as well but lacks the text, so it stays out.
const QStringList kConSA{"Aceros del Meta S.A.S.", "Carga Internacional S.A.S.", "Construcciones Andinas S.A.",
                         "Ferretería El Tornillo S.A.S."};

TEST_F(ThirdPartySearchTest, AnInitialTextBoundsEverySearchOfActiveThirdParties) {
    tercero("100", "minúsculas s.a.");          // the comparison keeps case
    // The name does contain "S.A", so only its state can keep this row out of the result.
    tercero("101", "Inactiva S.A.", "N");
    auto w = busqueda(false, "S.A");
    EXPECT_EQ(w->windowTitle(), "Busqueda de Terceros");
    EXPECT_TRUE(fdmter->busqueda_tercero.isEmpty());
    EXPECT_EQ(w->EBuscar->text(), "S.A");
    EXPECT_EQ(columna(w, "TERC_NOM"), kConSA);
    EXPECT_FALSE(w->DBGridEh1->column(8).visible());   // "Activo" only in consultation
    EXPECT_TRUE(w->BSeleccionar->isVisibleTo(w));

    // The new search works within the initial one. Of the four bounded rows, 900123456 has no 8
    // and drops out; 800456789 has one, but its name lacks "S.A", so it must not appear.
    busque(w, w->RBNit, "8");
    EXPECT_EQ(columna(w, "TERC_NIT"), (QStringList{"830112233", "860001234", "900987654"}));
    // An empty text returns to the four rows of the initial bound, not to the whole table.
    busque(w, w->RBNit, "");
    EXPECT_EQ(columna(w, "TERC_NIT"), (QStringList{"830112233", "860001234", "900123456", "900987654"}));
    busque(w, w->RBContacto, "Claudia");
    EXPECT_EQ(columna(w, "TERC_NOM"), QStringList{"Construcciones Andinas S.A."});
}

TEST_F(ThirdPartySearchTest, FromTheStartTaxIdsFrom800UpAndTextsAreSearchedLiterally) {
    tercero("7001", "O'Brien 100% Ltda");
    // Twin of 7001 without the apostrophe and the percent sign, so a search that treats either as
    // special would show up as an extra or missing row.
    tercero("7002", "O Brien 100 Ltda");
    auto w = busqueda(false);
    busque(w, w->RBNit, "800", false);
    // From the start means equal or later in text order, not a prefix: 900123456 is listed for
    // "800". The comparison is on text, since 7001 is the larger number but "7001" sorts before
    // "800" and stays out.
    EXPECT_EQ(columna(w, "TERC_NIT"), (QStringList{"800456789", "830112233", "860001234", "900123456", "900987654"}));
    busque(w, w->RBNombre, "O'Brien");
    EXPECT_EQ(columna(w, "TERC_NIT"), QStringList{"7001"});
    // As an SQL wildcard the percent sign would also let in 7002, "O Brien 100 Ltda".
    busque(w, w->RBNombre, "100%");
    EXPECT_EQ(columna(w, "TERC_NIT"), QStringList{"7001"});
    // As a wildcard the underscore would match any name with at least one character; taken
    // literally it matches none.
    busque(w, w->RBNombre, "_");
    EXPECT_TRUE(columna(w, "TERC_NIT").isEmpty());
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
}

TEST_F(ThirdPartySearchTest, ConsultationListsInactiveInRedModifiesOnDoubleClickAndEnterStillSelects) {
    auto w = busqueda(true);
    EXPECT_TRUE(s.dm->modo_consulta);   // read, not cleared
    EXPECT_FALSE(w->BSeleccionar->isVisibleTo(w));
    EXPECT_TRUE(w->DBGridEh1->column(8).visible());
    ASSERT_TRUE(w->resultado->locate("TERC_NIT", "52789456"));
    // Row numbers are kept because locate moves the current row, while cellStyle and the double
    // click below need the row by number.
    const int inactiva = w->resultado->recNo();
    ASSERT_TRUE(w->resultado->locate("TERC_NIT", "900123456"));
    const int activa = w->resultado->recNo();
    ASSERT_TRUE(w->resultado->locate("TERC_NIT", "800456789"));   // rows not selected show their own colour
    EXPECT_EQ(w->DBGridEh1->cellStyle(inactiva, 1).text, QColor(Qt::red));
    EXPECT_NE(w->DBGridEh1->cellStyle(activa, 1).text, QColor(Qt::red));

    doble_clic(w->DBGridEh1, inactiva, 1);
    auto* mod = qobject_cast<Tfmodtercero*>(s.principal->workspace()->activeChild());
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(mod->CTercero->field("TERC_NIT").asString(), "52789456");
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
    mod->closeWindow();
    // Carries out pending deferred deletes now, since no event loop is running between these lines
    // to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(w->resultado->locate("TERC_NIT", "800456789"));
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_Return);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(fdmter->nit_elegido, "800456789");
    // The field that brought the initial text in now carries the name of the chosen third party
    // out.
    EXPECT_EQ(fdmter->busqueda_tercero, "Laboratorios Brisa Ltda.");
}

TEST_F(ThirdPartySearchTest, AModalPickAnswersChosenWithTheTaxIdAndTheName) {
    // Must be set before construction: the constructor reads the flag and clears it, so the next
    // search is not modal by accident.
    s.dm->seleccion_modal = true;
    auto* w = new Tfterceros;
    EXPECT_FALSE(s.dm->seleccion_modal);
    // Queued before showModal, which blocks until the window closes; the picking has to happen
    // from inside that call.
    guion.modal([](kit::Window* v) {
        auto* t = static_cast<Tfterceros*>(v);
        t->resultado->locate("TERC_NIT", "79456123");
        QApplication::setActiveWindow(t);
        t->DBGridEh1->setFocus();
        QTest::keyClick(t->DBGridEh1, Qt::Key_Return);
    });
    EXPECT_EQ(w->showModal(s.principal), kit::Chosen);
    EXPECT_EQ(fdmter->nit_elegido, "79456123");
    EXPECT_EQ(fdmter->busqueda_tercero, "Pedro Antonio Gómez Ruiz");
}

TEST_F(ThirdPartySearchTest, DeleteNeedsOption12AndTheDatabaseRefusesAThirdPartyWithDocuments) {
    solo_opciones({1});
    auto w = busqueda(true);
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_TRUE(w.isNull());
    // A refused delete also closes the search, and its text has a lower-case "comuníquese", unlike
    // the refusal for a new third party.
    EXPECT_EQ(guion.texts(), QStringList{"Acceso no permitido. comuníquese con el administrador del sistema."});

    solo_opciones({12});
    // This row refers to the third party, which is what makes the database reject the delete after
    // the user has said yes.
    db.exec("insert into documento_tercero_prueba (dotp_id, terc_nit) values (1, '800456789')");
    auto v = busqueda(true);
    ASSERT_TRUE(v->resultado->locate("TERC_NIT", "800456789"));
    guion.yes();
    tecla(v->DBGridEh1, Qt::Key_F3);
    // guion keeps messages from the whole test: index 0 is the earlier refusal, 1 this question,
    // and 2 the database error, hence the size of 3 below.
    EXPECT_EQ(guion.texts().at(1), "Desea borrar definitivamente el tercero con NIT 800456789 ?");
    ASSERT_EQ(guion.shown().size(), 3);
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(columna(v, "TERC_NIT").contains("800456789"));
    EXPECT_EQ(v->resultado->field("TERC_NIT").asString(), "800456789");   // still the current row

    // A third party without history goes with its role rows.
    ASSERT_TRUE(v->resultado->locate("TERC_NIT", "52789456"));
    guion.yes();
    tecla(v->DBGridEh1, Qt::Key_F3);
    EXPECT_FALSE(columna(v, "TERC_NIT").contains("52789456"));
    // uno returns text, so the two counts are joined, not added: "0" and "0" give "00".
    EXPECT_EQ(uno("select count(*) from terceros where terc_nit = '52789456'") +
                  uno("select count(*) from proveedores where terc_nit = '52789456'"),
              "00");
}

TEST_F(ThirdPartySearchTest, NewNeedsOption10WithItsOwnRefusalAndModifyOpensTheCurrentOne) {
    solo_opciones({1});
    auto w = busqueda(true);
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_EQ(guion.texts(), QStringList{"Acceso no permitido. Comuníquese con el administrador del sistema."});
    // Only the search itself is in the workspace. Unlike the refused delete, this refusal leaves
    // it open, and the same window is used again below.
    EXPECT_EQ(s.principal->workspace()->children().size(), 1);
    solo_opciones({10});
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_NE(qobject_cast<Tfnvotercero*>(s.principal->workspace()->activeChild()), nullptr);
}

// ---------------------------------------------------------------- documents

struct ThirdPartyDocumentsTest : ThirdPartyWindowTest {
    // Source PDFs live apart from the working directory of the session, so trabajo sees only files
    // the program wrote. The folder goes away with the fixture.
    QTemporaryDir carpeta;
    QString pdf(const char* nombre, const char* texto) {
        return escriba_pdf(carpeta.filePath(QString::fromLatin1(nombre)), QString::fromLatin1(texto));
    }
    // Inserts straight into the table for 900123456, without the entry window. An empty archivo
    // stores null, which stands for a document without a file.
    void documento(int item, const char* titulo, const QString& archivo) {
        QByteArray bytes;
        if (!archivo.isEmpty()) {
            QFile f(archivo);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        db.exec("insert into tercero_documentos (terc_nit, tedo_item, tedo_nombre, tedo_archivo) values ('900123456', ?, ?, ?)",
                {item, QString::fromUtf8(titulo), bytes.isEmpty() ? fb::Value() : fb::Value(bytes)});
    }
    QStringList trabajo() const {
        return QDir(s.directorio.path()).entryList({"pdf*.pdf"}, QDir::Files, QDir::Name);
    }
};

TEST_F(ThirdPartyDocumentsTest, NewDocumentsTakeTheNextItemAndABadFileIsRefused) {
    const QString uno_pdf = pdf("uno.pdf", "Documento uno");
    const QString roto = carpeta.filePath("roto.pdf");
    {
        // The inner block closes the file, so its content is on disk before the window tries to
        // load it.
        QFile f(roto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("esto no es un PDF");
    }
    for (const char* titulo : {"RUT", "Cámara de comercio"}) {
        // Set again on each pass because the window empties it on opening. Both passes use the
        // same third party, so the items must come out as 1 and 2.
        fdmter->nit_consulta = "900123456";
        auto w = abra<Tfnvodocterc>(s);
        EXPECT_EQ(w->windowTitle(), "Registrar documento del tercero");
        EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
        EXPECT_EQ(w->ENombre->text(), "Aceros del Meta S.A.S.");
        guion.file(uno_pdf, "Archivo Adobe PDF (*.pdf)");
        w->BArchivo->click();
        EXPECT_EQ(w->Documento->status(), QPdfDocument::Status::Ready);
        escriba(w, w->ETitulo, QString::fromUtf8(titulo));
        tecla(w->ETitulo, Qt::Key_F2);
        EXPECT_TRUE(w.isNull());
    }
    EXPECT_EQ(lista("select tedo_item || ' ' || tedo_nombre from tercero_documentos where terc_nit = '900123456' "
                    "order by tedo_item"),
              (QStringList{"1 RUT", "2 Cámara de comercio"}));
    QFile f(uno_pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The stored bytes must equal the file exactly, so the PDF is saved as it was read.
    EXPECT_EQ(db.scalar("select tedo_archivo from tercero_documentos where terc_nit = '900123456' and tedo_item = 2").toBytes(),
              f.readAll());

    // A file that is no PDF: the error box, and the row takes nothing.
    fdmter->nit_consulta = "900123456";
    auto w = abra<Tfnvodocterc>(s);
    guion.file(roto, "Archivo Adobe PDF (*.pdf)");
    w->BArchivo->click();
    EXPECT_EQ(guion.last(), "El archivo " + roto + " no es un documento PDF.");
    EXPECT_TRUE(w->CDocumento->field("TEDO_ARCHIVO").isNull());
    // Escape leaves without saving, so the count stays at the two documents saved in the loop.
    tecla(w->ETitulo, Qt::Key_Escape);
    EXPECT_EQ(uno("select count(*) from tercero_documentos"), "2");
}

TEST_F(ThirdPartyDocumentsTest, ARefusedSaveKeepsTheWindowAndTheDocument) {
    // The window opens even so; the refusal comes only when F2 sends the row to the database.
    fdmter->nit_consulta = "000";   // no such third party
    auto w = abra<Tfnvodocterc>(s);
    guion.file(pdf("dos.pdf", "Dos"), "Archivo Adobe PDF (*.pdf)");
    w->BArchivo->click();
    escriba(w, w->ETitulo, "Huérfano");
    tecla(w->ETitulo, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    // The title and the PDF stay pending in the dataset after the error, so the user loses nothing
    // typed or loaded.
    EXPECT_TRUE(w->CDocumento->hasChanges());
    EXPECT_EQ(w->CDocumento->field("TEDO_NOMBRE").asString(), "Huérfano");
    EXPECT_FALSE(w->CDocumento->field("TEDO_ARCHIVO").isNull());
}

TEST_F(ThirdPartyDocumentsTest, OnlyTheCurrentDocumentHasAWorkingFileAndOneWithoutFileShowsNothing) {
    documento(1, "Uno", pdf("a.pdf", "A"));
    documento(2, "Sin archivo", {});
    documento(3, "Tres", pdf("c.pdf", "C"));
    // The name is "pdf", the tax id and the item run together: 900123456 and 1 give
    // pdf9001234561.pdf.
    EXPECT_EQ(QFileInfo(Tfdocsterc::archivo_de("900123456", 1)).fileName(), "pdf9001234561.pdf");
    // Dots and slashes of the tax id each become an underscore, so "../x/y" turns into "___x_y"
    // and the path stays inside the working directory.
    EXPECT_EQ(QFileInfo(Tfdocsterc::archivo_de("../x/y", 2)).fileName(), "pdf___x_y2.pdf");
    EXPECT_EQ(QFileInfo(Tfdocsterc::archivo_de("../x/y", 2)).absolutePath(), QDir(s.directorio.path()).absolutePath());

    fdmter->nit_consulta = "900123456";
    auto w = abra<Tfdocsterc>(s);
    EXPECT_EQ(w->windowTitle(), "Documentos por tercero");
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
    EXPECT_EQ(w->ENombre->text(), "Aceros del Meta S.A.S.");
    EXPECT_EQ(trabajo(), QStringList{"pdf9001234561.pdf"});
    EXPECT_EQ(w->Documento->status(), QPdfDocument::Status::Ready);
    w->DBNavigator1->click(kit::NavNext);
    // Moving to item 2, which has no file, must remove the file of item 1 and also empty the
    // viewer, or the old PDF would appear under the new title.
    EXPECT_TRUE(trabajo().isEmpty());
    EXPECT_NE(w->Documento->status(), QPdfDocument::Status::Ready);
    w->DBNavigator1->click(kit::NavNext);
    EXPECT_EQ(trabajo(), QStringList{"pdf9001234563.pdf"});
    w->DBNavigator1->click(kit::NavFirst);
    EXPECT_EQ(trabajo(), QStringList{"pdf9001234561.pdf"});
    w->closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing removes the working file of the last document shown; this is checked once the
    // deferred deletes have run.
    EXPECT_TRUE(trabajo().isEmpty());
}

TEST_F(ThirdPartyDocumentsTest, F5AddsAndF3DeletesWithOption12) {
    documento(1, "Uno", pdf("a.pdf", "A"));
    documento(2, "Dos", {});
    solo_opciones({12});
    fdmter->nit_consulta = "900123456";
    auto w = abra<Tfdocsterc>(s);
    // Goes to the last row so that the delete hits "Dos" and item 1 remains for the refused delete
    // at the end.
    w->DBNavigator1->click(kit::NavLast);
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.texts(), QStringList{"Desea borrar definitivamente el documento Dos?"});
    EXPECT_EQ(lista("select tedo_item from tercero_documentos"), QStringList{"1"});
    EXPECT_EQ(w->CDocumentos->rowCount(), 1);

    tecla(w->DBGridEh1, Qt::Key_F5);
    auto* nuevo = qobject_cast<Tfnvodocterc*>(s.principal->workspace()->activeChild());
    ASSERT_NE(nuevo, nullptr);
    // The new window receives the tax id from the list, although the list had already emptied
    // nit_consulta when it opened.
    EXPECT_EQ(nuevo->ENit->text(), "900123456");
    nuevo->closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The option is withdrawn while the list is open and the next F3 is refused, so rights count
    // at the moment of the key press, not at opening.
    solo_opciones({1});
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(guion.last(), "Acceso no permitido. comuníquese con el administrador del sistema.");
    EXPECT_EQ(uno("select count(*) from tercero_documentos"), "1");
}

} // namespace
