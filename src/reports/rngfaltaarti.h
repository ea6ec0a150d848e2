#pragma once
// "Faltantes por artículo": what purchase orders, supplier deliveries or quotations of a
// date range still have pending per article, as of a cut-off date.

#include "reports/faltantes.h"

// `documentos`: " Comprobantes " and "Usos".
class Tfrngfaltaarti : public VentanaFaltantes {
    Q_OBJECT
public:
    explicit Tfrngfaltaarti(QWidget* parent = nullptr);

    ds::ClientDataset* QFaltaarticulo;   // the report's rows

    Consulta compone_consulta();
    // "Faltaarticulod" (detail) or "Faltaarticuloc".
    QString nombre_reporte() const;
    void disene_reporte(page::Listing& l) const;

    static const QStringList kColumnasExportacion;
};
