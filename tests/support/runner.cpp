/*
 * Keeps the test cases of one process from affecting each other and records how each one ended.
 * `installRunner` makes the process's folder, points settings and engine lock files into it and
 * registers a googletest listener. At each case's start the listener can redirect output to a log,
 * and with isolation on it takes a snapshot of the application's state and gives the case its own
 * folders. At the end it clears what the case left, restores the snapshot and writes the result.
 * Recording and isolation are switched separately, through the environment.
 */
#include "support/runner.h"

#include "platform/fb/fb_release.h"
#include "platform/kit/dialogs_release.h"
#include "platform/kit/skin.h"
#include "platform/page/printers_release.h"
#include "platform/pos/devices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// Each entry runs at a case's start and returns the function that undoes it at the end. Being a
// local static, the list exists even when a static initializer elsewhere registers first.
std::vector<std::function<std::function<void()>()>>& around() {
    static std::vector<std::function<std::function<void()>()>> s;
    return s;
}

// ------------------------------------------------------------------ the process's folder

// The folder's name is short: a test layout's location (a case's folder, then the layout's
// own) goes into columns of 60 characters.
constexpr const char* kFolderPrefix = "vt-";
constexpr const char* kOwnerFile = "owner";   // the process's id
constexpr unsigned long long kMemoryNeeded = 2ull << 30;   // room /dev/shm must have

// Folders of earlier runs whose process is gone (a crash leaves its folder behind).
void removeStale(const fs::path& base) {
    // With the error code, a base that cannot be read gives an empty loop instead of an exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(base, ec)) {
        const std::string name = e.path().filename().string();
        // Matches the prefix and the six characters mkdtemp fills in, nine in all, such as
        // vt-a1B2c3.
        if (name.rfind(kFolderPrefix, 0) != 0 || name.size() != std::strlen(kFolderPrefix) + 6) continue;
        struct stat st {};
        if (::stat(e.path().c_str(), &st) != 0 || st.st_uid != ::getuid() || !S_ISDIR(st.st_mode)) continue;
        std::ifstream owner(e.path() / kOwnerFile);
        long pid = 0;
        if (!(owner >> pid) || pid <= 0) continue;   // not ours, or still being made
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH proves it
        // gone; a refusal such as EPERM means it is alive, and its folder stays.
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
    }
}

fs::path chooseBase() {
    // A variable that is set but empty counts as unset.
    if (const char* own = std::getenv("VELMORA_TEST_TMPDIR"); own && *own) return own;
    struct statvfs vfs {};
    // Counts the bytes an unprivileged process can still use: 524288 free blocks of 4096 bytes are
    // exactly the 2 GiB needed. With less, the usual temporary folder is taken.
    if (::access("/dev/shm", W_OK) == 0 && ::statvfs("/dev/shm", &vfs) == 0 &&
        (unsigned long long)vfs.f_bavail * vfs.f_frsize >= kMemoryNeeded)
        return "/dev/shm";
    return QDir::tempPath().toStdString();
}

struct ProcessFolder {
    std::once_flag once;
    std::string path;
    pid_t owner = 0;
};

ProcessFolder& folder() {
    static ProcessFolder f;
    return f;
}

void removeProcessFolder() {
    ProcessFolder& f = folder();
    // fork copies both the atexit registration and this record, so without the id check a child's
    // exit would delete the folder its parent is still using.
    if (f.path.empty() || ::getpid() != f.owner) return;   // not in a forked child
    std::error_code ec;
    fs::remove_all(f.path, ec);
}

// ------------------------------------------------------------------ state between cases

std::map<std::string, std::string> environment() {
    std::map<std::string, std::string> env;
    for (char** e = environ; e && *e; ++e) {
        // Splits at the first equals sign, so A=b=c gives the name A and the value b=c.
        const char* eq = std::strchr(*e, '=');
        if (eq) env.emplace(std::string(*e, size_t(eq - *e)), std::string(eq + 1));
    }
    return env;
}

void restoreEnvironment(const std::map<std::string, std::string>& saved) {
    // Works from a copy, because unsetenv and setenv change the very array `environment` walks
    // through.
    const auto now = environment();
    for (const auto& [name, value] : now)
        if (!saved.count(name)) ::unsetenv(name.c_str());
    for (const auto& [name, value] : saved) {
        const auto it = now.find(name);
        if (it == now.end() || it->second != value) ::setenv(name.c_str(), value.c_str(), 1);
    }
}

// The application-wide state a case may change, as it was before the case. The window pointers
// serve only for comparing addresses and are not followed, since a case may have deleted those
// windows.
struct Snapshot {
    std::map<std::string, std::string> env;
    QString cwd;
    QLocale locale;
    QString appName, orgName, orgDomain, displayName;
    QFont font;
    QPalette palette;
    QString styleSheet;
    int hue = 0, saturation = 0;
    std::vector<QWidget*> windows;
};

