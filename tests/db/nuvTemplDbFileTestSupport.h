// Test support for database files: a small database made by the database
// builder, a scratch directory per test, the four forms, text dumps, and
// access to the holders and sources of a connected database.
#ifndef NUV_TESTS_DB_TEMPLDBFILETESTSUPPORT_H
#define NUV_TESTS_DB_TEMPLDBFILETESTSUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "nuvDbBuilderTestSupport.h"

namespace dbfiletest {

const Nuv::FileFormat kFileForms[] = {Nuv::FILE_RWFILE, Nuv::FILE_BINARY, Nuv::FILE_ENDIAN,
                                      Nuv::FILE_PORTABLE};

inline const char* fileFormName(Nuv::FileFormat form) {
    switch (form) {
        case Nuv::FILE_RWFILE:
            return "RWFile";
        case Nuv::FILE_BINARY:
            return "Binary";
        case Nuv::FILE_ENDIAN:
            return "Endian";
        case Nuv::FILE_PORTABLE:
            return "Portable";
    }
    return "Unknown";
}

inline std::string formTestName(const testing::TestParamInfo<Nuv::FileFormat>& info) {
    return fileFormName(info.param);
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file at `path` by a new one holding `bytes`.  (Removing
// first, instead of truncating, spares the file system the flush some do
// when a file is truncated and rewritten.)
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::remove(path.c_str());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

inline Nuv_Value** values(std::initializer_list<Nuv_Value*> items) {
    Nuv_Value** array = new Nuv_Value*[items.size()];
    int i = 0;
    for (Nuv_Value* v : items) array[i++] = v;
    return array;
}

// Fills `b`'s database with three templates:
//   amp  HARL: arguments gain = 2.5, part_type = "opamp", mode (enum lo|hi)
//        = hi; local mfr_info (struc { libs: enum lib_a|lib_b|lib_c [0:9] })
//        = {libs: lib_a, lib_c}; pins p and n; netlist n1 n2; pack code 42.
//   res  VHDL-AMS: argument r = 1000.0 (real), part_type = "resistor"; the
//        same pins (a shared list); library clause ieee, use clause
//        ieee.math_real.all.
//   bare HARL, nothing.
inline void buildSmallDb(Nuv_DbBuilder& b) {
    using nuvbuildertest::array1;
    using nuvbuildertest::literals;
    using nuvbuildertest::netlist;
    auto pins = [&b]() {
        Nuv_NPVarList* list = new Nuv_NPVarList(2);
        list->setNPVar(0, b.createNPVar("p", NUV_NPVAR_PIN, "electrical", nullptr,
                                        NUV_STATE_DIR_NONE, nullptr, nullptr));
        list->setNPVar(1, b.createNPVar("n", NUV_NPVAR_PIN, "electrical", nullptr,
                                        NUV_STATE_DIR_NONE, nullptr, nullptr));
        return list;
    };

    b.createEnumDefn(0, 2, literals({"lo", "hi"}));
    b.createEnumDefn(2, 3, literals({"lib_a", "lib_b", "lib_c"}));
    Nuv_ParamList* mfrFields = new Nuv_ParamList(1);
    mfrFields->setParam(0, b.createEnumParam(2, "libs", array1(0, 9)), nullptr);
    b.createStrucDefn(1, mfrFields, true);
    Nuv_ParamList* args = new Nuv_ParamList(3);
    args->setParam(0, b.createNumberParam("gain", nullptr), b.createNumberValue("2.5", nullptr));
    args->setParam(1, b.createStringParam("part_type", nullptr),
                   b.createStringValue("opamp", nullptr));
    args->setParam(2, b.createEnumParam(0, "mode", nullptr), b.createEnumValue("hi", nullptr));
    Nuv_ParamList* locals = new Nuv_ParamList(1);
    locals->setParam(0, b.createStrucParam(1, "mfr_info", nullptr),
                     b.createCompositeValue(
                         1,
                         values({b.createArrayValue(2,
                                                    values({b.createEnumValue("lib_a", nullptr),
                                                            b.createEnumValue("lib_c", nullptr)}),
                                                    "libs")}),
                         nullptr));
    b.createTemplInfo("amp", args, nullptr, pins(), locals, netlist({"n1", "n2"}), nullptr, nullptr,
                      Nuv::LANG_HARL);
    b.setPackCode("amp", 42);

    Nuv_ParamList* resArgs = new Nuv_ParamList(2);
    resArgs->setParam(0, b.createRealParam("r", "", nullptr), b.createRealValue("1000.0", nullptr));
    resArgs->setParam(1, b.createStringParam("part_type", nullptr),
                      b.createStringValue("resistor", nullptr));
    b.createTemplInfo("res", resArgs, nullptr, pins(), nullptr, nullptr, netlist({"ieee"}),
                      netlist({"ieee.math_real.all"}), Nuv::LANG_VHDLAMS);

    b.createTemplInfo("bare", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      Nuv::LANG_HARL);
}

inline Nuv_OutputFormat textFormat(int major) {
    return Nuv_OutputFormat(static_cast<Nuv_OutputFormat::MajorOutputFormat>(major));
}

// The text dump of `db` in `major` format from indentation level `level`.
inline std::string dump(const Nuv_TemplDb& db, int major, int level = 0) {
    std::ostringstream os;
    Nuv_OstreamIndent indent;
    indent.setLevel(level);
    db.write(os, indent, textFormat(major));
    return os.str();
}

// The dump with every address (" @0x...") replaced by " @", so that dumps
// of two databases with the same contents compare equal.
inline std::string withoutAddresses(const std::string& text) {
    static const std::regex address("@0x[0-9a-f]+|@\\(nil\\)|@0\\b");
    return std::regex_replace(text, address, "@");
}

// The entry names (keys with their NULs) of `db` in index order.
inline std::vector<std::string> entryKeys(const Nuv_TemplDb& db) {
    std::vector<std::string> keys;
    db.applyToTemplEntries(
        [](const Nuv_TemplDb&, const Nuv_TemplEntry& entry, void* data) {
            static_cast<std::vector<std::string>*>(data)->push_back(entry.getName().std());
            return true;
        },
        &keys);
    return keys;
}

// The number of template entries of `db` whose record is in memory.
inline int loadedRecords(const Nuv_TemplDb& db) {
    int n = 0;
    db.applyToTemplEntries(
        [](const Nuv_TemplDb&, const Nuv_TemplEntry& entry, void* data) {
            if (entry.isLoaded()) ++*static_cast<int*>(data);
            return true;
        },
        &n);
    return n;
}

}  // namespace dbfiletest

// A scratch directory per test, and access to what a database keeps
// private about its file.
class Nuv_TemplDbFileTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { Nuv::init(); }

    void SetUp() override {
        static int serial = 0;
        dir_ = testing::TempDir() + "nuvdbfile_" + std::to_string(getpid()) + "_" +
               std::to_string(serial++);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }

    // A path in the scratch directory.
    std::string path(const std::string& leaf) const { return dir_ + "/" + leaf; }

    // The holder of table 0 (parameter types), 1 (connection points) or 2
    // (netlists); null when the database has none.
    static const Nuv_DbEntry* holder(const Nuv_TemplDb& db, int which) {
        const Nuv_DbEntry* holders[] = {db.paramTableHolder_, db.npVarsTableHolder_,
                                        db.netlistTableHolder_};
        return holders[which];
    }
    // Whether table `which` has been read (or made) in memory.
    static bool tableLoaded(const Nuv_TemplDb& db, int which) {
        const Nuv_DbEntry* h = holder(db, which);
        return h && h->isLoaded();
    }
    // The number of definitions of the loaded table `which` that are in
    // memory.
    static int loadedDefinitions(const Nuv_TemplDb& db, int which) {
        const Nuv_SharedTable* table =
            static_cast<const Nuv_SharedTable*>(holder(db, which)->getObject());
        int n = 0;
        table->getIndex().apply(
            [](Nuv_DbEntry* entry, void* data) {
                if (entry && entry->isLoaded()) ++*static_cast<int*>(data);
            },
            &n);
        return n;
    }
    static bool isConnected(const Nuv_TemplDb& db) {
        return db.dbSourceStream_ || db.dbSourceFile_;
    }
    // The registered source of a connected database (null otherwise), and
    // the template index's sources.
    static const void* source(const Nuv_TemplDb& db) {
        return db.dbSourceStream_ ? static_cast<const void*>(db.dbSourceStream_)
                                  : static_cast<const void*>(db.dbSourceFile_);
    }
    static const void* indexSource(const Nuv_TemplDb& db) {
        const Nuv_SortedDbIndex& index = db.getTemplIndex();
        return index.getStreamSource() ? static_cast<const void*>(index.getStreamSource())
                                       : static_cast<const void*>(index.getFileSource());
    }
    static const void* tableSource(const Nuv_TemplDb& db, int which) {
        const Nuv_SharedTable* table =
            static_cast<const Nuv_SharedTable*>(holder(db, which)->getObject());
        const Nuv_OrderedDbIndex& index = table->getIndex();
        return index.getStreamSource() ? static_cast<const void*>(index.getStreamSource())
                                       : static_cast<const void*>(index.getFileSource());
    }

    // The message of the RWxmsg `fn()` throws, or "(no throw)".
    template <class Fn>
    static std::string thrownText(Fn fn) {
        try {
            fn();
        } catch (const RWxmsg& x) {
            return x.why();
        }
        return "(no throw)";
    }

    std::string dir_;
};

#endif  // NUV_TESTS_DB_TEMPLDBFILETESTSUPPORT_H
