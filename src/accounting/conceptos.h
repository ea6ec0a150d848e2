#pragma once
// Tfconceptos, "Conceptos": the accounting concepts (CONCEPTO_CONTABLE) that voucher lines
// are classified by, in an editable grid. F2 saves them all and closes (a refused write
// keeps every change pending); Esc and any other way out discard them. Enter, and a double
// click unless opened in consultation mode (Tfdm.modo_consulta, taken at creation), record
// the current row's code in Tfdmcnt.concepto_elegido and close, discarding the changes. A
// row posted without code is dropped; a concept in use cannot be deleted.

#include "shell/marcos.h"

class Tfconceptos : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfconceptos(QWidget* parent = nullptr);

    bool consulta() const { return consulta_; }

    ds::ClientDataset* CConceptos;
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;
    QPushButton* BSelecciona;

    void seleccione();   // Enter

private:
    bool consulta_ = false;
};
