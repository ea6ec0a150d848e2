#pragma once
// The rows a database stores, as text that two runs of the same scenario compare with diff:
// for a change that must leave the stored data as it was (triggers, procedures, indexes).

#include <QString>
#include <QStringList>

namespace fb {
class Database;
}

namespace testsupport {

// Every row of the database's own tables (views and global temporary tables left out), one
// line each, "TABLE|COLUMN=value|...", columns by name, null as "COLUMN:null", the lines
// sorted. Timestamps and times are "*": they tell when the run was, not what it stored.
QStringList storedRows(fb::Database& db);

// When the environment's VELMORA_STORED_ROWS names a folder: storedRows written there as
// "<name>.rows" (a scenario's rows kept for a comparison with another build). Otherwise
// nothing.
void keepStoredRowsIfAsked(fb::Database& db, const QString& name);

} // namespace testsupport
