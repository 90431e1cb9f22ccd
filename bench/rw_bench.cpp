// Throughput of the four stored forms of the collection and persistence
// layer against plain stdio.
//
// Writes and reads 1,000,000 ints and 100,000 short strings (RWCString
// saveOn/restoreFrom) through RWFile and the binary, endian and portable
// virtual streams, to a file in /tmp.  For comparison it writes and reads
// the same bytes as the binary forms (4-byte ints; a string as its 4-byte
// length and its characters) with fwrite/fread, once with one call per
// value and once with one call for everything.  Each figure is the best of
// several runs; the data always goes through the file system cache.
//
// Usage: rw_bench [runs]   (default 5)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "nuvRw.h"

namespace {

// Times each of the four stored forms on ints and then on strings, then times raw stdio, all on
// one scratch path in /tmp that every run overwrites and that is removed only after the raw
// timings. withWriter and withReader build the concrete stream for a Form and pass it to a generic
// lambda, and putInt/getInt or saveOn/restoreFrom then resolve to the RWFile or virtual-stream
// overload. Each read pass is checked against a reference sum or length taken from the in-memory
// data. Rows are gathered first and printed at the end, each divided by the raw times of its data
// kind.
const int kInts = 1000000;
const int kStrings = 100000;

enum class Form { File, Binary, Endian, Portable };
// The order of this array is the order in which forms are timed and their rows are printed.
const Form kForms[] = {Form::File, Form::Binary, Form::Endian, Form::Portable};
const char* formName(Form f) {
    switch (f) {
        case Form::File:
            return "RWFile";
        case Form::Binary:
            return "binary";
        case Form::Endian:
            return "endian";
        case Form::Portable:
            return "portable";
    }
    return "?";
}

std::vector<int> makeInts() {
    std::vector<int> v(kInts);
    unsigned x = 12345;
    for (int& i : v) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every run and
        // covers the whole int range, which is why sums elsewhere use long long.
        x = x * 1103515245u + 12345u;
        i = static_cast<int>(x);
    }
    return v;
}

std::vector<RWCString> makeStrings() {
    std::vector<RWCString> v;
    v.reserve(kStrings);
    for (int i = 0; i < kStrings; ++i) {
        // i * 7919 stays below 2^31 (99999 * 7919 = 791,892,081), so the int never overflows;
        // names run from "tmpl_0" to at most 12 characters.
        v.emplace_back(("tmpl_" + std::to_string(i * 7919 % 1000003)).c_str());
    }
    return v;
}

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Best time of `runs` calls of fn.
double best(int runs, const std::function<void()>& fn) {
    // Starts above any real time so the first run always replaces it; main never passes fewer than
    // one run.
    double b = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        fn();
        b = std::min(b, msSince(t0));
    }
    return b;
}

long fileSize(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    // Returns -1 when the file cannot be opened.
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fclose(f);
    return n;
}

void fail(const char* what) {
    std::fprintf(stderr, "rw_bench: %s\n", what);
    std::exit(1);
}

// Runs fn on an output of `form` over `path`.
template <class Fn>
void withWriter(Form form, const std::string& path, Fn fn) {
    // RWFile is not a virtual stream, so it gets its own branch and its own error check through
    // Close().
    if (form == Form::File) {
        RWFile f(path.c_str(), "wb");
        fn(f);
        if (!f.Close()) fail("RWFile write failed");
        return;
    }
    // Truncating lets every timed run start from an empty file instead of appending to the last
    // one.
    std::ofstream os(path, std::ios::binary | std::ios::trunc);
    bool ok = false;
    if (form == Form::Binary) {
        RWbostream s(os);
        fn(s);
        // Flushing the virtual stream before os.close() pushes its buffered bytes into the
        // ofstream, so they are counted in the write time and checked here.
        ok = s.flush().good();
    } else if (form == Form::Endian) {
        RWeostream s(os);
        fn(s);
        ok = s.flush().good();
    } else {
        RWpostream s(os);
        fn(s);
        ok = s.flush().good();
    }
    // The ofstream is closed before the check because the close itself writes out the remaining
    // buffer and can set failbit.
    os.close();
    if (!ok || os.fail()) fail("stream write failed");
}

