// Nuv_FilterStrstream: the copy without carriage returns, and the
// character operations the tokenizer builds on.
#include "nuvFilterStrstream.h"

#include <climits>
#include <cstring>
#include <string>

#include "nuvAssert.h"

namespace {

// Removes every carriage return from text[from, size) in place and shrinks
// the text accordingly.
void removeCarriageReturns(std::string& text, size_t from) {
    char* const base = &text[0];
    char* const end = base + text.size();
    char* cr = static_cast<char*>(std::memchr(base + from, '\r', text.size() - from));
    if (cr == nullptr) return;
    char* out = cr;
    const char* p = cr + 1;
    while (p < end) {
        const char* next = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
        const char* stop = next != nullptr ? next : end;
        std::memmove(out, p, size_t(stop - p));
        out += stop - p;
        p = stop + 1;
    }
    text.resize(size_t(out - base));
}

// The number of characters left in `sb` when it can be told cheaply (a
// seekable source), else 0.  The read position is left where it was.
size_t remainingSize(std::streambuf* sb) {
    const std::streampos here = sb->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (here == std::streampos(-1)) return 0;
    const std::streampos there = sb->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    sb->pubseekpos(here, std::ios_base::in);
    if (there == std::streampos(-1) || there < here) return 0;
    return static_cast<size_t>(there - here);
}

}  // namespace

Nuv_FilterStrstream::Nuv_FilterStrstream(std::stringbuf& buffer, std::istream& input, unsigned int)
    : std::istream(&buffer), buffer_(&buffer), begin_(nullptr), end_(nullptr) {
    std::string text;
    if (input.good() && input.rdbuf() != nullptr) {
        // Read straight into the text: all at once when the size is known,
        // then in chunks for whatever is (still) left.
        const size_t known = remainingSize(input.rdbuf());
        const size_t kChunk = size_t(1) << 16;
        text.reserve(known + kChunk);
        size_t filled = 0;
        while (input.good()) {
            if (text.size() == filled) {
                text.resize(filled + (known > filled + kChunk ? known - filled : kChunk));
            }
            input.read(&text[filled], static_cast<std::streamsize>(text.size() - filled));
            filled += static_cast<size_t>(input.gcount());
        }
        text.resize(filled);
        removeCarriageReturns(text, 0);
    }
    buffer.str(text);
    begin_ = GetArea::first(buffer);
    end_ = GetArea::last(buffer);
    if (static_cast<size_t>(end_ - begin_) != text.size() || GetArea::next(buffer) != begin_) {
        // Only a buffer not open for input can get here.
        Nuv_bombText("Nuv_FilterStrstream: the string buffer does not read its text",
                     "nuvFilterStrstream", __LINE__, true);
    }
}

Nuv_FilterStrstream::~Nuv_FilterStrstream() = default;

void Nuv_FilterStrstream::skipWhite() {
    if (!good()) return;
    const char* p = cursor();
    while (p < end_ && isWhite(*p)) ++p;
    setCursor(p);
    if (p == end_) setstate(std::ios_base::eofbit);
}

void Nuv_FilterStrstream::skipBlanks() {
    if (!good()) return;
    const char* p = cursor();
    while (p < end_ && (*p == ' ' || *p == '\t')) ++p;
    setCursor(p);
    if (p == end_) setstate(std::ios_base::eofbit);
}

void Nuv_FilterStrstream::skipLine() {
    if (!good()) {
        setstate(std::ios_base::failbit);
        return;
    }
    const char* p = cursor();
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end_ - p)));
    if (nl != nullptr) {
        setCursor(nl + 1);
    } else {
        setCursor(end_);
        setstate(std::ios_base::eofbit);
    }
}

int Nuv_FilterStrstream::peekChar() {
    if (!good()) {
        setstate(std::ios_base::failbit);
        return EOF;
    }
    const char* p = cursor();
    if (p == end_) {
        setstate(std::ios_base::eofbit);
        return EOF;
    }
    return static_cast<unsigned char>(*p);
}

int Nuv_FilterStrstream::getChar() {
    if (!good()) {
        setstate(std::ios_base::failbit);
        return EOF;
    }
    const char* p = cursor();
    if (p == end_) {
        setstate(std::ios_base::eofbit | std::ios_base::failbit);
        return EOF;
    }
    setCursor(p + 1);
    return static_cast<unsigned char>(*p);
}

bool Nuv_FilterStrstream::readInt(int& value) {
    if (!good()) {
        setstate(std::ios_base::failbit);
        return false;
    }
    const char* p = cursor();
    while (p < end_ && isWhite(*p)) ++p;
    if (p == end_) {
        setCursor(p);
        setstate(std::ios_base::eofbit | std::ios_base::failbit);
        return false;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Accumulate with saturation just past the int range: enough to tell
    // an overflow, never wrapping.
    const long long cap = static_cast<long long>(INT_MAX) + 2;
    long long magnitude = 0;
    const char* digits = p;
    while (p < end_ && *p >= '0' && *p <= '9') {
        if (magnitude < cap) magnitude = magnitude * 10 + (*p - '0');
        ++p;
    }
    setCursor(p);
    std::ios_base::iostate state = std::ios_base::goodbit;
    if (p == end_) state |= std::ios_base::eofbit;
    bool ok = true;
    if (p == digits) {
        value = 0;
        ok = false;
    } else {
        const long long signedValue = negative ? -magnitude : magnitude;
        if (signedValue > INT_MAX) {
            value = INT_MAX;
            ok = false;
        } else if (signedValue < INT_MIN) {
            value = INT_MIN;
            ok = false;
        } else {
            value = static_cast<int>(signedValue);
        }
    }
    if (!ok) state |= std::ios_base::failbit;
    if (state != std::ios_base::goodbit) setstate(state);
    return ok;
}
