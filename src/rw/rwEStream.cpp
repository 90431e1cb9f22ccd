/*
 * Writes and checks a four-byte byte-order mark at the start of binary streams. The writer
 * resolves HostEndian to the host's real order and writes the mark at construction. The reader
 * reads and validates the mark at construction, so both set swap_ before any value passes.
 */
#include "rwEStream.h"

#include "rwXmsg.h"

bool rwHostIsLittleEndian() {
    const unsigned int one = 1;
    // The lowest-addressed byte of the int 1 is 1 only on a little-endian host.
    return *reinterpret_cast<const unsigned char*>(&one) == 1;
}

static RWeostream::Endian resolve(RWeostream::Endian order) {
    if (order == RWeostream::HostEndian) {
        return rwHostIsLittleEndian() ? RWeostream::LittleEndian : RWeostream::BigEndian;
    }
    return order;
}

RWeostream::RWeostream(std::ostream& os, Endian order) : RWbostream(os), order_(resolve(order)) {
    writeMark();
}

RWeostream::RWeostream(std::streambuf* sb, Endian order) : RWbostream(sb), order_(resolve(order)) {
    writeMark();
}

RWeostream::~RWeostream() = default;

void RWeostream::writeMark() {
    // swap_ is true exactly when the stream order differs from the host's, e.g. BigEndian written
    // on a little-endian host.
    swap_ = (order_ == LittleEndian) != rwHostIsLittleEndian();
    const char mark[4] = {'R', 'W', 'e', order_ == LittleEndian ? 'L' : 'B'};
    putChars(mark, 4);
}

RWeistream::RWeistream(std::istream& is) : RWbistream(is) { readMark(); }
RWeistream::RWeistream(std::streambuf* sb) : RWbistream(sb) { readMark(); }
RWeistream::~RWeistream() = default;

void RWeistream::readMark() {
    char mark[4] = {0, 0, 0, 0};
    // A stream already failed skips the read and leaves the mark zeroed, so the check below
    // throws.
    if (good()) readRaw(mark, 4);
    if (!good() || mark[0] != 'R' || mark[1] != 'W' || mark[2] != 'e' ||
        (mark[3] != 'L' && mark[3] != 'B')) {
        throw RWxmsg("Input is not a byte-order-marked stream: no valid byte-order mark");
    }
    order_ = mark[3] == 'L' ? RWeostream::LittleEndian : RWeostream::BigEndian;
    swap_ = (order_ == RWeostream::LittleEndian) != rwHostIsLittleEndian();
}
