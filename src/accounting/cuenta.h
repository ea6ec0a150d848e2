#pragma once
// One account of a chart, new or modified: Tfnvacuenta ("Nueva cuenta"), Tfmodcuenta
// ("Modificar cuenta") over the local chart, Tfnvacuentaniif ("Nueva cuenta NIIF") and
// Tfmodcuentaniif ("Modificar cuenta NIIF") over the NIIF chart.
//
// Both kinds edit the code, name, requirement flags (third party, cost centre,
// withholding with its base and percentage), type and state; the local windows also the
// inflation-adjustment accounts (enabled by "Aj&ustable:", each checked by
// Tfdmcnt.valide_cuenta, both or neither) and the NIIF equivalent (its name shown; a
// double click opens the NIIF chart, whose choice arrives at the next activation).
// Withholding ticked makes base and percentage editable (and, in a new account, the
// third-party flag "S"); unticked empties and locks them. F11 opens the article list.
//
// New account: needs right ("CONTABILIDAD", 0); a code waiting in Tfdmcnt.cuenta_elegida
// becomes the new code. A code typed that exists is refused; a new one takes its parent's
// (PADRE) three flags. F2 saves (code, name and the adjustment pair checked first) and
// starts the next account; a refused save keeps the account typed. F5 (local only) picks
// an entry of the official chart (Tfpuc), which starts the account over from it.
//
// Modify account: the account in Tfdmcnt.cuenta_elegida, its code locked; when a voucher
// line of its chart uses it or a sub-account, the three flags and the type are locked too.
// F2 saves and, when a flag changed, asks whether its sub-accounts take the three flags;
// the window stays on the account. F4 / F5 save without asking and move to the previous /
// next account (a beep at either end). Esc and "Salir" discard and close (in the NIIF
// window the "Esc: Cancelar" button does nothing).

#include "shell/marcos.h"

class QGroupBox;
class QLabel;

class TMarcoCuenta : public TMarcoMaestro {
    Q_OBJECT
public:
    TMarcoCuenta(QWidget* parent, bool niif, bool nueva);

    const bool niif;
    const bool nueva;
    ds::ClientDataset* CCuenta;
    kit::Form* Formulario;
    QLineEdit* ECodigo;
    QLineEdit* ENombre;
    QCheckBox* CBTercero;
    QCheckBox* CBCentro;
    QCheckBox* CBRetencion;      // "Acumular información para certi&ficados:"
    QLineEdit* EBase;
    QLineEdit* EPorcentaje;
    QGroupBox* RGTipo;
    QGroupBox* RGEstado;
    // Local chart only (nullptr in the NIIF windows).
    QCheckBox* CBAjustable = nullptr;      // "Aj&ustable:"
    QLineEdit* ECtaAjuste = nullptr;
    QLineEdit* ECtaCorreccion = nullptr;
    QGroupBox* RGNaturaleza = nullptr;
    QLineEdit* EEqNiif = nullptr;
    QLabel* LNomNiif = nullptr;
    QPushButton* BGrabar;
    QPushButton* BPuc = nullptr;           // "F5: PUC" (local new account)
    QPushButton* BAnterior = nullptr;      // "F4: Anterior" (modify)
    QPushButton* BSiguiente = nullptr;     // "F5: Siguiente" (modify)
    QPushButton* BInventario;              // "F11: Inventario"
    QPushButton* BCancelar;
    QPushButton* BSalir = nullptr;         // "Salir" (modify)

    void puc();                            // F5 in the local new account
    void anterior();                       // F4 in the modify windows
    void siguiente();                      // F5 in the modify windows
    // The NIIF chart as a child window for the equivalent (double click on it).
    void elija_equivalente();

private:
    bool valide_cuenta();
    void tras_grabar();
    void nueva_fila();
    void codigo_cambia(ds::Field& f);
    bool existe(const QString& codigo);
    void muestre_fila();
    void muestre_retencion();
    void muestre_ajustable();
    void recuerde_banderas();
    void bloquee_si_usada();
    bool grabe_sin_preguntar();
    void muevase(bool adelante);
    void FormActivate();
    QString tabla() const;
    QString banderas_;           // the three flags as stored, to tell a change
    bool espera_equivalente_ = false;
};

class Tfnvacuenta : public TMarcoCuenta {
    Q_OBJECT
public:
    explicit Tfnvacuenta(QWidget* parent = nullptr);
};

class Tfmodcuenta : public TMarcoCuenta {
    Q_OBJECT
public:
    explicit Tfmodcuenta(QWidget* parent = nullptr);
};

class Tfnvacuentaniif : public TMarcoCuenta {
    Q_OBJECT
public:
    explicit Tfnvacuentaniif(QWidget* parent = nullptr);
};

class Tfmodcuentaniif : public TMarcoCuenta {
    Q_OBJECT
public:
    explicit Tfmodcuentaniif(QWidget* parent = nullptr);
};
