#pragma once
// Base of the program's work windows and the MDI area that holds them.
//
//   class Tfejemplo : public kit::Window {          // thin window class
//       Tfejemplo(QWidget* p = nullptr) : kit::Window(p) {
//           setPlacement(kit::centred({370, 287}));  // default: kit::childRule()
//           bindKey(Qt::Key_F2, botongrabar);        // clicks the button (no Shift/Ctrl/Alt)
//           setAskBeforeCancel(true);                // capture window: Esc asks first
//           connect(this, &kit::Window::activated, this, &Tfejemplo::FormActivate);
//       }
//   };
//   workspace->open(new Tfejemplo);                  // child window, released when closed
//   int r = (new Tfpicker)->showModal(this);         // modal: kit::Chosen or kit::Cancelled
//
// Keys (seen by the window before its controls, wherever the focus is in it, also when it
// is on the child window's frame or, the child just opened, nowhere): bound keys; then the
// key a shown button's caption names clicks that button (kit/button_keys.h); Enter/Return
// moves to the next control as Tab does (not in multi-line text, lists and grids, and on a
// focused button it clicks it); Tab, Shift+Tab and Enter follow the order the window's
// layouts show its controls in (kit/reading_order.h), and Tab and Shift+Tab leave
// multi-line text (Enter stays a new line there) and a page shown in the window too; Esc
// closes the window (a capture window asks first), except while the focused control
// edits: an item view with a cell editor open, or a control that says it takes Esc now
// (kit::EscapeTaker, e.g. a grid whose row is being edited) gets it.

#include <QHash>
#include <QKeyCombination>
#include <QList>
#include <QMdiArea>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QAbstractButton;
class QEventLoop;
class QMdiSubWindow;
class QMenu;

namespace kit {

inline constexpr int Chosen = 1;      // modal result of a pick
inline constexpr int Cancelled = 2;   // modal result of Esc / close

// The question asked when a capture window is cancelled.
inline const char* const kCancelQuestion = "Si cancela ahora perderá los datos no grabados, continuar?";

// Hands pending typing in a window to the data, as leaving the control would: the open
// cell editor of a grid, the editors of every kit::Form, and the focused plain editor whose
// window takes its value when it is left (kit::onLeave, kit::onEditingFinished, a
// kit::DateBox). False when a value was refused
// (its text stays for correction and the message was shown). Bound keys do it before their
// action and skip the action on a refusal; a button that saves calls it first.
bool commitTyping(QWidget* window);
// Whether typing in `window` waits to be handed over as commitTyping does (a grid's open
// cell editor, a Form's editor, a date box, the focused plain editor).
bool typingPending(QWidget* window);

// Reads a hand-off field and clears it.
inline QString take(QString& field) { return std::exchange(field, QString()); }

// Where a child window goes: from the main window's client size and the number n of
// child windows open before it.
using Placement = std::function<QRect(QSize client, int n)>;

// height = client h - 8n - heightAllowance, width = client w - 6n - widthAllowance, at (6n, 8n).
QRect childGeometry(QSize client, int n, int heightAllowance = 120, int widthAllowance = 130);
// A fixed size centred: top = ceil((client h - h - heightAllowance) / 2),
// left = ceil((client w - w - widthAllowance) / 2).
QRect centredGeometry(QSize client, QSize size, int heightAllowance = 120, int widthAllowance = 125);

Placement childRule(int heightAllowance = 120, int widthAllowance = 130);
Placement centred(QSize size, int heightAllowance = 120, int widthAllowance = 125);
// A fixed size where the child-window rule places a window: (6n, 8n).
Placement cascaded(QSize size);
// Whether a placement rule gives one size whatever the client area (a fixed size, kept as
// the window's width), rather than measuring the area (the child-window rule).
bool fixedSize(const Placement& p);

// The size a window opens at. `least` is what its placement rule gives (the sizes the
// rules and the windows name were set for another platform's fonts and metrics: they are
// least sizes). A window whose layout needs more (`need`, its minimum size) grows by one
// factor on both sides, so it keeps its proportions, and never beyond `room` (the MDI
// area, or the owner of a modal window); what still does not fit scrolls. A window of
// `fixed` size grows only on the side its layout needs more of: it is never made wider
// because it needed more height.
QSize openingSize(QSize least, QSize need, QSize room, bool fixed = false);
// Where a window of placement `p` goes at size `size` in an area of `room`: the rule's
// own position for that size (a centred window is centred with its final size), moved
// inside the area when it would stick out.
QRect openingGeometry(const Placement& p, QSize client, int n, QSize size, QSize room);

// Implemented by a control that wants Esc for itself at times (a grid cancelling the row
// being edited); while takesEscape() is true the window leaves Esc to it.
class EscapeTaker {
public:
    virtual bool takesEscape() const = 0;

protected:
    ~EscapeTaker() = default;
};

class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    void setPlacement(Placement p) { placement_ = std::move(p); }
    // A fixed size, centred in the main window's client area (kit::centred) and resized now.
    void setFixedPlacement(QSize size);
    const Placement& placement() const { return placement_; }

