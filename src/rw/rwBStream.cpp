#include "rwBStream.h"

#include <cstring>

#include "rwEStream.h"

RWbostream::RWbostream(std::ostream& os) : RWvostream(os.rdbuf()) {}
RWbostream::RWbostream(std::streambuf* sb) : RWvostream(sb) {}
RWbostream::~RWbostream() = default;

// Puts the low `width` bytes of `v` into `out` in little-endian order, or
// big-endian when `big` is set.
static inline void encode(unsigned long long v, int width, bool big, unsigned char* out) {
    for (int i = 0; i < width; ++i) {
        unsigned char b = static_cast<unsigned char>(v >> (8 * i));
        out[big ? width - 1 - i : i] = b;
    }
}

static inline unsigned long long decode(const unsigned char* in, int width, bool big) {
    unsigned long long v = 0;
    for (int i = 0; i < width; ++i) {
        unsigned long long b = in[big ? width - 1 - i : i];
        v |= b << (8 * i);
    }
    return v;
}

// The byte order a binary stream writes in: the host's, or the other one
// when it swaps.
static inline bool writesBigEndian(bool swap) { return rwHostIsLittleEndian() == swap; }

void RWbostream::putInteger(long long v, int width, bool) {
    if (!good()) return;
    unsigned char b[8];
    encode(static_cast<unsigned long long>(v), width, writesBigEndian(swap_), b);
    writeRaw(b, static_cast<size_t>(width));
}

void RWbostream::putReal(double v, int width) {
    if (!good()) return;
    unsigned long long bits;
    if (width == 4) {
        float f = static_cast<float>(v);
        unsigned int u;
        std::memcpy(&u, &f, 4);
        bits = u;
    } else {
        std::memcpy(&bits, &v, 8);
    }
    unsigned char b[8];
    encode(bits, width, writesBigEndian(swap_), b);
    writeRaw(b, static_cast<size_t>(width));
}

void RWbostream::putChars(const char* p, size_t n) {
    if (good() && n > 0) writeRaw(p, n);
}

void RWbostream::putCString(const char* text) {
    if (good()) writeRaw(text, std::strlen(text) + 1);
}

RWbistream::RWbistream(std::istream& is) : RWvistream(is.rdbuf()) {}
RWbistream::RWbistream(std::streambuf* sb) : RWvistream(sb) {}
RWbistream::~RWbistream() = default;

bool RWbistream::getInteger(long long& v, int width, bool isSigned) {
    unsigned char b[8];
    if (!readRaw(b, static_cast<size_t>(width))) return false;
    unsigned long long u = decode(b, width, writesBigEndian(swap_));
    if (isSigned && width < 8 && (u >> (8 * width - 1)) & 1) {
        u |= ~0ULL << (8 * width);  // sign-extend
    }
    v = static_cast<long long>(u);
    return true;
}

bool RWbistream::getReal(double& v, int width) {
    unsigned char b[8];
    if (!readRaw(b, static_cast<size_t>(width))) return false;
    unsigned long long bits = decode(b, width, writesBigEndian(swap_));
    if (width == 4) {
        unsigned int u = static_cast<unsigned int>(bits);
        float f;
        std::memcpy(&f, &u, 4);
        v = f;
    } else {
        std::memcpy(&v, &bits, 8);
    }
    return true;
}

void RWbistream::getChars(char* p, size_t n) {
    if (!good() || n == 0) return;
    if (!checkCount(n)) return;
    readRaw(p, n);
}

void RWbistream::getCString(char* buf, size_t size) {
    size_t i = 0;
    for (;;) {
        int c = readByte();
        if (c < 0) {
            buf[i] = '\0';
            return;
        }
        if (c == 0) break;
        if (i + 1 >= size) {
            buf[i] = '\0';
            setstate(failbit);
            return;
        }
        buf[i++] = static_cast<char>(c);
    }
    buf[i] = '\0';
}
