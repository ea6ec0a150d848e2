#pragma once

// Tfdm::num_documento read inside a transaction of the caller's (a save's own, before its
// commit, sees the number the triggers gave the new row).

#include "platform/fb/firebird.h"

#include <QString>

namespace numeracion {
// Prefix and number of document `id` of type `tipo` joined, as Tfdm::num_documento gives
// them ("" for a type it does not know or no such row). Throws fb::Error.
QString num_documento(fb::Transaction& tr, int tipo, int id);
// The series' PREF_ACTUAL when no document of type `tipo` has that number yet, else ""
// (also for a type without a number test). Throws fb::Error.
QString actual_libre(fb::Transaction& tr, int tipo, const QString& prefijo);
} // namespace numeracion
