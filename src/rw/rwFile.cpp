#include "rwFile.h"

// The layer is used from one thread per file: the stdio calls below use the
// forms that skip stdio's own locking (one lock per value would cost more
// than the copy).

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {
// The stdio buffer of a file opened for reading only.
const size_t READ_BUFFER_SIZE = 64 * 1024;
}  // namespace

RWFile::RWFile(const char* name, const char* mode) {
    if (name) {
        size_t n = std::strlen(name);
        name_ = new char[n + 1];
        std::memcpy(name_, name, n + 1);
        if (!mode) mode = "rb";
        fp_ = std::fopen(name, mode);
        if (fp_ && mode[0] == 'r' && !std::strchr(mode, '+')) {
            // A file only read is mostly read in long runs (a database's
            // index when it is connected); a larger buffer takes them in
            // fewer system calls, and seeks within it cost none.
            std::setvbuf(fp_, nullptr, _IOFBF, READ_BUFFER_SIZE);
        }
        tracking_ = fp_ && !std::strchr(mode, 'a');
        if (tracking_) {
            pos_ = 0;
            size_ = std::strchr(mode, 'w') ? 0 : -1;
        }
    }
}

RWFile::~RWFile() {
    if (fp_) std::fclose(fp_);
    delete[] name_;
}

bool RWFile::Exists(const char* name) { return name && ::access(name, F_OK) == 0; }

void RWFile::ClearError() {
    failed_ = false;
    if (fp_) std::clearerr(fp_);
}

// Defined inline (it is used in this file only) so that each typed Read
// gets its own copy with the width known.
inline bool RWFile::readBytes(void* p, size_t n) {
    if (!fp_ || failed_ || ferror_unlocked(fp_)) return false;
    if (n == 0) return true;
#ifdef __GLIBC__
    // A value that the stdio buffer holds whole is copied out of it, as
    // getc_unlocked takes a byte (the buffer holds unread input exactly when
    // its read pointer is below its read end).
    if (n <= static_cast<size_t>(fp_->_IO_read_end - fp_->_IO_read_ptr)) {
        std::memcpy(p, fp_->_IO_read_ptr, n);
        fp_->_IO_read_ptr += n;
    } else
#endif
        if (n <= 8) {
        // A single value: taking the bytes from the stdio buffer one by one
        // costs less than a call of fread.
        unsigned char* out = static_cast<unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            int c = getc_unlocked(fp_);
            if (c == EOF) {
                failed_ = true;
                untrack();
                return false;
            }
            out[i] = static_cast<unsigned char>(c);
        }
    } else if (fread_unlocked(p, 1, n, fp_) != n) {
        failed_ = true;
        untrack();
        return false;
    }
    if (pos_ >= 0) pos_ += static_cast<long>(n);
    return true;
}

bool RWFile::writeBytes(const void* p, size_t n) {
    if (!fp_ || Error()) return false;
    if (n == 0) return true;
    if (fwrite_unlocked(p, 1, n, fp_) != n) {
        failed_ = true;
        untrack();
        return false;
    }
    if (pos_ >= 0) {
        pos_ += static_cast<long>(n);
        if (size_ >= 0 && pos_ > size_) size_ = pos_;
    } else {
        size_ = -1;
    }
    return true;
}

bool RWFile::Read(char& v) { return readBytes(&v, 1); }
bool RWFile::Read(unsigned char& v) { return readBytes(&v, 1); }
bool RWFile::Read(short& v) { return readBytes(&v, 2); }
bool RWFile::Read(unsigned short& v) { return readBytes(&v, 2); }
bool RWFile::Read(int& v) { return readBytes(&v, 4); }
bool RWFile::Read(unsigned int& v) { return readBytes(&v, 4); }
bool RWFile::Read(float& v) { return readBytes(&v, 4); }
bool RWFile::Read(double& v) { return readBytes(&v, 8); }

bool RWFile::Read(long& v) {
    int32_t x;
    if (!readBytes(&x, 4)) return false;
    v = x;
    return true;
}

bool RWFile::Read(unsigned long& v) {
    uint32_t x;
    if (!readBytes(&x, 4)) return false;
    v = x;
    return true;
}

bool RWFile::Read(bool& v) {
    unsigned char c;
    if (!readBytes(&c, 1)) return false;
    if (c > 1) {
        failed_ = true;
        return false;
    }
    v = c != 0;
    return true;
}

bool RWFile::Read(char* p, size_t n) { return checkCount(n) && readBytes(p, n); }
bool RWFile::Read(int* p, size_t n) { return checkCount(n, 4) && readBytes(p, 4 * n); }
bool RWFile::Read(unsigned int* p, size_t n) { return checkCount(n, 4) && readBytes(p, 4 * n); }
bool RWFile::Read(double* p, size_t n) { return checkCount(n, 8) && readBytes(p, 8 * n); }

