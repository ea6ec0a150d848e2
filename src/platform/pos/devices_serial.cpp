/*
 * Runs a scanner and a scale over a serial port. Opening a device merely parses its profile and,
 * outside Windows, looks for the port; claiming opens and configures it. From then on the scanner
 * is driven by readyRead, cutting the byte stream into lines and passing them to the base class,
 * while the scale sends a request and blocks for the answer. Both share the port holder, whose
 * error handler may close the port during a wait, which is why isOpen() is tested repeatedly.
 */
#include "platform/pos/devices_serial.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace pos {

bool parseSerialProfile(const QString& profile, QString* location, qint32* baud) {
    const QStringList parts = profile.split(QLatin1Char(','));
    const QString port = parts.value(0).trimmed();
    // "ttyUSB0,19200" has two parts and passes; a third part is refused, as is an empty port name.
    if (port.isEmpty() || parts.size() > 2) return false;
    qint32 rate = 9600;
    if (parts.size() == 2) {
        bool ok = false;
        rate = parts[1].trimmed().toInt(&ok);
        if (!ok || rate <= 0) return false;
    }
#ifdef Q_OS_WIN
    *location = port;
#else
    *location = port.startsWith(QLatin1Char('/')) ? port : QStringLiteral("/dev/") + port;
#endif
    *baud = rate;
    return true;
}

// Takes the first number found anywhere in the line: "ST,GS,+0001.250kg" gives 1000 + 250 = 1250.
// The output is left alone on failure.
bool parseWeight(const QByteArray& line, qint64* thousandths) {
    static const QRegularExpression number(QStringLiteral("([-+]?)(\\d+)(?:[.,](\\d+))?"));
    const auto m = number.match(QString::fromLatin1(line));
    if (!m.hasMatch()) return false;
    const QString whole = m.captured(2);
    QString frac = m.captured(3);
    // Twelve digits times 1000 fit easily in 64 bits; longer numbers are refused before they could
    // overflow.
    if (whole.size() > 12) return false;
    qint64 value = whole.toLongLong() * 1000;
    // Thousandths, rounded half up on the fourth decimal.
    const bool roundUp = frac.size() > 3 && frac[3] >= QLatin1Char('5');
    // Padding gives the digits their place value: "5" becomes "500", so 1.5 reads as 1500.
    frac = frac.left(3).leftJustified(3, QLatin1Char('0'));
    // 1.2345 gives 1000 + 234 + 1 = 1235. The sign is applied afterwards, so -1.2345 gives -1235.
    value += frac.toLongLong() + (roundUp ? 1 : 0);
    *thousandths = m.captured(1) == QLatin1String("-") ? -value : value;
    return true;
}

// ---- Port handling shared by both devices ----

int SerialPortHolder::openProfile(const QString& profile) {
    if (!parseSerialProfile(profile, &location_, &baud_)) return Result::NoService;
#ifndef Q_OS_WIN
    if (!QFileInfo::exists(location_)) return Result::NoExist;
#endif
    return Result::Success;
}

int SerialPortHolder::claimPort(int timeoutMs) {
    port_.setPortName(location_);
    // QDeadlineTimer takes -1 as "never expires"; the clamp turns a negative time-out into a
    // single attempt.
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    for (;;) {
        if (port_.open(QIODevice::ReadWrite)) break;
        const QSerialPort::SerialPortError error = port_.error();
        port_.clearError();
        if (error == QSerialPort::DeviceNotFoundError) return Result::NoHardware;
        if (error != QSerialPort::PermissionError) return Result::Failure;
        // Held by another: wait for it within the time-out.
        if (deadline.hasExpired()) return Result::Claimed;
        // Sleeps in steps of 50 ms or less, blocking the calling thread. With 120 ms the waits are
        // about 50, 50 and 20, followed by one last attempt.
        QThread::msleep(std::min<qint64>(50, std::max<qint64>(1, deadline.remainingTime())));
    }
    const bool configured = port_.setBaudRate(baud_) && port_.setDataBits(QSerialPort::Data8) &&
                            port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop) &&
                            port_.setFlowControl(QSerialPort::NoFlowControl);
    // The port is already open here, so it is closed again; a failed claim must not keep others
    // out.
    if (!configured) {
        port_.close();
        return Result::Failure;
    }
    return Result::Success;
}

