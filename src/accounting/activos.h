#pragma once
// Fixed assets register:
// - Tfactivos, "Activos fijos": the list of assets searched by code or description (from
//   the typed value on, or containing it), re-read on every activation; the entry point to
//   the asset windows and the picker of the voucher editor and the customer-asset windows
//   (Enter or a double click leave the code in Tfdmcnt.activo_elegido and close).
// - Tfnvoactivo, "Nuevo Activo", and Tfedtactivo, "Consultar Activo": the asset's record
//   with its local ("Dec. 2649") and NIIF accounts. A double click on an account box opens
//   the chart; the account chosen there arrives at the next activation in the box that
//   asked. Group and subgroup are chosen in two lists, the subgroups those of the group.
//   The modify window takes the asset from Tfdmcnt.activo_elegido (left as it is) and
//   shows its book values at the end of the working month, its split over cost centres
//   ("Centros") and its documents ("Documento").
// A refused save keeps the window open with everything typed.

#include "shell/marcos.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

class Tfactivos : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfactivos(QWidget* parent = nullptr);

    QRadioButton* RBCodigo;
    QRadioButton* RBDescripcion;
    QLineEdit* EBuscar;
    QCheckBox* CBCualquier;    // "Buscar e&n cualquier orden"
    QCheckBox* CBFiltros;      // "Habilitar filtros"
    QPushButton* BBuscar;
    kit::Navigator* DBNavigator1;
    QPushButton* BNuevo;
    QPushButton* BModificar;
    QPushButton* BEliminar;
    QPushButton* BSelecciona;
    QPushButton* BMovimiento;  // "F8: Movimiento" (click only)
    QPushButton* BReporte;     // "F9:Reporte" (click only)
    QPushButton* BDeterioro;   // "F5.Deterioro" (click only)
    QPushButton* BBaja;        // "F6:Dar Baja" (click only)
    QPushButton* BDepreciar;   // "F7:Depreciar" (click only)
    QPushButton* BSalir;

    void nuevo();        // F5
    void modifique();    // F4
    void elimine();      // F3
    void movimiento();
    void deterioro();

private:
    QString codigo() const;   // the current row's code ("" without rows)
    // Hands the current asset to the window `clase` (nothing without rows).
    void entregue(const QString& clase);
    void componga();
};

// The record of an asset, as the new and the modify windows show it.
class TMarcoActivo : public TMarcoMaestro {
    Q_OBJECT
public:
    TMarcoActivo(QWidget* parent, const QString& nombre, const QString& titulo, bool modificar);

    ds::ClientDataset* CActivo;      // ACTIVOS_FIJOS, the asset (:COD)
    ds::ClientDataset* CGrupos;      // ACTIVOS_GRUPOS
    ds::ClientDataset* CSubgrupos;   // ACTIVOS_SUBGRUPO of the asset's group (:GRUPO)
    QLineEdit* ECodigo;
    QLineEdit* EDescripcion;
    QComboBox* CBGrupo;
    QComboBox* CBSubgrupo;
    QPushButton* BGrupos;            // beside "Subgrupo:": the asset groups window
    QLineEdit* EFecing;
    QLineEdit* EFecgar;
    QLineEdit* EMarca;
    QLineEdit* EModelo;
    QPlainTextEdit* MObs;
    QTabWidget* PageControl1;        // "Dec. 2649" and "NIIF"
    QLineEdit* EMesdep;
    QCheckBox* CBDepreciable;        // modify window only
    QLineEdit* EDepniif;
    QLineEdit* ERescate;
    QPushButton* BGrabar;
    QPushButton* BCancelar;

    // The account boxes by field: ACFJ_CTACONTA ... (local), ACFJ_CTANIIF ... (NIIF).
    QLineEdit* caja_cuenta(const QString& campo) const;
    // The account field whose box opened a chart last ("" none).
    QString cuenta_pedida() const { return pedida_; }

protected:
    kit::Form* forma;                // the record's editors
    // The chart of the box's books opens; its choice arrives at the next activation.
    void pida_cuenta(const QString& campo);
    // The subgroups of the group now in the row.
    void lea_subgrupos();
    // The record's rules, once it is open.
    void reglas();

private:
    void tome_cuenta();
    std::vector<std::pair<QString, QLineEdit*>> cuentas_;
    QString pedida_;
};

class Tfnvoactivo : public TMarcoActivo {
    Q_OBJECT
public:
    explicit Tfnvoactivo(QWidget* parent = nullptr);
};

class Tfedtactivo : public TMarcoActivo {
    Q_OBJECT
public:
    explicit Tfedtactivo(QWidget* parent = nullptr);

    const QString codigo;   // the asset, from Tfdmcnt.activo_elegido
    QLineEdit* EValor;      // "Vr. actual:" in the local books
    QLineEdit* EValorniif;  // and in the NIIF books
    QPushButton* BCentros;
    QPushButton* BDocumento;

    // "Centros": the asset's split over cost centres, saved on its own.
    QFrame* PCentros;
    ds::ClientDataset* CCentros;   // ACTIVOS_CENTROS of the asset
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabarCentros;   // "F2:Grabar" of the panel (click only)
    QPushButton* BCancelaCentros;  // "Esc:Cancela" of the panel (click only)
    int ultimo_centro = 0;         // highest item given so far

    void centros();            // shows the panel with the stored lines
    bool grabe_centros();      // false when the write was refused (the panel stays)
    void cancele_centros();
    void documentos();
};
