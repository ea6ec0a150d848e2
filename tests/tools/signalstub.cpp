// Test helper standing in for the program behind the launcher: writes "pid <n>" into the
// file named by VELMORA_SIGNALSTUB_FILE once its handlers are in place, then waits; on
// SIGTERM, SIGINT or SIGHUP it appends "signal <n>" and exits with 100 + the signal's
// number.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <unistd.h>

namespace {
volatile sig_atomic_t g_signal = 0;
void handler(int s) { g_signal = s; }
} // namespace

int main() {
    const char* path = std::getenv("VELMORA_SIGNALSTUB_FILE");
    if (!path) return 2;
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(s, &action, nullptr);
        sigaddset(&blocked, s);
    }
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    if (FILE* f = std::fopen(path, "w")) {
        std::fprintf(f, "pid %d\n", int(getpid()));
        std::fclose(f);
    }
    while (!g_signal) sigsuspend(&previous);
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "signal %d\n", int(g_signal));
        std::fclose(f);
    }
    return 100 + g_signal;
}
