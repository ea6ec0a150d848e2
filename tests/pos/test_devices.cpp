// Scanner and scale: the simulated devices as the program drives them, and the serial
// devices against real pseudo-terminals.

#include "platform/pos/devices.h"
#include "platform/pos/devices_serial.h"
#include "platform/pos/devices_sim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <thread>
#include <unistd.h>

// Drives scanners and scales through open, claim and enable, in that order, and checks result
// codes, events and weights. A scan is queued and reaches the program as a dataEvent from the Qt
// event loop, so the tests run that loop with pump or waitFor before looking at the outcome. Each
// event switches further events off until the program enables them again, which Handler does. The
// serial devices open the slave side of a Pty while the test writes to the master side. readWeight
// blocks its caller, so FakeScaleDevice answers from a thread of its own.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join("|").toStdString() << ']'; }

using namespace pos;

namespace {

// The main window's start-up of the scanner.
int startScanner(Scanner& s, const QString& profile) {
    // Result codes are 0 on success. The first failure is returned and the steps after it are not
    // tried.
    if (int r = s.open(profile)) return r;
    s.setDecodeData(true);
    s.setDataEventEnabled(true);
    if (int r = s.claimDevice(1000)) return r;
    return s.setDeviceEnabled(true);
}

// The main window's data event handler: take the code, clear input, ask for the next.
struct Handler {
    Scanner& scanner;
    QStringList codes;
    explicit Handler(Scanner& s) : scanner(s) {
        // The lambda holds this, so a Handler must stay where it is for as long as the scanner can
        // emit.
        QObject::connect(&s, &Scanner::dataEvent, &s, [this](const QString& data) {
            EXPECT_EQ(data, scanner.scanData());
            codes << scanner.scanData();
            // Clearing the input empties scanData(), so the code has to be stored before this.
            scanner.clearInput();
            // The event itself switched events off; without this line the next scan would stay
            // queued.
            scanner.setDataEventEnabled(true);
        });
    }
};

// Runs the event loop at least once, even for 0 ms, and goes on until the time has passed.
void pump(int ms = 0) {
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (t.elapsed() < ms);
}

// The condition is tested again after each round of events and before the clock, so success in the
// last round still counts.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 2000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}  // namespace

// ---- Simulated devices ----

TEST(SimulatedDevices, ResultsOfOperationsInAndOutOfOrder) {
    SimulatedScanner s;
    // Before open, each of these operations answers Closed, close itself included.
    EXPECT_EQ(s.claimDevice(1000), Result::Closed);
    EXPECT_EQ(s.setDeviceEnabled(true), Result::Closed);
    EXPECT_EQ(s.releaseDevice(), Result::Closed);
    EXPECT_EQ(s.close(), Result::Closed);
    EXPECT_EQ(s.clearInput(), Result::Closed);

    s.setOpenResult(Result::NoExist);
    EXPECT_EQ(s.open("PERFIL"), Result::NoExist);
    EXPECT_FALSE(s.isOpen());
    s.setOpenResult(Result::Success);
    ASSERT_EQ(s.open("PERFIL"), 0);
    // A second open is refused and leaves the first profile in place.
    EXPECT_EQ(s.open("OTRO"), Result::Illegal);
    EXPECT_EQ(s.profile(), "PERFIL");
    EXPECT_EQ(s.setDeviceEnabled(true), Result::NotClaimed);
    EXPECT_EQ(s.releaseDevice(), Result::NotClaimed);

    // Plays a device held by another program: the refusal is returned, kept in resultCode(), and
    // leaves the scanner unclaimed.
    s.setClaimResult(Result::Claimed);
    EXPECT_EQ(s.claimDevice(1000), Result::Claimed);
    EXPECT_FALSE(s.isClaimed());
    EXPECT_EQ(s.resultCode(), Result::Claimed);
    s.setClaimResult(Result::Success);
    ASSERT_EQ(s.claimDevice(1000), 0);
    ASSERT_EQ(s.setDeviceEnabled(true), 0);
    EXPECT_TRUE(s.deviceEnabled());

    // Closing without releasing releases first.
    EXPECT_EQ(s.close(), 0);
    EXPECT_FALSE(s.isOpen());
    EXPECT_FALSE(s.isClaimed());
    EXPECT_FALSE(s.deviceEnabled());
    // Lists the calls that got past the state checks. The failed open and the failed claim are in
    // it, hence two of each, while open("OTRO") and the calls made too early are not. The last
    // three come from close() alone, which undoes the steps in reverse order.
    EXPECT_EQ(s.calls(), (QStringList{"open(PERFIL)", "open(PERFIL)", "claimDevice(1000)", "claimDevice(1000)",
                                      "deviceEnabled(true)", "deviceEnabled(false)", "releaseDevice()", "close()"}));
    // Opened again after closing.
    EXPECT_EQ(s.open("PERFIL"), 0);
}

TEST(SimulatedDevices, ScanRaisesOneEventPerCodeOnTheEventLoop) {
    SimulatedScanner s;
    EXPECT_FALSE(s.simulateScan("111"));  // closed: dropped
    ASSERT_EQ(s.open("PERFIL"), 0);
    s.setDecodeData(true);
    s.setDataEventEnabled(true);
    ASSERT_EQ(s.claimDevice(1000), 0);
    EXPECT_FALSE(s.simulateScan("222"));  // claimed but not enabled: dropped
    ASSERT_EQ(s.setDeviceEnabled(true), 0);

    QSignalSpy spy(&s, &Scanner::dataEvent);
    // The literal is split because a hex escape takes in every hex digit that follows, so "\x02"
    // would swallow the start of the code. Decoding strips the blank and the control characters
    // around the digits.
    ASSERT_TRUE(s.simulateScan(" \x02" "7701234567890\x03\r"));
    EXPECT_EQ(spy.count(), 0);  // never from inside the call
    pump();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "7701234567890");
    EXPECT_EQ(s.scanData(), "7701234567890");
    EXPECT_FALSE(s.dataEventEnabled());  // cleared by the event

