// velmora-testrun: runs the cases of a test executable in groups, one process per group,
// and reports every case to CTest as a test of its own.
//
//   velmora-testrun plan <exe> <name> <results> <out.cmake> <group size> <environment>
//       Lists the executable's cases (--gtest_list_tests) and writes the CTest script: one
//       test "<name>#<n>" per group of consecutive cases (a CTest fixture), and one test per
//       case that requires its group's fixture and reports what the group's run recorded.
//   velmora-testrun group <exe> <results>/<n> <case time-out in seconds>
//       Runs the cases listed in <results>/<n>.cases in one process, which records each
//       case's output and outcome in <results>/<n>/ (see tests/support/runner.h). A case that
//       ends the process (a crash, an abort) or runs past the time-out is recorded as failed
//       and the rest of the group runs on in a new process. An executable that records
//       nothing (its own main without the runner) runs one process per case instead.
//   velmora-testrun case <results>/<n> <case>
//       Prints the case's output and ends with 0 (passed), 1 (failed or no outcome) or 77
//       (skipped).
//
// Plain C++ and POSIX: it starts for every case, so it stays small.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSkipped = 77;

// ------------------------------------------------------------------ files

std::optional<std::string> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeFile(const fs::path& p, const std::string& text) {
    const fs::path tmp = p.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);   // readers never see half a file
    return !ec;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

// The file name of a case's records: parameterised names hold '/'.
std::string fileName(std::string name) {
    std::replace(name.begin(), name.end(), '/', '~');
    return name;
}

// A case's outcome as the runner records it: "passed <ms>", "failed <ms>", "skipped <ms>".
std::string outcomeWord(const std::string& record) {
    return record.substr(0, record.find(' '));
}

// ------------------------------------------------------------------ processes

struct Exit {
    bool signaled = false;
    int code = 0;   // exit code or signal number
    std::string describe() const {
        if (signaled) return "ended by signal " + std::to_string(code) + " (" + strsignal(code) + ")";
        return "exited with code " + std::to_string(code);
    }
};

// Starts `argv` with `extraEnv` added; the child dies with this process.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, const fs::path& output) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (const std::string& e : extraEnv) putenv(strdup(e.c_str()));
    if (!output.empty()) {
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    std::fprintf(stderr, "velmora-testrun: cannot start %s: %s\n", args[0], std::strerror(errno));
    _exit(127);
}

Exit reap(int status) {
    Exit e;
    if (WIFSIGNALED(status)) {
        e.signaled = true;
        e.code = WTERMSIG(status);
    } else {
        e.code = WEXITSTATUS(status);
    }
    return e;
}

// ------------------------------------------------------------------ plan

struct Case {
    std::string suite;
    std::string full;
    bool disabled = false;
};

