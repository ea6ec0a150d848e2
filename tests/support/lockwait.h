#pragma once
// Two writers meeting on one lock: A holds its transaction open, B runs into A's lock.

#include "platform/fb/firebird.h"

#include <QString>

#include <functional>
#include <memory>

namespace testsupport {

using LockWork = std::function<void(fb::Database&, fb::Transaction&)>;

struct LockWaitResult {
    QString errorB;        // B's error text; empty when B committed
    bool bWaited = false;  // B was waiting for a lock when A ended
};

// A has done its work in `database` and keeps its transaction open. B attaches with
// `attachB` on a thread of its own, starts a transaction (read committed, waiting on
// locks, as the program's), runs `workB` and commits. Once the engine's lock table shows a
// request of B's pending (nothing else is running, so it waits on what A holds), or B is
// through, `endA` runs: A commits or rolls back and B's wait ends as the engine ends it.
// No clock decides anything: however slow a loaded machine is, B is either waiting or done
// when A ends. The lock table is read with the engine's lock print utility (an engine in
// this process, FIREBIRD_LOCK naming its lock files).
LockWaitResult whileAHolds(const QString& database, const std::function<std::unique_ptr<fb::Database>()>& attachB,
                           const LockWork& workB, const std::function<void()>& endA);

// The same meeting with B's work on the calling thread (the program's own code, which may
// need the window system's thread): A has done its work and keeps its transaction open;
// `workB` runs here, and a helper thread runs `endA` once the lock table shows a request
// pending (B waiting on what A holds). When B is through without having waited, `endA`
// runs after it. errorB is the text of what `workB` threw.
LockWaitResult whileBRunsHere(const QString& database, const std::function<void()>& workB,
                              const std::function<void()>& endA);

} // namespace testsupport
