/*
 * Wraps POSIX regcomp and regexec; ok_ records whether compilation succeeded, and while it is
 * false matching finds nothing and the destructor frees nothing.
 */
#include "rwCRegexp.h"

#include "rwDefs.h"

RWCRegexp::RWCRegexp(const char* pattern) {
    ok_ = pattern && regcomp(&re_, pattern, REG_EXTENDED) == 0;
}

RWCRegexp::~RWCRegexp() {
    if (ok_) regfree(&re_);
}

size_t RWCRegexp::index(const char* text, size_t length, size_t* matchLength, size_t start) const {
    if (matchLength) *matchLength = 0;
    // start may equal length, which allows an empty match at the end.
    if (!ok_ || !text || start > length) return RW_NPOS;
    regmatch_t m;
    m.rm_so = static_cast<regoff_t>(start);
    m.rm_eo = static_cast<regoff_t>(length);
    // REG_STARTEND lets the text hold NUL bytes and start past its head.
    if (regexec(&re_, text, 1, &m, REG_STARTEND) != 0) return RW_NPOS;
    // With REG_STARTEND the offsets count from the head of text, not from start.
    if (matchLength) *matchLength = static_cast<size_t>(m.rm_eo - m.rm_so);
    return static_cast<size_t>(m.rm_so);
}

bool RWCRegexp::matchesWhole(const char* text) const {
    if (!ok_ || !text) return false;
    regmatch_t m;
    if (regexec(&re_, text, 1, &m, 0) != 0) return false;
    // The leftmost match must begin at 0 and end at the terminating NUL.
    return m.rm_so == 0 && text[m.rm_eo] == '\0';
}
