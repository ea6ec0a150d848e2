/*
 * Drives the alert window as a user would: children are found by object name, clicked with
 * simulated mouse events, and checked through their labels and the signals they cause. The fixture
 * queues three alerts and pops the window up, so its tests begin on the first one. They cover
 * moving between alerts, the signals reported, and placement and clearing. A separate test checks
 * that escaped text reads as typed once rendered.
 */
#include "platform/kit/alertwindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct AlertTest : ::testing::Test {
    kit::AlertWindow alert;
    // These names must match the object names the window gives its children; findChild returns
    // null for one it does not find.
    QLabel* message() { return alert.findChild<QLabel*>(QStringLiteral("Mensaje")); }
    QLabel* position() { return alert.findChild<QLabel*>(QStringLiteral("Posicion")); }
    QToolButton* tool(const char* name) { return alert.findChild<QToolButton*>(QString::fromLatin1(name)); }
    void SetUp() override {
        // The ids 12, 15 and 19 differ from the indexes 0, 1 and 2, so a signal carrying one in
        // place of the other is noticed.
        alert.add(QStringLiteral("12<br><b>Primero</b>"), QColor(255, 128, 255), 12);
        alert.add(QStringLiteral("15<br><b>Segundo</b>"), QColor(255, 255, 128), 15);
        alert.add(QStringLiteral("19<br><b>Tercero</b>"), QColor(128, 255, 255), 19);
        alert.popup();
    }
};

TEST_F(AlertTest, NavigatesWithPositionAndButtons) {
    EXPECT_EQ(alert.count(), 3);
    // The label counts from 1 while index() counts from 0.
    EXPECT_EQ(position()->text(), QStringLiteral("1 of 3"));
    EXPECT_FALSE(tool("Anterior")->isEnabled());
    EXPECT_TRUE(message()->text().contains(QStringLiteral("Primero")));

    QTest::mouseClick(tool("Siguiente"), Qt::LeftButton);
    QTest::mouseClick(tool("Siguiente"), Qt::LeftButton);
    EXPECT_EQ(position()->text(), QStringLiteral("3 of 3"));
    // A click on a disabled button does nothing, so the limit itself is tried by calling next()
    // directly.
    EXPECT_FALSE(tool("Siguiente")->isEnabled());
    alert.next();   // past the end stays on the last
    EXPECT_EQ(alert.index(), 2);
    QTest::mouseClick(tool("Anterior"), Qt::LeftButton);
    EXPECT_EQ(alert.index(), 1);
    EXPECT_TRUE(message()->text().contains(QStringLiteral("Segundo")));
    EXPECT_EQ(position()->text(), QStringLiteral("2 of 3"));
}

TEST_F(AlertTest, ClickAndReplyReportTheAlertShowing) {
    // A spy records only what is emitted after it is made, so all three come before the first
    // click.
    QSignalSpy clicked(&alert, &kit::AlertWindow::messageClicked);
    QSignalSpy replied(&alert, &kit::AlertWindow::replyClicked);
    QSignalSpy closed(&alert, &kit::AlertWindow::closed);
    alert.next();
    QTest::mouseClick(message(), Qt::LeftButton);
    // ASSERT stops the test here, before clicked[0] could index an empty list.
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 1);
    EXPECT_EQ(clicked[0][1].toInt(), 15);   // only the second alert
    EXPECT_TRUE(alert.isVisible());        // the owner decides what to hide

    alert.next();
    QTest::mouseClick(alert.findChild<QPushButton*>(QStringLiteral("Contestar")), Qt::LeftButton);
    ASSERT_EQ(replied.count(), 1);
    EXPECT_EQ(replied[0][1].toInt(), 19);

    QTest::mouseClick(tool("Cerrar"), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(alert.isVisible());
}

TEST_F(AlertTest, CentredOnTheScreenAndClearedForTheNextPoll) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The distance adds both axes, so one pixel of rounding in each still passes.
    EXPECT_LE((alert.geometry().center() - screen.center()).manhattanLength(), 2);
    alert.clear();
    EXPECT_EQ(alert.count(), 0);
    // With no alerts the label is blank, not "0 of 0".
    EXPECT_EQ(position()->text(), QString());
    QSignalSpy clicked(&alert, &kit::AlertWindow::messageClicked);
    QTest::mouseClick(message(), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 0);
    alert.add(QStringLiteral("nuevo"), Qt::white);
    // Counting starts afresh after clear(), and the label follows add() without another popup().
    EXPECT_EQ(position()->text(), QStringLiteral("1 of 1"));
}

TEST(AlertEscape, DatabaseTextCannotInjectMarkup) {
    const QString fromDb = QStringLiteral("<img src=x> & \"ver\" 'ya'\nfin <br>");
    const QString escaped = kit::escapeRich(fromDb);
    // The newline becomes a real <br>, while the typed <br> turns into visible text.
    EXPECT_EQ(escaped, QStringLiteral("&lt;img src=x&gt; &amp; &quot;ver&quot; &#39;ya&#39;<br>fin &lt;br&gt;"));

    kit::AlertWindow alert;
    alert.add(QStringLiteral("7<br><b>") + kit::escapeRich(QStringLiteral("<i>hola</i> & adiós")) +
                  QStringLiteral("</b>"),
              Qt::white);
    auto* label = alert.findChild<QLabel*>(QStringLiteral("Mensaje"));
    // Rendering the label's HTML gives what a reader sees: the <br> reads as a newline, the bold
    // tags vanish and the escaped <i> stays.
    QTextDocument doc;
    doc.setHtml(label->text());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("7\n<i>hola</i> & adiós"));
}

} // namespace
