#pragma once
// Purchase orders (type 23) written from a supplier's suggested order: one per warehouse
// of the suggestion ("Por bodega", each on the first active type-23 series of the
// warehouse's branch or of every branch) or one for all warehouses ("General", on a series
// the user picks). Each order takes its id from CAMBIE_ID_ORDENCOMP, its number from the
// series' current number, the supplier's days, discount, regime and withholding rates,
// one line per suggestion row whose quantity is not 0 (priced at the suggested cost), and
// its totals by the order's footer rules; it is written with its lines in one apply, or
// dropped when its total is 0. An order the database refuses is reported and the next one
// is still written.

#include "platform/core/decimal.h"
#include "platform/ds/dataset.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace sugeridos {

// The settings the generation uses, read when the suggested order window opens.
struct Ajustes {
    bool aprobacion = false;      // "REQUERIR APROBACION PARA CONFIRMAR LAS ORDENES DE COMPRA"
    int redondeo = 0;             // "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES"
    Decimal rtiva_simplificado;   // "PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO"
    int validez = 0;              // "DIAS DE VALIDEZ PARA LAS ORDENES DE COMPRA"
    bool actcosprov = true;       // "ACTUALIZAR COSTOS POR PROVEEDOR ..." other than "NO"
    bool filtrar_prefijos = false;   // "FILTRAR PREFIJOS POR USUARIO" = "SI"
};
// In their order; a numeric setting that is not a number throws (nothing half-read is used).
Ajustes lea_ajustes();

// The active type-23 series offered, a branch's own before those of every branch, then by
// prefix: the user's ones when the setting filters them; of `sucursal` and, with `y_todas`,
// of branch 0 too (without it, all of them when `sucursal` is 0).
QStringList prefijos(const Ajustes& a, int sucursal, bool y_todas);

struct Pedido {
    QString nit;
    QString observacion;
    bool general = false;
    QString prefijo_general;   // "General": the series chosen (first offered when empty)
    QString bodega_general;    // "General": the header's warehouse
    std::vector<QString> bodegas;   // "Por bodega": the suggestion's warehouses in order
};

// Writes the orders from the suggestion rows (CODART, CODBOD, CANT, UNIDAD, COSTO); the
// rows' filter is removed first and left on the last warehouse "Por bodega". Each article
// is validated once per generation (its alert or "Código no encontrado" shown once; an
// unknown article refuses every order it is in). Answers the ids of the orders written.
std::vector<int> genere(ds::ClientDataset& sugerido, const Ajustes& a, const Pedido& p);

} // namespace sugeridos
