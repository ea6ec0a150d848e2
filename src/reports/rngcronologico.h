#pragma once
// "Comprobantes cronológicos": the purchase documents of the kinds chosen dated in a range
// (by document date, or orders by their arrival or payment date), optionally of a prefix
// range, with their lines and the position of their project.

#include "shell/informe.h"

class QCheckBox;
class ComprobantesCompra;

class Tfrngcronologico : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrngcronologico(QWidget* parent = nullptr);

    ComprobantesCompra* comprobantes;
    QLineEdit *Pref, *Prefhasta;
    QCheckBox *CkEntrega, *CkPago;   // "Rango fechas de entrega" / "de pago": only with orders
    ds::ClientDataset* CRepComproba; // the report's rows

    Consulta compone_consulta();
    QString compone_titulo_informe() const;
    // "ComprobantesDet" (detail) or "ComprobantesTot".
    QString nombre_reporte() const;
    void disene_reporte(page::Listing& l) const;
    // 'E' with "Rango fechas de entrega", 'P' with "Rango fechas de pago", else 'D'.
    QString tipo_fecha() const;

    static const QStringList kColumnasExportacion;
    static const QStringList kTitulosExportacion;
};
