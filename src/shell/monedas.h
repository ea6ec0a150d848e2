#pragma once
// "Monedas": the list of currencies, edited in a grid and saved in one apply. A failed
// save leaves the window open with the changes pending.

#include "shell/marcos.h"

class Tfmonedas : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfmonedas(QWidget* parent = nullptr);

    ds::ClientDataset* CMonedas;   // TIPOS_MONEDA
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;
};
