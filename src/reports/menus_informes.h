#pragma once
// The report menus: "Informes" and its sub-menus by article, by supplier and by document.
// Each button checks its right of module "COMPRAS" (when it has one) and opens a report
// range window by class name; the menus stay open.

#include "shell/menu_botones.h"

class Tfmnuinformes : public TMenuBotones {
    Q_OBJECT
public:
    explicit Tfmnuinformes(QWidget* parent = nullptr);
};

class Tfmnuarticulo : public TMenuBotones {
    Q_OBJECT
public:
    explicit Tfmnuarticulo(QWidget* parent = nullptr);
};

class Tfmnuinfxprov : public TMenuBotones {
    Q_OBJECT
public:
    explicit Tfmnuinfxprov(QWidget* parent = nullptr);
};

class Tfmnudocum : public TMenuBotones {
    Q_OBJECT
public:
    explicit Tfmnudocum(QWidget* parent = nullptr);
};
