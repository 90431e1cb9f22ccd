// Virtual streams: the abstract typed input and output streams that
// persistent objects save themselves onto (RWvostream) and restore
// themselves from (RWvistream).
//
// Each concrete form (rwBStream.h, rwEStream.h, rwPStream.h) fixes one byte
// encoding; docs/file-format.md documents all of them.  A stream sits on a
// std::streambuf that it borrows from the standard stream given to its
// constructor; it keeps a private buffer of its own so that one value costs
// one virtual call and a copy, not a call into the standard library.
//
// Contract for callers:
//  * The standard stream must outlive the virtual stream.  Do not touch the
//    standard stream while a virtual stream is using it; the virtual stream
//    flushes what it holds on flush(), seek(), tell() and destruction.
//  * A failed operation sets the stream state (fail or bad; eof when input
//    ran out) and leaves the destination value unspecified; later
//    operations on a stream that is not good do nothing.
//  * Widths are fixed and independent of the host: char and bool 1 byte,
//    short 2, int 4, long 4 (a long outside 32 bits fails the stream),
//    float 4, double 8.
#ifndef NUV_RW_VSTREAM_H
#define NUV_RW_VSTREAM_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <streambuf>

class RWvios {
  public:
    enum { goodbit = 0, eofbit = 1, failbit = 2, badbit = 4 };

    RWvios() = default;
    RWvios(const RWvios&) = delete;
    RWvios& operator=(const RWvios&) = delete;
    virtual ~RWvios();

    bool good() const { return state_ == goodbit; }
    bool eof() const { return (state_ & eofbit) != 0; }
    bool fail() const { return (state_ & (failbit | badbit)) != 0; }
    bool bad() const { return (state_ & badbit) != 0; }
    int rdstate() const { return state_; }
    // Replaces the state (default: good).
    void clear(int state = goodbit) { state_ = state; }
    // Adds bits to the state.
    void setstate(int bits) { state_ |= bits; }
    explicit operator bool() const { return !fail(); }

  protected:
    int state_ = goodbit;
};

class RWvostream : public RWvios {
  public:
    // Borrows `sb`; a null buffer gives a stream that is bad from the start.
    explicit RWvostream(std::streambuf* sb);
    ~RWvostream() override;

    RWvostream& operator<<(char v) {
        putInteger(static_cast<signed char>(v), 1, true);
        return *this;
    }
    RWvostream& operator<<(signed char v) {
        putInteger(v, 1, true);
        return *this;
    }
    RWvostream& operator<<(unsigned char v) {
        putInteger(v, 1, false);
        return *this;
    }
    RWvostream& operator<<(bool v) {
        putInteger(v ? 1 : 0, 1, false);
        return *this;
    }
    RWvostream& operator<<(short v) {
        putInteger(v, 2, true);
        return *this;
    }
    RWvostream& operator<<(unsigned short v) {
        putInteger(v, 2, false);
        return *this;
    }
    RWvostream& operator<<(int v) {
        putInteger(v, 4, true);
        return *this;
    }
    RWvostream& operator<<(unsigned int v) {
        putInteger(v, 4, false);
        return *this;
    }
    RWvostream& operator<<(long v);
    RWvostream& operator<<(unsigned long v);
    RWvostream& operator<<(float v) {
        putReal(v, 4);
        return *this;
    }
    RWvostream& operator<<(double v) {
        putReal(v, 8);
        return *this;
    }
    // Writes a NUL-terminated text (a null pointer writes the empty text);
    // read it back with RWvistream::getString.
    RWvostream& operator<<(const char* text);

    // Arrays of `n` values; a char array is written as counted characters
    // (any byte, NUL included) and read back with RWvistream::get(char*, n).
    RWvostream& put(char v) { return *this << v; }
    RWvostream& put(const char* p, size_t n) {
        putChars(p, n);
        return *this;
    }
    RWvostream& put(const unsigned char* p, size_t n);
    RWvostream& put(const short* p, size_t n);
    RWvostream& put(const unsigned short* p, size_t n);
    RWvostream& put(const int* p, size_t n);
    RWvostream& put(const unsigned int* p, size_t n);
    RWvostream& put(const long* p, size_t n);
    RWvostream& put(const unsigned long* p, size_t n);
    RWvostream& put(const float* p, size_t n);
    RWvostream& put(const double* p, size_t n);

    // Hands everything buffered to the standard stream buffer.
    RWvostream& flush();
    // Absolute write position in the standard stream buffer, -1 when the
    // buffer cannot report one.
    long long tell();
    // Moves the write position; true when the buffer reports `pos` after
    // the move.  A failed seek leaves the state unchanged.
    bool seek(long long pos);

    std::streambuf* rdbuf() const { return sb_; }

