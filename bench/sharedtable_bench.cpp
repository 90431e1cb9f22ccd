// Shared-table insertion and index restoring.
//
// 1. Inserts 200,000 definitions, of which 20,000 are distinct, into one
//    shared table, the way the database builder does (a definition equal
//    to a stored one is deleted by the caller), and reports the mean time
//    per insert over the first 20k, 100k and 200k inserts and over each
//    stretch between them.  Matching is a hash lookup, so the time per
//    insert must stay flat: total time grows linearly.
// 2. Saves a sorted index of 100,000 named entries, restores it, and
//    counts the objects read while restoring (there must be none) and the
//    time the restore takes.
//
// Usage: sharedtable_bench [directory for the scratch file]
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "nuv.h"

namespace {

int restores = 0;

// A definition with an int payload; equal when the payloads are.
class BenchDefn : public Nuv_Sharable {
  public:
    explicit BenchDefn(int payload = 0) : payload_(payload) {}
    RWClassID isA() const override { return 1001; }
    RWCollectable* newSpecies() const override { return new BenchDefn; }
    int compareTo(const RWCollectable* other) const override {
        int c = Nuv_Sharable::compareTo(other);
        if (c != 0) return c;
        int o = static_cast<const BenchDefn*>(other)->payload_;
        return payload_ < o ? -1 : (payload_ > o ? 1 : 0);
    }
    unsigned hash() const override { return Nuv_Hash(payload_).mixIn(1001u).val() * 2654435761u; }
    void saveGuts(RWvostream& os) const override { os << payload_; }
    void saveGuts(RWFile& f) const override { f.Write(payload_); }
    void restoreGuts(RWvistream& is) override {
        ++restores;
        is >> payload_;
    }
    void restoreGuts(RWFile& f) override {
        ++restores;
        f.Read(payload_);
    }
    std::ostream& write(std::ostream& os, Nuv_OstreamIndent&,
                        const Nuv_OutputFormat&) const override {
        return os << payload_;
    }

  private:
    int payload_;
};

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

bool benchInsert() {
    const int total = 200000, distinct = 20000;
    const int checkpoints[] = {20000, 100000, 200000};
    double at[3] = {0, 0, 0};
    Nuv_SharedTable table;
    int next = 0;
    Clock::time_point start = Clock::now();
    for (int i = 1; i <= total; ++i) {
        // Scatter the payloads so that repeats do not arrive in runs.
        BenchDefn* d = new BenchDefn(static_cast<int>((i * 7919LL) % distinct));
        unsigned before = table.entries();
        table.insert(d);
        if (table.entries() == before) delete d;  // a repeat stays the caller's
        if (i == checkpoints[next]) at[next++] = seconds(start, Clock::now());
    }
    std::printf("Shared table: %d inserts, %u distinct definitions, %zu buckets\n", total,
                table.entries(), table.dictionaryBuckets());
    std::printf("  %8s %14s %20s\n", "inserts", "mean ns/insert", "ns/insert in stretch");
    int prev = 0;
    double prevT = 0;
    for (int k = 0; k < 3; ++k) {
        std::printf("  %8d %14.1f %20.1f\n", checkpoints[k], at[k] * 1e9 / checkpoints[k],
                    (at[k] - prevT) * 1e9 / (checkpoints[k] - prev));
        prev = checkpoints[k];
        prevT = at[k];
    }
    // Linear growth: the mean time per insert at 200k is no more than a small
    // factor above that at 20k (the first stretch also pays for storing
    // every distinct definition, so it is the dearest).
    double ratio = (at[2] / checkpoints[2]) / (at[0] / checkpoints[0]);
    bool linear = ratio < 2.0 && table.entries() == unsigned(distinct);
    std::printf("  mean per insert at 200k / at 20k = %.2f: %s\n", ratio,
                linear ? "linear" : "NOT LINEAR");
    return linear;
}

bool benchRestore(const std::string& dir) {
    const int n = 100000;
    std::string path = dir + "/sharedtable_bench_index.bin";
    {
        Nuv_SortedDbIndex index;
        char name[32];
        for (int i = 0; i < n; ++i) {
            std::snprintf(name, sizeof name, "templ%06d", i);
            index.insert(new Nuv_NamedDbEntry(name, new BenchDefn(i)));
        }
        std::ofstream ofs(path, std::ios::binary | std::ios::trunc);
        RWbostream os(ofs);
        rwStreamRegister(&os, NUV_RWSTREAM_BINARY_OUT, nullptr);
        index.saveGuts(os);
        os.flush();
        rwStreamUnregister(&os);
        if (!os.good()) {
            std::printf("Index save failed\n");
            return false;
        }
    }
    std::ifstream ifs(path, std::ios::binary);
    RWbistream is(ifs);
    rwStreamRegister(&is, NUV_RWSTREAM_BINARY_IN, nullptr);
    Nuv_SortedDbIndex index;
    restores = 0;
    Clock::time_point t0 = Clock::now();
    index.restoreGuts(is);
    Clock::time_point t1 = Clock::now();
    int readWhileRestoring = restores;
    index.setStreamSource(&is);
    RWCollectableString key("templ054321");
    Nuv_DbEntry* entry = index.find(&key);
    RWCollectable* object = index.getObject(entry);
    int afterOneLookup = restores;
    rwStreamUnregister(&is);
    std::remove(path.c_str());

    bool ok = is.good() && index.entries() == size_t(n) && readWhileRestoring == 0 && object &&
              afterOneLookup == 1;
    std::printf(
        "Index restore: %zu entries in %.1f ms, objects read while restoring: %d, "
        "after one lookup: %d: %s\n",
        index.entries(), seconds(t0, t1) * 1e3, readWhileRestoring, afterOneLookup,
        ok ? "lazy" : "NOT LAZY");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Nuv::init();
    rwAddToFactory([]() -> RWCollectable* { return new BenchDefn; }, 1001, "BenchDefn");
    std::string dir = argc > 1 ? argv[1] : "/tmp";
    bool ok = benchInsert();
    ok = benchRestore(dir) && ok;
    return ok ? 0 : 1;
}
