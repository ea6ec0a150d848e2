#pragma once
// "Mantenimiento": a narrow child window of buttons at the lower left of the main window;
// each button checks its right of module "COMPRAS" and opens a maintenance window.

#include "shell/menu_botones.h"

class TFMenumant : public TMenuBotones {
    Q_OBJECT
public:
    explicit TFMenumant(QWidget* parent = nullptr);

    // Height 288, width 194, left 1, top = client height - 288 - 120.
    static QRect geometria(QSize cliente);
};
