// Host support functions: the small services of the simulator's host that
// nuv calls (string copies and comparison, the string hash, process times,
// and the machine-constant table).
#ifndef NUV_HOST_QOSUPPORT_H
#define NUV_HOST_QOSUPPORT_H

#include <cstdint>

// A copy of `text` allocated with malloc(); the caller frees it with free().
// A null `text` gives null.
char* qo_strdup(const char* text);

// Case-insensitive comparison of two texts (ASCII letters folded to lower
// case): negative, 0 or positive.  A null text sorts before any other.
int qo_stricmp(const char* a, const char* b);

// A deterministic hash of `text` reduced below `modulus` (0 for a null
// text or a modulus of 0).  nuv calls it with modulus 0x7fffffff.
unsigned int st_strhash(const char* text, unsigned int modulus);

// Process times in milliseconds, the form of the POSIX tms record.
struct qo_tms {
    int32_t tms_utime;   // user time of the process
    int32_t tms_stime;   // system time of the process
    int32_t tms_cutime;  // user time of waited-for children
    int32_t tms_cstime;  // system time of waited-for children
};

// Fills `t` (when not null) and returns the elapsed real time in
// milliseconds since an arbitrary fixed point (wrapping at 32 bits).
int32_t qo_times(qo_tms* t);

// The machine-constant table.  Entries:
//   [0] the smallest positive normal double (DBL_MIN)
//   [1] the largest double (DBL_MAX)
//   [2] the double precision epsilon (DBL_EPSILON)
//   [3] the number that stands for "undef": 1.0e300
//   [4] the number that stands for "inf": 1.0e308
// The last two are fixed numbers rather than IEEE infinities so that the
// simulator can pass them through any arithmetic and recognise them.
extern const double MACHC[5];

#endif  // NUV_HOST_QOSUPPORT_H
