#include "window_check.h"

#include "platform/grid/grid.h"
#include "platform/grid/grid_sight.h"
#include "platform/kit/form.h"
#include "platform/kit/skin.h"
#include "platform/kit/start_shown.h"
#include "platform/kit/window.h"
#include "support/opening.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace windowcheck {
namespace {

struct Item {
    QWidget* w;
    QRect r;      // in the window's coordinates
    QRect clip;   // the part of the window it can show in
    QRect reach;  // where scrolling can bring it into that part (the clip, but see allowScrollingUpAndDown)
};

QString name(const QWidget* w) {
    QString n = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) n += u' ' + w->objectName();
    if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty()) n += QStringLiteral(" \"%1\"").arg(b->text());
    if (auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty()) n += QStringLiteral(" \"%1\"").arg(l->text());
    if (auto* g = qobject_cast<const QGroupBox*>(w); g && !g->title().isEmpty()) n += QStringLiteral(" \"%1\"").arg(g->title());
    return n;
}

QString size(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// Text as painted: "&x" shows x, "&&" shows "&".
QString plain(const QString& t) {
    QString out;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] == u'&' && i + 1 < t.size()) ++i;
        out += t[i];
    }
    return out;
}

// Widgets whose children are their own parts, looked at as one.
bool whole(const QWidget* w) {
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w)) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QCalendarWidget*>(w) ||
           qobject_cast<const QScrollBar*>(w);
}

bool upAndDown = false;   // allowScrollingUpAndDown

// A scroll area whose contents go up and down only: its viewport's width, its contents' height.
bool scrollsOnlyUpAndDown(const QScrollArea* sa) {
    return sa->horizontalScrollBar()->maximum() == 0 && sa->widget() && sa->widget()->width() <= sa->viewport()->width();
}

void collect(QWidget* parent, QWidget* top, const QRect& clip, const QRect& reach, std::vector<Item>& out) {
    for (QObject* o : parent->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || !c->isVisible()) continue;
        out.push_back({c, QRect(c->mapTo(top, QPoint(0, 0)), c->size()), clip, reach});
        if (whole(c)) continue;
        if (auto* sa = qobject_cast<QScrollArea*>(c)) {
            QWidget* vp = sa->viewport();
            const QRect shown(vp->mapTo(top, QPoint(0, 0)), vp->size());
            QRect inner = reach & shown;
            // Where scrolling up and down is allowed, the parts above and below are reached.
            if (QWidget* content = sa->widget(); upAndDown && content && scrollsOnlyUpAndDown(sa)) {
                const QRect all(content->mapTo(top, QPoint(0, 0)), content->size());
                inner = QRect(inner.left(), all.top(), inner.width(), all.height());
            }
            if (QWidget* content = sa->widget(); content && content->isVisible()) collect(content, top, clip & shown, inner, out);
            continue;
        }
        collect(c, top, clip, reach, out);
    }
}

bool isInput(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// A box showing a figure: aligned right, or a text of digits and the marks of amounts and dates.
bool showsFigure(const QLineEdit* e) {
    const QString t = e->text();
    if (t.isEmpty()) return false;
    if (e->alignment() & Qt::AlignRight) return true;
    bool digit = false;
    for (QChar ch : t) {
        if (ch.isDigit()) digit = true;
        else if (!QStringLiteral(",.-/%$ ").contains(ch)) return false;
    }
    return digit;
}

// ---------------------------------------------------------------- what stays in sight

// How much wider the window holding `w` could still be: its MDI area's width (a child
// window) or the screen's (a dialog) less the window's own; 0 outside a kit::Window.
int spareWidth(const QWidget* w) {
    const kit::Window* kw = nullptr;
    for (const QWidget* p = w; p && !kw; p = p->parentWidget()) kw = qobject_cast<const kit::Window*>(p);
    if (!kw) return 0;
    if (QMdiSubWindow* sub = kw->subWindow(); sub && sub->mdiArea())
        return sub->mdiArea()->viewport()->width() - sub->width();
    const QScreen* screen = kw->screen();
    return kw->isWindow() && screen ? screen->availableGeometry().width() - kw->frameGeometry().width() : 0;
}


// The title of grid column `col` of a grid, as its header shows it.
QString shownTitle(const kit::Grid* g, int col) {
    QString t = g->column(col).title();
    if (g->multiTitle() && t.contains(u'|')) t = t.mid(t.indexOf(u'|') + 1);
    return t;
}

// The text columns gave the grid all they give before a code's title does: each, the name
// too, down to its least.
bool textsGaveWay(const kit::Grid* g) {
    for (int col : g->visibleColumns()) {
        const kit::GridColumn& c = g->column(col);
        if (c.keepsWhole() || c.kind() == kit::ColumnKind::Check || c.kind() == kit::ColumnKind::Icon) continue;
        if (g->columnWidth(col) > g->leastWidth(col)) return false;
    }
    return true;
}

// A title may show cut only where the room is short of it: a code's title wider than its
// widest code once the text columns gave what they give; a text's, or a code's down to its
// values, where the columns at their least do not fit (it gave way for a figure after it).
// Whole in its tooltip then.
bool titleMayShowCut(const kit::Grid* g, int col, int need) {
    const int width = g->columnWidth(col);
    const int code = kit::codeWidth(*g, col);
    if (code > 0 && code < need && width >= code && textsGaveWay(g)) return true;
    if (code <= 0 && g->column(col).keepsWhole()) return false;
    int least = 0;
    for (int c : g->visibleColumns()) least += g->leastWidth(c);
    return least > g->viewport()->width() && width >= kit::leastForFigures(*g, col);
}

// Titles of the columns in sight drawn whole, unless the room is short of them.
void titleProblems(const kit::Grid* g, QStringList& out) {
    const QHeaderView* h = g->horizontalHeader();
    if (h->isHidden()) return;
    QStyle* st = g->style();
    const QFontMetrics title(h->font());
    const int headerMargin = 2 * st->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const int viewWidth = g->viewport()->width();
    for (int col : g->visibleColumns()) {
        const int x = g->columnViewportPosition(col);
        const int width = g->columnWidth(col);
        if (x < 0 || x + width > viewWidth) continue;
        const QString t = shownTitle(g, col);
        int need = title.horizontalAdvance(t) + headerMargin;
        if (h->isSortIndicatorShown() && h->sortIndicatorSection() == col)
            need += st->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h);
        if (need > width && !titleMayShowCut(g, col, need))
            out << QStringLiteral("cut: %1 title \"%2\" needs %3 px, has %4").arg(name(g), t).arg(need).arg(width);
    }
}

