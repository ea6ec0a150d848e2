#include "platform/kit/window.h"

#include "platform/kit/activation.h"
#include "platform/kit/barlayout.h"
#include "platform/kit/button_keys.h"
#include "platform/kit/datebox.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/kit/form_list.h"
#include "platform/kit/leave.h"
#include "platform/kit/reading_order.h"
#include "platform/kit/start_shown.h"
#include "platform/kit/width.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCheckBox>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr Qt::KeyboardModifiers kHeld = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

int ceilHalf(int v) {   // ceiling(v / 2), also for negative v
    return v >= 0 ? (v + 1) / 2 : -((-v) / 2);
}

int normalKey(int key) { return key == Qt::Key_Enter ? int(Qt::Key_Return) : key; }

// How well a key pressed fits a key wanted: -1 not at all; else the number of modifiers it
// asks for (more is a better fit). Without modifiers it fits only while none of Shift, Ctrl
// and Alt is held; with some, while those are held.
int fit(QKeyCombination want, const QKeyEvent* e) {
    if (normalKey(want.key()) != normalKey(e->key())) return -1;
    const Qt::KeyboardModifiers held = e->modifiers() & kHeld;
    const Qt::KeyboardModifiers asked = want.keyboardModifiers() & kHeld;
    if (asked == Qt::NoModifier ? held != Qt::NoModifier : (held & asked) != asked) return -1;
    return int(bool(asked & Qt::ShiftModifier)) + int(bool(asked & Qt::ControlModifier)) +
           int(bool(asked & Qt::AltModifier));
}

ClickOnlyRule& clickOnlyRule() {
    static ClickOnlyRule rule;
    return rule;
}

// The window inside a child window's frame.
Window* framed(QWidget* w) {
    auto* sub = qobject_cast<QMdiSubWindow*>(w);
    return sub ? qobject_cast<Window*>(sub->widget()) : nullptr;
}

// Walks from the receiver to its window; the first kit::Window met owns the key. A key
// that reaches a child window's frame (the frame holds the focus while none of the
// window's controls does: just opened, or its title bar clicked) belongs to the window
// inside it; one that reaches an MDI area's top-level window while no control of it has
// the focus (the area's active child just opened from a button that takes no focus),
// to the active child.
Window* owningWindow(QObject* receiver) {
    auto* w = qobject_cast<QWidget*>(receiver);
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* kw = qobject_cast<Window*>(p)) return kw;
        if (Window* inner = framed(p)) return inner;
        if (p->isWindow()) break;   // popups, message boxes, other windows
    }
    if (!w || !w->isWindow() || (QApplication::focusWidget() && QApplication::focusWidget() != w)) return nullptr;
    auto* area = qobject_cast<Workspace*>(w);
    if (!area) area = w->findChild<Workspace*>();
    QMdiSubWindow* sub = area && area->window() == w ? area->currentSubWindow() : nullptr;
    return sub ? framed(sub) : nullptr;
}

// The first control of `w` itself that Tab reaches, in reading order.
QWidget* firstControl(Window* w) {
    const QList<QWidget*> stops = tabStops(w);
    const auto first = std::find_if(stops.begin(), stops.end(), [w](QWidget* c) { return owningWindow(c) == w; });
    return first == stops.end() ? nullptr : *first;
}

// A window just opened holds the focus: the control it chose, else its first one that
// takes the focus by Tab, in reading order (the area leaves it nowhere when the window's
// choice was hidden or disabled as it opened).
void focusInside(Window* w) {
    const auto usable = [w](const QWidget* c) {
        return c && c != w && w->isAncestorOf(c) && c->isVisibleTo(w) && c->isEnabled() &&
               (c->focusPolicy() & Qt::TabFocus) && owningWindow(const_cast<QWidget*>(c)) == w;
    };
    // (the area may have put it on a hidden control: the first in its own focus chain)
    const QWidget* now = QApplication::focusWidget();
    if (now && w->isAncestorOf(now) && now->isVisibleTo(w)) return;
    QWidget* target = w->focusWidget();
    if (!usable(target)) target = firstControl(w);
    if (target) target->setFocus(Qt::OtherFocusReason);
}

// A button that holds a choice (a check box, a radio button) rather than acting.
bool ticks(const QWidget* w) { return qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w); }

// Text that takes several lines, being edited: Enter is a new line in it.
bool editsLines(const QWidget* w) {
    if (auto* te = qobject_cast<const QTextEdit*>(w)) return !te->isReadOnly();
    if (auto* pe = qobject_cast<const QPlainTextEdit*>(w)) return !pe->isReadOnly();
    return false;
}

// A control that would keep Tab for itself: text of several lines being edited, a scene or
// web page shown in the window (a map).
bool keepsTab(const QWidget* w) { return editsLines(w) || w->inherits("QQuickWidget"); }

bool insideItemView(QWidget* w, QWidget* stop) {
    for (; w && w != stop; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView*>(w)) return true;
    return false;
}

// QAbstractItemView::state() is protected; a member pointer named through a derived class
// reads it on any view.
struct ViewState : QAbstractItemView {
    static bool editing(const QAbstractItemView* v) {
        return (v->*(&ViewState::state))() == QAbstractItemView::EditingState;
    }
};

// Hands the text of a cell editor that has the focus to its view, as leaving the cell
// would. False when the view refused it (the editor opens again with the text).
bool commitOpenEditor(QWidget* focus, QWidget* window) {
    for (QWidget* editor = focus; editor && editor != window; editor = editor->parentWidget()) {
        QWidget* viewport = editor->parentWidget();
        auto* view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
        if (!view || view->viewport() != viewport)
            continue;
        if (QAbstractItemDelegate* delegate = view->itemDelegateForIndex(view->currentIndex())) {
            emit delegate->commitData(editor);
            emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        return !ViewState::editing(view);
    }
    return true;
}

bool takesEscape(QWidget* w) {
    if (!w) return false;
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && ViewState::editing(v)) return true;
    auto* t = dynamic_cast<EscapeTaker*>(w);
    return t && t->takesEscape();
}

