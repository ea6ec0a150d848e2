/*
 * Carries a print from template file to preview. A caller loads the template with cargue, fills
 * its data with memos_comunes and its own memos, and passes both to muestre, which prepares a job
 * and runs it.
 */
#include "shell/plantillas.h"

#include "platform/kit/dialogs.h"
#include "platform/page/job.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QFile>

namespace plantillas {

QString ruta(const QString& relativa) {
    return Tfprincipal::Diraplicacion() + QLatin1Char('/') + relativa;
}

std::optional<report::Plantilla> cargue(const QString& relativa, SiFalta si_falta, QWidget* parent) {
    const QString archivo = ruta(relativa);
    report::Lectura l = report::leer(archivo);
    if (l) return std::move(*l.plantilla);
    // A blank report replaces only an absent file; one that exists but cannot be read still gives
    // the error.
    if (si_falta == SiFalta::EnBlanco && !QFile::exists(archivo)) return report::Plantilla{};
    kit::dialogs::error(l.error, parent);
    return std::nullopt;
}

void memos_comunes(report::Datos& d) {
    d.memos[QStringLiteral("NomCia")] =
        fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"), QStringLiteral("NOMBRE COMPAÑIA"));
    d.memos[QStringLiteral("Usuario")] = QStringLiteral("Impreso por:") + fdm->nombre_usuario;
    // Without a main window the version is empty and no logo is set, so printing does not depend
    // on it.
    d.memos[QStringLiteral("Version")] = fprincipal ? fprincipal->version_programa : QString();
    if (fprincipal && !fprincipal->logo_compania.isNull()) d.logo = fprincipal->logo_compania.toImage();
}

void muestre(const report::Plantilla& p, const report::Datos& d, QWidget* parent, const QString& titulo) {
    page::Job job;
    job.title = titulo;
    // The pages must be in the job before it runs.
    report::prepare(p, d, job);
    job.parent = parent;
    job.setupStep = false;
    job.settings.destination = page::Destination::Preview;
    job.run();
}

} // namespace plantillas
