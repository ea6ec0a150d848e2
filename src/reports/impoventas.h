#pragma once
// "Impuestos en compras": the purchase invoices and returns of a date range with their
// bases split by VAT rate, the VAT of each rate, withholdings and totals; the report's VAT
// columns are named after the company's VAT rates.

#include "shell/informe.h"

class QCheckBox;

class Tfimpoventas : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfimpoventas(QWidget* parent = nullptr);

    QLineEdit* Pref;
    QCheckBox *CkAnulados, *CkDetalle;
    ds::ClientDataset* CRepComproba;   // the report's rows
    ds::ClientDataset* CBorrar;        // scratch: the VAT rates' names

    Consulta compone_consulta();
    QString compone_titulo_informe() const;
    // "Impuestosdet" (VAT detail) or "Impuestos".
    QString nombre_reporte() const;
    void disene_reporte(page::Listing& l);

    static const QStringList kColumnasExportacion;
};
