#pragma once
// "Interfaz contable": the modal picker of an accounting interface. It holds no data: the
// data module that chooses creates it through the registry, binds its grid "DBGridEh1" to
// its list of interfaces (ID, NOMBRE) and takes the list's current row when the picker
// answers kit::Chosen (F2, Enter or a double click); Esc answers kit::Cancelled.

#include "shell/marcos.h"

class Tfpreginterfaz : public TMarco {
    Q_OBJECT
public:
    explicit Tfpreginterfaz(QWidget* parent = nullptr);

    kit::Grid* DBGridEh1 = nullptr;
};