    // The next scan waits for the program to enable events again.
    ASSERT_TRUE(s.simulateScan("333"));
    // Runs the loop for a while, so that an event raised by mistake would have time to show up.
    pump(30);
    EXPECT_EQ(spy.count(), 1);
    // The second code is waiting in the queue, and switching events on releases it.
    EXPECT_EQ(s.dataCount(), 1);
    s.setDataEventEnabled(true);
    pump();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(s.scanData(), "333");

    // Without decoding the bytes come as received.
    s.setDecodeData(false);
    s.setDataEventEnabled(true);
    ASSERT_TRUE(s.simulateScan(" 44\x03"));
    pump();
    ASSERT_EQ(spy.count(), 3);
    // The leading blank and the closing control character are kept, in the text as well as in the
    // raw bytes.
    EXPECT_EQ(s.scanData(), QString(" 44\x03"));
    EXPECT_EQ(s.scanDataRaw(), QByteArray(" 44\x03"));

    // Disabling discards what was waiting.
    s.setDataEventEnabled(false);
    // Accepted, because the device is still enabled, but held back since events are off.
    ASSERT_TRUE(s.simulateScan("555"));
    ASSERT_EQ(s.setDeviceEnabled(false), 0);
    ASSERT_EQ(s.setDeviceEnabled(true), 0);
    s.setDataEventEnabled(true);
    pump(30);
    EXPECT_EQ(spy.count(), 3);
}

// The program clears input in every event; scans that arrived while it handled the
// previous one are still delivered, in order.
TEST(SimulatedDevices, ClearInputInTheHandlerLosesNoQueuedScan) {
    SimulatedScanner s;
    ASSERT_EQ(startScanner(s, "PERFIL"), 0);
    Handler h(s);
    // The three codes are queued before the loop runs at all, so the handler clears input while
    // others wait. clearInput must drop the current code and leave the waiting ones.
    for (const char* code : {"1001", "1002", "1003"}) ASSERT_TRUE(s.simulateScan(code));
    EXPECT_TRUE(waitFor([&] { return h.codes.size() == 3; }));
    EXPECT_EQ(h.codes, (QStringList{"1001", "1002", "1003"}));
    EXPECT_TRUE(s.scanData().isEmpty());
}

TEST(SimulatedDevices, ScaleReadsWeightOnlyWhenEnabled) {
    SimulatedScale sc;
    qint64 w = -7;
    // The same reading is refused with a different code at each stage: closed, open but not
    // claimed, claimed but not enabled.
    EXPECT_EQ(sc.readWeight(w, 1000), Result::Closed);
    ASSERT_EQ(sc.open("BALANZA"), 0);
    EXPECT_EQ(sc.readWeight(w, 1000), Result::NotClaimed);
    ASSERT_EQ(sc.claimDevice(1000), 0);
    EXPECT_EQ(sc.readWeight(w, 1000), Result::Disabled);
    ASSERT_EQ(sc.setDeviceEnabled(true), 0);
    sc.setWeight(1250);
    EXPECT_EQ(sc.readWeight(w, 1000), 0);
    EXPECT_EQ(w, 1250);
    sc.setReadResult(Result::Timeout);
    // A different weight is set before the failing read, so a write to w on failure would show as
    // 9999.
    sc.setWeight(9999);
    EXPECT_EQ(sc.readWeight(w, 1000), Result::Timeout);
    EXPECT_EQ(w, 1250);  // unchanged on failure
    EXPECT_EQ(sc.calls().last(), "readWeight(1000)");
}