// Esc belongs to the focused control while it edits: a cell editor (any control inside an
// item view), a view in editing state, or a control taking Esc now; the focus widget, its
// focus proxy or one of its parents up to the window.
bool escapeBelongsToFocus(QWidget* focus, QWidget* window) {
    if (!focus || focus == window || !window->isAncestorOf(focus)) return false;
    if (insideItemView(focus->parentWidget(), window)) return true;
    for (QWidget* w = focus; w && w != window; w = w->parentWidget())
        if (takesEscape(w) || takesEscape(w->focusProxy())) return true;
    return false;
}

// Lets each window see keys before its controls do (shortcuts of the main window included).
class KeyRouter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::KeyRelease) seen_ = nullptr;   // the press before it travelled all its way
        if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::ShortcutOverride) return false;
        auto* widget = qobject_cast<QWidget*>(obj);
        if (!widget) return false;
        // A key event travels from the focus widget up to its parents; look at it once. One
        // sent to a parent of the focus widget itself (not on its way up) is looked at there.
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus != widget && widget->isAncestorOf(focus) && ev == seen_) return false;
        seen_ = ev;
        Window* w = owningWindow(widget);
        if (!w) return false;
        auto* ke = static_cast<QKeyEvent*>(ev);
        if (ev->type() == QEvent::ShortcutOverride) {
            if (w->wantsKey(ke)) {
                ev->accept();
                return true;
            }
            return false;
        }
        // Tab or Shift+Tab reaching a child window from outside its controls (through its
        // frame, or the main window while nothing has the focus) goes into the window's
        // reading order, never along the top-level window's chain through the other children.
        const bool tab = ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab;
        if (tab && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && widget != w && !w->isAncestorOf(widget)) {
            const bool next = ke->key() == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier);
            if (QWidget* target = nextInReadingOrder(w, QApplication::focusWidget(), next))
                target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        return w->handleKey(ke);
    }

private:
    const QEvent* seen_ = nullptr;   // the key event looked at last
};

// A control a window's scrolled body holds comes into view when it takes the focus, by
// keys or by the window's own code (a panel shown with the focus in it): the control
// itself, whole where the area holds it, else from its top left corner. Not its cursor, as
// QScrollArea::ensureWidgetVisible would: a box not typed in yet shows its text's start
// while its cursor stands past its right end, and the body would scroll the box out of
// sight.
void bringIntoView(QWidget* now) {
    constexpr int margin = 6;
    for (QWidget* p = now ? now->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p);
            area && area->objectName() == QLatin1String("desplazamiento") && area->widget() && area->widget()->isAncestorOf(now)) {
            const QRect r = QRect(now->mapTo(area->widget(), QPoint(0, 0)), now->size()).marginsAdded({margin, margin, margin, margin});
            // Its far end in view, then its near end, which wins where both cannot be.
            const auto show = [](QScrollBar* bar, int from, int to, int view) {
                int v = bar->value();
                if (to > v + view) v = to - view;
                if (from < v) v = from;
                bar->setValue(v);
            };
            show(area->horizontalScrollBar(), r.left(), r.right() + 1, area->viewport()->width());
            show(area->verticalScrollBar(), r.top(), r.bottom() + 1, area->viewport()->height());
        }
}

void installRouter() {
    static QPointer<KeyRouter> router;
    if (router || !qApp) return;
    router = new KeyRouter(qApp);
    qApp->installEventFilter(router);
    QObject::connect(qApp, &QApplication::focusChanged, router, [](QWidget*, QWidget* now) { bringIntoView(now); });
}

// The program's main window once it shows (nullptr before).
QWidget* shownMainWindow() {
    for (QWidget* t : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(t) && t->isVisible()) return t;
    return nullptr;
}

// The work area of the screen the program stands on: its main window's, the primary
// screen's before it shows (1024 x 768 without a screen).
QRect screenArea() {
    const QWidget* main = shownMainWindow();
    QScreen* s = main ? main->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The contents' least height at a width: word-wrapped labels and a wrapped button bar need
// more lines when narrower, which no minimum size tells. A layout's own height for a width
// is what its items' preferred sizes would take there, more than they need; its least is
// each item at its minimum and each wrapped one whole. `extra` is what a frame around the
// contents adds.
int leastHeightAt(QWidget* contents, int width, QSize extra) {
    if (!contents->hasHeightForWidth()) return 0;
    if (QLayout* l = contents->layout()) return l->minimumHeightForWidth(width - extra.width()) + extra.height();
    return contents->heightForWidth(width - extra.width()) + extra.height();
}

// The width a window of fixed size opens at: its own, or more where its contents (a form
// whose columns go under one another when narrower) need more height there than the room
// holds: the least width, up to the room's, at which they need no more height than the room
// holds or than they do at the room's width. Not wider: what a wider window would gain is
// room its boxes do not need. (A button bar's rows never widen it.)
int widthForRows(QWidget* contents, QSize size, QSize room, QSize extra) {
    if (!contents->hasHeightForWidth() || size.width() >= room.width()) return size.width();
    const int goal = std::max(room.height(), leastHeightAt(contents, room.width(), extra));
    if (leastHeightAt(contents, size.width(), extra) <= goal) return size.width();
    int lo = size.width(), hi = room.width();   // lo too narrow, hi wide enough
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (leastHeightAt(contents, mid, extra) <= goal ? hi : lo) = mid;
    }
    return hi;
}

