#include "lockwait.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <chrono>
#include <thread>

namespace testsupport {

namespace {

// Whether an owner of `database`'s lock table has a request pending (-n: only the
// pending owners are printed; -c: read under the lock manager's mutex, a consistent
// view). Empty when the utility could not tell.
std::optional<bool> somebodyWaits(const QString& database, QString& problem) {
    QProcess print;
    print.start(QStringLiteral("fb_lock_print"),
                {QStringLiteral("-d"), database, QStringLiteral("-o"), QStringLiteral("-n"), QStringLiteral("-c")});
    if (!print.waitForFinished(-1) || print.exitStatus() != QProcess::NormalExit || print.exitCode() != 0) {
        problem = QStringLiteral("fb_lock_print could not read the lock table: %1 %2")
                      .arg(print.errorString(), QString::fromLocal8Bit(print.readAllStandardError()));
        return std::nullopt;
    }
    return QString::fromLocal8Bit(print.readAllStandardOutput()).contains(QStringLiteral("OWNER BLOCK"));
}

// Polls the lock table until a request is pending (true) or `done` is set (false).
bool untilSomebodyWaits(const QString& database, const std::atomic<bool>& done, QString& problem) {
    while (!done) {
        const std::optional<bool> waits = somebodyWaits(database, problem);
        if (!waits) return false;
        if (*waits) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));   // polling a condition, not a delay
    }
    return false;
}

} // namespace

LockWaitResult whileAHolds(const QString& database, const std::function<std::unique_ptr<fb::Database>()>& attachB,
                           const LockWork& workB, const std::function<void()>& endA) {
    std::atomic<bool> done{false};
    QString errorB;
    std::thread threadB([&] {
        try {
            auto dbB = attachB();
            fb::Transaction trB(*dbB);
            workB(*dbB, trB);
            trB.commit();
        } catch (const fb::Error& e) {
            errorB = e.text();
        } catch (const std::exception& e) {
            errorB = QString::fromUtf8(e.what());
        }
        done = true;
    });
    LockWaitResult r;
    QString problem;
    r.bWaited = untilSomebodyWaits(database, done, problem) && !done;
    if (!problem.isEmpty()) ADD_FAILURE() << problem.toStdString();
    endA();
    threadB.join();
    r.errorB = errorB;
    return r;
}

LockWaitResult whileBRunsHere(const QString& database, const std::function<void()>& workB,
                              const std::function<void()>& endA) {
    std::atomic<bool> done{false}, ended{false}, waited{false};
    QString problem;
    std::thread helper([&] {
        if (untilSomebodyWaits(database, done, problem) && !done) {
            waited = true;
            endA();
            ended = true;
        }
    });
    LockWaitResult r;
    try {
        workB();
    } catch (const fb::Error& e) {
        r.errorB = e.text();
    } catch (const std::exception& e) {
        r.errorB = QString::fromUtf8(e.what());
    }
    done = true;
    helper.join();
    if (!problem.isEmpty()) ADD_FAILURE() << problem.toStdString();
    if (!ended) endA();
    r.bWaited = waited;
    return r;
}

} // namespace testsupport
