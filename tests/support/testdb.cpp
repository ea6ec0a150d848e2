#include "support/testdb.h"

#include "platform/fb/firebird.h"

#include <QDir>
#include <firebird/Interface.h>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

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

// Turns forced (synchronous) writes off in a copy: a test loses nothing if the machine
// stops, and every commit then skips an fsync (several times faster for tests that
// commit often, more so when tests run in parallel).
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

void copyTemplate(const QString& templateName, const QString& destination) {
    const QString source = templatePath(templateName);
    const QString folder = QFileInfo(destination).absolutePath();
    if (!QDir().mkpath(folder))
        throw failure(QStringLiteral("cannot create folder %1").arg(folder));
    QFile::remove(destination);
    QFile src(source);
    if (!src.copy(destination))
        throw failure(QStringLiteral("cannot copy %1 to %2: %3").arg(source, destination, src.errorString()));
    // The copy must be writable whatever the template's permissions.
    QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    setAsyncWrites(destination);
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
