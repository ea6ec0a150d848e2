#pragma once
// Purchasing data module. Holds the buffer of suggested quantities that the suggested
// order and the stock query fill and the purchase invoice and order copy into their lines.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include <QObject>
#include <QString>

// nullptr before the module is created.
class Tfdmcmp;
extern Tfdmcmp* fdmcmp;

class Tfdmcmp : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcmp(QObject* parent = nullptr);
    ~Tfdmcmp() override;

    // Suggested quantities: Articulo (15), Bodega (2), Sugerido, Unidad (8); created empty
    // (createDataSet) at start-up.
    ds::ClientDataset* Csugerido = nullptr;
    bool copiar_sugerido = false;

    // A supplier's last twelve months (COMPRAS_ANUALES_PROVEEDOR(:NIT, :FECHA)), one row per
    // month: PERIODO "yyyy/mm", FACTURAS, COMPRAS, VENTAS, UTILM, UTILP, CXPAGAR, INVFIN,
    // RELAC. The supplier search's yearly panel reads through it.
    ds::ClientDataset* QUtilprov = nullptr;

    // Supplier rating: the criteria (CRITERIOS_PROVEEDOR by code) and one supplier's ratings
    // (PROVEEDOR_CALIFICACION of :NIT) with the calculated fields Criterio (the criterion's
    // name in TCriterioprov), Pondera (its weight, read from the table on every
    // calculation) and CalifPond (rating x weight / 100 to four decimals, halves to even;
    // empty without rating). The rating windows open, edit and close them.
    ds::ClientDataset* TCriterioprov = nullptr;
    ds::ClientDataset* TProvcalifica = nullptr;
    // rating x weight / 100, rounded to four decimals with halves to the even neighbour.
    static Decimal calificacion_ponderada(Decimal calificacion, Decimal peso);

    // ---- services (filled in by this area's own code)

private:
    Instancia<Tfdmcmp> instancia_{this, fdmcmp};
};

