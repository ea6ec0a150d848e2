// The database engine's memory in a test process (see engine_memory.h).
//
// The test executable defines mmap, mmap64 and munmap; the engine's libraries, loaded after
// it, reach these in place of the C library's. A request that is not the engine's, or not
// for plain private memory, goes to the system unchanged; so does every unmap of memory the
// engine did not get here. The engine's blocks it unmaps are kept, up to kKeptMax bytes,
// and handed back zeroed (as the system's fresh memory is) for its next request of the same
// size.

#include "support/engine_memory.h"
#include "support/engine_calls.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

#ifdef VELMORA_SANITIZER

void keepEngineMemory() {}
bool keepingEngineMemory() { return false; }
EngineMemory engineMemory() { return {}; }

#else

namespace {

constexpr std::size_t kKeptMax = std::size_t(64) << 20;   // bytes kept for reuse
constexpr int kCallSites = 64;                            // callers remembered

void* systemMap(void* at, std::size_t size, int prot, int flags, int fd, off_t offset) {
    return reinterpret_cast<void*>(::syscall(SYS_mmap, at, size, prot, flags, fd, offset));
}

int systemUnmap(void* at, std::size_t size) {
    return int(::syscall(SYS_munmap, at, size));
}

struct Block {
    void* at;
    std::size_t size;
};

struct State {
    std::mutex mutex;
    std::unordered_map<void*, std::size_t> given;   // the engine's blocks in use
    std::vector<Block> kept;                        // its blocks unmapped, for reuse
    std::size_t keptBytes = 0;
    struct Site {
        void* caller;
        bool engine;
    } sites[kCallSites] = {};
    int siteCount = 0;
    EngineMemory counts;
};

// Never destroyed: the engine unmaps memory while the process ends.
State& state() {
    static State* s = new State;
    return *s;
}

std::atomic<bool>& keeping() {
    static std::atomic<bool> on{false};
    return on;
}

bool switchedOn() {
    return keeping().load(std::memory_order_relaxed);
}

// Whether the call comes from the engine's libraries; each place that calls is looked up
// once (the look-up takes the loader's lock, so never under ours).
bool fromEngine(State& s, void* caller) {
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        for (int i = 0; i < s.siteCount; ++i)
            if (s.sites[i].caller == caller) return s.sites[i].engine;
    }
    Dl_info info{};
    const bool ours = ::dladdr(caller, &info) != 0 && info.dli_fname && engine::library(info.dli_fname);
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.siteCount < kCallSites) s.sites[s.siteCount++] = {caller, ours};
    return ours;
}

void* mapFor(void* caller, void* at, std::size_t size, int prot, int flags, int fd, off_t offset) {
    const bool plain = at == nullptr && fd == -1 && offset == 0 && prot == (PROT_READ | PROT_WRITE) &&
                       flags == (MAP_PRIVATE | MAP_ANONYMOUS);
    if (!plain || !switchedOn()) return systemMap(at, size, prot, flags, fd, offset);
    State& s = state();
    if (!fromEngine(s, caller)) return systemMap(at, size, prot, flags, fd, offset);
    void* block = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        for (auto it = s.kept.rbegin(); it != s.kept.rend(); ++it)
            if (it->size == size) {
                block = it->at;
                s.kept.erase(std::next(it).base());
                s.keptBytes -= size;
                s.given.emplace(block, size);
                ++s.counts.reused;
                break;
            }
    }
    if (block) {
        std::memset(block, 0, size);
        return block;
    }
    block = systemMap(at, size, prot, flags, fd, offset);
    if (block != MAP_FAILED) {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.given.emplace(block, size);
        ++s.counts.mapped;
    }
    return block;
}

int unmap(void* at, std::size_t size) {
    if (!switchedOn()) return systemUnmap(at, size);
    State& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.given.empty()) {
            const auto it = s.given.find(at);
            if (it != s.given.end() && it->second == size) {
                s.given.erase(it);
                if (s.keptBytes + size <= kKeptMax) {
                    s.kept.push_back({at, size});
                    s.keptBytes += size;
                    ++s.counts.kept;
                    return 0;
                }
            } else {
                // Part of a block, or a range over several: the system unmaps it, and
                // the blocks it touches are no longer handed out.
                const auto from = reinterpret_cast<std::uintptr_t>(at), to = from + size;
                for (auto b = s.given.begin(); b != s.given.end();) {
                    const auto start = reinterpret_cast<std::uintptr_t>(b->first);
                    if (start < to && from < start + b->second) b = s.given.erase(b);
                    else ++b;
                }
            }
        }
    }
    return systemUnmap(at, size);
}

} // namespace

void keepEngineMemory() {
    if (engine::switchedOff("VELMORA_TEST_ENGINE_MEMORY")) return;
    state();
    keeping() = true;
}

bool keepingEngineMemory() {
    return switchedOn();
}

EngineMemory engineMemory() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.counts;
}

#endif

} // namespace testsupport

#ifndef VELMORA_SANITIZER

extern "C" {

__attribute__((visibility("default"), noinline)) void* mmap(void* at, size_t size, int prot, int flags, int fd,
                                                             off_t offset) noexcept {
    return testsupport::mapFor(__builtin_return_address(0), at, size, prot, flags, fd, offset);
}

__attribute__((visibility("default"), noinline)) void* mmap64(void* at, size_t size, int prot, int flags, int fd,
                                                               off_t offset) noexcept {
    return testsupport::mapFor(__builtin_return_address(0), at, size, prot, flags, fd, offset);
}

__attribute__((visibility("default"), noinline)) int munmap(void* at, size_t size) noexcept {
    return testsupport::unmap(at, size);
}

} // extern "C"

#endif