bool RWFile::Read(long* p, size_t n) {
    if (!checkCount(n, 4)) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!Read(p[i])) return false;
    }
    return true;
}

bool RWFile::ReadString(char* buf, size_t size) {
    if (size == 0 || !fp_ || Error()) return false;
    size_t i = 0;
    for (;;) {
        int c = getc_unlocked(fp_);
        if (c == EOF) {
            buf[i] = '\0';
            failed_ = true;
            untrack();
            return false;
        }
        if (c == 0) break;
        if (i + 1 >= size) {
            buf[i] = '\0';
            failed_ = true;
            untrack();
            return false;
        }
        buf[i++] = static_cast<char>(c);
    }
    buf[i] = '\0';
    if (pos_ >= 0) pos_ += static_cast<long>(i + 1);
    return true;
}

bool RWFile::Write(char v) { return writeBytes(&v, 1); }
bool RWFile::Write(unsigned char v) { return writeBytes(&v, 1); }
bool RWFile::Write(short v) { return writeBytes(&v, 2); }
bool RWFile::Write(unsigned short v) { return writeBytes(&v, 2); }
bool RWFile::Write(int v) { return writeBytes(&v, 4); }
bool RWFile::Write(unsigned int v) { return writeBytes(&v, 4); }
bool RWFile::Write(float v) { return writeBytes(&v, 4); }
bool RWFile::Write(double v) { return writeBytes(&v, 8); }

bool RWFile::Write(bool v) {
    unsigned char c = v ? 1 : 0;
    return writeBytes(&c, 1);
}

bool RWFile::Write(long v) {
    if (v < INT32_MIN || v > INT32_MAX) {
        failed_ = true;
        return false;
    }
    int32_t x = static_cast<int32_t>(v);
    return writeBytes(&x, 4);
}

bool RWFile::Write(unsigned long v) {
    if (v > UINT32_MAX) {
        failed_ = true;
        return false;
    }
    uint32_t x = static_cast<uint32_t>(v);
    return writeBytes(&x, 4);
}

bool RWFile::Write(const char* p, size_t n) { return writeBytes(p, n); }
bool RWFile::Write(const int* p, size_t n) { return writeBytes(p, 4 * n); }
bool RWFile::Write(const unsigned int* p, size_t n) { return writeBytes(p, 4 * n); }
bool RWFile::Write(const double* p, size_t n) { return writeBytes(p, 8 * n); }

bool RWFile::Write(const long* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (!Write(p[i])) return false;
    }
    return true;
}

bool RWFile::Write(const char* text) {
    if (!text) text = "";
    return writeBytes(text, std::strlen(text) + 1);
}

long RWFile::CurOffset() const {
    if (!fp_) return -1;
    return pos_ >= 0 ? pos_ : std::ftell(fp_);
}

bool RWFile::SeekTo(long offset) {
    if (!fp_ || offset < 0) return false;
    if (std::fseek(fp_, offset, SEEK_SET) != 0) {
        pos_ = -1;
        return false;
    }
    if (tracking_) pos_ = offset;
    return true;
}

bool RWFile::SeekToEnd() {
    pos_ = -1;
    return fp_ && std::fseek(fp_, 0, SEEK_END) == 0;
}

bool RWFile::IsEmpty() const {
    if (!fp_) return true;
    struct stat st;
    if (std::fflush(fp_) != 0 || fstat(fileno(fp_), &st) != 0) return true;
    return st.st_size == 0;
}

unsigned long long RWFile::available() const {
    if (!fp_) return 0;
    long here = CurOffset();
    if (here < 0) return 0;
    long long size = size_;
    if (size < 0) {
        struct stat st;
        if (fstat(fileno(fp_), &st) != 0) return 0;
        size = st.st_size;
        if (tracking_ && pos_ >= 0) size_ = size;
    }
    if (size < here) return 0;
    return static_cast<unsigned long long>(size - here);
}

bool RWFile::checkCountSlow(unsigned long long count, unsigned minBytes) {
    if (count == 0) return true;
    // No division for the usual single bytes: a division costs as much as
    // the rest of a small read.
    unsigned long long left = available();
    if (minBytes > 1 ? count > left / minBytes : count > left) {
        failed_ = true;
        return false;
    }
    return true;
}

bool RWFile::Flush() {
    if (!fp_) return false;
    if (std::fflush(fp_) != 0) {
        failed_ = true;
        return false;
    }
    return true;
}

bool RWFile::Sync() {
    if (!Flush()) return false;
    if (::fsync(fileno(fp_)) != 0) {
        failed_ = true;
        return false;
    }
    return true;
}

bool RWFile::Close() {
    if (!fp_) return false;
    bool ok = !Error();
    if (std::fclose(fp_) != 0) ok = false;
    fp_ = nullptr;
    untrack();
    return ok;
}
