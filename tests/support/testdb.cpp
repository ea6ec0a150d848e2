#include "support/testdb.h"

#include "platform/fb/firebird.h"
#include "support/runner.h"

#include <QDir>
#include <firebird/Interface.h>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace testsupport {
namespace {

std::runtime_error failure(const QString& msg) {
    return std::runtime_error(msg.toStdString());
}

QTemporaryDir& checked(QTemporaryDir& dir) {
    if (!dir.isValid())
        throw failure(QStringLiteral("cannot create a temporary folder: %1").arg(dir.errorString()));
    return dir;
}

std::unique_ptr<fb::Database> attachFile(const QString& path) {
    auto db = std::make_unique<fb::Database>();
    db->attach(path, QString::fromLatin1(kTestUser), QString::fromLatin1(kTestPassword));
    return db;
}

// The page cache of a test's database, in pages (the engine's default is 2048, 16 MB of
// 8 KB pages filled and released again for every copy a test attaches; the test databases'
// pages are in memory anyway).
constexpr int kPageBuffers = 256;

// Turns forced (synchronous) writes off in a copy: a test loses nothing if the machine
// stops, and every commit then skips an fsync (several times faster for tests that
// commit often, more so when tests run in parallel). Sets the copy's page cache too.
void setAsyncWrites(const QString& path) {
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    CheckStatusWrapper st(master->getStatus());
    QString error;
    auto takeError = [&] {
        char buf[1024];
        master->getUtilInterface()->formatStatus(buf, sizeof buf, &st);
        error = QString::fromLocal8Bit(buf);
    };
    IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    if (!st.isEmpty() && (st.getState() & IStatus::STATE_ERRORS)) {
        takeError();
    } else {
        dpb->insertString(&st, isc_dpb_user_name, kTestUser);
        dpb->insertInt(&st, isc_dpb_force_write, 0);
        dpb->insertInt(&st, isc_dpb_set_page_buffers, kPageBuffers);
        IProvider* provider = master->getDispatcher();
        const QByteArray file = QFile::encodeName(path);
        IAttachment* att = provider->attachDatabase(&st, file.constData(), dpb->getBufferLength(&st),
                                                    dpb->getBuffer(&st));
        if (st.getState() & IStatus::STATE_ERRORS) {
            takeError();
        } else {
            att->detach(&st);
            if (st.getState() & IStatus::STATE_ERRORS) {
                takeError();
                att->release();
            }
        }
        provider->release();
        dpb->dispose();
    }
    st.dispose();
    if (!error.isEmpty())
        throw failure(QStringLiteral("cannot turn forced writes off in %1: %2").arg(path, error));
}

QString tempPattern() {
    return QDir::temp().filePath(QStringLiteral("velmora-test-XXXXXX"));
}

} // namespace

QString templatePath(const QString& name) {
    const QString path = QDir(QStringLiteral(VELMORA_TEMPLATE_DIR)).filePath(name);
    if (!QFileInfo(path).isFile())
        throw failure(QStringLiteral("template database %1 is missing (build the target velmora_templates)").arg(path));
    return path;
}

namespace {

// Copies a file in the kernel (a shared extent where the file system has them), waiting for
// no disk: the copy is a test's scratch file, never synced.
void copyFile(const QString& source, const QString& destination) {
    const QByteArray from = QFile::encodeName(source), to = QFile::encodeName(destination);
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw failure(QStringLiteral("cannot read %1: %2").arg(source, QString::fromLocal8Bit(std::strerror(errno))));
    // Writable by the owner and group whatever the template's permissions.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0660);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        throw failure(QStringLiteral("cannot create %1: %2").arg(destination, QString::fromLocal8Bit(std::strerror(e))));
    }
    ::fchmod(out, 0660);
    bool ok = ::ioctl(out, FICLONE, in) == 0;
    if (!ok) {
        struct stat st {};
        ok = ::fstat(in, &st) == 0;
        off_t left = ok ? st.st_size : 0;
        while (ok && left > 0) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0);
            if (n > 0) { left -= n; continue; }
            if (n < 0 && errno == EINTR) continue;
            // No kernel copy here (or an early end): plain reads and writes.
            char buf[1 << 16];
            ssize_t r = 0;
            while (ok && (r = ::read(in, buf, sizeof buf)) > 0)
                for (ssize_t done = 0; ok && done < r;) {
                    const ssize_t w = ::write(out, buf + done, size_t(r - done));
                    if (w > 0) done += w;
                    else if (w < 0 && errno != EINTR) ok = false;
                }
            ok = ok && r == 0;
            left = 0;
        }
    }
    const int e = errno;
    ::close(in);
    if (::close(out) != 0) ok = false;
    if (!ok)
        throw failure(QStringLiteral("cannot copy %1 to %2: %3").arg(source, destination, QString::fromLocal8Bit(std::strerror(e))));
}

