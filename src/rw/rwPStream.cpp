/*
 * Writes and reads a portable text form in which each value is one line ended by '\n'. Integers
 * are decimal, reals are to_chars text or nan/inf, and byte strings are printable bytes as
 * themselves. A backslash is doubled, and every other byte becomes a three-digit octal escape. The
 * reader sets failbit on anything malformed. Its integer and byte-string paths decode straight
 * from the stream buffer when they can, and fall back to getToken or getEscaped.
 */
#include "rwPStream.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

RWpostream::RWpostream(std::ostream& os) : RWvostream(os.rdbuf()) {}
RWpostream::RWpostream(std::streambuf* sb) : RWvostream(sb) {}
RWpostream::~RWpostream() = default;

void RWpostream::putInteger(long long v, int width, bool isSigned) {
    if (!good()) return;
    char b[32];
    std::to_chars_result r;
    if (isSigned) {
        // One byte is kept past to_chars' range for the '\n' added below.
        r = std::to_chars(b, b + sizeof(b) - 1, v);
    } else {
        unsigned long long u = static_cast<unsigned long long>(v);
        // A value narrower than 8 bytes is masked to its width, so a negative one prints its
        // unsigned pattern: width 2, v = -1 gives 65535.
        if (width < 8) u &= (1ULL << (8 * width)) - 1;
        r = std::to_chars(b, b + sizeof(b) - 1, u);
    }
    *r.ptr++ = '\n';
    writeRaw(b, static_cast<size_t>(r.ptr - b));
}

void RWpostream::putReal(double v, int width) {
    if (!good()) return;
    char b[64];
    char* end;
    // nan and inf are spelled out as text that strtod on the reading side accepts.
    if (std::isnan(v)) {
        std::memcpy(b, "nan", 3);
        end = b + 3;
    } else if (std::isinf(v)) {
        const char* t = v < 0 ? "-inf" : "inf";
        size_t n = std::strlen(t);
        std::memcpy(b, t, n);
        end = b + n;
    } else if (width == 4) {
        // Converting to float first gives the shortest text for the float's value rather than the
        // double's.
        end = std::to_chars(b, b + sizeof(b) - 1, static_cast<float>(v)).ptr;
    } else {
        end = std::to_chars(b, b + sizeof(b) - 1, v).ptr;
    }
    *end++ = '\n';
    writeRaw(b, static_cast<size_t>(end - b));
}

void RWpostream::putEscaped(const char* p, size_t n) {
    char chunk[256];
    size_t used = 0;
    // Room is kept for the longest item (an escape, 4 characters) and the
    // closing line end.
    for (size_t i = 0; i < n; ++i) {
        // The chunk is flushed once fewer than five bytes are free, which leaves room for one
        // 4-byte escape and the final '\n'.
        if (used + 4 >= sizeof(chunk)) {
            writeRaw(chunk, used);
            used = 0;
        }
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '\\') {
            chunk[used++] = '\\';
            chunk[used++] = '\\';
        } else if (c > 0x20 && c < 0x7f) {
            chunk[used++] = static_cast<char>(c);
        } else {
            chunk[used++] = '\\';
            // The octal digits are written high first; c >> 6 is at most 3.
            chunk[used++] = static_cast<char>('0' + (c >> 6));
            chunk[used++] = static_cast<char>('0' + ((c >> 3) & 7));
            chunk[used++] = static_cast<char>('0' + (c & 7));
        }
    }
    chunk[used++] = '\n';
    writeRaw(chunk, used);
}

void RWpostream::putChars(const char* p, size_t n) {
    if (good()) putEscaped(p, n);
}

void RWpostream::putCString(const char* text) {
    if (good()) putEscaped(text, std::strlen(text));
}

RWpistream::RWpistream(std::istream& is) : RWvistream(is.rdbuf()) {}
RWpistream::RWpistream(std::streambuf* sb) : RWvistream(sb) {}
RWpistream::~RWpistream() = default;

