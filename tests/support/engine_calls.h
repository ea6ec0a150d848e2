#pragma once
// What the test executables' own definitions of system calls the database engine makes
// share (engine_memory.cpp, engine_loading.cpp).

#include <cstdlib>
#include <cstring>

// The sanitizers' runtimes define these calls themselves: there the test executables leave
// them alone.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VELMORA_SANITIZER 1
#endif
#endif

namespace testsupport::engine {

// Whether a library (by its path) is one of the engine's: the client library, the engine
// plugin, the character-set module.
inline bool library(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    return std::strncmp(name, "libEngine", 9) == 0 || std::strncmp(name, "libfbclient", 11) == 0 ||
           std::strncmp(name, "libfbintl", 9) == 0;
}

// Whether the environment variable says "off" ("0", "no").
inline bool switchedOff(const char* variable) {
    const char* v = std::getenv(variable);
    return v && (std::strcmp(v, "off") == 0 || std::strcmp(v, "0") == 0 || std::strcmp(v, "no") == 0);
}

} // namespace testsupport::engine
