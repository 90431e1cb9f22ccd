// The replay driver: runs a fuzz target without a fuzzing engine.
//
//   fuzz_TARGET [--mutations N] [--seed S] PATH...
//
// Every regular file named, or found below a named directory (in sorted
// order), is given to the target as it is, and then N times (default 0)
// mutated: a few bytes flipped, a cut, a run inserted or repeated, chosen
// by a fixed pseudo-random sequence (seed S, default 1), so a run is
// repeatable and a finding can be replayed.  Reports how many inputs ran.
// Exit status 0; a finding aborts the process (see fuzzTarget.h).  Set
// NUV_FUZZ_SAVE to a file name to have each mutated input written there
// before it runs, so the last one is at hand after a crash.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzzTarget.h"

namespace {

struct Random {
    uint64_t state;
    uint64_t next() {
        // xorshift64*: small, fast and the same everywhere.
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1DULL;
    }
    size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }
};

void collect(const std::string& path, std::vector<std::string>& files) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        std::fprintf(stderr, "fuzz driver: cannot read %s\n", path.c_str());
        std::exit(2);
    }
    if (!S_ISDIR(st.st_mode)) {
        files.push_back(path);
        return;
    }
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir)) {
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) collect(path + "/" + name, files);
}

std::string mutate(const std::string& input, Random& random) {
    std::string out = input;
    const int steps = 1 + static_cast<int>(random.below(4));
    for (int i = 0; i < steps; ++i) {
        switch (random.below(5)) {
            case 0:  // flip a byte
                if (!out.empty()) out[random.below(out.size())] ^= char(1 + random.below(255));
                break;
            case 1:  // set a byte to a value the formats give meaning to
                if (!out.empty()) {
                    static const char kSpecial[] = {'\0', '\n', ' ', '(', ')', '{',    '}',   '[',
                                                    ']',  '-',  '9', '@', '"', '\xff', '\x7f'};
                    out[random.below(out.size())] = kSpecial[random.below(sizeof kSpecial)];
                }
                break;
            case 2:  // cut the rest
                out.resize(random.below(out.size() + 1));
                break;
            case 3: {  // insert a run of one byte
                const size_t at = random.below(out.size() + 1);
                out.insert(at, 1 + random.below(8), char(random.below(256)));
                break;
            }
            default: {  // repeat a slice somewhere else
                if (out.empty()) break;
                const size_t from = random.below(out.size());
                const size_t length = 1 + random.below(std::min<size_t>(64, out.size() - from));
                const std::string slice = out.substr(from, length);
                out.insert(random.below(out.size() + 1), slice);
                break;
            }
        }
    }
    return out;
}

void run(const std::string& input, const char* savePath) {
    if (savePath != nullptr) {
        std::ofstream save(savePath, std::ios_base::binary | std::ios_base::trunc);
        save.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    long mutations = 0;
    Random random{1};
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mutations") == 0 && i + 1 < argc) {
            mutations = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            random.state = std::strtoull(argv[++i], nullptr, 10) | 1;
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            std::fprintf(stderr, "usage: %s [--mutations N] [--seed S] PATH...\n", argv[0]);
            return 2;
        } else {
            collect(argv[i], files);
        }
    }
    const char* savePath = std::getenv("NUV_FUZZ_SAVE");
    long runs = 0;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios_base::binary);
        const std::string input((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        run(input, nullptr);
        ++runs;
        for (long m = 0; m < mutations; ++m) {
            run(mutate(input, random), savePath);
            ++runs;
        }
    }
    std::printf("%ld inputs from %zu files ran\n", runs, files.size());
    return 0;
}
