#pragma once
// "Consecutivo de Comprobantes": the purchase documents of the kinds chosen whose prefix
// and number lie in the ranges, in the order of their series.

#include "shell/informe.h"

class ComprobantesCompra;

class Tfrngconsecutivo : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrngconsecutivo(QWidget* parent = nullptr);

    ComprobantesCompra* comprobantes;
    QLineEdit *PrefIni, *PrefFin, *NumIni, *NumFin;
    ds::ClientDataset* CRepConsecut;   // the report's rows

    // Both boxes of an empty pair get "0" and "zz" written in first.
    Consulta compone_consulta();
    QString compone_titulo_informe() const;
    // "ConsecutivoDet" (detail) or "ConsecutivoTot".
    QString nombre_reporte() const;
    void disene_reporte(page::Listing& l) const;

    static const QStringList kColumnasExportacion;
};
