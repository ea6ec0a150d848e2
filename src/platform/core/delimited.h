#pragma once
// Delimited text files read byte by byte, as the text imports take them.
//
//   QFile f(path);  f.open(QIODevice::ReadOnly);
//   core::DelimitedReader r(f, ',', '"');
//   r.onProgress = [&](qint64 read, qint64 total) { ... };   // every progressStep() bytes
//   core::DelimitedRecord rec;
//   while (r.next(rec)) use(rec.line, rec.field(1), rec.field(2));
//
// The rules, one byte at a time:
// - the quote byte switches quoting on and off and is never stored (two quotes in a row
//   store nothing; a quote in the middle of a field switches quoting from there);
// - the separator outside quotes ends a field; inside quotes it is part of the field;
// - a carriage return or a line feed ends the record whatever the quoting; a line feed
//   right after a carriage return is skipped (a carriage return alone ends its line and
//   the next line keeps its first byte);
// - an empty line is a record of empty fields; a last line without a line end is a record;
//   an empty file has none;
// - a field keeps up to kMaxFieldBytes bytes: a longer one comes back cut and marked; a
//   record keeps its first kMaxFields fields, the rest are ignored;
// - bytes are taken as they are; a field's text ends at its first zero byte, and the
//   record tells it held one (zeroByte), also when the zero byte is the quote byte;
// - text() reads a field's bytes as ISO 8859-1, unless the reader was asked to tell
//   (TextEncoding::Utf8OrLatin1): a file whose bytes are all valid UTF-8 (after a UTF-8
//   byte-order mark, which is skipped) is read as UTF-8, any other as ISO 8859-1. That
//   is decided once, on the whole file, before the first record (a sequential device
//   cannot be looked at ahead and is read as ISO 8859-1). A field cut inside a UTF-8
//   character drops the character's bytes it kept.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <vector>

namespace core {

struct DelimitedRecord {
    qint64 line = 0;                  // 1 for the file's first line
    std::vector<QByteArray> fields;   // the fields present (at most kMaxFields)
    bool cut = false;                 // some field was longer than kMaxFieldBytes
    int cutField = 0;                 // the first such field (1-based), 0 when none
    bool zeroByte = false;            // the line held a zero byte
    bool utf8 = false;                // text() reads UTF-8 (see the file's head)

    // Field n (1-based) as bytes; empty when the line has fewer fields.
    QByteArray field(int n) const { return n >= 1 && n <= int(fields.size()) ? fields[size_t(n - 1)] : QByteArray(); }
    // Field n as text: UTF-8 when the reader found the file to be, else each byte as the
    // character of the same code (ISO 8859-1).
    QString text(int n) const;
};

enum class TextEncoding { Latin1, Utf8OrLatin1 };

// Whether `bytes` are well-formed UTF-8 (no overlong forms, surrogates or code points
// past U+10FFFF); a sequence cut at the end counts as ill-formed.
bool isUtf8(const QByteArray& bytes);

class DelimitedReader {
public:
    static constexpr int kMaxFields = 51;
    static constexpr int kMaxFieldBytes = 255;

    // Reads `in` from its current position; its size is taken once, here. With
    // Utf8OrLatin1 the rest of a seekable device is read once here to tell its encoding,
    // and reading starts again after the byte-order mark, if any.
    DelimitedReader(QIODevice& in, char separator = ',', char quote = '"', TextEncoding encoding = TextEncoding::Latin1);
    // The records' text is UTF-8.
    bool utf8() const { return utf8_; }

    // The next record; false at the end of the file (or when the device fails: see error()).
    bool next(DelimitedRecord& record);

    qint64 size() const { return size_; }
    qint64 bytesRead() const { return read_; }
    // Progress is reported every (size / 100) bytes, at least every byte.
    qint64 progressStep() const { return step_; }
    std::function<void(qint64 read, qint64 total)> onProgress;
    // Why reading stopped early ("" when it reached the end).
    QString error() const { return error_; }

private:
    bool fill();
    int take();   // the next byte (0..255), -1 at the end
    void endField(DelimitedRecord& r);

    QIODevice& in_;
    char separator_, quote_;
    qint64 size_ = 0, read_ = 0, step_ = 1, line_ = 0;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool eof_ = false;
    bool utf8_ = false;
    QByteArray field_;
    bool fieldCut_ = false;
    QString error_;
};

} // namespace core
