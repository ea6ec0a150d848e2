/*
 * Carries termination signals from the handler to the Qt event loop through a pipe, so that the
 * real work runs as ordinary code. A read end of -1 means not installed, and `instale`, `reafirme`
 * and `retire` all test it.
 */
#include "shell/senales.h"

#include "shell/principal.h"

#include <QDebug>
#include <QSocketNotifier>
#include <QString>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace senales {

namespace {

constexpr int kSenales[] = {SIGTERM, SIGINT, SIGHUP};
int g_tubo[2] = {-1, -1};
QSocketNotifier* g_aviso = nullptr;

// Async-signal-safe: one byte into the pipe (dropped when the pipe is full).
void manejador(int senal) {
    // write may change errno, which the interrupted code could be about to read.
    const int guardado = errno;
    // The handled numbers fit in one byte; SIGTERM, for example, travels as 15.
    const unsigned char b = static_cast<unsigned char>(senal);
    [[maybe_unused]] const ssize_t n = ::write(g_tubo[1], &b, 1);
    errno = guardado;
}

void ponga_manejadores() {
    struct sigaction accion {};
    accion.sa_handler = manejador;
    sigemptyset(&accion.sa_mask);
    // Lets restartable system calls resume after the handler instead of failing with EINTR.
    accion.sa_flags = SA_RESTART;
    for (int s : kSenales)
        ::sigaction(s, &accion, nullptr);
}

} // namespace

void instale(Tfprincipal& principal) {
    if (g_tubo[0] >= 0)
        return;
    if (::pipe2(g_tubo, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("No se pudieron atender las señales de terminación: %s", std::strerror(errno));
        g_tubo[0] = g_tubo[1] = -1;
        return;
    }
    g_aviso = new QSocketNotifier(qintptr(g_tubo[0]), QSocketNotifier::Read);
    QObject::connect(g_aviso, &QSocketNotifier::activated, &principal, [&principal] {
        int senal = 0;
        unsigned char b = 0;
        // Drains the pipe, so several queued signals cause one call with the last number. The loop
        // ends because the pipe is non-blocking; otherwise the read on an empty pipe would freeze
        // the event loop.
        while (::read(g_tubo[0], &b, 1) == 1)
            senal = b;
        if (senal)
            principal.termine_por_senal(senal);
    });
    ponga_manejadores();
}

void reafirme() {
    if (g_tubo[0] >= 0)
        ponga_manejadores();
}

void retire() {
    if (g_tubo[0] < 0)
        return;
    // The handlers go first, so none can write to a closed descriptor; the notifier goes before
    // the descriptor it watches.
    for (int s : kSenales)
        ::signal(s, SIG_DFL);
    delete g_aviso;
    g_aviso = nullptr;
    ::close(g_tubo[0]);
    ::close(g_tubo[1]);
    g_tubo[0] = g_tubo[1] = -1;
}

} // namespace senales
