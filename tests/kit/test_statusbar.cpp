#include "kittest.h"
#include "platform/kit/statusbar.h"

#include <QCoreApplication>

using State = kit::StatusBar::State;

namespace {

struct StatusBarTest : ::testing::Test {
    TestScript script;   // counts the beeps
    kit::StatusBar bar;
    void SetUp() override {
        bar.resize(600, 24);
        bar.show();
    }
};

TEST_F(StatusBarTest, WaitingOnlyFromIdle) {
    EXPECT_EQ(bar.state(), State::Idle);
    bar.clearWaiting();
    EXPECT_EQ(bar.state(), State::Idle);
    bar.showWaiting();
    EXPECT_EQ(bar.state(), State::Waiting);
    EXPECT_EQ(bar.text(), QStringLiteral("Solicitando información. Espere un momento..."));
    bar.clearWaiting();
    EXPECT_EQ(bar.state(), State::Idle);
    EXPECT_EQ(bar.text(), QString());

    // A fetch while a warning shows leaves the warning in place, also when the fetch ends.
    bar.showWarning(QStringLiteral("Sin existencia"), 3000);
    bar.showWaiting();
    bar.clearWaiting();
    EXPECT_EQ(bar.state(), State::Warning);
    EXPECT_EQ(bar.text(), QStringLiteral("Advertencia: Sin existencia"));
    EXPECT_EQ(script.beeps(), 1);
    EXPECT_TRUE(script.shown().isEmpty());   // no dialog
}

TEST_F(StatusBarTest, WarningReplacesAnythingAndEndsWithItsTimer) {
    bar.showWaiting();
    bar.showWarning(QStringLiteral("uno"), 30 * 100);   // "DURACION DE LAS ADVERTENCIAS" = 30
    EXPECT_EQ(bar.state(), State::Warning);
    EXPECT_TRUE(bar.timer()->isActive());
    EXPECT_EQ(bar.timer()->interval(), 3000);

    bar.showWarning(QStringLiteral("dos"), 1500);
    EXPECT_EQ(bar.text(), QStringLiteral("Advertencia: dos"));
    EXPECT_EQ(bar.timer()->interval(), 1500);
    EXPECT_EQ(script.beeps(), 2);

    // Drive the real timer: with no time left it fires on the next pass of the loop.
    bar.timer()->setInterval(0);
    bar.timer()->start();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.state(), State::Idle);
    EXPECT_EQ(bar.text(), QString());
    EXPECT_FALSE(bar.timer()->isActive());
}

TEST_F(StatusBarTest, ReminderOnlyWhenNoWarningOrReminderShows) {
    bar.showWarning(QStringLiteral("Cupo excedido"), 2000);
    EXPECT_FALSE(bar.showReminder(QStringLiteral("Pedido pendiente"), 2000));
    EXPECT_EQ(bar.text(), QStringLiteral("Advertencia: Cupo excedido"));
    EXPECT_EQ(script.beeps(), 2);   // the beep sounds anyway

    bar.expire();
    EXPECT_TRUE(bar.showReminder(QStringLiteral("Pedido pendiente"), 2000));
    EXPECT_EQ(bar.state(), State::Reminder);
    EXPECT_EQ(bar.text(), QStringLiteral("RECORDAR: Pedido pendiente"));
    EXPECT_TRUE(bar.timer()->isActive());
    EXPECT_FALSE(bar.showReminder(QStringLiteral("otro"), 2000));
    EXPECT_EQ(bar.text(), QStringLiteral("RECORDAR: Pedido pendiente"));

    // A reminder over the wait message is shown; a warning still replaces a reminder.
    bar.expire();
    bar.showWaiting();
    EXPECT_TRUE(bar.showReminder(QStringLiteral("x"), 100));
    bar.showWarning(QStringLiteral("y"), 100);
    EXPECT_EQ(bar.state(), State::Warning);
}

// Each change is painted before the call returns (the program is busy right after).
TEST_F(StatusBarTest, RepaintsAtOnce) {
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    QCoreApplication::processEvents();
    bar.installEventFilter(&counter);
    bar.showWaiting();
    EXPECT_EQ(counter.paints, 1);
    bar.showWarning(QStringLiteral("z"), 100);
    EXPECT_EQ(counter.paints, 2);
    bar.expire();
    EXPECT_EQ(counter.paints, 3);
}

} // namespace
