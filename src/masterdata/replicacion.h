#pragma once
// Replication of master data to the related companies (REPLICA_COMPANIA, read through
// Tfdm.CReplica). A save that replicates calls replique() after its own database accepted
// the change, with the kind letter of the change, the key to journal and what each
// company receives. For every related company in turn:
//   1. the connection Tfdm.ConReplica is pointed at RPCO_SERVIDOR + "/datos/" + RPCO_COD +
//      "/velmora.fdb" ("/" being Tfprincipal.separador) with the replication user;
//   2. a pending-replication row (REPLICA_ARTICULO_ESTADO: id from TfdmArt.SIdReplicart,
//      the key, the company, the kind, the server) is stored and committed;
//   3. a company that cannot be reached gets the box "No se pudo entablar la conexión con "
//      + its name, keeps its row, and the next company is tried;
//   4. the progress panel shows "Actualizando información en la compañia " + name + " ..."
//      and the payload runs there in one transaction;
//   5. the connection is closed, the panel hidden and the company's row deleted.
// A statement the company refuses leaves nothing of the payload written there: the
// error propagates to the caller's error sink, the company keeps its row, the companies
// after it are not written, and the own database keeps its change.
//
// A payload may throw Omitida to leave one company unwritten: nothing of the payload
// stays there, the company keeps its row and the next company is tried.
//
// Values always travel as bound parameters. Whether a save replicates at all is the
// caller's test (most callers: replicacion::inmediata()).

#include "platform/fb/firebird.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QWidget;

namespace ds {
class ClientDataset;
}

namespace replicacion {

// One statement to run in a related company, with its values.
struct Sentencia {
    QString sql;
    std::vector<fb::Value> valores;
};

// What one company receives: statements run on `destino` inside `tr`.
using Carga = std::function<void(fb::Database& destino, fb::Transaction& tr)>;

// Thrown by a payload that must not write the company it was given (see above).
struct Omitida {};

// A payload of fixed statements, run in their order.
Carga sentencias(std::vector<Sentencia> lista);

struct Opciones {
    // Credentials for the companies' databases; empty: the replication user and password
    // of the settings (INVENTARIO / ARTICULOS).
    QString usuario, clave;
    // Narrows the companies (the current row of Tfdm.CReplica); every company when empty.
    std::function<bool(const ds::ClientDataset& compania)> incluya;
    // The window's progress panel (may be null); it names the company by its code
    // instead of its name when `panel_con_codigo` is set.
    QLabel* panel = nullptr;
    bool panel_con_codigo = false;
};

// A window's progress panel (Opciones::panel): a framed label named "Panel1", hidden,
// owned by `ventana` (the caller places it).
QLabel* panel_progreso(QWidget* ventana);

// INVENTARIO / ARTICULOS: "REPLICAR CAMBIOS EN ARTICULOS" is "SI" (whatever the mode).
bool replica_articulos();
// The replication mode, "REPLICACION INMEDIATA POR EVENTO …", is "INMEDIATA".
bool modo_inmediato();
// replica_articulos(), and the mode is "INMEDIATA".
bool inmediata();

// The protocol above, for every related company (or those opciones.incluya keeps).
// While a payload runs, compania_actual() is the name of the company it writes.
QString compania_actual();
void replique(QChar tipo, const QString& clave, const Carga& carga, const Opciones& opciones = {});

// A change of several keys (the articles of a document): each company gets one pending
// row per key before it is reached, and each key's payload runs in its own transaction
// there; a key's row is deleted once its payload committed. An unreachable company keeps
// every row; a refused statement keeps the rows of that key and of the keys after it
// (the error propagates as above).
struct Clave {
    QString clave;
    Carga carga;
};
void replique(QChar tipo, const std::vector<Clave>& claves, const Opciones& opciones = {});

// Kind "P", keyed by the article: its ARTI_PRECIO (not sent when empty) and its automatic
// list prices (PRECIOS_ARTICULO with PRAR_AUTO "S"): PRAR_FIJO and each of PRAR_MARGEN,
// PRAR_UTIL, PRAR_CONSUMO, PRAR_COMI, PRAR_COMIMONTO, PRAR_CANTMIN that has a value, as
// the own database holds them when the payload runs. Without `con_precio` (the supplier
// delivery's payload) the article's price stays and each row carries its PRAR_AUTO too.
Carga precios_articulo(const QString& codigo, bool con_precio = true);

// ---- payloads of the inventory classification (read from the own database)
// Kind "G": every family in code order, then each of its groups, then each of that
// group's subgroups: codes, names and local accounts of families and groups (empty texts
// for empty values), the group figures that have a value, the subgroups' codes, names and
// number ranges.
std::vector<Sentencia> grupos_inventario();
// Kind "M": each brand and sub-brand with an audit row (204, 205) dated `dia`, once per
// such row: codes and names, and the sub-brand's discount when it has a value.
std::vector<Sentencia> marcas(const QDate& dia);

// ---- payloads of the commercial groups and the sales projects (read from the own
// database), each row once, "UPDATE OR INSERT" with every value bound:
// Kind "G": the groups (audit 160) and lines (audit 161, group + "|" + line, matched
// exactly) with an audit row dated `dia`; empty values as empty texts.
std::vector<Sentencia> grupos_ventas(const QDate& dia);
// Kind "N": the projects with an audit row (162) dated `dia`, without their cost centres;
// values as stored (an empty currency, date or customer stays NULL).
std::vector<Sentencia> proyectos_ventas(const QDate& dia);

// ---- payload of an article (kind "A", keyed by the code)
// The article `codigo` as the own database holds it now (read when called). A new
// article is inserted with its fifteen main columns, then its other columns that have a
// value are set; a changed one is updated (a company lacking it is left unwritten, see
// Omitida). Then its units (updated or inserted; the company's extra ones deleted), its
// barcodes, equivalences, prices and composition (replaced) and one accounting row (empty
// accounts when it has none, 0 for an empty rate or base).
Carga articulo(const QString& codigo, bool nuevo);

} // namespace replicacion
