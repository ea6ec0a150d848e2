#pragma once
// A small menu window: a column of buttons fed by a table (caption, access right of module
// "COMPRAS" or none, window class). A button with a right opens its window only when the
// right is granted, else it shows the refusal; a window nobody registered is reported as
// not available. The menu stays open after opening a window; Esc closes it.

#include "platform/kit/window.h"

#include <vector>

class QPushButton;

struct BotonMenu {
    const char* nombre;     // object name
    const char* texto;      // caption with its accelerator
    int opcion;             // access right ("COMPRAS", opcion); kSinDerecho = none
    const char* clase;      // window opened by class name
};

class TMenuBotones : public kit::Window {
    Q_OBJECT
public:
    static constexpr int kSinDerecho = -1;
    static inline const QString kRechazo =
        QStringLiteral("Acceso no permitido. Comuníquese con el administrador del sistema.");

    TMenuBotones(QWidget* parent, const QString& nombre, const QString& titulo, const std::vector<BotonMenu>& botones);

    // Opens `clase` when the right is granted (or there is none); else the refusal. False
    // when refused.
    bool abra(int opcion, const QString& clase);
    QPushButton* boton(const QString& nombre) const;

protected:
    // Buttons of a fixed size one below the other at steps of their height, on a panel
    // of the given background colour (the report menus), instead of the stretched column.
    void botones_fijos(QSize tamano, const QColor& fondo);

private:
    std::vector<QPushButton*> botones_;
};
