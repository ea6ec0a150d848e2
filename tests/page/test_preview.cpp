// The preview window: page count, navigation by buttons, keys and the page edit, zoom,
// printing from it and reopening saved reports.

#include "pagetest.h"

#include "platform/ds/dataset.h"
#include "platform/page/job.h"
#include "platform/page/listing.h"
#include "platform/page/output.h"
#include "platform/page/preview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using page::TFormMyPreview;

namespace {

// Each test gets a new maximized preview of a three-page document, drives it through its child
// widgets, found by object name, and reads the result back from the window's accessors and those
// widgets. Dialogs opened on the way are answered by `script`, so an answer is queued before the
// click that needs it. `script` is declared ahead of the window and therefore outlives it.
class PreviewTest : public ::testing::Test {
protected:
    PageScript script;
    TFormMyPreview w;

    // The scroll tests depend on the real size of the view, so the window must be on screen first.
    // If it is never exposed, the fatal assertion keeps the test body from running.
    void SetUp() override {
        w.setDocument(pagesDocument(3));
        w.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // findChild matches both type and object name and returns null otherwise, so the names used in
    // these helpers must stay equal to those in the window.
    QString label() const { return w.findChild<QLabel*>("labelPaginas")->text(); }
    QLineEdit* pageEdit() const { return w.findChild<QLineEdit*>("editPagina"); }
    void click(const char* name) { w.findChild<QToolButton*>(name)->click(); }
    // The key goes to whichever widget holds the focus after the view asked for it, as a real key
    // press would; the window itself receives it only when nothing has the focus.
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        w.findChild<QWidget*>("Preview")->setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key(k), m);
    }
    void type(char c) {
        w.findChild<QWidget*>("Preview")->setFocus();
        QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : &w, QString(QLatin1Char(c)));
    }
};

} // namespace

TEST_F(PreviewTest, ButtonsAndThePageEditTurnThePages) {
    EXPECT_EQ(label(), "de 3");
    EXPECT_EQ(w.currentPage(), 1);
    EXPECT_EQ(pageEdit()->text(), "1");
    click("SBSiguiente");
    EXPECT_EQ(w.currentPage(), 2);
    EXPECT_EQ(pageEdit()->text(), "2");
    click("SBUltima");
    EXPECT_EQ(w.currentPage(), 3);
    // Already on page 3 of 3, so the button must leave the page as it is; the same holds below for
    // SBAnterior on page 1.
    click("SBSiguiente");
    EXPECT_EQ(w.currentPage(), 3);
    click("SBPrimera");
    click("SBAnterior");
    EXPECT_EQ(w.currentPage(), 1);

    // The page edit takes digits only; 0 shows the first page, past the last the last.
    struct Row {
        const char* typed;
        const char* left;
        int page;
    };
    // "99" shows page 3 and the edit itself is rewritten to "3"; "a2b" loses its letters while
    // being typed and leaves "2".
    for (const Row& r : {Row{"2", "2", 2}, Row{"0", "1", 1}, Row{"99", "3", 3}, Row{"a2b", "2", 2}}) {
        pageEdit()->setFocus();
        // Selecting everything makes the typed text replace what the previous row left instead of
        // being added to it.
        pageEdit()->selectAll();
        QTest::keyClicks(pageEdit(), r.typed);
        pageEdit()->clearFocus();   // leaving the edit shows the page
        EXPECT_EQ(w.currentPage(), r.page) << r.typed;
        EXPECT_EQ(pageEdit()->text(), r.left) << r.typed;
    }
}

TEST_F(PreviewTest, ZoomStepsByTenAndStopsAtTen) {
    auto* edit = w.findChild<QSpinBox*>("editZoom");
    EXPECT_EQ(w.zoom(), 100);
    EXPECT_EQ(edit->text(), "100%");
    w.setZoom(50);
    click("SBZoomMas");
    EXPECT_EQ(w.zoom(), 60);
    EXPECT_EQ(edit->value(), 60);
    w.setZoom(10);
    // One more step down from 10 would give 0, so the zoom stays where it is.
    click("SBZoomMenos");
    EXPECT_EQ(w.zoom(), 10);
    edit->setValue(80);   // the edit sets the factor
    EXPECT_EQ(w.zoom(), 80);
    // The window counts in percent and the view in fractions: 80 becomes 0.8.
    EXPECT_NEAR(w.view()->zoomFactor(), 0.8, 1e-9);
}

