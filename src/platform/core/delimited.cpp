/*
 * Splits a device's bytes into records of separated fields, holding one chunk in memory at a time.
 * When asked to detect the encoding, the constructor reads the device through once, decides
 * whether it is UTF-8 and seeks back before the first record. Each record then pulls single bytes
 * from the buffer, which refills itself, and carries the encoding so that its fields can be
 * decoded later. End of input and read errors both stop the reading; only the error text tells
 * them apart.
 */
#include "platform/core/delimited.h"

#include <algorithm>
#include <cstdint>

namespace core {

namespace {

constexpr qint64 kChunk = 64 * 1024;
const QByteArray kUtf8Mark("\xEF\xBB\xBF");

// UTF-8 checked as it comes, in pieces that may cut a character.
class Utf8Check {
public:
    // The state of an unfinished character survives between calls, so chunks must be fed in order.
    // After the first bad byte the rest is ignored.
    void feed(const char* p, qint64 n) {
        for (qint64 i = 0; i < n && ok_; ++i) {
            const auto b = static_cast<unsigned char>(p[i]);
            if (need_ == 0) {
                if (b < 0x80) continue;
                if ((b & 0xE0) == 0xC0) start(1, b & 0x1Fu, 0x80);
                else if ((b & 0xF0) == 0xE0) start(2, b & 0x0Fu, 0x800);
                else if ((b & 0xF8) == 0xF0) start(3, b & 0x07u, 0x10000);
                else ok_ = false;
            } else if ((b & 0xC0) != 0x80) {
                ok_ = false;
            } else {
                cp_ = (cp_ << 6) | (b & 0x3Fu);
                // A finished character is refused if it is overlong, past U+10FFFF or a surrogate.
                // C0 80, for example, decodes to 0, below the minimum of 0x80 for two bytes.
                if (--need_ == 0 && (cp_ < min_ || cp_ > 0x10FFFF || (cp_ >= 0xD800 && cp_ <= 0xDFFF))) ok_ = false;
            }
        }
    }
    bool ok() const { return ok_; }
    // Also requires that no character is left half read, which ok() alone accepts between chunks.
    bool complete() const { return ok_ && need_ == 0; }

private:
    void start(int need, uint32_t bits, uint32_t least) {
        need_ = need;
        cp_ = bits;
        min_ = least;
    }
    int need_ = 0;
    uint32_t cp_ = 0, min_ = 0;
    bool ok_ = true;
};

} // namespace

bool isUtf8(const QByteArray& bytes) {
    Utf8Check c;
    c.feed(bytes.constData(), bytes.size());
    return c.complete();
}

QString DelimitedRecord::text(int n) const {
    const QByteArray b = field(n);
    if (!utf8) return QString::fromLatin1(b);
    // A field cut at its byte limit may end inside a character: that character is left out.
    qsizetype end = b.size();
    // Looks back at most four bytes, the longest UTF-8 character, for the last lead byte. A field
    // ending in C3 alone needs two bytes and has one, so end moves back over it.
    for (qsizetype i = b.size() - 1; i >= 0 && i >= b.size() - 4; --i) {
        const auto c = static_cast<unsigned char>(b[i]);
        if ((c & 0xC0) == 0x80) continue;
        const qsizetype length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        if (b.size() - i < length) end = i;
        break;
    }
    return QString::fromUtf8(b.constData(), end);
}

DelimitedReader::DelimitedReader(QIODevice& in, char separator, char quote, TextEncoding encoding)
    : in_(in), separator_(separator), quote_(quote) {
    size_ = in.isSequential() ? 0 : in.size() - in.pos();
    // Progress comes about every hundredth of the input. The minimum of 1 keeps the remainder in
    // take() from dividing by zero for small or sequential inputs.
    step_ = std::max<qint64>(1, size_ / 100);
    // A sequential device cannot be rewound after a trial reading, so it is not examined.
    if (encoding != TextEncoding::Utf8OrLatin1 || in.isSequential()) return;
    const qint64 start = in.pos();
    QByteArray chunk(kChunk, Qt::Uninitialized);
    Utf8Check check;
    qint64 mark = 0, n = 0;
    bool first = true;
    while (check.ok() && (n = in.read(chunk.data(), kChunk)) > 0) {
        const char* p = chunk.constData();
        if (first && n >= kUtf8Mark.size() && QByteArray::fromRawData(p, kUtf8Mark.size()) == kUtf8Mark) {
            mark = kUtf8Mark.size();
            p += mark;
            n -= mark;
        }
        first = false;
        check.feed(p, n);
    }
    // A read error or a character cut off at the end of the input also rules out UTF-8.
    utf8_ = n >= 0 && check.complete();
    if (!in.seek(start + mark)) {
        error_ = in.errorString();
        // Marking the end here makes next() return false at once, with the error text already set.
        eof_ = true;
        return;
    }
    // The skipped mark counts as read because size_ includes it.
    read_ = mark;
}

bool DelimitedReader::fill() {
    if (eof_) return false;
    buffer_.resize(kChunk);
    const qint64 n = in_.read(buffer_.data(), kChunk);
    if (n < 0) error_ = in_.errorString();
    if (n <= 0) {
        eof_ = true;
        buffer_.clear();
        pos_ = 0;
        return false;
    }
    buffer_.resize(qsizetype(n));
    pos_ = 0;
    return true;
}

int DelimitedReader::take() {
    if (pos_ >= buffer_.size() && !fill()) return -1;
    // The unsigned cast keeps byte 0xFF at 255, distinct from the -1 that means no more input.
    const int b = static_cast<unsigned char>(buffer_[pos_++]);
    ++read_;
    if (onProgress && read_ % step_ == 0) onProgress(read_, size_);
    return b;
}

void DelimitedReader::endField(DelimitedRecord& r) {
    if (int(r.fields.size()) < kMaxFields) {
        // The stored field stops at its first zero byte; next() has flagged that byte in the
        // record.
        const qsizetype zero = field_.indexOf('\0');
        r.fields.push_back(zero < 0 ? field_ : field_.left(zero));
        if (fieldCut_ && !r.cut) {
            r.cut = true;
            r.cutField = int(r.fields.size());
        }
    }
    field_.clear();
    fieldCut_ = false;
}

bool DelimitedReader::next(DelimitedRecord& r) {
    r.fields.clear();
    r.cut = false;
    r.cutField = 0;
    r.zeroByte = false;
    r.utf8 = utf8_;
    field_.clear();
    fieldCut_ = false;
    bool quoted = false, any = false;
    for (;;) {
        const int b = take();
        if (b < 0) {
            // No byte read means the end of the input. An empty line does have its line end, so it
            // yields a record with one empty field.
            if (!any) return false;
            endField(r);   // a last line without a line end
            r.line = ++line_;
            return true;
        }
        any = true;
        if (b == 0) r.zeroByte = true;
        if (b == static_cast<unsigned char>(quote_)) {
            // Quotes only switch the state and are never stored. Between them a separator is
            // ordinary text, but a line end still closes the record.
            quoted = !quoted;
        } else if (b == static_cast<unsigned char>(separator_) && !quoted) {
            endField(r);
        } else if (b == '\r' || b == '\n') {
            endField(r);
            r.line = ++line_;
            if (b == '\r') {   // the line feed of a CR LF pair
                // The pair may straddle two chunks, so the buffer is refilled before looking. A
                // line feed left unread would come out as an extra empty record.
                if (pos_ >= buffer_.size()) fill();
                if (pos_ < buffer_.size() && buffer_[pos_] == '\n') take();
            }
            return true;
        } else if (field_.size() < kMaxFieldBytes) {
            field_.append(char(b));
        } else {
            // Bytes past the limit are consumed but not kept, so the following fields still line
            // up.
            fieldCut_ = true;
        }
    }
}

} // namespace core
