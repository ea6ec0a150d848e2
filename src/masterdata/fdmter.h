#pragma once
// Third-party data module: the services every window asks about third parties (does a
// tax id exist, its check digit, the name of a supplier, customer or driver, a
// supplier's withholding rates and bases, a supplier's cost of an article, a customer's
// overdue balance), the hand-off fields through which windows pass tax ids to each
// other, and the datasets the windows of third parties, suppliers, cities and discounts
// stand on. Created once at start (global `fdmter`); every dataset runs on the main data
// module's company connection.
//
// The services run their statements with bound values, read the answer and close the
// dataset again before they return, so no caller keeps a reference into them. Nothing
// found is never an error: names come back "", amounts 0, flags false, and the caller's
// fields stay as they were. A tax id longer than TERC_NIT (or an article code longer
// than ARTI_COD) matches nothing. Database errors propagate to the caller's error
// handling.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include <QDate>
#include <QObject>
#include <QString>

// nullptr before the module is created.
class Tfdmter;
extern Tfdmter* fdmter;

class Tfdmter : public QObject {
    Q_OBJECT
public:
    explicit Tfdmter(QObject* parent = nullptr);
    ~Tfdmter() override;

    // ---- hand-off fields between windows
    QString nit_elegido;        // tax id chosen in a search, or preset for the opened window
    QString nit_consulta;       // tax id a detail window shows
    QString busqueda_tercero;   // initial search text of the third-party and supplier searches
    // ... held for the windows of other subsystems
    QString vendedor_elegido;   // vendor code (commissions, points, goals)
    QString cobrador_elegido;   // collector code (collection commissions)
    QString vehiculo_elegido;   // vehicle plate (routes and route sheets)
    QString redencion_elegida;  // customer or vendor redemption id
    QString nota_cliente;       // id of a customer note for the note editor
    bool notas_cartera = false; // the customer notes windows work on receivables notes
    QString sucursal_cliente;   // customer branch code (receivables history)
    bool elige_mandante = false;   // the voucher editor is picking a voucher's mandante

    // ---- datasets of the services below (statements with bound parameters)
    ds::ClientDataset* CTercero = nullptr;     // free statements over the third-party tables
    ds::ClientDataset* CCostoprov = nullptr;   // COSTO_PROVEEDOR(:NIT, :ARTI, :FECHA)
    ds::ClientDataset* CVencido = nullptr;     // sum of VENCIDO_CLIENTE(:NIT, :FECHA, 0, 'S')
    ds::ClientDataset* CExistetercero = nullptr;   // EXISTE_TERCERO(:NIT)

    // ---- datasets the windows' client datasets stand on
    ds::ClientDataset* TTercero = nullptr;     // one third party (:NIT), with nested
    ds::ClientDataset* TProveedor = nullptr;   //   its supplier row
    ds::ClientDataset* TCiudades = nullptr;    // cities by name, with nested
    ds::ClientDataset* TBarrios = nullptr;     //   their neighbourhoods
    ds::ClientDataset* TPaises = nullptr;      // countries by name
    ds::ClientDataset* Ttipoid = nullptr;      // identification types
    ds::ClientDataset* TGruposprv = nullptr;   // supplier groups
    ds::ClientDataset* TDocsterc = nullptr;    // documents of one third party (:NIT)
    ds::ClientDataset* TDesctos = nullptr;     // customer discount schemes
    ds::ClientDataset* QTercero = nullptr;     // codes and names ("select terc_nit,terc_nom from terceros ")
    ds::ClientDataset* TVendedor = nullptr;    // vendors by code
    ds::ClientDataset* TComiventa = nullptr;   // vendors' commission ranges
    ds::ClientDataset* TTermpago = nullptr;    // payment terms
    ds::ClientDataset* QVendedores = nullptr;  // active vendors: code and name
    // Queries without fixed text: the window sets the statement and its parameters.
    ds::ClientDataset* QTerceros = nullptr;
    ds::ClientDataset* QProveedores = nullptr;
    ds::ClientDataset* QDoscterc = nullptr;

    // Fields of the caller's dataset that a service fills, by role. A service writes only
    // the roles it names; a role left null is not written.
    struct Campos {
        ds::Field* retefte = nullptr;       // income-tax withholding rate
        ds::Field* reteiva = nullptr;       // VAT-withholding rate
        ds::Field* reteica = nullptr;       // municipal-tax withholding rate
        ds::Field* retecree = nullptr;      // CREE withholding rate
        ds::Field* simplificado = nullptr;  // simplified-regime flag
        ds::Field* vendedor = nullptr;      // customer's vendor
        ds::Field* cobrador = nullptr;      // customer's collector
    };

    // ---- third parties
    bool existe_nit(const QString& nit);              // a TERCEROS row, whatever its state and roles
    // Check digit of a tax id: modulus 11 with the weights 3, 7, 13, ... 71 from the
    // rightmost character; r = sum mod 11 gives r when below 2, else 11 - r. Only the last
    // fifteen characters count, and a character other than 0-9 counts as 0 ("" gives 0).
    static int dv(const QString& nit);
    QString nom_tercero(const QString& nit);          // TERC_NOM of an active third party
    // True when EXISTE_TERCERO answers "S"; otherwise the box "Tercero Inactivo o no
    // encontrado." and false.
    bool valide_tercero(const QString& nit);

