#pragma once
// The copy of a stored sales invoice into the sales database of the related companies
// listed for its series and point of sale (REPLICA_VENTAS: RPVE_PREF, RPVE_PTVT), under the
// series and point of sale each one takes there (RPVE_PREFDES, RPVE_PTVTDES), with the
// same number and lines. One company after the other:
//   - a pending row (REPLICA_ARTICULO_ESTADO: a new CAMBIE_ID_REPLICART id, the invoice's
//     prefix and number, the company's code, kind "F", the database) is stored first;
//   - Tfdm.ConReplica on RPVE_SERVIDOR + "/datos/" + RPVE_COD + "/velmora.fdb" (no
//     server: the copy service's path of the code) with the replication user; out of
//     reach: "No se pudo entablar la conexión con " + database, the row stays, next one;
//   - an invoice there with RPVE_PREFDES and the number: nothing written, the row deleted;
//   - else header and lines (every data column by name, empty decimals 0; no cash
//     payments) in one transaction through Tfdm.Tfactreplica with the id of
//     Tfdm.SIdfactreplica; a refused apply is told by the error sink and keeps the row.
// Values always travel as bound parameters.

#include <QString>

namespace replica_factura {

// True when REPLICA_VENTAS has a row with a code (the button is offered).
bool hay_companias();

struct Resumen {
    int escritas = 0, existentes = 0, sin_conexion = 0, rechazadas = 0;
};
Resumen replique(int id);

} // namespace replica_factura
