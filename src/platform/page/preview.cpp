/*
 * Shows a document as a column of sheets in a scroll area, inside a window that tracks one current
 * page and can print, save as PDF or open another recording. Window and view share one Pages
 * object, so a page painted once stays recorded for printing. layoutPages() computes the page
 * positions after a change of pages, zoom or size, and the window turns them into scroll values.
 * Navigation sets the page first and then the scroll bar; scrolling by hand goes the other way,
 * from the bar to the page, through the scrolled signal.
 */
#include "platform/page/preview.h"
#include "platform/kit/activation.h"

#include "platform/kit/dialogs.h"
#include "platform/page/job.h"
#include "platform/page/output.h"
#include "platform/page/printers.h"
#include "platform/page/render.h"

#include <QApplication>
#include <QScreen>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace page {

namespace {

QToolButton* button(QWidget* parent, QHBoxLayout* bar, const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    // Without focus, a click leaves the keyboard where it was, for instance in the page or zoom
    // edit.
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
}

// The same as the gap, so the scroll value for page 1 is 10 - 10 = 0 and the one for the end of
// the last page is the bar's maximum.
constexpr int kMargin = PageView::kGap;   // view pixels shown above a page's top and below its bottom

} // namespace

// ---------------------------------------------------------------- the pages' view

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
    // paintEvent fills the whole viewport itself, so a background fill first would be wasted.
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    // pages_ is never null, here or in setPages, so the other methods use it without a check.
    pages_ = std::make_shared<Pages>(Document());
}

void PageView::setPages(PagesPtr pages) {
    pages_ = pages ? std::move(pages) : std::make_shared<Pages>(Document());
    layoutPages();
}

void PageView::setZoomFactor(double f) {
    zoom_ = f;
    layoutPages();
}

// The vertical resolution serves both directions, which keeps a page's proportions. At 96 dpi and
// zoom 1.5 an inch is 144 pixels.
double PageView::pixelsPerInch() const { return logicalDpiY() * zoom_; }

QSize PageView::pixels(int page) const {
    const QSizeF in = pages_->pageSize(page);
    // At least one pixel each way, so a tiny page or zoom still gives a sheet that can be painted.
    return QSize(qMax(1, qRound(in.width() * pixelsPerInch())), qMax(1, qRound(in.height() * pixelsPerInch())));
}

// Stacks the pages from their sizes alone, without drawing any. Two pages 1056 pixels high get
// tops 10 and 1076 and a content height of 2142; in a viewport 600 high the vertical bar then runs
// from 0 to 1542. It must run again whenever pages, zoom or viewport size change, as tops_, width_
// and both scroll ranges depend on them.
void PageView::layoutPages() {
    tops_.clear();
    width_ = 0;
    int y = kGap;
    for (int i = 1; i <= pages_->pageCount(); ++i) {
        const QSize s = pixels(i);
        tops_.push_back(y);
        y += s.height() + kGap;
        width_ = qMax(width_, s.width());
    }
    width_ += 2 * kGap;
    height_ = y;
    const QSize v = viewport()->size();
    verticalScrollBar()->setRange(0, qMax(0, height_ - v.height()));
    verticalScrollBar()->setPageStep(v.height());
    horizontalScrollBar()->setRange(0, qMax(0, width_ - v.width()));
    horizontalScrollBar()->setPageStep(v.width());
    viewport()->update();
}

int PageView::pageTop(int page) const {
    if (page < 1 || page > int(tops_.size())) return 0;
    return tops_[size_t(page - 1)];
}

int PageView::pageBottom(int page) const { return pageTop(page) + pixels(page).height(); }

int PageView::pageAt(int y) const {
    if (tops_.empty()) return 0;
    // Finds the first top below y; the count of tops before it is the 1-based page. With tops 10
    // and 1076, y = 1070 lies in the gap and gives page 1, y = 1076 gives page 2, and y = 5, above
    // the first sheet, is raised to 1.
    const auto it = std::upper_bound(tops_.begin(), tops_.end(), y);
    return qMax(1, int(it - tops_.begin()));
}

void PageView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // The scroll ranges depend on the viewport's size, though the page tops don't.
    layoutPages();
}

void PageView::scrollContentsBy(int, int) {
    // Repaints everything instead of shifting the old pixels, since paintEvent works out each
    // position from the scroll bars.
    viewport()->update();
    emit scrolled();
}

