#pragma once

#include <cstdint>

namespace fb {

// Work sent to the engine by every connection of the process since it started: statements
// prepared (a statement taken back from a connection's cache is not prepared again),
// statements run, and transactions started (the short ones a statement or a helper runs
// on its own included), and read-write transactions committed (each one a durable write
// when forced writes are on). For measuring and for tests that check work is not repeated.
struct Counters {
    uint64_t prepares = 0;
    uint64_t executes = 0;
    uint64_t transactions = 0;
    uint64_t commits = 0;
};
Counters counters();

} // namespace fb