void SerialPortHolder::watchPort(QObject* context) {
    // A device that went away (unplugged cable, closed terminal) stops answering; the port
    // is closed so it does not keep signalling, and the device answers Offline until claimed
    // again.
    QObject::connect(&port_, &QSerialPort::errorOccurred, context, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError && port_.isOpen()) port_.close();
    });
}

// ---- Scanner ----

SerialScanner::SerialScanner(QObject* parent) : Scanner(parent) {
    watchPort(this);
    connect(&port_, &QSerialPort::readyRead, this, &SerialScanner::readAvailable);
}

int SerialScanner::doClaim(int timeoutMs) {
    // A half line from an earlier claim would otherwise be joined to the first new barcode.
    partial_.clear();
    return claimPort(timeoutMs);
}

void SerialScanner::doRelease() {
    port_.close();
    partial_.clear();
}

void SerialScanner::readAvailable() {
    if (!port_.isOpen()) return;
    // Read before the enabled test, so bytes arriving while disabled are thrown away and do not
    // surface as a scan later.
    const QByteArray data = port_.readAll();
    if (!deviceEnabled()) return;  // scans are only taken while enabled
    partial_ += data;
    qsizetype start = 0;
    for (qsizetype i = 0; i < partial_.size(); ++i) {
        const char c = partial_[i];
        if (c != '\r' && c != '\n') continue;
        // For "123\r\n45" the CR ends the scan "123", the LF ends an empty line that is skipped,
        // and "45" stays for the next call. scanReceived() just queues, so partial_ cannot change
        // during the loop.
        if (i > start) scanReceived(partial_.mid(start, i - start));
        start = i + 1;
    }
    partial_.remove(0, start);
    if (partial_.size() > 4096) partial_.clear();
}

// ---- Scale ----

SerialScale::SerialScale(QObject* parent) : Scale(parent) { watchPort(this); }

int SerialScale::doReadWeight(qint64& weight, int timeoutMs) {
    if (!port_.isOpen()) return Result::Offline;
    // One deadline covers sending and waiting together.
    const QDeadlineTimer deadline(timeoutMs);
    // Stale answers (a late reply to an earlier request) must not be taken for this one.
    port_.clear(QSerialPort::Input);
    if (port_.isOpen()) port_.readAll();
    if (!port_.isOpen()) return Result::Offline;
    // The request is three bytes long; a shorter write counts as failed.
    if (port_.write("W\r\n") != 3) return port_.isOpen() ? Result::Failure : Result::Offline;
    if (!port_.waitForBytesWritten(int(deadline.remainingTime())))
        return port_.isOpen() ? Result::Timeout : Result::Offline;
    QByteArray buffer;
    for (;;) {
        if (!port_.isOpen()) return Result::Offline;
        buffer += port_.readAll();
        qsizetype end;
        // LF is looked for first, so "1.250\r\n" comes out as one line whose CR is trimmed off.
        // Without an LF, a CR ends the line.
        while ((end = buffer.indexOf('\n')) >= 0 || (end = buffer.indexOf('\r')) >= 0) {
            const QByteArray line = buffer.left(end).trimmed();
            buffer.remove(0, end + 1);
            if (line.isEmpty()) continue;
            // The first non-empty line decides; a line without a number is not skipped in the hope
            // of a better one.
            return parseWeight(line, &weight) ? int(Result::Success) : int(Result::Failure);
        }
        if (deadline.hasExpired()) return Result::Timeout;
        if (!port_.waitForReadyRead(int(deadline.remainingTime())))
            return port_.isOpen() ? Result::Timeout : Result::Offline;
    }
}

}  // namespace pos
