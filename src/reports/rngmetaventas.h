#pragma once
// "Cumplimiento metas de ventas": the vendors' monthly sales goals of a range of vendors
// and dates against their sales of the goal's month, with the commission those sales
// earn at the goal's percentage (REP_METAS_VENTAS), per vendor with sums and grand totals.

#include "shell/informe.h"

class QComboBox;

class Tfrngmetaventas : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrngmetaventas(QWidget* parent = nullptr);

    ds::ClientDataset* CVendedores;   // the vendors offered (a user's branch and branch 0)
    QComboBox *EDesde, *EHasta;       // yield VEND_COD; the first item is empty
    ds::ClientDataset* RMetaventas;   // the report's rows

    Consulta compone_consulta();
    QString titulo_compuesto() const;
    void disene_reporte(page::Listing& l) const;

    static const QStringList kColumnasExportacion;

private:
    // The vendor range as bound: an empty first box is 0, an empty last one 999999.
    std::pair<int, int> rango_vendedores() const;
};