// The width of the scroll bar of a window's body that scrolls (0 when it does not).
int scrollBarWidth(const QWidget* window) {
    const auto* area = window->findChild<QScrollArea*>(QStringLiteral("desplazamiento"), Qt::FindDirectChildrenOnly);
    return area ? area->verticalScrollBar()->sizeHint().width() : 0;
}

// `at` moved so a window of `size` stays inside an area of `room` (left and top first).
QPoint keptInside(QPoint at, QSize size, QSize room) {
    return QPoint(std::max(0, std::min(at.x(), room.width() - size.width())),
                  std::max(0, std::min(at.y(), room.height() - size.height())));
}

// What the window system's frame adds round a window, read off the main window's (nothing
// before it shows).
QSize frameExtra() {
    const QWidget* main = shownMainWindow();
    return main ? main->frameGeometry().size() - main->geometry().size() : QSize(0, 0);
}

// The room of a dialog: the screen's less its frame, whatever window opened it (a dialog
// opened from a small window is not squeezed into it).
QSize dialogRoom() { return screenArea().size() - frameExtra(); }

// `at` moved so a window of `size` stays on the screen (left and top first).
QPoint onScreen(QPoint at, QSize size) {
    const QRect screen = screenArea();
    return QPoint(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width())),
                  std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - size.height())));
}

QSize clientOf(QWidget* top) {
    if (!top) return screenArea().size();
    QSize s = top->size();
    if (auto* mw = qobject_cast<QMainWindow*>(top); mw && mw->menuWidget() && !mw->menuWidget()->isHidden())
        s.rheight() -= mw->menuWidget()->sizeHint().height();
    return s;
}

std::vector<std::function<int(const QWidget*)>>& widthShortRules() {
    static std::vector<std::function<int(const QWidget*)>> rules;
    return rules;
}

// Marks a dialog made as wide as its controls want at its first showing.
const char* const kWidened = "kit_widened";

// Once shown: `w` (its MDI frame, for a child window) made wider by what its controls lack
// (widthShort), within `room`, and placed by `place` at its new size. Whether it changed.
bool widenForControls(Window* w, QSize room, const std::function<void(QWidget* frame)>& place) {
    QMdiSubWindow* sub = w->subWindow();
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : w;
    bool changed = false;
    // A control given only part of what the window gains (beside others in a row) asks again.
    for (int pass = 0; pass < 8; ++pass) {
        const int lacks = widthShort(w);
        const int width = std::min(frame->width() + lacks, room.width());
        if (lacks <= 0 || width <= frame->width()) break;
        frame->resize(width, frame->height());
        changed = true;
    }
    if (changed && place) place(frame);
    return changed;
}

} // namespace

void addWidthShortRule(std::function<int(const QWidget*)> rule) { widthShortRules().push_back(std::move(rule)); }

int widthShort(const QWidget* w) {
    int lacks = 0;
    for (const QWidget* c : w->findChildren<QWidget*>())
        if (c->isVisibleTo(w))
            for (const auto& rule : widthShortRules()) lacks = std::max(lacks, rule(c));
    return lacks;
}

bool fixedSize(const Placement& p) {
    return p && p(QSize(1000, 800), 0).size() == p(QSize(1600, 1200), 0).size();
}

void Window::setFixedPlacement(QSize size) {
    setPlacement(centred(size));
    resize(size);
}

bool commitTyping(QWidget* window) {
    if (!window) return true;
    QWidget* focus = QApplication::focusWidget();
    bool ok = !focus || !window->isAncestorOf(focus) || commitOpenEditor(focus, window);
    // A Form a change rule closes meanwhile is left out.
    std::vector<QPointer<Form>> below;
    for (Form* f : formsWithin(window)) below.emplace_back(f);
    for (const QPointer<Form>& f : below)
        if (f && !f->commit()) ok = false;
    std::vector<QPointer<DateBox>> dates;
    for (DateBox* d : window->findChildren<DateBox*>()) dates.emplace_back(d);
    for (const QPointer<DateBox>& d : dates)
        if (ok && d && d->pending() && !d->take()) ok = false;
    // Then a plain editor whose window takes its value when it is left.
    return ok && finishTyping(window);
}

bool typingPending(QWidget* window) {
    if (!window) return false;
    QWidget* focus = QApplication::focusWidget();
    if (focus && window->isAncestorOf(focus) && insideItemView(focus->parentWidget(), window)) return true;
    for (Form* f : formsWithin(window))
        if (f->hasPendingTyping()) return true;
    for (DateBox* d : window->findChildren<DateBox*>())
        if (d->pending()) return true;
    return typingToFinish(window);
}

// ---------------------------------------------------------------- placement

