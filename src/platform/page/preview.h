#pragma once
// TFormMyPreview, the preview window: one recording shown page by page with navigation,
// zoom, printing to a printer and opening of saved reports (.ndr).
//
// Keys (the window sees them first), with no modifier or Ctrl alone: PgUp/PgDn scroll by
// the window's height and turn the page at its top/bottom; Home/End go to the top/bottom
// of the page; Up/Down scroll by a step and turn the page at the ends; Left/Right scroll
// by a step with Ctrl, by the window's width with Ctrl+Shift. Typed: Esc and "x" close,
// "E" last page, "N" next, "P" previous; "W", "F", "+", "-", digits, ".", Enter and
// backspace go to the edits; any other character is dropped.

#include "platform/page/document.h"
#include "platform/kit/window.h"

#include <QPrinter>

class QGraphicsView;
class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QScrollBar;
class QSpinBox;
class QToolButton;

namespace page {

class TFormMyPreview : public kit::Window {
    Q_OBJECT
public:
    explicit TFormMyPreview(QWidget* parent = nullptr);
    ~TFormMyPreview() override;

    void setDocument(const Document& doc);
    const Document& document() const { return doc_; }
    // Opens a saved report; on failure says why and keeps the pages shown.
    bool openFile(const QString& path);
    // The printer "Imprimir reporte" offers first ("" = the default).
    void setPrinter(const QString& name) { printer_ = name; }

    int pageCount() const { return doc_.pageCount(); }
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

    QPrintPreviewWidget* view() const { return view_; }

protected:
    bool keyPreview(QKeyEvent* e) override;

private:
    void paint(QPrinter* printer);
    void refresh();
    void showPageNumber();
    void pageEdited();
    void printReport();
    void openReport();
    QGraphicsView* graphics() const;
    QScrollBar* vbar() const;
    // Scroll values at which the current page's top / bottom edge shows.
    int topValue(int page) const;
    int bottomValue(int page) const;
    void scrollTo(int page, bool bottom);
    void scrollBy(int delta);

    Document doc_;
    QString printer_;
    QPrinter device_;
    int cur_ = 1;
    int zoom_ = 100;
    bool navigating_ = false;
    QPrintPreviewWidget* view_;
    QLineEdit* editPagina;
    QLabel* labelPaginas;
    QSpinBox* editZoom;
};

} // namespace page
