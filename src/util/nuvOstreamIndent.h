// Nuv_OstreamIndent: the indentation state passed down the text-dump
// writers.  Writers start each line by inserting it into the stream
// (`os << indent`), which writes level x step indentation characters, at
// most 255.
#ifndef NUV_UTIL_OSTREAMINDENT_H
#define NUV_UTIL_OSTREAMINDENT_H

#include <ostream>

class Nuv_OstreamIndent {
  public:
    static const int MAX_LENGTH = 255;

    // Level 0 and an empty indentation text made of `c`, `step` characters
    // per level.
    explicit Nuv_OstreamIndent(char c = ' ', int step = 4);
    Nuv_OstreamIndent(const Nuv_OstreamIndent&) = default;
    Nuv_OstreamIndent& operator=(const Nuv_OstreamIndent&) = default;

    // Sets the level to `n` and the text length to n x step, kept within 0
    // and 255.
    void setLevel(int n);
    // setLevel(level() + 1) or setLevel(level() - 1).  The prefix forms
    // return the object, the postfix forms a copy of it as it was.
    Nuv_OstreamIndent& operator++() {
        setLevel(level_ + 1);
        return *this;
    }
    Nuv_OstreamIndent operator++(int) {
        Nuv_OstreamIndent old(*this);
        setLevel(level_ + 1);
        return old;
    }
    Nuv_OstreamIndent& operator--() {
        setLevel(level_ - 1);
        return *this;
    }
    Nuv_OstreamIndent operator--(int) {
        Nuv_OstreamIndent old(*this);
        setLevel(level_ - 1);
        return old;
    }

    int level() const { return level_; }
    int step() const { return step_; }
    char indentChar() const { return char_; }
    // The indentation text (NUL-terminated) and its length.
    const char* text() const { return text_; }
    int length() const { return length_; }

  private:
    char char_;
    int step_;
    int level_;
    char text_[MAX_LENGTH + 1];  // filled with char_, NUL at length_
    int length_;
};

// Writes the indentation text.
inline std::ostream& operator<<(std::ostream& os, const Nuv_OstreamIndent& indent) {
    return os.write(indent.text(), indent.length());
}

#endif  // NUV_UTIL_OSTREAMINDENT_H