TEST(DeviceFactory, ProfileChoosesTheKindAndTestsCanReplaceIt) {
    QObject owner;
    // The prefix "sim:", in either case, chooses a simulated device, and these other profiles give
    // a serial one. Nothing is opened here, so the ports need not exist.
    EXPECT_NE(qobject_cast<SimulatedScanner*>(createScanner("sim:lector", &owner)), nullptr);
    EXPECT_NE(qobject_cast<SimulatedScale*>(createScale("SIM:balanza", &owner)), nullptr);
    EXPECT_NE(qobject_cast<SerialScanner*>(createScanner("/dev/ttyUSB0", &owner)), nullptr);
    EXPECT_NE(qobject_cast<SerialScale*>(createScale("ttyS0,9600", &owner)), nullptr);

    SimulatedScanner* made = nullptr;
    // The maker takes over even for a serial profile. It must pass the parent on, as the owner
    // frees the scanner.
    setScannerMaker([&](const QString&, QObject* parent) { return made = new SimulatedScanner(parent); });
    Scanner* s = createScanner("/dev/ttyUSB0", &owner);
    EXPECT_EQ(s, made);
    EXPECT_EQ(s->parent(), &owner);
    // An empty maker restores the choice by profile. It has to be reset here, because the lambda
    // refers to a local variable of this test.
    setScannerMaker({});
    EXPECT_NE(qobject_cast<SerialScanner*>(createScanner("/dev/ttyUSB0", &owner)), nullptr);
}

TEST(SerialProtocol, ProfilesAndWeights) {
    // A profile is a device name with an optional baud rate after a comma. Bare names get /dev/ in
    // front, the rate defaults to 9600 and blanks are trimmed. An empty name, a missing,
    // non-numeric or negative rate, or a third field is refused.
    const struct {
        const char* profile;
        bool ok;
        const char* location;
        qint32 baud;
    } profiles[] = {
        {"/dev/ttyUSB0", true, "/dev/ttyUSB0", 9600},
        {"ttyUSB0", true, "/dev/ttyUSB0", 9600},
        {" ttyS1 , 19200 ", true, "/dev/ttyS1", 19200},
        {"", false, "", 0},
        {"ttyS1,", false, "", 0},
        {"ttyS1,rapido", false, "", 0},
        {"ttyS1,-5", false, "", 0},
        {"ttyS1,9600,8N1", false, "", 0},
    };
    for (const auto& p : profiles) {
        QString location;
        qint32 baud = 0;
        EXPECT_EQ(parseSerialProfile(p.profile, &location, &baud), p.ok) << p.profile;
        if (p.ok) {
            EXPECT_EQ(location, p.location) << p.profile;
            EXPECT_EQ(baud, p.baud) << p.profile;
        }
    }
    // Weights come out in thousandths, rounded at the fourth decimal: 0.0004 gives 0, 0.0005 gives
    // 1 and 2.1236 gives 2124. A comma can be the decimal sign, yet those in "ST,GS,+0001.250kg"
    // only separate fields. The fourteen nines are refused although their thousandths, about
    // 10^17, would still fit a qint64.
    const struct {
        const char* reply;
        bool ok;
        qint64 thousandths;
    } weights[] = {
        {"1.250", true, 1250},   {"  1,250 kg", true, 1250}, {"ST,GS,+0001.250kg", true, 1250},
        {"-0.5", true, -500},    {"12", true, 12000},        {"0.0004", true, 0},
        {"0.0005", true, 1},     {"2.1236", true, 2124},     {"ERR", false, 0},
        {"", false, 0},          {"99999999999999", false, 0},
    };
    for (const auto& w : weights) {
        qint64 got = -1;
        EXPECT_EQ(parseWeight(w.reply, &got), w.ok) << w.reply;
        if (w.ok) {
            EXPECT_EQ(got, w.thousandths) << w.reply;
        }
    }
}

// ---- Serial devices on a pseudo-terminal ----