template <class Fn>
void withReader(Form form, const std::string& path, Fn fn) {
    if (form == Form::File) {
        RWFile f(path.c_str(), "rb");
        fn(f);
        // good() is read after fn, so it reports a failure of any value read in the loop.
        if (!f.good()) fail("RWFile read failed");
        return;
    }
    std::ifstream is(path, std::ios::binary);
    bool ok = false;
    if (form == Form::Binary) {
        RWbistream s(is);
        fn(s);
        ok = s.good();
    } else if (form == Form::Endian) {
        RWeistream s(is);
        fn(s);
        ok = s.good();
    } else {
        RWpistream s(is);
        fn(s);
        ok = s.good();
    }
    if (!ok) fail("stream read failed");
}

// Inside the generic lambdas in main, RWFile picks the RWFile overloads and the three stream
// classes bind to the RWvostream/RWvistream ones.
void putInt(RWvostream& s, int v) { s << v; }
void putInt(RWFile& f, int v) { f.Write(v); }
void getInt(RWvistream& s, int& v) { s >> v; }
void getInt(RWFile& f, int& v) { f.Read(v); }

struct Row {
    std::string form;
    std::string data;
    // Size in units of 10^6 bytes of the file left by the last write run.
    double mb;
    double writeMs;
    double readMs;
};

// The bytes of the binary forms, as one image.
std::string binaryImage(const std::vector<int>& ints) {
    // Assumes a 4-byte int; the bytes come out in host order, as fwrite of each int would write
    // them.
    return std::string(reinterpret_cast<const char*>(ints.data()), ints.size() * 4);
}

