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
//   scan  - a bare loop over the same copy that finds each run of
//           characters between white space and the name delimiters, with
//           no grammar, no copies and no stream state: the floor any
//           tokenizer that finds one token after the other pays here;
//   two stages - the same count made by classifying the text 64
//           characters at a time before walking the run starts
//           (twoStageScan.h): the floor for a tokenizer built that way;
//   wc -l - running `wc -l FILE` as a child process, output read and
//           discarded.
// The best round of each is reported, with the ratio of load + walk to
// wc -l, both as elapsed time and as processor time (user + system, of this
// thread and of the child), which stays meaningful on a busy machine.  The
// file is read once by wc before timing, so every run reads it from the
// page cache.
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "benchTiming.h"
#include "nuv.h"
#include "benchCorpus.h"
#include "templinfo_walk.h"
#include "twoStageScan.h"

namespace {

using namespace benchtiming;

// The bare scan described above; returns the number of runs found.
size_t bareScan(const char* p, const char* end) {
    size_t runs = 0;
    for (;;) {
        while (p < end && Nuv_FilterStrstream::isWhite(*p)) ++p;
        if (p == end) return runs;
        const char* stop = p;
        while (stop < end && !Nuv_FilterStrstream::isWhite(*stop) &&
               !NUV_PARSE_NAME_END.contains(*stop)) {
            ++stop;
        }
        p = stop == p ? p + 1 : stop;
        ++runs;
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchcorpus::Options options;
    options.repeat = 5;
    if (!benchcorpus::parse(argc, argv, "tokenize_bench", options)) return 2;
    std::string path = options.path;
    const int repeat = options.repeat;
    const bool keep = options.keep;

    bool generated = false;
    if (path.empty()) {
        size_t written = 0;
        path = benchcorpus::generate("tokenize_bench", options, written);
        if (path.empty()) return 1;
        generated = true;
    }

    long long lines = 0;
    double wcCpu = 0;
    timeWc(path, lines, wcCpu);  // brings the file into the page cache
    Times load;
    Times scan;
    Times twoStage;
    Times walk;
    Times total;
    Times wc;
    size_t bytes = 0;
    size_t runs = 0;
    TemplinfoCounts counts;
    int status = 0;
    for (int round = 0; round < repeat && status == 0; ++round) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = threadSeconds();
        std::ifstream file(path, std::ios_base::in | std::ios_base::binary);
        if (!file) {
            std::fprintf(stderr, "tokenize_bench: cannot open %s\n", path.c_str());
            status = 1;
            break;
        }
        std::stringbuf buffer;
        Nuv_FilterStrstream input(buffer, file, 0);
        const double loadElapsed = secondsSince(start);
        const double loadCpu = threadSeconds() - cpuStart;
        const Clock::time_point walkStart = Clock::now();
        const double walkCpuStart = threadSeconds();
        try {
            Nuv_ParseContext::Reading reading(path.c_str());
            counts = TemplinfoWalk(input).walk();
        } catch (const RWxmsg& e) {
            std::fprintf(stderr, "tokenize_bench: %s\n", e.what());
            status = 1;
            break;
        }
        const double walkElapsed = secondsSince(walkStart);
        const double walkCpu = threadSeconds() - walkCpuStart;
        bytes = static_cast<size_t>(input.textEnd() - input.textBegin());
        const Clock::time_point scanStart = Clock::now();
        const double scanCpuStart = threadSeconds();
        runs = bareScan(input.textBegin(), input.textEnd());
        scan.keepBest(secondsSince(scanStart), threadSeconds() - scanCpuStart);
        const Clock::time_point twoStart = Clock::now();
        const double twoCpuStart = threadSeconds();
        const size_t twoRuns = twostage::countRuns(input.textBegin(), input.textEnd());
        twoStage.keepBest(secondsSince(twoStart), threadSeconds() - twoCpuStart);
        if (twoRuns != runs) {
            std::fprintf(stderr, "tokenize_bench: the two-stage scan found %zu runs, not %zu\n",
                         twoRuns, runs);
            status = 1;
            break;
        }
        load.keepBest(loadElapsed, loadCpu);
        walk.keepBest(walkElapsed, walkCpu);
        total.keepBest(loadElapsed + walkElapsed, loadCpu + walkCpu);
        const double wcElapsed = timeWc(path, lines, wcCpu);
        if (wcElapsed >= 0) wc.keepBest(wcElapsed, wcCpu);
    }
    if (status == 0) {
        const double megabytes = bytes / 1e6;
        std::printf(
            "file: %.1f MB, %lld lines, %zu templates, %zu parameters, %zu values, "
            "%zu connection points, %zu nodes\n",
            megabytes, lines, counts.templates, counts.params, counts.values, counts.connPoints,
            counts.nodes);
        std::printf("best of %d rounds:              elapsed            processor\n", repeat);
        const auto row = [megabytes](const char* what, const Times& t) {
            std::printf("  %-24s %8.1f ms %6.0f MB/s %8.1f ms %6.0f MB/s\n", what, t.elapsed * 1e3,
                        megabytes / t.elapsed, t.cpu * 1e3, megabytes / t.cpu);
        };
        row("load (copy without CR)", load);
        row("walk (tokenize)", walk);
        row("load + walk", total);
        row("scan (bare, see above)", scan);
        row("scan (two stages)", twoStage);
        std::printf("  %zu runs found by both scans\n", runs);
        if (wc.elapsed < 1e30) {
            row("wc -l", wc);
            std::printf("  %-24s %8.2f %19.2f\n", "(load + walk) / wc -l",
                        total.elapsed / wc.elapsed, total.cpu / wc.cpu);
        } else {
            std::printf("  wc -l could not be run\n");
        }
    }
    if (generated && !keep) unlink(path.c_str());
    return status;
}
