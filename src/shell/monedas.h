#pragma once
// "Monedas": the list of currencies, edited in a grid and saved in one apply. A failed
// save leaves the window open with the changes pending.

#include "platform/dataset.h"
#include "platform/window.h"

class QPushButton;

namespace kit {
class Grid;
class Navigator;
} // namespace kit

class Tfmonedas : public kit::Window {
    Q_OBJECT
public:
    explicit Tfmonedas(QWidget* parent = nullptr);
    ~Tfmonedas() override;

    ds::ClientDataset* CMonedas;   // TIPOS_MONEDA
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;

    // Applies every change; closes when saved, stays open (changes pending) otherwise.
    bool grabar();
};
