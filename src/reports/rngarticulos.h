#pragma once
// "Rango de artículos": the article catalogue of a range, as a list by family or by
// manufacturer, with the accounting accounts, or one page per article, shown in the
// preview.

#include "shell/informe.h"

#include <map>

class QCheckBox;
class RangoArticulos;

class Tfrngarticulos : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrngarticulos(QWidget* parent = nullptr);

    QCheckBox *CKInactivos, *CkConta, *CkPresenta, *ckniif;
    RangoArticulos* rango;
    ds::ClientDataset* CArticonta;   // the report's rows

    // The statement with its values; the title is composed here, before the read.
    Consulta compone_consulta();
    QString compone_titulo_informe() const;
    // The layout the run prints: "articontable", "PRESENTARTICULOS", "LISTAARTICULOS" or
    // "LISTAARTICULOSM".
    QString plantilla() const;
    // The group levels a layout shows for the grouping chosen (the layout's bands, by name).
    QStringList niveles_visibles() const;
    void disene_reporte(page::Listing& l) const;

    static const QStringList kColumnasExportacion;

protected:
    bool keyPreview(QKeyEvent* e) override;

private:
    // The layout's named texts as the listing names them ("Compania", "Titulo"...).
    std::map<QString, QString> textos() const;
    void una_hoja_por_articulo(page::Canvas& c) const;
};
