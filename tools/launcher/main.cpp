// velmora-launcher [--programa <exe>] [--ubicacion <location>] <user> <company> <password>
// Scrambles the password and starts the program with
//   ENTRADA <USER> <company> --entrega-fd=<n> [<location>]
// (the user code in upper case, as user codes are stored), writes the scrambled password
// into a pipe whose reading end <n> the program inherits, then waits for the program and
// returns its exit code.
//
// SIGTERM, SIGINT and SIGHUP sent to the launcher are passed on to the program, which ends
// its session in order; the launcher keeps waiting and returns the program's status, so
// stopping the launcher never leaves the program running on its own.
//
// The password never appears on the program's command line, where any user of the
// machine could read it, and may hold any byte (its scrambled form can hold a byte 0,
// which a command line cannot carry). Arguments go to the program as bytes (posix_spawn,
// not QProcess).

#include "shell/descifre_clave.h"

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kDefaultProgram = "velmora-compras";

// The signals passed on to the program.
constexpr int kPassedOn[] = {SIGTERM, SIGINT, SIGHUP};

// The program's process id once it runs (0 before). Read by the handler.
volatile sig_atomic_t g_program = 0;

// Async-signal-safe: the same signal to the program.
void passOn(int signal) {
    const int saved = errno;
    if (g_program > 0)
        ::kill(pid_t(g_program), signal);
    errno = saved;
}

sigset_t passedOnSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kPassedOn)
        sigaddset(&set, s);
    return set;
}

void err(const QString& msg) {
    std::fputs(msg.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

int usage() {
    err(QStringLiteral("uso: velmora-launcher [--programa <ejecutable>] [--ubicacion <ubicación de las bases de datos>] "
                       "<usuario> <compañía> <clave>"));
    return 2;
}

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Folder of this executable ("" when unknown).
std::string ownFolder() {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return {};
    std::string p(buf.data(), std::size_t(n));
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

} // namespace

int main(int argc, char** argv) {
    QByteArray program;
    QByteArray location;
    bool hasLocation = false;
    std::vector<QByteArray> positional;
    std::vector<int> positionalIndex;   // where each one stands in argv
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (!optionsDone && a == "--") {
            optionsDone = true;
        } else if (!optionsDone && (a == "--programa" || a == "--ubicacion")) {
            if (i + 1 >= argc) {
                err(QStringLiteral("Falta el valor de %1").arg(QString::fromLocal8Bit(a)));
                return usage();
            }
            if (a == "--programa") {
                program = argv[++i];
            } else {
                location = argv[++i];
                hasLocation = true;
            }
        } else if (!optionsDone && a.startsWith("--")) {
            err(QStringLiteral("Opción desconocida: %1").arg(QString::fromLocal8Bit(a)));
            return usage();
        } else {
            positional.push_back(a);
            positionalIndex.push_back(i);
        }
    }
    if (positional.size() != 3)
        return usage();
    // Copied: the launcher's own command line no longer shows the password to others.
    std::memset(argv[positionalIndex[2]], 0, std::strlen(argv[positionalIndex[2]]));
    // User codes are stored in upper case.
    const QByteArray user = QString::fromLocal8Bit(positional[0]).toUpper().toLocal8Bit();
    const QByteArray& company = positional[1];

    // The password arrives in the terminal's encoding; the program works in ISO8859_1.
    const QString password = QString::fromLocal8Bit(positional[2]);
    for (QChar c : password) {
        if (c.unicode() > 0xFF) {
            err(QStringLiteral("La clave contiene el carácter «%1», que no existe en ISO8859-1; "
                               "solo se admiten letras, números y signos de ese juego de caracteres.")
                    .arg(c));
            return 2;
        }
    }
    const QByteArray scrambled = cifre_clave(password.toLatin1());

    // Default program: velmora-compras next to the launcher, else on PATH.
    std::string exe;
    if (!program.isEmpty()) {
        exe = program.toStdString();
    } else {
        const std::string folder = ownFolder();
        const std::string beside = folder + "/" + kDefaultProgram;
        exe = !folder.empty() && isExecutableFile(beside) ? beside : std::string(kDefaultProgram);
    }

    // The password's pipe: the program inherits the reading end; the writing end stays here.
    int pipeFds[2] = {-1, -1};
    if (::pipe2(pipeFds, O_CLOEXEC) != 0 || ::fcntl(pipeFds[0], F_SETFD, 0) != 0) {
        err(QStringLiteral("No se pudo preparar la entrega de la clave: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return 1;
    }

    std::vector<QByteArray> args = {QByteArray::fromStdString(exe), QByteArray("ENTRADA"), user, company,
                                    marca_clave(pipeFds[0])};
    if (hasLocation)
        args.push_back(location);
    std::vector<char*> cargv;
    for (QByteArray& a : args)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    // The signals wait (blocked) from before the program starts until its id is known, so
    // none is lost or taken for the launcher alone; the program starts with the signal
    // mask and default handlers the launcher had.
    const sigset_t passed = passedOnSet();
    sigset_t previousMask;
    ::sigprocmask(SIG_BLOCK, &passed, &previousMask);
    struct sigaction action {};
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kPassedOn)
        ::sigaction(s, &action, nullptr);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setsigmask(&attributes, &previousMask);
    ::posix_spawnattr_setsigdefault(&attributes, &passed);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // A name without '/' is looked up on PATH; a path is used as given.
    const int rc = ::posix_spawnp(&pid, exe.c_str(), nullptr, &attributes, cargv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (rc == 0)
        g_program = sig_atomic_t(pid);
    ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    ::close(pipeFds[0]);
    if (rc != 0) {
        ::close(pipeFds[1]);
        err(QStringLiteral("No se pudo iniciar el programa %1: %2")
                .arg(QString::fromLocal8Bit(exe.c_str()), QString::fromLocal8Bit(std::strerror(rc))));
        return 127;
    }
    // A program that ends without reading closes the pipe: the write fails, nothing more.
    ::signal(SIGPIPE, SIG_IGN);
    for (qsizetype sent = 0; sent < scrambled.size();) {
        const ssize_t n = ::write(pipeFds[1], scrambled.constData() + sent, size_t(scrambled.size() - sent));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sent += n;
    }
    ::close(pipeFds[1]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            err(QStringLiteral("No se pudo esperar al programa %1: %2")
                    .arg(QString::fromLocal8Bit(exe.c_str()), QString::fromLocal8Bit(std::strerror(errno))));
            return 1;
        }
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
        err(QStringLiteral("El programa %1 terminó por la señal %2")
                .arg(QString::fromLocal8Bit(exe.c_str()))
                .arg(WTERMSIG(status)));
        return 128 + WTERMSIG(status);
    }
    return 1;
}
