#pragma once
// The report templates the program ships: each print's own design, written into an
// application directory as the files the prints read (the demo's set-up, a new
// installation, the tests' sessions).

#include "platform/report/report.h"

#include <vector>

namespace informes_propios {

struct Informe {
    QString relativa;            // under the application directory ("Cxpagar/Reportes/calificacion.informe")
    report::Plantilla plantilla;
};

std::vector<Informe> todos();

// Writes into `directorio` every shipped template it lacks (every one with `reemplace`),
// leaving the files already there as they are; returns how many it wrote, or -1 with the
// message in *error when one could not be written.
int instale(const QString& directorio, bool reemplace = false, QString* error = nullptr);

} // namespace informes_propios