QKeyCombination captionKey(const QString& caption) {
    static const QRegularExpression name(QStringLiteral(
        "^\\s*(S\\+|S(?=F\\d)|Shift\\+|Ctrl\\+|Alt\\+)?(F1[0-2]|F[1-9]|Esc)\\s*[:.]"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = name.match(QString(caption).remove(u'&'));
    if (!m.hasMatch()) return QKeyCombination(Qt::Key_unknown);
    const QString mod = m.captured(1).toLower();
    const Qt::KeyboardModifiers mods = mod.startsWith(u's')   ? Qt::ShiftModifier
                                       : mod.startsWith(u'c') ? Qt::ControlModifier
                                       : mod.startsWith(u'a') ? Qt::AltModifier
                                                              : Qt::NoModifier;
    const QString k = m.captured(2).toUpper();
    const Qt::Key key = k == QLatin1String("ESC") ? Qt::Key_Escape : Qt::Key(Qt::Key_F1 + k.mid(1).toInt() - 1);
    return QKeyCombination(mods, key);
}

void setClickOnly(ClickOnlyRule rule) { clickOnlyRule() = std::move(rule); }

bool isClickOnly(const QWidget& window, const QAbstractButton& button) {
    // A button its window binds its caption's key to is clicked by that key, whatever the
    // table says of the frame the window is built on.
    if (auto* w = qobject_cast<const Window*>(&window); w && w->bindsKeyTo(captionKey(button.text()), &button))
        return false;
    const ClickOnlyRule& rule = clickOnlyRule();
    return rule && rule(window, button);
}

QRect childGeometry(QSize client, int n, int heightAllowance, int widthAllowance) {
    return QRect(6 * n, 8 * n, client.width() - 6 * n - widthAllowance, client.height() - 8 * n - heightAllowance);
}

QRect centredGeometry(QSize client, QSize size, int heightAllowance, int widthAllowance) {
    return QRect(ceilHalf(client.width() - size.width() - widthAllowance),
                 ceilHalf(client.height() - size.height() - heightAllowance), size.width(), size.height());
}

Placement childRule(int heightAllowance, int widthAllowance) {
    return [=](QSize client, int n) { return childGeometry(client, n, heightAllowance, widthAllowance); };
}

Placement centred(QSize size, int heightAllowance, int widthAllowance) {
    return [=](QSize client, int) { return centredGeometry(client, size, heightAllowance, widthAllowance); };
}

Placement cascaded(QSize size) {
    return [=](QSize, int n) { return QRect(QPoint(6 * n, 8 * n), size); };
}

QSize openingSize(QSize least, QSize need, QSize room, bool fixed) {
    QSize s = least;
    if (fixed) {
        s = least.expandedTo(need);   // a side its contents need more of grows, alone
    } else if (need.width() > least.width() || need.height() > least.height()) {
        const double f = std::max(least.width() > 0 ? double(need.width()) / least.width() : 1.0,
                                  least.height() > 0 ? double(need.height()) / least.height() : 1.0);
        // (less a hair, so a side that scales to exactly what is needed is not rounded up)
        s = QSize(int(std::ceil(least.width() * f - 1e-6)), int(std::ceil(least.height() * f - 1e-6))).expandedTo(need);
    }
    return room.isValid() && !room.isEmpty() ? s.boundedTo(room) : s;
}

QRect openingGeometry(const Placement& p, QSize client, int n, QSize size, QSize room) {
    QPoint at(6 * n, 8 * n);
    if (p) {
        // The rules measure the client area less the window's size: asking for the client
        // smaller by what the window grew gives the position of the final size.
        const QSize least = p(client, n).size();
        at = p(client - (size - least), n).topLeft();
    }
    if (room.isValid() && !room.isEmpty()) at = keptInside(at, size, room);
    return QRect(at, size);
}

QAbstractButton* captionButton(const Window& window, const QKeyEvent* e) {
    if (!window.isVisible()) return nullptr;
    QWidget* focus = QApplication::focusWidget();
    if (focus && !window.isAncestorOf(focus)) focus = nullptr;
    const auto depth = [&window](const QWidget* w) {
        int d = 0;
        for (; w && w != &window; w = w->parentWidget()) ++d;
        return d;
    };
    QAbstractButton* best = nullptr;
    int bestFit = -1, bestDistance = 0;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) || !b->isVisible()) continue;
        const QKeyCombination key = captionKey(b->text());
        if (key.key() == Qt::Key_unknown) continue;
        const int f = fit(key, e);
        if (f < 0 || owningWindow(b) != &window || isClickOnly(window, *b)) continue;
        // Nearest the focus: the fewest steps from the button to the focused control
        // through the window's widgets (to the window itself without a focus).
        const QWidget* shared = focus ? b->parentWidget() : &window;
        while (focus && shared != &window && shared != focus && !shared->isAncestorOf(focus))
            shared = shared->parentWidget();
        const int distance = depth(b) - depth(shared) + (focus ? depth(focus) - depth(shared) : 0);
        if (f > bestFit || (f == bestFit && distance < bestDistance)) {
            best = b;
            bestFit = f;
            bestDistance = distance;
        }
    }
    return best;
}

// ---------------------------------------------------------------- Window

Window::Window(QWidget* parent) : QWidget(parent), placement_(childRule()) {
    installRouter();
    showStartOfFilledText();
}

Window::~Window() = default;

void Window::bindKey(QKeyCombination key, std::function<void()> action) {
    bindings_.push_back(Binding{key, std::move(action)});
}

void Window::bindKey(QKeyCombination key, QAbstractButton* button) {
    QPointer<QAbstractButton> b(button);
    bindKey(key, [b] {
        if (b && b->isEnabled()) b->click();
    });
    bindings_.back().button = button;
}

bool Window::bindsKeyTo(QKeyCombination key, const QAbstractButton* button) const {
    return std::any_of(bindings_.begin(), bindings_.end(),
                       [key, button](const Binding& b) { return b.button == button && b.key == key; });
}

QList<QKeyCombination> Window::boundKeys() const {
    QList<QKeyCombination> keys;
    for (const Binding& b : bindings_) keys << b.key;
    return keys;
}

const Window::Binding* Window::findBinding(QKeyEvent* e) const {
    const Binding* best = nullptr;
    int bestCount = -1;
    for (const Binding& b : bindings_) {
        const int count = fit(b.key, e);
        if (count > bestCount) {
            best = &b;
            bestCount = count;
        }
    }
    return best;
}

bool Window::wantsKey(QKeyEvent* e) const {
    if (findBinding(e) || captionButton(*this, e)) return true;
    const bool plain = (e->modifiers() & kHeld) == Qt::NoModifier;
    return plain && (e->key() == Qt::Key_Escape || (enterAsTab_ && normalKey(e->key()) == Qt::Key_Return));
}

