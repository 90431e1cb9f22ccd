// Nuv_FilterStrstream: a template-information text held in memory without
// its carriage returns.
//
// On construction the whole of `input`, from its read position to its end,
// is copied into memory with every carriage-return character (13) left
// out, and `input` is left at its end.  The caller's string buffer is then
// set to read (and give through str()) that copy, so text with
// carriage-return/line-feed line ends is read like text with line feeds
// alone.  Every position the reader reports is an offset in this copy.
//
// The copy is read straight from `input`'s buffer into memory the stream
// owns and lends to the string buffer (std::stringbuf::pubsetbuf), so a
// large file is copied once, not three times; where the string buffer
// cannot lend out its storage that way (a buffer open for input only) the
// copy is handed to it with str() instead.  When the stream is destroyed
// the string buffer is left empty.
//
// Besides the std::istream interface the stream offers the reader direct
// access to the copy: the tokenizer scans it with plain pointers and moves
// the read position with setCursor().  Both views share one read position
// (the buffer's get pointer) and one set of state bits, so a caller may mix
// them freely.  The character operations below keep the state bits exactly
// as the matching std::istream operations would (noted at each), which is
// what the reader's messages and end-of-input checks rely on.
//
// The buffer must outlive the stream and must not be changed while the
// stream is used; it must be open for input (std::stringbuf's default mode
// is).
#ifndef NUV_PARSE_FILTER_STRSTREAM_H
#define NUV_PARSE_FILTER_STRSTREAM_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <sstream>

class Nuv_FilterStrstream final : public std::istream {
  public:
    // Copies `input` into `buffer` as described above; the third argument
    // is not used.  A stream that is not good on entry contributes nothing.
    Nuv_FilterStrstream(std::stringbuf& buffer, std::istream& input, unsigned int unused);
    ~Nuv_FilterStrstream() override;

    Nuv_FilterStrstream(const Nuv_FilterStrstream&) = delete;
    Nuv_FilterStrstream& operator=(const Nuv_FilterStrstream&) = delete;

    // Gives the memory of the text already read back to the system: every
    // whole page that ends well (64 KB) behind the read position, once at
    // least 1 MB has gathered.  Reading that part again afterwards, through
    // either view or the buffer's str(), gives NUL characters instead of
    // the text.  For a reader that never goes back, such as
    // Nuv_Parse::readFile, which so holds a large file and the database
    // built from it at once only for the part not yet read.  Does nothing
    // when the copy was handed to the buffer instead of lent (see above).
    void releaseReadText();

    // The copy: [textBegin(), textEnd()).  Not NUL-terminated.
    const char* textBegin() const { return begin_; }
    const char* textEnd() const { return end_; }
    // The read position as a pointer into the copy.
    const char* cursor() const { return GetArea::next(*buffer_); }
    // Moves the read position to `p`, which must lie in
    // [textBegin(), textEnd()].  The state bits are not touched.
    void setCursor(const char* p) {
        const ptrdiff_t step = p - cursor();
        if (step >= INT_MIN && step <= INT_MAX) {
            GetArea::bump(*buffer_, static_cast<int>(step));
        } else {
            GetArea::set(*buffer_, begin_, const_cast<char*>(p), end_);
        }
    }
    // The read position as an offset in the copy, whatever the state.
    long offset() const { return static_cast<long>(cursor() - begin_); }
    // The read position as the input reports it: the offset when the
    // stream is good, -1 otherwise (end of input included), like tellg().
    long position() const { return good() ? offset() : -1L; }

    // True for the characters the reader treats as white space: blank,
    // tab, line feed, vertical tab, form feed, carriage return.
    static bool isWhite(char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u <= ' ' && ((uint64_t(1) << u) & kWhiteMask) != 0;
    }

    // Skips white space, like `is >> std::ws`: reaching the end sets
    // eofbit.  Does nothing when the stream is not good.
    void skipWhite();
    // Skips blanks and tabs only; reaching the end sets eofbit.
    void skipBlanks();
    // Skips the rest of the line and its line end, like
    // ignore(max, '\n'): reaching the end sets eofbit.  A stream that is
    // not good gets failbit and stays where it is.
    void skipLine();
    // The next character as an unsigned char, or EOF (-1), like peek():
    // at the end eofbit is set; a stream that is not good gets failbit.
    int peekChar();
    // Takes the next character, like get(): EOF and eofbit|failbit at the
    // end; a stream that is not good gets failbit.
    int getChar();
    // Reads a decimal integer like `is >> value`: white space skipped, an
    // optional sign, digits.  Returns false and sets failbit when no
    // integer could be read (value 0; untouched when only white space was
    // left) or it does not fit an int (value INT_MAX or INT_MIN); digits
    // that run to the end set eofbit.
    bool readInt(int& value);

  private:
    static constexpr uint64_t kWhiteMask = (uint64_t(1) << ' ') | (uint64_t(1) << '\t') |
                                           (uint64_t(1) << '\n') | (uint64_t(1) << '\v') |
                                           (uint64_t(1) << '\f') | (uint64_t(1) << '\r');

    // Reaches the get area of the caller's buffer, which std::streambuf
    // keeps protected.  Naming the members through a derived class is the
    // standard way to form pointers to them.
    struct GetArea : std::stringbuf {
        static char* putBase(std::stringbuf& b) { return (b.*&GetArea::pbase)(); }
        static char* first(std::stringbuf& b) { return (b.*&GetArea::eback)(); }
        static char* next(std::stringbuf& b) { return (b.*&GetArea::gptr)(); }
        static char* last(std::stringbuf& b) { return (b.*&GetArea::egptr)(); }
        static void bump(std::stringbuf& b, int n) { (b.*&GetArea::gbump)(n); }
        static void set(std::stringbuf& b, char* first, char* next, char* last) {
            (b.*&GetArea::setg)(first, next, last);
        }
    };

    // Reads what is left of `input` into storage_ and removes the carriage
    // returns; returns the length of the copy.
    size_t readAll(std::istream& input);
    // Makes storage_ hold at least `capacity` characters, keeping the first
    // `filled`.  Large copies get memory that may be backed by huge pages:
    // a copy of tens of megabytes otherwise costs more in page faults than
    // in reading.
    void reserveStorage(size_t capacity, size_t filled);

    std::stringbuf* buffer_;  // borrowed: the caller's buffer reading the copy
    char* storage_;           // owned (std::free): the copy while lent to buffer_
    size_t capacity_;         // characters storage_ holds
    char* begin_;             // start of the copy
    char* end_;               // end of the copy
    const char* released_;    // the text before it went back to the system
};

#endif  // NUV_PARSE_FILTER_STRSTREAM_H
