#pragma once
// Tfgrupvtas, "Grupos y lilneas comerciales": the commercial groups above and the lines
// of the current group below, saved together in one apply that reports every refused row
// (the window then stays open with the changes pending). Rows left without a code are
// dropped. A double click on a line's "Proy.", "Centro" or "Subcen." picks a subcentre in
// the cost-centre register, on one of its accounts an account of the local chart. A save
// re-reads the groups, writes the day's groups and lines into every related company
// (kind "G", journalled under the current group) and closes.

#include "shell/marcos.h"

class QLabel;

class Tfgrupvtas : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfgrupvtas(QWidget* parent = nullptr);

    ds::ClientDataset* CGrupvtas;   // GRUPOS_VENTAS, with nested
    ds::ClientDataset* CLinvtas;    //   LINEAS_VENTAS
    kit::Grid* DBGridEh1;           // groups
    kit::Grid* DBGridEh2;           // lines
    kit::Navigator* DBNavigator1;
    kit::Navigator* DBNavigator2;
    QLabel* Panel1;                 // progress of the replication
    QPushButton* BGrabar;
    QPushButton* BCancelar;

    // The lines grid's double click on grid column `columna`; false when it does nothing.
    bool DBGridEh2DblClick(int columna);

private:
    void tras_grabar();
};
