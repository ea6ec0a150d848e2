#pragma once
// "Grupos de inventario": inventory families, the groups of the current family and the
// subgroups of the current group in three grids over one tree (CFamilia -> CGrupo ->
// CSubgrupo), saved in one apply that reports every refused row. Families and groups
// carry local and NIIF accounts: typed ones are checked against the charts ("?" opens the
// chart), a double click on an account cell opens the chart as a picker. Groups and
// subgroups carry a picture, shown in a panel and loaded from a file. With immediate
// replication the whole tree is then written into every related company.

#include "platform/ds/dataset.h"
#include "shell/marcos.h"
#include "shell/panel_imagen.h"

class QLabel;

class TFGrupinve : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit TFGrupinve(QWidget* parent = nullptr);

    ds::ClientDataset* CFamilia;    // FAMILIA_INVENTARIO, with nested
    ds::ClientDataset* CGrupo;      //   GRUPO_INVENTARIO, with nested
    ds::ClientDataset* CSubgrupo;   //     SUBGRUPO_INVENTARIO
    kit::Grid* DBGridEh1;           // families
    kit::Grid* DBGridEh2;           // groups
    kit::Grid* DBGridEh3;           // subgroups
    kit::Navigator* DBNavigator1;
    kit::Navigator* DBNavigator2;
    kit::Navigator* DBNavigator3;
    TPanelImagen* PImagenGrupo;     // "Imagen del grupo"
    TPanelImagen* PImagenSubgrupo;
    QLabel* Panel1;                 // progress of the replication
    QPushButton* BGrabar;
    QPushButton* BCancelar;

    // Double clicks; each answers whether the window took it (no cell editor then).
    // Columns 4-14 pick from the local chart, 15-25 from the NIIF chart.
    bool DBGridEh1DblClick(int columna);
    // Columns 7-17 local chart, 18-28 NIIF chart, 31 the group's picture.
    bool DBGridEh2DblClick(int columna);
    // Puts the row into editing; column 4 shows the subgroup's picture.
    bool DBGridEh3DblClick(int columna);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void nueva_familia(ds::ClientDataset& d);
    void nuevo_grupo(ds::ClientDataset& d);
    void reglas_cuentas();
    void tras_grabar();
};