void PageView::paintEvent(QPaintEvent*) {
    painted_.clear();
    QPainter p(viewport());
    const QRect area = viewport()->rect();
    p.fillRect(area, QColor(128, 128, 128));
    const int top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    // Content narrower than the viewport is centred and the horizontal scroll is ignored; wider
    // content is moved by it. With width_ 836 in a viewport 1000 wide, x0 is 82 and a sheet of 816
    // starts at 92.
    const int x0 = width_ <= area.width() ? (area.width() - width_) / 2 : -left;
    // Starts at the page under the top edge and stops at the first one below the viewport, so a
    // long document costs only the pages in sight.
    for (int i = pageAt(top); i >= 1 && i <= pages_->pageCount(); ++i) {
        const int y = pageTop(i) - top;
        if (y > area.height()) break;
        const QSize s = pixels(i);
        if (y + s.height() < 0) continue;
        const QRect sheet(x0 + kGap + (width_ - 2 * kGap - s.width()) / 2, y, s.width(), s.height());
        p.fillRect(sheet.translated(3, 3), QColor(64, 64, 64));
        p.fillRect(sheet, Qt::white);
        // A page not recorded yet is drawn here, in the middle of painting, and kept. The drawer
        // therefore runs during a paint event the first time the page comes into sight.
        const Page& page = pages_->page(i);
        p.save();
        // Clipping keeps whatever a page draws past its edges off the ground and the neighbouring
        // sheets; save and restore end the clip and the shift before the next page.
        p.setClipRect(sheet);
        p.translate(sheet.topLeft());
        p.setRenderHint(QPainter::TextAntialiasing, true);
        paintPage(p, page, pixelsPerInch());
        p.restore();
        painted_.push_back(i);
    }
}

// ---------------------------------------------------------------- the window

TFormMyPreview::TFormMyPreview(QWidget* parent) : kit::Window(parent), pages_(std::make_shared<Pages>(Document())) {
    setObjectName(QStringLiteral("TFormMyPreview"));
    setWindowTitle(QStringLiteral("Vista preliminar"));
    setPlacement({});
    setEnterAsTab(true);

    auto* bar = new QHBoxLayout;
    auto* first = button(this, bar, "SBPrimera", QStringLiteral("|<"), QStringLiteral("Primera página"));
    auto* prev = button(this, bar, "SBAnterior", QStringLiteral("<"), QStringLiteral("Página anterior"));
    auto* next = button(this, bar, "SBSiguiente", QStringLiteral(">"), QStringLiteral("Página siguiente"));
    auto* last = button(this, bar, "SBUltima", QStringLiteral(">|"), QStringLiteral("Ultima página"));
    auto* pageLabel = new QLabel(QStringLiteral("Pág."), this);
    bar->addWidget(pageLabel);
    editPagina = new QLineEdit(this);
    editPagina->setObjectName(QStringLiteral("editPagina"));
    // Digits only, but an empty text passes too; pageEdited deals with that.
    editPagina->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), editPagina));
    editPagina->setMaximumWidth(60);
    pageLabel->setBuddy(editPagina);
    bar->addWidget(editPagina);
    labelPaginas = new QLabel(this);
    labelPaginas->setObjectName(QStringLiteral("labelPaginas"));
    bar->addWidget(labelPaginas);
    auto* zoomIn = button(this, bar, "SBZoomMas", QStringLiteral("+"), QStringLiteral("Aumentar zoom"));
    auto* zoomOut = button(this, bar, "SBZoomMenos", QStringLiteral("-"), QStringLiteral("Disminuir zoom"));
    editZoom = new QSpinBox(this);
    editZoom->setObjectName(QStringLiteral("editZoom"));
    editZoom->setRange(10, 500);
    editZoom->setSingleStep(10);
    editZoom->setSuffix(QStringLiteral("%"));
    // Set before valueChanged is connected: setZoom uses view_, which doesn't exist yet at this
    // point.
    editZoom->setValue(zoom_);
    bar->addWidget(editZoom);
    auto* print = button(this, bar, "SBImprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir reporte"));
    auto* open = button(this, bar, "SBAbrir", QStringLiteral("Abrir"), QStringLiteral("Abrir reporte"));
    bar->addStretch();
    auto* closeButton = button(this, bar, "SBCerrar", QStringLiteral("Cerrar"), QStringLiteral("Cerrar"));

    view_ = new PageView(this);
    view_->setObjectName(QStringLiteral("Preview"));
    view_->setZoomFactor(zoom_ / 100.0);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);
    main->addLayout(bar);
    main->addWidget(view_, 1);

    connect(view_, &PageView::scrolled, this, [this] {
        // scrollTo and scrollBy set navigating_ because they have already settled the current
        // page. Without this test, going to a page shorter than half the view would make the page
        // in the middle current instead.
        if (navigating_ || pageCount() < 1) return;
        // Scrolled by hand: the page across the middle of the view is the current one.
        const int p = qBound(1, view_->pageAt(vbar()->value() + view_->viewport()->height() / 2), pageCount());
        // With tops 10 and 1076 and a view 600 high, a scroll value of 800 puts the middle at
        // 1100, so page 2 becomes current. The scroll position itself is left alone.
        if (p != cur_) {
            cur_ = p;
            showPageNumber();
        }
    });
    connect(first, &QToolButton::clicked, this, [this] { gotoPage(1); });
    connect(prev, &QToolButton::clicked, this, [this] { gotoPage(cur_ - 1); });
    connect(next, &QToolButton::clicked, this, [this] { gotoPage(cur_ + 1); });
    connect(last, &QToolButton::clicked, this, [this] { gotoPage(pageCount()); });
    connect(zoomIn, &QToolButton::clicked, this, [this] { setZoom(zoom_ + 10); });
    connect(zoomOut, &QToolButton::clicked, this, [this] {
        // From 15% this asks for 5%, which setZoom raises to 10%.
        if (zoom_ > 10) setZoom(zoom_ - 10);
    });
    connect(editZoom, &QSpinBox::valueChanged, this, [this](int v) {
        // Ignores the value that setZoom has just stored, so typing in the box and pressing the
        // buttons don't call each other in a circle.
        if (v != zoom_) setZoom(v);
    });
    connect(editPagina, &QLineEdit::editingFinished, this, &TFormMyPreview::pageEdited);
    connect(print, &QToolButton::clicked, this, &TFormMyPreview::printReport);
    connect(open, &QToolButton::clicked, this, &TFormMyPreview::openReport);
    connect(closeButton, &QToolButton::clicked, this, &TFormMyPreview::closeWindow);
    showPageNumber();
}

