#pragma once
// The runner of test cases inside one process. One process runs many cases (CTest starts
// one per group of cases, see tests/support/driver/velmora_testrun.cpp), so what a case
// pays once (the process, Qt, the database engine and its character sets) is paid once
// per group, while each case still starts from nothing of the cases before it:
//
// - before a case: a temporary folder of its own (TMPDIR, where its database copies go),
//   settings files of its own (QSettings), the state below noted;
// - after a case: every window it left is closed and deleted, dialog and printer scripts
//   forgotten, attachments still open detached (their statement caches with them), the
//   program's hooks run (data module globals let go, see afterEachCase), the environment,
//   working folder, locale, application names, fonts, palette, skin and device makers put
//   back, and its folder removed. Code above the platform adds its own state to keep
//   (aroundEachCase): the test session's library lets go of data modules a case left alive
//   and puts the shell's registries back.
//
// VELMORA_TEST_ISOLATION=off leaves all that out (the state-leak test shows what leaks
// then). With VELMORA_TEST_RESULTS=<folder> each case's output goes to
// <folder>/<case>.log and its outcome to <folder>/<case>.result, and <folder>/current
// names the case running, for velmora-testrun.

#include <QString>
#include <functional>

namespace testsupport {

// Installs the runner in GoogleTest's listeners; the test main calls it after creating the
// application object, before RUN_ALL_TESTS.
void installRunner();

// Adds state kept to each case (with the isolation on): `before` runs as a case starts and
// returns the step run after it, once the case's windows are gone and before its
// attachments are detached.
void aroundEachCase(std::function<std::function<void()>()> before);

// The folder of this process's test files: in memory (/dev/shm) when there is room, else
// the temporary folder; VELMORA_TEST_TMPDIR chooses another. Removed when the process ends.
QString processFolder();

// Whether the isolation between cases is on (VELMORA_TEST_ISOLATION is not "off").
bool isolationOn();

} // namespace testsupport
