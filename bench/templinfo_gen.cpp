// templinfo_gen: writes generated template-information text for tests and
// benchmarks.
//
//   templinfo_gen [--seed N] [--mb X] [--crlf] --out FILE
//   templinfo_gen [--seed N] [--mb X] [--crlf] [--files N] --dir DIR
//
// --mb gives the total size in megabytes (10^6 bytes; fractions allowed,
// default 50).  --out writes one file; --dir writes --files files (default:
// one per 40 kB) named <word>_<number>.3.qo_nuv into DIR, creating DIR when
// it is missing; every fourth file starts with the root template.  The same
// seed and options give the same bytes.
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "templinfo_gen.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: templinfo_gen [--seed N] [--mb X] [--crlf] --out FILE\n"
                 "       templinfo_gen [--seed N] [--mb X] [--crlf] [--files N] --dir DIR\n");
    return 2;
}

bool writeWhole(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "templinfo_gen: cannot open \"%s\": %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "templinfo_gen: cannot write \"%s\": %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long seed = 1;
    double mb = 50.0;
    bool crlf = false;
    long files = 0;
    std::string out;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--mb" && hasValue) {
            mb = std::strtod(argv[++i], nullptr);
        } else if (arg == "--files" && hasValue) {
            files = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--dir" && hasValue) {
            dir = argv[++i];
        } else if (arg == "--crlf") {
            crlf = true;
        } else {
            return usage();
        }
    }
    if (out.empty() == dir.empty() || !(mb > 0) || files < 0) return usage();
    const size_t totalBytes = static_cast<size_t>(mb * 1e6);
    TemplinfoGen gen(seed, crlf);

    if (!out.empty()) {
        std::string text;
        text.reserve(totalBytes + 65536);
        gen.appendFile(text, totalBytes, false);
        if (!writeWhole(out, text)) return 1;
        std::printf("%s: %zu bytes, %zu templates\n", out.c_str(), text.size(),
                    gen.templatesWritten());
        return 0;
    }

    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "templinfo_gen: cannot create \"%s\": %s\n", dir.c_str(),
                     std::strerror(errno));
        return 1;
    }
    if (files == 0) files = static_cast<long>(totalBytes / 40000) + 1;
    const size_t perFile = totalBytes / static_cast<size_t>(files) + 1;
    static const char* const kWords[] = {"amp", "filter", "driver", "plant", "sensor", "cell"};
    size_t bytes = 0;
    std::string text;
    for (long i = 0; i < files; ++i) {
        text.clear();
        gen.appendFile(text, perFile, i % 4 == 0);
        char name[64];
        std::snprintf(name, sizeof name, "%s_%06ld.3.qo_nuv", kWords[i % 6], i);
        if (!writeWhole(dir + "/" + name, text)) return 1;
        bytes += text.size();
    }
    std::printf("%s: %ld files, %zu bytes, %zu templates\n", dir.c_str(), files, bytes,
                gen.templatesWritten());
    return 0;
}
