// The test executables keep the memory the database engine unmaps as a database's last
// attachment ends and hand it back for the next database (support/engine_memory.h): a
// database started on that memory works as on fresh memory, and memory that is not the
// engine's stays the system's. They also fail at once the engine's requests for libraries
// the system lacks (support/engine_loading.h): the engine still finds the Unicode library
// the system has.

#include "platform/fb/firebird.h"
#include "support/engine_loading.h"
#include "support/engine_memory.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/mman.h>

using testsupport::engineMemory;

namespace {

// Writes rows in a fresh copy and reads them back through a second attachment.
void writeAndRead(const testsupport::TestDb& copy, int rows) {
    auto db = copy.attach();
    db->execRaw(QStringLiteral("create table memoria_prueba (n integer not null primary key, texto varchar(40))"));
    for (int i = 1; i <= rows; ++i)
        db->exec(QStringLiteral("insert into memoria_prueba (n, texto) values (?, ?)"), {i, QStringLiteral("fila %1").arg(i)});
    auto other = copy.attach();
    EXPECT_EQ(other->scalar(QStringLiteral("select count(*) from memoria_prueba")).toInt(), rows);
    EXPECT_EQ(other->scalar(QStringLiteral("select texto from memoria_prueba where n = ?"), {rows})
                  .toString(),
              QStringLiteral("fila %1").arg(rows));
}

TEST(EngineMemory, ADatabaseStartedOnTheEnginesKeptMemoryWorksAndOtherMemoryIsLeftAlone) {
    if (!testsupport::keepingEngineMemory())
        GTEST_SKIP() << "the engine's memory is left to the system here (sanitizer build or VELMORA_TEST_ENGINE_MEMORY=off)";
    const auto start = engineMemory();
    {
        testsupport::TestDb first;
        writeAndRead(first, 50);
    }
    const auto afterFirst = engineMemory();
    EXPECT_GT(afterFirst.kept, start.kept) << "the engine's blocks were unmapped, not kept";
    {
        testsupport::TestDb second;
        writeAndRead(second, 80);
    }
    const auto afterSecond = engineMemory();
    EXPECT_GT(afterSecond.reused, afterFirst.reused) << "the second database got none of the kept blocks";

    // Memory mapped here, not by the engine: unmapped for real and never handed out again.
    const size_t size = 64 * 1024;
    void* mine = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mine, MAP_FAILED);
    std::memset(mine, 0x5a, size);
    ASSERT_EQ(::munmap(mine, size), 0);
    const auto afterMine = engineMemory();
    EXPECT_EQ(afterMine.kept, afterSecond.kept);
    EXPECT_EQ(afterMine.mapped, afterSecond.mapped);
}

TEST(EngineLoading, TheEngineFindsTheSystemsUnicodeLibraryAfterTheAbsentNamesFailAtOnce) {
    if (!testsupport::shorteningEngineLibrarySearch())
        GTEST_SKIP() << "the engine's searches are left to the loader here (sanitizer build or VELMORA_TEST_ENGINE_LOADING=off)";
    testsupport::TestDb copy;
    auto db = copy.attach();
    // Accent- and case-blind comparison and ordering need the engine's Unicode library.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from rdb$database where cast('\u00c1RBOL' as varchar(10) "
                                        "character set utf8) collate unicode_ci_ai = 'arbol'"))
                  .toInt(),
              1);
    EXPECT_GT(testsupport::engineLibrariesRefused(), 0) << "the engine looked for no absent library here";
}

} // namespace
