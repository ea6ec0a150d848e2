#pragma once
// The frame of the two shortage reports over articles (per article, per supplier): the
// source and using documents (`OrigenUsos`), the article range, the group "Rango de fechas "
// with the dates, the cut-off and the two check boxes, the title and the article columns.

#include "shell/informe.h"

class QCheckBox;
class OrigenUsos;
class RangoArticulos;

class VentanaFaltantes : public VentanaInforme {
    Q_OBJECT
public:
    using VentanaInforme::VentanaInforme;

    OrigenUsos* documentos = nullptr;
    QCheckBox *CkDetalle = nullptr, *CkCeros = nullptr;
    RangoArticulos* rango = nullptr;

    // The source documents + the article range + " Fechas:" + the dates + " Agrup:" + the
    // grouping.
    QString compone_titulo_informe() const;

protected:
    // The article range, then "Rango de fechas " (dates, cut-off, "Detalle de comprobantes",
    // "Incluir articulos en cero"), then the title box.
    void rango_y_fechas();
    // The article, the document (when detailed), unit, quantity, shortage and base columns
    // (with `iva` the VAT column too); landscape when detailed.
    void columnas(page::Listing& l, bool iva) const;
};
