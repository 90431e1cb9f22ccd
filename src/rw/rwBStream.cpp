/*
 * Encodes values as raw fixed-width bytes. The writer truncates each value to its width,
 * byte-swaps it when swap_ is set and passes it to writeRaw, and does nothing once the stream is
 * not good. The reader reads the bytes, swaps them back and sign- or zero-extends them according
 * to isSigned, reporting short input through its return value.
 */
#include "rwBStream.h"

#include <cstdint>
#include <cstring>

RWbostream::RWbostream(std::ostream& os) : RWvostream(os.rdbuf()) {}
RWbostream::RWbostream(std::streambuf* sb) : RWvostream(sb) {}
RWbostream::~RWbostream() = default;

// A value of one width in the host's byte order, or in the other order
// when `swap` is set.  Each width is copied with a constant size, so the
// copies compile to plain moves.
static inline uint16_t toOrder(uint16_t x, bool swap) { return swap ? __builtin_bswap16(x) : x; }
static inline uint32_t toOrder(uint32_t x, bool swap) { return swap ? __builtin_bswap32(x) : x; }
static inline uint64_t toOrder(uint64_t x, bool swap) { return swap ? __builtin_bswap64(x) : x; }

// isSigned is unused because truncation gives the same bytes either way; for example, -1 at width
// 2 writes 0xFFFF. Any width other than 1, 2 or 4 writes 8 bytes.
void RWbostream::putInteger(long long v, int width, bool) {
    if (!good()) return;
    switch (width) {
        case 1: {
            uint8_t x = static_cast<uint8_t>(v);
            writeRaw(&x, 1);
            break;
        }
        case 2: {
            uint16_t x = toOrder(static_cast<uint16_t>(v), swap_);
            writeRaw(&x, 2);
            break;
        }
        case 4: {
            uint32_t x = toOrder(static_cast<uint32_t>(v), swap_);
            writeRaw(&x, 4);
            break;
        }
        default: {
            uint64_t x = toOrder(static_cast<uint64_t>(v), swap_);
            writeRaw(&x, 8);
            break;
        }
    }
}

void RWbostream::putReal(double v, int width) {
    if (!good()) return;
    // Narrowing to float drops any precision a float cannot hold.
    if (width == 4) {
        float f = static_cast<float>(v);
        uint32_t x;
        std::memcpy(&x, &f, 4);
        // The swap works on the copied bit pattern, so byte order applies to the IEEE bytes.
        x = toOrder(x, swap_);
        writeRaw(&x, 4);
    } else {
        uint64_t x;
        std::memcpy(&x, &v, 8);
        x = toOrder(x, swap_);
        writeRaw(&x, 8);
    }
}

void RWbostream::putChars(const char* p, size_t n) {
    if (good() && n > 0) writeRaw(p, n);
}

void RWbostream::putCString(const char* text) {
    // The terminating NUL is written, which is where getCString stops.
    if (good()) writeRaw(text, std::strlen(text) + 1);
}

RWbistream::RWbistream(std::istream& is) : RWvistream(is.rdbuf()) {}
RWbistream::RWbistream(std::streambuf* sb) : RWvistream(sb) {}
RWbistream::~RWbistream() = default;

bool RWbistream::getInteger(long long& v, int width, bool isSigned) {
    switch (width) {
        case 1: {
            uint8_t x;
            if (!readRaw(&x, 1)) return false;
            // A byte 0xFF reads as -1 when signed and as 255 when unsigned.
            v = isSigned ? static_cast<int8_t>(x) : x;
            return true;
        }
        case 2: {
            uint16_t x;
            if (!readRaw(&x, 2)) return false;
            x = toOrder(x, swap_);
            v = isSigned ? static_cast<int16_t>(x) : x;
            return true;
        }
        case 4: {
            uint32_t x;
            if (!readRaw(&x, 4)) return false;
            x = toOrder(x, swap_);
            // The cast to int32_t first makes 0xFFFFFFFF read as -1 rather than 4294967295.
            v = isSigned ? static_cast<long long>(static_cast<int32_t>(x)) : x;
            return true;
        }
        default: {
            uint64_t x;
            if (!readRaw(&x, 8)) return false;
            // Eight bytes are taken as they are, whatever isSigned says.
            v = static_cast<long long>(toOrder(x, swap_));
            return true;
        }
    }
}

bool RWbistream::getReal(double& v, int width) {
    if (width == 4) {
        uint32_t x;
        if (!readRaw(&x, 4)) return false;
        x = toOrder(x, swap_);
        float f;
        std::memcpy(&f, &x, 4);
        v = f;
    } else {
        uint64_t x;
        if (!readRaw(&x, 8)) return false;
        x = toOrder(x, swap_);
        std::memcpy(&v, &x, 8);
    }
    return true;
}

void RWbistream::getChars(char* p, size_t n) {
    // The caller's buffer holds n bytes already: short input just fails.
    if (good() && n > 0) readRaw(p, n);
}

void RWbistream::getCString(char* buf, size_t size) {
    size_t i = 0;
    for (;;) {
        int c = readByte();
        // At end of input the text read so far is kept and terminated.
        if (c < 0) {
            buf[i] = '\0';
            return;
        }
        if (c == 0) break;
        // Text longer than size - 1 bytes sets failbit after keeping what fits, and the remaining
        // bytes stay unread. With size 4, input "abcd" keeps "abc" and fails when 'd' arrives at i
        // = 3.
        if (i + 1 >= size) {
            buf[i] = '\0';
            setstate(failbit);
            return;
        }
        buf[i++] = static_cast<char>(c);
    }
    buf[i] = '\0';
}
