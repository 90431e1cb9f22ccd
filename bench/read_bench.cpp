// read_bench: speed and memory of reading template information into a
// database, beside `wc -l` on the same file.
//
//   read_bench [FILE] [--mb X] [--repeat N] [--keep]
//
// Without FILE a file of X megabytes (default 50) is generated with
// TemplinfoGen (seed 1) in the temporary directory and removed afterwards
// unless --keep is given.  Each of N rounds (default 3) reads the whole
// file with Nuv_Parse::readFile into the new database of a new builder
// (duplicate treatment: replace), then destroys the database; `wc -l FILE`
// runs as a child process after each round.  The best round of each is
// reported, as elapsed time and as processor time (this thread for the
// read, user + system of the child for wc), with megabytes and templates
// per second and the ratio of reading to wc -l.
//
// Memory: the peak resident size of the process (VmHWM) is reported, the
// resident size just after a read, and the heap in use just after a read
// (mallinfo2, blocks in use and mapped blocks, and the slabs of nuv's
// object heap: the database alone, since the reader's buffers are released
// by then and freed memory the allocator keeps does not count; the slabs of
// template entries count in the resident size only).  When the file is generated in
// process the generated text is freed and the peak is reset (/proc/self/clear_refs) before the
// first read, so the peak is that of reading; where the reset is refused
// the report says so, and running with a FILE (or under /usr/bin/time -v)
// gives the figure.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "benchTiming.h"
#include "nuv.h"
#include "rwPageAllocator.h"
#include "benchCorpus.h"

namespace {

using namespace benchtiming;

// Bytes of the allocator's blocks in use, those it mapped on their own
// included, of the slabs of nuv's object heap and of the large blocks nuv
// maps itself.
size_t heapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + Nuv_ObjectHeap::mappedBytes() + rwMappedBlockBytes();
}

// A field of /proc/self/status in kilobytes ("VmHWM", "VmRSS"), or -1.
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') {
            return std::atol(line.c_str() + n + 1);
        }
    }
    return -1;
}

// Resets the peak resident size to the current one; false when refused.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5\n";
    clear.flush();
    return static_cast<bool>(clear);
}

bool countEntry(const Nuv_TemplDb&, const Nuv_TemplEntry&, void* data) {
    ++*static_cast<size_t*>(data);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    benchcorpus::Options options;
    options.repeat = 3;
    if (!benchcorpus::parse(argc, argv, "read_bench", options)) return 2;
    std::string path = options.path;
    const int repeat = options.repeat;
    const bool keep = options.keep;
    Nuv::init();

    bool generated = false;
    bool peakIsReading = true;
    if (path.empty()) {
        size_t written = 0;
        path = benchcorpus::generate("read_bench", options, written);
        if (path.empty()) return 1;
        generated = true;
        // The generated text is freed by now: the peak from here on is
        // that of reading.
        peakIsReading = resetPeak();
    }

    long long lines = 0;
    double wcCpu = 0;
    timeWc(path, lines, wcCpu);  // brings the file into the page cache
    Times readTimes;
    Times destroyTimes;
    Times wc;
    size_t templates = 0;
    long rssAfterRead = -1;
    size_t heapBefore = heapInUse();
    size_t heapAfterRead = 0;
    long long bytes = 0;
    {
        std::ifstream probe(path, std::ios_base::in | std::ios_base::binary | std::ios_base::ate);
        bytes = probe ? static_cast<long long>(probe.tellg()) : 0;
    }
    int status = 0;
    for (int round = 0; round < repeat && status == 0; ++round) {
        std::unique_ptr<Nuv_TemplDir> dir(new Nuv_TemplDir);
        Nuv_DbBuilder builder(*dir, Nuv::DUP_REPLACE);
        const Clock::time_point start = Clock::now();
        const double cpuStart = threadSeconds();
        try {
            if (Nuv_Parse::readFile(builder, path.c_str(), nullptr) == nullptr) {
                std::fprintf(stderr, "read_bench: a block yielded no template\n");
                status = 1;
                break;
            }
        } catch (const RWxmsg& e) {
            std::fprintf(stderr, "read_bench: %s\n", e.why());
            status = 1;
            break;
        }
        readTimes.keepBest(secondsSince(start), threadSeconds() - cpuStart);
        templates = 0;
        builder.getDatabase()->applyToTemplEntries(countEntry, &templates);
        rssAfterRead = std::max(rssAfterRead, statusKb("VmRSS"));
        heapAfterRead = std::max(heapAfterRead, heapInUse());

        const Clock::time_point destroyStart = Clock::now();
        const double destroyCpuStart = threadSeconds();
        dir.reset();
        destroyTimes.keepBest(secondsSince(destroyStart), threadSeconds() - destroyCpuStart);

        const double wcElapsed = timeWc(path, lines, wcCpu);
        if (wcElapsed >= 0) wc.keepBest(wcElapsed, wcCpu);
    }
    if (status == 0) {
        const double megabytes = double(bytes) / 1e6;
        std::printf("file: %.1f MB, %lld lines, %zu templates\n", megabytes, lines, templates);
        std::printf("best of %d rounds:        elapsed                          processor\n",
                    repeat);
        const auto row = [megabytes, templates](const char* what, const Times& t) {
            std::printf("  %-18s %8.1f ms %6.0f MB/s %8.0f t/s  %8.1f ms %6.0f MB/s %8.0f t/s\n",
                        what, t.elapsed * 1e3, megabytes / t.elapsed, templates / t.elapsed,
                        t.cpu * 1e3, megabytes / t.cpu, templates / t.cpu);
        };
        row("read", readTimes);
        row("destroy database", destroyTimes);
        if (wc.elapsed < 1e30) {
            row("wc -l", wc);
            std::printf("  %-18s %8.2f %39.2f\n", "read / wc -l", readTimes.elapsed / wc.elapsed,
                        readTimes.cpu / wc.cpu);
        } else {
            std::printf("  wc -l could not be run\n");
        }
        const long peak = statusKb("VmHWM");
        std::printf(
            "memory: peak resident %.1f MB (%.2f x the file)%s, resident after a read %.1f "
            "MB\n",
            peak * 1024 / 1e6, peak * 1024.0 / double(bytes),
            peakIsReading ? "" : " (includes generating the file)", rssAfterRead * 1024 / 1e6);
        const double heapMb = (double(heapAfterRead) - double(heapBefore)) / 1e6;
        std::printf(
            "        heap in use after a read %.1f MB (%.2f x the file, %.0f bytes a template)\n",
            heapMb, heapMb * 1e6 / double(bytes), templates ? heapMb * 1e6 / templates : 0.0);
    }
    if (generated && !keep) unlink(path.c_str());
    return status;
}
