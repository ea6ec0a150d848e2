#pragma once
// The report templates the windows print through: files under the application directory
// (Tfprincipal::Diraplicacion), read when the print runs, with the memos every print
// fills, shown in the preview.
//
//   auto p = plantillas::cargue("Cxpagar/Reportes/calificacion.informe", plantillas::SiFalta::Aviso, this);
//   if (!p) return;
//   report::DatosDataset datos(dataset);
//   plantillas::memos_comunes(datos);
//   datos.memos["Tit"] = titulo;
//   plantillas::muestre(*p, datos, this);

#include "platform/report/report.h"

#include <optional>

class QWidget;

namespace plantillas {

// The file: the application directory followed by `relativa`.
QString ruta(const QString& relativa);

// What a print does when its template file is not there.
enum class SiFalta {
    Aviso,      // "No se encontró la plantilla <file>." and no print
    EnBlanco    // an empty report: one blank page, no message
};

// The template read from its file. A file that does not read gives the message naming
// the file and the line, and no template.
std::optional<report::Plantilla> cargue(const QString& relativa, SiFalta si_falta, QWidget* parent);

// "NomCia" (the setting "NOMBRE COMPAÑIA"), "Usuario" ("Impreso por:" and the user's
// name) and "Version" (the program's version text), and the company's logo.
void memos_comunes(report::Datos& d);

// The template over the data in the preview ("Vista preliminar"), without the options
// dialog; from there it is printed or exported. Returns once the preview is closed.
void muestre(const report::Plantilla& p, const report::Datos& d, QWidget* parent, const QString& titulo = {});

} // namespace plantillas
