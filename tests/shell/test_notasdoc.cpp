// Document notes: the list of a document's notes with their PDF, and the new-note window,
// on the test company database with real PDF files.

#include "sesion.h"

#include "platform/grid/grid.h"
#include "platform/kit/window.h"
#include "shell/fdm.h"
#include "shell/notasdoc.h"
#include "shell/principal.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace shelltest;

namespace {

// A real PDF of `paginas` pages, each with a line of text.
QByteArray pdf(const QString& ruta, int paginas, const QString& texto) {
    {
        // The inner block ends the writer's life before the file is read below. The painter,
        // declared last, is destroyed first and the writer after it, and that is when the PDF is
        // completed on disk; reading inside the block could return a truncated file. At 72 dots
        // per inch, one unit is one point.
        QPdfWriter w(ruta);
        w.setResolution(72);
        QPainter p(&w);
        for (int i = 0; i < paginas; ++i) {
            // A new writer already stands on its first page, so a page is added just from the
            // second turn on. With paginas = 3 this runs for i = 1 and i = 2; without the test the
            // PDF would have an extra page and the page counts checked later would fail.
            if (i > 0)
                w.newPage();
            p.drawText(72, 72, texto + QStringLiteral(" ") + QString::number(i + 1));
        }
    }
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QByteArray contenido(const QString& ruta) {
    QFile f(ruta);
    // A file that cannot be opened gives an empty array, so comparing it with real PDF bytes fails
    // as a plain mismatch.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct NotesTest : WindowTest {

    // The document travels to the window through two fields of the data module, which must be
    // filled before the constructor runs. Pending events are processed before returning, and the
    // QPointer lets a caller see as null a window that closed itself meanwhile, as happens with
    // both fields empty.
    QPointer<Tfnotasdoc> lista(const char* tipo, const char* id) {
        s.dm->tipo_documento = QString::fromLatin1(tipo);
        s.dm->id_documento = QString::fromLatin1(id);
        QPointer<Tfnotasdoc> w = new Tfnotasdoc;
        s.principal->workspace()->open(w);
        QApplication::processEvents();
        return w;
    }
    // Opens the new-note window the way a user does, with F5 on the grid, and takes whatever child
    // is then active. A failed cast is recorded here and returned as null, so callers assert on it
    // before going on.
    Tfnvanotadoc* nueva(Tfnotasdoc* l) {
        QTest::keyClick(l->DBGridEh1, Qt::Key_F5);
        auto* n = qobject_cast<Tfnvanotadoc*>(s.principal->workspace()->activeChild());
        EXPECT_NE(n, nullptr);
        return n;
    }
    // Writes a note straight into the table, without the window, for document 7 of type 21; tests
    // that use it must open lista("21", "7"). An empty archivo is stored as NULL, not as an empty
    // blob, which is how a note without PDF looks. The text is derived from the summary: "sin pdf"
    // gives "Texto de sin pdf".
    void nota(int id, int tipo_nota, const char* resumen, const QByteArray& archivo = {}) {
        s.dm->Velmora.exec("insert into notas_documento (nodo_id, tido_cod, nodo_iddoc, nodo_tipo, nodo_fecha, nodo_user, "
                           "nodo_resumen, nodo_texto, nodo_archivo) values (?, 21, 7, ?, current_date, 'ADMIN', ?, ?, ?)",
                           {id, tipo_nota, QString::fromLatin1(resumen), QStringLiteral("Texto de ") + resumen,
                            archivo.isEmpty() ? fb::Value() : fb::Value(archivo)});
    }
};

TEST_F(NotesTest, FirstNoteOfADocumentIsSavedAndListed) {
    auto l = lista("21", "5");
    ASSERT_FALSE(l.isNull());
    EXPECT_EQ(l->CNotas->rowCount(), 0);
    // The window has consumed the hand-off and emptied it, so a window opened later cannot pick up
    // this document by mistake.
    EXPECT_TRUE(s.dm->tipo_documento.isEmpty() && s.dm->id_documento.isEmpty());
    EXPECT_EQ(l->Documento->pageCount(), 0);

    QPointer<Tfnvanotadoc> n = nueva(l);
    ASSERT_FALSE(n.isNull());
    // The list had to fill the fields again for the new note, and that window emptied them in
    // turn. The row saved below, with 21 and 5, shows that the values arrived.
    EXPECT_TRUE(s.dm->tipo_documento.isEmpty() && s.dm->id_documento.isEmpty());
    QStringList tipos;
    for (int i = 0; i < n->CBTipo->count(); ++i)
        tipos << n->CBTipo->itemText(i);
    EXPECT_EQ(tipos, QStringList({"Factura", QString::fromUtf8("Observación"), "Soporte de pago"}));   // not the internal one
    EXPECT_EQ(n->EUsuario->text(), "ADMIN");
    EXPECT_EQ(n->EFecha->text(), Tfdm::fecha_texto(QDate::currentDate()));

    // A type is required.
    tecla(n->EResumen, Qt::Key_F2);
    ASSERT_FALSE(n.isNull());
    EXPECT_EQ(guion.last(), "Seleccione el tipo de nota.");

    n->CBTipo->setCurrentIndex(n->CBTipo->findText(QString::fromUtf8("Observación")));
    n->EResumen->setText("Entrega parcial");
    n->MTexto->setPlainText("Faltan 3 cajas.\nSe reciben el lunes.");
    // An increment of 0 reads the generator without advancing it, so the next id is that value
    // plus one. It is read with the window already open: the expectation holds only if the id is
    // taken from here on, at saving, and taken once.
    const int siguiente = int(s.dm->Velmora.scalar("select gen_id(gen_notas_documento, 0) from rdb$database").toInt()) + 1;
    tecla(n->EResumen, Qt::Key_F2);
    EXPECT_TRUE(n.isNull());
    // The row is joined into one string to compare it whole. In SQL a NULL operand makes the
    // entire concatenation NULL, hence the coalesce: a note without PDF shows -1 as its length,
    // which an empty blob (0) would not.
    auto fila = s.dm->Velmora.scalar("select nodo_id || '|' || tido_cod || '|' || nodo_iddoc || '|' || nodo_tipo || '|' || "
                                     "nodo_fecha || '|' || nodo_user || '|' || nodo_resumen || '|' || "
                                     "coalesce(octet_length(nodo_archivo), -1) from notas_documento where tido_cod = 21 "
                                     "and nodo_iddoc = 5");
    EXPECT_EQ(fila.toString(), QString("%1|21|5|1|%2|ADMIN|Entrega parcial|-1")
                                   .arg(siguiente)
                                   .arg(QDate::currentDate().toString("yyyy-MM-dd")));

    // The list reads its notes again when it is active again.
    l->runActivation();
    ASSERT_EQ(l->CNotas->rowCount(), 1);
    EXPECT_EQ(l->CNotas->field("RESUMEN").asString(), "Entrega parcial");
    EXPECT_EQ(l->CNotas->field("TIPONOTA").asString(), QString::fromUtf8("Observación"));
    EXPECT_EQ(l->DBMemo1->toPlainText(), "Faltan 3 cajas.\nSe reciben el lunes.");
    EXPECT_EQ(l->Documento->pageCount(), 0);   // no PDF
    EXPECT_TRUE(l->archivo_pdf.isEmpty());
}

TEST_F(NotesTest, AttachedPdfIsStoredAndShownFromTheApplicationDirectory) {
    const QString origen = s.directorio.path() + "/origen.pdf";
    const QByteArray datos = pdf(origen, 2, "Factura del proveedor");
    auto l = lista("21", "9");
    QPointer<Tfnvanotadoc> n = nueva(l);
    ASSERT_FALSE(n.isNull());
    // Not a PDF: refused, nothing kept.
    const QString texto = s.directorio.path() + "/nota.pdf";
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("solo texto");
    }
    // Answers for the file dialog, used up in this order by the three calls to cargue_pdf: the
    // text file, an empty name that stands for cancelling, and the real PDF. Adding or removing a
    // call shifts the answers of those after it.
    guion.file(texto).file("").file(origen);
    EXPECT_FALSE(n->cargue_pdf());
    EXPECT_TRUE(guion.last().contains("no es un documento PDF"));
    EXPECT_TRUE(n->CNota->field("NODO_ARCHIVO").isNull());
    EXPECT_FALSE(n->cargue_pdf());   // cancelled
    ASSERT_TRUE(n->cargue_pdf());
    EXPECT_EQ(n->Documento->pageCount(), 2);
    EXPECT_EQ(n->EArchivo->text(), "origen.pdf");
    n->CBTipo->setCurrentIndex(n->CBTipo->findText("Factura"));
    n->EResumen->setText("Factura escaneada");
    n->BGrabar->click();
    // The click returns with the window merely scheduled for deletion. Delivering the deferred
    // deletes here destroys it, and that is what turns n into null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(n.isNull());
    EXPECT_EQ(s.dm->Velmora.scalar("select nodo_archivo from notas_documento where nodo_iddoc = 9").toBytes(), datos);

    l->runActivation();
    ASSERT_EQ(l->CNotas->rowCount(), 1);
    // The file is named after the note's type, not after the file attached: type "Factura" gives
    // pdfFactura.pdf although origen.pdf was chosen.
    const QString esperado = s.directorio.path() + "/pdfFactura.pdf";
    EXPECT_EQ(l->archivo_pdf, esperado);
    EXPECT_EQ(contenido(esperado), datos);
    EXPECT_EQ(l->Documento->status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(l->Documento->pageCount(), 2);
}

// A file refused after a PDF was chosen leaves that PDF in the note and in the viewer.
TEST_F(NotesTest, RefusedFileKeepsThePdfChosenBefore) {
    const QString bueno = s.directorio.path() + "/bueno.pdf";
    const QByteArray datos = pdf(bueno, 2, "Remision");
    const QString malo = s.directorio.path() + "/malo.pdf";
    {
        QFile f(malo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The content begins with the PDF signature, so looking at the first bytes would accept
        // it. The refusal has to come from loading the document, and a failed load must not
        // displace the two pages already shown nor the bytes held in the field.
        f.write("%PDF-1.4 truncado");
    }
    auto l = lista("22", "3");
    QPointer<Tfnvanotadoc> n = nueva(l);
    ASSERT_FALSE(n.isNull());
    guion.file(bueno).file(malo);
    ASSERT_TRUE(n->cargue_pdf());
    EXPECT_FALSE(n->cargue_pdf());
    EXPECT_TRUE(guion.last().contains("no es un documento PDF")) << guion.last().toStdString();
    EXPECT_EQ(n->Documento->pageCount(), 2);
    EXPECT_EQ(n->CNota->field("NODO_ARCHIVO").asBytes(), datos);
}

TEST_F(NotesTest, NotesOfOneTypeShareTheFileAndANoteWithoutPdfShowsNone) {
    const QByteArray una = pdf(s.directorio.path() + "/a.pdf", 1, "Primera");
    const QByteArray tres = pdf(s.directorio.path() + "/b.pdf", 3, "Segunda");
    nota(101, 2, "uno", una);
    nota(102, 2, "dos", tres);
    nota(103, 1, "sin pdf");
    auto l = lista("21", "7");
    ASSERT_EQ(l->CNotas->rowCount(), 3);
    const QString archivo = s.directorio.path() + "/pdfFactura.pdf";
    struct Paso { int fila; int paginas; QByteArray datos; };
    // Both notes with PDF are of type 2 and share pdfFactura.pdf. Going back to row 0 after row 1
    // shows that the file is written again on every move: otherwise it would still hold the three
    // pages of the second note.
    for (const Paso& p : {Paso{0, 1, una}, Paso{1, 3, tres}, Paso{0, 1, una}}) {
        l->CNotas->setRecNo(p.fila);
        EXPECT_EQ(l->archivo_pdf, archivo);
        EXPECT_EQ(contenido(archivo), p.datos) << p.fila;
        EXPECT_EQ(l->Documento->pageCount(), p.paginas) << p.fila;
    }
    // The shared file was in use a moment ago, so this move checks that a note without PDF empties
    // the viewer and the path instead of leaving the previous note's document in view.
    l->CNotas->setRecNo(2);
    EXPECT_EQ(l->DBMemo1->toPlainText(), "Texto de sin pdf");
    EXPECT_EQ(l->Documento->pageCount(), 0);
    EXPECT_TRUE(l->archivo_pdf.isEmpty());
}

TEST_F(NotesTest, FileNameOfTheTypeIsMadeSafe) {
    // Dots, slashes, backslashes, colons and the other characters of these cases that file systems
    // reserve become one underscore apiece, while spaces and accents stay. In "../../etc/passwd"
    // the first six characters give six underscores and the later slash one more. An empty type
    // falls back to "nota".
    struct Caso { const char *tipo, *archivo; };
    for (const Caso& c : {Caso{"Factura", "pdfFactura.pdf"}, Caso{"Soporte de pago", "pdfSoporte de pago.pdf"},
                          Caso{"../../etc/passwd", "pdf______etc_passwd.pdf"}, Caso{"C:\\x*?<>|\"", "pdfC__x______.pdf"},
                          Caso{"", "pdfnota.pdf"}, Caso{"Observación", "pdfObservación.pdf"}})
        EXPECT_EQ(notas::nombre_pdf(QString::fromUtf8(c.tipo)), QString::fromUtf8(c.archivo)) << c.tipo;

    // A type whose name climbs out of the folder still writes inside it.
    s.dm->Velmora.exec("insert into tipo_notadoc (tind_id, tind_nombre, tind_interno) values (9, '../fuera', 'N')");
    const QByteArray datos = pdf(s.directorio.path() + "/c.pdf", 1, "Fuera");
    nota(104, 9, "fuera", datos);
    auto l = lista("21", "7");
    EXPECT_EQ(l->archivo_pdf, s.directorio.path() + "/pdf___fuera.pdf");
    EXPECT_EQ(contenido(l->archivo_pdf), datos);
    EXPECT_FALSE(QFile::exists(s.directorio.path() + "/../fuera.pdf"));
}

TEST_F(NotesTest, WithoutAWritableApplicationDirectoryThePdfGoesToTheTemporaryFolder) {
    const QByteArray datos = pdf(s.directorio.path() + "/d.pdf", 1, "Temporal");
    nota(105, 3, "temporal", datos);
    // The variable names a folder that does not exist, so the application directory cannot be
    // written and the PDF has to go elsewhere.
    qputenv("VELMORA_DIRECTORIO", (s.directorio.path() + "/no-existe").toLocal8Bit());
    EXPECT_EQ(notas::carpeta_pdf(), QDir::tempPath());
    auto l = lista("21", "7");
    const QString archivo = QDir::temp().filePath("pdfSoporte de pago.pdf");
    EXPECT_EQ(l->archivo_pdf, archivo);
    EXPECT_EQ(contenido(archivo), datos);
    EXPECT_EQ(l->Documento->pageCount(), 1);
    // The system's temporary folder outlives the test, so the file is removed by hand.
    QFile::remove(archivo);
    // The environment belongs to the whole process: left as it was, it would send the PDF files of
    // later tests to the temporary folder too.
    qputenv("VELMORA_DIRECTORIO", s.directorio.path().toLocal8Bit());
}

TEST_F(NotesTest, FailedSaveKeepsTheNoteAndMissingHandOffEndsTheWindows) {
    auto l = lista("21", "11");
    QPointer<Tfnvanotadoc> n = nueva(l);
    ASSERT_FALSE(n.isNull());
    n->CBTipo->setCurrentIndex(n->CBTipo->findText("Soporte de pago"));
    n->EResumen->setText("Pago por transferencia");
    // The type is removed meanwhile: the insert breaks its foreign key.
    s.dm->Velmora.exec("delete from tipo_notadoc where tind_id = 3");
    tecla(n->EResumen, Qt::Key_F2);
    ASSERT_FALSE(n.isNull());
    ASSERT_FALSE(guion.shown().isEmpty());
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(n->EResumen->text(), "Pago por transferencia");
    // The row is still pending as an insert, so a second save tries the same insert again instead
    // of an update that would find no row.
    EXPECT_EQ(n->CNota->rowStatus(), ds::RowStatus::Inserted);
    EXPECT_EQ(s.dm->Velmora.scalar("select count(*) from notas_documento where tido_cod = 21 and nodo_iddoc = 11").toInt(),
              0);
    // Another type then saves it, with the id it already took.
    const int id = int(n->CNota->field("NODO_ID").asInt());
    EXPECT_GT(id, 0);
    n->CBTipo->setCurrentIndex(n->CBTipo->findText("Factura"));
    tecla(n->EResumen, Qt::Key_F2);
    EXPECT_TRUE(n.isNull());
    EXPECT_EQ(s.dm->Velmora.scalar("select nodo_tipo from notas_documento where nodo_id = ?", {id}).toInt(), 2);

    // Without the hand-off fields both windows report it and go away.
    const int antes = guion.shown().size();
    QPointer<Tfnotasdoc> sin = lista("", "");
    QPointer<Tfnvanotadoc> sin2 = new Tfnvanotadoc;
    s.principal->workspace()->open(sin2);
    QApplication::processEvents();
    // A window that refuses to open is destroyed through a deferred delete; without delivering it
    // the pointers could still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sin.isNull());
    EXPECT_TRUE(sin2.isNull());
    EXPECT_EQ(guion.shown().size(), antes + 2);
}

} // namespace