namespace {

// A pseudo-terminal pair: the device sits on the master side, the program opens the slave.
class Pty {
public:
    Pty() {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        // On any failure slave_ stays empty, which is how ok() reports it.
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        char name[128] = {};
        if (::ptsname_r(master_, name, sizeof name) == 0) slave_ = QString::fromLocal8Bit(name);
    }
    ~Pty() {
        // Closing the master hangs up the slave side; the test of the vanished device relies on
        // this.
        if (master_ >= 0) ::close(master_);
    }
    bool ok() const { return master_ >= 0 && !slave_.isEmpty(); }
    QString slave() const { return slave_; }

    void write(const QByteArray& data) const {
        qsizetype done = 0;
        // write may take fewer bytes than offered, so the rest is sent in further rounds.
        while (done < data.size()) {
            const ssize_t n = ::write(master_, data.constData() + done, size_t(data.size() - done));
            if (n <= 0) {
                ADD_FAILURE() << "write to pty master failed";
                return;
            }
            done += n;
        }
    }

    // Reads from the master until `until` arrived or the time-out passed.
    QByteArray readUntil(const QByteArray& until, int timeoutMs) const {
        QByteArray got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // Returns what has arrived even when the time runs out, so the caller has to look for the
        // mark itself. Waiting in steps of 20 ms keeps the deadline close.
        while (!got.contains(until) && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buf[256];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) got.append(buf, n);
        }
        return got;
    }

private:
    int master_ = -1;
    QString slave_;
};

// A scale on the master side: answers each request "W\r\n" with the next reply.
class FakeScaleDevice {
public:
    // The thread starts in the constructor body, when the other members are already set up, since
    // it uses them at once.
    FakeScaleDevice(const Pty& pty, QList<QByteArray> replies) : pty_(pty), replies_(std::move(replies)) {
        thread_ = std::thread([this] {
            for (const QByteArray& reply : replies_) {
                const QByteArray got = pty_.readUntil("W\r\n", 3000);
                // Ends the thread when no request came within 3 seconds or the object is being
                // destroyed.
                if (!got.contains("W\r\n") || stop_) return;
                ++requests_;
                // A null reply means silence: the request is counted but not answered, which makes
                // the reader time out.
                if (!reply.isNull()) pty_.write(reply);
            }
        });
    }
    // The flag is looked at after a wait for a request, so joining can take up to 3 seconds if
    // replies are left over.
    ~FakeScaleDevice() {
        stop_ = true;
        thread_.join();
    }
    int requests() const { return requests_; }

private:
    // Held by reference, so the Pty must outlive this object.
    const Pty& pty_;
    QList<QByteArray> replies_;
    // Atomic, as the test thread and the device thread both use this flag and the counter.
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace

TEST(SerialDevices, MissingPortsFailToOpen) {
    QTemporaryDir dir;
    // A missing device as a path and as a bare name with a rate, a missing file, an empty profile
    // and a rate that is no number.
    for (const QString& profile : {QStringLiteral("/dev/ttyVELMORA_NOPE"), QStringLiteral("ttyVELMORA_NOPE,9600"),
                                   dir.filePath("nada"), QString(), QStringLiteral("/dev/ttyS0,abc")}) {
        SCOPED_TRACE(profile.toStdString());
        SerialScanner s;
        const int r = s.open(profile);
        EXPECT_NE(r, 0);
        EXPECT_FALSE(s.isOpen());
        // A failed open leaves the scanner closed, so claiming answers as if open had never been
        // called.
        EXPECT_EQ(s.claimDevice(1000), Result::Closed);
        SerialScale sc;
        EXPECT_NE(sc.open(profile), 0);
    }
}

TEST(SerialDevices, ScannerEmitsOneEventPerLine) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    SerialScanner s;
    ASSERT_EQ(startScanner(s, pty.slave() + ",9600"), 0);
    Handler h(s);

    pty.write("7701234567890\r\n");
    ASSERT_TRUE(waitFor([&] { return h.codes.size() == 1; }));
    EXPECT_EQ(h.codes[0], "7701234567890");

    // Two codes in one burst, one split across writes, CR-only and LF-only ends, blank lines.
    pty.write("111\r\n222\n\r\n33");
    // Lets the scanner read the unfinished "33" by itself; it must keep it until the rest of the
    // line arrives.
    pump(30);
    pty.write("3\r444");
    pump(30);
    pty.write("\n");
    // One code from before and four new ones. The blank line after 222 gives no code, nor does the
    // LF that follows a CR.
    ASSERT_TRUE(waitFor([&] { return h.codes.size() == 5; })) << h.codes.join("|").toStdString();
    EXPECT_EQ(h.codes, (QStringList{"7701234567890", "111", "222", "333", "444"}));

