#pragma once
// A saved customer sent to the related companies (kind "T", keyed by the tax id) through
// replicacion::replique: its TERCEROS row and its CLIENTES row, as the own database holds
// them when the payload runs, each as one "UPDATE OR INSERT" with every value bound, both
// in one transaction per company. Branches, contacts and the other nested rows stay home.
//
// An empty value travels by its column's rule: texts of the third party as '' (its
// anniversary date as NULL); in the customer row the tax id, code and state as '', the
// withholdings, base, maximum discount and credit limit as 0, the credit and block days,
// CLIE_FACC and SUCU_ID as 0, everything else as NULL.

#include "masterdata/replicacion.h"

#include <QString>
#include <QStringList>
#include <vector>

class QLabel;

namespace replica_cliente {

// CARTERA / CLIENTES "REPLICAR CAMBIOS DE CLIENTES" is "SI".
bool activa();

// The columns sent, in their order.
const QStringList& columnas_tercero();
const QStringList& columnas_cliente();

// The two statements of the customer `nit` (read now from the own database).
std::vector<replicacion::Sentencia> sentencias(const QString& nit);

// The protocol of replicacion::replique for the customer; `panel` shows the company being
// written. A statement a company refuses propagates (see replicacion.h).
void replique(const QString& nit, QLabel* panel = nullptr);

} // namespace replica_cliente
