#pragma once
// The database engine's search for its Unicode library in a test process. The engine looks
// for it under some 450 names (every version it knows, in three spellings) and then again
// in its character-set module; each name the system lacks costs the loader a full search
// of its cache and folders, with a map and an unmap of the cache (about 0.7 s of processor
// time of a process here, more than its cases' own work in a small group). In the test
// executables a library name the engine asks for that neither the loader's cache nor its
// folders hold fails at once, as it would after the search; any other name, and every
// request that is not the engine's, goes to the loader unchanged (engine_loading.cpp).
//
// VELMORA_TEST_ENGINE_LOADING=off leaves every search to the loader. Sanitizer builds
// leave it too.

namespace testsupport {

// From now on, the engine's searches for absent libraries fail at once (the test main calls
// it, before any case).
void shortenEngineLibrarySearch();

// Whether the engine's searches are shortened in this process (not in sanitizer builds,
// nor with the variable off).
bool shorteningEngineLibrarySearch();

// How many of the engine's requests failed at once in this process so far.
int engineLibrariesRefused();

} // namespace testsupport