    // Input while disabled is not taken.
    ASSERT_EQ(s.setDeviceEnabled(false), 0);
    pty.write("999\r\n");
    // Gives the bytes time to arrive while the device is off, so they are not mistaken for input
    // that came after enabling.
    pump(100);
    ASSERT_EQ(s.setDeviceEnabled(true), 0);
    pty.write("555\r\n");
    ASSERT_TRUE(waitFor([&] { return h.codes.size() == 6; }));
    EXPECT_EQ(h.codes.last(), "555");

    EXPECT_EQ(s.setDeviceEnabled(false), 0);
    EXPECT_EQ(s.releaseDevice(), 0);
    EXPECT_EQ(s.close(), 0);
}

TEST(SerialDevices, ClaimIsExclusive) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    SerialScanner first, second;
    // Both can open the same port; it is the claim that only one of them can hold.
    ASSERT_EQ(first.open(pty.slave()), 0);
    ASSERT_EQ(second.open(pty.slave()), 0);
    ASSERT_EQ(first.claimDevice(1000), 0);
    QElapsedTimer t;
    t.start();
    // The port stays taken, so the claim fails, and it must do so near its own limit of 150 ms.
    EXPECT_NE(second.claimDevice(150), 0);
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_FALSE(second.isClaimed());
    ASSERT_EQ(first.releaseDevice(), 0);
    EXPECT_EQ(second.claimDevice(150), 0);
}

TEST(SerialDevices, ScaleAnswersRequestWithWeight) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    SerialScale sc;
    ASSERT_EQ(sc.open(pty.slave()), 0);
    ASSERT_EQ(sc.claimDevice(1000), 0);
    ASSERT_EQ(sc.setDeviceEnabled(true), 0);

    // A stale line waiting on the port is not taken for the answer.
    pty.write("9.999\r\n");
    // The old line has to be on the port before the request goes out, or the test would not show
    // that it is discarded.
    pump(50);
    // The three replies are a weight, a line without a number, and silence.
    FakeScaleDevice device(pty, {"1.250\r\n", "ERR\r\n", QByteArray()});
    qint64 w = 0;
    EXPECT_EQ(sc.readWeight(w, 1000), 0);
    EXPECT_EQ(w, 1250);
    // An answer that holds no weight is a failure, not a time-out, and w keeps the last good
    // reading.
    EXPECT_EQ(sc.readWeight(w, 1000), Result::Failure);
    EXPECT_EQ(w, 1250);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(sc.readWeight(w, 300), Result::Timeout);
    // The bounds show that the call really waited for its 300 ms and did not hang, with slack for
    // timer accuracy and a busy machine.
    EXPECT_GE(t.elapsed(), 250);
    EXPECT_LT(t.elapsed(), 1500);
    // The request that got no answer was sent as well.
    EXPECT_EQ(device.requests(), 3);
}

// The device going away while claimed (here: the terminal's other side closing) leaves
// the devices answering failures, without crashing or spinning.
TEST(SerialDevices, VanishedDeviceIsOffline) {
    // Held by pointer so that the master sides can be closed while the devices are still claimed.
    auto scannerPty = std::make_unique<Pty>();
    auto scalePty = std::make_unique<Pty>();
    ASSERT_TRUE(scannerPty->ok() && scalePty->ok());
    SerialScanner s;
    ASSERT_EQ(startScanner(s, scannerPty->slave()), 0);
    Handler h(s);
    SerialScale sc;
    ASSERT_EQ(sc.open(scalePty->slave()), 0);
    ASSERT_EQ(sc.claimDevice(1000), 0);
    ASSERT_EQ(sc.setDeviceEnabled(true), 0);
    scannerPty.reset();
    scalePty.reset();
    // Gives the scanner's side of the event loop time to meet the hang-up before the checks.
    pump(100);
    qint64 w = 5;
    QElapsedTimer t;
    t.start();
    // A lost device is reported as Offline rather than Timeout, and w is left alone.
    EXPECT_EQ(sc.readWeight(w, 300), Result::Offline);
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(w, 5);
    EXPECT_TRUE(h.codes.isEmpty());
    // Closing still succeeds on a device that has gone.
    EXPECT_EQ(s.close(), 0);
    EXPECT_EQ(sc.close(), 0);
}
