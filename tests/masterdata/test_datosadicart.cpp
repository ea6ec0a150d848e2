// The additional data, alerts and documents windows of an article offscreen on the test
// company, with real picture and PDF files.

#include "detail_fixture.h"

#include "masterdata/datosadicart.h"
#include "masterdata/docsarti.h"
#include "masterdata/grupinve.h"
#include "platform/grid/grid_navigator.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

using namespace shelltest;
using namespace mdtest;

namespace {

// A real PDF with one line of text.
QByteArray pdf(const QString& ruta, const QString& texto) {
    {
        // The inner block ends the painter first and the writer after it, which completes the PDF
        // on disk before it is read back below.
        QPdfWriter w(ruta);
        // At 72 dots per inch one unit is one point, so the text starts one inch from the left and
        // its baseline lies one inch down.
        w.setResolution(72);
        QPainter p(&w);
        p.drawText(72, 72, texto);
    }
    QFile f(ruta);
    // EXPECT is used because ASSERT can only return from functions without a result; if the file
    // does not open, the caller gets an empty array.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

struct DatosArticuloTest : DetalleTest {
    QString ruta(const char* nombre) { return s.directorio.path() + "/" + nombre; }
    // Working files of the documents window in the application directory.
    QStringList archivos() { return QDir(s.directorio.path()).entryList({"pdf*.pdf"}, QDir::Files, QDir::Name); }
    // Writes the row straight to the table, past the windows. A null array, as given by {}, is
    // stored as SQL NULL, which is how a document without a file is made.
    void documento(const char* articulo, int item, const char* titulo, const QByteArray& archivo) {
        db.exec("insert into articulo_documentos (arti_cod, ardo_item, ardo_nombre, ardo_archivo) values (?, ?, ?, ?)",
                {articulo, item, titulo, archivo.isNull() ? fb::Value() : fb::Value(archivo)});
    }
};

TEST_F(DatosArticuloTest, AdditionalDataAreSavedWithTheirPhotoAndMarkTheArticle) {
    const QString wmf = ruta("foto.wmf");
    {
        QFile f(wmf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Six leading bytes and forty of filler, with no picture that could be drawn: the window
        // has to keep such a file although it can only show a placeholder for it.
        f.write(QByteArray::fromHex("d7cdc69a0000") + QByteArray(40, '\x01'));
    }
    auto w = detalle<Tfdatosadicart>("1001");
    EXPECT_EQ(w->windowTitle(), "Datos adicionales artículo");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(722, 346)));
    EXPECT_EQ(w->EDescripcion->text(), "Tornillo hexagonal acero 1/4 x 2 pulg");
    EXPECT_TRUE(w->EDescripcion->isReadOnly());
    EXPECT_EQ(w->EPeso->text(), "12");
    // The article exists, so the window edits its row instead of inserting one.
    EXPECT_EQ(w->CArticulo->state(), ds::State::Edit);
    w->CArticulo->field("ARTI_PESO") = "12.5";
    w->CArticulo->field("ARTI_OBS") = "Acero galvanizado";
    w->CBPesoauto->setChecked(true);
    // The answer to the file dialog has to be scripted before the click on the picture opens it.
    guion.file(wmf, "Archivos WMF (*.wmf)");
    QTest::mouseClick(w->PFoto->Imagen, Qt::LeftButton);
    EXPECT_EQ(w->PFoto->Imagen->text(), TPanelImagen::kSinVista);   // kept, shown as a placeholder
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(fdmArt->articulo_modificado);
    EXPECT_EQ(lea("select arti_peso, arti_obs, arti_pesoauto from articulo where arti_cod = '1001'"),
              QStringList{"12.5|Acero galvanizado|S"});
    QFile f(wmf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The photo is stored byte for byte, even though it could not be displayed.
    EXPECT_EQ(db.scalar("select arti_foto from articulo where arti_cod = '1001'").toBytes(), f.readAll());

    // Esc drops what was typed.
    w = detalle<Tfdatosadicart>("1001");
    w->CArticulo->field("ARTI_PESO") = 99;
    pulse(w, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    // 12.5 is the weight saved in the first half of the test, so the 99 never reached the table.
    EXPECT_EQ(valor("select arti_peso from articulo where arti_cod = '1001'"), "12.5");
}

TEST_F(DatosArticuloTest, AlertsAreNumberedFromTheLastItemAndSignedByTheUser) {
    auto w = detalle<Tfalertas>("1001");
    EXPECT_EQ(w->windowTitle(), "Alertas artículo");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(560, 206)));
    w->DBNavigator1->click(kit::NavInsert);
    // The number is given when the row is inserted, not when it is saved; the first alert of an
    // article gets 1.
    EXPECT_EQ(w->CAlertas->field("ARTI_ITEM").asString(), "1");
    w->CAlertas->field("ARAL_MENSAJE") = "Primera";
    pulse(w, Qt::Key_F2);
    ASSERT_TRUE(w.isNull());

    // Moving the only alert to 7 tells the highest number from the row count: the next must be 8,
    // where counting rows would give 2.
    db.exec("update articulo_alertas set arti_item = 7 where arti_cod = '1001'");
    w = detalle<Tfalertas>("1001");
    // Both rows are added before anything is saved, so the second one can only get 9 if the
    // numbering also looks at the unsaved row before it.
    for (const char* mensaje : {"Segunda", "Tercera"}) {
        w->CAlertas->append();
        w->CAlertas->field("ARAL_MENSAJE") = mensaje;
        w->CAlertas->field("ARAL_FECHAINI") = QDate(2016, 1, 1);
    }
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(fdmArt->articulo_modificado);
    // The user is never assigned in this test; the window signs each row with the session's user.
    EXPECT_EQ(lea("select arti_item, aral_mensaje, aral_usuario from articulo_alertas where arti_cod = '1001' order by 1"),
              (QStringList{"7|Primera|ADMIN", "8|Segunda|ADMIN", "9|Tercera|ADMIN"}));
}

TEST_F(DatosArticuloTest, NewDocumentsTakeTheNextItemAndAnUnreadableFileIsRefused) {
    // The bytes are kept to compare them with the stored document later on.
    const QByteArray uno = pdf(ruta("uno.pdf"), "Ficha técnica");
    const QString falso = ruta("falso.pdf");
    {
        // The block closes the file, so its text is on disk when the window tries to open it.
        QFile f(falso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no es un pdf");
    }
    for (const char* titulo : {"Ficha técnica", "Garantía"}) {
        // The article code is set again on each pass, before the window is created, because the
        // window takes it from the data module and leaves it empty there.
        s.dm->codigo_detalle = "1001";
        QPointer<Tfnvodocarti> w = abra<Tfnvodocarti>(s);
        EXPECT_EQ(w->windowTitle(), "Registrar documento al articulo");
        EXPECT_EQ(w->EDescripcion->text(), "Tornillo hexagonal acero 1/4 x 2 pulg");
        w->CDocumento->field("ARDO_NOMBRE") = titulo;
        guion.file(falso);
        // A refused file leaves the document field null and the window usable: the same window
        // takes the good file a few lines below.
        EXPECT_FALSE(w->cargue_pdf());
        EXPECT_TRUE(guion.last().contains("no es un documento PDF"));
        EXPECT_TRUE(w->CDocumento->field("ARDO_ARCHIVO").isNull());
        guion.file(ruta("uno.pdf"));
        EXPECT_TRUE(w->cargue_pdf());
        EXPECT_EQ(w->Documento->pageCount(), 1);
        pulse(w, Qt::Key_F2);
        EXPECT_TRUE(w.isNull());
    }
    EXPECT_EQ(lea("select ardo_item, ardo_nombre from articulo_documentos where arti_cod = '1001' order by 1"),
              (QStringList{"1|Ficha técnica", "2|Garantía"}));
    EXPECT_EQ(db.scalar("select ardo_archivo from articulo_documentos where arti_cod = '1001' and ardo_item = 2").toBytes(),
              uno);

    // A document refused by the database keeps the window with what was chosen; Esc stores nothing.
    s.dm->codigo_detalle = "NOEXISTE";
    QPointer<Tfnvodocarti> w = abra<Tfnvodocarti>(s);
    w->CDocumento->field("ARDO_NOMBRE") = "Huérfano";
    guion.file(ruta("uno.pdf"));
    ASSERT_TRUE(w->cargue_pdf());
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(w->ETitulo->text(), "Huérfano");
    // The title and the bytes outlive the failed save, so the user could try again without
    // choosing the file a second time.
    EXPECT_EQ(w->CDocumento->field("ARDO_ARCHIVO").asBytes(), uno);
    pulse(w, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    // Two are those saved in the loop above; the refused one left no row.
    EXPECT_EQ(valor("select count(*) from articulo_documentos"), "2");
}

TEST_F(DatosArticuloTest, TheListShowsEachDocumentThroughOneWorkingFile) {
    db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('A/1', 'Código con barra', 'UNIDAD', 0)");
    // The middle document has no file, so walking the list goes from a file to none and back to a
    // file.
    documento("A/1", 1, "Ficha", pdf(ruta("a.pdf"), "Ficha"));
    documento("A/1", 2, "Sin archivo", {});
    documento("A/1", 3, "Manual", pdf(ruta("b.pdf"), "Manual"));
    s.dm->codigo_detalle = "A/1";
    QPointer<Tfdocsarti> w = abra<Tfdocsarti>(s);
    EXPECT_EQ(w->windowTitle(), "Documentos por artículo");
    EXPECT_TRUE(s.dm->codigo_detalle.isEmpty());
    EXPECT_EQ(w->EDescripcion->text(), "Código con barra");
    EXPECT_EQ(w->CDocumentos->recordCount(), 3);
    // The name is "pdf", the article code with "/" turned into "_", then the item: A/1 with item 1
    // gives pdfA_11.pdf.
    EXPECT_EQ(archivos(), QStringList{"pdfA_11.pdf"});   // "/" is not kept in a file name
    EXPECT_EQ(w->archivo_pdf, QDir(s.directorio.path()).filePath("pdfA_11.pdf"));
    EXPECT_EQ(w->Documento->pageCount(), 1);
    w->CDocumentos->next();
    EXPECT_TRUE(archivos().isEmpty());   // a row without file writes none
    EXPECT_TRUE(w->archivo_pdf.isEmpty());
    w->CDocumentos->next();
    // The whole directory listing is compared, so a file left over from an earlier row would fail
    // here as well.
    EXPECT_EQ(archivos(), QStringList{"pdfA_13.pdf"});
    w->CDocumentos->first();
    EXPECT_EQ(archivos(), QStringList{"pdfA_11.pdf"});

    // Deleting asks with the title; the list is read again.
    guion.no();
    pulse(w, Qt::Key_F3);
    EXPECT_EQ(guion.last(), "Desea borrar definitivamente el documento Ficha?");
    EXPECT_EQ(w->CDocumentos->recordCount(), 3);
    guion.yes();
    pulse(w, Qt::Key_F3);
    EXPECT_EQ(w->CDocumentos->recordCount(), 2);
    // The remaining items keep their numbers 2 and 3; deleting the first one does not renumber
    // them.
    EXPECT_EQ(lea("select ardo_item from articulo_documentos where arti_cod = 'A/1' order by 1"),
              (QStringList{"2", "3"}));

    // A document added elsewhere shows when the window is active again.
    documento("A/1", 4, "Otro", {});
    w->runActivation();
    EXPECT_EQ(w->CDocumentos->recordCount(), 3);
    pulse(w, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    // Closing the window leaves no working file behind in the application directory.
    EXPECT_TRUE(archivos().isEmpty());
}

TEST_F(DatosArticuloTest, F5OpensTheNewDocumentWindowOnTheSameArticle) {
    s.dm->codigo_detalle = "3001";
    QPointer<Tfdocsarti> w = abra<Tfdocsarti>(s);
    EXPECT_TRUE(w->CDocumentos->isEmpty());
    pulse(w, Qt::Key_F5);
    // The new window is a child of the workspace and not a modal dialog, so it is found as the
    // active child. The cast gives null for any other window, hence the ASSERT before n is used.
    auto* n = qobject_cast<Tfnvodocarti*>(s.principal->workspace()->activeChild());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->articulo, "3001");
    EXPECT_TRUE(s.dm->codigo_detalle.isEmpty());
    n->CDocumento->field("ARDO_NOMBRE") = "Hoja de seguridad";
    // Only a title was given, so a document can be saved without a file.
    pulse(n, Qt::Key_F2);
    // The list does not follow the other window by itself; it reads its rows again when it becomes
    // active.
    w->runActivation();
    EXPECT_EQ(w->CDocumentos->recordCount(), 1);
    EXPECT_EQ(w->CDocumentos->field("ARDO_NOMBRE").asString(), "Hoja de seguridad");
}

} // namespace
