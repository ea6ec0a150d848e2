#pragma once
// TFormMyPreview, the preview window: one recording shown page by page with navigation,
// zoom, printing to a printer and opening of saved reports (.ndr). The pages stand one
// below the other; only the pages in sight are painted, and pages drawn on demand
// (page::Pages) are drawn when they first come into sight.
//
// Keys (the window sees them first), with no modifier or Ctrl alone: PgUp/PgDn scroll by
// the window's height and turn the page at its top/bottom; Home/End go to the top/bottom
// of the page; Up/Down scroll by a step and turn the page at the ends; Left/Right scroll
// by a step with Ctrl, by the window's width with Ctrl+Shift. Typed: Esc and "x" close,
// "E" last page, "N" next, "P" previous; "W", "F", "+", "-", digits, ".", Enter and
// backspace go to the edits; any other character is dropped.

#include "platform/page/pages.h"
#include "platform/kit/window.h"

#include <QAbstractScrollArea>

class QLabel;
class QLineEdit;
class QScrollBar;
class QSpinBox;
class QToolButton;

namespace page {

// The pages at a zoom, one below the other on a grey ground, centred across.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setPages(PagesPtr pages);
    double zoomFactor() const { return zoom_; }
    void setZoomFactor(double f);
    // Top and bottom edges of a page (1-based) in the scrolled content, in pixels.
    int pageTop(int page) const;
    int pageBottom(int page) const;
    // The page under a content height (the last one below the last page).
    int pageAt(int y) const;
    // Pages painted by the last paint, in order.
    const std::vector<int>& paintedPages() const { return painted_; }

    static constexpr int kGap = 10;   // pixels around and between the pages

signals:
    void scrolled();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void layoutPages();
    double pixelsPerInch() const;
    QSize pixels(int page) const;

    PagesPtr pages_;
    double zoom_ = 1.0;
    std::vector<int> tops_;   // content height of each page's top
    int width_ = 0, height_ = 0;
    std::vector<int> painted_;
};

class TFormMyPreview : public kit::Window {
    Q_OBJECT
public:
    explicit TFormMyPreview(QWidget* parent = nullptr);
    ~TFormMyPreview() override;

    void setDocument(const Document& doc);
    void setPages(PagesPtr pages);
    PagesPtr pages() const { return pages_; }
    // Every page, recorded when it was not yet.
    const Document& document() { return pages_->document(); }
    // Opens a saved report; on failure says why and keeps the pages shown.
    bool openFile(const QString& path);
    // The printer "Imprimir reporte" offers first ("" = the default).
    void setPrinter(const QString& name) { printer_ = name; }

    int pageCount() const { return pages_->pageCount(); }
    int currentPage() const { return cur_; }
    void gotoPage(int page);   // clamped to 1..pageCount
    int zoom() const { return zoom_; }
    void setZoom(int percent); // 10 at least
    bool atPageTop() const;
    bool atPageBottom() const;

    // Shows the window maximised until it is closed, modal or not. Under a dialogs script it
    // is a modal window named by its caption whose driver runs once it shows; the window
    // closes when the driver returns.
    void run(bool modal = true);

    PageView* view() const { return view_; }

protected:
    bool keyPreview(QKeyEvent* e) override;

private:
    void refresh();
    void showPageNumber();
    void pageEdited();
    void printReport();
    void openReport();
    QScrollBar* vbar() const;
    // Scroll values at which the current page's top / bottom edge shows.
    int topValue(int page) const;
    int bottomValue(int page) const;
    void scrollTo(int page, bool bottom);
    void scrollBy(int delta);

    PagesPtr pages_;
    QString printer_;
    int cur_ = 1;
    int zoom_ = 100;
    bool navigating_ = false;
    PageView* view_;
    QLineEdit* editPagina;
    QLabel* labelPaginas;
    QSpinBox* editZoom;
};

} // namespace page
