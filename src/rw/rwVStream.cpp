/*
 * Holds the part of the virtual streams that no encoding changes: the fixed width for each type,
 * range and state checks, and private buffers between the encoders and the borrowed streambuf.
 * Output gathers bytes in buf_ and hands them over with sputn when the buffer is full and on
 * flush, tell, seek and destruction. Input fills buf_ with sgetn. It remembers the streambuf's
 * read position in sbPos_, so once that is known, tell and available need no call into the buffer.
 */
#include "rwVStream.h"

#include <climits>
#include <ios>
#include <limits>

RWvios::~RWvios() = default;

// ---------------------------------------------------------------- output

RWvostream::RWvostream(std::streambuf* sb) : sb_(sb) {
    // A null buffer starts the stream bad.
    if (!sb_) state_ = badbit;
}

// Destruction drains but does not pubsync.
RWvostream::~RWvostream() { drain(); }

RWvostream& RWvostream::operator<<(long v) {
    // long always takes 4 bytes, so a value outside 32 bits fails the stream instead of being
    // truncated.
    if (v < INT32_MIN || v > INT32_MAX) {
        setstate(failbit);
        return *this;
    }
    putInteger(v, 4, true);
    return *this;
}

RWvostream& RWvostream::operator<<(unsigned long v) {
    if (v > UINT32_MAX) {
        setstate(failbit);
        return *this;
    }
    putInteger(static_cast<long long>(v), 4, false);
    return *this;
}

RWvostream& RWvostream::operator<<(const char* text) {
    putCString(text ? text : "");
    return *this;
}

template <class T>
static RWvostream& putEach(RWvostream& s, const T* p, size_t n) {
    // Stops at the first failure; later elements are not written.
    for (size_t i = 0; i < n && s.good(); ++i) s << p[i];
    return s;
}

RWvostream& RWvostream::put(const unsigned char* p, size_t n) { return putEach(*this, p, n); }
RWvostream& RWvostream::put(const short* p, size_t n) { return putEach(*this, p, n); }
RWvostream& RWvostream::put(const unsigned short* p, size_t n) { return putEach(*this, p, n); }
RWvostream& RWvostream::put(const int* p, size_t n) { return putEach(*this, p, n); }
RWvostream& RWvostream::put(const unsigned int* p, size_t n) { return putEach(*this, p, n); }
RWvostream& RWvostream::put(const long* p, size_t n) { return putEach(*this, p, n); }
RWvostream& RWvostream::put(const unsigned long* p, size_t n) { return putEach(*this, p, n); }
RWvostream& RWvostream::put(const float* p, size_t n) { return putEach(*this, p, n); }
RWvostream& RWvostream::put(const double* p, size_t n) { return putEach(*this, p, n); }

bool RWvostream::drain() {
    if (used_ == 0) return true;
    if (!sb_) {
        // used_ is reset anyway, so the lost bytes are never sent later.
        used_ = 0;
        return false;
    }
    std::streamsize done = sb_->sputn(buf_, static_cast<std::streamsize>(used_));
    bool ok = done == static_cast<std::streamsize>(used_);
    // Reset even after a short write; the unwritten bytes are dropped and the stream is marked
    // bad.
    used_ = 0;
    if (!ok) setstate(badbit);
    return ok;
}

void RWvostream::writeRawSlow(const void* p, size_t n) {
    // Buffered bytes go out first so the byte order is kept.
    if (!drain()) return;
    // After the drain, a small write is buffered and a larger one goes straight to the streambuf.
    if (n <= sizeof(buf_)) {
        std::memcpy(buf_, p, n);
        used_ = n;
        return;
    }
    std::streamsize done = sb_->sputn(static_cast<const char*>(p), static_cast<std::streamsize>(n));
    if (done != static_cast<std::streamsize>(n)) setstate(badbit);
}

RWvostream& RWvostream::flush() {
    drain();
    if (sb_ && sb_->pubsync() == -1) setstate(badbit);
    return *this;
}

long long RWvostream::tell() {
    // Draining first makes the position count the bytes that were still buffered.
    if (!sb_ || !drain()) return -1;
    std::streampos p = sb_->pubseekoff(0, std::ios_base::cur, std::ios_base::out);
    return static_cast<long long>(static_cast<std::streamoff>(p));
}

bool RWvostream::seek(long long pos) {
    if (!sb_ || !drain()) return false;
    std::streampos p = sb_->pubseekpos(static_cast<std::streamoff>(pos), std::ios_base::out);
    return static_cast<std::streamoff>(p) == pos;
}

// ----------------------------------------------------------------- input

RWvistream::RWvistream(std::streambuf* sb) : sb_(sb) {
    if (!sb_) state_ = badbit;
}

RWvistream::~RWvistream() = default;

// v is assigned only when decoding succeeds; W and S give the decoder the range, e.g. unsigned
// char is width 1 unsigned.
#define RW_GET_INTEGER(T, W, S)                \
    RWvistream& RWvistream::operator>>(T& v) { \
        long long x = 0;                       \
        if (good() && getInteger(x, W, S)) {   \
            v = static_cast<T>(x);             \
        }                                      \
        return *this;                          \
    }

RW_GET_INTEGER(char, 1, true)
RW_GET_INTEGER(signed char, 1, true)
RW_GET_INTEGER(unsigned char, 1, false)
RW_GET_INTEGER(short, 2, true)
RW_GET_INTEGER(unsigned short, 2, false)
RW_GET_INTEGER(int, 4, true)
RW_GET_INTEGER(unsigned int, 4, false)
RW_GET_INTEGER(long, 4, true)
RW_GET_INTEGER(unsigned long, 4, false)
#undef RW_GET_INTEGER

