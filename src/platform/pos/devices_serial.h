#pragma once
// Scanner and scale on a serial port (Qt SerialPort).
//
// Profile: the port, optionally followed by ",baud": "/dev/ttyUSB0", "ttyUSB0" (under
// /dev), "ttyUSB0,19200", "COM3" on Windows. Default 9600 baud, 8 data bits, no parity, one
// stop bit, no flow control.
//
// open() checks the profile and that the port exists (NoExist otherwise); claimDevice()
// opens the port for exclusive use, retrying until its time-out while another holder has
// it (Claimed), and fails with NoHardware or Failure when the port cannot be opened.
//
// Scanner protocol: the scanner sends each barcode as one line ended by CR, LF or CRLF
// (the usual serial set-up of scanners); every non-empty line is one scan. Input longer
// than 4096 bytes without a line end is discarded as noise.
//
// Scale protocol: readWeight() discards stale input, sends "W\r\n" and waits for one line
// (CR and/or LF ended) holding a decimal number with point or comma, optionally signed and
// optionally surrounded by status or unit text ("1.250", "  1,250 kg", "ST,GS,+0001.250kg");
// the first number in the line is the weight in the scale's unit. A line without a number
// answers Failure; no line within the time-out answers Timeout.
//
// A port that fails while claimed (device unplugged) is closed; the scale then answers
// Offline and the scanner stays silent until released and claimed again.

#include "platform/pos/devices.h"

#include <QSerialPort>

namespace pos {

// Splits a profile into the port's system location and the baud rate; false when the
// profile is empty or its baud rate is not a positive number.
bool parseSerialProfile(const QString& profile, QString* location, qint32* baud);

// The first number of a scale's reply in thousandths; false when the line holds none.
bool parseWeight(const QByteArray& line, qint64* thousandths);

class SerialPortHolder {
protected:
    int openProfile(const QString& profile);
    int claimPort(int timeoutMs);
    void watchPort(QObject* context);
    QSerialPort port_;
    QString location_;
    qint32 baud_ = 9600;
};

class SerialScanner : public Scanner, private SerialPortHolder {
    Q_OBJECT
public:
    explicit SerialScanner(QObject* parent = nullptr);

protected:
    int doOpen(const QString& profile) override { return openProfile(profile); }
    int doClaim(int timeoutMs) override;
    void doRelease() override;
    void discardPending() override { partial_.clear(); }

private:
    void readAvailable();
    QByteArray partial_;
};

class SerialScale : public Scale, private SerialPortHolder {
    Q_OBJECT
public:
    explicit SerialScale(QObject* parent = nullptr);

protected:
    int doOpen(const QString& profile) override { return openProfile(profile); }
    int doClaim(int timeoutMs) override { return claimPort(timeoutMs); }
    void doRelease() override { port_.close(); }
    int doReadWeight(qint64& weight, int timeoutMs) override;
};

}  // namespace pos
