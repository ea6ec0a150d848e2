#pragma once
// The database engine's memory in a test process. The engine maps memory for a database's
// pools and page cache in blocks (64 KB and more) as the database's first attachment starts,
// and unmaps all of them as its last one ends: every test case, on fresh copies of the
// templates, pays that again, and on a virtual machine each unmap costs a flush of the
// address translations of every processor running the process (hundreds of microseconds;
// about 200 blocks a case, most of a case's processor time). The test executables keep the
// blocks the engine unmaps and hand them back, zeroed as the system's fresh memory is, for
// its next requests of the same size (engine_memory.cpp). Nothing else's memory is touched.
//
// VELMORA_TEST_ENGINE_MEMORY=off leaves the engine's memory to the system. Sanitizer builds
// leave it too (their runtimes hold these calls).

#include <cstddef>

namespace testsupport {

// What the engine's memory went through in this process so far.
struct EngineMemory {
    std::size_t mapped = 0;   // blocks the system mapped for the engine
    std::size_t kept = 0;     // blocks the engine unmapped, kept instead
    std::size_t reused = 0;   // kept blocks handed back to the engine
};

// From now on, the engine's blocks are kept (the test main calls it, before any case).
void keepEngineMemory();

// Whether the engine's blocks are kept in this process (not in sanitizer builds, nor with
// the variable off).
bool keepingEngineMemory();

EngineMemory engineMemory();

} // namespace testsupport
