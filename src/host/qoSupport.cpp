/*
 * Plain C-style helpers with no state of their own beyond the constant table. The string copy uses
 * malloc. Comparison and hashing treat null specially. The process-times call converts clock ticks
 * into milliseconds and also reports monotonic wall time.
 */
#include "qoSupport.h"

#include <sys/times.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cfloat>
#include <cstdlib>
#include <cstring>

const double MACHC[5] = {DBL_MIN, DBL_MAX, DBL_EPSILON, 1.0e300, 1.0e308};

char* qo_strdup(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    char* p = static_cast<char*>(std::malloc(n));
    if (p) std::memcpy(p, text, n);
    return p;
}

int qo_stricmp(const char* a, const char* b) {
    // Two nulls are equal; a null first text gives -1 and a null second one gives 1.
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    for (;; ++a, ++b) {
        int ca = std::tolower(static_cast<unsigned char>(*a));
        int cb = std::tolower(static_cast<unsigned char>(*b));
        // Returns the difference of the lowered bytes at the first mismatch or at the shared
        // terminator; "ab" against "AC" gives 'b' - 'c' = -1.
        if (ca != cb || ca == 0) return ca - cb;
    }
}

unsigned int st_strhash(const char* text, unsigned int modulus) {
    if (!text || modulus == 0) return 0;
    // FNV-1a over the bytes.
    unsigned int h = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        h ^= *p;
        h *= 16777619u;
    }
    return h % modulus;
}

static int32_t ticksToMs(clock_t ticks, long hz) {
    // The product is formed in 64 bits before dividing, so large tick counts do not overflow; 250
    // ticks at 100 per second give 2500 ms.
    return static_cast<int32_t>(static_cast<long long>(ticks) * 1000 / hz);
}

int32_t qo_times(qo_tms* t) {
    if (t) {
        struct tms buf;
        long hz = sysconf(_SC_CLK_TCK);
        // If sysconf fails, 100 ticks per second is assumed.
        if (hz <= 0) hz = 100;
        // On failure `t` is zeroed, but the real time is still returned.
        if (::times(&buf) == static_cast<clock_t>(-1)) {
            std::memset(t, 0, sizeof(*t));
        } else {
            t->tms_utime = ticksToMs(buf.tms_utime, hz);
            t->tms_stime = ticksToMs(buf.tms_stime, hz);
            t->tms_cutime = ticksToMs(buf.tms_cutime, hz);
            t->tms_cstime = ticksToMs(buf.tms_cstime, hz);
        }
    }
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    long long ms = static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    // Only the low 32 bits are kept, so the value wraps.
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}
