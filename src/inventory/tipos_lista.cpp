/*
 * Finds the type code for a short name by walking the types already read; spaces around are
 * ignored, case counts, and the first match wins.
 */
#include "inventory/tipos_lista.h"

namespace tipos_lista {

int tipo(ds::ClientDataset& tipos, const QString& nombre) {
    const QString buscado = nombre.trimmed();
    if (buscado.isEmpty() || !tipos.isActive()) return 0;
    const int cod = tipos.field(QStringLiteral("TIDO_COD")).index();
    const int nom = tipos.field(QStringLiteral("TIDO_NOMCORTO")).index();
    for (int r = 0; r < tipos.rowCount(); ++r)
        if (tipos.value(r, nom).toString().trimmed() == buscado) return int(tipos.value(r, cod).toInt());
    return 0;
}

} // namespace tipos_lista
