#pragma once
// Tfrutas, "Definición de rutas": the delivery routes (RUTAS_ENTREGA) in code order. A
// route posted without code is dropped. A double click opens the vehicles search to pick
// one; when the window is active again the picked plate becomes the vehicle of the
// current route (put into edit when it is not being edited). "Selecciona" leaves the
// current route's code in Tfdmfact.ruta_elegida and closes. F2 saves every change,
// reporting each refused route (the rest is saved), and closes only when none was
// refused; Esc discards the changes.

#include "shell/marcos.h"

class Tfrutas : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfrutas(QWidget* parent = nullptr);

    ds::ClientDataset* CRutas;
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;
    QPushButton* BSelecciona;

    void selecciona();
    // The plate picked in the vehicles search (Tfdmter.vehiculo_elegido) into the current
    // route; both hand-offs of the search cleared.
    void FormActivate();
};
