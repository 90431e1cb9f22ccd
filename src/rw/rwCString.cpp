/*
 * Implements the byte string over std::string, with search, case change, byte-wise ordering, an
 * FNV-1a hash and the length-then-bytes stored form; each restore first empties the string and
 * leaves it empty when the input fails.
 */
#include "rwCString.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "rwCRegexp.h"
#include "rwFile.h"
#include "rwVStream.h"

RWCString::~RWCString() = default;

RWCString& RWCString::replace(size_t pos, size_t n, const char* text) {
    // Clamping keeps std::string::replace from throwing for a position past the end; an n reaching
    // past the end simply stops there.
    if (pos > s_.size()) pos = s_.size();
    // A null text deletes the range.
    s_.replace(pos, n, text ? text : "");
    return *this;
}

RWCString& RWCString::replace(size_t pos, size_t n, const RWCString& text) {
    if (pos > s_.size()) pos = s_.size();
    s_.replace(pos, n, text.s_);
    return *this;
}

size_t RWCString::index(const char* pattern, size_t start) const {
    if (!pattern) return RW_NPOS;
    size_t p = s_.find(pattern, start);
    return p == std::string::npos ? RW_NPOS : p;
}

size_t RWCString::index(const RWCRegexp& re, size_t* matchLength, size_t start) const {
    return re.index(s_.c_str(), s_.size(), matchLength, start);
}

RWCString& RWCString::toLower() {
    // The cast to unsigned char keeps negative chars out of tolower, where they are undefined.
    for (char& c : s_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return *this;
}

RWCString& RWCString::toUpper() {
    for (char& c : s_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return *this;
}

int RWCString::compareTo(const RWCString& other) const {
    size_t n = std::min(s_.size(), other.s_.size());
    // memcmp orders bytes as unsigned char.
    int c = n ? std::memcmp(s_.data(), other.s_.data(), n) : 0;
    if (c != 0) return c;
    if (s_.size() == other.s_.size()) return 0;
    // On a shared prefix the shorter string sorts first: "ab" against "abc" gives -1.
    return s_.size() < other.s_.size() ? -1 : 1;
}

unsigned RWCString::hash() const {
    // FNV-1a: deterministic, and good enough for in-memory hash tables.
    unsigned h = 2166136261u;
    for (unsigned char c : s_) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

void RWCString::saveOn(RWvostream& os) const {
    os << static_cast<unsigned int>(s_.size());
    os.put(s_.data(), s_.size());
}

void RWCString::saveOn(RWFile& f) const {
    f.Write(static_cast<unsigned int>(s_.size()));
    f.Write(s_.data(), s_.size());
}

void RWCString::restoreFrom(RWvistream& is) {
    s_.clear();
    unsigned int n = 0;
    is >> n;
    // The length is checked against the remaining input before resize, so a corrupt count does not
    // allocate.
    if (!is.good() || !is.checkCount(n)) return;
    s_.resize(n);       // reuses the string's own storage when it is large enough
    is.get(&s_[0], n);  // also for n == 0: the portable form ends every item
    if (!is.good()) s_.clear();
}

void RWCString::restoreFrom(RWFile& f) {
    s_.clear();
    unsigned int n = 0;
    // The same check applies to files: a failed read or an implausible count returns with the
    // string empty.
    if (!f.Read(n) || !f.checkCount(n)) return;
    s_.resize(n);
    if (!f.Read(&s_[0], n)) s_.clear();
}
