// RWCRegexp: a compiled POSIX extended regular expression.
#ifndef NUV_RW_CREGEXP_H
#define NUV_RW_CREGEXP_H

#include <regex.h>

#include <cstddef>

class RWCRegexp {
public:
    enum statVal { OK = 0, ILLEGAL = 1 };

    // Compiles `pattern`; status() tells whether it was valid.  An invalid
    // pattern matches nothing.
    explicit RWCRegexp(const char* pattern);
    RWCRegexp(const RWCRegexp&) = delete;
    RWCRegexp& operator=(const RWCRegexp&) = delete;
    ~RWCRegexp();

    statVal status() const { return ok_ ? OK : ILLEGAL; }

    // Position of the first match in `text[0..length)` at or after `start`,
    // or RW_NPOS; the match length goes to `*matchLength`.
    size_t index(const char* text, size_t length, size_t* matchLength, size_t start = 0) const;
    // True when the whole of `text` matches.
    bool matchesWhole(const char* text) const;

private:
    regex_t re_;
    bool ok_ = false;
};

#endif  // NUV_RW_CREGEXP_H
