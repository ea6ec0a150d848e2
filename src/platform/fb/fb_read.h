#pragma once

#include "platform/fb/firebird.h"

#include <memory>

namespace fb {

// A transaction over its connection's shared read-only read-committed transaction: reading
// through it starts and commits nothing in the engine, and commit() or rollback() only
// close its cursors. A statement that writes is refused in it (refusedWrite of the error's
// gdscode): run that one again in a Transaction of its own.
std::unique_ptr<Transaction> readTransaction(Database& db);
bool refusedWrite(long gdscode);
// False for a text whose answer depends on its own transaction (monitoring tables,
// transaction context) or that locks rows (WITH LOCK): it runs in a transaction of its own.
bool readShareable(const QString& sql);

} // namespace fb
