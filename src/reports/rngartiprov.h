#pragma once
// "Artículos por proveedor": per supplier of a range, the articles it supplies with its
// own code, cost and date.

#include "reports/rango_terceros.h"

class Tfrngartiprov : public VentanaTerceros {
    Q_OBJECT
public:
    explicit Tfrngartiprov(QWidget* parent = nullptr);

    ds::ClientDataset* QTerceros;   // the report's rows

    // The statement with its values (the open range written back).
    Consulta compone_consulta();
    void disene_reporte(page::Listing& l) const;

    static const QStringList kColumnasExportacion;
    static const QStringList kTitulosExportacion;
};