// The figures stay in sight at the window's size wherever the columns before them could
// make the room: those columns at what they give way to for a figure after them
// (kit::leastForFigures) leave it in the view.
void figureSightProblems(const kit::Grid* g, QStringList& out) {
    if (g->horizontalScrollBar()->value() != 0) return;   // scrolled since it opened
    const int viewWidth = g->viewport()->width();
    int upTo = 0;
    for (int col : g->visibleColumns()) {
        upTo += kit::leastForFigures(*g, col);
        if (!kit::figureColumn(*g, col)) continue;
        const int x = g->columnViewportPosition(col);
        const int width = g->columnWidth(col);
        if ((x < 0 || x + width > viewWidth) && upTo <= viewWidth)
            out << QStringLiteral("out of view: %1 figure column \"%2\" at %3 px, %4 wide, in a view of %5; the columns up to it "
                                  "can make do with %6")
                       .arg(name(g), shownTitle(g, col))
                       .arg(x)
                       .arg(width)
                       .arg(viewWidth)
                       .arg(upTo);
    }
}

// The figures, the codes and the name the rows are told apart by stay in sight, the name
// whole up to kit::kBoxChars characters, wherever the window could be wider: the window
// opens as wide as they need, within its room, before any column scrolls.
void sightProblems(const kit::Grid* g, QStringList& out) {
    const int spare = spareWidth(g);
    if (spare <= 1) return;   // as wide as its room: what does not fit may scroll
    const QString who = name(g);
    const QFontMetrics cell(g->font());
    const int textMargin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    const int viewWidth = g->viewport()->width();
    const int rowsName = kit::nameColumn(*g);
    int least = 0;
    for (int col : g->visibleColumns()) least += g->leastWidth(col);
    const int firstRow = g->rowAt(0);
    int lastRow = g->rowAt(g->viewport()->height() - 1);
    if (lastRow < 0) lastRow = g->model()->rowCount() - 1;
    for (int col : g->visibleColumns()) {
        const kit::GridColumn& c = g->column(col);
        if (!c.keepsWhole() && col != rowsName) continue;
        const int x = g->columnViewportPosition(col);
        const int width = g->columnWidth(col);
        const QString what = col == rowsName ? QStringLiteral("name") : c.numeric() ? QStringLiteral("figure") : QStringLiteral("code");
        if (x < 0 || x + width > viewWidth) {
            // (where even their least widths would fit, gridProblems tells it)
            if (g->horizontalScrollBar()->value() == 0 && least > viewWidth)
                out << QStringLiteral("out of view: %1 %2 column \"%3\" at %4 px, %5 wide, in a view of %6, the window %7 px short of its room")
                           .arg(who, what, c.title())
                           .arg(x)
                           .arg(width)
                           .arg(viewWidth)
                           .arg(spare);
            continue;
        }
        if (col != rowsName || firstRow < 0) continue;
        for (int r = firstRow; r <= lastRow; ++r) {
            const QString v = g->cellText(r, col);
            const int need = std::min(cell.horizontalAdvance(v), kit::kBoxChars * cell.averageCharWidth()) + textMargin;
            if (need > width) {
                out << QStringLiteral("cut name: %1 cell (%2, %3) \"%4\" needs %5 px, has %6, the window %7 px short of its room")
                           .arg(who, QString::number(r), c.title(), v)
                           .arg(need)
                           .arg(width)
                           .arg(spare);
                break;
            }
        }
    }
}

// A line editor placed by another control (a spin box's, a view's cell editor or filter box).
bool placedByOther(const QLineEdit* e) {
    for (const QWidget* p = e->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QAbstractItemView*>(p)) return true;
        if (p->isWindow()) break;
    }
    return false;
}

// A box the program filled (the user is not typing in it: it has no focus) shows the start
// of a text wider than itself, as drawn.
void startProblems(QWidget* w, QStringList& out) {
    auto* e = qobject_cast<QLineEdit*>(w);
    if (!e || e->text().isEmpty() || e->hasFocus() || e->echoMode() != QLineEdit::Normal || placedByOther(e)) return;
    const QMargins m = e->textMargins();
    const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
    if (e->fontMetrics().horizontalAdvance(e->text()) <= e->width() - 2 * frame - 4 - m.left() - m.right()) return;
    e->grab();   // painted: the text scrolled as the editor shows it
    const int first = e->cursorPositionAt(QPoint(frame + m.left() + 2, e->height() / 2));
    if (first > 0)
        out << QStringLiteral("shows its end: %1 shows \"%2\" from its character %3").arg(name(e), e->text()).arg(first);
}