Snapshot take() {
    Snapshot s;
    s.env = environment();
    s.cwd = QDir::currentPath();
    s.locale = QLocale();
    s.appName = QCoreApplication::applicationName();
    s.orgName = QCoreApplication::organizationName();
    s.orgDomain = QCoreApplication::organizationDomain();
    s.displayName = QGuiApplication::applicationDisplayName();
    s.font = QApplication::font();
    s.palette = QApplication::palette();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) s.styleSheet = app->styleSheet();
    s.hue = kit::Skin::instance().hue();
    s.saturation = kit::Skin::instance().saturation();
    const auto tops = QApplication::topLevelWidgets();
    s.windows.assign(tops.begin(), tops.end());
    return s;
}

// Deletes the windows made since `before`: those without a parent first (their dialogs and
// popups go with them), then any left.
int closeWindows(const std::vector<QWidget*>& before) {
    int closed = 0;
    // Parentless windows go in the first pass; the second asks for the list again and takes every
    // remaining new one.
    for (int pass = 0; pass < 2; ++pass) {
        QList<QPointer<QWidget>> made;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (std::find(before.begin(), before.end(), w) == before.end() && (pass == 1 || !w->parentWidget()))
                made.append(w);
        // Deleting one window can delete another in this list. The QPointer is then null, and the
        // window is neither deleted twice nor counted.
        for (const QPointer<QWidget>& w : made) {
            if (!w) continue;
            delete w.data();
            ++closed;
        }
    }
    // Objects the destructors handed to deleteLater go now, not during the next case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return closed;
}

void restore(const Snapshot& s) {
    restoreEnvironment(s.env);
    if (QDir::currentPath() != s.cwd) QDir::setCurrent(s.cwd);
    if (QLocale() != s.locale) QLocale::setDefault(s.locale);
    QCoreApplication::setApplicationName(s.appName);
    QCoreApplication::setOrganizationName(s.orgName);
    QCoreApplication::setOrganizationDomain(s.orgDomain);
    QGuiApplication::setApplicationDisplayName(s.displayName);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()); app && app->styleSheet() != s.styleSheet)
        app->setStyleSheet(s.styleSheet);
    kit::Skin::instance().setHueSaturation(s.hue, s.saturation);
    // Font and palette come after the skin, so the saved values win whatever the skin call
    // changes.
    if (QApplication::font() != s.font) QApplication::setFont(s.font);
    if (QApplication::palette() != s.palette) QApplication::setPalette(s.palette);
    // The makers are not part of the snapshot: after a case they are empty, even if something was
    // set before it.
    pos::setScannerMaker({});
    pos::setScaleMaker({});
}

// Covers all four pairs of format and scope. Only QSettings objects created afterwards use the new
// paths.
void settingsIn(const QString& dir) {
    for (QSettings::Format f : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope sc : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(f, sc, dir + (sc == QSettings::UserScope ? QStringLiteral("/user") : QStringLiteral("/system")));
}

// ------------------------------------------------------------------ the listener

std::string fileName(std::string name) {
    // Parameterised tests have slashes in their names, which would be read as folders:
    // Sizes/Grid.Opens/0 becomes Sizes~Grid.Opens~0.
    std::replace(name.begin(), name.end(), '/', '~');
    return name;
}

void writeText(const std::string& path, const std::string& text) {
    // Written beside the target and then renamed over it, so a reader finds the old text or the
    // new one, not half of it. The inner block closes the stream first; otherwise buffered text
    // could be missing at the rename.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::rename(tmp.c_str(), path.c_str());
}

// Start and end must come in pairs, since the members carry one case's state from the first to the
// second. An empty `results_` turns recording off.
class Runner : public ::testing::EmptyTestEventListener {
public:
    Runner(std::string results, bool isolation) : results_(std::move(results)), isolation_(isolation) {}

    void OnTestStart(const ::testing::TestInfo& info) override {
        ++count_;
        const std::string name = std::string(info.test_suite_name()) + "." + info.name();
        if (!results_.empty()) {
            writeText(results_ + "/current", name + "\n");
            redirect(results_ + "/" + fileName(name) + ".log");
        }
        if (!isolation_) return;
        // Taken before the hooks and before TMPDIR changes, so that `restore` undoes both.
        saved_ = take();
        after_.clear();
        for (const auto& before : around()) after_.push_back(before());
        // The counter also gives the folder its name: the third case works in /3 under the
        // process's folder, with its settings in /3-settings.
        caseFolder_ = processFolder() + QStringLiteral("/%1").arg(count_);
        QDir().mkpath(caseFolder_);
        ::setenv("TMPDIR", QFile::encodeName(caseFolder_).constData(), 1);
        settingsIn(caseFolder_ + QStringLiteral("-settings"));
    }

    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (isolation_) {
            // Windows already given to deleteLater go first, so they are not reported as left
            // open.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (const int n = closeWindows(saved_.windows))
                std::fprintf(stderr, "[runner] %d window(s) the case left open closed\n", n);
            if (kit::dialogs::releaseScripts())
                std::fprintf(stderr, "[runner] a dialog script the case left installed forgotten\n");
            if (page::releasePrinterScripts())
                std::fprintf(stderr, "[runner] a printer script the case left installed forgotten\n");
            // Undone in reverse, so a hook that builds on an earlier one is undone before it.
            for (auto it = after_.rbegin(); it != after_.rend(); ++it) (*it)();
            after_.clear();
            // Attachments close after the windows that may use them and before the case's folder,
            // which may hold their files, is removed.
            if (const int n = fb::detachAll())
                std::fprintf(stderr, "[runner] %d attachment(s) the case left open detached\n", n);
            restore(saved_);
            QDir(caseFolder_).removeRecursively();
            QDir(caseFolder_ + QStringLiteral("-settings")).removeRecursively();
            saved_ = Snapshot{};
        }
        if (!results_.empty()) {
            const std::string name = std::string(info.test_suite_name()) + "." + info.name();
            const auto* r = info.result();
            const char* word = r->Failed() ? "failed" : r->Skipped() ? "skipped" : "passed";
            // The log is complete before the result file appears.
            unredirect();
            writeText(results_ + "/" + fileName(name) + ".result",
                      std::string(word) + " " + std::to_string(r->elapsed_time()) + "\n");
            // Removed last: a process that dies during a case leaves this file behind, naming that
            // case.
            std::remove((results_ + "/current").c_str());
        }
    }

private:
    void redirect(const std::string& log) {
        // Text still buffered belongs to the previous destination and must be written before the
        // descriptors change.
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        // The original descriptors are saved once and kept for later cases. Saving them again
        // during a redirection would keep a log instead.
        if (out_ < 0) {
            out_ = ::dup(1);
            err_ = ::dup(2);
        }
        // Close-on-exec applies to this descriptor only. The copies on 1 and 2 do not inherit it,
        // so programs the case starts write to the same log.
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // If the log cannot be opened, output stays where it was.
        if (fd < 0) return;
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::close(fd);
    }

    void unredirect() {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        if (out_ < 0) return;
        ::dup2(out_, 1);
        ::dup2(err_, 2);
    }

    std::string results_;
    bool isolation_;
    int count_ = 0;
    int out_ = -1, err_ = -1;
    Snapshot saved_;
    std::vector<std::function<void()>> after_;
    QString caseFolder_;
};

} // namespace

