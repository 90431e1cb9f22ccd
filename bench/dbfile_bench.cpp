// Database files: saving, connecting and lazy reading of a generated
// database.
//
// 1. Builds a database of 100,000 templates with the database builder.
//    Every template has a few arguments with values (a number, a real, a
//    string part type and an enumeration), a list of two to four pins
//    (a handful of distinct lists, shared), and a netlist of its own; one
//    in four also has a local mfr_info structure listing its libraries.
// 2. Saves it in each of the four forms and reports the time and the file
//    size.
// 3. For each form, in a fresh process (so that resident memory is that
//    of the reading database alone): connects to the file, reads one
//    template and then its arguments, then loads everything; reports the
//    processor times (the least of five rounds; the machine may be shared,
//    so elapsed time would measure the neighbours) and the resident memory
//    before connecting, after connecting and after loading everything, in
//    kB: all of it (VmRSS, which includes the pages of the shared
//    libraries' code that the process has touched), and the process's own
//    (RssAnon); "net" is the ratio of what connecting and loading added to
//    VmRSS.
// 4. Saves databases of 25,000, 50,000 and 100,000 templates in the binary
//    form (the least of three saves each) and reports the time per
//    template: saving is one pass, so it must stay flat.
//
// Goals: connecting costs at most 5% of loading everything, and memory
// after connecting is at most 10% of memory after loading everything.
//
// Usage: dbfile_bench [scratch directory]   (default /tmp)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "benchTiming.h"
#include "nuv.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// A field of /proc/self/status in kB: "VmRSS" (all resident memory) or
// "RssAnon" (resident memory of the process's own, without the mapped
// files, chiefly the code of the shared libraries).
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
    }
    return -1;
}

struct Resident {
    long all = 0;   // VmRSS
    long anon = 0;  // RssAnon
    static Resident now() { return Resident{statusKb("VmRSS"), statusKb("RssAnon")}; }
};

long fileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

char** literals(std::initializer_list<const char*> names) {
    char** array = new char*[names.size()];
    int i = 0;
    for (const char* name : names) array[i++] = Nuv::copyString(name, false, true);
    return array;
}

Nuv_Value** values(std::initializer_list<Nuv_Value*> items) {
    Nuv_Value** array = new Nuv_Value*[items.size()];
    int i = 0;
    for (Nuv_Value* v : items) array[i++] = v;
    return array;
}

std::string templName(int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "t%06d", i);
    return buf;
}

// Adds template `i` through the builder.
void addTemplate(Nuv_DbBuilder& b, int i) {
    static const char* const partTypes[] = {"opamp", "resistor", "capacitor", "diode", "switch"};
    static const char* const modes[] = {"lo", "mid", "hi"};
    static const char* const pinNames[] = {"p", "n", "vdd", "vss"};
    static const char* const libs[] = {"lib_a", "lib_b", "lib_c", "lib_d"};
    char text[64];

    b.createEnumDefn(0, 3, literals({"lo", "mid", "hi"}));
    Nuv_ParamList* args = new Nuv_ParamList(4);
    std::snprintf(text, sizeof text, "%d.%03d", i / 1000, i % 1000);
    args->setParam(0, b.createNumberParam("gain", nullptr), b.createNumberValue(text, nullptr));
    std::snprintf(text, sizeof text, "%de3", i % 97 + 1);
    args->setParam(1, b.createRealParam("r", "", nullptr), b.createRealValue(text, nullptr));
    args->setParam(2, b.createStringParam("part_type", nullptr),
                   b.createStringValue(partTypes[i % 5], nullptr));
    args->setParam(3, b.createEnumParam(0, "mode", nullptr),
                   b.createEnumValue(modes[i % 3], nullptr));

    int numPins = 2 + i % 3;
    Nuv_NPVarList* pins = new Nuv_NPVarList(numPins);
    for (int p = 0; p < numPins; ++p) {
        pins->setNPVar(p, b.createNPVar(pinNames[p], NUV_NPVAR_PIN, "electrical", nullptr,
                                        NUV_STATE_DIR_NONE, nullptr, nullptr));
    }

    Nuv_Netlist* netlist = new Nuv_Netlist(3);
    for (int n = 0; n < 3; ++n) {
        std::snprintf(text, sizeof text, "x%d_%d", i, n);
        netlist->setNode(n, text);
    }

    Nuv_ParamList* locals = nullptr;
    if (i % 4 == 0) {
        b.createEnumDefn(2, 4, literals({"lib_a", "lib_b", "lib_c", "lib_d"}));
        Nuv_ParamList* fields = new Nuv_ParamList(1);
        fields->setParam(
            0, b.createEnumParam(2, "libs", new Nuv_ArrayDefn(1, new int[2]{0, 9}, nullptr)),
            nullptr);
        b.createStrucDefn(1, fields, true);
        locals = new Nuv_ParamList(1);
        locals->setParam(
            0, b.createStrucParam(1, "mfr_info", nullptr),
            b.createCompositeValue(
                1,
                values({b.createArrayValue(2,
                                           values({b.createEnumValue(libs[i % 4], nullptr),
                                                   b.createEnumValue(libs[(i + 1) % 4], nullptr)}),
                                           "libs")}),
                nullptr));
    }
    b.createTemplInfo(templName(i).c_str(), args, nullptr, pins, locals, netlist, nullptr, nullptr,
                      Nuv::LANG_HARL);
    b.setPackCode(templName(i).c_str(), i);
}

