#pragma once
// "Artículos comprados por proveedor": the purchase lines of one document type per supplier
// and article, over supplier and article ranges and dates.

#include "shell/informe.h"

class QCheckBox;
class QRadioButton;
class RangoArticulos;

class Tfrngarticompra : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrngarticompra(QWidget* parent = nullptr);

    GrupoOpciones* Rgcompr;   // " Comprobantes "
    QRadioButton *Facturas, *Remisiones, *Ordenes, *Devoluciones, *Cotizaciones;
    QCheckBox *CkDetalle, *CkCeros;
    RangoArticulos* rango;
    ds::ClientDataset* QArticulos;   // the report's rows

    // The run's statement with its values (the ranges' open defaults written back).
    Consulta compone_consulta();
    QString compone_titulo_informe() const;
    // "Artixcliedet" (detail) or "Artixcliecons".
    QString nombre_reporte() const;
    void disene_reporte(page::Listing& l) const;
    // The document type chosen: 21 to 25 in the order of the choices.
    int tipo() const;

    static const QStringList kColumnasExportacion;
};