  protected:
    // The encoding of one form.  `width` is 1, 2, 4 or 8 bytes.
    virtual void putInteger(long long v, int width, bool isSigned) = 0;
    virtual void putReal(double v, int width) = 0;
    virtual void putChars(const char* p, size_t n) = 0;
    virtual void putCString(const char* text) = 0;

    // Appends raw bytes to the private buffer.
    void writeRaw(const void* p, size_t n) {
        if (n <= sizeof(buf_) - used_) {
            std::memcpy(buf_ + used_, p, n);
            used_ += n;
        } else {
            writeRawSlow(p, n);
        }
    }

  private:
    void writeRawSlow(const void* p, size_t n);
    bool drain();

    std::streambuf* sb_;  // borrowed
    size_t used_ = 0;
    char buf_[8192];
};

class RWvistream : public RWvios {
  public:
    explicit RWvistream(std::streambuf* sb);
    ~RWvistream() override;

    RWvistream& operator>>(char& v);
    RWvistream& operator>>(signed char& v);
    RWvistream& operator>>(unsigned char& v);
    RWvistream& operator>>(bool& v);
    RWvistream& operator>>(short& v);
    RWvistream& operator>>(unsigned short& v);
    RWvistream& operator>>(int& v);
    RWvistream& operator>>(unsigned int& v);
    RWvistream& operator>>(long& v);
    RWvistream& operator>>(unsigned long& v);
    RWvistream& operator>>(float& v);
    RWvistream& operator>>(double& v);

    // Reads a text written by RWvostream::operator<<(const char*) into
    // `buf` of `size` bytes (NUL-terminated).  A longer text fails the
    // stream.
    RWvistream& getString(char* buf, size_t size);

    RWvistream& get(char& v) { return *this >> v; }
    RWvistream& get(char* p, size_t n) {
        getChars(p, n);
        return *this;
    }
    RWvistream& get(unsigned char* p, size_t n);
    RWvistream& get(short* p, size_t n);
    RWvistream& get(unsigned short* p, size_t n);
    RWvistream& get(int* p, size_t n);
    RWvistream& get(unsigned int* p, size_t n);
    RWvistream& get(long* p, size_t n);
    RWvistream& get(unsigned long* p, size_t n);
    RWvistream& get(float* p, size_t n);
    RWvistream& get(double* p, size_t n);

    // Absolute read position, -1 when the buffer cannot report one.
    long long tell();
    // Moves the read position; true when the buffer reports `pos`.  A
    // successful seek clears an end-of-input state.
    bool seek(long long pos);
    // Bytes left between the read position and the end of the input (0 when
    // unknown).  Every restore checks a count read from the input against
    // this before allocating for it: each stored item takes at least one
    // byte in every form.
    unsigned long long available();
    // True when `count` items of at least `minBytes` bytes each can still be
    // in the input; otherwise fails the stream and returns false.
    bool checkCount(unsigned long long count, unsigned minBytes = 1);

    std::streambuf* rdbuf() const { return sb_; }

  protected:
    // Decoding of one form.  Each returns false (after setting the state)
    // when the input does not hold a valid value.
    virtual bool getInteger(long long& v, int width, bool isSigned) = 0;
    virtual bool getReal(double& v, int width) = 0;
    virtual void getChars(char* p, size_t n) = 0;
    virtual void getCString(char* buf, size_t size) = 0;

    // Copies `n` raw bytes; false (with fail and eof set) on short input.
    bool readRaw(void* p, size_t n) {
        if (n <= len_ - pos_) {
            std::memcpy(p, buf_ + pos_, n);
            pos_ += n;
            return true;
        }
        return readRawSlow(p, n);
    }
    // Next raw byte, or -1 at the end (state then fail|eof).
    int readByte() {
        if (pos_ < len_) return static_cast<unsigned char>(buf_[pos_++]);
        return readByteSlow();
    }
    // The bytes already buffered and not yet read, for decoders that scan
    // them in place; skipBuffered(n) then consumes `n` of them (at most
    // bufferedSize()).
    const char* bufferedData() const { return buf_ + pos_; }
    size_t bufferedSize() const { return len_ - pos_; }
    void skipBuffered(size_t n) { pos_ += n; }

  private:
    bool readRawSlow(void* p, size_t n);
    int readByteSlow();
    bool refill();
    template <class T>
    RWvistream& getArray(T* p, size_t n);

    std::streambuf* sb_;  // borrowed
    size_t pos_ = 0;
    size_t len_ = 0;
    long long end_ = -2;  // end position of the input, -2 until known
    // Position of the standard buffer's read pointer (just past buf_'s
    // contents), -2 until first asked for; kept up to date from then on so
    // that tell() and available() cost no call into the standard buffer.
    long long sbPos_ = -2;
    char buf_[8192];
};

#endif  // NUV_RW_VSTREAM_H
