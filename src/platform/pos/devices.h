#pragma once
// Point-of-sale devices: a barcode scanner and a scale, driven as the program drives them:
//
//   open(profile) -> claimDevice(timeoutMs) -> setDeviceEnabled(true) -> ... use ... ->
//   setDeviceEnabled(false) -> releaseDevice() -> close()
//
// Every operation answers an integer result: 0 (Result::Success) or one of the non-zero
// codes below. Calls out of order fail with a code and change nothing (claiming a closed
// device answers Closed, reading a weight from a disabled scale answers Disabled, ...).
// close() releases a claimed device first.
//
// Scanner: complete scans are queued and delivered one per dataEvent, on the object's
// thread through its event loop (never from inside the call that made them available).
// Delivering an event clears dataEventEnabled; the handler sets it to true again to get
// the next scan, which then arrives as the next event. Scans are only taken while the
// device is enabled; scans made before that, and any waiting when it is disabled, are
// discarded. clearInput() drops the current scan data only, never scans still waiting nor
// half-received ones: the program clears input after every event, and a barcode read
// while it handled the previous one is the user's next article, not noise.
//
// Scale: readWeight() blocks for up to its time-out and gives the weight in thousandths of
// the scale's unit (1.250 kg -> 1250).
//
// Implementations: devices_serial.h (real devices on a serial port) and devices_sim.h
// (simulated, for tests and for running without hardware).

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace pos {

namespace Result {
enum : int {
    Success = 0,
    Closed = 101,      // the device is not open
    Claimed = 102,     // another holder has the device
    NotClaimed = 103,  // the operation needs a claimed device
    NoService = 104,   // the profile names no usable device
    Disabled = 105,    // the operation needs an enabled device
    Illegal = 106,     // not allowed now (already open, bad argument, ...)
    NoHardware = 107,  // the device is not connected
    Offline = 108,
    NoExist = 109,     // the profile's port does not exist
    Exists = 110,
    Failure = 111,     // the device answered nothing usable
    Timeout = 112,     // no answer within the time-out
    Busy = 113,
};
}

class Device : public QObject {
    Q_OBJECT
public:
    explicit Device(QObject* parent = nullptr);
    ~Device() override;

    int open(const QString& profile);
    int claimDevice(int timeoutMs);
    int setDeviceEnabled(bool enabled);
    int releaseDevice();
    int close();

    bool deviceEnabled() const { return enabled_; }
    bool isOpen() const { return open_; }
    bool isClaimed() const { return claimed_; }
    QString profile() const { return profile_; }
    int resultCode() const { return resultCode_; }  // of the last operation

protected:
    virtual int doOpen(const QString& profile) = 0;
    virtual int doClaim(int timeoutMs) = 0;
    virtual void doRelease() = 0;
    virtual void doClose() {}
    virtual void enabledChanged(bool /*enabled*/) {}
    int finish(int result) { return resultCode_ = result; }

private:
    bool open_ = false;
    bool claimed_ = false;
    bool enabled_ = false;
    QString profile_;
    int resultCode_ = Result::Success;
};

class Scanner : public Device {
    Q_OBJECT
public:
    explicit Scanner(QObject* parent = nullptr);

    bool decodeData() const { return decodeData_; }
    void setDecodeData(bool on) { decodeData_ = on; }
    bool dataEventEnabled() const { return dataEventEnabled_; }
    void setDataEventEnabled(bool on);

    // The code of the last data event as text: with decodeData, without surrounding blanks
    // and control characters; without it, the bytes as received (Latin-1). Empty after
    // clearInput().
    QString scanData() const { return scanData_; }
    QByteArray scanDataRaw() const { return scanDataRaw_; }
    int dataCount() const { return int(queue_.size()); }  // complete scans waiting
    int clearInput();

signals:
    void dataEvent(const QString& data);

protected:
    // A complete scan (without its terminator) from the device; dropped unless enabled.
    void scanReceived(const QByteArray& data);
    // Called when the device is disabled: input not yet delivered is dropped.
    virtual void discardPending() {}
    void enabledChanged(bool enabled) override;

private:
    void scheduleDelivery();
    void deliver();

    bool decodeData_ = false;
    bool dataEventEnabled_ = false;
    bool deliveryPending_ = false;
    QList<QByteArray> queue_;
    QString scanData_;
    QByteArray scanDataRaw_;
};

class Scale : public Device {
    Q_OBJECT
public:
    explicit Scale(QObject* parent = nullptr);
    // Weight in thousandths of the scale's unit; left unchanged on failure.
    int readWeight(qint64& weight, int timeoutMs);

protected:
    virtual int doReadWeight(qint64& weight, int timeoutMs) = 0;
};

// Factories. A profile starting with "sim:" builds a simulated device; any other profile a
// serial one (devices_serial.h). Tests may install their own makers (an empty function
// restores the default). The device belongs to parent.
using ScannerMaker = std::function<Scanner*(const QString& profile, QObject* parent)>;
using ScaleMaker = std::function<Scale*(const QString& profile, QObject* parent)>;
Scanner* createScanner(const QString& profile, QObject* parent = nullptr);
Scale* createScale(const QString& profile, QObject* parent = nullptr);
void setScannerMaker(ScannerMaker maker);
void setScaleMaker(ScaleMaker maker);

}  // namespace pos
