/*
 * Feeds byte strings held in memory to core::DelimitedReader and checks the records, line numbers,
 * cut marks, progress steps and text decoding that come back. Most checks follow one path: a
 * QBuffer over the bytes is opened, a reader is built on it, and next() fills one reused
 * DelimitedRecord until it returns false. The read helper gathers that loop into a Leido for the
 * tests of splitting and limits. The encoding and zero-byte tests drive the reader by hand,
 * because they inspect flags of the reader and of single records.
 */
#include "platform/core/delimited.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Three parallel vectors: index i of each describes the same record.
struct Leido {
    std::vector<std::vector<QByteArray>> records;
    std::vector<qint64> lines;
    // The column cut to the length limit, counted from 1; 0 means no field was cut.
    std::vector<int> cut;
};

// Takes the bytes by value because QBuffer keeps a pointer to the array, which must outlive the
// reader.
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
    // Holds for every input passed here: line ends, quotes and dropped bytes count as read, so a
    // caller can compare the figure with the file size.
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
    // A quote byte only toggles whether separators split, and a line end resets it. So "a, line
    // end, b",c gives {a} and then {b,c}: the second quote opens a new run that swallows the
    // comma. The zero-byte input passes its length, 8, since a plain literal would stop at the
    // zero.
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
    // Fatal, because the next lines index into the record.
    ASSERT_EQ(l.records.size(), 1u);
    ASSERT_EQ(l.records[0].size(), 51u);
    EXPECT_EQ(l.records[0][50], "51");

    // A 300-byte field in the second column comes back cut to 255 bytes and marked.
    l = read("A1," + QByteArray(300, 'x') + ",REF\nA2,5\n");
    ASSERT_EQ(l.records.size(), 2u);
    EXPECT_EQ(l.records[0][1], QByteArray(255, 'x'));
    EXPECT_EQ(l.records[0][2], "REF");
    // Only the first record is marked, at column 2; the mark does not carry over to the next one.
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
        // At most 100 steps: 50 bytes give 50, and 1000 bytes give 100 steps of 10.
        EXPECT_EQ(steps.size(), 100u > size_t(n) ? size_t(n) : 100u);
        EXPECT_EQ(steps.back(), n);
    }
}

// Asked to tell, the reader reads a file of well-formed UTF-8 (its mark skipped) as UTF-8
// and any other as ISO 8859-1; asked nothing, every byte is a character of ISO 8859-1.
TEST(DelimitedReader, TextIsUtf8WhenTheWholeFileIsElseIso88591) {
    const QString nandu = QString::fromUtf8("Ñandú");
    const QString e = QString::fromUtf8("é");
    struct Caso {
        const char* nombre;
        QByteArray bytes;
        core::TextEncoding pedido;
        bool utf8;
        QString primero;   // the first field's text
    };
    // The 70000-byte filler puts the bad byte far from the start, yet the first field must already
    // read as ISO 8859-1. In the field-limit case 254 letters plus a two-byte character make 256
    // bytes; the cut at 255 leaves half a character, which text() drops.
    const Caso casos[] = {
        {"UTF-8", nandu.toUtf8() + ",1\n", core::TextEncoding::Utf8OrLatin1, true, nandu},
        {"UTF-8 after its mark", "\xEF\xBB\xBF" + nandu.toUtf8() + ",1\n", core::TextEncoding::Utf8OrLatin1, true, nandu},
        {"ISO 8859-1", nandu.toLatin1() + ",1\n", core::TextEncoding::Utf8OrLatin1, false, nandu},
        {"a bad byte far on makes all of it ISO 8859-1", "\xC3\xB1,1\n" + QByteArray(70000, 'x') + "\xF1\n",
         core::TextEncoding::Utf8OrLatin1, false, QString::fromLatin1("\xC3\xB1")},
        {"an overlong form", "\xC0\xAF,1\n", core::TextEncoding::Utf8OrLatin1, false, QString::fromLatin1("\xC0\xAF")},
        {"a surrogate", "\xED\xA0\x80,1\n", core::TextEncoding::Utf8OrLatin1, false, QString::fromLatin1("\xED\xA0\x80")},
        {"cut at the end", "a,\xC3", core::TextEncoding::Utf8OrLatin1, false, QStringLiteral("a")},
        {"a character cut at the field's limit is left out", QByteArray(254, 'a') + e.toUtf8() + "\n",
         core::TextEncoding::Utf8OrLatin1, true, QString(254, u'a')},
        {"not asked: bytes as they are, the mark too", "\xEF\xBB\xBF" + nandu.toUtf8() + ",1\n", core::TextEncoding::Latin1,
         false, QString::fromLatin1("\xEF\xBB\xBF" + nandu.toUtf8())},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A copy, since QBuffer needs a non-const array and the cases are const.
        QByteArray bytes = c.bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::ReadOnly);
        core::DelimitedReader r(b, ',', '"', c.pedido);
        // Checked before the first next(): the encoding is settled when the reader is built.
        EXPECT_EQ(r.utf8(), c.utf8);
        core::DelimitedRecord rec;
        ASSERT_TRUE(r.next(rec));
        EXPECT_EQ(rec.line, 1);
        EXPECT_EQ(rec.utf8, c.utf8);
        // text() counts columns from 1, unlike the fields vector.
        EXPECT_EQ(rec.text(1), c.primero);
        while (r.next(rec)) {}
        // A skipped UTF-8 mark still counts among the bytes read.
        EXPECT_EQ(r.bytesRead(), bytes.size());
    }
}

// A zero byte cuts its field's text and marks the line, also when it is the quote byte.
TEST(DelimitedReader, AZeroByteMarksItsLine) {
    for (char quote : {'"', '\0'}) {
        // The zero is appended as a one-byte array because a literal would end at it.
        QByteArray bytes = "ab,c\na,b" + QByteArray(1, '\0') + "\n";
        QBuffer b(&bytes);
        b.open(QIODevice::ReadOnly);
        core::DelimitedReader r(b, ',', quote);
        core::DelimitedRecord rec;
        ASSERT_TRUE(r.next(rec));
        // The clean first line shows that the flag belongs to a record, not to the whole file.
        EXPECT_FALSE(rec.zeroByte);
        ASSERT_TRUE(r.next(rec));
        EXPECT_TRUE(rec.zeroByte) << int(quote);
        EXPECT_EQ(rec.fields, (std::vector<QByteArray>{"a", "b"}));
        // Even as the quote byte, the zero leaves the line end working, and no extra record
        // follows.
        EXPECT_FALSE(r.next(rec));
    }
}

} // namespace
