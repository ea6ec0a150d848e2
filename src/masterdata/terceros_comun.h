#pragma once
// What the windows of third parties and suppliers share.
//
// TMarcoTercero, the frame of the windows that edit one third party (new and modified
// third parties, new and modified suppliers): the third party's row (TERCEROS, with its
// PROVEEDORES row nested in the supplier windows) and its lists (identification types,
// cities, countries, tax concepts), the data in two columns and the accounting panel shown
// in their place, and the rules every one of them follows:
// - the tax id takes up to fifteen digits while the settings allow no letters in it; the
//   check digit is read-only unless the settings allow changing it;
// - the identification type: the name parts enabled for a natural person (any type but
//   "J"), cleared and disabled for a legal person ("J");
// - the city copies its name into TERC_CIU;
// - a natural person's name is composed from its parts when saved: first surname, second
//   surname, first name and second name joined by single blanks (three blanks always);
//   parts that are all blank compose no name;
// - account fields: "?" + text or a double click open the chart of accounts as a picker,
//   any other value is checked and emptied when refused;
// - the role rows (customer, supplier) that a saved third party's flags ask for, each
//   inserted only when missing, with bound values.

#include "masterdata/terceros_reglas.h"
#include "shell/marcos.h"

#include <QString>
#include <map>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

class TMarcoTercero : public TMarcoMaestro, public terceros::EditoresTercero {
    Q_OBJECT
public:
    enum class Ficha { NuevoTercero, ModTercero, NuevoProveedor, ModProveedor };

    TMarcoTercero(QWidget* parent, const QString& nombre, const QString& titulo, Ficha ficha);

    const terceros::Ajustes ajustes;

    ds::ClientDataset* CTercero;               // TERCEROS (:NIT)
    ds::ClientDataset* CProveedor = nullptr;   //   its PROVEEDORES row (supplier windows)
    ds::ClientDataset* CGrupos = nullptr;      // supplier groups (supplier windows)
    ds::ClientDataset* CTipoid;                // identification types by name
    ds::ClientDataset* CCiudades;              // cities by name (the active ones for third parties)
    ds::ClientDataset* CPaises;                // countries by name
    ds::ClientDataset* CConcepto;              // tax concepts 1-5 (in memory)
    kit::Form* FTercero;
    kit::Form* FProveedor = nullptr;

    // ENit, EDv, CBTipoid, ENombre, its parts and CBCiudad: terceros::EditoresTercero.
    QComboBox* CBPais;
    QComboBox* CBGrupo = nullptr;
    QPushButton* BCiudad;
    QPushButton* BPais;
    QPushButton* BGrupo = nullptr;
    QWidget* PDatos;               // the data, hidden while the accounting panel shows
    QGroupBox* PContabilidad;      // the accounting panel
    QRadioButton* RBActivo = nullptr;     // "Estado" (modification windows)
    QRadioButton* RBInactivo = nullptr;

    bool contabilidad_visible() const;
    void muestre_contabilidad(bool visible);
    // The supplier group a new supplier row takes: the one chosen in the group list (which
    // shows, before the row starts, the group the list stands on), else the group the list
    // stands on.
    QString grupo_actual() const;
    QString grupo_de_la_lista() const;

protected:
    bool nuevo() const { return ficha_ == Ficha::NuevoTercero || ficha_ == Ficha::NuevoProveedor; }
    bool proveedor() const { return ficha_ == Ficha::NuevoProveedor || ficha_ == Ficha::ModProveedor; }

    QFormLayout* izquierda() const { return izquierda_; }
    QFormLayout* derecha() const { return derecha_; }
    QFormLayout* cuentas() const { return cuentas_; }
    // An account field on the accounting panel: `revisa` checks it when it changes,
    // `doble_clic` opens the chart on a double click (positioned on its text).
    QLineEdit* cuenta(kit::Form* f, const QString& campo, const QString& etiqueta, bool revisa, bool doble_clic);
    // The "Estado" choice (TERC_ESTADO "S" / "N").
    QWidget* estado();

    // Ends construction with the lists and the third party's dataset open; `inicio` runs
    // after the rules are in place.
    bool abra_ficha(QSize tamano, const std::function<void()>& inicio);
    // A new third party (the lists already open): an empty dataset and a row with the
    // defaults.
    void fila_nueva();
    // Shows the current row's type: the name parts enabled for a natural person.
    void muestre_tipo();
    // The rule of the tax id in a new third party: "El Nit ya está Registrado." and the
    // tax id emptied when it exists; else its check digit while letters are not allowed.
    void nit_nuevo(ds::Field& nit);
    // The warning when another third party has exactly this name.
    void nombre_repetido(ds::Field& nombre);
    // Before saving: the natural person's name composed, then the missing tax id (when
    // `con_nit`), type and name refused with their messages, in that order.
    bool valide_tercero(bool con_nit);
    // After a save: the customer row (code = tax id, state "A") and the supplier row (the
    // configured group) the flags ask for, each only when missing; an insert that fails is
    // reported and the rest goes on.
    void filas_de_rol();
    // The modification windows: the third party given by `nit`; false (after "No se
    // encontró el NIT seleccionado.") when there is none.
    bool encontrado();

    // A new third party's row holds something typed: an editor's pending text, a value
    // its defaults did not give, a supplier row. Closing it then asks the cancel question.
    bool con_datos() const;

    // A name editor disabled while the name parts are enabled (supplier modification).
    bool nombre_bloqueado = false;

    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void reglas();
    void regla_tipo(const QString& tipo);

    Ficha ficha_;
    QFormLayout* izquierda_;
    QFormLayout* derecha_;
    QFormLayout* cuentas_;
    bool primer_tipo_ = true;   // the defaults' first type: the cursor stays
    std::vector<std::pair<ds::ClientDataset*, QString>> revisadas_;
    std::map<QObject*, std::pair<ds::ClientDataset*, QString>> dobles_;
    std::vector<fb::Value> iniciales_;   // the new row's values as its defaults left them
};
