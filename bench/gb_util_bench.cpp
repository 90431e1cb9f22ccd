// Hot helpers of the foundation layer: natural-order comparison (sorting
// template names) and Tcl list-element writing (every name in a format-0
// dump).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "nuvStrcmpNumeric.h"
#include "nuvUtil.h"

namespace {

// Builds `n` names from a linear congruential sequence seeded 12345, so every run sorts the same
// input; each name mixes two numbers of varying width (0 to 999 and 0 to 96), which is what
// natural-order comparison must order by value.
std::vector<std::string> makeNames(size_t n) {
    std::vector<std::string> names;
    names.reserve(n);
    unsigned seed = 12345;
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        names.push_back("res_" + std::to_string(seed % 1000) + "_v" + std::to_string(seed % 97) +
                        ".5");
    }
    return names;
}

void BM_SortNatural(benchmark::State& state) {
    std::vector<std::string> names = makeNames(static_cast<size_t>(state.range(0)));
    std::vector<const char*> ptrs;
    for (auto _ : state) {
        // qsort sorts `ptrs` in place, so every iteration refills it in the original order;
        // pausing keeps that refill out of the measured time.
        state.PauseTiming();
        ptrs.clear();
        for (const std::string& s : names) ptrs.push_back(s.c_str());
        state.ResumeTiming();
        std::qsort(ptrs.data(), ptrs.size(), sizeof(const char*), Nuv_StrcmpNumericIncreasing);
        benchmark::DoNotOptimize(ptrs.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortNatural)->Arg(10000);

void BM_WriteListElement(benchmark::State& state) {
    std::vector<std::string> names = makeNames(1000);
    // Spaces and braces make this one name need Tcl quoting, so each pass takes the quoting path
    // at least once.
    names[7] = "needs {braces} and spaces";
    std::ostringstream os;
    for (auto _ : state) {
        // Emptying the stream each iteration keeps its buffer from growing across iterations.
        os.str("");
        for (const std::string& s : names)
            Nuv::writeStringAsTclListElement(os, s.c_str(), true, false);
        benchmark::DoNotOptimize(os);
    }
    // 1000 matches the size passed to makeNames above.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WriteListElement);

}  // namespace

BENCHMARK_MAIN();