void gridProblems(const kit::Grid* g, QStringList& out) {
    const QString who = name(g);
    const QFontMetrics cell(g->font());
    const int textMargin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    const int viewWidth = g->viewport()->width();
    const int rows = g->model()->rowCount();
    const int firstRow = g->rowAt(0);
    int lastRow = g->rowAt(g->viewport()->height() - 1);
    if (lastRow < 0) lastRow = rows - 1;
    // Only columns that cannot all be in sight even at the least the grid gives them may
    // scroll out of view; what is shown in those in sight is measured below.
    int least = 0;
    for (int col : g->visibleColumns()) least += g->leastWidth(col);
    const bool mayScroll = least > viewWidth;
    for (int col : g->visibleColumns()) {
        const int x = g->columnViewportPosition(col);
        const int width = g->columnWidth(col);
        const kit::GridColumn& c = g->column(col);
        const QString t = shownTitle(g, col);
        if (x < 0 || x + width > viewWidth) {
            if (g->horizontalScrollBar()->value() == 0 && !mayScroll)
                out << QStringLiteral("out of view: %1 column \"%2\" at %3 px, %4 wide, in a view of %5")
                           .arg(who, t)
                           .arg(x)
                           .arg(width)
                           .arg(viewWidth);
            continue;
        }
        // A text column that gave up room so the columns stay in sight shows long texts cut;
        // a figure or a code never does.
        const bool whole = c.keepsWhole();
        const bool shrunk = !whole && width < g->wantedWidth(col);
        if (c.kind() != kit::ColumnKind::Check && c.kind() != kit::ColumnKind::Icon && firstRow >= 0 && !shrunk)
            for (int r = firstRow; r <= lastRow; ++r) {
                const QString v = g->cellText(r, col);
                const int w = cell.horizontalAdvance(v) + textMargin;
                if (w > width) {
                    out << QStringLiteral("%1: %2 cell (%3, %4) \"%5\" needs %6 px, has %7")
                               .arg(whole && !c.numeric() ? QStringLiteral("cut code") : QStringLiteral("cut"), who,
                                    QString::number(r), t, v)
                               .arg(w)
                               .arg(width);
                    break;
                }
            }
        if (g->footerVisible()) {
            const QString f = g->footerText(col);
            const int w = QFontMetrics(g->font()).horizontalAdvance(f) + 7;
            if (!f.isEmpty() && w > width)
                out << QStringLiteral("cut: %1 footer of \"%2\" \"%3\" needs %4 px, has %5").arg(who, t, f).arg(w).arg(width);
        }
    }
}

// QTabBar::tabSizeHint is protected; a member pointer named through a derived class reads it.
struct TabHint : QTabBar {
    static QSize of(const QTabBar* t, int i) { return (t->*(&TabHint::tabSizeHint))(i); }
};

void textProblems(QWidget* w, QStringList& out) {
    const QString who = name(w);
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty()) return;
        if (l->wordWrap()) {
            if (l->heightForWidth(l->width()) > l->height())
                out << QStringLiteral("cut: %1 wraps to %2 px high, has %3").arg(who).arg(l->heightForWidth(l->width())).arg(l->height());
            return;
        }
        const QSize need = l->minimumSizeHint();
        if (need.width() > l->width() || need.height() > l->height())
            out << QStringLiteral("cut: %1 needs %2, has %3").arg(who, size(need), size(l->size()));
        return;
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QToolButton*>(w)) {
        auto* b = static_cast<QAbstractButton*>(w);
        if (b->text().isEmpty()) return;
        const QSize need = b->sizeHint();
        if (need.width() > b->width() || need.height() > b->height())
            out << QStringLiteral("cut: %1 needs %2, has %3").arg(who, size(need), size(b->size()));
        return;
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        if (b->text().isEmpty()) return;
        QStyle* st = b->style();
        int need = b->fontMetrics().horizontalAdvance(plain(b->text())) + st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                   2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        if (!b->icon().isNull()) need += b->iconSize().width() + 4;
        if (need > b->width() || b->fontMetrics().height() > b->height())
            out << QStringLiteral("cut: %1 needs %2 px, has %3").arg(who).arg(need).arg(b->width());
        return;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->title().isEmpty()) return;
        const int need = g->fontMetrics().horizontalAdvance(plain(g->title())) + 16;
        if (need > g->width()) out << QStringLiteral("cut: %1 title needs %2 px, has %3").arg(who).arg(need).arg(g->width());
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) return;
        if (auto* combo = qobject_cast<QComboBox*>(e->parentWidget()); combo && combo->lineEdit() == e) return;
        const QMargins m = e->textMargins();
        const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
        int room = e->width() - 2 * frame - 4 - m.left() - m.right();
        // A button inside the box (a date box's calendar) takes its own room from the text.
        for (const QToolButton* b : e->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (b->isVisible()) room -= b->width() + e->style()->pixelMetric(QStyle::PM_LineEditIconMargin, nullptr, e);
        const int need = e->fontMetrics().horizontalAdvance(e->text());
        // A figure or a code must show whole; a text the window opened with as far as a box
        // of kFilledChars characters holds, whatever the window's room (a longer one scrolls
        // in a box that wide). A text that came once the box showed (a supplier chosen) may
        // show its start only: it never widens the window (kit::filledWidth).
        auto* box = qobject_cast<kit::Box*>(e);
        const bool code = box && box->keepsWhole() && !showsFigure(e);
        const bool whole = code || showsFigure(e);
        int holds = whole ? need : e->fontMetrics().horizontalAdvance(e->text().left(kit::kFilledChars));
        if (!whole && kit::filledWidth(e) < kit::textFrame(e) + holds + 1) holds = 0;
        if (holds > room)
            out << QStringLiteral("%1: %2 shows \"%3\" in %4 px, needs %5")
                       .arg(code ? QStringLiteral("cut code") : QStringLiteral("cut"), who, e->text())
                       .arg(room)
                       .arg(need);
        return;
    }
    if (auto* t = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < t->count(); ++i)
            if (t->isTabVisible(i) && t->tabRect(i).width() < TabHint::of(t, i).width())
                out << QStringLiteral("cut: %1 tab \"%2\"").arg(who, t->tabText(i));
        return;
    }
    if (auto* g = qobject_cast<kit::Grid*>(w)) {
        gridProblems(g, out);
        titleProblems(g, out);
        figureSightProblems(g, out);
        sightProblems(g, out);
    }
}

