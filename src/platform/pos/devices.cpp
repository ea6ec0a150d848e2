/*
 * Moves a device up and down a ladder of states, open, claimed, enabled, where each step checks
 * the one below it, calls the subclass's hook and records its result code. Scans take a path of
 * their own: scanReceived() queues them and deliver(), run later from the event loop, hands out
 * one and then waits until the handler asks again. Weights are read synchronously, straight
 * through the subclass. The factories pick an installed maker first, then a simulated or a serial
 * device by the profile's prefix. The simulated devices log what reaches them and answer with
 * preset results.
 */
#include "platform/pos/devices.h"

#include "platform/pos/devices_serial.h"
#include "platform/pos/devices_sim.h"

#include <QMetaObject>

namespace pos {

// ---- Device ----

Device::Device(QObject* parent) : QObject(parent) {}

Device::~Device() = default;  // subclasses close their own resources

int Device::open(const QString& profile) {
    // Opening twice is refused and the first profile stays in force; close() has to come in
    // between.
    if (open_) return finish(Result::Illegal);
    const int r = doOpen(profile);
    if (r == Result::Success) {
        open_ = true;
        profile_ = profile;
    }
    return finish(r);
}

int Device::claimDevice(int timeoutMs) {
    if (!open_) return finish(Result::Closed);
    // A repeated claim succeeds without reaching doClaim(), so a subclass never acquires its
    // resource twice.
    if (claimed_) return finish(Result::Success);
    // -1 is the lowest time-out let through to doClaim(); -2 answers Illegal.
    if (timeoutMs < -1) return finish(Result::Illegal);
    const int r = doClaim(timeoutMs);
    if (r == Result::Success) claimed_ = true;
    return finish(r);
}

int Device::setDeviceEnabled(bool enabled) {
    if (!open_) return finish(Result::Closed);
    if (enabled && !claimed_) return finish(Result::NotClaimed);
    if (enabled_ != enabled) {
        // The flag changes before the hook runs, because Scanner's hook calls scheduleDelivery(),
        // which tests deviceEnabled().
        enabled_ = enabled;
        enabledChanged(enabled);
    }
    return finish(Result::Success);
}

int Device::releaseDevice() {
    if (!open_) return finish(Result::Closed);
    if (!claimed_) return finish(Result::NotClaimed);
    // An enabled device is disabled first, so the subclass drops its input while its resource is
    // still held.
    if (enabled_) {
        enabled_ = false;
        enabledChanged(false);
    }
    claimed_ = false;
    doRelease();
    return finish(Result::Success);
}

int Device::close() {
    if (!open_) return finish(Result::Closed);
    // releaseDevice() also disables, so closing from any state runs the hooks in the order
    // disable, release, close. It comes before open_ is cleared, as it would answer Closed
    // otherwise.
    if (claimed_) releaseDevice();
    doClose();
    open_ = false;
    profile_.clear();
    return finish(Result::Success);
}

// ---- Scanner ----

Scanner::Scanner(QObject* parent) : Device(parent) {}

void Scanner::setDataEventEnabled(bool on) {
    dataEventEnabled_ = on;
    // Scans that queued up while events were off start flowing here.
    if (on) scheduleDelivery();
}

int Scanner::clearInput() {
    if (!isOpen()) return finish(Result::Closed);
    if (!isClaimed()) return finish(Result::NotClaimed);
    scanData_.clear();
    scanDataRaw_.clear();
    return finish(Result::Success);
}

void Scanner::scanReceived(const QByteArray& data) {
    if (!deviceEnabled() || data.isEmpty()) return;
    queue_.append(data);
    scheduleDelivery();
}

void Scanner::enabledChanged(bool enabled) {
    if (enabled) {
        scheduleDelivery();
    } else {
        // A delivery already posted is not cancelled; deliver() finds the queue empty and returns.
        queue_.clear();
        scanData_.clear();
        scanDataRaw_.clear();
        discardPending();
    }
}

void Scanner::scheduleDelivery() {
    // At most one call is posted at a time. Three scans in a row post one delivery, and the other
    // two wait for the handler to enable events again.
    if (deliveryPending_ || queue_.isEmpty() || !dataEventEnabled_ || !deviceEnabled()) return;
    deliveryPending_ = true;
    QMetaObject::invokeMethod(this, &Scanner::deliver, Qt::QueuedConnection);
}

void Scanner::deliver() {
    // Cleared before the signal goes out, so a handler that calls setDataEventEnabled(true) can
    // post the next delivery.
    deliveryPending_ = false;
    // Checked again because the device or the events may have been switched off since the call was
    // posted.
    if (queue_.isEmpty() || !dataEventEnabled_ || !deviceEnabled()) return;
    scanDataRaw_ = queue_.takeFirst();
    if (decodeData_) {
        QString text = QString::fromLatin1(scanDataRaw_);
        text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
        scanData_ = text.trimmed();
    } else {
        scanData_ = QString::fromLatin1(scanDataRaw_);
    }
    // Switched off before the emit; done afterwards, it would undo the handler's own request for
    // the next scan.
    dataEventEnabled_ = false;
    emit dataEvent(scanData_);
}

// ---- Scale ----

Scale::Scale(QObject* parent) : Device(parent) {}

int Scale::readWeight(qint64& weight, int timeoutMs) {
    if (!isOpen()) return finish(Result::Closed);
    if (!isClaimed()) return finish(Result::NotClaimed);
    if (!deviceEnabled()) return finish(Result::Disabled);
    if (timeoutMs < 0) return finish(Result::Illegal);
    // Read into a local, so the caller's weight survives a failure even if doReadWeight() wrote to
    // its argument.
    qint64 w = 0;
    const int r = doReadWeight(w, timeoutMs);
    if (r == Result::Success) weight = w;
    return finish(r);
}

// ---- Factories ----

namespace {
ScannerMaker& scannerMaker() {
    static ScannerMaker m;
    return m;
}
ScaleMaker& scaleMaker() {
    static ScaleMaker m;
    return m;
}
bool isSimulated(const QString& profile) { return profile.startsWith(QLatin1String("sim:"), Qt::CaseInsensitive); }
}  // namespace

Scanner* createScanner(const QString& profile, QObject* parent) {
    // An installed maker receives all profiles, "sim:" ones included.
    if (scannerMaker()) return scannerMaker()(profile, parent);
    if (isSimulated(profile)) return new SimulatedScanner(parent);
    return new SerialScanner(parent);
}

Scale* createScale(const QString& profile, QObject* parent) {
    if (scaleMaker()) return scaleMaker()(profile, parent);
    if (isSimulated(profile)) return new SimulatedScale(parent);
    return new SerialScale(parent);
}

void setScannerMaker(ScannerMaker maker) { scannerMaker() = std::move(maker); }
void setScaleMaker(ScaleMaker maker) { scaleMaker() = std::move(maker); }

// ---- Simulated devices ----

int SimulatedDevice::opened(const QString& profile) {
    log(QStringLiteral("open(%1)").arg(profile));
    return openResult_;
}

int SimulatedDevice::claimed(int timeoutMs) {
    log(QStringLiteral("claimDevice(%1)").arg(timeoutMs));
    return claimResult_;
}

void SimulatedDevice::enabledLogged(bool enabled) {
    log(QStringLiteral("deviceEnabled(%1)").arg(enabled ? "true" : "false"));
}

bool SimulatedScanner::simulateScan(const QByteArray& data) {
    if (!deviceEnabled()) return false;
    scanReceived(data);
    return true;
}

void SimulatedScanner::enabledChanged(bool enabled) {
    enabledLogged(enabled);
    // The base class must still run, since it starts delivery or clears the queue.
    Scanner::enabledChanged(enabled);
}

int SimulatedScale::doReadWeight(qint64& weight, int timeoutMs) {
    log(QStringLiteral("readWeight(%1)").arg(timeoutMs));
    if (readResult_ == Result::Success) weight = weight_;
    return readResult_;
}

}  // namespace pos