RWvistream& RWvistream::operator>>(bool& v) {
    long long x = 0;
    if (good() && getInteger(x, 1, false)) {
        // A bool is stored as 0 or 1; any other value fails the stream.
        if (x > 1) {
            setstate(failbit);
        } else {
            v = x != 0;
        }
    }
    return *this;
}

RWvistream& RWvistream::operator>>(float& v) {
    double x = 0;
    if (good() && getReal(x, 4)) v = static_cast<float>(x);
    return *this;
}

RWvistream& RWvistream::operator>>(double& v) {
    double x = 0;
    if (good() && getReal(x, 8)) v = x;
    return *this;
}

RWvistream& RWvistream::getString(char* buf, size_t size) {
    if (size == 0) {
        setstate(failbit);
        return *this;
    }
    // buf holds the empty text even when the stream is not good.
    buf[0] = '\0';
    if (good()) getCString(buf, size);
    return *this;
}

template <class T>
RWvistream& RWvistream::getArray(T* p, size_t n) {
    // A count larger than the bytes left fails before any element is read.
    if (!checkCount(n)) return *this;
    for (size_t i = 0; i < n && good(); ++i) *this >> p[i];
    return *this;
}

RWvistream& RWvistream::get(unsigned char* p, size_t n) { return getArray(p, n); }
RWvistream& RWvistream::get(short* p, size_t n) { return getArray(p, n); }
RWvistream& RWvistream::get(unsigned short* p, size_t n) { return getArray(p, n); }
RWvistream& RWvistream::get(int* p, size_t n) { return getArray(p, n); }
RWvistream& RWvistream::get(unsigned int* p, size_t n) { return getArray(p, n); }
RWvistream& RWvistream::get(long* p, size_t n) { return getArray(p, n); }
RWvistream& RWvistream::get(unsigned long* p, size_t n) { return getArray(p, n); }
RWvistream& RWvistream::get(float* p, size_t n) { return getArray(p, n); }
RWvistream& RWvistream::get(double* p, size_t n) { return getArray(p, n); }

bool RWvistream::refill() {
    if (!sb_) return false;
    // Reset before reading, so after a failed refill the buffer is empty.
    pos_ = 0;
    len_ = 0;
    std::streamsize got = sb_->sgetn(buf_, sizeof(buf_));
    if (got <= 0) return false;
    len_ = static_cast<size_t>(got);
    // sbPos_ is advanced only once known; -2 stays until tell asks for it.
    if (sbPos_ >= 0) sbPos_ += got;
    return true;
}

bool RWvistream::readRawSlow(void* p, size_t n) {
    char* out = static_cast<char*>(p);
    while (n > 0) {
        // Copies across as many refills as a large request needs.
        if (pos_ == len_ && !refill()) {
            setstate(failbit | eofbit);
            return false;
        }
        size_t take = len_ - pos_ < n ? len_ - pos_ : n;
        std::memcpy(out, buf_ + pos_, take);
        pos_ += take;
        out += take;
        n -= take;
    }
    return true;
}

int RWvistream::readByteSlow() {
    if (!refill()) {
        setstate(failbit | eofbit);
        return -1;
    }
    return static_cast<unsigned char>(buf_[pos_++]);
}

long long RWvistream::tell() {
    if (!sb_) return -1;
    if (sbPos_ < 0) {
        std::streampos p = sb_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
        long long at = static_cast<std::streamoff>(p);
        if (at < 0) return -1;
        sbPos_ = at;
    }
    // sbPos_ lies just past the buffered bytes, e.g. 8192 with len_ 8192 and pos_ 100 gives 100.
    return sbPos_ - static_cast<long long>(len_ - pos_);
}

bool RWvistream::seek(long long pos) {
    if (!sb_ || pos < 0) return false;
    pos_ = len_ = 0;
    std::streampos p = sb_->pubseekpos(static_cast<std::streamoff>(pos), std::ios_base::in);
    if (static_cast<std::streamoff>(p) != pos) {
        // -2 makes the next tell ask the streambuf again.
        sbPos_ = -2;
        return false;
    }
    sbPos_ = pos;
    // Only eof is cleared; fail and bad stay.
    state_ &= ~eofbit;
    return true;
}

unsigned long long RWvistream::available() {
    if (!sb_) return 0;
    long long here = tell();
    if (here < 0) return 0;
    // The end is found once by seeking to the end and back to the current position; later calls
    // reuse end_.
    if (end_ == -2) {
        std::streampos cur = sb_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
        std::streampos e = sb_->pubseekoff(0, std::ios_base::end, std::ios_base::in);
        end_ = static_cast<std::streamoff>(e);
        sb_->pubseekpos(cur, std::ios_base::in);
    }
    // An unknown end or a position past it gives 0, so checkCount refuses any nonzero count.
    if (end_ < 0 || end_ < here) return 0;
    return static_cast<unsigned long long>(end_ - here);
}

bool RWvistream::checkCount(unsigned long long count, unsigned minBytes) {
    if (count == 0) return true;
    unsigned long long left = available();
    // Dividing avoids overflowing count * minBytes, e.g. 10 bytes left with minBytes 4 allows at
    // most 2 items.
    if (count > (minBytes > 1 ? left / minBytes : left)) {
        setstate(failbit);
        return false;
    }
    return true;
}