bool holds(const QWidget* outer, const QWidget* inner) { return outer == inner || outer->isAncestorOf(inner); }

QString hex(const QColor& c) { return c.name(); }

// The colour most pixels of row y between x0 and x1 have: the background painted there
// (a text's strokes are the fewer pixels of a row).
QRgb rowBackground(const QImage& img, int y, int x0, int x1) {
    std::unordered_map<QRgb, int> count;
    QRgb best = 0;
    int most = 0;
    const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = x0; x < x1; ++x) {
        const int n = ++count[line[x] | 0xff000000u];
        if (n > most) {
            most = n;
            best = line[x] | 0xff000000u;
        }
    }
    return best;
}

// Swallows the paint events of the widgets it watches: the window drawn without their texts
// shows what is painted under them.
class SinTexto : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Paint; }
};

// A widget drawing its text straight on what its parents painted (a label, a check box, a
// radio button), and the rectangle (its own coordinates) the text lies in.
bool transparentText(QWidget* w, QColor& ink, QRect& where) {
    if (!w->isEnabled() || w->autoFillBackground()) return false;
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return false;
        ink = l->palette().color(l->foregroundRole());
        where = l->contentsRect();
        return true;
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* b = static_cast<QAbstractButton*>(w);
        if (b->text().isEmpty()) return false;
        ink = b->palette().color(QPalette::WindowText);
        const int indicator = w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                              w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
        where = b->rect().adjusted(indicator, 0, 0, 0);
        return true;
    }
    return false;
}

// A widget painting its own background under its text: its text and background colours.
bool ownBackground(QWidget* w, QColor& ink, QColor& ground) {
    if (!w->isEnabled()) return false;
    const QPalette& p = w->palette();
    if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->text().isEmpty()) {
        ink = p.color(QPalette::Text);
        ground = p.color(QPalette::Base);
        return true;
    }
    if (auto* b = qobject_cast<QPushButton*>(w); b && !b->text().isEmpty()) {
        ink = p.color(QPalette::ButtonText);
        ground = p.color(QPalette::Button);
        return true;
    }
    return false;
}

void contrastProblems(QWidget* window, const std::vector<Item>& items, QStringList& out) {
    struct Texto {
        const Item* item;
        QColor ink;
        QRect where;
    };
    std::vector<Texto> textos;
    SinTexto filtro;
    for (const Item& i : items) {
        Texto t{&i, {}, {}};
        if (transparentText(i.w, t.ink, t.where)) {
            textos.push_back(t);
            i.w->installEventFilter(&filtro);
        }
        QColor ground;
        if (ownBackground(i.w, t.ink, ground) && kit::contrastRatio(t.ink, ground) < kit::kReadable)
            out << QStringLiteral("contrast: %1 text %2 on %3 keeps %4:1")
                       .arg(name(i.w), hex(t.ink), hex(ground))
                       .arg(kit::contrastRatio(t.ink, ground), 0, 'f', 1);
    }
    const QImage img = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (const Texto& t : textos) t.item->w->removeEventFilter(&filtro);
    const qreal ratio = img.devicePixelRatio();
    for (const Texto& t : textos) {
        const Item& i = *t.item;
        QRect r = QRect(i.r.topLeft() + t.where.topLeft(), t.where.size()) & i.clip;
        r = QRect(int(r.x() * ratio), int(r.y() * ratio), int(r.width() * ratio), int(r.height() * ratio)) & img.rect();
        if (r.width() < 2 || r.height() < 2) continue;
        double worst = 100;
        QColor under;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QColor bg = QColor::fromRgb(rowBackground(img, y, r.left(), r.right() + 1));
            const double c = kit::contrastRatio(t.ink, bg);
            if (c < worst) {
                worst = c;
                under = bg;
            }
        }
        if (worst < kit::kReadable)
            out << QStringLiteral("contrast: %1 text %2 on %3 keeps %4:1")
                       .arg(name(i.w), hex(t.ink), hex(under))
                       .arg(worst, 0, 'f', 1);
    }
    // The cells of the grids in sight, with the colours their painting gives them.
    for (const Item& i : items) {
        auto* g = qobject_cast<kit::Grid*>(i.w);
        if (!g || !g->model()) continue;
        const int first = g->rowAt(0);
        int last = g->rowAt(g->viewport()->height() - 1);
        if (last < 0) last = g->model()->rowCount() - 1;
        for (int r = std::max(first, 0); first >= 0 && r <= last; ++r)
            for (int col : g->visibleColumns()) {
                const kit::CellStyle st = g->cellStyle(r, col);
                const QColor bg = st.background.isValid() ? st.background : g->palette().color(QPalette::Base);
                const QColor fg = st.text.isValid() ? st.text : g->palette().color(QPalette::Text);
                if (const double c = kit::contrastRatio(fg, bg); c < kit::kReadable) {
                    out << QStringLiteral("contrast: %1 cell (%2, %3) text %4 on %5 keeps %6:1")
                               .arg(name(g))
                               .arg(r)
                               .arg(g->column(col).title(), hex(fg), hex(bg))
                               .arg(c, 0, 'f', 1);
                    r = last;   // one per grid
                    break;
                }
            }
    }
}

} // namespace

