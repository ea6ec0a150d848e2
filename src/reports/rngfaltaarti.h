#pragma once
// "Faltantes por artículo": what purchase orders, supplier deliveries or quotations of a
// date range still have pending per article, as of a cut-off date.

#include "shell/informe.h"

class QCheckBox;
class OrigenUsos;
class RangoArticulos;

class Tfrngfaltaarti : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrngfaltaarti(QWidget* parent = nullptr);

    OrigenUsos* documentos;   // " Comprobantes " and "Usos"
    QCheckBox *CkDetalle, *CkCeros;
    RangoArticulos* rango;
    ds::ClientDataset* QFaltaarticulo;   // the report's rows

    Consulta compone_consulta();
    QString compone_titulo_informe() const;
    // "Faltaarticulod" (detail) or "Faltaarticuloc".
    QString nombre_reporte() const;
    void disene_reporte(page::Listing& l) const;

    static const QStringList kColumnasExportacion;
};
