#pragma once
// The five small lists that describe a vehicle, one window class over a table row each:
// Tftipovehi ("Tipos vehículo"), Tfvehilinea ("Linea vehículos"), Tfvehimarca
// ("Vehículo marcas"), Tfvehicarroc ("Carrocería vehículos") and Tfasegura
// ("Aseguradoras"). A grid of code and name over the whole table with a navigator; a row
// posted without code is dropped; F2 saves every change in one apply and closes, and a
// refused apply (a duplicate code, an entry a vehicle uses) keeps the window with every
// change pending; Esc discards them. All but the vehicle types sort by a click on a
// title and offer the grid's find dialog (Ctrl+F).

#include "shell/marcos.h"

// One list: its window class, caption, table, code column (with its title) and name column.
struct ListaVehiculo {
    const char* clase;
    const char* titulo;
    const char* tabla;
    const char* codigo;
    const char* etiqueta;
    const char* nombre;
    bool ordena_y_busca;   // title-click sort and the find dialog

    static const ListaVehiculo tipos, lineas, marcas, carrocerias, aseguradoras;
};

class TListaVehiculo : public TMarcoMaestro {
    Q_OBJECT
public:
    TListaVehiculo(const ListaVehiculo& lista, QWidget* parent = nullptr);

    const ListaVehiculo& lista;
    ds::ClientDataset* CLista;
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;
};