QStringList problems(QWidget* window) {
    QStringList out;
    std::vector<Item> items;
    collect(window, window, window->rect(), window->rect(), items);
    for (const Item& i : items) {
        if (!i.reach.contains(i.r))
            out << QStringLiteral("outside: %1 at %2,%3 %4, room %5,%6 %7")
                       .arg(name(i.w))
                       .arg(i.r.x())
                       .arg(i.r.y())
                       .arg(size(i.r.size()))
                       .arg(i.reach.x())
                       .arg(i.reach.y())
                       .arg(size(i.reach.size()));
        if (isInput(i.w)) {
            const QSize least = i.w->minimumSizeHint().expandedTo(i.w->minimumSize());
            if (i.w->width() < least.width() || i.w->height() < least.height())
                out << QStringLiteral("squeezed: %1 is %2, its minimum %3").arg(name(i.w), size(i.w->size()), size(least));
        }
        textProblems(i.w, out);
        startProblems(i.w, out);
    }
    for (size_t a = 0; a < items.size(); ++a)
        for (size_t b = a + 1; b < items.size(); ++b) {
            const Item& x = items[a];
            const Item& y = items[b];
            // (what a scroll area holds, as far as it shows)
            if (holds(x.w, y.w) || holds(y.w, x.w) || !(x.r & x.clip).intersects(y.r & y.clip)) continue;
            out << QStringLiteral("overlap: %1 and %2").arg(name(x.w), name(y.w));
        }
    contrastProblems(window, items, out);
    return out;
}

QStringList gridSightProblems(QWidget* window) {
    QStringList out;
    for (kit::Grid* g : window->findChildren<kit::Grid*>())
        if (g->isVisible()) {
            titleProblems(g, out);
            figureSightProblems(g, out);
        }
    return out;
}

QStringList dialogProblems(QWidget* dialog) {
    QStringList out;
    if (dialog->isWindow() && dialog->windowTitle().trimmed().isEmpty())
        out << QStringLiteral("untitled: the dialog %1 has no title").arg(name(dialog));
    return out;
}

bool allowScrollingUpAndDown(bool allow) { return std::exchange(upAndDown, allow); }

namespace {
// A body that scrolls, allowed where it scrolls up and down only.
bool scrollsAllowed(const QWidget* window) {
    const auto* sa = window->findChild<QScrollArea*>(QStringLiteral("desplazamiento"), Qt::FindDirectChildrenOnly);
    return upAndDown && sa && scrollsOnlyUpAndDown(sa);
}

// A window whose contents would need more height one pixel narrower (a form whose columns
// go under one another): as wide as they need, not wider.
bool narrowerIsTaller(QWidget* window) {
    QWidget* body = window->findChild<QWidget*>(QStringLiteral("cuerpo"));   // a body that scrolls
    if (!body) body = window;
    QLayout* l = body->layout();
    return l && l->hasHeightForWidth() && l->totalMinimumHeightForWidth(body->width() - 1) > l->totalMinimumHeightForWidth(body->width());
}
} // namespace

