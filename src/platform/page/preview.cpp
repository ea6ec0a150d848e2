#include "platform/page/preview.h"

#include "platform/kit/dialogs.h"
#include "platform/page/job.h"
#include "platform/page/output.h"
#include "platform/page/printers.h"
#include "platform/page/render.h"

#include <QApplication>
#include <QEventLoop>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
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
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
}

constexpr int kMargin = 10;   // view pixels shown above a page's top and below its bottom

} // namespace

TFormMyPreview::TFormMyPreview(QWidget* parent) : kit::Window(parent), device_(QPrinter::HighResolution) {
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
    editZoom->setValue(zoom_);
    bar->addWidget(editZoom);
    auto* print = button(this, bar, "SBImprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir reporte"));
    auto* open = button(this, bar, "SBAbrir", QStringLiteral("Abrir"), QStringLiteral("Abrir reporte"));
    bar->addStretch();
    auto* closeButton = button(this, bar, "SBCerrar", QStringLiteral("Cerrar"), QStringLiteral("Cerrar"));

    device_.setFullPage(true);
    view_ = new QPrintPreviewWidget(&device_, this);
    view_->setObjectName(QStringLiteral("Preview"));
    view_->setViewMode(QPrintPreviewWidget::SinglePageView);
    view_->setZoomMode(QPrintPreviewWidget::CustomZoom);
    view_->setZoomFactor(zoom_ / 100.0);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);
    main->addLayout(bar);
    main->addWidget(view_, 1);

    connect(view_, &QPrintPreviewWidget::paintRequested, this, &TFormMyPreview::paint);
    connect(view_, &QPrintPreviewWidget::previewChanged, this, [this] {
        if (navigating_) return;
        const int p = view_->currentPage();
        if (p >= 1 && p <= pageCount() && p != cur_) {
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
        if (zoom_ > 10) setZoom(zoom_ - 10);
    });
    connect(editZoom, &QSpinBox::valueChanged, this, [this](int v) {
        if (v != zoom_) setZoom(v);
    });
    connect(editPagina, &QLineEdit::editingFinished, this, &TFormMyPreview::pageEdited);
    connect(print, &QToolButton::clicked, this, &TFormMyPreview::printReport);
    connect(open, &QToolButton::clicked, this, &TFormMyPreview::openReport);
    connect(closeButton, &QToolButton::clicked, this, &TFormMyPreview::closeWindow);
    showPageNumber();
}

TFormMyPreview::~TFormMyPreview() = default;

void TFormMyPreview::paint(QPrinter* printer) {
    if (doc_.pages.empty()) return;
    setDevicePage(*printer, doc_.pages.front().size);
    QPainter p(printer);
    paintPages(p, *printer, doc_);
}

void TFormMyPreview::refresh() {
    view_->updatePreview();
    cur_ = qBound(1, cur_, qMax(1, pageCount()));
    labelPaginas->setText(QStringLiteral("de ") + QString::number(pageCount()));
    scrollTo(cur_, false);
}

void TFormMyPreview::setDocument(const Document& doc) {
    doc_ = doc;
    cur_ = 1;
    refresh();
}

bool TFormMyPreview::openFile(const QString& path) {
    QString error;
    auto doc = readNdr(path, &error);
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
    gotoPage(ok ? n : cur_);
}

void TFormMyPreview::gotoPage(int page) {
    if (pageCount() < 1) return;
    scrollTo(qBound(1, page, pageCount()), false);
}

void TFormMyPreview::setZoom(int percent) {
    zoom_ = qMax(10, percent);
    view_->setZoomFactor(zoom_ / 100.0);
    if (editZoom->value() != zoom_) {
        const QSignalBlocker block(editZoom);
        editZoom->setValue(zoom_);
    }
    scrollTo(cur_, false);
}

QGraphicsView* TFormMyPreview::graphics() const { return view_->findChild<QGraphicsView*>(); }

QScrollBar* TFormMyPreview::vbar() const {
    QGraphicsView* g = graphics();
    return g ? g->verticalScrollBar() : nullptr;
}

