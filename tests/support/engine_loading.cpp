// The engine's library searches in a test process (see engine_loading.h).
//
// The test executable defines dlopen; a request from the engine's libraries for a bare
// library name (no folder) that no place the loader searches holds (its cache, the folders
// of LD_LIBRARY_PATH and the system's library folders) is answered by the loader for a path
// that cannot exist, so it fails with the loader's own error; the rest go to the loader.
// No object of this process carries a search path of its own (RUNPATH), so the loader
// finds the same library for a name whichever object asks.

#include "support/engine_loading.h"
#include "support/engine_calls.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace testsupport {

#ifdef VELMORA_SANITIZER

void shortenEngineLibrarySearch() {}
bool shorteningEngineLibrarySearch() { return false; }
int engineLibrariesRefused() { return 0; }

#else

namespace {

std::atomic<bool> shortening{false};
std::atomic<int> refused{0};

using Open = void* (*)(const char*, int);

Open systemOpen() {
    static const Open open = reinterpret_cast<Open>(::dlvsym(RTLD_NEXT, "dlopen", "GLIBC_2.34"));
    static const Open fallback = open ? open : reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "dlopen"));
    return fallback;
}

// The loader's cache: the names and paths of the libraries it knows, NUL-terminated.
const std::string& loaderCache() {
    static const std::string cache = [] {
        std::ifstream in("/etc/ld.so.cache", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return cache;
}

bool inCache(const std::string& name) {
    const std::string& cache = loaderCache();
    for (std::size_t at = cache.find(name); at != std::string::npos; at = cache.find(name, at + 1)) {
        const bool starts = at == 0 || cache[at - 1] == '\0' || cache[at - 1] == '/';
        const bool ends = at + name.size() == cache.size() || cache[at + name.size()] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

bool inFolder(const std::string& folder, const std::string& name) {
    return !folder.empty() && ::access((folder + '/' + name).c_str(), F_OK) == 0;
}

bool anywhere(const char* file) {
    const std::string name(file);
    if (inCache(name)) return true;
    if (const char* paths = std::getenv("LD_LIBRARY_PATH")) {
        const std::string all(paths);
        for (std::size_t from = 0;;) {
            const std::size_t sep = all.find_first_of(":;", from);
            if (inFolder(all.substr(from, sep == std::string::npos ? std::string::npos : sep - from), name))
                return true;
            if (sep == std::string::npos) break;
            from = sep + 1;
        }
    }
    for (const char* folder : {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64", "/usr/lib64", "/lib",
                               "/usr/lib"})
        if (inFolder(folder, name)) return true;
    return false;
}

void* open(void* caller, const char* file, int mode) {
    if (!shortening.load(std::memory_order_relaxed) || !file || !*file || std::strchr(file, '/'))
        return systemOpen()(file, mode);
    Dl_info info{};
    if (::dladdr(caller, &info) == 0 || !info.dli_fname || !engine::library(info.dli_fname) || anywhere(file))
        return systemOpen()(file, mode);
    ++refused;
    return systemOpen()((std::string("/dev/null/") + file).c_str(), mode);
}

} // namespace

void shortenEngineLibrarySearch() {
    if (engine::switchedOff("VELMORA_TEST_ENGINE_LOADING")) return;
    if (!systemOpen()) return;
    loaderCache();
    shortening = true;
}

bool shorteningEngineLibrarySearch() {
    return shortening.load();
}

int engineLibrariesRefused() {
    return refused.load();
}

#endif

} // namespace testsupport

#ifndef VELMORA_SANITIZER

extern "C" __attribute__((visibility("default"), noinline)) void* dlopen(const char* file, int mode) noexcept {
    return testsupport::open(__builtin_return_address(0), file, mode);
}

#endif
