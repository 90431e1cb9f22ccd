// Binary virtual streams: values in fixed widths, in the host's byte order
// (RWbostream, RWbistream) or in a chosen order (the byte-order-marked
// streams of rwEStream.h, which derive from these).
//
// Encoding: each integer takes its width (rwVStream.h) in the stream's byte
// order; float and double are their IEEE 754 bytes; counted characters are
// the bytes themselves; a NUL-terminated text is its bytes and the NUL.
#ifndef NUV_RW_BSTREAM_H
#define NUV_RW_BSTREAM_H

#include <istream>
#include <ostream>

#include "rwVStream.h"

class RWbostream : public RWvostream {
public:
    // Borrows the stream's buffer.
    explicit RWbostream(std::ostream& os);
    explicit RWbostream(std::streambuf* sb);
    ~RWbostream() override;

protected:
    void putInteger(long long v, int width, bool isSigned) override;
    void putReal(double v, int width) override;
    void putChars(const char* p, size_t n) override;
    void putCString(const char* text) override;

    // True when values are written in the other byte order than the host's.
    bool swap_ = false;
};

class RWbistream : public RWvistream {
public:
    explicit RWbistream(std::istream& is);
    explicit RWbistream(std::streambuf* sb);
    ~RWbistream() override;

protected:
    bool getInteger(long long& v, int width, bool isSigned) override;
    bool getReal(double& v, int width) override;
    void getChars(char* p, size_t n) override;
    void getCString(char* buf, size_t size) override;

    bool swap_ = false;
};

#endif  // NUV_RW_BSTREAM_H
