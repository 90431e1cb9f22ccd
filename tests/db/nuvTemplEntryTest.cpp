// Template entries: the key made of name, part type and libraries, the
// warnings about unexpected values, and entries saved and restored through
// a template index in the four stored forms.
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "nuvTemplDbTemplTestSupport.h"

using namespace templdbtest;

namespace {

// Each test gets its own database and a RecordMaker over it, so templates and definitions from one
// test never reach the next.
class TemplEntryTest : public testing::Test {
  protected:
    TemplEntryTest() : maker_(db_) {}

    // An entry for `record` (made by maker_, so it names db_).
    std::unique_ptr<Nuv_TemplEntry> entryFor(Nuv_TemplInfo* record, long long mtime = 0) {
        // The entry's key is built here from the record's arguments and locals, and any warnings
        // about unexpected values are printed during this call. The returned pointer owns only the
        // entry; the test expects getObject() to give back the same record.
        return std::unique_ptr<Nuv_TemplEntry>(new Nuv_TemplEntry(db_, record, mtime));
    }

    Nuv_TemplDb db_;
    // Declared after db_ on purpose: members are built in declaration order, and RecordMaker's
    // constructor already inserts the enumeration {a b c} and both mfr_info structures into db_.
    RecordMaker maker_;
};

// One key case: `record` is run against the fixture's maker inside the loop, so every record is
// built into db_. `key` is the whole expected key, and `partType` and `libs` are what the entry's
// accessors must return.
struct KeyCase {
    const char* what;
    std::function<Nuv_TemplInfo*(RecordMaker&)> record;
    std::string key;
    const char* partType;
    std::vector<std::string> libs;
};

TEST_F(TemplEntryTest, KeyHoldsNamePartTypeAndLibraries) {
    // A field is empty rather than dropped when a part is missing. For example, "libraries without
    // part type" expects "Amp\0\0c\0": the name (case kept), an empty part type, then one library.
    const KeyCase cases[] = {
        {"neither", [](RecordMaker& m) { return m.make("amp"); }, key({"amp", ""}), "", {}},
        {"part type only",
         [](RecordMaker& m) { return m.make("amp", str("opamp")); },
         key({"amp", "opamp"}),
         "opamp",
         {}},
        {"libraries a and b",
         [](RecordMaker& m) {
             // Libraries enter the key in array order, so a then b gives "amp\0pt\0a\0b\0".
             return m.make("amp", str("pt"), libsArray({enumValue("a"), enumValue("b")}));
         },
         key({"amp", "pt", "a", "b"}),
         "pt",
         {"a", "b"}},
        {"libraries without part type",
         [](RecordMaker& m) { return m.make("Amp", nullptr, libsArray({enumValue("c")})); },
         key({"Amp", "", "c"}),
         "",
         {"c"}},
        {"empty library array",
         [](RecordMaker& m) { return m.make("amp", str(""), libsArray({})); },
         key({"amp", ""}),
         "",
         {}},
        {"part type without value",
         [](RecordMaker& m) {
             // Bypasses make() so that "part_type" can be declared with a null value. The second
             // argument "kind" holds a string, yet the expected key shows that only "part_type"
             // feeds it.
             return m.makeWithArgs("amp",
                                   {{Access::make<Nuv_StringParamDecl>("part_type"), nullptr},
                                    {Access::make<Nuv_StringParamDecl>("kind"), str("opamp")}});
         },
         key({"amp", ""}),
         "",
         {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        Nuv_TemplInfo* record = c.record(maker_);
        std::unique_ptr<Nuv_TemplEntry> entry = entryFor(record, 77);
        // The key holds NULs, so it is compared as a std::string, which keeps them, and not as a C
        // string, which would stop at the first NUL.
        EXPECT_EQ(entry->getName().std(), c.key);
        EXPECT_STREQ(entry->getTemplName(), record->getName());
        EXPECT_STREQ(entry->getPartType(), c.partType);
        EXPECT_EQ(libsOf(*entry), c.libs);
        // Worked offsets for case "libraries a and b": the name "amp" gives a part type offset of
        // 3+1 = 4, and "pt" gives a libraries offset of 4+2+1 = 7.
        EXPECT_EQ(entry->getPartTypeOffset(), std::strlen(record->getName()) + 1);
        EXPECT_EQ(entry->getLibsOffset(), entry->getPartTypeOffset() + std::strlen(c.partType) + 1);
        EXPECT_EQ(entry->getObject(), record);
        EXPECT_TRUE(entry->isLoaded());
        EXPECT_EQ(entry->getMtime(), 77);
    }
}

TEST_F(TemplEntryTest, EntryIsFoundByTheNameAloneAndComparesByIt) {
    std::unique_ptr<Nuv_TemplEntry> entry =
        entryFor(maker_.make("amp", str("pt"), libsArray({enumValue("a")})));
    // A bare name and a plain named entry must compare, test equal and hash alike with the full
    // entry. That holds only if comparison, equality and hashing all stop at the first NUL of the
    // key.
    RWCollectableString amp("amp");
    Nuv_NamedDbEntry plain("amp", nullptr);
    EXPECT_EQ(entry->compareTo(&amp), 0);
    EXPECT_TRUE(entry->isEqual(&plain));
    EXPECT_EQ(entry->hash(), plain.hash());

    std::unique_ptr<Nuv_TemplEntry> bigger = entryFor(maker_.make("amq"));
    // Order follows the names alone: "amp" sorts before "amq".
    EXPECT_LT(entry->compareTo(bigger.get()), 0);
    EXPECT_GT(bigger->compareTo(entry.get()), 0);
}

struct WarningCase {
    const char* what;
    std::function<Nuv_TemplInfo*(RecordMaker&)> record;
    std::string key;
    std::string warnings;
};

// Array positions in the warnings count every slot. The null at index 1 and the number at index 2
// each warn, while "a" and "b" still reach the key.
TEST_F(TemplEntryTest, UnexpectedValuesWarnAndContributeNothing) {
    const WarningCase cases[] = {
        {"non-string part_type", [](RecordMaker& m) { return m.make("amp", num("3")); },
         key({"amp", ""}), "Warning: Unexpected non-string part_type argument in template amp\n"},
        {"null and non-enum libraries",
         [](RecordMaker& m) {
             return m.make("amp", str("pt"),
                           libsArray({enumValue("a"), nullptr, num("7"), enumValue("b")}));
         },
         key({"amp", "pt", "a", "b"}),
         "Warning: Unexpected null value for mfr_info->libs[1] parameter in template amp\n"
         "Warning: Unexpected non-enum value for mfr_info->libs[2] parameter in template amp\n"},
        {"non-array libraries",
         [](RecordMaker& m) { return m.make("amp", str("pt"), num("3", "libs"), true); },
         key({"amp", "pt"}),
         "Warning: Unexpected non-array mfr_info->libs argument in template amp.\n"
         "Param type = NUMBER {}; value type = NUMBER; value = 3\n"},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.what);
        Nuv_TemplInfo* record = c.record(maker_);
        // The capture must exist before the entry is constructed, because the warnings are printed
        // by the constructor.
        StderrCapture capture;
        std::unique_ptr<Nuv_TemplEntry> entry = entryFor(record);
        EXPECT_EQ(capture.text(), c.warnings);
        EXPECT_EQ(entry->getName().std(), c.key);
    }
}

TEST_F(TemplEntryTest, AddingToTheDatabaseWarnsButAddsTheTemplate) {
    StderrCapture capture;
    // The record passes through the database's own add path with mtime 5. The warning is the same
    // as for a bare entry, and the template is still added, with an empty part type.
    db_.addTempl(maker_.make("amp", num("3")), 5);
    EXPECT_EQ(capture.text(),
              "Warning: Unexpected non-string part_type argument in template amp\n");
    ASSERT_NE(db_.findTemplEntry("amp"), nullptr);
    EXPECT_STREQ(db_.findTemplEntry("amp")->getPartType(), "");
}

TEST_F(TemplEntryTest, CorruptKeyWithoutSeparatorsGivesEmptyTexts) {
    // A key as a damaged file could hold it: no NUL at all.  Restoring such
    // an entry must not read beyond the key.
    Nuv_NamedDbEntry named("amp", nullptr);
    // Only the name "amp" is written, as a named entry saves it, so the restored key contains no
    // separator at all.
    std::string bytes;
    {
        std::ostringstream os;
        RWpostream s(os);
        named.saveGuts(s);
        // Flushed before os.str() so that every written byte is in the string that is read back.
        s.flush();
        bytes = os.str();
    }
    std::istringstream is(bytes);
    RWpistream s(is);
    Nuv_TemplEntry entry;
    entry.restoreGuts(s);
    ASSERT_TRUE(s.good());
    EXPECT_STREQ(entry.getTemplName(), "amp");
    EXPECT_STREQ(entry.getPartType(), "");
    EXPECT_STREQ(entry.getLibs(), "");
    // With no NUL to find, both offsets land on the key's end (3 for "amp"), where the terminator
    // reads as an empty part type and empty libraries.
    EXPECT_EQ(entry.getPartTypeOffset(), 3u);
    EXPECT_EQ(entry.getLibsOffset(), 3u);
}

TEST(TemplEntryRegistration, DatabaseInitRegistersTheClassAgain) {
    // Both registrations, by class ID and by name, are removed, so the next check proves the
    // factory has nothing left. Nuv_TemplDb::init() must then restore both.
    rwRemoveFromFactory(static_cast<RWClassID>(NUV_CLASSID_TEMPLENTRY));
    rwRemoveFromFactory("Nuv_TemplEntry");
    EXPECT_EQ(rwCreateFromFactory("Nuv_TemplEntry"), nullptr);
    Nuv_TemplDb::init();
    std::unique_ptr<RWCollectable> byName(rwCreateFromFactory("Nuv_TemplEntry"));
    std::unique_ptr<RWCollectable> byId(
        rwCreateFromFactory(static_cast<RWClassID>(NUV_CLASSID_TEMPLENTRY)));
    ASSERT_NE(byName, nullptr);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byName->isA(), 55);
    EXPECT_EQ(byId->isA(), 55);
    // A factory-made entry starts with an empty template name.
    EXPECT_STREQ(static_cast<Nuv_TemplEntry*>(byId.get())->getTemplName(), "");
}

// --- Entries saved and restored through a template index ---

class TemplEntryForms : public TemplEntryTest, public testing::WithParamInterface<nuvtest::Form> {};

// The stored form keeps each key, but the expected values show the time and the record are not
// kept: the mtime comes back 0 and the entry is not loaded.
TEST_P(TemplEntryForms, RestoredEntriesKeepKeyAndLoseTime) {
    Nuv_SortedDbIndex index;
    // insert() receives the released pointer, so the index holds each entry from here on.
    index.insert(
        entryFor(maker_.make("amp", str("opamp"), libsArray({enumValue("a"), enumValue("b")})),
                 1234)
            .release());
    index.insert(entryFor(maker_.make("bjt"), 99).release());
    index.insert(entryFor(maker_.make("res", str("passive")), 7).release());

    nuvtest::FormFile file(GetParam(), "templentry");
    ASSERT_TRUE(file.write([&](auto& out) { index.saveGuts(out); }));

    Nuv_TemplDb target;
    file.openForReading(&target);
    Nuv_SortedDbIndex restored;
    file.read([&](auto& in) { restored.restoreGuts(in); });
    ASSERT_TRUE(file.readGood());
    ASSERT_EQ(restored.entries(), 3u);

    struct Expected {
        const char* name;
        std::string key;
        const char* partType;
        std::vector<std::string> libs;
    };
    const Expected expected[] = {
        {"amp", key({"amp", "opamp", "a", "b"}), "opamp", {"a", "b"}},
        {"bjt", key({"bjt", ""}), "", {}},
        {"res", key({"res", "passive"}), "passive", {}},
    };
    // The index must know its source before getObject() can fetch records from the file;
    // clearSources() at the end undoes this before the locals are destroyed.
    file.setSourceOf(restored);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        RWCollectableString name(e.name);
        Nuv_DbEntry* found = restored.find(&name);
        ASSERT_NE(found, nullptr);
        // The class ID is checked first so that the static_cast below is valid.
        ASSERT_EQ(found->isA(), NUV_CLASSID_TEMPLENTRY);
        const Nuv_TemplEntry& entry = *static_cast<Nuv_TemplEntry*>(found);
        EXPECT_EQ(entry.getName().std(), e.key);
        EXPECT_STREQ(entry.getPartType(), e.partType);
        EXPECT_EQ(libsOf(entry), e.libs);
        EXPECT_EQ(entry.getMtime(), 0);
        EXPECT_FALSE(entry.isLoaded());
        // The record comes from the file on demand.
        RWCollectable* record = restored.getObject(found);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->isA(), NUV_CLASSID_TEMPLINFO);
        EXPECT_STREQ(static_cast<Nuv_TemplInfo*>(record)->getName(), e.name);
    }
    restored.clearSources();
}

INSTANTIATE_TEST_SUITE_P(AllForms, TemplEntryForms,
                         testing::Values(nuvtest::FORM_RWFILE, nuvtest::FORM_BINARY,
                                         nuvtest::FORM_ENDIAN, nuvtest::FORM_PORTABLE),
                         nuvtest::formTestName);

}  // namespace
