#pragma once
// The page layout the master-data reports share: the company's name (setting "NOMBRE
// COMPAÑIA") over the report's title and its title line, and the page footer with the
// printing user ("Impreso por:"), the program's version text, date and time, and "Pág:"
// page of pages. `preliminar` shows a prepared listing in the preview window, after the
// print options dialog when `opciones` is set.

#include "platform/page/listing.h"

class QWidget;

namespace listados {

void encabece(page::Listing& l, const QString& titulo, const QString& linea_titulo);
// False when the user cancelled the options dialog.
bool preliminar(const page::Listing& l, QWidget* parent, bool opciones = false);

} // namespace listados
