// tokenize_bench: speed of the template-information tokenizer beside
// `wc -l` on the same file.
//
//   tokenize_bench [FILE] [--mb X] [--repeat N] [--keep]
//
// Without FILE a file of X megabytes (default 50) is generated with
// TemplinfoGen (seed 1) in the temporary directory and removed afterwards
// unless --keep is given.  Each of N rounds (default 5) times:
//   load  - opening the file and copying it into memory without carriage
//           returns (Nuv_FilterStrstream);
//   walk  - walking the copy with the tokenizer through the reader's grammar
//           (TemplinfoWalk);
//   wc -l - running `wc -l FILE` as a child process, output read and
//           discarded.
// The best round of each is reported, with the ratio of load + walk to
// wc -l.  The file is read once by wc before timing, so every run reads it
// from the page cache.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "nuv.h"
#include "templinfo_gen.h"
#include "templinfo_walk.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs `wc -l path` (no shell involved) and returns its elapsed time in
// seconds, or a negative number when it could not be run.  The line count
// goes to `lines`.
double timeWc(const std::string& path, long long& lines) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        char* const argv[] = {const_cast<char*>("wc"), const_cast<char*>("-l"),
                              const_cast<char*>(path.c_str()), nullptr};
        execvp("wc", argv);
        _exit(127);
    }
    close(pipeFds[1]);
    std::string output;
    char chunk[256];
    ssize_t n;
    while ((n = read(pipeFds[0], chunk, sizeof chunk)) > 0) output.append(chunk, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const double elapsed = secondsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    lines = std::atoll(output.c_str());
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    std::string path;
    double mb = 50;
    int repeat = 5;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mb" && i + 1 < argc) {
            mb = std::strtod(argv[++i], nullptr);
        } else if (arg == "--repeat" && i + 1 < argc) {
            repeat = std::atoi(argv[++i]);
        } else if (arg == "--keep") {
            keep = true;
        } else if (!arg.empty() && arg[0] != '-' && path.empty()) {
            path = arg;
        } else {
            std::fprintf(stderr, "usage: tokenize_bench [FILE] [--mb X] [--repeat N] [--keep]\n");
            return 2;
        }
    }
    if (repeat < 1) repeat = 1;

    bool generated = false;
    if (path.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tokenize_bench_XXXXXX";
        const int fd = mkstemp(&pattern[0]);
        if (fd < 0) {
            std::perror("tokenize_bench: mkstemp");
            return 1;
        }
        path = pattern;
        generated = true;
        std::string text;
        const size_t bytes = static_cast<size_t>(mb * 1e6);
        text.reserve(bytes + 65536);
        TemplinfoGen gen(1);
        gen.appendFile(text, bytes, false);
        size_t written = 0;
        while (written < text.size()) {
            const ssize_t n = write(fd, text.data() + written, text.size() - written);
            if (n <= 0) {
                std::perror("tokenize_bench: write");
                close(fd);
                unlink(path.c_str());
                return 1;
            }
            written += size_t(n);
        }
        close(fd);
        std::printf("generated %s (%.1f MB, %zu templates)\n", path.c_str(), text.size() / 1e6,
                    gen.templatesWritten());
    }

    long long lines = 0;
    timeWc(path, lines);  // brings the file into the page cache
    double bestLoad = 1e30;
    double bestWalk = 1e30;
    double bestTotal = 1e30;
    double bestWc = 1e30;
    size_t bytes = 0;
    TemplinfoCounts counts;
    int status = 0;
    for (int round = 0; round < repeat && status == 0; ++round) {
        const Clock::time_point start = Clock::now();
        std::ifstream file(path, std::ios_base::in | std::ios_base::binary);
        if (!file) {
            std::fprintf(stderr, "tokenize_bench: cannot open %s\n", path.c_str());
            status = 1;
            break;
        }
        std::stringbuf buffer;
        Nuv_FilterStrstream input(buffer, file, 0);
        const double load = secondsSince(start);
        const Clock::time_point walkStart = Clock::now();
        try {
            Nuv_ParseContext::Reading reading(path.c_str());
            counts = TemplinfoWalk(input).walk();
        } catch (const RWxmsg& e) {
            std::fprintf(stderr, "tokenize_bench: %s\n", e.what());
            status = 1;
            break;
        }
        const double walk = secondsSince(walkStart);
        bytes = static_cast<size_t>(input.textEnd() - input.textBegin());
        bestLoad = std::min(bestLoad, load);
        bestWalk = std::min(bestWalk, walk);
        bestTotal = std::min(bestTotal, load + walk);
        const double wc = timeWc(path, lines);
        if (wc >= 0) bestWc = std::min(bestWc, wc);
    }
    if (status == 0) {
        const double megabytes = bytes / 1e6;
        std::printf(
            "file: %.1f MB, %lld lines, %zu templates, %zu parameters, %zu values, "
            "%zu connection points, %zu nodes\n",
            megabytes, lines, counts.templates, counts.params, counts.values, counts.connPoints,
            counts.nodes);
        std::printf("best of %d rounds:\n", repeat);
        std::printf("  load (copy without CR): %8.1f ms %8.0f MB/s\n", bestLoad * 1e3,
                    megabytes / bestLoad);
        std::printf("  walk (tokenize):        %8.1f ms %8.0f MB/s\n", bestWalk * 1e3,
                    megabytes / bestWalk);
        std::printf("  load + walk:            %8.1f ms %8.0f MB/s\n", bestTotal * 1e3,
                    megabytes / bestTotal);
        if (bestWc < 1e30) {
            std::printf("  wc -l:                  %8.1f ms %8.0f MB/s\n", bestWc * 1e3,
                        megabytes / bestWc);
            std::printf("  (load + walk) / wc -l:  %8.2f\n", bestTotal / bestWc);
        } else {
            std::printf("  wc -l could not be run\n");
        }
    }
    if (generated && !keep) unlink(path.c_str());
    return status;
}
