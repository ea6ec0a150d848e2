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
// used for it (it decodes argv as UTF-8 and would corrupt bytes 128..255). A scrambled
// byte 0 cannot travel in argv at all: the launcher refuses such a password
// (clave_cabe_en_argv) instead of passing a truncated one.

#include <QByteArray>
#include <array>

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

// False when the scrambled text holds a byte 0, which a command line cannot carry.
inline bool clave_cabe_en_argv(const QByteArray& cifrada) {
    return !cifrada.contains('\0');
}
