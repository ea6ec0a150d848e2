#pragma once
// "Descuentos artículos": the article discounts (DESCUENTOS_PRECIOS) in one grid, the
// article list shown by its name and the weekday by its name. A new discount applies all
// day on every weekday. F2 applies every change in one call that reports each refused
// row and stores the others; with a refused row the window stays open and that row stays
// pending.

#include "platform/ds/dataset.h"
#include "shell/marcos.h"

class Tfdesctosart : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfdesctosart(QWidget* parent = nullptr);

    ds::ClientDataset* CDesctos;
    ds::ClientDataset* CListas;   // LISTA_ARTICULOS, for the list's name
    ds::ClientDataset* CDias;     // the weekday names
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;
};
