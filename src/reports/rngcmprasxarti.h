#pragma once
// "Compras por artículo": purchase lines per article over a range of articles, families
// or manufacturers, dates and document kinds, with or without the document detail.

#include "shell/informe.h"

class QCheckBox;
class RangoArticulos;

class Tfrngcmprasxarti : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrngcmprasxarti(QWidget* parent = nullptr);

    QCheckBox *Fact, *Remi, *Devo, *Pedi, *Coti;
    QCheckBox *CkDetalle, *CkCeros;
    RangoArticulos* rango;
    ds::ClientDataset* CRepArticulos;   // the report's rows

    // The run's statement with its values (also the ranges' defaults written back).
    Consulta compone_consulta();
    QString compone_titulo_informe() const;
    // Name of the report the run prints: "Cmpxarticulod" (detail) or "Cmpxarticuloc".
    QString nombre_reporte() const;
    void disene_reporte(page::Listing& l) const;

    static const QStringList kColumnasExportacion;

private:
    int tipos() const;
};
