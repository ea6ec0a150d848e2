#pragma once
// Copies of inventory movements into the stock company. A company may keep its stock in
// another company's database; every document that moves stock is then copied there as an
// inventory document of its own kind (an entry, type 11, for a purchase invoice; an exit
// for a return), and annulling the document annuls the copy. One protocol for every such
// document:
//   1. the target: the warehouse's BODE_REPLICA (its copy prefix BODE_PREFENTREP for
//      entries, BODE_PREFSALREP for exits, the document's own prefix when empty), else,
//      where the caller allows it, the company of INVENTARIO / EXISTENCIAS "CODIGO
//      COMPAÑIA CONSULTA EXISTENCIAS"; no target, no copy;
//   2. Tfdm.ConReplica is pointed at the target's database with the replication user of
//      the settings, and a pending row (REPLICA_ARTICULO_ESTADO: the document's key, company
//      "INV", the kind letter, the database path) is stored and committed;
//   3. an unreachable database: "No se pudo entablar la conexión con " + path, the row
//      stays;
//   4. the copy: header and lines through the datasets CEntreplica / CEntdetrep (or their
//      exit twins) on ConReplica, with the id of the target's id procedure, in one apply;
//      where the caller asks, an existing copy is looked for first ("Ya se encontro la
//      entrada en la base de datos destino.", nothing copied);
//   5. the connection is closed; the row is deleted once the copy was applied (or found);
//      a refused apply (told by the error sink) keeps it pending.
// Values always travel as bound parameters.

#include "platform/fb/firebird.h"

#include <QChar>
#include <QString>
#include <utility>
#include <vector>

namespace copia_existencias {

// The database of a target: a value with ":" or starting with "/" is a full path; a
// company code is Tfprincipal.ubicaciondb + "/datos/" + code + "/velmora.fdb".
QString ruta(const QString& objetivo);

struct Destino {
    QString objetivo;   // BODE_REPLICA or the stock company's code; empty: no copy
    QString prefijo;    // prefix of the copy
};
// Step 1 for a document of `prefijo_documento` in warehouse `bodega`; `salida` picks the
// exit prefix, `respaldo` allows the stock-company setting.
Destino destino(const QString& bodega, const QString& prefijo_documento, bool salida, bool respaldo);

using Valores = std::vector<std::pair<QString, fb::Value>>;

struct Movimiento {
    QChar tipo;                 // journal letter ("C" purchase invoice entry ...)
    QString clave;              // journal key: the document's prefix and number
    QString tabla, tabla_lineas, campo_id, procedimiento_id;   // ENTRADAS, ENTRADAS_DETALLE, ENTR_ID, CAMBIE_ID_ENTRADA
    QString clave_lineas;       // the lines' row key, given by the table (ENDE_ID)
    Valores cabecera;           // without the id
    std::vector<Valores> lineas;
    // The consultations' check for an existing copy (statement and values; empty: none).
    QString existente;
    std::vector<fb::Value> valores_existente;
    bool avisa_existente = true;   // "Ya se encontro la entrada en la base de datos destino."
};

enum class Resultado { SinDestino, Copiada, Existente, SinConexion, Rechazada };

Resultado copie(const Destino& d, const Movimiento& m);

// Annulment of a copy: the row `buscar` finds (its first column the copy's id) gets
// `anular` (one parameter: that id) in the target; with `buscar` empty, `anular` runs with
// `valores` (every copy it names). Journal as for the copy.
Resultado anule(const Destino& d, QChar tipo, const QString& clave, const QString& buscar,
                const std::vector<fb::Value>& valores, const QString& anular);

// The copy of a stored purchase invoice as an entry (kind "C"): header and lines as the
// invoice and its supplier stand in the own database.
Movimiento entrada_factura(int id, const QString& prefijo_copia);
// The copy of a stored supplier delivery as an entry (kind "P"), ENDE_COSTO the unit cost
// less the unit discount; the consultation's "Replicar Inv." makes it.
Movimiento entrada_remision(int id, const QString& prefijo_copia);
// The copy the delivery's save makes (concept "Rem prov No."): never a second one where a
// copy of the delivery (ENTR_TIPOREF 22, ENTR_IDREF its id, ENTR_REFER its prefix and
// number, as the save and the consultation write it) is found, silently.
Movimiento copia_remision(int id, const QString& prefijo_copia);
// The annulment of that copy (kind "c"): the entry whose reference is the invoice's prefix
// and number and whose concept begins with "FC".
Resultado anule_entrada_factura(int id);
// The annulment of every copy of a supplier delivery (kind "p"), whichever concept it was
// written with, in the target its save used (the warehouse's replica, else the stock
// company of the settings).
Resultado anule_entrada_remision(int id);

// The copy of a stored purchase return as an exit (type 12, kind "V"): concept "DC No." +
// prefix + number, each line's cost the average cost of the own company at the return's
// date (TfdmArt.costo_promedio) and its total quantity x cost.
Movimiento salida_devolucion(int id, const QString& prefijo_copia);
// The annulment of that copy (kind "v"): the exit whose reference is the return's prefix
// and number and whose concept begins with "DC", found in the target the copy went to.
Resultado anule_salida_devolucion(int id);

} // namespace copia_existencias
