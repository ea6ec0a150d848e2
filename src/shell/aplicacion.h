#pragma once
// The program's application object: an exception that leaves any event handler (a
// button's click, a timer, a window's activation) reaches the main data module's error
// sink instead of ending the program. It loads Qt's Spanish translations, so the standard
// dialogs speak the program's language.

#include <QApplication>

class TAplicacion : public QApplication {
    Q_OBJECT
public:
    TAplicacion(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
