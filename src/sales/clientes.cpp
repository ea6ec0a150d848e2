/*
 * Routes the typed text to one of two shared search fields; empty text changes neither.
 */
#include "sales/clientes.h"

#include "masterdata/fdmter.h"

namespace clientes {

void prepare_busqueda(const QString& texto) {
    if (texto.startsWith(u'?'))
        fdmter->busqueda_tercero = texto.mid(1);
    else if (!texto.isEmpty())
        fdmter->nit_elegido = texto;
}

} // namespace clientes