const Nuv::FileFormat kForms[] = {Nuv::FILE_RWFILE, Nuv::FILE_BINARY, Nuv::FILE_ENDIAN,
                                  Nuv::FILE_PORTABLE};
const char* const kFormNames[] = {"", "rwfile", "binary", "endian", "portable"};

// Measures connecting to `path` in a fresh process (run as
// "dbfile_bench --measure path form count") and prints one line.  Memory
// is taken on the first round, in a heap that has held nothing else; the
// times are the least of kRounds rounds, since the machine may be shared.
const int kRounds = 5;

int measure(const char* path, int form, int count) {
    Nuv::init();
    Resident before = Resident::now(), connected, loaded;
    double connect = 1e9, first = 1e9, args = 1e9, load = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        double t0 = benchtiming::threadSeconds();
        std::unique_ptr<Nuv_TemplDb> db(new Nuv_TemplDb);
        db->connectDb(path, static_cast<Nuv::FileFormat>(form));
        double t1 = benchtiming::threadSeconds();
        if (round == 0) connected = Resident::now();
        const Nuv_TemplInfo* templ = db->findTempl(templName(count / 2).c_str());
        double t2 = benchtiming::threadSeconds();
        const Nuv_Value* value = nullptr;
        if (!templ || !templ->findSimpleArg("gain", &value) || !value) {
            std::fprintf(stderr, "template not found\n");
            return 1;
        }
        double t3 = benchtiming::threadSeconds();
        db->loadAllData();
        double t4 = benchtiming::threadSeconds();
        if (round == 0) loaded = Resident::now();
        connect = std::min(connect, t1 - t0);
        first = std::min(first, t2 - t1);
        args = std::min(args, t3 - t2);
        load = std::min(load, t4 - t3);
    }
    std::printf(
        "%-9s %9.4f %9.6f %9.4f %8.3f %8.1f%% %8ld %8ld %8ld %8.1f%% %8ld %8ld %8ld %8.1f%% "
        "%8.1f%%\n",
        kFormNames[form], connect, first, args, load, 100.0 * connect / load, before.all,
        connected.all, loaded.all, 100.0 * connected.all / loaded.all, before.anon, connected.anon,
        loaded.anon, 100.0 * connected.anon / loaded.anon,
        100.0 * (connected.all - before.all) / (loaded.all - before.all));
    return 0;
}

// Runs the measurement in a new process of this program.
void measureInChild(const char* self, const std::string& path, int form, int count) {
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        std::string formText = std::to_string(form);
        std::string countText = std::to_string(count);
        execl(self, self, "--measure", path.c_str(), formText.c_str(), countText.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--measure") == 0) {
        return measure(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    }
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    const std::string base = dir + "/nuv_dbfile_bench_" + std::to_string(getpid());
    Nuv::init();
    const int count = 100000;

    std::printf("database files, %d templates\n\n", count);
    {
        Nuv_TemplDir templDir;
        Nuv_DbBuilder builder(templDir, Nuv::DUP_THROW);
        Clock::time_point t0 = Clock::now();
        for (int i = 0; i < count; ++i) addTemplate(builder, i);
        Clock::time_point t1 = Clock::now();
        Nuv_TemplDb& db = *builder.getDatabase();
        std::printf(
            "built in %.3f s: %u parameter types, %u connection-point definitions, "
            "%u netlists\n\n",
            seconds(t0, t1), db.getParamSharedTable().entries(), db.getNPVarsTable().entries(),
            db.getNetlistTable().entries());

        std::printf("%-9s %10s %12s\n", "form", "save (s)", "size (bytes)");
        for (Nuv::FileFormat form : kForms) {
            const std::string path = base + "." + kFormNames[form];
            Clock::time_point s0 = Clock::now();
            db.saveDb(path.c_str(), form);
            Clock::time_point s1 = Clock::now();
            std::printf("%-9s %10.3f %12ld\n", kFormNames[form], seconds(s0, s1), fileSize(path));
        }
    }

    std::printf("\nprocessor time in seconds, memory in kB\n");
    std::printf("%-9s %9s %9s %9s %8s %9s %8s %8s %8s %9s %8s %8s %8s %9s %9s\n", "form", "connect",
                "1st templ", "its args", "load all", "conn/load", "rss0", "rss conn", "rss all",
                "conn/all", "anon0", "anon con", "anon all", "conn/all", "net");
    for (Nuv::FileFormat form : kForms) {
        measureInChild(argv[0], base + "." + kFormNames[form], form, count);
    }

    std::printf("\nsaving in the binary form as the database grows\n");
    std::printf("%10s %10s %16s\n", "templates", "save (s)", "per template (us)");
    for (int n : {25000, 50000, 100000}) {
        Nuv_TemplDir templDir;
        Nuv_DbBuilder builder(templDir, Nuv::DUP_THROW);
        for (int i = 0; i < n; ++i) addTemplate(builder, i);
        const std::string path = base + ".grow";
        double best = 1e9;
        for (int round = 0; round < 3; ++round) {
            Clock::time_point s0 = Clock::now();
            builder.getDatabase()->saveDb(path.c_str(), Nuv::FILE_BINARY);
            best = std::min(best, seconds(s0, Clock::now()));
        }
        std::printf("%10d %10.3f %16.2f\n", n, best, 1e6 * best / n);
        std::remove(path.c_str());
        std::remove((path + ".bak").c_str());
    }

    for (Nuv::FileFormat form : kForms) {
        const std::string path = base + "." + kFormNames[form];
        std::remove(path.c_str());
        std::remove((path + ".bak").c_str());
    }
    return 0;
}
