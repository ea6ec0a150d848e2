#pragma once
// Simulated scanner and scale: they answer like the real ones and let a test (or a demo
// without hardware) choose the results of open and claim, make scans and set the weight.
// Each keeps a log of the operations that reached it ("open(PERFIL)", "claimDevice(1000)",
// "deviceEnabled(true)", "readWeight(1000)", "releaseDevice()", "close()").

#include "devices.h"

#include <QStringList>

namespace pos {

class SimulatedScanner : public Scanner {
    Q_OBJECT
public:
    explicit SimulatedScanner(QObject* parent = nullptr) : Scanner(parent) {}

    void setOpenResult(int result) { openResult_ = result; }
    void setClaimResult(int result) { claimResult_ = result; }
    // A scan as the device would read it; false when the device is not enabled (dropped).
    bool simulateScan(const QByteArray& data);
    QStringList calls() const { return calls_; }

protected:
    int doOpen(const QString& profile) override;
    int doClaim(int timeoutMs) override;
    void doRelease() override;
    void doClose() override;
    void enabledChanged(bool enabled) override;

private:
    int openResult_ = Result::Success;
    int claimResult_ = Result::Success;
    QStringList calls_;
};

class SimulatedScale : public Scale {
    Q_OBJECT
public:
    explicit SimulatedScale(QObject* parent = nullptr) : Scale(parent) {}

    void setOpenResult(int result) { openResult_ = result; }
    void setClaimResult(int result) { claimResult_ = result; }
    void setWeight(qint64 thousandths) { weight_ = thousandths; }
    void setReadResult(int result) { readResult_ = result; }
    QStringList calls() const { return calls_; }

protected:
    int doOpen(const QString& profile) override;
    int doClaim(int timeoutMs) override;
    void doRelease() override;
    void doClose() override;
    void enabledChanged(bool enabled) override;
    int doReadWeight(qint64& weight, int timeoutMs) override;

private:
    int openResult_ = Result::Success;
    int claimResult_ = Result::Success;
    int readResult_ = Result::Success;
    qint64 weight_ = 0;
    QStringList calls_;
};

}  // namespace pos
