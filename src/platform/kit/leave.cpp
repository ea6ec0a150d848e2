#include "platform/kit/leave.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

namespace kit {

namespace {

// Watches one editor; it lives as long as the editor.
class Leaving : public QObject {
public:
    Leaving(QWidget* editor, QObject* context, std::function<void()> action, bool onlyChanged)
        : QObject(editor), context_(context), action_(std::move(action)), onlyChanged_(onlyChanged) {
        editor->installEventFilter(this);
        QLineEdit* line = qobject_cast<QLineEdit*>(editor);
        if (auto* list = qobject_cast<QComboBox*>(editor)) line = list->lineEdit();
        if (!line) return;
        connect(line, &QLineEdit::returnPressed, this, [this] { run(); });
        if (onlyChanged_) connect(line, &QLineEdit::textChanged, this, [this] { changed_ = true; });
    }

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::FocusOut) return false;
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && (!onlyChanged_ || changed_)) run();
        return false;
    }

private:
    void run() {
        changed_ = false;
        if (context_) action_();
    }

    QPointer<QObject> context_;
    std::function<void()> action_;
    bool onlyChanged_;
    bool changed_ = false;
};

} // namespace

void onLeave(QWidget* editor, QObject* context, std::function<void()> action) {
    new Leaving(editor, context, std::move(action), false);
}

void onEditingFinished(QLineEdit* editor, QObject* context, std::function<void()> action) {
    new Leaving(editor, context, std::move(action), true);
}

} // namespace kit
