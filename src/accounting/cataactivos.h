#pragma once
// Tfcataactivos, "Catálogo de activos": the fixed assets of a code or description range
// ("Desde:", "Hasta:"; a double click opens the local chart and the account picked lands
// in that box on the next activation), ordered by " Ordenamiento ", printed as the report
// "RActivos" or exported ("RepActivos."). Both boxes empty run from "0" to "ZZ", the open
// range, which filters nothing; an empty "Hasta:" takes "Desde:".

#include "shell/informe.h"

class Tfcataactivos : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfcataactivos(QWidget* parent = nullptr);

    QLineEdit* EDesde;
    QLineEdit* EHasta;
    GrupoOpciones* RGOrden;

private:
    QLineEdit* pedida_ = nullptr;   // the box whose double click opened the chart
};
