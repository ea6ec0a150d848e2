/*
 * Shows a small frameless box with the product name and revision, centred on the primary screen,
 * and removes it after one second. The caller creates it and calls muestre, which paints it at
 * once and starts the timer that closes it.
 */
#include "shell/acercade.h"

#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

Tfacercade::Tfacercade(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("facercade"));
    setWindowTitle(QStringLiteral("Acerca de"));
    // Closing destroys the object, so it must be created with new, and a pointer to it must not be
    // used after the timer fires.
    setAttribute(Qt::WA_DeleteOnClose);
    // The box takes no keys: the window the user works in stays the active one (at start-up
    // the main window, which activates itself when it shows).
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The size is set before the frame is laid out, because the frame takes its geometry from
    // rect().
    setFixedSize(365, 202);

    auto* marco = new QFrame(this);
    marco->setFrameShape(QFrame::Box);
    marco->setGeometry(rect());
    marco->setStyleSheet(QStringLiteral("QFrame { background: #f4f6f8; border: 1px solid #8a9bb0; }"
                                        "QLabel { border: none; background: transparent; }"));
    auto* v = new QVBoxLayout(marco);
    v->setContentsMargins(18, 16, 18, 12);
    auto* logo = new QLabel(QStringLiteral("<span style=\"font-size:22pt; font-weight:bold; color:#2e5f8a\">"
                                           "Velmora</span>"),
                            marco);
    logo->setObjectName(QStringLiteral("Imglogo"));
    logo->setAlignment(Qt::AlignCenter);
    auto* producto = new QLabel(QStringLiteral("<span style=\"font-size:12pt; color:#40505f\">Compras</span>"), marco);
    producto->setObjectName(QStringLiteral("Imgproducto"));
    producto->setAlignment(Qt::AlignCenter);
    auto* niif = new QLabel(QStringLiteral("N I I F"), marco);
    niif->setObjectName(QStringLiteral("Lbniif"));
    niif->setAlignment(Qt::AlignCenter);
    QFont f = niif->font();
    f.setBold(true);
    niif->setFont(f);
    auto* revision = new QLabel(QStringLiteral("Revisión: 2016.11.17"), marco);
    revision->setObjectName(QStringLiteral("Lbrevision"));
    revision->setAlignment(Qt::AlignRight);
    v->addWidget(logo);
    v->addWidget(producto);
    v->addStretch(1);
    v->addWidget(niif);
    v->addWidget(revision);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &Tfacercade::Timer1Timer);
}

void Tfacercade::muestre() {
    // On a screen with 1920 by 1040 available the centre is (959, 519), and taking off half the
    // box, 182 and 101, puts it at (777, 418). Without a screen the position is left alone.
    if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QRect r = pantalla->availableGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    repaint();   // painted before the start-up goes on
    // Started after painting, so the second counts from when the box is drawn.
    Timer1->start();
}

void Tfacercade::Timer1Timer() {
    Timer1->stop();
    close();
}