QStringList frameProblems(QWidget* window, int widthBefore) {
    QStringList out;
    auto* kw = qobject_cast<kit::Window*>(window);
    if (kw && kw->bodyScrolls() && !scrollsAllowed(kw)) out << QStringLiteral("scrolls: the window cannot get the room its layout needs");
    QMdiSubWindow* sub = kw ? kw->subWindow() : nullptr;
    if (sub && sub->mdiArea()) {
        const QRect area = sub->mdiArea()->viewport()->rect();
        if (!area.contains(sub->geometry()))
            out << QStringLiteral("outside: the window at %1,%2 %3 in an area of %4")
                       .arg(sub->x())
                       .arg(sub->y())
                       .arg(size(sub->size()), size(area.size()));
    }
    // A window whose rule measures the area takes the width its contents ask for, as far as
    // the area holds it from where it stands (a fixed size is kept).
    if (sub && sub->mdiArea() && !kit::fixedSize(kw->placement())) {
        const int room = sub->mdiArea()->viewport()->width() - std::max(0, sub->x());
        const int want = std::min(sub->sizeHint().width(), room);
        if (sub->width() < want)
            out << QStringLiteral("narrow: the window is %1 px wide, its contents ask for %2, the area holds %3")
                       .arg(sub->width())
                       .arg(sub->sizeHint().width())
                       .arg(room);
    }
    // A dialog stands within the work area of the screen its owner is on.
    if (!sub && window->isWindow()) {
        const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : window;
        if (const QScreen* screen = owner->screen(); screen && !screen->availableGeometry().contains(window->frameGeometry()))
            out << QStringLiteral("outside: the dialog at %1,%2 %3 on a screen of %4,%5 %6")
                       .arg(window->frameGeometry().x())
                       .arg(window->frameGeometry().y())
                       .arg(size(window->frameGeometry().size()))
                       .arg(screen->availableGeometry().x())
                       .arg(screen->availableGeometry().y())
                       .arg(size(screen->availableGeometry().size()));
    }
    const QWidget* frame = sub ? static_cast<QWidget*>(sub) : window;
    // A fixed size is made wider only as far as its contents at their least need: never by
    // its grid's columns, its boxes' wishes or a height it needed more of.
    if (kw && kit::fixedSize(kw->placement())) {
        const QSize fixed = kw->placement()(QSize(1000, 800), 0).size();
        if (frame->width() > std::max({fixed.width(), frame->minimumSizeHint().width(), widthBefore}) && !testsupport::grewForColumns(window) &&
            !narrowerIsTaller(window))
            out << QStringLiteral("wider: the window of fixed size %1 is %2, its contents need %3 wide")
                       .arg(size(fixed), size(frame->size()))
                       .arg(frame->minimumSizeHint().width());
    }
    const QSize least = frame->minimumSizeHint();
    if (frame->width() < least.width() || frame->height() < least.height())
        out << QStringLiteral("squeezed: the window is %1, its layout needs %2").arg(size(frame->size()), size(least));
    return out;
}

} // namespace windowcheck

// ---------------------------------------------------------------- the focus given back

namespace windowcheck {
namespace {

// The control that has the focus as a walk by keys begins, given the focus back as it
// ends; unless the walk's own keys hid it (a panel its window closes once the focus leaves
// it, the focus put elsewhere by the window): the focus then stays where the window put
// it, as it would for a user. One hidden from the start gets it back, so that a window
// opening on a control that does not show is still told.
class FocusBack {
public:
    FocusBack() : control_(QApplication::focusWidget()), shown_(control_ && control_->isVisible()) {}
    void give() const {
        if (control_ && (control_->isVisible() || !shown_)) control_->setFocus(Qt::OtherFocusReason);
    }

private:
    QPointer<QWidget> control_;
    bool shown_;
};

} // namespace
} // namespace windowcheck

// ---------------------------------------------------------------- Tab

namespace windowcheck {
namespace {

// The control a focused widget is part of: a list, spin box or grid for its own parts.
QWidget* controlOf(QWidget* f, QWidget* window) {
    QWidget* c = f;
    for (QWidget* p = f ? f->parentWidget() : nullptr; p && p != window; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QAbstractItemView*>(p)) c = p;
    return c;
}

// A control of `window` itself: not of a window inside it, not a part of another control.
bool ownControl(const QWidget* c, const QWidget* window) {
    for (const QWidget* p = c->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const kit::Window*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QAbstractItemView*>(p))
            return false;
    return true;
}

bool multiLine(const QWidget* w) {
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    return false;
}

QString textOf(const QWidget* w) {
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return t->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText();
    return {};
}

// What a user types in or works in: a box or spin box not read-only, a multi-line box, a
// list, a check box, a grid Tab is meant to reach, the radio button of its group Tab goes to.
bool editable(const QWidget* c) {
    if (auto* e = qobject_cast<const QLineEdit*>(c)) return !e->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(c)) return !s->isReadOnly();
    if (qobject_cast<const QRadioButton*>(c) || qobject_cast<const QAbstractItemView*>(c))
        return c->focusPolicy() & Qt::TabFocus;
    return multiLine(c) || qobject_cast<const QComboBox*>(c) || qobject_cast<const QCheckBox*>(c);
}

QRect placeOf(const QWidget* c, const QWidget* window) { return QRect(c->mapTo(window, QPoint(0, 0)), c->size()); }

// The key pressed on the focus widget (a grid's cell editor included). Tab and Shift+Tab in
// a grid walk its cells: pressed again while the focus stays in the grid, as often as it has
// cells and once more, so that a grid that lets the focus out is left and one that traps it
// is not.
void pressThroughCells(QWidget* window, int k, Qt::KeyboardModifiers m) {
    QWidget* f = QApplication::focusWidget();
    if (!f) return;
    QTest::keyClick(f, Qt::Key(k), m);
    if (k != Qt::Key_Tab && k != Qt::Key_Backtab) return;
    auto* view = qobject_cast<QAbstractItemView*>(controlOf(f, window));
    if (!view || !view->model()) return;
    const int cells = view->model()->rowCount() * std::max(1, view->model()->columnCount());
    for (int i = 0; i < cells && controlOf(QApplication::focusWidget(), window) == view; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
}

// Shift+Tab from each grid Tab reached (at its last cell, where Tab left it) walks back
// over its cells and leaves it for another control.
QStringList shiftTabOutOfGrids(QWidget* window, const QList<QWidget*>& order) {
    QStringList out;
    if (order.size() < 2) return out;   // a grid alone in the round has nowhere else to go
    for (QWidget* c : order) {
        auto* view = qobject_cast<QAbstractItemView*>(c);
        if (!view || !view->isVisible() || !view->isEnabled()) continue;
        view->setFocus(Qt::TabFocusReason);
        if (QApplication::focusWidget() != view) continue;
        pressThroughCells(window, Qt::Key_Backtab, Qt::ShiftModifier);
        if (controlOf(QApplication::focusWidget(), window) == view)
            out << QStringLiteral("tab: Shift+Tab keeps the focus in %1").arg(name(view));
    }
    return out;
}

bool overlap(int a0, int a1, int b0, int b1) { return std::min(a1, b1) - std::max(a0, b0) > 0; }

} // namespace

QStringList tabProblems(QWidget* window) {
    QStringList out;
    QApplication::setActiveWindow(window->window());
    const FocusBack before;
    const auto focused = [window] { return controlOf(QApplication::focusWidget(), window); };
    // Pressed where the focus is, as a user presses it; in a grid Tab goes on from cell to
    // cell until it leaves the grid.
    const auto key = [window](int k, Qt::KeyboardModifiers m = Qt::NoModifier) { pressThroughCells(window, k, m); };
    QWidget* f = QApplication::focusWidget();
    if (!f || !window->isAncestorOf(f)) QTest::keyClick(window, Qt::Key_Tab);

    // Controls of the window that take the focus by Tab now: with more than one, Tab moves.
    int takers = 0;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        const QWidget* target = c;
        while (target->focusProxy()) target = target->focusProxy();
        if (c->isVisible() && c->isEnabled() && !c->focusProxy() && (target->focusPolicy() & Qt::TabFocus) &&
            ownControl(c, window))
            ++takers;
    }
    QList<QWidget*> order;   // the controls as Tab reaches them, once round
    const int limit = int(window->findChildren<QWidget*>().size()) + 10;
    for (int step = 0; step < limit; ++step) {
        QWidget* c = focused();
        if (!c || !window->isAncestorOf(c)) {
            out << QStringLiteral("tab: the focus left the window after %1").arg(order.isEmpty() ? QStringLiteral("opening") : name(order.last()));
            break;
        }
        if (const qsizetype seen = order.indexOf(c); seen >= 0) {
            order = order.mid(seen);   // round, from where the round starts
            break;
        }
        order << c;
        const QString text = textOf(c);
        if (multiLine(c)) {
            key(Qt::Key_Backtab, Qt::ShiftModifier);
            if (focused() == c || textOf(c) != text) {
                out << QStringLiteral("tab: Shift+Tab keeps the focus in the multi-line box %1").arg(name(c));
                break;
            }
            key(Qt::Key_Tab);
            if (focused() != c) {
                out << QStringLiteral("tab: Shift+Tab from %1 and Tab again do not come back to it").arg(name(c));
                break;
            }
        }
        key(Qt::Key_Tab);
        if (focused() == c) {
            if (takers > 1) out << QStringLiteral("tab: Tab keeps the focus in %1").arg(name(c));
            break;
        }
        if (multiLine(c) && textOf(c) != text) out << QStringLiteral("tab: Tab writes into the multi-line box %1").arg(name(c));
    }
    out << shiftTabOutOfGrids(window, order);
    before.give();

