// Nuv_ParseDelimiters: a set of characters that ends a text read by
// Nuv_Parse::readUntil.
//
// The set is a 256-entry table built at compile time, so testing a
// character is one load.  The sets the reader uses are defined below.
#ifndef NUV_PARSE_DELIMITERS_H
#define NUV_PARSE_DELIMITERS_H

class Nuv_ParseDelimiters {
  public:
    // The set of the characters of the NUL-terminated `chars`.
    constexpr explicit Nuv_ParseDelimiters(const char* chars) : member_{}, single_(-1) {
        int count = 0;
        for (const char* p = chars; *p != '\0'; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            member_[c] = true;
            single_ = c;
            ++count;
        }
        if (count != 1) single_ = -1;
    }

    constexpr bool contains(char c) const { return member_[static_cast<unsigned char>(c)]; }
    // True when both sets hold the same characters.
    constexpr bool sameAs(const Nuv_ParseDelimiters& other) const {
        for (int i = 0; i < 256; ++i) {
            if (member_[i] != other.member_[i]) return false;
        }
        return true;
    }
    // The one member when the set has exactly one, else -1.
    constexpr int single() const { return single_; }

  private:
    bool member_[256];
    int single_;
};

// The line end: ends value texts, string values and node lines.
inline constexpr Nuv_ParseDelimiters NUV_PARSE_LINE_END("\n");
// The characters that end a plain name: blank, comma, }, =, [, line end, ].
inline constexpr Nuv_ParseDelimiters NUV_PARSE_NAME_END(" ,}=[\n]");
// The double quote that closes a quoted name.
inline constexpr Nuv_ParseDelimiters NUV_PARSE_QUOTE("\"");

#endif  // NUV_PARSE_DELIMITERS_H
