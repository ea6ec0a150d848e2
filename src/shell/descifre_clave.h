#pragma once
// Password scrambling between the launcher and the program.
//
// The launcher hands the password over scrambled (`cifre_clave`) and the program undoes it
// (`descifre_clave`) character by character, on ISO8859_1 codes (0..255). With L the
// length of the text and p the position of a character counted from 1:
//   scrambled = (plain + L + p + k) mod 256      plain = (scrambled - L - p - k) mod 256
// where k = tabla_clave[0] for p = 1, 4, 7, ..., tabla_clave[1] for p = 2, 5, 8, ... and
// tabla_clave[2] for multiples of 3. The length never changes; empty text stays empty.
//
// The scrambled text may hold any byte, so it must travel as bytes: the program reads
// parameter 4 as QByteArray(argv[4]) and calls descifre_clave on it, then turns the
// result into text with QString::fromLatin1. QCoreApplication::arguments() must not be
// used for it (it decodes argv as UTF-8 and would corrupt bytes 128..255).
//
// The project's launcher does not put the password on the command line at all (a byte 0
// cannot travel there, and any user of the machine reads a command line): it writes the
// scrambled bytes into a pipe whose reading end the program inherits, and parameter 4 is
// the marker marca_clave(descriptor). The program block reads the pipe
// (lea_clave_heredada) before anything else; other callers still pass the scrambled
// password itself as parameter 4.

#include <QByteArray>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

inline constexpr std::array<int, 3> tabla_clave = {37, 141, 203};

namespace detalle_clave {
inline int k_de_posicion(qsizetype p) {
    return p % 3 == 0 ? tabla_clave[2] : tabla_clave[std::size_t(p % 3) - 1];
}
inline QByteArray desplace(const QByteArray& texto, int signo) {
    const qsizetype L = texto.size();
    QByteArray out(L, Qt::Uninitialized);
    for (qsizetype i = 0; i < L; ++i) {
        const qsizetype p = i + 1;
        const int codigo = static_cast<unsigned char>(texto[i]);
        const long long v = codigo + signo * (static_cast<long long>(L) + p + k_de_posicion(p));
        out[i] = static_cast<char>(static_cast<unsigned char>(((v % 256) + 256) % 256));
    }
    return out;
}
} // namespace detalle_clave

// Plain ISO8859_1 bytes of the password from its scrambled bytes.
inline QByteArray descifre_clave(const QByteArray& cifrada) {
    return detalle_clave::desplace(cifrada, -1);
}

// Scrambled bytes of a plain ISO8859_1 password (inverse of descifre_clave).
inline QByteArray cifre_clave(const QByteArray& clara) {
    return detalle_clave::desplace(clara, +1);
}

// False when the scrambled text holds a byte 0, which a command line cannot carry: a
// caller that passes the scrambled password itself as parameter 4 checks with it.
inline bool clave_cabe_en_argv(const QByteArray& cifrada) {
    return !cifrada.contains('\0');
}

// ---- the password over an inherited pipe

inline constexpr char kMarcaClave[] = "--entrega-fd=";

// Parameter 4 naming the pipe's reading end `descriptor`.
inline QByteArray marca_clave(int descriptor) {
    return QByteArray(kMarcaClave) + QByteArray::number(descriptor);
}

// The descriptor a parameter names as the password's pipe; -1 when it is no such marker.
inline int descriptor_de_clave(const QByteArray& parametro) {
    if (!parametro.startsWith(kMarcaClave))
        return -1;
    const QByteArray numero = parametro.mid(qsizetype(sizeof kMarcaClave) - 1);
    if (numero.isEmpty() || numero.size() > 6)
        return -1;
    for (char c : numero)
        if (c < '0' || c > '9')
            return -1;
    return numero.toInt();
}

// Everything the launcher wrote into the pipe `descriptor` until it closed it; the
// descriptor is closed. Empty when it is no pipe, when nothing arrives within
// `espera_ms` or on a read error (the start-up then refuses the session).
inline QByteArray lea_clave_heredada(int descriptor, int espera_ms = 10000) {
    QByteArray clave;
    struct stat st {};
    if (descriptor < 0 || ::fstat(descriptor, &st) != 0)
        return {};
    if (!S_ISFIFO(st.st_mode)) {
        ::close(descriptor);
        return {};
    }
    ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);   // not for the program's own children
    constexpr qsizetype kMaximo = 65536;
    char bloque[4096];
    for (;;) {
        pollfd p{descriptor, POLLIN, 0};
        const int listo = ::poll(&p, 1, espera_ms);
        if (listo < 0 && errno == EINTR)
            continue;
        if (listo <= 0) {
            clave.clear();
            break;
        }
        const ssize_t n = ::read(descriptor, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || clave.size() + n > kMaximo) {
            clave.clear();
            break;
        }
        if (n == 0)
            break;
        clave.append(bloque, n);
    }
    ::close(descriptor);
    return clave;
}
