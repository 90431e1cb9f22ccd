// The command line and the generated input shared by the benchmarks that
// read a template-information corpus (tokenize_bench, read_bench):
//
//   PROGRAM [FILE] [--mb X] [--repeat N] [--keep]
//
// Without FILE the benchmark generates X megabytes (default 50) with
// TemplinfoGen (seed 1) into a temporary file, removed afterwards unless
// --keep is given.
#ifndef NUV_BENCH_CORPUS_H
#define NUV_BENCH_CORPUS_H

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "templinfo_gen.h"

namespace benchcorpus {

struct Options {
    std::string path;  // empty: generate
    double mb = 50;
    int repeat = 1;
    bool keep = false;
};

// Parses the command line into `options` (whose repeat is the default);
// prints the usage line of `program` and returns false on a bad argument.
inline bool parse(int argc, char** argv, const char* program, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mb" && i + 1 < argc) {
            options.mb = std::strtod(argv[++i], nullptr);
        } else if (arg == "--repeat" && i + 1 < argc) {
            options.repeat = std::atoi(argv[++i]);
        } else if (arg == "--keep") {
            options.keep = true;
        } else if (!arg.empty() && arg[0] != '-' && options.path.empty()) {
            options.path = arg;
        } else {
            std::fprintf(stderr, "usage: %s [FILE] [--mb X] [--repeat N] [--keep]\n", program);
            return false;
        }
    }
    if (options.repeat < 1) options.repeat = 1;
    return true;
}

// Writes `text` to a new temporary file named after `program`; returns its
// name, or an empty text after reporting a failure.
inline std::string writeTemp(const char* program, const std::string& text) {
    const char* tmp = std::getenv("TMPDIR");
    std::string name =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + program + "_XXXXXX";
    const int fd = mkstemp(&name[0]);
    if (fd < 0) {
        std::perror("mkstemp");
        return std::string();
    }
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            std::perror("write");
            close(fd);
            unlink(name.c_str());
            return std::string();
        }
        written += size_t(n);
    }
    close(fd);
    return name;
}

// Generates options.mb megabytes into a temporary file (see above); returns
// its name, or an empty text on failure.  `templates` receives the number
// of templates written.
inline std::string generate(const char* program, const Options& options, size_t& templates) {
    std::string text;
    const size_t bytes = static_cast<size_t>(options.mb * 1e6);
    text.reserve(bytes + 65536);
    TemplinfoGen gen(1);
    gen.appendFile(text, bytes, false);
    templates = gen.templatesWritten();
    const std::string path = writeTemp(program, text);
    if (!path.empty()) {
        std::printf("generated %s (%.1f MB, %zu templates)\n", path.c_str(), text.size() / 1e6,
                    templates);
    }
    return path;
}

}  // namespace benchcorpus

#endif  // NUV_BENCH_CORPUS_H
