#pragma once
// The assets lent to a customer (CLIENTE_ACTIVOS): deliver Tfcliactivoe, withdraw
// Tfcliactivor, the photo at the customer Tfcliactivoimg. They share TMarcoActivoCliente:
// the customer from Tfdmter.nit_consulta (taken at creation), the customer's rows, the
// fixed asset's description, brand and model shown read-only, F2 posting and applying (a
// refused apply keeps the window open with the entry), Esc discarding.
//
// Withdraw and photo work on the row of the asset handed in Tfdmcnt.activo_elegido (taken
// at creation); an asset the customer does not hold is told and the window closes. An
// asset picked later in the fixed assets list moves to that asset's row (or is told),
// never rewriting the code of the row being edited.

#include "shell/marcos.h"

class QLabel;

class TMarcoActivoCliente : public TMarcoMaestro {
    Q_OBJECT
public:
    TMarcoActivoCliente(QWidget* parent, const QString& nombre, const QString& titulo);

    QString nit;
    ds::ClientDataset* CActivos;     // the customer's rows
    kit::Form* FActivo;
    QLineEdit* ENombre;              // the customer's name
    QLineEdit* EDescripcion;
    QLineEdit* EMarca;
    QLineEdit* EModelo;
    QPushButton* BGrabar;
    QPushButton* BCancelar;

protected:
    // The "Activo:" row with the fixed assets list button beside it.
    void fila_activo(bool con_lista);
    // Shows the description, brand and model of `codigo`.
    void muestre_activo(const QString& codigo);
    // Opens the customer's rows (nit already taken) and the button bar.
    void abra_activos(QSize tamano, const std::function<void()>& inicio);
    // Locates the customer's row of `codigo` and puts it into edit; false (after the
    // message) when the customer does not hold that asset.
    bool edite_activo(const QString& codigo);
};

class Tfcliactivoe : public TMarcoActivoCliente {
    Q_OBJECT
public:
    explicit Tfcliactivoe(QWidget* parent = nullptr);
};

class Tfcliactivor : public TMarcoActivoCliente {
    Q_OBJECT
public:
    explicit Tfcliactivor(QWidget* parent = nullptr);
};

class Tfcliactivoimg : public TMarcoActivoCliente {
    Q_OBJECT
public:
    explicit Tfcliactivoimg(QWidget* parent = nullptr);
    QLabel* IImagen;
    // The picture file chosen (the dialog) stored as it is in CLAC_IMAGEN; a cancelled
    // dialog changes nothing.
    void cargue_imagen();
};
