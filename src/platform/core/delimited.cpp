#include "platform/core/delimited.h"

namespace core {

namespace {
constexpr qint64 kChunk = 64 * 1024;
}

DelimitedReader::DelimitedReader(QIODevice& in, char separator, char quote)
    : in_(in), separator_(separator), quote_(quote) {
    size_ = in.isSequential() ? 0 : in.size() - in.pos();
    step_ = std::max<qint64>(1, size_ / 100);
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
    const int b = static_cast<unsigned char>(buffer_[pos_++]);
    ++read_;
    if (onProgress && read_ % step_ == 0) onProgress(read_, size_);
    return b;
}

void DelimitedReader::endField(DelimitedRecord& r) {
    if (int(r.fields.size()) < kMaxFields) {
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
    field_.clear();
    fieldCut_ = false;
    bool quoted = false, any = false;
    for (;;) {
        const int b = take();
        if (b < 0) {
            if (!any) return false;
            endField(r);   // a last line without a line end
            r.line = ++line_;
            return true;
        }
        any = true;
        if (b == static_cast<unsigned char>(quote_)) {
            quoted = !quoted;
        } else if (b == static_cast<unsigned char>(separator_) && !quoted) {
            endField(r);
        } else if (b == '\r' || b == '\n') {
            endField(r);
            r.line = ++line_;
            if (b == '\r') {   // the line feed of a CR LF pair
                if (pos_ >= buffer_.size()) fill();
                if (pos_ < buffer_.size() && buffer_[pos_] == '\n') take();
            }
            return true;
        } else if (field_.size() < kMaxFieldBytes) {
            field_.append(char(b));
        } else {
            fieldCut_ = true;
        }
    }
}

} // namespace core
