#pragma once
// Accounting data module: the account services that windows of every area call when they
// handle account codes of the local chart (CUENTAS) and of the NIIF chart (CUENTAS_NIIF),
// the hand-off fields through which the charts pass codes to their callers, and the
// picker protocol of the charts. Created once at start (global `fdmcnt`).
//
// The services read with bound values and close their datasets again; refusals are
// message boxes and a false or empty answer. Database errors propagate to the caller's
// error handling.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include <QObject>
#include <QString>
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
    QString consecutivo_comprobante;   // ENCO_CONSEC of the voucher the editor or its print opens

    // ---- datasets of the services
    ds::ClientDataset* CNomcuenta = nullptr;   // names and activity of accounts
    ds::ClientDataset* CValcuenta = nullptr;   // VALIDE_CUENTA_C / VALIDE_CUENTA_NIIF_C

    // ---- accounts
    // True when the code may be posted to. A missing account asks "La cuenta especificada no
    // existe. Desea Crearla?": Yes leaves the code in cuenta_elegida, opens "Tfnvacuenta" and
    // answers true (false, with the code withdrawn, while that window is not available).
    // Other refusals show their message and answer false.
    bool valide_cuenta(const QString& codigo);
    bool valide_cuenta_niif(const QString& codigo);   // the same over the NIIF chart
    // The account's name; "" for an unknown code (silently) and for an inactive account
    // (after "La cuenta <code> está inactiva.").
    QString nom_cuenta(const QString& codigo);
    QString nom_cuenta_niif(const QString& codigo);

    // ---- the charts as pickers
    // Opens "Tfcuentas" (or "Tfcuentasniif") as a modal picker starting at `inicial`, its
    // modify, new and delete buttons hidden. The chosen code (taken from cuenta_elegida,
    // which is cleared), or nothing when the user chose nothing or the chart is not
    // available.
    std::optional<QString> elija_cuenta(bool niif, const QString& inicial, QWidget* dueno = nullptr);
    // Puts the field's row into editing and picks into the field, starting at its value;
    // true when an account was chosen and written.
    bool elija_cuenta(ds::Field& campo, bool niif, QWidget* dueno = nullptr);
    // Rule of an account field the user types into: a value starting with "?" opens the
    // chart at the rest of the text and takes the chosen account (cancelled: the text stays
    // as typed); any other non-empty value is checked by valide_cuenta / valide_cuenta_niif
    // and emptied when refused.
    void revise_cuenta(ds::Field& campo, bool niif, QWidget* dueno = nullptr);

private:
    bool valide(const QString& codigo, bool niif);
    QString nombre(const QString& codigo, bool niif);
    Instancia<Tfdmcnt> instancia_{this, fdmcnt};
};