TFormMyPreview::~TFormMyPreview() = default;

void TFormMyPreview::refresh() {
    view_->setPages(pages_);
    // With no pages cur_ stays 1, which keeps the bounds in order; showPageNumber shows 0 in that
    // case.
    cur_ = qBound(1, cur_, qMax(1, pageCount()));
    labelPaginas->setText(QStringLiteral("de ") + QString::number(pageCount()));
    scrollTo(cur_, false);
}

// The copy counts as fully recorded, so nothing is drawn later and changes to doc don't reach the
// window.
void TFormMyPreview::setDocument(const Document& doc) { setPages(std::make_shared<Pages>(doc)); }

void TFormMyPreview::setPages(PagesPtr pages) {
    pages_ = pages ? std::move(pages) : std::make_shared<Pages>(Document());
    cur_ = 1;
    refresh();
}

bool TFormMyPreview::openFile(const QString& path) {
    QString error;
    auto doc = readNdr(path, &error);
    // Returns before anything is touched, so the pages and the title of the current report stay.
    if (!doc) {
        kit::dialogs::error(error, this);
        return false;
    }
    setDocument(*doc);
    setWindowTitle(QGuiApplication::applicationDisplayName() + QStringLiteral(" - [ ") + path + QStringLiteral(" ]"));
    return true;
}

void TFormMyPreview::showPageNumber() {
    editPagina->setText(QString::number(pageCount() > 0 ? cur_ : 0));
    labelPaginas->setText(QStringLiteral("de ") + QString::number(pageCount()));
}

void TFormMyPreview::pageEdited() {
    const QString t = editPagina->text().trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    // An empty text or a number too big for an int fails to convert; going to the current page
    // then writes its number back into the edit. A number past the end, such as 50 of 12, goes to
    // page 12.
    gotoPage(ok ? n : cur_);
}

void TFormMyPreview::gotoPage(int page) {
    if (pageCount() < 1) return;
    // The clamp lets the buttons and keys pass cur_ - 1 or cur_ + 1 without checking for the ends.
    scrollTo(qBound(1, page, pageCount()), false);
}

void TFormMyPreview::setZoom(int percent) {
    zoom_ = qMax(10, percent);
    view_->setZoomFactor(zoom_ / 100.0);
    if (editZoom->value() != zoom_) {
        // Blocked so that showing the new value doesn't come back as a zoom change.
        const QSignalBlocker block(editZoom);
        editZoom->setValue(zoom_);
    }
    // The page tops have moved with the zoom, so the old scroll value would show another place;
    // the view returns to the top of the current page.
    scrollTo(cur_, false);
}

QScrollBar* TFormMyPreview::vbar() const { return view_->verticalScrollBar(); }

