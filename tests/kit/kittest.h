#pragma once
// Shared by the window kit tests: a dialogs script whose unscripted questions fail the
// running test instead of ending the process.

#include "platform/kit/dialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

// The test main makes an unscripted question fail the running test.
using TestScript = kit::dialogs::Script;

// Runs the deletions that closed windows scheduled.
inline void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
