/*
 * Two polling timers keep modal widgets from blocking a test: one answers message boxes, the other
 * fails the test and closes whatever modal widget is still up. Both rely on the modal widget's own
 * event loop delivering timer ticks while the code that raised it is blocked, so they must exist
 * before that code runs.
 */
#include "support/boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace testsupport {

BoxAnswerer::BoxAnswerer(std::function<QAbstractButton*(QMessageBox*)> choose)
    : timer_(new QTimer(this)), choose_(std::move(choose)) {
    timer_->setInterval(5);
    connect(timer_, &QTimer::timeout, this, &BoxAnswerer::look);
    timer_->start();
}

BoxAnswerer::~BoxAnswerer() = default;

void BoxAnswerer::look() {
    QWidget* modal = QApplication::activeModalWidget();
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (modal && !box && otherModal && modal->isVisible()) otherModal(modal);
    if (!box || !box->isVisible()) return;
    // The click or key below may end the box and destroy it, so the later check goes through this
    // guarded pointer.
    QPointer<QMessageBox> shown(box);
    texts_ << box->text();
    // The window under the box: the window system makes it active again once the box is gone.
    QWidget* under = box->parentWidget() ? box->parentWidget()->window() : QApplication::activeWindow();
    QPointer<QWidget> back(under != box ? under : nullptr);
    QApplication::setActiveWindow(box);
    if (QAbstractButton* b = choose_ ? choose_(box) : nullptr) {
        QTest::mouseClick(b, Qt::LeftButton);
    } else {
        QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(focus, Qt::Key_Return);
    }
    // A box that took no default button from Enter is closed as dismissed.
    if (shown && shown->isVisible()) shown->reject();
    // Queued for a later event loop pass, so the box's own loop can unwind first; a modal widget
    // raised meanwhile keeps its activation.
    QTimer::singleShot(0, this, [back] {
        if (back && back->isVisible() && !QApplication::activeModalWidget()) QApplication::setActiveWindow(back);
    });
}

BoxWatchdog::BoxWatchdog(int ms) : timer_(new QTimer(this)), ms_(ms) {
    timer_->setInterval(ms);
    connect(timer_, &QTimer::timeout, this, &BoxWatchdog::bite);
    timer_->start();
}

BoxWatchdog::~BoxWatchdog() = default;

void BoxWatchdog::bite() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
        if (fired_) timer_->stop();   // the test has its control back
        return;
    }
    if (!fired_) {
        fired_ = true;
        ADD_FAILURE() << "a modal widget was still up after " << ms_ << " ms: "
                      << modal->metaObject()->className();
        // After this first closing, five more nested boxes take about 100 ms instead of five full
        // periods.
        timer_->setInterval(20);
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
}

} // namespace testsupport
