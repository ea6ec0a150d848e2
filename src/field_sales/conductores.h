#pragma once
// The windows of drivers. A driver is a third party whose TERC_CONDUCTOR is "S".
//
// TMarcoConductor, the frame of the two windows that edit one driver (TERCEROS by tax
// id): identification, name, licence and contact data in two columns, and the rules both
// follow: the identification type "J" types the name whole and clears and disables the
// name parts; any other type enables them and composes the name from them before every
// post and save; the city copies its name into TERC_CIU; F2 refuses a missing tax id
// (new driver), type or name with its message, in that order.
//
// - Tfnvoconductor, "Nuevo Conductor": needs the right ("TRANSPORTE", 0) (else the
//   refusal, and it closes). A new row with the defaults of a driver (roles "N", type "J",
//   driver and active "S", the suggested city); the tax id takes digits only and its check
//   digit while the settings allow no letters, and the check digit is read-only unless
//   they allow typing it. A tax id that is already a driver is told; one of a third party
//   that is no driver asks "NIT ya registrado, marcar como conductor?" and on Yes flags
//   it and closes. After each save a fresh row waits on the tax id.
// - Tfmodconductor, "Modificar conductor": the driver of Tfdmter.nit_consulta (read and
//   cleared), its tax id read-only, with "Estado"; a natural person's whole-name box is
//   disabled too. "F2:Guardar" is enabled only with ("TRANSPORTE", 0); a save closes it,
//   a refused one keeps it in edit. No such third party: "Error. No se encontró el
//   tercero." and it closes.

#include "masterdata/terceros_reglas.h"
#include "shell/marcos.h"

class QFormLayout;
class QLineEdit;

class TMarcoConductor : public TMarcoMaestro, public terceros::EditoresTercero {
    Q_OBJECT
public:
    TMarcoConductor(QWidget* parent, const QString& nombre, const QString& titulo, bool nuevo);

    const terceros::Ajustes ajustes;

    ds::ClientDataset* CTercero;   // TERCEROS (:NIT)
    ds::ClientDataset* CTipoid;    // identification types
    ds::ClientDataset* CCiudades;  // cities by name
    kit::Form* FTercero;

    // ENit, EDv, CBTipoid, ENombre ("Razon social:"), its parts and CBCiudad:
    // terceros::EditoresTercero.
    QLineEdit* ELicencia;          // "Vencimiento licencia"
    QLineEdit* ECategoria;
    QPushButton* BCiudad;          // opens Tfciudades
    QWidget* PEstado = nullptr;    // "Estado" (modify window)

protected:
    QFormLayout* izquierda() const { return izquierda_; }
    QFormLayout* derecha() const { return derecha_; }
    // Ends construction: the right ("TRANSPORTE", 0) when `exige_derecho` (refused: the
    // message and the window closes), the lists and the driver's dataset opened, the rules
    // in place, then `inicio`.
    bool abra_conductor(QSize tamano, bool exige_derecho, const std::function<void()>& inicio);

private:
    bool valide_conductor(bool con_nit);
    bool nuevo_;
    QFormLayout* izquierda_;
    QFormLayout* derecha_;
};

class Tfnvoconductor : public TMarcoConductor {
    Q_OBJECT
public:
    explicit Tfnvoconductor(QWidget* parent = nullptr);

    QPushButton* BGrabar;
    QPushButton* BCancelar;

private:
    void fila_nueva();
    void nit_cambiado(ds::Field& nit);
};

class Tfmodconductor : public TMarcoConductor {
    Q_OBJECT
public:
    explicit Tfmodconductor(QWidget* parent = nullptr);

    QPushButton* BGrabar;          // "F2:Guardar"
    QPushButton* BCancelar;
};
