// Template copies for tests: each test gets files of its own.

#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace testsupport;

// The inner scope ends before the folder is checked, so the copies and their attachments are
// destroyed first; the folder's path is kept outside it because its owner is gone by then.
TEST(TestDb, CopiesAreSeparateFilesRemovedWithTheirOwner) {
    QString folder;
    {
        TestDb a;
        TestDb b(QString::fromLatin1(kCompanyTemplate));
        folder = a.folder();
        EXPECT_NE(a.path(), b.path());
        EXPECT_NE(a.path(), templatePath(QString::fromLatin1(kTestCompanyTemplate)));
        auto dbA = a.attach();
        auto dbB = b.attach();
        // The new table is the mark that tells the files apart: it is made through one attachment
        // only, so the count must be 1 there and 0 in the other copy.
        dbA->execRaw(QStringLiteral("CREATE TABLE SOLO_EN_A (X INTEGER)"));
        const QString count = QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SOLO_EN_A'");
        EXPECT_EQ(dbA->scalar(count).toInt(), 1);
        EXPECT_EQ(dbB->scalar(count).toInt(), 0);
        // The template itself is untouched.
        TestDb c;
        // This copy is made after the table was created, so a change that had reached the template
        // would show here as 1.
        EXPECT_EQ(c.attach()->scalar(count).toInt(), 0);
        // Copies skip the fsync of every commit.
        EXPECT_EQ(dbA->scalar(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(TestDb, LayoutMirrorsTheProgramFolders) {
    TestLayout layout(QStringLiteral("001"));
    // Company 001 comes from the constructor and is what companyPath() without an argument answers
    // for; 005 is added beside it.
    layout.addCompany(QStringLiteral("005"), QString::fromLatin1(kCompanyTemplate));
    EXPECT_EQ(layout.generalPath(), layout.location() + QStringLiteral("/datos/general.fdb"));
    EXPECT_EQ(layout.companyPath(), layout.location() + QStringLiteral("/datos/001/velmora.fdb"));
    EXPECT_EQ(layout.companyPath(QStringLiteral("005")), layout.location() + QStringLiteral("/datos/005/velmora.fdb"));
    for (const QString& p : {layout.generalPath(), layout.companyPath(), layout.companyPath(QStringLiteral("005"))})
        EXPECT_TRUE(QFileInfo(p).isFile()) << p.toStdString();
    EXPECT_TRUE(layout.attachGeneral()->isAttached());
    EXPECT_TRUE(layout.attachCompany(QStringLiteral("005"))->isAttached());
}

TEST(TestDb, MissingTemplateIsAnError) {
    EXPECT_THROW(TestDb(QStringLiteral("no_such_template.fdb")), std::runtime_error);
}
