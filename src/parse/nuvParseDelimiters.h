// Nuv_ParseDelimiters: a set of characters that ends a text read by
// Nuv_Parse::readUntil.
//
// The set is a 256-bit table built at compile time, so testing a character
// is one lookup.  The sets the reader uses are defined below.
#ifndef NUV_PARSE_DELIMITERS_H
#define NUV_PARSE_DELIMITERS_H

#include <cstdint>

class Nuv_ParseDelimiters {
  public:
    // The set of the characters of the NUL-terminated `chars`.
    constexpr explicit Nuv_ParseDelimiters(const char* chars) : bits_{0, 0, 0, 0}, single_(-1) {
        int count = 0;
        for (const char* p = chars; *p != '\0'; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            bits_[c >> 6] |= uint64_t(1) << (c & 63);
            single_ = c;
            ++count;
        }
        if (count != 1) single_ = -1;
    }

    constexpr bool contains(char c) const {
        const unsigned char u = static_cast<unsigned char>(c);
        return ((bits_[u >> 6] >> (u & 63)) & 1) != 0;
    }
    // The one member when the set has exactly one, else -1.
    constexpr int single() const { return single_; }

  private:
    uint64_t bits_[4];
    int single_;
};

// The line end: ends value texts, string values and node lines.
inline constexpr Nuv_ParseDelimiters NUV_PARSE_LINE_END("\n");
// The characters that end a plain name: blank, comma, }, =, [, line end, ].
inline constexpr Nuv_ParseDelimiters NUV_PARSE_NAME_END(" ,}=[\n]");
// The double quote that closes a quoted name.
inline constexpr Nuv_ParseDelimiters NUV_PARSE_QUOTE("\"");

#endif  // NUV_PARSE_DELIMITERS_H