// Reads up to the next '\n' and NUL-terminates it. An empty or over-long line sets failbit; end of
// input returns false with no state set here.
bool RWpistream::getToken(char* buf, size_t size) {
    size_t n = 0;
    for (;;) {
        int c = readByte();
        if (c < 0) return false;
        if (c == '\n') break;
        if (n + 1 >= size) {
            setstate(failbit);
            return false;
        }
        buf[n++] = static_cast<char>(c);
    }
    buf[n] = '\0';
    if (n == 0) {
        setstate(failbit);
        return false;
    }
    return true;
}

bool RWpistream::parseInteger(const char* b, const char* end, long long& v, int width,
                              bool isSigned) {
    std::from_chars_result r;
    if (isSigned) {
        long long x = 0;
        r = std::from_chars(b, end, x);
        // Only a complete parse is range-checked; width 2 allows -32768..32767.
        if (r.ec == std::errc() && r.ptr == end && width < 8) {
            long long lim = 1LL << (8 * width - 1);
            if (x < -lim || x >= lim) r.ec = std::errc::result_out_of_range;
        }
        v = x;
    } else {
        unsigned long long x = 0;
        r = std::from_chars(b, end, x);
        // Any bit above 8 * width rejects the value; width 1 allows 0..255.
        if (r.ec == std::errc() && r.ptr == end && width < 8 && (x >> (8 * width)) != 0) {
            r.ec = std::errc::result_out_of_range;
        }
        v = static_cast<long long>(x);
    }
    // A non-number, an overflow or trailing characters all set failbit.
    if (r.ec != std::errc() || r.ptr != end) {
        setstate(failbit);
        return false;
    }
    return true;
}

bool RWpistream::getInteger(long long& v, int width, bool isSigned) {
    // The common case, a short plain decimal whose line end is already
    // buffered, is read where it stands.  Anything else (a number split by
    // the buffer's end, a sign other than a leading '-', an empty or
    // overlong token, a value out of range) takes the general way, which
    // also reports the errors.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bufferedData());
    size_t avail = bufferedSize();
    if (width < 8 && avail > 0) {
        // A leading '-' is taken only for a signed read; first marks where the digits start.
        size_t k = isSigned && b[0] == '-' ? 1 : 0;
        const size_t first = k;
        // The scan is capped at 13 buffered bytes, so x stays far below the unsigned long long
        // limit.
        const size_t last = avail < 13 ? avail : 13;  // at most 12 characters
        unsigned long long x = 0;
        unsigned d;
        // The subtraction wraps for bytes below '0', so a single compare with 9 rejects every
        // non-digit.
        while (k < last && (d = b[k] - static_cast<unsigned>('0')) <= 9) {
            x = x * 10 + d;
            ++k;
        }
        // The fast path needs at least one digit, followed at once by a '\n' that is already
        // buffered.
        if (k > first && k < avail && b[k] == '\n') {
            // x < 10^12: no overflow above.
            unsigned long long lim = 1ULL << (8 * width - (isSigned ? 1 : 0));
            bool negative = first == 1;
            if (negative ? x <= lim : x < lim) {
                v = negative ? -static_cast<long long>(x) : static_cast<long long>(x);
                // The digits and the '\n' are consumed together.
                skipBuffered(k + 1);
                return true;
            }
        }
    }
    char t[32];
    if (!getToken(t, sizeof(t))) return false;
    return parseInteger(t, t + std::strlen(t), v, width, isSigned);
}

// The width is unused; every real is parsed as a double.
bool RWpistream::getReal(double& v, int) {
    char b[64];
    if (!getToken(b, sizeof(b))) return false;
    char* end = nullptr;
    double x = std::strtod(b, &end);
    // strtod must consume the whole token, so "1.5x" fails.
    if (end == b || *end != '\0') {
        setstate(failbit);
        return false;
    }
    v = x;
    return true;
}

