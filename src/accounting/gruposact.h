#pragma once
// Tfgruposact, "Grupos de activos": the fixed-asset groups (useful life in both books,
// whether they are depreciated, the depreciation method) over the subgroups of the
// current group, saved together in one apply; the window closes only when the write was
// stored. F12 moves between the two grids. A group or subgroup that assets name cannot be
// deleted (the database refuses and the edits stay pending).

#include "shell/marcos.h"

class Tfgruposact : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfgruposact(QWidget* parent = nullptr);

    ds::ClientDataset* CGrupos;      // ACTIVOS_GRUPOS, with nested
    ds::ClientDataset* CSubgrupos;   //   ACTIVOS_SUBGRUPO
    ds::ClientDataset* CMetodos;     // the five depreciation methods by name
    kit::Grid* DBGridEh1;            // "Grupos"
    kit::Grid* DBGridEh2;            // "Subgrupos"
    kit::Navigator* DBNavigator1;
    kit::Navigator* DBNavigator2;
    QPushButton* BGrabar;            // "F2:Modificar"
    QPushButton* BSelecciona;        // no caller takes a group back: does nothing
    QPushButton* BSalir;

    void cambie_rejilla();           // F12
};
