#pragma once
// Tfcentros, "Registro de centros de costo": projects, the cost centres of the current
// project and the subcentres of the current centre (with the "Dist" flag, the branch, 0
// for every branch, and "Usar"), edited together. F2 saves the three levels in one apply
// when the user holds right ("CONTABILIDAD", 20) and closes (a refused save keeps the
// window open with everything pending); without the right it tells so and closes,
// storing nothing. Rows left without a code are dropped.
//
// It is also the picker of a subcentre: "F7:Selecciona" or a double click on a subcentre
// leaves its project, centre and subcentre in Tfdmcnt.proyecto_elegido, centro_elegido
// and subcentro_elegido and closes (kit::Chosen when shown modally). F12 moves between
// the projects and the centres; every activation clears proyecto_elegido and
// centro_elegido.

#include "shell/marcos.h"

class Tfcentros : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfcentros(QWidget* parent = nullptr);

    ds::ClientDataset* CProyectos;    // PROYECTOS, with nested
    ds::ClientDataset* CCentros;      //   CENTROS, with nested
    ds::ClientDataset* CSubcentros;   //     SUBCENTROS
    ds::ClientDataset* CSucursales;   // the branches offered
    kit::Grid* DBGridEh1;             // projects
    kit::Grid* DBGridEh2;             // centres
    kit::Grid* DBGridEh3;             // subcentres
    kit::Navigator* DBNavigator1;
    kit::Navigator* DBNavigator2;
    kit::Navigator* DBNavigator3;
    QPushButton* BGrabar;             // "F2: &Grabar"
    QPushButton* BSelecciona;         // "F7:Selecciona"
    QPushButton* BCancelar;           // "Esc:Cancelar"

    void grabe();         // F2
    void seleccione();    // F7 and the subcentres' double click
    void cambie_rejilla();   // F12
};
