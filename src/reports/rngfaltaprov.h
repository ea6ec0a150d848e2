#pragma once
// "Faltantes por proveedor": what purchase orders, supplier deliveries or quotations of a
// date range still have pending per supplier and article, as of a cut-off date.

#include "reports/faltantes.h"

// `documentos`: " Doc. origen " and "Doc. Usos ".
class Tfrngfaltaprov : public VentanaFaltantes {
    Q_OBJECT
public:
    explicit Tfrngfaltaprov(QWidget* parent = nullptr);

    ds::ClientDataset* QFaltaprov;   // the report's rows

    // The run's statement with its values (the ranges' open defaults written back).
    Consulta compone_consulta();
    // "Faltacliedet" (detail) or "Faltacliecons".
    QString nombre_reporte() const;
    void disene_reporte(page::Listing& l) const;

    static const QStringList kColumnasExportacion;
};