std::string binaryImage(const std::vector<RWCString>& strings) {
    std::string out;
    for (const RWCString& s : strings) {
        unsigned n = static_cast<unsigned>(s.length());
        // Each string is a 4-byte host-order length, then its characters with no terminator, the
        // same layout the per-value raw writer produces.
        out.append(reinterpret_cast<const char*>(&n), 4);
        out.append(s.data(), n);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for a non-number, which std::max raises to one run.
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // The process id keeps simultaneous runs from sharing a scratch file.
    const std::string path = "/tmp/nuv_rw_bench_" + std::to_string(getpid());
    const std::vector<int> ints = makeInts();
    const std::vector<RWCString> strings = makeStrings();
    long long intSum = 0;
    for (int v : ints) intSum += v;
    std::vector<Row> rows;

    for (Form form : kForms) {
        // ints
        double w = best(runs, [&] {
            withWriter(form, path, [&](auto& s) {
                for (int v : ints) putInt(s, v);
            });
        });
        // Every write run writes the same bytes, so the size after the last run stands for all of
        // them.
        double mb = fileSize(path) / 1e6;
        double r = best(runs, [&] {
            // Declared inside the timed call so each run starts at zero and the check covers that
            // run alone.
            long long sum = 0;
            withReader(form, path, [&](auto& s) {
                int v = 0;
                for (int i = 0; i < kInts; ++i) {
                    getInt(s, v);
                    sum += v;
                }
            });
            if (sum != intSum) fail("ints read back wrong");
        });
        rows.push_back({formName(form), "ints", mb, w, r});

        // strings
        w = best(runs, [&] {
            withWriter(form, path, [&](auto& s) {
                for (const RWCString& v : strings) v.saveOn(s);
            });
        });
        mb = fileSize(path) / 1e6;
        r = best(runs, [&] {
            size_t total = 0;
            withReader(form, path, [&](auto& s) {
                // One RWCString is reused, so restoreFrom overwrites it each time.
                RWCString v;
                for (int i = 0; i < kStrings; ++i) {
                    v.restoreFrom(s);
                    total += v.length();
                }
            });
            // The expected character count is the image size less the 4 length bytes per string;
            // building the image happens inside the timed read.
            if (total != binaryImage(strings).size() - 4u * kStrings)
                fail("strings read back wrong");
        });
        rows.push_back({formName(form), "strings", mb, w, r});
    }

    // Raw stdio: one call per value, and one bulk call, of the binary bytes.
    struct Raw {
        double perValueWrite, perValueRead, bulkWrite, bulkRead, mb;
    };
    auto rawInts = [&]() {
        // Value-initialised, so any field left unset reads as zero.
        Raw raw{};
        raw.perValueWrite = best(runs, [&] {
            FILE* f = std::fopen(path.c_str(), "wb");
            for (int v : ints) std::fwrite(&v, 4, 1, f);
            if (std::fclose(f) != 0) fail("fwrite");
        });
        raw.perValueRead = best(runs, [&] {
            FILE* f = std::fopen(path.c_str(), "rb");
            long long sum = 0;
            int v;
            for (int i = 0; i < kInts; ++i) {
                if (std::fread(&v, 4, 1, f) != 1) fail("fread");
                sum += v;
            }
            std::fclose(f);
            if (sum != intSum) fail("raw ints wrong");
        });
        const std::string image = binaryImage(ints);
        // Allocated outside the timed call so that only fread is measured.
        std::string back(image.size(), '\0');
        raw.bulkWrite = best(runs, [&] {
            FILE* f = std::fopen(path.c_str(), "wb");
            std::fwrite(image.data(), 1, image.size(), f);
            if (std::fclose(f) != 0) fail("fwrite");
        });
        raw.bulkRead = best(runs, [&] {
            FILE* f = std::fopen(path.c_str(), "rb");
            if (std::fread(&back[0], 1, back.size(), f) != back.size()) fail("fread");
            std::fclose(f);
        });
        raw.mb = image.size() / 1e6;
        return raw;
    };
    auto rawStrings = [&]() {
        Raw raw{};
        raw.perValueWrite = best(runs, [&] {
            FILE* f = std::fopen(path.c_str(), "wb");
            for (const RWCString& s : strings) {
                unsigned n = static_cast<unsigned>(s.length());
                std::fwrite(&n, 4, 1, f);
                std::fwrite(s.data(), 1, n, f);
            }
            if (std::fclose(f) != 0) fail("fwrite");
        });
        raw.perValueRead = best(runs, [&] {
            FILE* f = std::fopen(path.c_str(), "rb");
            // 256 bytes is enough because no generated string exceeds 12 characters; a longer
            // length is treated as a read failure.
            char buf[256];
            size_t total = 0;
            for (int i = 0; i < kStrings; ++i) {
                unsigned n = 0;
                if (std::fread(&n, 4, 1, f) != 1 || n > sizeof(buf) ||
                    std::fread(buf, 1, n, f) != n) {
                    fail("fread");
                }
                total += n;
            }
            std::fclose(f);
            // Only a zero total is caught here; per-string lengths are checked only through fread
            // counts.
            if (total == 0) fail("raw strings wrong");
        });
        const std::string image = binaryImage(strings);
        std::string back(image.size(), '\0');
        raw.bulkWrite = best(runs, [&] {
            FILE* f = std::fopen(path.c_str(), "wb");
            std::fwrite(image.data(), 1, image.size(), f);
            if (std::fclose(f) != 0) fail("fwrite");
        });
        raw.bulkRead = best(runs, [&] {
            FILE* f = std::fopen(path.c_str(), "rb");
            if (std::fread(&back[0], 1, back.size(), f) != back.size()) fail("fread");
            std::fclose(f);
        });
        raw.mb = image.size() / 1e6;
        return raw;
    };
    const Raw ri = rawInts();
    const Raw rs = rawStrings();
    // Removed only after the raw timings, which reuse the same path.
    std::remove(path.c_str());

    std::printf("%d ints, %d strings; best of %d runs; ratios are form time / raw time\n", kInts,
                kStrings, runs);
    std::printf("%-10s %-8s %7s %9s %9s | %9s %9s | %9s %9s\n", "form", "data", "MB", "write ms",
                "read ms", "w/perval", "r/perval", "w/bulk", "r/bulk");
    // Every column after "read ms" divides this row's time by a raw time of the same data kind, so
    // a raw row's ratio against its own method prints 1.00.
    auto line = [](const char* form, const char* data, double mb, double w, double r,
                   const Raw& raw) {
        std::printf("%-10s %-8s %7.2f %9.2f %9.2f | %9.2f %9.2f | %9.2f %9.2f\n", form, data, mb, w,
                    r, w / raw.perValueWrite, r / raw.perValueRead, w / raw.bulkWrite,
                    r / raw.bulkRead);
    };
    // Raw rows come first for each data kind, followed by the stored forms in kForms order.
    line("raw/value", "ints", ri.mb, ri.perValueWrite, ri.perValueRead, ri);
    line("raw/bulk", "ints", ri.mb, ri.bulkWrite, ri.bulkRead, ri);
    for (const Row& row : rows) {
        if (row.data == "ints") line(row.form.c_str(), "ints", row.mb, row.writeMs, row.readMs, ri);
    }
    line("raw/value", "strings", rs.mb, rs.perValueWrite, rs.perValueRead, rs);
    line("raw/bulk", "strings", rs.mb, rs.bulkWrite, rs.bulkRead, rs);
    for (const Row& row : rows) {
        if (row.data == "strings") {
            line(row.form.c_str(), "strings", row.mb, row.writeMs, row.readMs, rs);
        }
    }
    // Its MB column therefore differs from the binary rows.
    std::printf("(the portable form is text: its bytes differ from the raw ones)\n");
    return 0;
}
