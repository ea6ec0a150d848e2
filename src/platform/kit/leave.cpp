#include "platform/kit/leave.h"

#include "platform/kit/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

#include <vector>

namespace kit {

namespace {

const QString kName = QStringLiteral("kit_leaving");
const char* const kOpening = "kit_opening";

bool inOpening(const QObject* o) {
    for (; o; o = o->parent())
        if (o->property(kOpening).toBool()) return true;
    return false;
}

QString textOf(QWidget* editor) {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) return line->text();
    if (auto* list = qobject_cast<QComboBox*>(editor)) return list->currentText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) return memo->toPlainText();
    if (auto* memo = qobject_cast<QTextEdit*>(editor)) return memo->toPlainText();
    return {};
}

// Watches one editor; it lives as long as the editor. The first one set on an editor
// hears its leaving for all of them and runs them in the order they were set: what the
// editor's own form does with the typing (the field takes it, its rule runs) comes before
// what a window asks of the same leaving, which reads the field the form wrote.
class Leaving : public QObject {
public:
    Leaving(QWidget* editor, QObject* context, std::function<void()> action, bool onlyChanged)
        : QObject(editor), context_(context), contextType_(context ? context->metaObject() : nullptr),
          action_(std::move(action)), onlyChanged_(onlyChanged) {
        const bool first = editor->findChildren<QObject*>(kName, Qt::FindDirectChildrenOnly).isEmpty();
        setObjectName(kName);
        if (first) editor->installEventFilter(this);
        QLineEdit* line = qobject_cast<QLineEdit*>(editor);
        if (auto* list = qobject_cast<QComboBox*>(editor)) line = list->lineEdit();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
            connect(memo, &QPlainTextEdit::textChanged, this, [this] { typed_ = true; });
        if (auto* memo = qobject_cast<QTextEdit*>(editor))
            connect(memo, &QTextEdit::textChanged, this, [this] { typed_ = true; });
        if (!line) return;
        if (first) connect(line, &QLineEdit::returnPressed, this, [this, editor] { runAll(editor, false); });
        connect(line, &QLineEdit::textEdited, this, [this] { typed_ = true; });
        if (onlyChanged_) connect(line, &QLineEdit::textChanged, this, [this] { changed_ = true; });
    }

    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::FocusOut) return false;
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason || inOpening(obj)) return false;
        auto* editor = qobject_cast<QWidget*>(obj);
        if (!editor) return false;
        const QPointer<QWidget> w(editor);
        QWidget* going = QApplication::focusWidget();   // where the user sent the focus
        const bool empty = textOf(editor).isEmpty();
        if (!runAll(editor, true) && w && !empty) {
            // Refused: the user stays in the box to correct what was typed, unless the rule
            // itself sent the focus somewhere else. A box left empty lets the user go on.
            QWidget* now = QApplication::focusWidget();
            if (!now || now == going) holdRefused(w);
        }
        // Refused, the editor took the focus back (kit::holdRefused): the focus it lost
        // meanwhile is no news to it (it would drop the selection of the text to correct).
        QWidget* now = QApplication::focusWidget();
        return w && now && (now == w || w->isAncestorOf(now));
    }

    // Every watcher of `editor` in the order they were set (on leaving, those asking for a
    // change only when their text changed); one that tells the user something (a refusal)
    // stops the rest, which run at the next leaving. False when a box told something.
    static bool runAll(QWidget* editor, bool leaving) {
        const int told = dialogs::told();
        for (const QPointer<Leaving>& l : of(editor)) {
            if (!l || (leaving && l->onlyChanged_ && !l->changed_)) continue;
            l->run();
            if (dialogs::told() != told) return false;
        }
        return true;
    }

    static std::vector<QPointer<Leaving>> of(QWidget* editor) {
        std::vector<QPointer<Leaving>> watchers;
        for (QObject* l : editor->findChildren<QObject*>(kName, Qt::FindDirectChildrenOnly))
            watchers.emplace_back(static_cast<Leaving*>(l));   // only a Leaving bears the name
        return watchers;
    }

    // Typing not handed over yet: what leaving would run, now.
    void finish() {
        if (typed_) run();
    }
    bool typed() const { return typed_; }

    void run() {
        changed_ = false;
        typed_ = false;
        if (alive()) action_();
    }

    // The context is not being torn down: while a window's destructor runs, its editors lose
    // the focus after the window's own members are gone, and its type reads as a base's.
    bool alive() const { return context_ && context_->metaObject()->inherits(contextType_); }

private:
    QPointer<QObject> context_;
    const QMetaObject* contextType_;
    std::function<void()> action_;
    bool onlyChanged_;
    bool changed_ = false;
    bool typed_ = false;   // the user typed since the action last ran
};

} // namespace

Opening::Opening(QWidget* window) : window_(window), was_(window->property(kOpening).toBool()) {
    window_->setProperty(kOpening, true);
}

Opening::~Opening() {
    if (window_ && !was_) window_->setProperty(kOpening, QVariant());   // an outer one holds on
}

void onLeave(QWidget* editor, QObject* context, std::function<void()> action) {
    new Leaving(editor, context, std::move(action), false);
}

void onEditingFinished(QLineEdit* editor, QObject* context, std::function<void()> action) {
    new Leaving(editor, context, std::move(action), true);
}

namespace {
// The watchers of the focused editor in `window` (or of the list or panel around it).
std::vector<QPointer<Leaving>> focusedWatchers(QWidget* window) {
    std::vector<QPointer<Leaving>> watchers;
    QWidget* focus = QApplication::focusWidget();
    if (!window || !focus || !window->isAncestorOf(focus)) return watchers;
    for (QWidget* w = focus; w && w != window; w = w->parentWidget())
        for (QObject* l : w->findChildren<QObject*>(kName, Qt::FindDirectChildrenOnly))
            watchers.emplace_back(static_cast<Leaving*>(l));   // only a Leaving bears the name
    return watchers;
}
} // namespace

bool leaveNow(QWidget* editor) {
    return !editor || Leaving::runAll(editor, false);
}

bool finishTyping(QWidget* window) {
    const int told = dialogs::told();
    for (const QPointer<Leaving>& l : focusedWatchers(window))
        if (l) l->finish();
    return dialogs::told() == told;
}

bool typingToFinish(QWidget* window) {
    for (const QPointer<Leaving>& l : focusedWatchers(window))
        if (l && l->typed()) return true;
    return false;
}

void holdRefused(QWidget* editor) {
    if (!editor) return;
    QWidget* focus = editor;
    while (focus->focusProxy()) focus = focus->focusProxy();
    QLineEdit* line = qobject_cast<QLineEdit*>(focus);
    if (auto* box = qobject_cast<QComboBox*>(focus)) line = box->lineEdit();
    if (line) {
        line->selectAll();
        // Again once the focus changes under way are done (a line editor the focus leaves
        // drops its selection), also while its window waits to be active again.
        QTimer::singleShot(0, line, [line] {
            if (line->window()->focusWidget() == line) line->selectAll();
        });
    }
    // Not while a box or a window of its own is up: the focus comes back when it closes.
    // Nor for a second refusal the focus coming back raises (another refused editor it
    // leaves): the first keeps it.
    static bool holding = false;
    QWidget* modal = QApplication::activeModalWidget();
    if (holding || QApplication::activePopupWidget() || (modal && !modal->isAncestorOf(editor))) return;
    holding = true;
    focus->setFocus(Qt::OtherFocusReason);
    holding = false;
}

} // namespace kit
