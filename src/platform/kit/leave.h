#pragma once
// Leaving an editor: what the user does to say "done here". Enter reaching the editor, or
// the focus going from it to another control. A box, a dialog or another window coming
// up, or a menu, takes the focus without the user leaving the editor: nothing runs then.
// (A line editor's editingFinished comes with those too: typing would be handed over in
// the middle of whatever raised the box, and a refusal raise a second box over the first.)

#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QObject;

namespace kit {

// `action` runs each time the user leaves `editor` (a line editor, an editable list, a
// memo; Enter counts for the first two), while `context` lives (as with a connection).
// The actions of one editor run in the order they were set (a Form's, which hands the
// typing to its field, before those a window sets on the same editor, which read that
// field); one that tells the user something (a refusal: an error, information or warning
// box) stops the rest until the next leaving, and the editor keeps the focus with its text
// selected (kit::holdRefused) unless the action itself sent the focus elsewhere or the
// editor was left empty.
void onLeave(QWidget* editor, QObject* context, std::function<void()> action);

// While a window opens (shown, activated, its activation hook run and the focus put where
// it starts), a control that had the focus for a moment and loses it was not left by the
// user: nothing runs. Held by the code that opens the window, for its duration (and while a
// window moves its controls into a scroll area); one held inside another leaves it held.
class Opening {
public:
    explicit Opening(QWidget* window);
    ~Opening();
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;

private:
    QPointer<QWidget> window_;
    bool was_;   // held already when this one began
};

// What a window asks of editingFinished: `action` runs on Enter in `editor`, and when the
// user leaves it after its text changed since the action last ran.
void onEditingFinished(QLineEdit* editor, QObject* context, std::function<void()> action);

// Runs now what the user leaving `editor` runs (its onLeave and onEditingFinished actions),
// as Enter in it does. False when a box told the user something meanwhile (a refusal).
bool leaveNow(QWidget* editor);

// What the window watches of the focused editor in `window`, run now when the user typed
// in it since it last ran (kit::commitTyping, before a key acts). False when a box told
// the user something meanwhile (a refusal): the key's action waits.
bool finishTyping(QWidget* window);
// Whether the focused editor in `window` holds typing finishTyping would hand over.
bool typingToFinish(QWidget* window);

// An editor whose typed value was refused keeps the user there: the focus back in it with
// its text selected, so the next keys typed correct it (at once, or as the box or window
// up meanwhile closes).
void holdRefused(QWidget* editor);

} // namespace kit
