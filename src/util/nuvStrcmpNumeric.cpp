#include "nuvStrcmpNumeric.h"

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string>
#include <system_error>

namespace {

// Set once NUV_USE_STRCMP has been seen; never cleared.
bool s_plainMode = false;

// Byte comparison with bytes taken as unsigned: -1, 0 or 1.
int plainCompare(const char* a, const char* b) {
    const unsigned char* pa = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* pb = reinterpret_cast<const unsigned char*>(b);
    while (*pa && *pa == *pb) {
        ++pa;
        ++pb;
    }
    if (*pa == *pb) return 0;
    return *pa < *pb ? -1 : 1;
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True when a number starts at `p`: a digit, possibly after one sign and
// then one decimal point.
inline bool startsNumber(const char* p) {
    if (*p == '+' || *p == '-') ++p;
    if (*p == '.') ++p;
    return isDigit(*p);
}

// The end of the decimal number text at `p` (sign excluded): digits with
// an optional fraction, then an exponent when digits follow its 'e'.
const char* numberEnd(const char* p) {
    while (isDigit(*p)) ++p;
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) ++p;
    }
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (isDigit(*q)) {
            while (isDigit(*q)) ++q;
            p = q;
        }
    }
    return p;
}

// Reads the decimal number at `p` (a place where startsNumber holds):
// returns its value and sets `*length` to the number of characters it
// takes, sign included.
double readNumber(const char* p, int* length) {
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    const char* end = numberEnd(p);
    double value = 0.0;
    // from_chars is locale-independent and takes a minus sign only.
    const char* digits = *start == '-' ? start : p;
    std::from_chars_result r = std::from_chars(digits, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond double range: strtod's infinity or zero, as it would read it.
        value = std::strtod(std::string(start, end).c_str(), nullptr);
    }
    *length = static_cast<int>(end - start);
    return value;
}

// The leading-zero count of the number text at `p`: the run of '0' at its
// start, less one when a '.' or the end of the text follows the run; 0 when
// the text does not begin with '0'.
inline int leadingZeros(const char* p) {
    int n = 0;
    while (p[n] == '0') ++n;
    if (n > 0 && (p[n] == '.' || p[n] == '\0')) --n;
    return n;
}

}  // namespace

int Nuv_StrcmpNumeric(const char* a, const char* b) {
    if (!s_plainMode && std::getenv("NUV_USE_STRCMP")) {
        s_plainMode = true;
        std::cerr << "WARNING! Using strcmp() in Nuv_StrmpNumeric()" << std::endl;
    }
    if (s_plainMode) return plainCompare(a, b);

    const char* pa = a;
    const char* pb = b;
    for (;;) {
        if (*pa == '\0') return *pb == '\0' ? plainCompare(a, b) : -1;
        if (*pb == '\0') return 1;
        if (startsNumber(pa) && startsNumber(pb)) {
            int la;
            int lb;
            float fa = static_cast<float>(readNumber(pa, &la));
            float fb = static_cast<float>(readNumber(pb, &lb));
            int za = leadingZeros(pa);
            int zb = leadingZeros(pb);
            if (za > zb && la > lb) return 1;
            if (za < zb && la < lb) return -1;
            if (fa < fb) return -1;
            if (fa > fb) return 1;
            if (la != lb) return la - lb;
            pa += la;
            pb += lb;
            continue;
        }
        int d = static_cast<signed char>(*pa) - static_cast<signed char>(*pb);
        if (d != 0) return d;
        ++pa;
        ++pb;
    }
}

extern "C" int Nuv_StrcmpNumericIncreasing(const void* x, const void* y) {
    return Nuv_StrcmpNumeric(*static_cast<const char* const*>(x),
                             *static_cast<const char* const*>(y));
}

extern "C" int Nuv_StrcmpNumericDecreasing(const void* x, const void* y) {
    return Nuv_StrcmpNumeric(*static_cast<const char* const*>(y),
                             *static_cast<const char* const*>(x));
}