int TFormMyPreview::topValue(int page) const {
    if (page < 1 || page > pageCount()) return 0;
    // The bar's maximum may lie above the last page's top when that page is shorter than the view,
    // so the value is held within the range.
    return qBound(vbar()->minimum(), view_->pageTop(page) - kMargin, vbar()->maximum());
}

int TFormMyPreview::bottomValue(int page) const {
    if (page < 1 || page > pageCount()) return 0;
    const int v = view_->pageBottom(page) + kMargin - view_->viewport()->height();
    // A page 1056 pixels high with its top at 1076, in a view 600 high, gives 1076 + 1056 + 10 -
    // 600 = 1542. A page that fits in the view would give a value above its top, so the top value
    // is used and both ends coincide: the next key press turns the page.
    return qBound(vbar()->minimum(), qMax(v, topValue(page)), vbar()->maximum());
}

bool TFormMyPreview::atPageTop() const { return vbar() && vbar()->value() <= topValue(cur_); }
bool TFormMyPreview::atPageBottom() const { return vbar() && vbar()->value() >= bottomValue(cur_); }

void TFormMyPreview::scrollTo(int page, bool bottom) {
    if (pageCount() < 1) {
        showPageNumber();
        return;
    }
    cur_ = qBound(1, page, pageCount());
    // setValue reports the scroll before it returns, so the flag must be up around the call and
    // down straight after it, or scrolling by hand would stop updating the page number.
    navigating_ = true;
    if (QScrollBar* v = vbar()) v->setValue(bottom ? bottomValue(cur_) : topValue(cur_));
    navigating_ = false;
    showPageNumber();
}

void TFormMyPreview::scrollBy(int delta) {
    QScrollBar* v = vbar();
    if (!v) return;
    navigating_ = true;
    // Held between the ends of the current page, so a step stops at the edge and only the next
    // press turns the page. bottomValue is never less than topValue, as qBound requires.
    v->setValue(qBound(topValue(cur_), v->value() + delta, bottomValue(cur_)));
    navigating_ = false;
}

// Returns true when the key is used up here and false to let it go on to the focused widget.
bool TFormMyPreview::keyPreview(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool plainOrCtrl = mods == Qt::NoModifier || mods == Qt::ControlModifier;
    QScrollBar* v = vbar();
    const int height = view_->viewport()->height();
    switch (e->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End: {
        if (!plainOrCtrl || !v) return false;
        const bool up = e->key() == Qt::Key_PageUp || e->key() == Qt::Key_Up;
        const int step = e->key() == Qt::Key_Up || e->key() == Qt::Key_Down ? v->singleStep() : height;
        if (e->key() == Qt::Key_Home) scrollTo(cur_, false);
        else if (e->key() == Qt::Key_End) scrollTo(cur_, true);
        else if (up && atPageTop()) {
            // Turning back lands at the bottom of the previous page and turning forward at the top
            // of the next, so reading continues without a jump. On the first or last page the key
            // does nothing but is still consumed.
            if (cur_ > 1) scrollTo(cur_ - 1, true);
        } else if (!up && atPageBottom()) {
            if (cur_ < pageCount()) scrollTo(cur_ + 1, false);
        } else {
            scrollBy(up ? -step : step);
        }
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        QScrollBar* h = view_->horizontalScrollBar();
        // Other combinations leave the step at 0: the key is consumed and nothing moves.
        int step = 0;
        if (mods == Qt::ControlModifier) step = h->singleStep();
        else if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) step = view_->viewport()->width();
        h->setValue(h->value() + (e->key() == Qt::Key_Left ? -step : step));
        return true;
    }
    case Qt::Key_Escape: closeWindow(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace: return false;
    default: break;
    }
    const QString t = e->text();
    // Keys without a single printable character, and Ctrl or Alt combinations, are not treated as
    // commands.
    if (t.size() != 1 || !t.at(0).isPrint() || (mods & (Qt::ControlModifier | Qt::AltModifier))) return false;
    const QChar c = t.at(0);
    // Only the small x closes; a capital X falls through and is dropped like other unused letters.
    if (c == QLatin1Char('x')) closeWindow();
    else if (c == QLatin1Char('E') || c == QLatin1Char('e')) gotoPage(pageCount());
    else if (c == QLatin1Char('N') || c == QLatin1Char('n')) gotoPage(cur_ + 1);
    else if (c == QLatin1Char('P') || c == QLatin1Char('p')) gotoPage(cur_ - 1);
    else if (c.isDigit() || QStringLiteral("WF+-.").contains(c)) return false;
    return true;
}