std::string trimComment(const std::string& l) {
    std::string s = l.substr(0, l.find('#'));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

std::vector<Case> parseList(const std::string& out) {
    std::vector<Case> cases;
    std::string suite;
    for (const std::string& raw : lines(out)) {
        if (raw.rfind("  ", 0) == 0) {
            if (suite.empty()) continue;
            const std::string name = trimComment(raw.substr(2));
            if (name.empty()) continue;
            Case c{suite, suite + "." + name, false};
            const std::string base = suite.substr(suite.find('/') == std::string::npos ? 0 : suite.find('/') + 1);
            c.disabled = base.rfind("DISABLED_", 0) == 0 || name.rfind("DISABLED_", 0) == 0;
            cases.push_back(c);
        } else if (raw[0] != ' ' && raw.find('.') != std::string::npos) {
            suite = trimComment(raw);
            if (!suite.empty() && suite.back() == '.') suite.pop_back();
            else suite.clear();   // not a suite line (a message of the executable)
        }
    }
    return cases;
}

// Splits `n` consecutive cases into groups of about `size`; a cut moves to the nearest
// suite boundary within a quarter of the size, so small suites stay in one process.
std::vector<size_t> cuts(const std::vector<Case>& cases, size_t size) {
    const size_t n = cases.size();
    std::vector<size_t> out{0};
    if (n == 0) return out;
    const size_t groups = std::max<size_t>(1, (n + size - 1) / size);
    const size_t slack = std::max<size_t>(1, size / 4);
    auto boundary = [&](size_t i) { return i == 0 || i >= n || cases[i].suite != cases[i - 1].suite; };
    for (size_t g = 1; g < groups; ++g) {
        size_t ideal = g * n / groups;
        size_t best = ideal;
        for (size_t d = 0; d <= slack; ++d) {
            if (ideal >= d && boundary(ideal - d)) { best = ideal - d; break; }
            if (boundary(ideal + d)) { best = ideal + d; break; }
        }
        if (best > out.back() && best < n) out.push_back(best);
    }
    out.push_back(n);
    return out;
}

std::string bracket(const std::string& s) {
    std::string eq = "=";
    while (s.find("]" + eq + "]") != std::string::npos) eq += "=";
    return "[" + eq + "[" + s + "]" + eq + "]";
}

int plan(const std::vector<std::string>& a) {
    if (a.size() != 6) {
        std::cerr << "usage: velmora-testrun plan <exe> <name> <results> <out.cmake> <group size> <environment>\n";
        return 2;
    }
    const fs::path exe = a[0];
    const std::string name = a[1];
    const fs::path results = a[2];
    const fs::path out = a[3];
    const size_t size = std::max(1, std::atoi(a[4].c_str()));
    const std::string environment = a[5];
    const std::string self = fs::canonical("/proc/self/exe").string();

    std::error_code ec;
    fs::create_directories(results, ec);
    const fs::path listing = results / "list.txt";
    const pid_t pid = spawn({exe.string(), "--gtest_list_tests"}, {"QT_QPA_PLATFORM=offscreen"}, listing);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || reap(status).signaled || reap(status).code != 0) {
        std::cerr << "velmora-testrun: " << exe << " --gtest_list_tests failed:\n" << readFile(listing).value_or("");
        return 1;
    }
    std::vector<Case> all = parseList(readFile(listing).value_or(""));
    std::vector<Case> enabled;
    std::copy_if(all.begin(), all.end(), std::back_inserter(enabled), [](const Case& c) { return !c.disabled; });

    std::ostringstream cm;
    const std::vector<size_t> c = cuts(enabled, size);
    for (size_t g = 0; g + 1 < c.size(); ++g) {
        const std::string group = name + "#" + std::to_string(g + 1);
        const fs::path dir = results / std::to_string(g + 1);
        std::string list;
        for (size_t i = c[g]; i < c[g + 1]; ++i) list += enabled[i].full + "\n";
        if (!writeFile(dir.string() + ".cases", list)) {
            std::cerr << "velmora-testrun: cannot write " << dir << ".cases\n";
            return 1;
        }
        // A case gets as long as a test of its own got (scripts/velmora's ctest time-out);
        // the group's own time-out only stops a run that the per-case watch cannot.
        constexpr size_t kCaseTimeout = 600;
        const size_t backstop = kCaseTimeout * (1 + c[g + 1] - c[g]);
        cm << "add_test(" << bracket(group) << " " << bracket(self) << " group " << bracket(exe.string()) << " "
           << bracket(dir.string()) << " " << kCaseTimeout << ")\n";
        cm << "set_tests_properties(" << bracket(group) << " PROPERTIES FIXTURES_SETUP " << bracket(group)
           << " ENVIRONMENT " << bracket(environment) << " TIMEOUT " << backstop << " LABELS group)\n";
        for (size_t i = c[g]; i < c[g + 1]; ++i) {
            cm << "add_test(" << bracket(enabled[i].full) << " " << bracket(self) << " case " << bracket(dir.string())
               << " " << bracket(enabled[i].full) << ")\n";
            cm << "set_tests_properties(" << bracket(enabled[i].full) << " PROPERTIES FIXTURES_REQUIRED "
               << bracket(group) << " SKIP_RETURN_CODE " << kSkipped << " TIMEOUT 60)\n";
        }
    }
    for (const Case& d : all) {
        if (!d.disabled) continue;
        cm << "add_test(" << bracket(d.full) << " " << bracket(self) << " case " << bracket((results / "0").string())
           << " " << bracket(d.full) << ")\n";
        cm << "set_tests_properties(" << bracket(d.full) << " PROPERTIES DISABLED TRUE)\n";
    }
    if (!writeFile(out, cm.str())) {
        std::cerr << "velmora-testrun: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}

// ------------------------------------------------------------------ group

struct Watch {
    std::string current;
    Clock::time_point since = Clock::now();
};

// Runs `exe` over `cases` with the runner recording into `dir`; returns how it ended.
// A case the runner marks current for longer than `timeout` is ended with the process, and
// so is a process that starts no case within the longer of `timeout` and two minutes.
Exit runRecorded(const fs::path& exe, const fs::path& dir, const std::vector<std::string>& cases,
                 std::chrono::seconds timeout, std::string& timedOut) {
    std::string filter = "--gtest_filter=";
    for (size_t i = 0; i < cases.size(); ++i) filter += (i ? ":" : "") + cases[i];
    const pid_t pid = spawn({exe.string(), filter}, {"VELMORA_TEST_RESULTS=" + dir.string()}, {});
    if (pid < 0) return Exit{false, 127};
    Watch w;
    const fs::path current = dir / "current";
    for (int tick = 0;; ++tick) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return reap(status);
        if (r < 0 && errno != EINTR) return Exit{false, 127};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (tick % 25 != 0) continue;   // the watch looks twice a second
        std::string now = readFile(current).value_or("");
        while (!now.empty() && (now.back() == '\n' || now.back() == '\r')) now.pop_back();
        if (now != w.current) {
            w.current = now;
            w.since = Clock::now();
        } else if (Clock::now() - w.since > (now.empty() ? std::max(timeout, std::chrono::seconds(120)) : timeout)) {
            timedOut = now.empty() ? std::string("(start-up)") : now;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return reap(status);
        }
    }
}

void record(const fs::path& dir, const std::string& name, const std::string& outcome, const std::string& why) {
    const fs::path log = dir / (fileName(name) + ".log");
    std::string text = readFile(log).value_or("");
    if (!why.empty()) text += "\n" + why + "\n";
    writeFile(log, text);
    writeFile(dir / (fileName(name) + ".result"), outcome + " 0\n");
}

// One process per case, for an executable whose main does not record.
int runEach(const fs::path& exe, const fs::path& dir, const std::vector<std::string>& cases) {
    for (const std::string& c : cases) {
        const fs::path log = dir / (fileName(c) + ".log");
        const pid_t pid = spawn({exe.string(), "--gtest_filter=" + c}, {}, log);
        int status = 0;
        waitpid(pid, &status, 0);
        const Exit e = reap(status);
        const std::string out = readFile(log).value_or("");
        const bool skipped = out.find("[  SKIPPED ]") != std::string::npos;
        const bool passed = !e.signaled && e.code == 0;
        writeFile(dir / (fileName(c) + ".result"),
                  std::string(passed ? (skipped ? "skipped" : "passed") : "failed") + " 0\n");
        if (!passed) writeFile(log, out + "\nThe case's process " + e.describe() + ".\n");
        std::cout << (passed ? "[       OK ] " : "[  FAILED  ] ") << c << "\n";
    }
    return 0;
}

int group(const std::vector<std::string>& a) {
    if (a.size() != 3) {
        std::cerr << "usage: velmora-testrun group <exe> <results>/<n> <case time-out in seconds>\n";
        return 2;
    }
    const fs::path exe = a[0];
    const fs::path dir = a[1];
    const std::chrono::seconds timeout(std::max(1, std::atoi(a[2].c_str())));
    const auto listed = readFile(dir.string() + ".cases");
    if (!listed) {
        std::cerr << "velmora-testrun: no case list " << dir << ".cases (run CTest again to plan the groups)\n";
        return 1;
    }
    const std::vector<std::string> cases = lines(*listed);
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);

    std::vector<std::string> pending = cases;
    int processes = 0;
    while (!pending.empty()) {
        std::string timedOut;
        const Exit e = runRecorded(exe, dir, pending, timeout, timedOut);
        ++processes;
        std::vector<std::string> left;
        bool started = false;
        for (const std::string& c : pending) {
            const bool logged = fs::exists(dir / (fileName(c) + ".log"));
            const bool done = fs::exists(dir / (fileName(c) + ".result"));
            started = started || logged;
            if (done) continue;
            if (logged) {
                const std::string why = c == timedOut
                    ? "The case ran for more than " + std::to_string(timeout.count()) + " s and was stopped."
                    : "The process " + e.describe() + " during this case.";
                std::cout << "[  FAILED  ] " << c << ": " << why << "\n";
                record(dir, c, "failed", why);
                continue;
            }
            left.push_back(c);
        }
        if (!started) {
            if (processes == 1 && !e.signaled && timedOut.empty() && (e.code == 0 || e.code == 1)) {
                // The executable ran but recorded nothing: a main of its own.
                std::cout << "velmora-testrun: " << exe.filename().string()
                          << " records no cases; running one process per case\n";
                return runEach(exe, dir, left);
            }
            for (const std::string& c : left) {
                const std::string why = timedOut.empty()
                    ? "The group's process " + e.describe() + " before this case started."
                    : "The group's process started no case within " +
                          std::to_string(std::max<long long>(timeout.count(), 120)) + " s.";
                record(dir, c, "failed", why);
            }
            std::cout << "velmora-testrun: the process " << e.describe() << " without starting a case\n";
            return 0;
        }
        pending = left;
    }
    return 0;
}

