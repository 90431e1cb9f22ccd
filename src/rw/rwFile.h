// RWFile: a binary file with random access, read and written in the host's
// byte order with the fixed widths of the virtual streams (rwVStream.h: int
// and long 4 bytes, short 2, double 8).  A NUL-terminated text is written
// as its bytes and the NUL.
//
// Contract for callers:
//  * Every Read and Write returns true on success.  A short read (end of
//    file) or a failed write marks the file in error: Error() and !good()
//    then hold until ClearError().
//  * A long outside 32 bits cannot be written; the Write fails.
//  * Offsets are byte offsets from the start of the file.
#ifndef NUV_RW_FILE_H
#define NUV_RW_FILE_H

#include <cstddef>
#include <cstdio>

class RWFile {
  public:
    // Opens `name` with the fopen() `mode` ("rb", "wb", "r+b", ...).  When
    // the open fails, isValid() is false and errno tells why.
    RWFile(const char* name, const char* mode = "rb");
    RWFile(const RWFile&) = delete;
    RWFile& operator=(const RWFile&) = delete;
    // Closes the file.
    ~RWFile();

    const char* GetName() const { return name_; }
    bool isValid() const { return fp_ != nullptr; }
    // Open and not in error.
    bool good() const { return fp_ != nullptr && !Error(); }
    // True after a failed read or write.
    bool Error() const { return failed_ || (fp_ && ferror_unlocked(fp_)); }
    void ClearError();
    // Marks the file in error, as a failed read would (for corrupt input).
    void SetError() { failed_ = true; }
    bool Exists() const { return fp_ != nullptr; }
    static bool Exists(const char* name);

    bool Read(char& v);
    bool Read(unsigned char& v);
    bool Read(short& v);
    bool Read(unsigned short& v);
    bool Read(int& v);
    bool Read(unsigned int& v);
    bool Read(long& v);
    bool Read(unsigned long& v);
    bool Read(float& v);
    bool Read(double& v);
    bool Read(bool& v);
    // Counted arrays.
    bool Read(char* p, size_t n);
    bool Read(int* p, size_t n);
    bool Read(unsigned int* p, size_t n);
    bool Read(long* p, size_t n);
    bool Read(double* p, size_t n);
    // A NUL-terminated text of at most `size` - 1 characters into `buf`.
    bool ReadString(char* buf, size_t size);

    bool Write(char v);
    bool Write(unsigned char v);
    bool Write(short v);
    bool Write(unsigned short v);
    bool Write(int v);
    bool Write(unsigned int v);
    bool Write(long v);
    bool Write(unsigned long v);
    bool Write(float v);
    bool Write(double v);
    bool Write(bool v);
    bool Write(const char* p, size_t n);
    bool Write(const int* p, size_t n);
    bool Write(const unsigned int* p, size_t n);
    bool Write(const long* p, size_t n);
    bool Write(const double* p, size_t n);
    // Writes `text` and its NUL; a null pointer writes the empty text.
    bool Write(const char* text);

    // Current offset, -1 when unknown.
    long CurOffset() const;
    bool SeekTo(long offset);
    bool SeekToBegin() { return SeekTo(0); }
    bool SeekToEnd();
    bool IsEmpty() const;
    // Bytes between the current offset and the end of the file.
    unsigned long long available() const;
    // True when `count` items of at least `minBytes` bytes each can still be
    // in the file; otherwise marks the file in error and returns false.
    bool checkCount(unsigned long long count, unsigned minBytes = 1) {
        // Single bytes within the followed size need no call.
        if (minBytes <= 1 && pos_ >= 0 && size_ >= pos_ &&
            count <= static_cast<unsigned long long>(size_ - pos_)) {
            return true;
        }
        return checkCountSlow(count, minBytes);
    }
    bool Flush();
    // Flush() and then fsync(): the data are on disk when it returns true.
    bool Sync();
    // Closes the file; true when everything written reached the system.
    bool Close();

  private:
    bool checkCountSlow(unsigned long long count, unsigned minBytes);
    // Defined inline in rwFile.cpp, its only user.
    inline bool readBytes(void* p, size_t n);
    bool writeBytes(const void* p, size_t n);

    // Forgets the tracked offset and size (after anything that moves the
    // file position in a way not followed here).
    void untrack() {
        pos_ = -1;
        size_ = -1;
    }

    FILE* fp_ = nullptr;    // owned
    char* name_ = nullptr;  // owned copy
    bool failed_ = false;
    // The offset and the file size as this object has followed them, -1
    // when unknown: every read and write goes through here, so CurOffset()
    // and checkCount() need no call into the system.  Not followed for a
    // file opened for appending.
    bool tracking_ = false;
    long pos_ = -1;
    mutable long long size_ = -1;
};

#endif  // NUV_RW_FILE_H
