#pragma once
// Purchase documents written the way the capture windows write them (header, then its
// lines, in one transaction), for the tests of the purchasing schema and the child
// process that saves documents until it is killed. Every value is a bound parameter.

#include "platform/fb/firebird.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace compras {

// Table and column names of one purchase document type.
struct Tipo {
    int tipo;
    const char* cabecera;  // header table
    const char* id;        // header id (also the lines' key to their header)
    const char* numero;
    const char* fecha;
    const char* run;       // pending-quantity run ("" for quotations)
    const char* anulado;
    const char* detalle;   // line table
    const char* linea;     // line row key
    const char* col;       // line column prefix ("FCDE" ...)
};

const Tipo& tipo(int codigo);
inline constexpr int kTipos[] = {21, 22, 23, 24, 25};

// Statements in `tr`, or in a short transaction of their own when tr is null.
void exec(fb::Database& db, fb::Transaction* tr, const QString& sql, const std::vector<fb::Value>& p = {});
fb::Value uno(fb::Database& db, fb::Transaction* tr, const QString& sql, const std::vector<fb::Value>& p = {});
QStringList columna(fb::Database& db, fb::Transaction* tr, const QString& sql, const std::vector<fb::Value>& p = {});

// Attaches a child process to `ruta` as SYSDBA. The embedded engine of the process that
// detached just before may hold the file a while longer (over 15 s has been seen on a
// loaded machine after killed saves), so "in use" is retried for up to 50 s before it
// is thrown.
void attach_when_free(fb::Database& db, const QString& ruta);

// Articles P1 (base "UND", presentation "CAJA" of 12) and P2 (base "UND"), suppliers
// "800" and "801".
void prepare(fb::Database& db);

struct Cabecera {
    int tipo = 21;
    int id = 0;
    fb::Value numero;
    int run = 0;
    QString prefijo = QStringLiteral("0000");
    QString bodega = QStringLiteral("01");
    QString nit = QStringLiteral("800");
    QDate fecha = QDate::currentDate();
};
void inserte(fb::Database& db, const Cabecera& c, fb::Transaction* tr = nullptr);

struct Linea {
    int tipo = 21;
    int id = 0;  // header id
    int item = 1;
    QString articulo = QStringLiteral("P1");
    QString bodega = QStringLiteral("01");
    Decimal cant = Decimal(1);
    QString unidad = QStringLiteral("UND");
    Decimal factor = Decimal(1);
    // The unit cost, and the source line the line was taken from (a capture copies it
    // from the run's row: type, document and row key); a return line names only the row
    // key. 0: none.
    Decimal precio = Decimal();
    int tipoori = 0, idori = 0, linori = 0;
};
// Returns the line's row key.
int inserte(fb::Database& db, const Linea& l, fb::Transaction* tr = nullptr);

// A new run (CAMBIE_ID_CONS) for a destination of type `tipodes` taking `fuentes`
// (type, id) in this order, consolidated (CONSOLIDE_PENDIENTES). Returns the run id.
int corrida(fb::Database& db, int tipodes, const std::vector<std::pair<int, int>>& fuentes,
            fb::Transaction* tr = nullptr);

// New id of a document type from its id procedure.
int nuevo_id(fb::Database& db, int tipo, fb::Transaction* tr = nullptr);

} // namespace compras
