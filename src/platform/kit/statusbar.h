#pragma once
// The main window's message bar: idle, waiting, warning or reminder. A warning or a
// reminder ends when the bar's timer fires (the program's Timer2).

#include <QFrame>
#include <QString>
#include <QTimer>

namespace kit {

class StatusBar : public QFrame {
    Q_OBJECT
public:
    enum class State { Idle, Waiting, Warning, Reminder };

    static inline const char* const kWaitText = "Solicitando información. Espere un momento...";

    explicit StatusBar(QWidget* parent = nullptr);

    // Wait message: only from idle; repainted at once.
    void showWaiting();
    // Back to idle, only from waiting.
    void clearWaiting();
    // Beep; "Advertencia: " + message whatever showed before; the timer (re)starts with
    // the given duration.
    void showWarning(const QString& message, int durationMs);
    // Beep; "RECORDAR: " + message unless a warning or a reminder is showing (then false).
    bool showReminder(const QString& message, int durationMs);
    // Shows a text without changing the state or the timer (the error sink puts the raw
    // message of an error there).
    void setMessage(const QString& text);
    // The timer's event: back to idle and stop.
    void expire();

    State state() const { return state_; }
    QString text() const { return text_; }
    QTimer* timer() { return &timer_; }

    QSize sizeHint() const override;

signals:
    void stateChanged(kit::StatusBar::State state);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void set(State s, const QString& text);
    State state_ = State::Idle;
    QString text_;
    QTimer timer_;
};

} // namespace kit
