#pragma once
// A Firebird server of a test's own: a private server process on a free loopback port,
// with its own configuration, lock folder and copy of the security database, so that
// passwords are really checked (the embedded engine does not check them). Stopped when
// the object goes, and with the test process if that dies.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <utility>
#include <vector>

namespace testsupport {

class FirebirdServer {
public:
    FirebirdServer() = default;
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // Starts the server with these users (name, password) in its security database. Empty
    // on success, otherwise why it could not be started (the package missing, ...).
    QString start(const std::vector<std::pair<QString, QString>>& users);

    // "127.0.0.1/<port>:<path>": a file reached through this server.
    QString location(const QString& path) const;
    QString folder() const { return dir_.path(); }   // private folder the server may write
    int port() const { return port_; }

    // A loopback port with nothing listening on it (0 when none could be found).
    static int freeLoopbackPort();

private:
    QTemporaryDir dir_;
    QProcess server_;
    int port_ = 0;
};

} // namespace testsupport
