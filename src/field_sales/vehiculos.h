#pragma once
// The windows of vehicles (VEHICULOS, keyed by the plate).
//
// Tfvehiculos, "Vehículos": the vehicle list (BUSQUEDA_VEHICULOS) to search, pick from
// and keep. At creation it takes Tfdm.modo_consulta (consultation mode: inactive vehicles
// listed too, "F10:Seleccionar" hidden, Enter and a double click modify), the owner of
// Tfdmter.nit_consulta as a filter of the list and the plate of Tfdmter.vehiculo_elegido
// as the row to start on (all three cleared). A pick leaves the plate in
// Tfdmter.vehiculo_elegido and closes. Each activation reads the list again; a tax id
// waiting in Tfdmter.nit_elegido then becomes the search text and is searched. The typed
// text is searched for literally, anywhere in the chosen column or from the typed value
// on; a click on a title orders the list by that column.
//
// TMarcoVehiculo, the frame of the two windows that edit one vehicle (Tfnvovehiculo,
// "Nuevo vehículo", and Tfmodvehiculo, "Modificar vehículo"): the plate, the owner and
// the holder with their names, the lists of types, brands, lines, bodies, insurers and
// active drivers, each list with a button to its own list window; the owner and holder
// buttons (or a double click on their boxes) open the search of third parties and the
// driver's button the drivers search, and the tax id they answer with comes into the
// box that asked when the window is active again. Rules: a plate already registered is
// refused at once ("Ya existe el vehículo con placa ..."), an owner or holder that is no
// active third party is told and emptied, F2 refuses a missing plate or owner. Esc asks
// first only while changes are pending.
// - Tfnvovehiculo offers the next vehicle after each save.
// - Tfmodvehiculo edits the vehicle of Tfdmter.vehiculo_elegido (read and cleared); a
//   save closes it, a refused one keeps it in edit with the typed values. No such
//   vehicle: "Error. No se encontró el Vehículo." and it closes.

#include "shell/marcos.h"

class BusquedaTexto;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QRadioButton;

class Tfvehiculos : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfvehiculos(QWidget* parent = nullptr);

    bool consulta() const { return consulta_; }
    QString propietario() const { return propietario_; }   // the owner the list is limited to

    QLineEdit* EBuscar;
    QRadioButton* RBPlaca;
    QRadioButton* RBNit;
    QRadioButton* RBNombre;
    QRadioButton* RBNumero;
    QPushButton* BEliminar;       // F3
    QPushButton* BModificar;      // F4
    QPushButton* BNuevo;          // F5
    QPushButton* BMovimiento;     // "F9:Movimiento", which does nothing
    QPushButton* BSeleccionar;    // "F10:Seleccionar" (hidden in consultation mode)
    QPushButton* BSalir;

    void modifique();             // F4
    void elimine();               // F3

private:
    BusquedaTexto* texto_;
    bool consulta_ = false;
    QString propietario_;
    QString orden_;               // the field of the title clicked last
};

class TMarcoVehiculo : public TMarcoMaestro {
    Q_OBJECT
public:
    TMarcoVehiculo(QWidget* parent, const QString& nombre, const QString& titulo, bool nuevo);

    ds::ClientDataset* CVehiculo;      // VEHICULOS (:ID)
    ds::ClientDataset* CTipos;         // TIPO_VEHICULO
    ds::ClientDataset* CMarcas;        // VEHICULO_MARCA
    ds::ClientDataset* CLineas;        // VEHICULO_LINEA
    ds::ClientDataset* CCarrocerias;   // VEHICULO_CARROCERIA
    ds::ClientDataset* CAseguradoras;  // ASEGURADORA
    ds::ClientDataset* CConductores;   // the active drivers
    kit::Form* FVehiculo;

    QLineEdit* EPlaca;
    QLineEdit* EPropietario;
    QLineEdit* ENomPropietario;        // the owner's name (not stored)
    QLineEdit* ETenedor;
    QLineEdit* ENomTenedor;            // the holder's name (not stored)
    QComboBox* CBTipo;
    QComboBox* CBMarca;
    QComboBox* CBLinea;
    QComboBox* CBCarroceria;
    QComboBox* CBAseguradora;
    QComboBox* CBConductor;
    QPushButton* BPropietario;
    QPushButton* BTenedor;
    QPushButton* BConductor;
    QPushButton* BTipo;                // each opens its list window
    QPushButton* BMarca;
    QPushButton* BLinea;
    QPushButton* BCarroceria;
    QPushButton* BAseguradora;
    QPushButton* BGrabar;
    QPushButton* BCancelar;

    // Which box the last picker opened was for: "A" owner, "T" holder, "C" driver.
    QString destino() const { return destino_; }
    // Changes typed since the row was shown (or saved).
    bool pendiente() const;

protected:
    // Ends construction with the lists and the vehicle's dataset open; `inicio` runs after
    // the rules are in place.
    bool abra_vehiculo(const std::function<void()>& inicio);
    // The owner's and holder's names shown for the current row.
    void muestre_nombres();
    // The row as shown counts as unchanged from now on.
    void sin_cambios() { cambiado_ = false; }
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void abra_selector(const QString& destino, const QString& clase);
    void tome_elegido();          // the activation: the picked tax id, the lists refreshed
    void nombre_de(const char* campo, QLineEdit* nombre, const QString& mensaje);
    bool nuevo_;
    bool cambiado_ = false;
    QString destino_;
};

class Tfnvovehiculo : public TMarcoVehiculo {
    Q_OBJECT
public:
    explicit Tfnvovehiculo(QWidget* parent = nullptr);

private:
    void fila_nueva();
};

class Tfmodvehiculo : public TMarcoVehiculo {
    Q_OBJECT
public:
    explicit Tfmodvehiculo(QWidget* parent = nullptr);
};
