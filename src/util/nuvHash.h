// Nuv_Hash: a 32-bit hash accumulator.  Hash values live only in memory;
// they are never stored.
#ifndef NUV_UTIL_HASH_H
#define NUV_UTIL_HASH_H

class Nuv_Hash {
  public:
    Nuv_Hash() : value_(0) {}
    explicit Nuv_Hash(int n) : value_(hash(n)) {}
    explicit Nuv_Hash(unsigned int n) : value_(hash(n)) {}
    // The hash of `text` (null allowed).
    explicit Nuv_Hash(const char* text) : value_(hash(text)) {}

    // A number hashes to itself.
    static unsigned int hash(int n) { return static_cast<unsigned int>(n); }
    static unsigned int hash(unsigned int n) { return n; }
    // 1234567890 for null; otherwise the host's string hash,
    // st_strhash(text, 0x7fffffff).
    static unsigned int hash(const char* text);

    // Exclusive-or the argument's hash into the value.
    Nuv_Hash& mixIn(int n) {
        value_ ^= hash(n);
        return *this;
    }
    Nuv_Hash& mixIn(unsigned int n) {
        value_ ^= hash(n);
        return *this;
    }
    Nuv_Hash& mixIn(const char* text) {
        value_ ^= hash(text);
        return *this;
    }

    unsigned int val() const { return value_; }

  private:
    unsigned int value_;
};

#endif  // NUV_UTIL_HASH_H
