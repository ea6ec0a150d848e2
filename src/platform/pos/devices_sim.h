#pragma once
// Simulated scanner and scale: they answer like the real ones and let a test (or a demo
// without hardware) choose the results of open and claim, make scans and set the weight.
// Each keeps a log of the operations that reached it ("open(PERFIL)", "claimDevice(1000)",
// "deviceEnabled(true)", "readWeight(1000)", "releaseDevice()", "close()").

#include "platform/pos/devices.h"

#include <QStringList>

namespace pos {

// What both simulated devices share: the chosen results of open and claim, and the log.
class SimulatedDevice {
public:
    void setOpenResult(int result) { openResult_ = result; }
    void setClaimResult(int result) { claimResult_ = result; }
    QStringList calls() const { return calls_; }

protected:
    ~SimulatedDevice() = default;
    int opened(const QString& profile);
    int claimed(int timeoutMs);
    void enabledLogged(bool enabled);
    void log(const QString& call) { calls_ << call; }

private:
    int openResult_ = Result::Success;
    int claimResult_ = Result::Success;
    QStringList calls_;
};

class SimulatedScanner : public Scanner, public SimulatedDevice {
    Q_OBJECT
public:
    explicit SimulatedScanner(QObject* parent = nullptr) : Scanner(parent) {}

    // A scan as the device would read it; false when the device is not enabled (dropped).
    bool simulateScan(const QByteArray& data);

protected:
    int doOpen(const QString& profile) override { return opened(profile); }
    int doClaim(int timeoutMs) override { return claimed(timeoutMs); }
    void doRelease() override { log(QStringLiteral("releaseDevice()")); }
    void doClose() override { log(QStringLiteral("close()")); }
    void enabledChanged(bool enabled) override;
};

class SimulatedScale : public Scale, public SimulatedDevice {
    Q_OBJECT
public:
    explicit SimulatedScale(QObject* parent = nullptr) : Scale(parent) {}

    void setWeight(qint64 thousandths) { weight_ = thousandths; }
    void setReadResult(int result) { readResult_ = result; }

protected:
    int doOpen(const QString& profile) override { return opened(profile); }
    int doClaim(int timeoutMs) override { return claimed(timeoutMs); }
    void doRelease() override { log(QStringLiteral("releaseDevice()")); }
    void doClose() override { log(QStringLiteral("close()")); }
    void enabledChanged(bool enabled) override { enabledLogged(enabled); }
    int doReadWeight(qint64& weight, int timeoutMs) override;

private:
    int readResult_ = Result::Success;
    qint64 weight_ = 0;
};

}  // namespace pos