QString processFolder() {
    ProcessFolder& f = folder();
    // Runs once even when several threads ask. If it throws, the flag stays unset and the next
    // call tries again.
    std::call_once(f.once, [&f] {
        const fs::path base = chooseBase();
        std::error_code ec;
        fs::create_directories(base, ec);
        removeStale(base);
        // mkdtemp replaces the six X in place, so `pattern` holds the real path afterwards.
        // `removeStale` relies on that length.
        std::string pattern = (base / (std::string(kFolderPrefix) + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a folder for the test files in " + base.string() + ": " +
                                     std::strerror(errno));
        // The temporary stream closes at the end of the statement, so the id is in the file before
        // the folder is used. Until then `removeStale` in another process leaves the folder alone.
        std::ofstream(fs::path(pattern) / kOwnerFile) << ::getpid() << "\n";
        f.path = pattern;
        f.owner = ::getpid();
        // Registered after the static record was constructed, so at exit the handler runs before
        // that record is destroyed.
        std::atexit(removeProcessFolder);
    });
    return QString::fromStdString(f.path);
}

bool isolationOn() {
    // Isolation is on unless switched off; case and surrounding spaces do not matter, so " OFF "
    // works too. Unset or empty leaves it on.
    const QByteArray v = qgetenv("VELMORA_TEST_ISOLATION").trimmed().toLower();
    return v != "off" && v != "0" && v != "no";
}

// Hooks run in the order they were added, for cases that start later, and only with isolation on.
void aroundEachCase(std::function<std::function<void()>()> before) {
    around().push_back(std::move(before));
}

// Needs the application object, whose arguments it reads, and must come before the tests run.
// googletest takes ownership of the listener appended at the end.
void installRunner() {
    // A death test's child runs the same main: it records nothing of its own.
    for (const QString& a : QCoreApplication::arguments())
        if (a.startsWith(QLatin1String("--gtest_internal_run_death_test"))) return;
    std::string results = qEnvironmentVariable("VELMORA_TEST_RESULTS").toStdString();
    ::unsetenv("VELMORA_TEST_RESULTS");   // programs the cases start record nothing
    if (!results.empty()) {
        std::error_code ec;
        fs::create_directories(results, ec);
    }
    processFolder();   // chosen before any case points TMPDIR elsewhere
    // Settings files of the process's own, never the user's (each case gets its own too).
    settingsIn(processFolder() + QStringLiteral("/settings"));
    // The engine's lock and shared-memory files in memory too, one set per process (the
    // programs a case starts inherit it, and reach the same files); before the engine starts.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        // A value already in the environment is kept. Set before the first snapshot, this one
        // survives the restoring after each case.
        const QString lock = processFolder() + QStringLiteral("/firebird-lock");
        QDir().mkpath(lock);
        ::setenv("FIREBIRD_LOCK", QFile::encodeName(lock).constData(), 1);
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new Runner(std::move(results), isolationOn()));
}

} // namespace testsupport
