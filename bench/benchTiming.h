// Timing helpers shared by the benchmark programs: wall and thread processor
// clocks, a best-of-N record, and timing `wc -l` on a file as the baseline
// for text-reading speed.
#ifndef NUV_BENCH_BENCHTIMING_H
#define NUV_BENCH_BENCHTIMING_H

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

namespace benchtiming {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of the calling thread, in seconds.
inline double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Times {
    double elapsed = 1e30;
    double cpu = 1e30;
    void keepBest(double e, double c) {
        elapsed = std::min(elapsed, e);
        cpu = std::min(cpu, c);
    }
};

// Runs `wc -l path` (no shell involved) and returns its elapsed time in
// seconds, or a negative number when it could not be run.  The child's
// processor time goes to `cpu`, the line count to `lines`.
inline double timeWc(const std::string& path, long long& lines, double& cpu) {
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
    rusage usage;
    wait4(child, &status, 0, &usage);
    const double elapsed = secondsSince(start);
    cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    lines = std::atoll(output.c_str());
    return elapsed;
}

}  // namespace benchtiming

#endif  // NUV_BENCH_BENCHTIMING_H
