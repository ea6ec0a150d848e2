#pragma once
// Accounting data module: the accounting services that windows of every area call when
// they handle account codes of the local chart (CUENTAS) and of the NIIF chart
// (CUENTAS_NIIF), cost centres and vouchers; the user's working accounting period; the
// hand-off fields through which the charts, the cost-centre register and the voucher
// windows pass codes to each other and to their callers (also reachable through
// campos_id as "Tfdmcnt.<field>"); and the datasets whose statements the accounting
// windows take. Created once at start (global `fdmcnt`).
//
// The services read with bound values and close their datasets again; refusals are
// message boxes and a false or empty answer. Database errors propagate to the caller's
// error handling.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include <QObject>
#include <QString>
#include <array>
#include <optional>

class QWidget;

// nullptr before the module is created.
class Tfdmcnt;
extern Tfdmcnt* fdmcnt;

class Tfdmcnt : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcnt(QObject* parent = nullptr);
    ~Tfdmcnt() override;

    // ---- hand-off fields
    QString cuenta_elegida;   // written by a chart on selection; the code a new-account window takes
    QString cuenta_inicial;   // where a chart opened as a picker starts
    // The cost-centre register's choice: a subcentre with its project and centre.
    QString proyecto_elegido, centro_elegido, subcentro_elegido;
    QString consecutivo_comprobante;   // ENCO_CONSEC of the voucher the editor or its print opens
    QString plantilla_elegida;         // the template search's choice
    // ---- fixed assets
    QString activo_elegido;     // the asset list's choice; the asset handed to the asset windows
    QString concepto_elegido;   // the accounting concepts window's choice
    // The asset's description (ACFJ_DESC); "" for an empty or unknown code.
    QString desc_activo(const QString& codigo);

    // ---- the user's working accounting period
    std::array<QString, 15> nombres_periodo;   // 1..12 months, 13 "Ajustes", 14 "Cierre"
    QString ano_trabajo;   // the year, four digits
    int mes_trabajo = 0;   // period index: 0..11 the months, 12 "Ajustes", 13 "Cierre"

    // ---- datasets whose statements the accounting windows take
    ds::ClientDataset* QCuentas = nullptr;       // the local chart browse, by code
    ds::ClientDataset* QCuentasniif = nullptr;   // the NIIF chart browse: active accounts, by code
    ds::ClientDataset* TCuentas = nullptr;       // CUENTAS, by code
    ds::ClientDataset* TCuentasniif = nullptr;   // CUENTAS_NIIF, by code
    // A voucher (:ID = ENCO_CONSEC) with its local and NIIF lines nested, saved together.
    ds::ClientDataset* TComprobante = nullptr;
    ds::ClientDataset* TComprobantedet = nullptr;
    ds::ClientDataset* TComprobanteniif = nullptr;
    // Voucher templates: one template (:ID = PLAN_ID) with its lines nested in item order;
    // the template search's statement.
    ds::ClientDataset* TPlantilla = nullptr;
    ds::ClientDataset* TPlantilladet = nullptr;
    ds::ClientDataset* QPlantillas = nullptr;

    // ---- datasets of the services
    ds::ClientDataset* CNomcuenta = nullptr;   // names and activity of accounts
    ds::ClientDataset* CValcuenta = nullptr;   // VALIDE_CUENTA_C / VALIDE_CUENTA_NIIF_C
    ds::ClientDataset* CCentro = nullptr;      // EXISTE_CENTRO
    ds::ClientDataset* CNombres = nullptr;     // names of projects, centres and subcentres
    ds::ClientDataset* CPadre = nullptr;       // PADRE
    ds::ClientDataset* CSaldo = nullptr;       // SALDO_CUENTA
    ds::ClientDataset* CActivo = nullptr;      // descriptions of fixed assets

    // ---- accounts
    // True when the code may be posted to. A missing account asks "La cuenta especificada no
    // existe. Desea Crearla?": Yes leaves the code in cuenta_elegida, opens "Tfnvacuenta" and
    // answers true (false, with the code withdrawn, while that window is not available).
    // Other refusals show their message and answer false; an answer of the procedure beyond
    // 0 to 4 is a silent false.
    bool valide_cuenta(const QString& codigo);
    bool valide_cuenta_niif(const QString& codigo);   // the same over the NIIF chart
    // The account's name; "" for an unknown code (silently) and for an inactive account
    // (after "La cuenta <code> está inactiva.").
    QString nom_cuenta(const QString& codigo);
    QString nom_cuenta_niif(const QString& codigo);
    // The longest code of the local chart that is a proper prefix of `codigo` ("" none).
    QString padre(const QString& codigo);
    // Debits less credits of the account's and its sub-accounts' local lines dated up to
    // `fecha` (eight digits, yyyymmdd).
    Decimal saldo_cuenta(const QString& codigo, const QString& fecha);

    // ---- cost centres
    // True when the project's centre exists and, when given, its subcentre exists and is in
    // use; otherwise "Proyecto-Centro-subcentro Inactivo o no encontrado." and false.
    bool valide_centro(const QString& proyecto, const QString& centro, const QString& subcentro);
    // Names; "" when there is no such row.
    QString nom_proyecto(const QString& proyecto);
    QString nom_centro(const QString& proyecto, const QString& centro);
    QString nom_subcentro(const QString& proyecto, const QString& centro, const QString& subcentro);

    // ---- vouchers
    // Whether a voucher of the type and series has the number (completed to six digits);
    // its ENCO_CONSEC is left in consecutivo_comprobante ("" when none). False for "".
    bool existe_ComContable(const QString& tipo, const QString& prefijo, const QString& numero);
    // Whether the number in `numero` may be used in the type and series, `propuesto` being
    // the number the series proposed. Free or empty: true. Taken and typed by the user:
    // "Comprobante <n> previamente registrado. Consultar?", Yes true (the voucher's id stays
    // in consecutivo_comprobante), No false. The proposal itself taken: the series' number
    // (PREFIJOS_CONTA.PREF_NUMERO) moves on until a free one, which the field takes; true.
    bool valide_NumComConta(const QString& tipo, const QString& prefijo, const QString& propuesto, ds::Field& numero);

    // ---- the working period
    // Eight-digit date (yyyymmdd) of that day in the working period; a day past the
    // period's last day (before the first) beeps and takes the last (the first).
    QString compone_fecha(int dia);
    QString compone_fecha_admin(int dia);   // the same as yyyy/mm/dd
    // Move the period back or forward by one and store it in the user's row (USUARIO).
    // Back from the start period (settings "AÑO DE INICIO", "MES DE INICIO") beeps and
    // changes nothing; from "Ajustes" or "Cierre" forward is the next year's January.
    void mes_menos();
    void mes_mas();
    // Reads the user's stored period (USER_ANOCNT, USER_PERCNT); without one, the current
    // year and month. Run by the start-up.
    void cargue_periodo();
    int ano_inicio();   // CONTABILIDAD / GENERAL "AÑO DE INICIO" (0 when not a number)
    int mes_inicio();   // "MES DE INICIO" minus 1, a period index
    int dias_mes();     // last day of the working period: the calendar's month; 31 for 12, 13

    // ---- the charts as pickers
    // Opens "Tfcuentas" (or "Tfcuentasniif") as a modal picker starting at `inicial`; the
    // local chart's modify, new and delete buttons are hidden (the NIIF chart keeps them).
    // The chosen code (taken from cuenta_elegida, which is cleared), or nothing when the
    // user chose nothing or the chart is not available.
    std::optional<QString> elija_cuenta(bool niif, const QString& inicial, QWidget* dueno = nullptr);
    // Puts the field's row into editing and picks into the field, starting at its value;
    // true when an account was chosen and written.
    bool elija_cuenta(ds::Field& campo, bool niif, QWidget* dueno = nullptr);
    // Opens "Tfcentros" as a modal picker; on a choice answers the subcentre with its
    // project and centre (taken from the hand-off fields, which are cleared), nothing when
    // the user chose nothing or the register is not available.
    struct Centro {
        QString proyecto, centro, subcentro;
    };
    std::optional<Centro> elija_centro(QWidget* dueno = nullptr);
    // Rule of an account field the user types into: a value starting with "?" opens the
    // chart at the rest of the text and takes the chosen account (cancelled: the text stays
    // as typed); any other non-empty value is checked by valide_cuenta / valide_cuenta_niif
    // and emptied when refused.
    void revise_cuenta(ds::Field& campo, bool niif, QWidget* dueno = nullptr);

private:
    bool valide(const QString& codigo, bool niif);
    QString nombre(const QString& codigo, bool niif);
    QString primera(ds::ClientDataset& d, const QString& sql, const std::vector<std::pair<QString, fb::Value>>& valores);
    void guarde_periodo();
    campos_id::Registros registros_;   // after the fields it registers
    Instancia<Tfdmcnt> instancia_{this, fdmcnt};
};
