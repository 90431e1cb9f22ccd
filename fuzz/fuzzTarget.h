// The entry every fuzz target defines, and what the drivers expect of it.
//
// A target is called with one input at a time, from one thread.  It must
// accept any bytes: malformed input ends in the library's thrown RWxmsg,
// which the target catches.  Anything else (a crash, a sanitizer report, an
// uncaught exception, a failed NUV_FUZZ_CHECK) is a finding.  The same
// target builds against libFuzzer (clang, -fsanitize=fuzzer) and against
// the replay driver of fuzzDriver.cpp (any compiler), which runs seed files
// and deterministic mutations of them, so the test suite exercises every
// target without a fuzzing engine.
#ifndef NUV_FUZZ_TARGET_H
#define NUV_FUZZ_TARGET_H

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A property a target checks on every input: a failure aborts with the
// condition, which both drivers report as a crash with its input.
#define NUV_FUZZ_CHECK(condition)                                                              \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

// A scratch file for a target that needs one, named after `stem` in the
// temporary directory; made on first use and removed at exit.  A target
// passes the same stem every time.
inline const std::string& nuvFuzzScratchPath(const char* stem) {
    static const std::string path = [stem] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + stem + "_XXXXXX";
        const int fd = mkstemp(&pattern[0]);
        NUV_FUZZ_CHECK(fd >= 0);
        close(fd);
        return pattern;
    }();
    static const struct Remover {
        ~Remover() { unlink(path.c_str()); }
    } remover;
    return path;
}

#endif  // NUV_FUZZ_TARGET_H
