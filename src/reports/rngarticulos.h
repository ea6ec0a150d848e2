#pragma once
// "Rango de artículos": the article catalogue of a range, as a list by family or by
// manufacturer, with the accounting accounts, or one page per article, shown in the
// preview through the template the check boxes choose (Inventario/Reportes under the
// application directory; a missing one prints an empty report).

#include "platform/report/report.h"
#include "platform/report/report.h"
#include "shell/informe.h"

#include <map>
#include <memory>
#include <optional>
#include <memory>
#include <optional>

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
    // The group levels of the grouping chosen, whatever the layout.
    QStringList niveles_elegidos() const;

    // A layout's template under the application directory, and the design it ships with.
    static QString ruta_plantilla(const QString& plantilla);
    static report::Plantilla diseno_propio(const QString& plantilla);
    static const QStringList kPlantillas;

    static const QStringList kColumnasExportacion;

protected:
    bool keyPreview(QKeyEvent* e) override;

private:
    // Loads the run's template with its group bands switched and prints it through the job.
    void prepare_trabajo(page::Job& job);
    std::optional<report::Plantilla> plantilla_;
    std::unique_ptr<report::Datos> datos_;
};
