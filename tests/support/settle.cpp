/*
 * Runs the event loop turn by turn while an application-wide event filter counts what reaches one
 * widget tree; a turn that leaves the count at zero ends the wait.
 */
#include "support/settle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace testsupport {
namespace {

// Counts the events delivered to widgets inside one root.
class Counter : public QObject {
public:
    explicit Counter(QWidget* root) : root_(root) { qApp->installEventFilter(this); }
    ~Counter() override { qApp->removeEventFilter(this); }
    int count = 0;

    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::Timer || !root_) return false;
        // Walking up the parents makes an event for a deeply nested child count for the root.
        for (QObject* o = obj; o; o = o->parent())
            if (o == root_) {
                ++count;
                break;
            }
        return false;
    }

private:
    QPointer<QWidget> root_;
};

} // namespace

bool settles(QWidget* root, int ms) {
    // An event may delete root during a turn; the guarded pointer then turns null and the loop
    // ends as settled.
    QPointer<QWidget> alive(root);
    Counter counter(root);
    QElapsedTimer clock;
    clock.start();
    do {
        counter.count = 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!alive || counter.count == 0) return true;
    } while (clock.elapsed() < ms);
    return false;
}

} // namespace testsupport
