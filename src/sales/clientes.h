#pragma once
// What the windows that take a customer share.

#include <QString>

namespace clientes {

// Prepares the customer search (Tfbuscclie) from a customer field's text: "?" + text
// gives the text (without "?") as its search text (Tfdmter.busqueda_tercero); any other
// non-empty text is the tax id the list opens on (Tfdmter.nit_elegido).
void prepare_busqueda(const QString& texto);

} // namespace clientes
