#pragma once
// "Artículos facturados": the lines of one purchase invoice, for the return window to pick
// the article to return. The opener writes the invoice id into Tfdmfact.id_factura; F2,
// the button or a double click hand the line's code as typed back in Tfdm.articulo_elegido
// and close; Esc closes without answer.

#include "shell/marcos.h"

class Tfartifact : public TMarco {
    Q_OBJECT
public:
    explicit Tfartifact(QWidget* parent = nullptr);

    ds::ClientDataset* CArticfact = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QPushButton *BSeleccionar = nullptr, *BSalir = nullptr;

    void seleccione();
};
