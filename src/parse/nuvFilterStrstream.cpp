// Nuv_FilterStrstream: the copy without carriage returns, and the
// character operations the tokenizer builds on.
#include "nuvFilterStrstream.h"

#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "nuvAssert.h"

namespace {

// Removes every carriage return from text[0, size) in place; returns the
// new size.
size_t removeCarriageReturns(char* text, size_t size) {
    char* const end = text + size;
    char* cr = static_cast<char*>(std::memchr(text, '\r', size));
    if (cr == nullptr) return size;
    char* out = cr;
    const char* p = cr + 1;
    while (p < end) {
        const char* next = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
        const char* stop = next != nullptr ? next : end;
        std::memmove(out, p, size_t(stop - p));
        out += stop - p;
        p = stop + 1;
    }
    return size_t(out - text);
}

// The number of characters left in `sb` when it can be told cheaply, else
// 0; a hint for the size of the copy, which may fall short.  A file buffer
// tells what is left of its file in one call; other seekable sources are
// measured by seeking.  The read position is left where it was.
size_t remainingSize(std::streambuf* sb) {
    const std::streamsize available = sb->in_avail();
    if (available > 0) return static_cast<size_t>(available);
    const std::streampos here = sb->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (here == std::streampos(-1)) return 0;
    const std::streampos there = sb->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    sb->pubseekpos(here, std::ios_base::in);
    if (there == std::streampos(-1) || there < here) return 0;
    return static_cast<size_t>(there - here);
}

// Copies from this size on are placed in memory aligned for huge pages.
const size_t kHugePage = size_t(2) << 20;
const size_t kChunk = size_t(1) << 16;

}  // namespace

Nuv_FilterStrstream::Nuv_FilterStrstream(std::stringbuf& buffer, std::istream& input, unsigned int)
    : std::istream(&buffer),
      buffer_(&buffer),
      storage_(nullptr),
      capacity_(0),
      begin_(nullptr),
      end_(nullptr),
      released_(nullptr) {
    const size_t size = readAll(input);
    bool lent = false;
    if (storage_ != nullptr) {
        buffer.pubsetbuf(storage_, static_cast<std::streamsize>(size));
        // The string buffer gives the text through str() only when its put
        // area covers it too (a buffer open for output).
        lent = GetArea::first(buffer) == storage_ && GetArea::next(buffer) == storage_ &&
               GetArea::last(buffer) == storage_ + size && GetArea::putBase(buffer) == storage_;
    }
    if (!lent) {
        buffer.str(std::string(storage_ != nullptr ? storage_ : "", size));
        std::free(storage_);
        storage_ = nullptr;
        capacity_ = 0;
    }
    begin_ = GetArea::first(buffer);
    end_ = GetArea::last(buffer);
    released_ = begin_;
    if (static_cast<size_t>(end_ - begin_) != size || GetArea::next(buffer) != begin_) {
        // Only a buffer not open for input can get here.
        Nuv_bombText("Nuv_FilterStrstream: the string buffer does not read its text",
                     "nuvFilterStrstream", __LINE__, true);
    }
}

Nuv_FilterStrstream::~Nuv_FilterStrstream() {
    if (storage_ != nullptr) {
        // Take the lent storage back before freeing it.
        buffer_->str(std::string());
        std::free(storage_);
    }
}

void Nuv_FilterStrstream::reserveStorage(size_t capacity, size_t filled) {
    if (capacity <= capacity_) return;
    char* grown = nullptr;
    if (capacity >= kHugePage) {
        capacity = (capacity + kHugePage - 1) / kHugePage * kHugePage;
        grown = static_cast<char*>(std::aligned_alloc(kHugePage, capacity));
        if (grown != nullptr) madvise(grown, capacity, MADV_HUGEPAGE);
    } else {
        grown = static_cast<char*>(std::malloc(capacity));
    }
    if (grown == nullptr) throw std::bad_alloc();
    if (filled != 0) std::memcpy(grown, storage_, filled);
    std::free(storage_);
    storage_ = grown;
    capacity_ = capacity;
}

void Nuv_FilterStrstream::releaseReadText() {
    // The lookahead and the positions in messages never reach this far back.
    const ptrdiff_t kMargin = ptrdiff_t(64) << 10;
    const ptrdiff_t kStep = ptrdiff_t(1) << 20;
    if (storage_ == nullptr) return;
    const char* const stop = cursor() - kMargin;
    if (stop - released_ < kStep) return;
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(released_) + page - 1) & ~(page - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(stop) & ~(page - 1);
    // Pages of the copy that ended up in the general heap's own memory are
    // released just the same: they lie inside the copy's block, and the
    // heap does not rely on their content.
    if (to <= from) return;
    madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    released_ = reinterpret_cast<const char*>(to);
}

size_t Nuv_FilterStrstream::readAll(std::istream& input) {
    std::streambuf* const source = input.rdbuf();
    if (!input.good() || source == nullptr) return 0;
    // Read straight into the storage: all at once when the size is known,
    // then in growing chunks for whatever is (still) left.  One more
    // character than known is asked for, so that the end is seen at once.
    const size_t known = remainingSize(source);
    size_t filled = 0;
    std::ios_base::iostate state = std::ios_base::goodbit;
    try {
        reserveStorage(known + kChunk, 0);
        for (;;) {
            if (filled == capacity_) reserveStorage(capacity_ * 2, filled);
            const std::streamsize wanted = static_cast<std::streamsize>(capacity_ - filled);
            const std::streamsize got = source->sgetn(storage_ + filled, wanted);
            if (got <= 0) break;
            filled += static_cast<size_t>(got);
            // A buffer gives fewer characters than asked for only at the
            // end of its input (as std::istream::read takes it too).
            if (got < wanted) break;
        }
        state = std::ios_base::eofbit | std::ios_base::failbit;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        // A source that throws is taken like std::istream::read takes it.
        state = std::ios_base::badbit;
    }
    input.setstate(state);
    return removeCarriageReturns(storage_, filled);
}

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
    // The common case: a few digits without sign, well inside the text and
    // far from the int range's ends.
    if (end_ - p > 9 && static_cast<unsigned char>(*p - '0') <= 9) {
        int small = *p - '0';
        const char* q = p + 1;
        while (q < p + 9 && static_cast<unsigned char>(*q - '0') <= 9) {
            small = small * 10 + (*q++ - '0');
        }
        if (static_cast<unsigned char>(*q - '0') > 9) {
            setCursor(q);
            value = small;
            return true;
        }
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
