#pragma once
// "Faltantes por documento": what the purchase orders, supplier deliveries or quotations
// of a date range still have pending against the documents that use them, as of a cut-off
// date, document by document.

#include "shell/informe.h"

class QCheckBox;
class OrigenUsos;

class Tfrngfaltantes : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrngfaltantes(QWidget* parent = nullptr);

    OrigenUsos* documentos;   // " Doc. origen " and "Doc. Usos "
    QCheckBox* CkCeros;                                           // "Incluir artículos sin faltante"
    ds::ClientDataset* CRepFaltantes;                             // the report's rows

    Consulta compone_consulta();
    QString compone_titulo_informe() const;
    void disene_reporte(page::Listing& l) const;

    static const QStringList kColumnasExportacion;
};
