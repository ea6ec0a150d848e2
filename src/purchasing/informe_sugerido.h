#pragma once
// The printed suggestion of the two suggestion windows: the company's name ("NomCia") over
// the report's title and its title line ("Tit"), a group per supplier with the sums of the
// quantity and the total, one line per suggestion row as the rows stand (filtered or
// not), and the page footer with the printing user ("Usuario"), the program's version
// ("Version"), date and time and "Pág:" page/pages. The supplier's suggestion also names
// the supplier ("Nit", "Nombre") and its warehouse on each line.

#include "platform/page/listing.h"

class QComboBox;
class QLabel;
class QWidget;

namespace sugeridos {

struct Informe {
    QString titulo;          // "Sugerido compras", "Sugerido proveedor"
    QString tit;             // the title line
    QString nit, nombre;     // the supplier's suggestion: its supplier
    bool por_proveedor = false;
};

// The listing over `filas` (which must outlive it).
void disene(page::Listing& l, const Informe& i);
// Shows the listing in the preview window.
void muestre(const page::Listing& l, QWidget* parent);

// The two windows' common controls: the label "Calculando informe. Espere un momento..."
// (named PEspera, hidden), shown and painted at once or hidden by espere; the purchase type
// list named Tipocmp ("Directa" C, "Orden previa" R, "Exterior" E, after an empty entry
// for every type when `todos`).
QLabel* panel_espera(QWidget* duenio);
void espere(QLabel* panel, bool si);
QComboBox* tipos_compra(QWidget* duenio, bool todos);

inline const QString kSinDatos = QStringLiteral("No hay datos para el reporte.");

} // namespace sugeridos