// Returns a byte 0..255, -2 at the line's '\n', or -1 at end of input or on a bad byte or escape
// (failbit is set for the latter).
int RWpistream::getEscaped() {
    int c = readByte();
    if (c < 0) return -1;
    if (c == '\n') return -2;
    if (c != '\\') {
        if (c <= 0x20 || c >= 0x7f) {
            setstate(failbit);
            return -1;
        }
        return c;
    }
    int d = readByte();
    // A doubled backslash decodes to a backslash; otherwise d is the first of three octal digits.
    if (d == '\\') return '\\';
    int v = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) d = readByte();
        if (d < '0' || d > '7') {
            setstate(failbit);
            return -1;
        }
        v = v * 8 + (d - '0');
    }
    // Three octal digits reach 511, so \400 and above are rejected.
    if (v > 255) {
        setstate(failbit);
        return -1;
    }
    return v;
}

namespace {
// A byte that the portable form writes as itself.
inline bool isPlain(unsigned char c) { return c > 0x20 && c < 0x7f && c != '\\'; }
}  // namespace

void RWpistream::getChars(char* p, size_t n) {
    if (!good()) return;
    if (!checkCount(n)) return;
    size_t i = 0;
    while (i < n) {
        // Decode in place: runs of plain bytes, and escapes that the buffer
        // holds whole (at most four bytes).  What is left at the buffer's
        // end, and anything malformed, goes one by one through getEscaped,
        // which also reports the errors.
        const unsigned char* b = reinterpret_cast<const unsigned char*>(bufferedData());
        const size_t avail = bufferedSize();
        size_t at = 0;
        for (;;) {
            // run is bounded both by the bytes still wanted and by the bytes left in the buffer.
            size_t run = n - i < avail - at ? n - i : avail - at;
            size_t k = 0;
            while (k < run && isPlain(b[at + k])) {
                p[i + k] = static_cast<char>(b[at + k]);
                ++k;
            }
            i += k;
            at += k;
            // Stops at n, when fewer than four buffered bytes remain (an escape could be split),
            // or at a byte that is neither plain nor a backslash.
            if (i == n || avail - at < 4 || b[at] != '\\') break;
            if (b[at + 1] == '\\') {
                p[i++] = '\\';
                at += 2;
                continue;
            }
            unsigned d0 = b[at + 1] - static_cast<unsigned>('0');
            unsigned d1 = b[at + 2] - static_cast<unsigned>('0');
            unsigned d2 = b[at + 3] - static_cast<unsigned>('0');
            // Bytes outside '0'..'7' wrap above 7. Malformed escapes are left for getEscaped to
            // report.
            if (d0 > 3 || d1 > 7 || d2 > 7) break;  // malformed or above 255
            p[i++] = static_cast<char>((d0 << 6) | (d1 << 3) | d2);
            at += 4;
        }
        // Everything decoded in place is consumed at once.
        skipBuffered(at);
        if (i == n) break;
        int c = getEscaped();
        if (c < 0) {
            // A '\n' before n bytes means the line was short.
            if (c == -2) setstate(failbit);
            return;
        }
        p[i++] = static_cast<char>(c);
    }
    // The line must end right after the n bytes; anything extra sets failbit.
    if (readByte() != '\n') setstate(failbit);
}

// Keeps at most size - 1 bytes. An over-long line sets failbit mid-line, and end of input or a bad
// escape keeps the text read so far.
void RWpistream::getCString(char* buf, size_t size) {
    size_t i = 0;
    for (;;) {
        int c = getEscaped();
        if (c == -2) break;
        if (c < 0) {
            buf[i] = '\0';
            return;
        }
        if (i + 1 >= size) {
            buf[i] = '\0';
            setstate(failbit);
            return;
        }
        buf[i++] = static_cast<char>(c);
    }
    buf[i] = '\0';
}