// A template ready to be copied for a test, once per process: forced writes off (set by
// attaching, which costs a start of the database in the engine) in a copy of the built
// template in the process's folder; every copy for a test is then a plain file copy.
QString preparedTemplate(const QString& templateName) {
    static std::mutex m;
    static QHash<QString, QString> prepared;
    const QString source = templatePath(templateName);
    std::lock_guard<std::mutex> lock(m);
    if (const auto it = prepared.constFind(source); it != prepared.constEnd() && QFileInfo::exists(*it))
        return *it;
    const QString folder = processFolder() + QStringLiteral("/templates/%1").arg(prepared.size());
    if (!QDir().mkpath(folder))
        throw failure(QStringLiteral("cannot create folder %1").arg(folder));
    const QString path = folder + u'/' + QFileInfo(source).fileName();
    copyFile(source, path);
    setAsyncWrites(path);
    prepared.insert(source, path);
    return path;
}

} // namespace

void copyTemplate(const QString& templateName, const QString& destination) {
    const QString source = preparedTemplate(templateName);
    const QString folder = QFileInfo(destination).absolutePath();
    if (!QDir().mkpath(folder))
        throw failure(QStringLiteral("cannot create folder %1").arg(folder));
    QFile::remove(destination);
    copyFile(source, destination);
}

void requireWholePageWrites(const QString& path) {
    const long memoria = ::sysconf(_SC_PAGESIZE);
    const int pagina = int(attachFile(path)->scalar(QStringLiteral("select mon$page_size from mon$database")).toInt());
    if (memoria > 0 && pagina <= memoria) return;
    struct statfs fs {};
    const bool tmpfs = ::statfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &fs) == 0
                       && fs.f_type == 0x01021994;   // TMPFS_MAGIC
    throw failure(QStringLiteral("%1 has pages of %2 bytes, larger than the kernel's %3-byte pages%4: a writer killed "
                                 "in the middle of a page write can leave a torn page. Build the templates with "
                                 "pages of %3 bytes.")
                      .arg(path)
                      .arg(pagina)
                      .arg(memoria)
                      .arg(tmpfs ? QStringLiteral(" on tmpfs") : QString()));
}

TestDb::TestDb(const QString& templateName) : dir_(tempPattern()) {
    checked(dir_);
    path_ = QDir(dir_.path()).filePath(templateName);
    copyTemplate(templateName, path_);
}

TestDb::~TestDb() = default;

std::unique_ptr<fb::Database> TestDb::attach() const {
    return attachFile(path_);
}

TestLayout::TestLayout(const QString& company, const QString& companyTemplate, const QString& generalTemplate)
    : dir_(tempPattern()), company_(company) {
    checked(dir_);
    copyTemplate(generalTemplate, generalPath());
    addCompany(company, companyTemplate);
}

TestLayout::~TestLayout() = default;

void TestLayout::addCompany(const QString& company, const QString& companyTemplate) {
    copyTemplate(companyTemplate, companyPath(company));
}

QString TestLayout::generalPath() const {
    return dir_.path() + QStringLiteral("/datos/general.fdb");
}

QString TestLayout::companyPath(const QString& company) const {
    return dir_.path() + QStringLiteral("/datos/") + company + QStringLiteral("/velmora.fdb");
}

std::unique_ptr<fb::Database> TestLayout::attachGeneral() const {
    return attachFile(generalPath());
}

std::unique_ptr<fb::Database> TestLayout::attachCompany(const QString& company) const {
    return attachFile(companyPath(company));
}

} // namespace testsupport
