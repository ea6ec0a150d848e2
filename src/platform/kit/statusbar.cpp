/*
 * Shows one message at a time over a gradient whose colours tell the state. State changes go
 * through set(), which stores the state, repaints and then emits stateChanged; setMessage alone
 * swaps the text under the current colours. Warnings and reminders start the timer, whose timeout
 * calls expire() and returns the bar to idle.
 */
#include "platform/kit/statusbar.h"

#include "platform/kit/dialogs.h"
#include "platform/kit/skin.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

namespace kit {

StatusBar::StatusBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("StatusBar"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // The timer repeats, so expire() has to stop it.
    timer_.setSingleShot(false);
    connect(&timer_, &QTimer::timeout, this, &StatusBar::expire);
}

QSize StatusBar::sizeHint() const {
    return QSize(400, fontMetrics().height() + 10);
}

void StatusBar::set(State s, const QString& text) {
    // Set before the message, because setMessage repaints at once and paintEvent picks its colours
    // by state_.
    state_ = s;
    setMessage(text);
    emit stateChanged(s);
}

void StatusBar::setMessage(const QString& text) {
    text_ = text;
    setToolTip(text);
    repaint();   // at once: the program is often busy right after
}

void StatusBar::showWaiting() {
    if (state_ != State::Idle) return;
    set(State::Waiting, QString::fromUtf8(kWaitText));
}

void StatusBar::clearWaiting() {
    // A warning that replaced the wait message stays up; when it expires the bar goes to idle, not
    // back to waiting.
    if (state_ != State::Waiting) return;
    set(State::Idle, {});
}

void StatusBar::showWarning(const QString& message, int durationMs) {
    dialogs::beep();
    // Stopped first so that an earlier message's timeout cannot cut this one short.
    timer_.stop();
    timer_.setInterval(std::max(0, durationMs));
    set(State::Warning, QStringLiteral("Advertencia: ") + message);
    timer_.start();
}

bool StatusBar::showReminder(const QString& message, int durationMs) {
    dialogs::beep();
    // The beep has sounded by now, even for a reminder that is turned away.
    if (state_ == State::Warning || state_ == State::Reminder) return false;
    // A negative duration becomes 0, which ends the message on the next pass of the event loop.
    timer_.setInterval(std::max(0, durationMs));
    set(State::Reminder, QStringLiteral("RECORDAR: ") + message);
    timer_.start();
    return true;
}

void StatusBar::expire() {
    timer_.stop();
    set(State::Idle, {});
}

void StatusBar::paintEvent(QPaintEvent* e) {
    const QColor face = QApplication::palette().color(QPalette::Button);
    QColor from = face, to = face, ink = palette().color(QPalette::WindowText);
    switch (state_) {
    case State::Idle: to = QColor(0, 0, 128); break;
    case State::Waiting: from = to = skin().activeColor(); break;
    case State::Warning:
        from = QColor(255, 0, 0);
        to = QColor(128, 0, 0);
        ink = Qt::white;
        break;
    case State::Reminder: to = QColor(255, 255, 0); break;
    }
    {
        // The painter lives in its own block: it must end before QFrame::paintEvent paints on the
        // same widget.
        QPainter p(this);
        QLinearGradient g(rect().topLeft(), rect().topRight());
        g.setColorAt(0, from);
        // Flat up to 55 percent of the width, then blending into `to`, which keeps the start of
        // the text on an even colour.
        g.setColorAt(0.55, from);
        g.setColorAt(1, to);
        p.fillRect(rect(), g);
        if (!text_.isEmpty()) {
            QFont f = font();
            f.setBold(state_ != State::Waiting);
            p.setFont(f);
            p.setPen(ink);
            const QRect r = contentsRect().adjusted(6, 0, -6, 0);
            // Measured with `f`, not the widget's font: bold text is wider and would be cut off
            // without its ellipsis.
            p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft,
                       QFontMetrics(f).elidedText(text_, Qt::ElideRight, r.width()));
        }
    }
    QFrame::paintEvent(e);
}

} // namespace kit
