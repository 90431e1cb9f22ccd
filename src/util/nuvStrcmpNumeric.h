// Natural-order comparison of texts: runs of digits (with an optional sign
// and decimal point) compare by their numeric value, so "file2" sorts
// before "file10" and "x1.10" before "x1.9".
//
// Plain mode: once the environment variable NUV_USE_STRCMP has been found
// set (it is looked up on each call until then), every later call in the
// process compares byte by byte instead, after writing the line
// "WARNING! Using strcmp() in Nuv_StrmpNumeric()" to standard error once.
#ifndef NUV_UTIL_STRCMPNUMERIC_H
#define NUV_UTIL_STRCMPNUMERIC_H

// Negative, zero or positive as `a` sorts before, with or after `b`.  Only
// identical texts give 0: texts whose numbers tie (such as "a1e2" and
// "a100") are ordered by their bytes.  Neither text may be null.
int Nuv_StrcmpNumeric(const char* a, const char* b);

extern "C" {
// qsort comparators over arrays of `const char*`: each argument points to
// an array element.  Increasing gives Nuv_StrcmpNumeric(*x, *y),
// Decreasing Nuv_StrcmpNumeric(*y, *x).  Exported unmangled.
int Nuv_StrcmpNumericIncreasing(const void* x, const void* y);
int Nuv_StrcmpNumericDecreasing(const void* x, const void* y);
}

#endif  // NUV_UTIL_STRCMPNUMERIC_H
