#pragma once
// "Mantenimiento": a narrow child window of buttons at the lower left of the main window;
// each button checks its right of module "COMPRAS" and opens a maintenance window.

#include "platform/kit/window.h"

class QPushButton;

class TFMenumant : public kit::Window {
    Q_OBJECT
public:
    explicit TFMenumant(QWidget* parent = nullptr);

    static inline const QString kRechazo =
        QStringLiteral("Acceso no permitido. Comuníquese con el administrador del sistema.");

    // Height 288, width 194, left 1, top = client height - 288 - 120.
    static QRect geometria(QSize cliente);

    // Opens `clase` when the right is granted; else the refusal. False when refused.
    bool abra(int opcion, const QString& clase);
};
