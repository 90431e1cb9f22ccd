// Byte-order-marked binary streams.  The writer puts a four-byte mark at
// its start position naming its byte order and then writes like a binary
// stream in that order; the reader takes the mark and reads files of either
// order on any host.
//
// Mark: the bytes 'R' 'W' 'e' followed by 'L' (little-endian) or 'B'
// (big-endian).
#ifndef NUV_RW_ESTREAM_H
#define NUV_RW_ESTREAM_H

#include "rwBStream.h"

class RWeostream : public RWbostream {
public:
    enum Endian { BigEndian = 0, LittleEndian = 1, HostEndian = 2 };

    RWeostream(std::ostream& os, Endian order = HostEndian);
    RWeostream(std::streambuf* sb, Endian order = HostEndian);
    ~RWeostream() override;

    Endian streamEndian() const { return order_; }

private:
    void writeMark();
    Endian order_;
};

class RWeistream : public RWbistream {
public:
    // Reads the mark; throws RWxmsg when the input does not begin with a
    // valid one.
    explicit RWeistream(std::istream& is);
    explicit RWeistream(std::streambuf* sb);
    ~RWeistream() override;

    RWeostream::Endian streamEndian() const { return order_; }

private:
    void readMark();
    RWeostream::Endian order_ = RWeostream::HostEndian;
};

// True on a little-endian host.
bool rwHostIsLittleEndian();

#endif  // NUV_RW_ESTREAM_H
