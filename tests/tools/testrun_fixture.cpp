// Cases for the tests of velmora-testrun (test_testrun.cpp): one of each outcome, one that
// ends its process and, when VELMORA_FIXTURE_HANG is set, one that never ends. Not
// registered with CTest: most of them fail on purpose.

#include <QtGlobal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(Fixture, Passes) {
    std::printf("the first case's own output\n");
    EXPECT_EQ(1 + 1, 2);
}

TEST(Fixture, Fails) {
    std::fprintf(stderr, "the failing case's own output\n");
    EXPECT_EQ(1 + 1, 3);
}

TEST(Fixture, EndsItsProcess) {
    std::printf("about to end the process\n");
    std::fflush(stdout);
    std::abort();
}

TEST(Fixture, Skips) {
    GTEST_SKIP() << "nothing to do here";
}

TEST(Fixture, Hangs) {
    if (qEnvironmentVariableIsEmpty("VELMORA_FIXTURE_HANG"))
        return;
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST(Later, RunsAfterTheOthers) {
    std::printf("the last case ran\n");
}

TEST(Later, DISABLED_NeverRuns) {
    FAIL();
}

} // namespace
