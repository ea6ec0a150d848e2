#pragma once
// The printed suggestion of the two suggestion windows: the company's name ("NomCia") over
// the report's title and its title line ("Tit"), a group per supplier with the sums of the
// quantity and the total, one line per suggestion row as the rows stand (filtered or
// not), and the page footer with the printing user ("Usuario"), the program's version
// ("Version"), date and time and "Pág:" page/pages. The supplier's suggestion also names
// the supplier ("Nit", "Nombre") and its warehouse on each line.

#include "platform/report/report.h"

#include <map>

namespace ds {
class ClientDataset;
}

class QComboBox;
class QLabel;
class QWidget;

namespace sugeridos {

// The templates under the application directory.
inline const QString kPlantillaCompras = QStringLiteral("Compras/Reportes/sugcompras.informe");
inline const QString kPlantillaProveedor = QStringLiteral("Compras/Reportes/sugproveedor.informe");

// The design each template ships with: the suggested purchases' (a group per supplier),
// or the supplier's suggestion (`por_proveedor`: its warehouse on each line, the supplier
// "Nit" and "Nombre" heading the rows).
report::Plantilla diseno_propio(bool por_proveedor);

// Prints the rows (as they stand, filtered or not) through the template `relativa` in the
// preview, with the common memos and `memos` ("Tit", "Nit", "Nombre"). A missing template
// prints an empty report.
void imprima(ds::ClientDataset* filas, const QString& relativa, const std::map<QString, QString>& memos,
             QWidget* parent);
// "F8: Diseñar": the report designer on the template `relativa`, over the rows as they
// stand (none when the suggestion was not computed) with the common memos and `memos`.
void abra_disenador(const ds::ClientDataset* filas, const QString& relativa, const std::map<QString, QString>& memos,
                    QWidget* parent);

// The two windows' common controls: the label "Calculando informe. Espere un momento..."
// (named PEspera, hidden), shown and painted at once or hidden by espere; the purchase type
// list named Tipocmp ("Directa" C, "Orden previa" R, "Exterior" E, after an empty entry
// for every type when `todos`).
QLabel* panel_espera(QWidget* duenio);
void espere(QLabel* panel, bool si);
QComboBox* tipos_compra(QWidget* duenio, bool todos);

inline const QString kSinDatos = QStringLiteral("No hay datos para el reporte.");

} // namespace sugeridos
