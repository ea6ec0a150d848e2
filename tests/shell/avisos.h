#pragma once
// The boxes a dialog script has seen that only tell (errors, information, warnings), not
// the questions nor the modal windows: a walk through the windows expects each one of
// them it meets.

#include "platform/kit/dialogs.h"

#include <QStringList>

namespace shelltest {

inline QStringList avisos(const kit::dialogs::Script& guion) {
    QStringList out;
    for (const kit::dialogs::Shown& m : guion.shown())
        if (m.kind == kit::dialogs::Kind::Error || m.kind == kit::dialogs::Kind::Information ||
            m.kind == kit::dialogs::Kind::Warning)
            out << m.text;
    return out;
}

} // namespace shelltest
