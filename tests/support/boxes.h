#pragma once
// Answering the real message boxes a test makes the program show, as a user does: a timer
// looks for the active modal widget and, when it is a message box, makes it the active
// window (as the window system does with a box it shows) and ends it by its keys or a
// click on one of its buttons; once the box is gone, the window under it is made active
// again, as the window system does. With kit::dialogs::showRealBoxes() the program's boxes
// and questions are real boxes, each running its own event loop in the middle of whatever
// raised it, which is what a scripted box never does.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QMessageBox;
class QTimer;
class QWidget;

namespace testsupport {

class BoxAnswerer : public QObject {
public:
    // `choose` names the button a box ends with; by default (or when it answers nullptr)
    // the box gets Enter, which takes its default button.
    explicit BoxAnswerer(std::function<QAbstractButton*(QMessageBox*)> choose = {});
    ~BoxAnswerer() override;

    // Run for an active modal widget that is not a message box (left alone without it).
    std::function<void(QWidget*)> otherModal;

    QStringList texts() const { return texts_; }   // the texts of the boxes ended, in order
    int answered() const { return int(texts_.size()); }
    void clear() { texts_.clear(); }

private:
    void look();

    QTimer* timer_;
    std::function<QAbstractButton*(QMessageBox*)> choose_;
    QStringList texts_;
};

// For a test whose boxes could come one inside another without end (a box whose coming up
// raises the next): the answerer's timer does not fire again while it is answering, so a
// box raised meanwhile would wait for ever. A modal widget still up `ms` after the watchdog
// started fails the running test, and every modal widget is then closed, one per tick,
// until none is left and the test has the control back.
class BoxWatchdog : public QObject {
public:
    explicit BoxWatchdog(int ms = 10000);
    ~BoxWatchdog() override;
    bool fired() const { return fired_; }

private:
    void bite();

    QTimer* timer_;
    int ms_;
    bool fired_ = false;
};

} // namespace testsupport
