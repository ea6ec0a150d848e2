#pragma once
// Copies of the template databases for tests. Each object owns a fresh temporary folder,
// removed with it, so tests running in parallel never share a database file.

#include "support/demo_documents.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace fb {
class Database;
}

namespace testsupport {

// Template file names in VELMORA_TEMPLATE_DIR.
inline constexpr const char* kGeneralTemplate = "general.fdb";      // general database
inline constexpr const char* kCompanyTemplate = "velmora.fdb";      // empty company
inline constexpr const char* kTestCompanyTemplate = "velmora_test.fdb";  // company with test data

// User of the embedded engine for tests that attach directly.
inline constexpr const char* kTestUser = "SYSDBA";
inline constexpr const char* kTestPassword = "masterkey";

// Full path of a template; throws std::runtime_error when it has not been built.
QString templatePath(const QString& name);

// One template copied into its own temporary folder.
class TestDb {
public:
    explicit TestDb(const QString& templateName = QString::fromLatin1(kTestCompanyTemplate));
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    QString path() const { return path_; }         // the copy
    QString folder() const { return dir_.path(); }  // its temporary folder

    // A new attachment to the copy (embedded engine, kTestUser).
    std::unique_ptr<fb::Database> attach() const;

private:
    QTemporaryDir dir_;
    QString path_;
};

// The program's folder layout in a temporary location:
//   <location>/datos/general.fdb
//   <location>/datos/<company>/velmora.fdb
// so a test can start the program's data modules with <location> as the launcher's
// location parameter.
class TestLayout {
public:
    explicit TestLayout(const QString& company = QStringLiteral("001"),
                        const QString& companyTemplate = QString::fromLatin1(kTestCompanyTemplate),
                        const QString& generalTemplate = QString::fromLatin1(kGeneralTemplate));
    ~TestLayout();
    TestLayout(const TestLayout&) = delete;
    TestLayout& operator=(const TestLayout&) = delete;

    // Another company folder with its database copied from a template.
    void addCompany(const QString& company,
                    const QString& companyTemplate = QString::fromLatin1(kTestCompanyTemplate));

    QString location() const { return dir_.path(); }
    QString company() const { return company_; }  // the first company
    QString generalPath() const;
    QString companyPath() const { return companyPath(company_); }
    QString companyPath(const QString& company) const;

    std::unique_ptr<fb::Database> attachGeneral() const;
    std::unique_ptr<fb::Database> attachCompany() const { return attachCompany(company_); }
    std::unique_ptr<fb::Database> attachCompany(const QString& company) const;

private:
    QTemporaryDir dir_;
    QString company_;
};


// Copies a template to `destination` (folders created as needed) with forced writes off;
// throws std::runtime_error naming what failed.
void copyTemplate(const QString& templateName, const QString& destination);

// For a test that kills processes writing to the database at `path`: throws
// std::runtime_error, naming the sizes and the folder, when the database's pages are larger
// than the kernel's memory pages. The kernel copies a write into a file's cache one memory
// page at a time and gives up between two for a process being killed, so a killed writer
// can leave the first half of an 8 KB page new and the rest old: a torn page the engine
// then reads as whole. On tmpfs the cache is the file itself; a disk file system keeps the
// same torn page in its cache and writes it out.
void requireWholePageWrites(const QString& path);

} // namespace testsupport
