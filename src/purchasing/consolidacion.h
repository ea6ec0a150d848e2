#pragma once
// Pending-quantity runs of the purchase documents, for any destination document: the
// window names its destination type and maps the pending lines to its own line fields.
// A run (CONSOLIDE_FALTANTES, id from CAMBIE_ID_CONS) lists the source documents in the
// order they were chosen; CONSOLIDE_PENDIENTES fills CONSOLIDADO_FALTANTES with their
// still-pending lines (304_compras_consolidacion.sql, 320_compras_pendientes.sql).
// Values always travel as bound parameters.

#include "platform/core/decimal.h"
#include "platform/fb/firebird.h"

#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace consolidacion {

// A new run of destination `tipodes` over `fuentes` (source type, source id), in this
// order (CEFA_ITEM 0, 1 ...), with its pending lines computed. Returns the run id.
int nueva_corrida(int tipodes, const std::vector<std::pair<int, int>>& fuentes);
// The run's rows of both tables deleted.
void borre_corrida(int corrida);
// The run the documents-per-supplier picker left (Tfdm.id_consolidacion, taken), once the
// window's lines may go: with lines, "Perderá los items previamente digitados,
// Continuar?"; No deletes the run (nobody would own its rows) and answers nothing.
std::optional<int> corrida_elegida(bool con_lineas, QWidget* ventana);
// The source type of a run of destination `tipodes` (0 when none).
int tipo_corrida(int corrida, int tipodes);
// The run's sources (type, id) in their order.
std::vector<std::pair<int, int>> fuentes(int corrida);
// A source that stands in at least `veces` runs (a saved document's or an open window's).
bool usada(int tipo, int id, int veces = 1);
// "la remisión ya fue usada en otro documento." (22), the invoice's (21), the order's (23),
// the quotation's (25).
QString mensaje_usada(int tipo);

// The prefix and number of a source document ("" when it does not exist).
QString documento(int tipo, int id);
// The run's source documents as "prefix number," each, cut to 30 characters.
QString referencias(int corrida);

// A source document's header by its prefix and number (21 not annulled, 22 approved and not annulled,
// 23 approved and not annulled, 25 not annulled): its id and the values a destination
// copies (by column name, upper case); none when not found.
struct Fuente {
    int id = 0;
    std::vector<std::pair<QString, fb::Value>> valores;
    fb::Value valor(const QString& columna) const;
};
std::optional<Fuente> lea_fuente(int tipo, const QString& prefijo, const QString& numero);

// One pending line of a run, in COFA_ITEM order.
struct Pendiente {
    QString articulo, codigo, bodega, unidad, descripcion, lote, referencia;
    Decimal cantidad, costo, dto;
    QDate vence;
    fb::Value pedido, observaciones;
    int item = 0;   // the source line's item (COFA_ITEM)
    // The source line itself: its document's type and id and its row key (COFA_TIPOORI,
    // COFA_IDORI, COFA_IDLIN); 0 for a line summed over several.
    int tipo_origen = 0, id_origen = 0, linea_origen = 0;
    Decimal factor;   // the quantity's unit in base units
};
// The run's pending lines; with `bodega` only those of that warehouse.
std::vector<Pendiente> pendientes(int corrida, const QString& bodega = {});
// The run's pending lines summed by article: the quantity in base units, the unit cost
// the summed net value over it (0 for a summed quantity of 0), no discount, no
// warehouse, lot "0" due today, the article's base unit.
std::vector<Pendiente> pendientes_sumados(int corrida);
// The run's pending lines of one article in one warehouse.
std::vector<Pendiente> pendientes_articulo(int corrida, const QString& articulo, const QString& bodega);
// The highest source item of the run (0 when it has no lines).
int ultimo_item(int corrida);

} // namespace consolidacion
