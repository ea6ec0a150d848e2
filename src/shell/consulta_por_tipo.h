#pragma once
// The consultation of a saved document chosen by its type code: the hand-off field
// ("Class.field", reached through campos_id) that takes the document's id and the window
// opened by class name. One table for every list that opens the document of a row
// (crossings, movements and costs of an article, its reservations and orders); a type
// without a consultation opens nothing.

#include <QString>

namespace consulta_tipo {

struct Destino {
    const char* campo = nullptr;     // "Class.field"
    const char* ventana = nullptr;   // window class
};

// The table's row of the type; both null for a type without one.
Destino destino(int tipo);

// Writes `id` into the type's hand-off field and opens its window; false (and nothing
// done) for a type without one or an empty id.
bool abra(int tipo, const QString& id);

} // namespace consulta_tipo
