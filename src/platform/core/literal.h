#pragma once
// L("texto"): a QString from a UTF-8 literal, for the places where a plain literal does not
// convert by itself (string concatenation, templates, overloads).

#include <QString>

inline QString L(const char* s) {
    return QString::fromUtf8(s);
}
