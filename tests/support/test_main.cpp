// Main of every test binary: a Qt application (offscreen unless the environment says
// otherwise) exists before the tests run, and the runner (support/runner.h) keeps the cases
// of one process apart.

#include "platform/kit/dialogs.h"
#include "support/engine_loading.h"
#include "support/engine_memory.h"
#include "support/runner.h"

#include <QApplication>
#include <QTemporaryFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // CTest sets QT_QPA_PLATFORM for the runs, but not for the --gtest_list_tests run of
    // test discovery, and no test may need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleMock(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();   // listing needs no application
    // The offscreen screen is one the users work on, 1280 x 1024: dialogs are sized within
    // the screen, as they are on theirs. Beside it, the wide and the small laptop screens
    // (1366 x 768, 1024 x 768), for a test to put the main window on (testsupport::screenOf).
    QTemporaryFile pantalla;
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") && pantalla.open()) {
        pantalla.write(R"({"windowframemargins": true, "screens": [
            {"name": "velmora", "x": 0, "y": 0, "width": 1280, "height": 1024,
             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "velmora-1366", "x": 1280, "y": 0, "width": 1366, "height": 768,
             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "velmora-1024", "x": 2646, "y": 0, "width": 1024, "height": 768,
             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        pantalla.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + pantalla.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    // A question no test scripted fails that test instead of ending the binary.
    kit::dialogs::Script::setDefaultFailureHandler(
        [](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    testsupport::installRunner();
    testsupport::keepEngineMemory();
    testsupport::shortenEngineLibrarySearch();
    return RUN_ALL_TESTS();
}