    // Every control a user edits is reached.
    QList<QWidget*> shown;
    for (QWidget* c : window->findChildren<QWidget*>())
        if (c->isVisible() && c->isEnabled() && ownControl(c, window) && editable(c)) shown << c;
    for (QWidget* c : shown)
        if (!order.contains(c)) out << QStringLiteral("tab: %1 is not reached by Tab").arg(name(c));

    // In reading order: down a column, its rows left to right, then the next column. Taken
    // round from the control at the top left, no control comes after one it stands above,
    // nor after one to its right in the same row.
    QList<QWidget*> read;
    for (QWidget* c : order)
        if (shown.contains(c)) read << c;
    if (read.isEmpty()) return out;
    std::vector<QRect> at;
    for (QWidget* c : read) at.push_back(placeOf(c, window));
    const auto n = qsizetype(read.size());
    // Where b stands against a, reached before it: "above" it in its column, "to the left of"
    // it in its row, or nowhere that reading order forbids.
    const auto misplaced = [&](qsizetype a, qsizetype b) -> const char* {
        const QRect &x = at[size_t(a)], &y = at[size_t(b)];
        const bool column = overlap(x.left(), x.right() + 1, y.left(), y.right() + 1);
        const bool row = overlap(x.top(), x.bottom() + 1, y.top(), y.bottom() + 1);
        if (column && y.bottom() < x.top()) return "above";
        if (row && !column && y.right() < x.left()) return "to the left of";
        return nullptr;
    };
    const auto faults = [&](qsizetype start, qsizetype most) {
        qsizetype count = 0;
        for (qsizetype i = 0; i < n && count < most; ++i)
            for (qsizetype j = i + 1; j < n && count < most; ++j)
                if (misplaced((start + i) % n, (start + j) % n)) ++count;
        return count;
    };
    // The round read from where reading begins: the start with the fewest faults.
    qsizetype start = 0, fewest = faults(0, n * n);
    for (qsizetype s = 1; s < n && fewest > 0; ++s)
        if (const qsizetype f = faults(s, fewest); f < fewest) {
            start = s;
            fewest = f;
        }
    int told = 0;
    for (qsizetype i = 0; i < n && told < 3; ++i)
        for (qsizetype j = i + 1; j < n && told < 3; ++j) {
            const qsizetype a = (start + i) % n, b = (start + j) % n;
            if (const char* where = misplaced(a, b)) {
                out << QStringLiteral("tab: Tab reaches %1 after %2, though it stands %3 it")
                           .arg(name(read[b]), name(read[a]), QString::fromLatin1(where));
                ++told;
            }
        }
    return out;
}

} // namespace windowcheck