    // ---- suppliers
    // TERC_NOM of a third party flagged supplier with a PROVEEDORES row, whatever its state.
    QString nombre_proveedor(const QString& nit);
    // TERC_PROV ("S"/"N") of the active third party; "" when there is none.
    QString valide_proveedor(const QString& nit);
    // For an active supplier (active, flagged supplier, with a PROVEEDORES row): each rate
    // role (retefte, reteiva, reteica, retecree) that is empty or 0 takes the supplier's
    // rate; `simplificado` always takes PROV_SIMPLIFICADO, and when that is "S" `reteiva`
    // takes the number of the setting COMPRAS / FACTURAS "PORCENTAJE DE RETENCION DE IVA
    // PARA REGIMEN SIMPLIFICADO" whatever it held. Answers the supplier's name. Not an
    // active supplier: "" and nothing written. A setting that is no number goes to the
    // error sink before anything is written, and the answer is "".
    QString valide_proveedor_ret(const QString& nit, const Campos& campos);
    // For an active third party with a PROVEEDORES row: the four supplier rates into the
    // rate roles (whatever they held) and its name; otherwise "" and nothing written.
    QString valide_retenciones(const QString& nit, const Campos& campos);
    Decimal base_rtfte(const QString& nit);   // PROV_RTFTEBASE of the supplier (any state); 0 when none
    Decimal base_rtica(const QString& nit);   // PROV_RTICABASE, likewise
    // The supplier's cost of one base unit of the article at the date (COSTO_PROVEEDOR);
    // 0 without a query for an empty tax id or article, 0 when no cost answers.
    Decimal precio_proveedor(const QString& nit, const QString& articulo, const QDate& fecha);

    // ---- customers (a customer: flagged customer with a CLIENTES row, any state)
    // Refused when the module (Tfdm.modulo) is "FACTURACION" and CLIE_ESTADO is not "A",
    // and in any module when it is "I": the box "Cliente inactivo o bloqueado. consulte el
    // estado del cliente." and the answer "**__INACTIVO__**". Accepted: the four customer
    // rates and the vendor into their roles (whatever they held) and the name. Not a
    // customer: "".
    QString valide_cliente(const QString& nit, const Campos& campos);
    QString nombre_cliente(const QString& nit);
    Decimal base_rtfte_cli(const QString& nit);   // CLIE_RTFTEBASE; 0 when not a customer
    Decimal descuento_max(const QString& nit);    // CLIE_DTOMAX; 0 when not a customer
    Decimal cupo_credito(const QString& nit);     // CLIE_CUPO; 0 when not a customer or empty
    int cobrador_cliente(const QString& nit);     // COBR_COD; 0 when not a customer or empty
    QString valide_solocliente(const QString& nit);   // TERC_CLIE (any state); "" when none
    // The sum of VENCIDO_CLIENTE(tax id, date, 0, "S"); 0 for an empty tax id or nothing due.
    Decimal cartera_vencida_cliente(const QString& nit, const QDate& fecha);
    // For a customer: `cobrador` takes its COBR_COD when that collector is active
    // (COBR_ESTADO "S") and is cleared otherwise; answers the name. Not a customer: "",
    // the field left alone.
    QString valide_clientCartera(const QString& nit, ds::Field& cobrador);
    // For a third party with a CLIENTES row (whatever its flag): the four customer rates
    // into the rate roles, `cobrador` as in valide_clientCartera, and the name.
    QString valide_retenCartera(const QString& nit, const Campos& campos);

    // ---- drivers
    bool valide_conductor(const QString& nit);        // TERC_CONDUCTOR = "S"
    QString nombre_conductor(const QString& nit);     // that driver's name; "" otherwise

    // ---- customer masters (830_clientes_maestros.sql). Windows build their own datasets
    // over these statements (commandText) and nest them the same way (setMaster).
    ds::ClientDataset* TCliente = nullptr;       // the third party's customer row (under TTercero)
    ds::ClientDataset* TSucursalescli = nullptr; // its delivery branches (under TTercero)
    ds::ClientDataset* TContactos = nullptr;     // its contact persons (under TTercero)
    ds::ClientDataset* TZona = nullptr;          // districts by code, with nested
    ds::ClientDataset* TSubzona = nullptr;       //   their zones by code (:ZONA_ID)
    ds::ClientDataset* TZonaleg = nullptr;       // settlement schedules of the districts
    ds::ClientDataset* TCobrador = nullptr;      // collectors by code
    ds::ClientDataset* TGrupvend = nullptr;      // vendor groups
    ds::ClientDataset* TComicobro = nullptr;     // collection commissions
    ds::ClientDataset* TCanal = nullptr;         // sales channels, with nested
    ds::ClientDataset* TSubcanal = nullptr;      //   their sub-channels (:CANA_COD)
    ds::ClientDataset* TSector = nullptr;        // sectors, with nested
    ds::ClientDataset* TSubsector = nullptr;     //   their sub-sectors (:SECT_ID), with nested
    ds::ClientDataset* TMicrosector = nullptr;   //     their micro-sectors (:SECT_ID, :SSEC_ID)
    ds::ClientDataset* TGrupocart = nullptr;     // receivables groups
    ds::ClientDataset* TRelacion = nullptr;      // relationship types of contacts
    ds::ClientDataset* TTiponota = nullptr;      // customer note types
    ds::ClientDataset* TNotacliente = nullptr;   // one customer note (:ID)
    ds::ClientDataset* TCliactivos = nullptr;    // assets lent to one customer (:TERC_NIT)

private:
    // Opens CTercero on `sql` with the tax id as :NIT; false (closed) for an empty or too
    // long tax id.
    bool lea(const QString& sql, const QString& nit);
    QString texto_de(const QString& sql, const QString& nit, const char* columna);
    Decimal cifra_de(const QString& sql, const QString& nit, const char* columna);
    void cobrador_activo(int cobrador, ds::Field& campo);

    // The supplier picked in a search, for windows of the shell (report pickers).
    campos_id::Registros registros_{QStringLiteral("Tfdmter"), {{"nit_elegido", &nit_elegido}}};

private:
    Instancia<Tfdmter> instancia_{this, fdmter};
};

