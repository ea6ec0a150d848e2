#pragma once
// The fb::Error a piece of code throws, for tests of the Firebird layer.

#include "platform/fb/firebird.h"

#include <gtest/gtest.h>

// Runs `f` and returns the fb::Error it throws (fails the test when it throws none).
template <typename F> fb::Error errorOf(F&& f)
{
    try {
        f();
    } catch (const fb::Error& e) {
        return e;
    }
    ADD_FAILURE() << "no fb::Error thrown";
    return fb::Error(fb::ErrorKind::Other, 0, 0, {});
}