// ---------------------------------------------------------------- keys round the window

namespace windowcheck {
namespace {

// Part of `c` shows on the screen: shown, not a scroll area, and some of it inside every
// widget that holds it up to its top-level window.
bool showsOnScreen(QWidget* c) {
    if (!c || !c->isVisible() || qobject_cast<QScrollArea*>(c)) return false;
    QWidget* top = c->window();
    QRect r(c->mapTo(top, QPoint(0, 0)), c->size());
    for (QWidget* p = c->parentWidget(); p && p != top; p = p->parentWidget())
        r &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
    r &= top->rect();
    return r.width() > 0 && r.height() > 0;
}

// The window binds an action to Enter: a binding of its own, or a button it shows whose
// caption names Enter ("Enter: Selecciona"): the key the window tells the user it takes,
// which its own key handler answers wherever the focus is.
bool bindsEnter(const QWidget* window) {
    auto* kw = qobject_cast<const kit::Window*>(window);
    if (!kw) return false;
    for (const QKeyCombination k : kw->boundKeys())
        if (k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter) return true;
    for (const QAbstractButton* b : kw->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) continue;
        const QString caption = QString(b->text()).remove(u'&').trimmed();
        if (caption.startsWith(QLatin1String("Enter"), Qt::CaseInsensitive) && ownControl(b, window)) return true;
    }
    return false;
}

} // namespace

QStringList keyProblems(QWidget* window) {
    QStringList out;
    QApplication::setActiveWindow(window->window());
    const FocusBack before;
    // The window opens on a control that shows.
    if (QWidget* f = controlOf(QApplication::focusWidget(), window); f && window->isAncestorOf(f) && !showsOnScreen(f))
        out << QStringLiteral("keys: the window opens on %1, which does not show").arg(name(f));

    // Tab goes from control to control here, not from cell to cell of a grid.
    std::vector<std::pair<QPointer<QAbstractItemView>, bool>> views;
    for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
        views.emplace_back(v, v->tabKeyNavigation());
        v->setTabKeyNavigation(false);
    }
    const auto focused = [window] { return controlOf(QApplication::focusWidget(), window); };
    const auto press = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* f = QApplication::focusWidget();
        for (QWidget* p = f ? f->parentWidget() : nullptr; p; p = p->parentWidget())
            if (auto* v = qobject_cast<QAbstractItemView*>(p)) {
                v->setFocus(Qt::OtherFocusReason);
                f = v;
            }
        if (f) QTest::keyClick(f, Qt::Key(k), m);
    };
    const int limit = int(window->findChildren<QWidget*>().size()) + 10;
    // The controls `key` reaches once round from the focus, each time telling one that does not show.
    const auto round = [&](int key, Qt::KeyboardModifiers m) {
        QList<QWidget*> seen;
        for (int step = 0; step < limit; ++step) {
            QWidget* c = focused();
            if (!c || !window->isAncestorOf(c)) break;
            if (const qsizetype at = seen.indexOf(c); at >= 0) return seen.mid(at);
            if (!showsOnScreen(c))
                out << QStringLiteral("keys: %1 reaches %2, which does not show")
                           .arg(key == Qt::Key_Tab ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"), name(c));
            seen << c;
            press(key, m);
        }
        return QList<QWidget*>();
    };
    QWidget* f = QApplication::focusWidget();
    if (!f || !window->isAncestorOf(f)) QTest::keyClick(window, Qt::Key_Tab);
    const QList<QWidget*> tab = round(Qt::Key_Tab, Qt::NoModifier);
    if (tab.size() > 1) {
        // Shift+Tab from the same control is the same round backwards.
        tab.first()->setFocus(Qt::OtherFocusReason);
        const QList<QWidget*> back = round(Qt::Key_Backtab, Qt::ShiftModifier);
        const qsizetype n = tab.size();
        for (qsizetype i = 1; i <= n; ++i) {
            QWidget* expected = tab[(n - i) % n];
            QWidget* got = i < back.size() ? back[i] : (i == back.size() && !back.isEmpty() ? back[0] : nullptr);
            if (got != expected) {
                out << QStringLiteral("keys: Shift+Tab from %1 goes to %2, where Tab reaches it from %3")
                           .arg(name(back.value(i - 1, tab.first())), got ? name(got) : QStringLiteral("(none)"), name(expected));
                break;
            }
        }
        // Enter on a check box moves on as Tab does and leaves it as it was (where the window
        // binds no action to Enter).
        for (qsizetype i = 0; i < n && !bindsEnter(window); ++i) {
            auto* box = qobject_cast<QCheckBox*>(tab[i]);
            if (!box || !box->isEnabled()) continue;
            box->setFocus(Qt::OtherFocusReason);
            const bool was = box->isChecked();
            press(Qt::Key_Return);
            if (box->isChecked() != was) {
                out << QStringLiteral("keys: Enter ticks the check box %1").arg(name(box));
                box->setChecked(was);
            } else if (focused() != tab[(i + 1) % n]) {
                out << QStringLiteral("keys: Enter on %1 goes to %2, where Tab goes to %3")
                           .arg(name(box), focused() ? name(focused()) : QStringLiteral("(none)"), name(tab[(i + 1) % n]));
            }
        }
    }
    for (auto& [v, on] : views)
        if (v) v->setTabKeyNavigation(on);
    before.give();
    return out;
}

} // namespace windowcheck
