// The documents of a fixed asset offscreen on the test company, with real PDF files: items
// numbered from the highest stored, the viewer fed from memory, refusals and the right to
// delete.

#include "fixed_assets_fixture.h"

#include "accounting/docsact.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace shelltest;
using namespace aftest;

namespace {

// These tests drive the document list of one asset and its new-document window by keys and clicks,
// then check the stored rows, the viewer's page count and the messages. The asset is chosen
// through fdmcnt before the list opens; F5 opens the new-document window, a scripted file is
// picked, F2 saves and F3 deletes. Files are generated in the fixture's own folder, apart from the
// session's folder, so PDFs left behind in the latter can be detected. A second fixture repeats
// the set-up for another user to test the refusal to delete.
struct FixedAssetDocumentTest : ActivosTest {
    // The default argument keeps the fixture constructible without arguments, as TEST_F requires,
    // while a derived fixture can pass another user.
    explicit FixedAssetDocumentTest(const QString& usuario = QStringLiteral("ADMIN")) : ActivosTest(usuario) {}
    QTemporaryDir archivos;

    void SetUp() override {
        ActivosTest::SetUp();
        activo("A/1", "Escritorio");   // a code that is no file name
    }
    // A real PDF of `paginas` pages at `nombre` in the test's own folder; its bytes.
    QByteArray pdf(const QString& nombre, int paginas) {
        const QString ruta = archivos.filePath(nombre);
        {
            // Painter and writer live in an inner block because the PDF is complete only once both
            // are destroyed, painter first; read earlier, the file could be cut short.
            QPdfWriter w(ruta);
            QPainter p(&w);
            for (int i = 0; i < paginas; ++i) {
                // The writer starts with a page of its own, so a new one is added only from the
                // second round; otherwise each file would have a page too many.
                if (i > 0) w.newPage();
                p.drawText(200, 200, QStringLiteral("Página %1").arg(i + 1));
            }
        }
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QPointer<Tfdocsact> lista() {
        // The list takes its asset from this field when it opens, so it must be set first.
        fdmcnt->activo_elegido = "A/1";
        return abra<Tfdocsact>(s);
    }
    // F5 in the list, a title and the file picked; the new-document window.
    QPointer<Tfnvodocact> nuevo(Tfdocsact* w, const QString& titulo, const QString& archivo) {
        pulse(w, Qt::Key_F5);
        QPointer<Tfnvodocact> n = activa<Tfnvodocact>();
        EXPECT_FALSE(n.isNull());
        // A fatal assertion cannot be used in a function that returns a value, so a missing window
        // is recorded as a failure and handed back for the caller to assert on.
        if (!n) return n;
        n->ETitulo->setFocus();
        QTest::keyClicks(n->ETitulo, titulo);
        // The answer must be waiting before the click, because the click opens the file dialog.
        guion.file(archivos.filePath(archivo));
        QTest::mouseClick(n->BArchivo, Qt::LeftButton);
        return n;
    }
    QStringList pdfs_en(const QString& carpeta) { return QDir(carpeta).entryList({"*.pdf"}, QDir::Files); }
};

TEST_F(FixedAssetDocumentTest, TwoDocumentsTakeItemsOneAndTwoAndTheViewerShowsTheCurrentFromMemory) {
    // One page against three: the page count alone tells which document the viewer holds.
    const QByteArray factura = pdf("factura.pdf", 1);
    const QByteArray garantia = pdf("garantia.pdf", 3);
    QPointer<Tfdocsact> w = lista();
    EXPECT_EQ(w->windowTitle(), "Documentos por activo");
    EXPECT_EQ(w->ECodigo->text(), "A/1");
    EXPECT_EQ(w->EDescripcion->text(), "Escritorio");
    // The list has used up the chosen asset, so it cannot carry over to a window opened later.
    EXPECT_TRUE(fdmcnt->activo_elegido.isEmpty());
    const QSize area = s.principal->workspace()->clientSize();
    EXPECT_EQ(w->subWindow()->size(), QSize(area.width() - 140, area.height() - 130));

    for (const auto& [titulo, archivo] : {std::pair{"Factura de compra", "factura.pdf"}, {"Garantia", "garantia.pdf"}}) {
        QPointer<Tfnvodocact> n = nuevo(w, QString::fromUtf8(titulo), QString::fromLatin1(archivo));
        ASSERT_FALSE(n.isNull());
        EXPECT_EQ(n->windowTitle(), "Registrar documento al activo");
        EXPECT_EQ(n->ECodigo->text(), "A/1");
        EXPECT_EQ(n->Documento->status(), QPdfDocument::Status::Ready);
        pulse(n, Qt::Key_F2);
        EXPECT_TRUE(n.isNull());
        vuelva_a(w);
    }
    EXPECT_EQ(lea("select acdo_item, acdo_nombre from activos_documentos where acfj_cod = 'A/1' order by acdo_item"),
              (QStringList{"1|Factura de compra", "2|Garantia"}));
    // The stored content must equal the file byte for byte.
    EXPECT_EQ(db.scalar("select acdo_archivo from activos_documentos where acdo_item = 1").toBytes(), factura);
    EXPECT_EQ(db.scalar("select acdo_archivo from activos_documentos where acdo_item = 2").toBytes(), garantia);

    // Moving the current row is all it takes to change the viewer; nothing else asks it to load.
    ASSERT_TRUE(w->CDocumentos->locate("ACDO_ITEM", 2));
    EXPECT_EQ(w->Documento->pageCount(), 3);
    ASSERT_TRUE(w->CDocumentos->locate("ACDO_ITEM", 1));
    EXPECT_EQ(w->Documento->pageCount(), 1);
    // With both documents shown, no PDF has been written to the session's folder.
    EXPECT_TRUE(pdfs_en(s.directorio.path()).isEmpty());
    for (const kit::dialogs::Shown& m : guion.shown()) EXPECT_EQ(m.kind, kit::dialogs::Kind::FileOpen) << m.text.toStdString();

    // F3 with the right: asked by title, then gone.
    guion.yes();
    // Item 1 is still current from the locate above, so that is the one deleted. The remaining row
    // then becomes current, and the viewer follows it to the three-page file.
    pulse(w, Qt::Key_F3);
    EXPECT_EQ(guion.last(), "Desea borrar definitivamente el documento Factura de compra?");
    EXPECT_EQ(lea("select acdo_item from activos_documentos"), QStringList{"2"});
    EXPECT_EQ(w->CDocumentos->rowCount(), 1);
    EXPECT_EQ(w->Documento->pageCount(), 3);
}

TEST_F(FixedAssetDocumentTest, AFileThatIsNoPdfOrARefusedWriteKeepsTheWindowAndStoresNothing) {
    {
        QFile f(archivos.filePath("falso.pdf"));
        f.open(QIODevice::WriteOnly);
        f.write("no es un pdf");
    }
    pdf("bueno.pdf", 2);
    QPointer<Tfdocsact> w = lista();
    QPointer<Tfnvodocact> n = nuevo(w, "Titulo", "falso.pdf");
    ASSERT_FALSE(n.isNull());
    EXPECT_EQ(guion.last(), "El archivo seleccionado no es un documento PDF.");
    // The refused file must not reach the record, while the window stays open for another choice.
    EXPECT_TRUE(n->CDocumento->field("ACDO_ARCHIVO").isNull());
    guion.file(archivos.filePath("bueno.pdf"));
    QTest::mouseClick(n->BArchivo, Qt::LeftButton);
    EXPECT_EQ(n->Documento->pageCount(), 2);
    // The asset went meanwhile: the write is refused, the window keeps what was typed.
    db.exec("delete from activos_fijos");
    pulse(n, Qt::Key_F2);
    ASSERT_FALSE(n.isNull());
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(guion.shown().size(), 4);   // two file dialogs, the refusal of the file, the write's error
    EXPECT_EQ(n->ETitulo->text(), "Titulo");
    // The picked file stays in the record along with the title, so nothing has to be entered again
    // after the failed save.
    EXPECT_FALSE(n->CDocumento->field("ACDO_ARCHIVO").isNull());
    EXPECT_EQ(valor("select count(*) from activos_documentos"), "0");
    EXPECT_TRUE(pdfs_en(s.directorio.path()).isEmpty());
}

struct FixedAssetDocumentNoRightTest : FixedAssetDocumentTest {
    FixedAssetDocumentNoRightTest() : FixedAssetDocumentTest("USUARIO1") {}
};

TEST_F(FixedAssetDocumentNoRightTest, F3WithoutTheRightIsRefusedAndTheListCloses) {
    // The row has no file, which is enough because the refusal comes before any deletion.
    db.exec("insert into activos_documentos (acfj_cod, acdo_item, acdo_nombre) values ('A/1', 1, 'Factura')");
    QPointer<Tfdocsact> w = lista();
    pulse(w, Qt::Key_F3);
    EXPECT_TRUE(w.isNull());
    // The refusal is the only message: the user is not asked to confirm a deletion that is not
    // permitted.
    EXPECT_EQ(guion.texts(), QStringList{"Acceso no permitido. comuníquese con el administrador del sistema."});
    EXPECT_EQ(valor("select count(*) from activos_documentos"), "1");
}

} // namespace
