/*
 * Fills the heading and footer that the reports have in common and runs a finished listing as a
 * preview job. A report calls encabece on its listing first and then passes it to preliminar,
 * which prepares a print job from it.
 */
#include "masterdata/listados.h"

#include "platform/page/job.h"
#include "shell/fdm.h"
#include "shell/principal.h"

namespace listados {

void encabece(page::Listing& l, const QString& titulo, const QString& linea_titulo) {
    l.setText(QStringLiteral("Compania"), fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                                             QStringLiteral("NOMBRE COMPAÑIA")));
    l.setText(QStringLiteral("Titulo"), titulo);
    l.pageHeader = linea_titulo;
    // The version text is left empty while there is no main window.
    l.footerLeft = QStringLiteral("Impreso por:") + fdm->nombre_usuario + QStringLiteral("   ") +
                   (fprincipal ? fprincipal->version_programa : QString()) + QStringLiteral("   %[Today] %[Time]");
    l.footerRight = QStringLiteral("Pág: &[Page] de &[Pages]");
}

bool preliminar(const page::Listing& l, QWidget* parent, bool opciones) {
    page::Job job;
    l.prepare(job);
    job.parent = parent;
    job.setupStep = opciones;
    job.settings.destination = page::Destination::Preview;
    // Only a cancelled run gives false; every other outcome counts as shown.
    return job.run() != page::Outcome::Cancelled;
}

} // namespace listados
