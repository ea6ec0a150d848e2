#pragma once
// "Descuentos clientes": the customers' discount schemes (DESCUENTOS) in one grid. F2
// applies every change in one call that reports each refused row and stores the others;
// with a refused row the window stays open and that row stays pending.

#include "platform/ds/dataset.h"
#include "shell/marcos.h"

class Tfdescuentos : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfdescuentos(QWidget* parent = nullptr);

    ds::ClientDataset* CDesctos;
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;
};
