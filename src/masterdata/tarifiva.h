#pragma once
// "Tarifas de IVA": the VAT rates in one editable grid with their local and NIIF accounts,
// saved in one apply that stops at the first refused row. Account cells open the charts
// as pickers on a double click; "Cta.Ventas" is checked when typed.

#include "shell/marcos.h"

class Tftarifiva : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tftarifiva(QWidget* parent = nullptr);

    ds::ClientDataset* CTarifiva;   // TARIFA_IVA
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;

    // Columns 3 to 11 pick from the local chart, 12 to 20 from the NIIF chart; false for
    // the other columns.
    bool DBGridEh1DblClick(int columna);
};
