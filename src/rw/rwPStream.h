// Portable text virtual streams: plain ASCII text that reads back the same
// on any byte order and word size.
//
// Encoding: every item is written as text followed by one line end '\n'.
// Integers in decimal; reals in the shortest decimal form that reads back
// exactly ("inf", "-inf", "nan" for the special values); counted characters
// and NUL-terminated texts byte by byte, where a printable ASCII character
// other than '\' stands for itself, '\' is written "\\" and every other
// byte as '\' and three octal digits.  The reader is strict: an item must
// stand exactly where the previous one ended.
#ifndef NUV_RW_PSTREAM_H
#define NUV_RW_PSTREAM_H

#include <istream>
#include <ostream>

#include "rwVStream.h"

class RWpostream : public RWvostream {
public:
    explicit RWpostream(std::ostream& os);
    explicit RWpostream(std::streambuf* sb);
    ~RWpostream() override;

protected:
    void putInteger(long long v, int width, bool isSigned) override;
    void putReal(double v, int width) override;
    void putChars(const char* p, size_t n) override;
    void putCString(const char* text) override;

private:
    void putEscaped(const char* p, size_t n);
};

class RWpistream : public RWvistream {
public:
    explicit RWpistream(std::istream& is);
    explicit RWpistream(std::streambuf* sb);
    ~RWpistream() override;

protected:
    bool getInteger(long long& v, int width, bool isSigned) override;
    bool getReal(double& v, int width) override;
    void getChars(char* p, size_t n) override;
    void getCString(char* buf, size_t size) override;

private:
    // Reads one number's text up to its line end into `buf`.
    bool getToken(char* buf, size_t size);
    // Decodes one character; -1 (stream failed) on a malformed escape or
    // at the end of input, -2 at a line end.
    int getEscaped();
    // Parses the number text [b, end) into `v` as getInteger does; false
    // (stream failed) when it is not a valid number of that width.
    bool parseInteger(const char* b, const char* end, long long& v, int width, bool isSigned);
};

#endif  // NUV_RW_PSTREAM_H