namespace {

// The sheets of the preview's scene, top to bottom, in scene coordinates. Each page item
// draws its sheet at its position with a shadow border of the same width on every side.
std::vector<QRectF> sheets(QGraphicsView* g) {
    std::vector<QRectF> out;
    if (!g || !g->scene()) return out;
    for (QGraphicsItem* it : g->scene()->items()) {
        if (it->parentItem()) continue;
        const QRectF b = it->sceneBoundingRect();
        const QPointF pos = it->scenePos();
        const double border = pos.x() - b.left();
        out.emplace_back(pos, QSizeF(b.width() - 2 * border, b.height() - 2 * border));
    }
    std::sort(out.begin(), out.end(), [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
    return out;
}

} // namespace

int TFormMyPreview::topValue(int page) const {
    QGraphicsView* g = graphics();
    const auto s = sheets(g);
    if (page < 1 || page > int(s.size())) return 0;
    const int y = g->transform().map(s[size_t(page - 1)].topLeft()).toPoint().y();
    return qBound(vbar()->minimum(), y - kMargin, vbar()->maximum());
}

int TFormMyPreview::bottomValue(int page) const {
    QGraphicsView* g = graphics();
    const auto s = sheets(g);
    if (page < 1 || page > int(s.size())) return 0;
    const int y = g->transform().map(s[size_t(page - 1)].bottomLeft()).toPoint().y();
    const int v = y + kMargin - g->viewport()->height();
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
    navigating_ = true;
    if (QScrollBar* v = vbar()) v->setValue(bottom ? bottomValue(cur_) : topValue(cur_));
    navigating_ = false;
    showPageNumber();
}

void TFormMyPreview::scrollBy(int delta) {
    QScrollBar* v = vbar();
    if (!v) return;
    navigating_ = true;
    v->setValue(qBound(topValue(cur_), v->value() + delta, bottomValue(cur_)));
    navigating_ = false;
}

bool TFormMyPreview::keyPreview(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool plainOrCtrl = mods == Qt::NoModifier || mods == Qt::ControlModifier;
    QGraphicsView* g = graphics();
    QScrollBar* v = vbar();
    const int height = g ? g->viewport()->height() : 0;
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
        if (!g) return true;
        QScrollBar* h = g->horizontalScrollBar();
        int step = 0;
        if (mods == Qt::ControlModifier) step = h->singleStep();
        else if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) step = g->viewport()->width();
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
    if (t.size() != 1 || !t.at(0).isPrint() || (mods & (Qt::ControlModifier | Qt::AltModifier))) return false;
    const QChar c = t.at(0);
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
    r.title = doc_.title;
    if (!kit::dialogs::detail::scriptedPrinterDialog(QStringLiteral("Imprimir"), ok)) {
        QPrinter printer(QPrinter::HighResolution);
        applyRequest(printer, r);
        QPrintDialog dlg(&printer, this);
        dlg.setWindowTitle(QStringLiteral("Imprimir"));
        dlg.setMinMax(1, qMax(1, pageCount()));
        printer.setFromTo(1, qMax(1, pageCount()));
        ok = dlg.exec() == QDialog::Accepted;
        if (ok) r = requestFrom(printer);
    }
    if (!ok) return;
    if (!findPrinter(r.printer)) {
        kit::dialogs::error(QStringLiteral("No hay impresoras instaladas."), this);
        return;
    }
    QString error;
    if (!sendToPrinter(doc_, r, &error)) kit::dialogs::error(error, this);
}

void TFormMyPreview::openReport() {
    const QString path = kit::dialogs::openFileName(QStringLiteral("Abrir"), {},
                                                    QStringLiteral("Vista previa de reportes (*.ndr)"), this);
    if (!path.isEmpty()) openFile(path);
}

void TFormMyPreview::run(bool modal) {
    std::function<void(kit::Window*)> drive;
    if (!kit::dialogs::detail::driveModal(windowTitle(), drive)) return;
    QWidget* top = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (top == this || (top && !top->isVisible())) top = nullptr;
    setParent(top, Qt::Window);
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    showMaximized();
    refresh();
    if (kit::dialogs::Script::current()) {
        if (drive) drive(this);
        if (isVisible()) closeWindow();
        return;
    }
    // Modal or not, the caller goes on once the window is closed.
    QEventLoop loop;
    connect(this, &kit::Window::closed, &loop, &QEventLoop::quit);
    if (isVisible()) loop.exec();
}

void preview(const Document& doc, const QString& caption, bool modal, QWidget* parent, const QString& printer) {
    TFormMyPreview w(parent);
    w.setWindowTitle(caption.isEmpty() ? QStringLiteral("Vista preliminar") : caption);
    w.setPrinter(printer);
    w.setDocument(doc);
    w.run(modal);
}

} // namespace page