bool Window::handleKey(QKeyEvent* e) {
    const bool plain = (e->modifiers() & kHeld) == Qt::NoModifier;
    if (plain && e->key() == Qt::Key_Escape && escapeBelongsToFocus(QApplication::focusWidget(), this))
        return false;   // the control cancels its edit first
    if (keyPreview(e)) return true;
    // Esc gives up or closes: typing in progress is not handed over (a refusal would keep
    // the user from leaving).
    const bool handOver = !(plain && e->key() == Qt::Key_Escape);
    if (const Binding* b = findBinding(e)) {
        auto action = b->action;   // the action may rebind keys or delete the window
        if (handOver && !commitTyping(this)) return true;   // a refused value stays for correction
        action();
        return true;
    }
    if (QPointer<QAbstractButton> b = captionButton(*this, e)) {
        if (!b->isEnabled()) return true;   // a disabled button's key does nothing
        if (handOver && !commitTyping(this)) return true;
        if (b && b->isEnabled()) b->click();
        return true;
    }
    QWidget* focus = QApplication::focusWidget();
    // Tab and Shift+Tab leave a multi-line box or a page as they leave any other control.
    const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
    if (tab && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && focus && isAncestorOf(focus) &&
        keepsTab(focus)) {
        focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        return true;
    }
    if (!plain) return false;
    if (e->key() == Qt::Key_Escape) {
        closeWindow();
        return true;
    }
    if (enterAsTab_ && normalKey(e->key()) == Qt::Key_Return) {
        if (focus && isAncestorOf(focus)) {
            // A push button is clicked; a check box or radio button is left as a box is
            // (Space ticks it).
            if (auto* b = qobject_cast<QAbstractButton*>(focus); b && !ticks(b)) {
                if (b->isEnabled()) b->click();
                return true;
            }
            if (editsLines(focus)) return false;
            if (insideItemView(focus, this)) return false;
        }
        focusNextChild();
        return true;
    }
    return false;
}

QMdiSubWindow* Window::subWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

bool Window::focusNextPrevChild(bool next) {
    // A window laid out inside another is read with the one that holds it.
    if (!isWindow() && !subWindow()) return QWidget::focusNextPrevChild(next);
    QWidget* target = nextInReadingOrder(this, QApplication::focusWidget(), next);
    if (!target) return QWidget::focusNextPrevChild(next);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

namespace {
// The layout holding a window's body in its scroll area. A scroll area asks a body whose
// height depends on its width (a label that wraps) for its preferred height at that width,
// which is the height its sizes would take, not the least it needs: such a body would scroll
// in a window that holds it. Through this layout the area sees the body's least size only.
// Its least height is still the body's least at the width the area gives it (a form whose
// columns go under one another when narrower).
class BodyHolder : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;
    bool hasHeightForWidth() const override { return false; }
    QSize minimumSize() const override {
        QSize s = QVBoxLayout::minimumSize();
        const QWidget* holder = parentWidget();
        const QWidget* viewport = holder ? holder->parentWidget() : nullptr;
        QWidget* body = count() > 0 ? itemAt(0)->widget() : nullptr;
        if (viewport && body && body->layout() && body->layout()->hasHeightForWidth())
            s.setHeight(std::max(s.height(), body->layout()->totalMinimumHeightForWidth(std::max(viewport->width(), s.width()))));
        return s;
    }
};

// The area a window's body scrolls in. Tab passes through it to the window's reading order
// without the area's own bringing into view, which shows a box's cursor rather than the box
// (see bringIntoView, which every focus change runs). Scrolling up and down takes a scroll
// bar's width from the body: the area asks for the body's least width and that bar, so the
// body goes sideways only where the room cannot hold that.
class BodyArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize minimumSizeHint() const override {
        QSize s = QScrollArea::minimumSizeHint();
        if (const QWidget* body = widget())
            s.setWidth(std::max(s.width(), body->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth()));
        return s;
    }

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};
} // namespace

namespace {
// A bar of buttons (and what stands beside them), not a row of a form's boxes laid as a bar.
bool buttonBar(QLayout* l) {
    if (!dynamic_cast<BarLayout*>(l)) return false;
    for (int i = 0; i < l->count(); ++i)
        if (QWidget* w = l->itemAt(i)->widget(); w && (qobject_cast<QLineEdit*>(w) || w->findChild<QLineEdit*>())) return false;
    return true;
}
} // namespace

