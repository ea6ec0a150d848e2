#pragma once
// The route sheet report `Tfrngruteros` ("Reporte de ruteros"): the live sheets of a date
// range within vehicle, owner and route ranges (REP_RUTEROS), a row per sheet or, with
// "Detalle de comprobantes", per invoice. A double click on a range box opens its picker
// (vehicles, third parties, routes) and makes that box's side the target; on activation
// each picked code goes to the box of its kind on that side and its hand-off field is
// cleared. Empty boxes take their defaults when the report runs ("" to "zz" for vehicles and
// owners, "0" to "9999" for routes).

#include "shell/informe.h"

class QCheckBox;
class QLineEdit;

class Tfrngruteros : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrngruteros(QWidget* parent = nullptr);

    QLineEdit *Vehini = nullptr, *Vehfin = nullptr, *Proini = nullptr, *Profin = nullptr;
    QLineEdit *RutIni = nullptr, *RutFin = nullptr;
    QCheckBox* CBDetalle = nullptr;

    static const QStringList kColumnasExportacion;

private:
    Consulta compone_consulta();
    void disene_reporte(page::Listing& l) const;
    void reciba();
    bool hasta_ = true;   // the side of the last double click on a range box
};
