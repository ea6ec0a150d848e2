#pragma once
// "Definición de Fabricantes/marcas": brands (in code order) above, the sub-brands of the
// current brand below, saved together in one apply that reports every refused row. A
// double click on "Proveedor" opens the supplier search to pick; the chosen tax id comes
// back at the next activation. With immediate replication the brands and sub-brands
// changed today are then written into every related company.

#include "masterdata/replicacion.h"
#include "platform/ds/dataset.h"
#include "shell/marcos.h"

class QLabel;

class TFMarcas : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit TFMarcas(QWidget* parent = nullptr);

    ds::ClientDataset* CMarcas;     // MARCAS, with nested
    ds::ClientDataset* CSubmarca;   //   SUBMARCA
    kit::Grid* DBGridEh1;           // brands
    kit::Grid* DBGridEh2;           // sub-brands
    kit::Navigator* DBNavigator1;
    kit::Navigator* DBNavigator2;
    QLabel* Panel1;                 // progress of the replication
    QPushButton* BGrabar;
    QPushButton* BCancelar;

    // "Proveedor" opens the supplier search to pick; false for the other columns.
    bool DBGridEh1DblClick(int columna);
    // Takes the supplier chosen in the search (Tfdmter.nit_elegido) into the row that asked.
    void FormActivate();

private:
    void tras_grabar();
    ds::ClientDataset::Bookmark marca_proveedor_ = 0;   // the row whose "Proveedor" asked
};