    // Key bindings. A binding without modifiers acts only while no Shift, Ctrl or Alt is
    // held; one with modifiers acts while those are held.
    void bindKey(QKeyCombination key, std::function<void()> action);
    void bindKey(QKeyCombination key, QAbstractButton* button);   // clicks it when enabled
    // The keys bound, in binding order.
    QList<QKeyCombination> boundKeys() const;
    // Whether `key` is bound to clicking `button`.
    bool bindsKeyTo(QKeyCombination key, const QAbstractButton* button) const;
    void setEnterAsTab(bool on) { enterAsTab_ = on; }
    void setAskBeforeCancel(bool on) { askBeforeCancel_ = on; }   // capture windows
    bool askBeforeCancel() const { return askBeforeCancel_; }
    // Asked each time the window is about to close, before the capture question (not when
    // closing was confirmed through done()); false keeps the window open.
    std::function<bool()> mayClose;

    // Closes the window (its MDI frame too); the window is released afterwards.
    void closeWindow();
    // Ends a modal showing with the result, or closes a child window. Never asks.
    void done(int result);

    // Shows the window modally over owner and returns its result (Cancelled when it was
    // closed otherwise). The object is deleted once control returns to the event loop.
    int showModal(QWidget* owner = nullptr);
    // What showModal does before it shows the window: a dialog of owner's window (the
    // active window when null), application-modal, centred over it at its opening size,
    // which comes from the window itself (a fixed size of its rule, else its layout's size
    // hint, grown to its minimum) within the screen, never from the owner's size.
    void placeOver(QWidget* owner);
    bool isShownModally() const { return loop_ != nullptr; }
    int result() const { return result_; }

    QMdiSubWindow* subWindow() const;

    // Puts the window's contents in a scroll area (once): used when the window cannot get
    // the room its layout needs. True while they scroll.
    void scrollBody();
    bool bodyScrolls() const { return scrolls_; }

    // Runs the activation hook as if the window had just become active; false when no
    // one listens to activated().
    bool runActivation();

    // Used by the key router: handles a key pressed in this window; true when consumed.
    bool handleKey(QKeyEvent* e);
    bool wantsKey(QKeyEvent* e) const;

signals:
    // Every time the window becomes the active child again (and once when first shown).
    void activated();
    // The window accepted closing; emitted before it is released.
    void closed();

protected:
    // Looked at before the bindings; return true to consume the key.
    virtual bool keyPreview(QKeyEvent*) { return false; }
    // Tab, Shift+Tab and Enter as Tab go to the next (previous) control in reading order
    // (kit/reading_order.h), round from the last to the first.
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;
    bool event(QEvent* e) override;

private:
    // After opening: grows the window (or its MDI frame) when its contents came to need
    // more than it has (texts and lists filled once shown), within its room; scrolls the
    // body when the room is not enough.
    void growToContents();
    struct Binding {
        QKeyCombination key;
        std::function<void()> action;
        QPointer<QAbstractButton> button;   // the button it clicks, when bound to one
    };
    const Binding* findBinding(QKeyEvent* e) const;

    Placement placement_;
    std::vector<Binding> bindings_;
    bool enterAsTab_ = true;
    bool askBeforeCancel_ = false;
    bool confirmed_ = false;     // closing already agreed: no question
    bool accepted_ = false;      // closeEvent accepted once
    bool frameClosing_ = false;  // the MDI frame is closing and asked the window
    bool scrolls_ = false;       // the contents are in a scroll area (scrollBody)
    int hintWidth_ = 0;          // the width the contents asked for when last measured (frame included)
    int result_ = Cancelled;
    QEventLoop* loop_ = nullptr;
    friend class Workspace;
};

// The main window's MDI area.
class Workspace : public QMdiArea {
    Q_OBJECT
public:
    explicit Workspace(QWidget* parent = nullptr);

    // Opens w as a child window placed by its placement rule (grown to what its layout needs,
    // see openingSize; that is also the least the user can shrink it to), active, holding
    // the focus (the control it chose, else its first), released when closed.
    // The child active at that moment is its opener: when w closes while active, its
    // opener becomes active again (or, that one gone, the child active most recently), so
    // the answer of a picker reaches the window that asked, and no other child moves in
    // front of the rest; the other children keep their place and state. The focus goes back
    // to the control of the opener that had it (a grid whose cell editor opened a search:
    // the grid), before the opener's activation runs.
    QMdiSubWindow* open(Window* w);
    // The child that opened w (the nearest one still open), nullptr when none.
    Window* opener(Window* w) const;
    // The active (or last active) child window, nullptr when none is open.
    Window* activeChild() const;
    QList<Window*> children() const;
    // Size the placement rules measure: the top-level window's client area (without its
    // menu bar); the area's own size when it is itself the top-level window.
    QSize clientSize() const;
    // Room a child window may take: the area's visible part (the client size until the
    // area shows).
    QSize room() const;
    void minimizeAll();
    // Adds the standard window entries: Organizar, Cascada, Cerrar, Minimizar todas.
    void fillWindowMenu(QMenu* menu);

private:
    void onActivated(QMdiSubWindow* sub);
    QPointer<QMdiSubWindow> last_;

    // Lifetime and activation of the children (see open()).
    void rememberOpener(QMdiSubWindow* sub, QMdiSubWindow* opener);
    void childClosed(QMdiSubWindow* sub);
    void forget(const QMdiSubWindow* sub);
    bool isOpen(const QMdiSubWindow* sub) const;
    QHash<const QMdiSubWindow*, QPointer<QMdiSubWindow>> openers_;
    // The control of its opener that had the focus when a child opened: the focus goes
    // back there when the child closes and its opener is active again.
    QHash<const QMdiSubWindow*, QPointer<QWidget>> openerFocus_;
    QList<QPointer<QMdiSubWindow>> history_;   // the children as activated, latest first
};

} // namespace kit