void TFormMyPreview::printReport() {
    bool ok = false;
    PrintRequest r;
    const auto chosen = choosePrinter(printer_);
    r.printer = chosen ? chosen->name : QString();
    r.outputFile = printerChoice().pdfFile;
    const QString title = pages_->title();
    // A dialogs script can answer in place of the real dialog, filling in ok, the printer and the
    // output file; the print dialog opens only when none does.
    if (!kit::dialogs::detail::scriptedPrinterDialog(QStringLiteral("Imprimir"), ok, &r.printer, &r.outputFile)) {
        QPrinter printer(QPrinter::HighResolution);
        // Applied before the dialog is built on this printer, so it opens with the chosen printer
        // and file.
        applyRequest(printer, r);
        // The dialog proposes "<title>.pdf" for a file: a title that names no folders.
        printer.setDocName(proposedFileName(title));
        QPrintDialog dlg(&printer, this);
        dlg.setWindowTitle(QStringLiteral("Imprimir"));
        dlg.setMinMax(1, qMax(1, pageCount()));
        // At least 1 to 1, so an empty document doesn't give a reversed range.
        printer.setFromTo(1, qMax(1, pageCount()));
        ok = kit::ActivationKept::exec(dlg) == QDialog::Accepted;
        if (ok) r = requestFrom(printer);
    }
    if (!ok) return;
    // Set after the dialog, because requestFrom replaces the whole request.
    r.title = title;
    QString error;
    if (!r.outputFile.isEmpty()) {
        // "Print to file": the pages asked for as a PDF, no printer needed.
        Document part;
        part.title = title;
        // A last page below 1 means the end, and one past the end is cut: in 12 pages, 0 to 0
        // copies 1 to 12 and 5 to 40 copies 5 to 12.
        const int to = r.toPage < 1 ? pageCount() : qMin(r.toPage, pageCount());
        if (qMax(1, r.fromPage) <= to)
            pages_->forEach(qMax(1, r.fromPage), to, [&](const Page& p) { part.pages.push_back(p); });
        if (!writeFile(part, FileFormat::Pdf, r.outputFile, &error)) kit::dialogs::error(error, this);
        return;
    }
    // Checked only after the file case, which works with no printer installed.
    if (!findPrinter(r.printer)) {
        kit::dialogs::error(QStringLiteral("No hay impresoras instaladas."), this);
        return;
    }
    if (!sendToPrinter(*pages_, r, &error)) kit::dialogs::error(error, this);
}

void TFormMyPreview::openReport() {
    const QString path = kit::dialogs::openFileName(QStringLiteral("Abrir"), {},
                                                    QStringLiteral("Vista previa de reportes (*.ndr)"), this);
    // An empty path means no file was chosen, and the current report stays.
    if (!path.isEmpty()) openFile(path);
}

void TFormMyPreview::run(bool modal) {
    std::function<void(kit::Window*)> drive;
    if (!kit::dialogs::detail::driveModal(windowTitle(), drive)) return;
    QWidget* top = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    // A hidden window can't serve as the owner, nor can this one own itself; the preview then
    // stands alone.
    if (top == this || (top && !top->isVisible())) top = nullptr;
    // Makes it a window of its own even with a parent. setParent hides the widget and modality
    // takes effect on showing, so both come before showMaximized.
    setParent(top, Qt::Window);
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    // Maximized by the window manager; where none does it, the screen's room all the same.
    if (const QScreen* screen = top ? top->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    // Laid out again now that the view has its real size; the scroll values computed before
    // showing belonged to another height.
    refresh();
    if (kit::dialogs::Script::current()) {
        if (drive) drive(this);
        // The driver may have closed the window itself. The script path returns without an event
        // loop, since nobody would be there to end it.
        if (isVisible()) closeWindow();
        return;
    }
    // Modal or not, the caller goes on once the window is closed; the window under it is
    // active again then, with its keys.
    const kit::ActivationKept kept(this);
    QEventLoop loop;
    connect(this, &kit::Window::closed, &loop, &QEventLoop::quit);
    // A window already closed would send no further signal, and the loop would never end.
    if (isVisible()) loop.exec();
}

void preview(const Document& doc, const QString& caption, bool modal, QWidget* parent, const QString& printer) {
    preview(std::make_shared<Pages>(doc), caption, modal, parent, printer);
}

void preview(PagesPtr pages, const QString& caption, bool modal, QWidget* parent, const QString& printer) {
    // The window lives on the stack, so run() must not return while it is open, even when it isn't
    // modal.
    TFormMyPreview w(parent);
    // Set before run(), which passes the title to the dialogs script as the window's name.
    w.setWindowTitle(caption.isEmpty() ? QStringLiteral("Vista preliminar") : caption);
    w.setPrinter(printer);
    w.setPages(std::move(pages));
    w.run(modal);
}

} // namespace page
