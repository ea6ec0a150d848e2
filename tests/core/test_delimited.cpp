#include "platform/core/delimited.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

struct Leido {
    std::vector<std::vector<QByteArray>> records;
    std::vector<qint64> lines;
    std::vector<int> cut;
};

Leido read(QByteArray bytes, char sep = ',', char quote = '"') {
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    core::DelimitedReader r(b, sep, quote);
    Leido out;
    core::DelimitedRecord rec;
    while (r.next(rec)) {
        out.records.push_back(rec.fields);
        out.lines.push_back(rec.line);
        out.cut.push_back(rec.cutField);
    }
    EXPECT_EQ(r.bytesRead(), bytes.size());
    return out;
}

using Rows = std::vector<std::vector<QByteArray>>;

struct Case {
    const char* name;
    QByteArray input;
    Rows expected;
};

TEST(DelimitedReader, ByteRules) {
    const QByteArray big(300, 'x');
    const std::vector<Case> cases = {
        {"crlf", "A1,10\r\nA2,20\r\n", {{"A1", "10"}, {"A2", "20"}}},
        {"lf", "A1,10\nA2,20\n", {{"A1", "10"}, {"A2", "20"}}},
        {"quoted separator", "\"a,b\",c\n", {{"a,b", "c"}}},
        {"doubled quote stores nothing", "\"a\"\"b\",c\n", {{"ab", "c"}}},
        {"quote mid field", "ab\"c,d\"e,f\n", {{"abc,de", "f"}}},
        {"line end inside quotes ends the record", "\"a\nb\",c\n", {{"a"}, {"b,c"}}},
        {"last line without line end", "A1,10\nA2,20", {{"A1", "10"}, {"A2", "20"}}},
        {"empty line", "A1\n\nA2\n", {{"A1"}, {""}, {"A2"}}},
        {"empty fields", "a,,c,\n", {{"a", "", "c", ""}}},
        {"carriage returns alone", "A1,10\rA2,20\rA3,30\r", {{"A1", "10"}, {"A2", "20"}, {"A3", "30"}}},
        {"zero byte ends the text", QByteArray("ab\0cd,e\n", 8), {{"ab", "e"}}},
        {"latin-1 bytes as they are", "caf\xe9,1\n", {{"caf\xe9", "1"}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.input).records, c.expected);
    }
}

TEST(DelimitedReader, LimitsCutAndMarkWithoutOverrun) {
    // 60 fields keep the first 51.
    QByteArray line;
    for (int i = 1; i <= 60; ++i) line += (i > 1 ? "," : "") + QByteArray::number(i);
    Leido l = read(line + "\n");
    ASSERT_EQ(l.records.size(), 1u);
    ASSERT_EQ(l.records[0].size(), 51u);
    EXPECT_EQ(l.records[0][50], "51");

    // A 300-byte field in the second column comes back cut to 255 bytes and marked.
    l = read("A1," + QByteArray(300, 'x') + ",REF\nA2,5\n");
    ASSERT_EQ(l.records.size(), 2u);
    EXPECT_EQ(l.records[0][1], QByteArray(255, 'x'));
    EXPECT_EQ(l.records[0][2], "REF");
    EXPECT_EQ(l.cut, (std::vector<int>{2, 0}));
}

TEST(DelimitedReader, LineNumbersOtherSeparatorAndProgress) {
    const Leido l = read("a;\"b;c\"\r\n\r\nd;e", ';', '"');
    EXPECT_EQ(l.records, (Rows{{"a", "b;c"}, {""}, {"d", "e"}}));
    EXPECT_EQ(l.lines, (std::vector<qint64>{1, 2, 3}));

    // 50 bytes: one step per byte; 1000 bytes: every 10.
    for (int n : {50, 1000}) {
        QByteArray bytes(n, 'a');
        QBuffer b(&bytes);
        b.open(QIODevice::ReadOnly);
        core::DelimitedReader r(b);
        std::vector<qint64> steps;
        r.onProgress = [&](qint64 read, qint64 total) {
            EXPECT_EQ(total, n);
            steps.push_back(read);
        };
        core::DelimitedRecord rec;
        while (r.next(rec)) {}
        EXPECT_EQ(steps.size(), 100u > size_t(n) ? size_t(n) : 100u);
        EXPECT_EQ(steps.back(), n);
    }
}

} // namespace