// One continuous walk: each key starts from the page and scroll position the previous one left, so
// inserting or moving a step changes what the later ones expect.
TEST_F(PreviewTest, KeysScrollAndTurnAtThePageEnds) {
    ASSERT_TRUE(w.atPageTop());
    ASSERT_FALSE(w.atPageBottom());   // a letter page at 100% is taller than the window
    key(Qt::Key_PageUp);              // at the top of page 1: stays
    EXPECT_EQ(w.currentPage(), 1);
    EXPECT_TRUE(w.atPageTop());

    w.gotoPage(2);
    key(Qt::Key_End);
    EXPECT_EQ(w.currentPage(), 2);
    EXPECT_TRUE(w.atPageBottom());
    key(Qt::Key_Down);                // at the bottom of page 2: the top of page 3
    EXPECT_EQ(w.currentPage(), 3);
    EXPECT_TRUE(w.atPageTop());
    key(Qt::Key_Up);                  // and back to the bottom of page 2
    EXPECT_EQ(w.currentPage(), 2);
    EXPECT_TRUE(w.atPageBottom());
    key(Qt::Key_Home);
    EXPECT_TRUE(w.atPageTop());
    key(Qt::Key_PageDown, Qt::ControlModifier);   // Ctrl alone counts too
    EXPECT_EQ(w.currentPage(), 2);
    // Still page 2 but no longer at its top: the key scrolled within the page instead of turning
    // it.
    EXPECT_FALSE(w.atPageTop());
    while (!w.atPageBottom()) key(Qt::Key_PageDown);
    // The loop stops on reaching the bottom of page 2; only this further press turns the page.
    key(Qt::Key_PageDown);
    EXPECT_EQ(w.currentPage(), 3);
    EXPECT_TRUE(w.atPageTop());
    key(Qt::Key_PageDown, Qt::ShiftModifier);    // other modifiers: not the window's
    EXPECT_TRUE(w.atPageTop());

    // Typed characters.
    type('E');
    EXPECT_EQ(w.currentPage(), 3);
    type('p');
    EXPECT_EQ(w.currentPage(), 2);
    // From page 2, back to 1 and forward to 2 again.
    type('P');
    type('n');
    EXPECT_EQ(w.currentPage(), 2);
    type('e');
    EXPECT_EQ(w.currentPage(), 3);
    // Stays null when no horizontal bar is visible, and the sideways checks below are then passed
    // over.
    QScrollBar* h = nullptr;
    for (auto* sb : w.findChildren<QScrollBar*>())
        if (sb->orientation() == Qt::Horizontal && sb->isVisible()) h = sb;
    w.setZoom(200);
    const int before = h ? h->value() : 0;
    key(Qt::Key_Right);               // bare: nothing
    type('q');                        // discarded
    EXPECT_EQ(w.currentPage(), 3);
    if (h) {
        EXPECT_EQ(h->value(), before);
        key(Qt::Key_Right, Qt::ControlModifier);
        EXPECT_GT(h->value(), before);
    }
    // The discarded 'q' must not have closed the window, or the check after 'x' would prove
    // nothing.
    EXPECT_TRUE(w.isVisible());
    type('x');
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PreviewTest, EscapeCloses) {
    key(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PreviewTest, SavedReportsReopenAndDamagedOnesKeepThePages) {
    QTemporaryDir dir;
    const QString saved = dir.filePath("guardado.ndr");
    ASSERT_TRUE(page::writeFile(pagesDocument(5, {4, 6}), page::FileFormat::Ndr, saved));
    ASSERT_TRUE(writeBytes(dir.filePath("malo.ndr"), "no es un reporte"));
    QGuiApplication::setApplicationDisplayName("Compras Velmora");

    // The damaged file comes first, while the window still holds its three pages, so an unchanged
    // count shows that the failed load replaced nothing.
    script.file(dir.filePath("malo.ndr"));
    click("SBAbrir");
    EXPECT_EQ(script.shown()[0].kind, kit::dialogs::Kind::FileOpen);
    EXPECT_EQ(script.last(), "El archivo " + dir.filePath("malo.ndr") + " no es un reporte guardado o está dañado.");
    EXPECT_EQ(w.pageCount(), 3);
    EXPECT_EQ(label(), "de 3");

    script.file(saved);
    click("SBAbrir");
    EXPECT_EQ(w.pageCount(), 5);
    EXPECT_EQ(label(), "de 5");
    EXPECT_EQ(w.currentPage(), 1);
    EXPECT_EQ(w.windowTitle(), "Compras Velmora - [ " + saved + " ]");
    // Index 4 is the fifth page; its 4 x 6 size shows that page sizes survive saving and
    // reopening.
    EXPECT_EQ(w.document().pages[4].size, QSizeF(4, 6));
    // The display name belongs to the whole process and would otherwise carry over into later
    // tests.
    QGuiApplication::setApplicationDisplayName(QString());
}

TEST_F(PreviewTest, PrintReportSendsEveryPageToThePrinter) {
    page::PrinterScript printers;
    printers.install("Laser", "", true);
    script.yes();
    click("SBImprimir");
    EXPECT_EQ(script.shown().last().kind, kit::dialogs::Kind::Printer);
    EXPECT_EQ(script.last(), "Imprimir");
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs()[0].pages, 3);
    EXPECT_EQ(printers.jobs()[0].printer, "Laser");
    EXPECT_EQ(printers.jobs()[0].title, "Prueba");
    script.no();   // cancelled: nothing sent
    click("SBImprimir");
    EXPECT_EQ(printers.jobs().size(), 1);

    // With no printer installed in this script, the same click must end in a message instead of a
    // job.
    page::PrinterScript none;
    script.yes();
    click("SBImprimir");
    EXPECT_EQ(script.last(), "No hay impresoras instaladas.");

    // The dialog's "print to file" writes the pages as a PDF, printers or not.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("vista.pdf");
    script.printToFile(pdf);
    click("SBImprimir");
    EXPECT_EQ(script.last(), "Imprimir");
    const QString text = runTool("pdftotext", {pdf, "-"});
    for (const char* t : {"Página 1", "Página 3"}) EXPECT_TRUE(text.contains(t)) << t;
    EXPECT_TRUE(none.jobs().isEmpty());
}

