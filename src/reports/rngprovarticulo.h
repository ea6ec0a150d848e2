#pragma once
// "Proveedores por artículo": per article of a range, the suppliers that sell it with their
// own code, cost and date.

#include "shell/informe.h"

class QCheckBox;
class RangoArticulos;

class Tfrngprovarticulo : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrngprovarticulo(QWidget* parent = nullptr);

    QCheckBox* ckInactivos;
    RangoArticulos* rango;
    ds::ClientDataset* CRepArticulos;   // the report's rows

    // The statement with its values (the article range's defaults written back first).
    Consulta compone_consulta();
    QString compone_titulo_informe() const;
    void disene_reporte(page::Listing& l) const;

    static const QStringList kColumnasExportacion;
};
