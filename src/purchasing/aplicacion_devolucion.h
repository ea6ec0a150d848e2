#pragma once
// The automatic supplier application of a saved purchase return: the return (type 24)
// crossed against the purchase invoice it came from (type 21) in a supplier application
// (type 53), when the invoice's pending balance and withholdings cover the return's.

#include "platform/core/decimal.h"

#include <QDate>
#include <QString>

class QWidget;

namespace aplicacion_devolucion {

inline const QString kInsuficiente = QStringLiteral(
    "El saldo o las retenciones del documento son insuficientes. Haga el cruce por la opción de aplicaciones.");
inline const QString kSinPrefijo = QStringLiteral("Debe crear antes el prefijo de aplicaciones.");

// A stored return as the application reads it.
struct Devolucion {
    int id = 0;
    QString prefijo, numero, nit;
    QDate fecha;
    QString factura;   // the invoice's prefix and number written together (last 6: number)
    int factid = 0;    // 0: no linked invoice
    Decimal total, rtfte, rtiva, rtica, rcree;
};

enum class Resultado { SinFactura, Insuficiente, SinPrefijo, Rechazada, Aplicada };

// Application rows with id 0 left by an earlier failed save are deleted first. No linked
// invoice: nothing more. A balance or a withholding of the invoice below the return's:
// kInsuficiente, nothing written. No active type-53 prefix: kSinPrefijo, nothing written.
// Otherwise the application (its prefix the first type-53 prefix's, or the return's with
// COMPRAS / DEVOLUCIONES "PREFIJO PARA APLICACIONES AUTOMATICAS IGUAL A PREFIJO
// DEVOLUCION" "SI"; its number the first type-53 prefix's next one) with the return's
// amounts negative and the invoice's positive, its id in Tfdmcxp.id_aplicacion. At the
// save the invoice is locked and what it owes after the application read again under the
// lock (another user may have paid, applied or returned it meanwhile: kInsuficiente;
// annulled it: told by the error sink), nothing written when a balance or withholding
// would fall below zero. A refused apply is told by the error sink: Rechazada, nothing
// kept.
Resultado aplique(const Devolucion& d, QWidget* dueno = nullptr);

} // namespace aplicacion_devolucion
