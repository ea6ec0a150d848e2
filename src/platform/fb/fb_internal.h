#pragma once
// Private helpers of the Firebird layer: status handling, error construction and the
// implementation structs shared by firebird.cpp and fb_value.cpp.

#include "platform/fb/firebird.h"

#include <firebird/Interface.h>

#include <set>

namespace fb::detail {

Firebird::IMaster* master();

// An IStatus owned for the lifetime of one object; calls through `w` clear it first.
struct Status {
    Firebird::IStatus* raw;
    Firebird::CheckStatusWrapper w;
    Status() : raw(master()->getStatus()), w(raw) {}
    ~Status() { raw->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::CheckStatusWrapper* operator&() { return &w; }
    bool failed() const { return (w.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
};

// Builds the exception for an engine status vector. `location` fills in the path or
// host when the vector does not name it.
Error errorFromStatus(const ISC_STATUS* vector, const QString& location = {});
// Throws when `st` holds an error.
void check(Status& st, const QString& location = {});

// Our own errors (conversion of bound values, misuse of the API), in Spanish.
[[noreturn]] void throwConversion(const QString& text, long gdscode = 335544334L /* isc_convert_error */);
[[noreturn]] void throwOther(const QString& text);

// ISO8859_1 encoding that refuses characters outside Latin-1.
QByteArray toLatin1Strict(const QString& s, const QString& what);

} // namespace fb::detail
