#pragma once
// "Comprobantes de compras por proveedor": the purchase documents of one type per supplier
// over a supplier range and dates, each document or a row per supplier, optionally
// grouped by zone.

#include "shell/informe.h"

class QCheckBox;

class Tfrngcmpxprov : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrngcmpxprov(QWidget* parent = nullptr);

    GrupoOpciones *Rgcompr, *Ordenamiento, *Agrupacion;
    QRadioButton *Facturas, *Remisiones, *Ordenes, *Devoluciones, *Cotizaciones;
    QLineEdit *EDesde, *EHasta;
    QCheckBox *CkDetalle, *CkCeros;
    ds::ClientDataset* QRepcmpxprov;   // the report's rows

    // The run's statement with its values (the open supplier range written back).
    Consulta compone_consulta();
    QString compone_titulo_informe() const;
    // "Vtasxcliedet" (detail) or "Vtasxcliecons".
    QString nombre_reporte() const;
    void disene_reporte(page::Listing& l) const;
    // The document type chosen: 21 to 25 in the order of the choices.
    int tipo() const;

    static const QStringList kColumnasExportacion;
};
