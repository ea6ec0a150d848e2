#pragma once

#include "platform/fb/firebird.h"

#include <QString>
#include <QStringList>

namespace fb {

// Input parameter names of procedure `name` in order, read from the catalogue in `tr` the
// first time and kept for the attachment (forgotten on detach, on a lost attachment and
// after any DDL run in the process, with the prepared-statement cache).
QStringList procedureInputNames(Database& db, Transaction& tr, const QString& name);

} // namespace fb
