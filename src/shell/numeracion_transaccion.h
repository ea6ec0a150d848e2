#pragma once

// Tfdm::num_documento read inside a transaction of the caller's (a save's own, before its
// commit, sees the number the triggers gave the new row), and the number of a document of
// any type Tfdm::numero_documento knows as one text.

#include "platform/fb/firebird.h"

#include <QString>
#include <optional>

namespace numeracion {
// Prefix and number of document `id` of type `tipo` joined, as Tfdm::num_documento gives
// them ("" for a type it does not know or no such row). Throws fb::Error.
QString num_documento(fb::Transaction& tr, int tipo, int id);
// The series' PREF_ACTUAL when no document of type `tipo` has that number yet, else ""
// (also for a type without a number test). Throws fb::Error.
QString actual_libre(fb::Transaction& tr, int tipo, const QString& prefijo);
// Both of the above in one read, for a save about to commit: `numero` as num_documento
// gives it for `id`, `libre` as actual_libre gives it for `prefijo`. nullopt for a type
// one of them does not know (the caller then asks each). Throws fb::Error.
struct TrasGrabar {
    QString numero;
    QString libre;
};
std::optional<TrasGrabar> tras_grabar(fb::Transaction& tr, int tipo, int id, const QString& prefijo);
// Prefix and number of document `id` of type `tipo` joined, for every type that
// Tfdm::numero_documento knows (inventory documents and payment vouchers besides the
// purchase, sales and receivables ones): "" for another type or no such row. A failed
// read is reported by the error sink and gives "".
QString numero_documento(int tipo, int id);
} // namespace numeracion