// ------------------------------------------------------------------ case

int oneCase(const std::vector<std::string>& a) {
    if (a.size() != 2) {
        std::cerr << "usage: velmora-testrun case <results>/<n> <case>\n";
        return 2;
    }
    const fs::path dir = a[0];
    const std::string name = a[1];
    const auto outcome = readFile(dir / (fileName(name) + ".result"));
    if (const auto log = readFile(dir / (fileName(name) + ".log"))) std::cout << *log;
    if (!outcome) {
        std::cout << "No outcome recorded for " << name << ": its group (" << dir.string()
                  << ") did not run it; see the group's output.\n";
        return 1;
    }
    const std::string word = outcomeWord(*outcome);
    const std::string ms = outcome->substr(std::min(outcome->size(), word.size() + 1));
    const std::string took = " (" + ms.substr(0, ms.find('\n')) + " ms)\n";
    if (word == "passed") {
        std::cout << "[       OK ] " << name << took;
        return 0;
    }
    if (word == "skipped") {
        std::cout << "[  SKIPPED ] " << name << took;
        return kSkipped;
    }
    std::cout << "[  FAILED  ] " << name << took;
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << "usage: velmora-testrun plan|group|case ...\n";
        return 2;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "plan") return plan(args);
    if (command == "group") return group(args);
    if (command == "case") return oneCase(args);
    std::cerr << "velmora-testrun: unknown command " << command << "\n";
    return 2;
}
