// Template search over a database of 100,000 templates.
//
// Builds the database with the database builder (every template with a part
// type, two libraries and a number argument "gain"), saves it to a database
// file and connects a new database to that file, so that no record is in
// memory.  Then:
//   1. searches by part type, by library pattern, by both, and by name
//      pattern, and after each search prints the number of records the
//      search loaded: criteria on the entry key must load none;
//   2. prints the time of loading every record on a fresh connection, and
//      the time of a search on a parameter range (which must load every
//      record it tests) on another, beside the key searches.
// Exits with status 1 when a key search loaded a record or a result count
// is wrong.
//
// Usage: search_bench [directory for the scratch file] [file format 1-4]
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "nuv.h"

namespace {

const int N = 100000;
const int PART_TYPES = 10;  // "pt0" .. "pt9"
const int LIBS = 20;        // "lib00" .. "lib19"

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

Nuv_ArrayDefn* array1(int lo, int hi) { return new Nuv_ArrayDefn(1, new int[2]{lo, hi}, nullptr); }

// Template i: part type "pt<i%10>", libraries "lib<i%20>" and
// "lib<(i/20)%20>" (the first only when they coincide), gain = i % 1000.
void addTemplate(Nuv_DbBuilder& b, int i) {
    char name[32], partType[16], lib1[16], lib2[16], gain[16];
    std::snprintf(name, sizeof name, "t%06d", i);
    std::snprintf(partType, sizeof partType, "pt%d", i % PART_TYPES);
    std::snprintf(lib1, sizeof lib1, "lib%02d", i % LIBS);
    std::snprintf(lib2, sizeof lib2, "lib%02d", (i / LIBS) % LIBS);
    std::snprintf(gain, sizeof gain, "%d", i % 1000);
    int nLibs = i % LIBS == (i / LIBS) % LIBS ? 1 : 2;

    Nuv_ParamList* args = new Nuv_ParamList(2);
    args->setParam(0, b.createStringParam("part_type", nullptr),
                   b.createStringValue(partType, nullptr));
    args->setParam(1, b.createNumberParam("gain", nullptr), b.createNumberValue(gain, nullptr));

    char** literals = new char*[nLibs];
    literals[0] = Nuv::copyString(lib1, false, true);
    if (nLibs == 2) literals[1] = Nuv::copyString(lib2, false, true);
    b.createEnumDefn(0, nLibs, literals);
    Nuv_ParamList* fields = new Nuv_ParamList(1);
    fields->setParam(0, b.createEnumParam(0, "libs", array1(0, nLibs - 1)), nullptr);
    b.createStrucDefn(1, fields, true);
    Nuv_Value** items = new Nuv_Value*[nLibs];
    items[0] = b.createEnumValue(lib1, nullptr);
    if (nLibs == 2) items[1] = b.createEnumValue(lib2, nullptr);
    Nuv_Value* libs = b.createArrayValue(nLibs, items, "libs");
    Nuv_ParamList* locals = new Nuv_ParamList(1);
    locals->setParam(0, b.createStrucParam(1, "mfr_info", nullptr),
                     b.createCompositeValue(
                         1, new Nuv_Value* [1] { libs }, nullptr));

    b.createTemplInfo(name, args, nullptr, nullptr, locals, nullptr, nullptr, nullptr,
                      Nuv::LANG_HARL);
}

int loadedRecords(const Nuv_TemplDb& db) {
    int count = 0;
    db.applyToTemplEntries(
        [](const Nuv_TemplDb&, const Nuv_TemplEntry& entry, void* data) {
            if (entry.isLoaded()) ++*static_cast<int*>(data);
            return true;
        },
        &count);
    return count;
}

size_t countOf(Nuv_NameList* list) {
    size_t n = list ? list->entries() : 0;
    delete list;
    return n;
}

std::unique_ptr<Nuv_TemplDb> connect(const std::string& path, Nuv::FileFormat format) {
    std::unique_ptr<Nuv_TemplDb> db(new Nuv_TemplDb);
    db->connectDb(path.c_str(), format);
    return db;
}

// Runs the search `runs` times on `db` and prints the best time, the hits
// and the records loaded afterwards.  Returns whether the count is
// `expected` and, for a key search, nothing was loaded.
bool timeSearch(const char* what, const Nuv_TemplDb& db, const Nuv_TemplSearchCriteria& criteria,
                size_t expected, bool keyOnly, int runs = 5) {
    double best = 1e30;
    size_t hits = 0;
    for (int r = 0; r < runs; ++r) {
        Clock::time_point t0 = Clock::now();
        hits = countOf(db.findTempls(criteria));
        double ms = msSince(t0);
        if (ms < best) best = ms;
    }
    int loaded = loadedRecords(db);
    bool ok = hits == expected && (!keyOnly || loaded == 0);
    std::printf("  %-34s %9.2f ms  %6zu hits  %6d records loaded  %s\n", what, best, hits, loaded,
                ok ? "ok" : "FAILED");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : "/tmp";
    Nuv::FileFormat format = static_cast<Nuv::FileFormat>(argc > 2 ? std::atoi(argv[2]) : 2);
    std::string path = dir + "/search_bench.qo_nuv_bi";
    Nuv::init();

    Clock::time_point t0 = Clock::now();
    {
        Nuv_TemplDir templDir;
        Nuv_DbBuilder builder(templDir, Nuv::DUP_THROW);
        for (int i = 0; i < N; ++i) addTemplate(builder, i);
        std::printf("Built %d templates in %.0f ms\n", N, msSince(t0));
        t0 = Clock::now();
        builder.getDatabase()->saveDb(path.c_str(), format);
        std::printf("Saved in file format %d in %.0f ms\n", static_cast<int>(format), msSince(t0));
    }

    bool ok = true;
    {
        t0 = Clock::now();
        std::unique_ptr<Nuv_TemplDb> db = connect(path, format);
        std::printf("Connected in %.0f ms; %d records loaded\n", msSince(t0), loadedRecords(*db));
        std::printf("Key searches on the connected database (best of 5):\n");

        Nuv_TemplSearchMatchPartType pt3("pt3");
        Nuv_TemplSearchMatchLibs lib05or07("lib0[57]");
        Nuv_TemplSearchMatchLibs lib13("lib13");
        Nuv_TemplSearchMatchTemplName names("t0012*");
        Nuv_TemplSearchAnd ptAndLib(pt3, lib13);
        // Expected counts, computed from the construction rule.
        size_t nPt3 = 0, nLib0507 = 0, nPt3Lib13 = 0;
        for (int i = 0; i < N; ++i) {
            int a = i % LIBS, b = (i / LIBS) % LIBS;
            bool has57 = a == 5 || a == 7 || b == 5 || b == 7;
            bool has13 = a == 13 || b == 13;
            nPt3 += i % PART_TYPES == 3;
            nLib0507 += has57;
            nPt3Lib13 += i % PART_TYPES == 3 && has13;
        }
        ok = timeSearch("part type \"pt3\"", *db, pt3, nPt3, true) && ok;
        ok = timeSearch("libraries \"lib0[57]\"", *db, lib05or07, nLib0507, true) && ok;
        ok = timeSearch("part type AND library \"lib13\"", *db, ptAndLib, nPt3Lib13, true) && ok;
        ok = timeSearch("name \"t0012*\"", *db, names, 100, true) && ok;
    }
    {
        std::unique_ptr<Nuv_TemplDb> db = connect(path, format);
        t0 = Clock::now();
        db->loadTempls();
        std::printf("Loading every record of a fresh connection: %9.2f ms  %6d records loaded\n",
                    msSince(t0), loadedRecords(*db));
    }
    {
        std::unique_ptr<Nuv_TemplDb> db = connect(path, format);
        typedef Nuv_TemplSearchMatchParamRange Range;
        Range gain(Nuv::PARAM_ARGS, "gain", 100, Range::OP_GREATER_EQUAL, 199, Range::OP_LESS_EQUAL,
                   false, false);
        std::printf("Template search on a fresh connection (first run loads every record):\n");
        ok = timeSearch("gain in [100, 199], first run", *db, gain, N / 10, false, 1) && ok;
        ok = timeSearch("gain in [100, 199], loaded", *db, gain, N / 10, false) && ok;
    }
    std::remove(path.c_str());
    std::remove((path + ".bak").c_str());
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