TEST(PagePreview, ANonModalPreviewReturnsOnceClosed) {
    PageScript script;
    bool seen = false;
    script.modal([&](kit::Window* w) {
        seen = true;
        EXPECT_EQ(w->windowModality(), Qt::NonModal);
        EXPECT_TRUE(w->isVisible());
    });
    page::preview(pagesDocument(2), "Vista previa", false);
    // Without this flag a callback that never ran would let the test pass with its expectations
    // unchecked.
    EXPECT_TRUE(seen);
    EXPECT_EQ(script.last(), "Vista previa");
}

TEST(PagePreview, AThreeThousandPageListingShowsPageOneWhileTheRestIsUnrecorded) {
    PageScript script;
    ds::ClientDataset d;
    d.addField("N", ds::FieldType::Integer);
    d.createDataSet();
    // Appends only the rows still lacking, so the second call extends the first 1000 rows instead
    // of starting again.
    const auto filas = [&](int n) {
        while (d.rowCount() < n) {
            d.append();
            d.field("N") = d.rowCount();
            d.post();
        }
    };
    page::Listing l(&d);
    l.paper = QSizeF(8.5, 1.6);   // a few rows a page
    l.totals = false;
    l.addColumn("N", "Número", 1);
    filas(1000);
    const int paginas = l.pages()->pageCount();
    // Rounded up, so the shorter last page does not lower the result: 1000 rows on 91 pages give
    // 1090 / 91 = 11 rows a page, and 33000 rows then fill exactly 3000 pages.
    const int por_pagina = (1000 + paginas - 1) / paginas;   // every page but the last is full
    filas(3000 * por_pagina);

    page::Job job;
    l.prepare(job);
    job.setupStep = false;
    job.settings.destination = page::Destination::Preview;
    bool visto = false;
    script.modal([&](kit::Window* w) {
        auto* p = qobject_cast<TFormMyPreview*>(w);
        // A failed assertion here leaves only this callback; `visto` then stays false and the
        // check after the run fails as well.
        ASSERT_TRUE(p);
        visto = true;
        EXPECT_EQ(p->findChild<QLabel*>("labelPaginas")->text(), "de 3000");
        EXPECT_EQ(p->currentPage(), 1);
        p->view()->viewport()->grab();   // painted as the screen would
        ASSERT_FALSE(p->view()->paintedPages().empty());
        EXPECT_EQ(p->view()->paintedPages().front(), 1);
        EXPECT_TRUE(p->pages()->recorded(1));
        // Asked before anything requests page 3000, because asking for a page records it.
        EXPECT_FALSE(p->pages()->recorded(3000));
        EXPECT_LT(p->pages()->recordedCount(), 20);
        EXPECT_TRUE(p->pages()->page(1).readingOrder().contains("Pág: 1/3000"));
        // Going to the last page draws it then.
        p->gotoPage(3000);
        p->view()->viewport()->grab();
        // Checked ahead of the page(3000) call below, which would draw the page by itself and hide
        // a view that had not.
        EXPECT_TRUE(p->pages()->recorded(3000));
        EXPECT_TRUE(p->pages()->page(3000).readingOrder().contains(QString::number(3000 * por_pagina)));
    });
    EXPECT_EQ(job.run(), page::Outcome::Previewed);
    EXPECT_TRUE(visto);
}