void Window::scrollBody() {
    QLayout* body = layout();
    if (scrolls_ || !body) return;
    scrolls_ = true;
    // The button bars at the window's foot stay out of what scrolls: laid out at the
    // window's width (in more rows when narrower), every button stays in view.
    std::vector<QLayout*> bars;
    if (auto* box = qobject_cast<QBoxLayout*>(body); box && box->direction() == QBoxLayout::TopToBottom)
        while (box->count() > 0 && buttonBar(box->itemAt(box->count() - 1)->layout())) {
            bars.insert(bars.begin(), box->itemAt(box->count() - 1)->layout());
            box->takeAt(box->count() - 1);
        }
    const QMargins margins = body->contentsMargins();
    const int spacing = body->spacing();
    // The controls moving into the area would lose the focus for a moment: that is no leaving
    // by the user, and the control that had it gets it back (a cell editor closed meanwhile:
    // its grid), shown or still to show with the window.
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (focus && !isAncestorOf(focus)) focus = nullptr;
    QPointer<QWidget> view;
    for (QWidget* p = focus; p && p != this; p = p->parentWidget())
        if (auto* v = qobject_cast<QAbstractItemView*>(p); v && v != focus && v->viewport()->isAncestorOf(focus)) view = v;
    const bool shown = focus && focus->isVisibleTo(this);
    const Opening moving(this);
    // Set aside meanwhile, so that no other control takes it on the way (a window that acts
    // when its focus moves, a line panel that closes once the focus leaves it).
    if (focus) focus->clearFocus();
    auto* inner = new QWidget(this);   // in the window while the body moves in
    inner->setObjectName(QStringLiteral("cuerpo"));
    inner->setLayout(body);   // takes the layout and the widgets it holds along
    auto* holder = new QWidget;
    auto* holds = new BodyHolder(holder);
    holds->setContentsMargins(0, 0, 0, 0);
    holds->addWidget(inner);
    auto* area = new BodyArea(this);
    area->setObjectName(QStringLiteral("desplazamiento"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);   // Tab goes from control to control inside it
    area->setWidgetResizable(true);
    area->setWidget(holder);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(area, 1);
    if (!bars.empty()) {
        auto* foot = new QVBoxLayout;
        foot->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
        foot->setSpacing(spacing);
        for (QLayout* bar : bars) foot->addLayout(bar);
        l->addLayout(foot);
    }
    if (isVisible()) area->show();   // a window already shown: the body comes back in its area
    // (a cell's editor the move closed is hidden, on its way out: its view)
    QWidget* back = focus && !(view && focus->isHidden()) ? focus.data() : view.data();
    if (back && shown && QApplication::focusWidget() != back) back->setFocus(Qt::OtherFocusReason);
}

void Window::closeWindow() {
    if (QMdiSubWindow* sub = subWindow(); sub && !loop_)
        sub->close();
    else
        close();
}

void Window::done(int result) {
    result_ = result;
    confirmed_ = true;
    closeWindow();
    if (!accepted_) confirmed_ = false;
}

void Window::closeEvent(QCloseEvent* e) {
    if (accepted_) {   // second pass, from the MDI frame after the window agreed
        e->accept();
        return;
    }
    if (!confirmed_ && ((mayClose && !mayClose()) ||
                        (askBeforeCancel_ && !dialogs::askDestructive(QString::fromUtf8(kCancelQuestion), this)))) {
        frameClosing_ = false;
        e->ignore();
        return;
    }
    accepted_ = true;
    e->accept();
    emit closed();
    if (loop_) {
        loop_->exit(result_);
        return;
    }
    // Closed directly (close() on the window inside its frame): take the frame along.
    if (QMdiSubWindow* sub = subWindow(); sub && !frameClosing_)
        QMetaObject::invokeMethod(sub, &QMdiSubWindow::close, Qt::QueuedConnection);
}

bool Window::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::Close && obj == subWindow()) frameClosing_ = true;
    return QWidget::eventFilter(obj, ev);
}

bool Window::event(QEvent* e) {
    const bool r = QWidget::event(e);
    if (e->type() == QEvent::LayoutRequest && isVisible()) growToContents();
    // A dialog shown the first time, its controls laid out: as wide as they want, around
    // the same centre.
    if (e->type() == QEvent::Show && isWindow() && !property(kWidened).toBool()) {
        setProperty(kWidened, true);
        const QPoint centre = frameGeometry().center();
        widenForControls(this, dialogRoom(), [centre](QWidget* f) {
            const QSize outer = f->frameGeometry().size();   // a window moves by its frame
            f->move(onScreen(centre - QRect(QPoint(), outer).center(), outer));
        });
    }
    return r;
}

void Window::growToContents() {
    QMdiSubWindow* sub = subWindow();
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : this;
    if (!sub && !isWindow()) return;
    QSize room;
    if (sub) {
        auto* area = qobject_cast<Workspace*>(sub->mdiArea());
        if (!area) return;
        room = area->room();
    } else {
        room = dialogRoom();
    }
    const QSize extra = frame->size() - size();
    if (scrolls_) {
        // A body that scrolls still gets the width it comes to need (boxes filled since), as
        // far as the room holds it: it goes sideways only past that.
        const int want = std::min(minimumSizeHint().width() + extra.width(), room.width());
        if (frame->width() < want) {
            frame->resize(want, frame->height());
            if (sub) sub->move(keptInside(sub->pos(), frame->size(), room));
        }
        return;
    }
    // Grown to the height its wrapped labels and bar need at its width, within the room; it
    // scrolls only when the room cannot hold that. A form whose columns would go under one
    // another beyond the room's height gets the width to keep them side by side first.
    QSize need = minimumSizeHint() + extra;
    const int width = widthForRows(this, frame->size(), room, extra);
    need.setHeight(std::max(need.height(), leastHeightAt(this, width, extra)));
    // Contents that came to want more width than when the window was measured last (boxes
    // sized once their data came) get it, as far as the room holds it from where the window
    // stands; a fixed size is kept. A window the user narrowed stays so until then.
    QSize target = need;
    target.setWidth(std::max(target.width(), width));
    if (const int hint = sizeHint().width() + extra.width(); hint > hintWidth_ && !fixedSize(placement_)) {
        hintWidth_ = hint;
        target.setWidth(std::max(target.width(), std::min(hint, room.width() - (sub ? std::max(0, sub->x()) : 0))));
    }
    // So do controls that lack width (a grid shown or filled since, its columns wanting more
    // than its view), as at opening, fixed size or not, as far as the room holds it: the
    // window moves left when its place does not hold the new width.
    if (frame->width() < room.width())
        widenForControls(this, room, [sub, room](QWidget* f) {
            if (sub) sub->move(keptInside(sub->pos(), f->size(), room));
        });
    const QSize now = frame->size();
    if (target.width() <= now.width() && target.height() <= now.height()) return;
    const QSize size = now.expandedTo(target).boundedTo(room);
    if (need.width() > size.width() || need.height() > size.height()) {
        scrollBody();   // more than the room holds
        need = minimumSizeHint() + extra;
    }
    if (size == now) return;
    if (sub) sub->setMinimumSize(need.boundedTo(size));
    frame->resize(size);
    if (sub) sub->move(keptInside(sub->pos(), size, room));
}

