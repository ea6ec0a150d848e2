#pragma once
// "Compras x proveedor anual": per supplier of a range, the net purchases (invoices less
// returns) of each month of the reference date's year, optionally grouped by supplier
// group.

#include "shell/informe.h"

class Tfrngcomprasprvano : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrngcomprasprvano(QWidget* parent = nullptr);

    QLineEdit *Terini, *Terfin, *Tit;
    GrupoOpciones *Ordenamiento, *Agrupacion;
    ds::ClientDataset* CRepcliente;   // the report's rows

    // The run's statement with its values (the open supplier range written back).
    Consulta compone_consulta();
    void disene_reporte(page::Listing& l) const;

    static const QStringList kColumnasExportacion;
    static const QStringList kMeses;   // "Enero" ... "Diciembre"
};
