// RWCString: a byte string that may hold NUL characters, with the stored
// form used by persistent objects.
//
// Stored form (saveOn/restoreFrom): the length as an unsigned int, then the
// bytes as counted characters.  Restoring checks the length against what the
// input still holds before allocating.
#ifndef NUV_RW_CSTRING_H
#define NUV_RW_CSTRING_H

#include <cstddef>
#include <string>

#include "rwDefs.h"

class RWvostream;
class RWvistream;
class RWFile;
class RWCRegexp;

class RWCString {
public:
    RWCString() = default;
    RWCString(const char* text) : s_(text ? text : "") {}  // NOLINT: implicit by design
    RWCString(const char* p, size_t n) : s_(p, n) {}
    RWCString(const std::string& s) : s_(s) {}  // NOLINT
    RWCString(const RWCString&) = default;
    RWCString(RWCString&&) noexcept = default;
    RWCString& operator=(const RWCString&) = default;
    RWCString& operator=(RWCString&&) noexcept = default;
    RWCString& operator=(const char* text) {
        s_ = text ? text : "";
        return *this;
    }
    virtual ~RWCString();

    // The text; always NUL-terminated after its length.
    const char* data() const { return s_.c_str(); }
    operator const char*() const { return s_.c_str(); }  // NOLINT
    size_t length() const { return s_.size(); }
    bool isNull() const { return s_.empty(); }
    const std::string& std() const { return s_; }

    RWCString& append(const char* text) {
        if (text) s_.append(text);
        return *this;
    }
    RWCString& append(const char* p, size_t n) {
        s_.append(p, n);
        return *this;
    }
    RWCString& append(const RWCString& other) {
        s_.append(other.s_);
        return *this;
    }
    RWCString& operator+=(const char* text) { return append(text); }
    RWCString& operator+=(const RWCString& other) { return append(other); }
    // Replaces `n` bytes from `pos` by `text` (clamped to the string).
    RWCString& replace(size_t pos, size_t n, const char* text);
    RWCString& replace(size_t pos, size_t n, const RWCString& text);

    // Position of the first occurrence of `pattern` from `start`, or RW_NPOS.
    size_t index(const char* pattern, size_t start = 0) const;
    // Position of the first match of `re` from `start`, or RW_NPOS; the
    // match length goes to `*matchLength` when it is not null.
    size_t index(const RWCRegexp& re, size_t* matchLength = nullptr, size_t start = 0) const;
    bool contains(const char* pattern) const { return index(pattern) != RW_NPOS; }

    char operator[](size_t i) const { return s_[i]; }
    char& operator[](size_t i) { return s_[i]; }
    RWCString& toLower();
    RWCString& toUpper();

    // Byte-wise comparison (bytes as unsigned): negative, 0 or positive.
    int compareTo(const RWCString& other) const;
    unsigned hash() const;

    void saveOn(RWvostream& os) const;
    void saveOn(RWFile& f) const;
    // Replaces the contents; on bad input the stream or file fails and the
    // string is left empty.
    void restoreFrom(RWvistream& is);
    void restoreFrom(RWFile& f);

    friend bool operator==(const RWCString& a, const RWCString& b) { return a.s_ == b.s_; }
    friend bool operator!=(const RWCString& a, const RWCString& b) { return a.s_ != b.s_; }
    friend bool operator<(const RWCString& a, const RWCString& b) { return a.s_ < b.s_; }
    friend bool operator==(const RWCString& a, const char* b) { return a.s_ == (b ? b : ""); }

private:
    std::string s_;
};

#endif  // NUV_RW_CSTRING_H