bool Window::runActivation() {
    if (!isSignalConnected(QMetaMethod::fromSignal(&Window::activated))) return false;
    emit activated();
    return true;
}

void Window::placeOver(QWidget* owner) {
    QWidget* top = owner ? owner->window() : QApplication::activeWindow();
    // A window already closed (a modal shown just before, waiting to be deleted) owns nothing.
    if (top == this || (top && !top->isVisible())) top = nullptr;
    if (objectName().isEmpty()) setObjectName(QString::fromLatin1(metaObject()->className()));
    setParent(top, Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    // A dialog is sized from its own contents, never from the window that opened it: a fixed
    // size its rule names is its least size; a rule that measures the client area (the
    // child-window rule) gives way to the size its layout asks for.
    const bool fixed = fixedSize(placement_);
    const QSize least = fixed ? placement_(clientOf(top), 0).size() : sizeHint();
    hintWidth_ = sizeHint().width();
    const QRect area = top ? top->frameGeometry() : screenArea();
    const QSize room = dialogRoom();
    QSize need = minimumSizeHint();
    QSize size = openingSize(least, need, room, fixed);
    const int fixedWidth = size.width();
    if (fixed) size.setWidth(widthForRows(this, size, room, QSize()));
    const bool forRows = size.width() > fixedWidth;
    need.setHeight(std::max(need.height(), leastHeightAt(this, size.width(), QSize())));
    size.setHeight(std::max(size.height(), std::min(need.height(), room.height())));
    if (need.width() > size.width() || need.height() > size.height()) {
        scrollBody();
        size.setWidth(std::max(size.width(), std::min(minimumSizeHint().width(), room.width())));
        if (forRows) size.setWidth(std::min(room.width(), size.width() + scrollBarWidth(this)));
    }
    resize(size);
    // Centred over its owner, and kept on the screen.
    move(onScreen(area.center() - rect().center(), size + frameExtra()));
}

int Window::showModal(QWidget* owner) {
    result_ = Cancelled;
    placeOver(owner);

    std::function<void(Window*)> drive;
    if (!dialogs::detail::driveModal(objectName(), drive)) {
        deleteLater();
        return Cancelled;
    }
    const ActivationKept kept(this);
    show();
    raise();
    activateWindow();
    if (!accepted_) {
        QEventLoop loop;
        loop_ = &loop;
        if (drive) QTimer::singleShot(0, this, [this, drive] { drive(this); });
        loop.exec(QEventLoop::DialogExec);
        loop_ = nullptr;
    }
    hide();
    deleteLater();
    return result_;
}

// ---------------------------------------------------------------- Workspace

Workspace::Workspace(QWidget* parent) : QMdiArea(parent) {
    connect(this, &QMdiArea::subWindowActivated, this, &Workspace::onActivated);
    showStartOfFilledText();
}

QSize Workspace::clientSize() const { return clientOf(window()); }

QSize Workspace::room() const {
    return isVisible() ? viewport()->size() : clientSize();
}

QMdiSubWindow* Workspace::open(Window* w) {
    const Opening opening(w);
    const int n = int(subWindowList().size());
    if (w->objectName().isEmpty()) w->setObjectName(QString::fromLatin1(w->metaObject()->className()));
    // The active child; while the program is in the background, the last one active.
    QMdiSubWindow* opener = activeSubWindow() ? activeSubWindow() : window()->isActiveWindow() ? nullptr : last_.data();
    // The control of the opener that had the focus (the view itself for a cell editor, which
    // closes meanwhile).
    QPointer<QWidget> control;
    if (QWidget* f = QApplication::focusWidget(); opener && f && opener->isAncestorOf(f)) {
        control = f;
        for (QWidget* p = f; p && p != opener; p = p->parentWidget())
            if (auto* view = qobject_cast<QAbstractItemView*>(p); view && view != f && view->viewport()->isAncestorOf(f))
                control = view;
    }
    // A window that chose no control starts at its first in reading order (the area would
    // take the first one made).
    if (!w->focusWidget())
        if (QWidget* first = firstControl(w)) first->setFocus(Qt::OtherFocusReason);
    QMdiSubWindow* sub = addSubWindow(w);
    rememberOpener(sub, opener);
    openerFocus_.insert(sub, control);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->installEventFilter(w);
    const QSize client = clientSize();
    const QSize least = w->placement() ? w->placement()(client, n).size() : sub->sizeHint();
    // The sub-window's own minimum: the window's layout's plus the frame and title bar.
    const QSize area = room();
    const bool fixed = fixedSize(w->placement());
    QSize need = sub->minimumSizeHint();
    QSize size = openingSize(least, need, area, fixed);
    // A window whose rule measures the area takes the width its contents ask for (boxes as
    // wide as their columns), as far as the area holds it from its cascade place; a fixed
    // size is kept, its contents narrowed to it.
    w->hintWidth_ = sub->sizeHint().width();
    const QSize frame = need - w->minimumSizeHint();
    const int fixedWidth = size.width();
    if (!fixed) size.setWidth(std::max(size.width(), std::min(w->hintWidth_, area.width() - 6 * n)));
    else size.setWidth(widthForRows(w, size, area, frame));
    const bool forRows = fixed && size.width() > fixedWidth;
    // Grown to the height its wrapped labels and bar need at its width, within the area; it
    // scrolls only when the area cannot hold that.
    need.setHeight(std::max(need.height(), leastHeightAt(w, size.width(), frame)));
    size.setHeight(std::max(size.height(), std::min(need.height(), area.height())));
    if (need.width() > size.width() || need.height() > size.height()) {
        w->scrollBody();   // more than the area holds
        need = w->minimumSizeHint() + frame;   // (the frame's layout still tells the body's)
        // The scroll bar takes its width from the area, as far as it holds it, not from the body.
        size.setWidth(std::max(size.width(), std::min(need.width(), area.width())));
        // So does a fixed size widened for its rows: they keep the width they were given.
        if (forRows) size.setWidth(std::min(area.width(), size.width() + scrollBarWidth(w)));
    }
    sub->setMinimumSize(need.boundedTo(size));
    sub->setGeometry(openingGeometry(w->placement(), client, n, size, area));
    sub->show();
    setActiveSubWindow(sub);
    if (activeSubWindow() != sub || last_ != sub) onActivated(sub);   // area not active yet
    // Laid out and filled: as wide as its controls want (its grid's columns at their
    // readable widths), within the area, where its rule places that size.
    const QSize now = room();
    widenForControls(w, now, [&](QWidget* frame) {
        frame->setGeometry(openingGeometry(w->placement(), client, n, frame->size(), now));
    });
    focusInside(w);
    return sub;
}

void Workspace::onActivated(QMdiSubWindow* sub) {
    if (!sub || sub == last_) return;   // focus left the program, or came back to the same child
    last_ = sub;
    history_.removeAll(sub);
    history_.prepend(sub);
    if (auto* w = qobject_cast<Window*>(sub->widget())) emit w->activated();
}

// ---------------------------------------------------------------- lifetime and activation

bool Workspace::isOpen(const QMdiSubWindow* sub) const {
    // A child whose window accepted closing (its frame closes next) counts as gone.
    return sub && subWindowList().contains(const_cast<QMdiSubWindow*>(sub)) && !sub->isHidden() &&
           (!sub->widget() || !sub->widget()->isHidden());
}

void Workspace::rememberOpener(QMdiSubWindow* sub, QMdiSubWindow* opener) {
    // Entries of children gone without closing (released directly) are dropped here.
    const QList<QMdiSubWindow*> now = subWindowList();
    for (auto it = openers_.begin(); it != openers_.end();)
        it = now.contains(const_cast<QMdiSubWindow*>(it.key())) ? std::next(it) : openers_.erase(it);
    for (auto it = openerFocus_.begin(); it != openerFocus_.end();)
        it = now.contains(const_cast<QMdiSubWindow*>(it.key())) ? std::next(it) : openerFocus_.erase(it);
    history_.removeAll(nullptr);
    openers_.insert(sub, isOpen(opener) ? opener : nullptr);
    if (auto* w = qobject_cast<Window*>(sub->widget()))
        connect(w, &Window::closed, this, [this, s = QPointer<QMdiSubWindow>(sub)] {
            if (s) childClosed(s);
        });
}

void Workspace::forget(const QMdiSubWindow* sub) {
    openerFocus_.remove(sub);
    const QPointer<QMdiSubWindow> opener = openers_.take(sub);
    // The children it opened go back to its own opener.
    for (auto it = openers_.begin(); it != openers_.end(); ++it)
        if (it.value().data() == sub) it.value() = opener;
}

// Runs when the window inside `sub` has accepted closing, before the area lets the frame go:
// the area would otherwise activate (and raise over the rest) the next child in creation
// order, whichever window that is.
void Workspace::childClosed(QMdiSubWindow* sub) {
    const bool active = sub == activeSubWindow() || sub == last_;
    const QPointer<QMdiSubWindow> opener = openers_.value(sub);
    const QPointer<QWidget> control = openerFocus_.take(sub);
    forget(sub);
    history_.removeAll(sub);
    if (!active) return;
    QMdiSubWindow* next = isOpen(opener) ? opener.data() : nullptr;
    for (const QPointer<QMdiSubWindow>& h : std::as_const(history_))
        if (!next && h != sub && isOpen(h)) next = h;
    if (!next) return;
    // Back where the user was in the opener, before its activation hook may move on. The
    // closing window's editors see another window take the focus: nothing of theirs runs.
    if (next == opener && control && next->isAncestorOf(control) && control->isVisible() && control->isEnabled() &&
        !next->isMinimized())
        control->setFocus(Qt::ActiveWindowFocusReason);
    setActiveSubWindow(next);
    if (last_ != next) onActivated(next);   // the area itself is not active
}

Window* Workspace::opener(Window* w) const {
    QMdiSubWindow* sub = w ? w->subWindow() : nullptr;
    QMdiSubWindow* o = sub ? openers_.value(sub).data() : nullptr;
    return o ? qobject_cast<Window*>(o->widget()) : nullptr;
}

Window* Workspace::activeChild() const {
    QMdiSubWindow* sub = currentSubWindow();
    return sub ? qobject_cast<Window*>(sub->widget()) : nullptr;
}

QList<Window*> Workspace::children() const {
    QList<Window*> out;
    for (QMdiSubWindow* sub : subWindowList())
        if (auto* w = qobject_cast<Window*>(sub->widget())) out << w;
    return out;
}

void Workspace::minimizeAll() {
    for (QMdiSubWindow* sub : subWindowList()) sub->showMinimized();
}

void Workspace::fillWindowMenu(QMenu* menu) {
    menu->addAction(QStringLiteral("Organizar"), this, &QMdiArea::tileSubWindows);
    menu->addAction(QStringLiteral("Cascada"), this, &QMdiArea::cascadeSubWindows);
    menu->addAction(QStringLiteral("Cerrar"), this, &QMdiArea::closeActiveSubWindow);
    menu->addAction(QStringLiteral("Minimizar todas"), this, &Workspace::minimizeAll);
}

} // namespace kit
