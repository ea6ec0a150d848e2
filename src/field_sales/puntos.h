#pragma once
// Customer loyalty points: what the points windows share (the customer's totals from
// CONSULTA_PUNTOS_CLIENTE and the posting of a redemption) and the redemption windows.
// The database computes the points (db/company/field_sales/920_…): the windows read totals, write
// redemptions and initial points, and the redemption's trigger keeps its ledger credit
// and refuses points that are not there.
//
// Tfredimirptos, "Redimir puntos": one redemption for the customer of Tfdmter.nit_consulta
// (read and cleared). A redemption left with id 0 is offered for deletion (Abort, the
// window closes) or recovery (Retry). The prefix proposes its number (read-only in an
// automatic series) and checks the interface; the customer shows its name and offers the
// active prizes the customer can afford (only 0-point prizes without points); a prize
// with points fixes them; typed points above the accumulated total are lowered to it. F2
// checks points and customer, runs the points check again at the date, takes the id,
// chooses the interface, writes, posts (review when asked, then CONTABILIZA_PENDIENTE),
// prints through Tfimpredencion and closes. A customer picked in Tfbuscclie replaces the
// redemption's when the window is active again.
//
// Tfbuscredencion, "Búsqueda de redenciones": number, date or customer name, from the
// text or anywhere in the column; read again by date on activation; F4 consults, F3
// annuls a live one (the ledger credit goes, the voucher stays) or lets an administrator
// delete an annulled one.
//
// Tfconsrediptos, "Consulta de Redención de puntos": the redemption of
// Tfdmter.redencion_elegida (read and cleared), "Registro: ", F2 reprints, the button
// "F11:Contabilidad" opens the voucher (with the right) or posts it when it has none (never
// an annulled one).

#include "shell/marcos.h"

#include "platform/core/decimal.h"

#include <QDate>
#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;

namespace puntos {

struct Totales {
    Decimal acumulados;
    Decimal por_vencer;
};
// The customer's accumulated points and those expiring within 30 days, at `fecha`.
std::optional<Totales> totales(const QString& nit, const QDate& fecha);

// The redemption's interface chosen (0: nothing posted, false), its posting, the review
// when the posting asks for it and the voucher. True when an interface was chosen.
bool contabilice(int id, const QString& prefijo, QWidget* dueno);

// One record of an initial points file: its line, its key (field 1) and its points.
struct Inicial {
    qint64 linea;
    QString clave;
    Decimal puntos;
};
// Every record of the initial points file (key, points; records without a key skipped)
// read and checked before anything is written; the progress bar goes to 50. A file that
// does not open, a points field that is not a number, or (with `clave_numerica`) a key
// that is not a whole number is told with its line, and nothing comes back.
std::optional<std::vector<Inicial>> lea_iniciales(const QString& archivo, QProgressBar* barra, bool clave_numerica,
                                                  const QString& clave_mala, QWidget* dueno);

// Whose redemptions a search shows: the customers' or the vendors' table, columns and
// captions.
struct ClaseRedencion {
    const char* nombre;        // object name of the window
    const char* titulo;
    const char* base;          // the base query
    const char* columnas[3];   // number, date, name: what is searched and ordered by
    const char* fecha_texto;   // the date searched as text
    const char* opcion;        // the third radio item
    const char* nombre_opcion; // its object name
    const char* id;            // the columns shown
    const char* numero;
    const char* fecha;
    const char* persona;
    const char* puntos;
    const char* anulado;
    const char* titulo_persona;
    const char* tabla;         // annulled and deleted here
    const char* consulta;      // the consultation's class name
    bool anulado_texto;        // the annulled flag as plain text (else a check box)
};
extern const ClaseRedencion kClientes;
extern const ClaseRedencion kVendedores;

// A date box named `nombre` on `dia` (kit::DateBox).
kit::DateBox* fecha(QWidget* dueno, const char* nombre, const QDate& dia);

} // namespace puntos

// The frame of the two points ledgers (customers', vendors'): the hidden group that imports
// a file of initial points.
class TMarcoPuntos : public TMarco {
    Q_OBJECT
public:
    using TMarco::TMarco;

    QGroupBox* PImportar = nullptr;        // "Importación de puntos iniciales"
    QLineEdit* EArchivo = nullptr;
    QPushButton* BExplorar = nullptr;
    kit::DateBox* EFecha = nullptr;
    QProgressBar* PBProgreso = nullptr;
    QPushButton* SpeedButton6 = nullptr;   // "F2: Importar"
    QPushButton* BCancelarImp = nullptr;

protected:
    // Builds the import group at the end of cuerpo(), hidden: the file ("Explorar" picks a
    // text or CSV file), the date (`hoy`), the progress bar, "F2: Importar" (runs `importar`)
    // and "Esc: Cancelar" (hides the group). With `saldo` the "Saldo inicial:" box follows
    // the date and is returned (named ESaldo); else nullptr.
    QLineEdit* importacion(const QDate& hoy, bool saldo, const std::function<void()>& importar);
};

class Tfredimirptos : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfredimirptos(QWidget* parent = nullptr);

    ds::ClientDataset* CRedeptos;   // PUNTOS_REDENCION by :ID
    ds::ClientDataset* CPrefijos;   // the active type-81 series
    ds::ClientDataset* CPremios;    // the active prizes, filtered by the points
    kit::Form* FRedencion;
    QComboBox* CBPrefijo;
    QLineEdit* ENumero;
    QPushButton* BBuscar;           // beside the number: the search
    QLineEdit* EFecha;
    QLineEdit* ENit;
    QPushButton* BCliente;
    QLabel* LNomCliente;
    QComboBox* CBPremio;
    QLineEdit* EPuntos;
    QPushButton* SpeedButton1;      // "F2: Grabar"
    QPushButton* SpeedButton2;      // "ESC: Cancelar"

    // Prizes offered now (codes, in order).
    QStringList premios_ofrecidos() const;

private:
    void nueva();
    void prefijo_cambiado();
    void cliente_cambiado();
    void premio_cambiado();
    // The points check; false when the points were lowered (or set to 0).
    bool revise_puntos();
    bool antes_de_grabar();
    void tras_grabar();
    void busque_cliente();
    void ofrezca_premios(std::optional<Decimal> tope);

    QString cliente_;
    std::optional<Decimal> tope_;
    bool sin_tope_ = true;
    int interfaz_ = 0;
};

class Tfbuscredencion : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfbuscredencion(QWidget* parent = nullptr, const puntos::ClaseRedencion& clase = puntos::kClientes);

    QPushButton* SBEdit;     // "F4: Consultar"
    QPushButton* SBBorrar;   // "F3: Anular"
    QPushButton* BSalir;

    void anule();

private:
    const puntos::ClaseRedencion& clase_;
    QString orden_;
};

class Tfconsrediptos : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfconsrediptos(QWidget* parent = nullptr);

    ds::ClientDataset* CRedeptos;
    ds::ClientDataset* CPremios;
    kit::Form* FRedencion;
    QLabel* LRegistro;
    QLabel* LNomCliente;
    QPushButton* SpeedButton1;   // "F2: Imprimir"
    QPushButton* SpeedButton2;   // "ESC: Cancelar"
    QPushButton* SpeedButton3;   // "F11:Contabilidad"

    void contabilidad();
};
