// Template directory: connecting the installed libraries.
//
// 1. Lays out an installed-library home in a scratch directory: the main
//    library database "lib/corvane.qo_nuv_bi" with 100,000 templates (a
//    few arguments with values, a shared pin list and a netlist of its
//    own each), the HARL index naming three libraries, and the VHDL index
//    naming two libraries of 1,000 templates each; every database saved
//    in form 1.
// 2. In a fresh process (so that resident memory is that of the directory
//    alone), with ZARN_HOME naming the home: initDefaultTemplDbs on the
//    default directory (connect only), then one template of a HARL
//    library read through the library map, then every database of the
//    directory loaded entirely.  Reports the times and the resident memory
//    (VmRSS) at each step.
//
// 3. For reference, connects one more database to the main library file
//    directly (Nuv_TemplDb::connectDb): what initDefaultTemplDbs costs
//    beyond it is the directory's own share (index files, library map).
//
// Connecting reads the template index of each file (every entry's key and
// position) and no record, so it should cost a small fraction of loading
// everything, in time and in memory.
//
// Usage: dir_bench [scratch directory]   (default /tmp)
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../tests/support/nuvTemplDirTestAccess.h"
#include "nuv.h"

namespace {

using Clock = std::chrono::steady_clock;
using Access = Nuv_TemplDirTestAccess;

const int kMainTemplates = 100000;
const int kVhdlTemplates = 1000;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Resident memory of this process in kB, from /proc/self/status.
long vmRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmRSS:") == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

std::string templName(const char* prefix, int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%06d", prefix, i);
    return buf;
}

// Adds template `name` (number `i`) through the builder.
void addTemplate(Nuv_DbBuilder& b, const std::string& name, int i) {
    static const char* const partTypes[] = {"opamp", "resistor", "capacitor", "diode", "switch"};
    static const char* const pinNames[] = {"p", "n", "vdd", "vss"};
    char text[64];

    Nuv_ParamList* args = new Nuv_ParamList(3);
    std::snprintf(text, sizeof text, "%d.%03d", i / 1000, i % 1000);
    args->setParam(0, b.createNumberParam("gain", nullptr), b.createNumberValue(text, nullptr));
    std::snprintf(text, sizeof text, "%de3", i % 97 + 1);
    args->setParam(1, b.createRealParam("r", "", nullptr), b.createRealValue(text, nullptr));
    args->setParam(2, b.createStringParam("part_type", nullptr),
                   b.createStringValue(partTypes[i % 5], nullptr));

    int numPins = 2 + i % 3;
    Nuv_NPVarList* pins = new Nuv_NPVarList(numPins);
    for (int p = 0; p < numPins; ++p) {
        pins->setNPVar(p, b.createNPVar(pinNames[p], NUV_NPVAR_PIN, "electrical", nullptr,
                                        NUV_STATE_DIR_NONE, nullptr, nullptr));
    }
    Nuv_Netlist* netlist = new Nuv_Netlist(2);
    for (int n = 0; n < 2; ++n) {
        std::snprintf(text, sizeof text, "x%d_%d", i, n);
        netlist->setNode(n, text);
    }
    b.createTemplInfo(name.c_str(), args, nullptr, pins, nullptr, netlist, nullptr, nullptr,
                      Nuv::LANG_HARL);
}

// Saves a database of `count` templates named prefix000000... to `path`.
void saveLibrary(const std::string& path, const char* prefix, int count) {
    Nuv_TemplDir scratch;
    Nuv_DbBuilder builder(scratch, Nuv::DUP_THROW);
    for (int i = 0; i < count; ++i) addTemplate(builder, templName(prefix, i), i);
    builder.getDatabase()->saveDb(path.c_str(), Nuv::FILE_RWFILE);
}

void writeText(const std::string& path, const char* text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Measures the installed libraries under ZARN_HOME in this process (run as
// "dir_bench --measure <main library file>") and prints the table.
int measure(const char* mainPath) {
    Nuv::init();
    long rss0 = vmRssKb();
    const Nuv_TemplDir& dir = Nuv_TemplDir::getDefaultDir();
    Clock::time_point t0 = Clock::now();
    dir.initDefaultTemplDbs();
    Clock::time_point t1 = Clock::now();
    long rssConnected = vmRssKb();
    Clock::time_point a0 = Clock::now();
    dir.initDefaultTemplDbs();  // connected already: nothing to do
    Clock::time_point t2 = Clock::now();

    Nuv_TemplDb* main = Access::libraryMap()["analog"];
    const Nuv_TemplInfo* one =
        main ? main->findTempl(templName("t", kMainTemplates / 2).c_str()) : nullptr;
    Clock::time_point t3 = Clock::now();
    if (!one) {
        std::fprintf(stderr, "template not found\n");
        return 1;
    }

    size_t templates = 0;
    for (size_t i = 0; i < Access::numDbs(dir); ++i) {
        const Nuv_TemplDb* db = Access::templDbAt(dir, i);
        db->loadAllData();
        db->applyToTemplEntries(
            [](const Nuv_TemplDb&, const Nuv_TemplEntry&, void* n) {
                ++*static_cast<size_t*>(n);
                return true;
            },
            &templates);
    }
    Clock::time_point t4 = Clock::now();
    long rssLoaded = vmRssKb();

    Clock::time_point r0 = Clock::now();
    {
        Nuv_TemplDb reference;
        reference.connectDb(mainPath, Nuv::FILE_RWFILE);
    }
    Clock::time_point r1 = Clock::now();

    std::printf("%zu databases, %zu templates\n\n", Access::numDbs(dir), templates);
    std::printf("%-34s %10s %10s\n", "step", "time (s)", "VmRSS kB");
    std::printf("%-34s %10s %10ld\n", "before", "", rss0);
    std::printf("%-34s %10.4f %10ld\n", "initDefaultTemplDbs (connect)", seconds(t0, t1),
                rssConnected);
    std::printf("%-34s %10.6f\n", "initDefaultTemplDbs again", seconds(a0, t2));
    std::printf("%-34s %10.6f\n", "one template via the library map", seconds(t2, t3));
    std::printf("%-34s %10.4f %10ld\n", "loading everything", seconds(t3, t4), rssLoaded);
    std::printf("%-34s %10.4f\n", "connectDb of the main file alone", seconds(r0, r1));
    std::printf("\nconnect / load all: time %.1f%%, added memory %.1f%%\n",
                100.0 * seconds(t0, t1) / seconds(t3, t4),
                100.0 * (rssConnected - rss0) / (rssLoaded - rss0));
    delete &dir;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--measure") == 0) return measure(argv[2]);

    const std::string scratch = argc > 1 ? argv[1] : "/tmp";
    const std::string home = scratch + "/nuv_dir_bench_" + std::to_string(getpid());
    std::filesystem::create_directories(home + "/lib");
    Nuv::init();

    std::printf("template directory, installed libraries in form 1\n");
    Clock::time_point b0 = Clock::now();
    saveLibrary(home + "/lib/corvane.qo_nuv_bi", "t", kMainTemplates);
    saveLibrary(home + "/lib/vhdl_a.qo_nuv_bi", "va", kVhdlTemplates);
    saveLibrary(home + "/lib/vhdl_b.qo_nuv_bi", "vb", kVhdlTemplates);
    writeText(home + "/lib/index.qo_harl_libraries", "analog digital mixed\n");
    writeText(home + "/lib/index.qo_vhdl_libraries", "vhdl_a\nvhdl_b\n");
    Clock::time_point b1 = Clock::now();
    std::printf("built and saved in %.2f s: main database %ld bytes\n\n", seconds(b0, b1),
                static_cast<long>(std::filesystem::file_size(home + "/lib/corvane.qo_nuv_bi")));

    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        setenv("ZARN_HOME", home.c_str(), 1);
        const std::string mainPath = home + "/lib/corvane.qo_nuv_bi";
        execl(argv[0], argv[0], "--measure", mainPath.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);

    std::filesystem::remove_all(home);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
