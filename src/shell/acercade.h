#pragma once
// "Acerca de": a borderless box that stays on top, shows the product's marks and the
// revision, and closes itself one second after it is shown (splash screen at start-up
// and the help menu's about box). It is shown without taking the activation from the
// window the user works in, and released when it closes.

#include <QWidget>

class QTimer;

class Tfacercade : public QWidget {
    Q_OBJECT
public:
    explicit Tfacercade(QWidget* parent = nullptr);

    // Shows the box centred on the desktop, paints it at once and starts its timer.
    void muestre();

    QTimer* Timer1 = nullptr;   // 1,000 ms, single shot: closes the box
    void Timer1Timer();
};
