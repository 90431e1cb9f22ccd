// Entry criteria (name, part type, libraries), their composition, the
// search visitor and Nuv_TemplDb::findTempls by criteria.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "nuvTemplSearchTestSupport.h"

using namespace nuvsearchtest;
using nuvtest::StderrCapture;

namespace {

// Five templates; the index orders them by byte value: @Dio amp amp2 buf
// cmp.  (A name beginning with '@' is looked up as written.)
class KeySearchTest : public SearchDbTest {
  protected:
    // Insertion order differs from index order (@Dio fourth, amp2 last), so results listed in
    // index order show that searches follow the index and not the order of addTempl.
    KeySearchTest() {
        addTempl("amp", "opamp", {"lib_a", "lib_b"});
        addTempl("buf", "buffer", {});
        // A null part type is stored so that it matches only the empty pattern and "*" in the
        // table below.
        addTempl("cmp", nullptr, {"lib_c"});
        // '@' sorts before the lowercase letters by byte value, so @Dio comes first in the index.
        addTempl("@Dio", "diode", {"other"});
        addTempl("amp2", "opamp", {"lib_b"});
    }

    // Takes every record out of its entry: the database can then answer
    // only from its keys, and any attempt to load a record is reported.
    void releaseRecords() {
        for (const std::string& name : indexOrder(db())) {
            Nuv_TemplEntry* entry = db().findTemplEntry(name.c_str());
            ASSERT_NE(entry, nullptr);
            // The detached record is freed here while the entry keeps its key, so loadedCount
            // drops to zero.
            delete entry->releaseObject();
        }
        ASSERT_EQ(loadedCount(db()), 0);
    }
};

// Selects which entry criterion class makeKeyCriterion builds for a table row.
enum KeyKind { NAME, PART_TYPE, LIBS };

// One row: criterion kind, glob pattern and the names expected in index order.
struct KeyCase {
    KeyKind kind;
    const char* pattern;
    Names expected;
};

// Maps a row's kind to a new criterion owned by the caller; the trailing nullptr is reached only
// for a value outside KeyKind.
std::unique_ptr<Nuv_TemplSearchCriteria> makeKeyCriterion(KeyKind kind, const char* pattern) {
    switch (kind) {
        case NAME:
            return std::make_unique<Nuv_TemplSearchMatchTemplName>(pattern);
        case PART_TYPE:
            return std::make_unique<Nuv_TemplSearchMatchPartType>(pattern);
        case LIBS:
            return std::make_unique<Nuv_TemplSearchMatchLibs>(pattern);
    }
    return nullptr;
}

// Shared by the loaded, released and connected tests, so one set of expected names must hold
// whether or not records are in memory.
const KeyCase kKeyCases[] = {
    // Names: glob, letter case significant, whole name.
    {NAME, "amp", {"amp"}},
    {NAME, "amp*", {"amp", "amp2"}},
    {NAME, "?mp", {"amp", "cmp"}},
    {NAME, "*", {"@Dio", "amp", "amp2", "buf", "cmp"}},
    {NAME, "AMP", {}},
    {NAME, "@dio", {}},
    {NAME, "@D*", {"@Dio"}},
    {NAME, "[bc]*", {"buf", "cmp"}},
    // Part types: the empty part type of cmp matches "" and "*" only.
    {PART_TYPE, "opamp", {"amp", "amp2"}},
    {PART_TYPE, "*amp", {"amp", "amp2"}},
    {PART_TYPE, "b*", {"buf"}},
    {PART_TYPE, "", {"cmp"}},
    {PART_TYPE, "*", {"@Dio", "amp", "amp2", "buf", "cmp"}},
    {PART_TYPE, "OPAMP", {}},
    {PART_TYPE, "amp", {}},
    // Libraries: any one library matches; no library never matches.
    {LIBS, "lib_b", {"amp", "amp2"}},
    {LIBS, "lib_a", {"amp"}},
    {LIBS, "lib_?", {"amp", "amp2", "cmp"}},
    {LIBS, "*", {"@Dio", "amp", "amp2", "cmp"}},
    {LIBS, "", {}},
    {LIBS, "LIB_A", {}},
    {LIBS, "lib", {}},
};

TEST_F(KeySearchTest, EntryCriteriaTable) {
    for (const KeyCase& c : kKeyCases) {
        std::unique_ptr<Nuv_TemplSearchCriteria> criterion = makeKeyCriterion(c.kind, c.pattern);
        EXPECT_EQ(search(db(), *criterion), c.expected)
            << "kind " << c.kind << " pattern \"" << c.pattern << "\"";
    }
}

TEST_F(KeySearchTest, EntryCriteriaReadNoRecord) {
    // Records are released before capture starts, so only output produced by the searches
    // themselves is checked.
    releaseRecords();
    StderrCapture capture;
    for (const KeyCase& c : kKeyCases) {
        std::unique_ptr<Nuv_TemplSearchCriteria> criterion = makeKeyCriterion(c.kind, c.pattern);
        EXPECT_EQ(search(db(), *criterion), c.expected)
            << "kind " << c.kind << " pattern \"" << c.pattern << "\"";
    }
    Nuv_TemplSearchMatchPartType opamp("opamp");
    Nuv_TemplSearchMatchLibs libB("lib_b");
    // An And of two entry criteria still needs no record: opamp and lib_b together leave amp and
    // amp2.
    EXPECT_EQ(search(db(), Nuv_TemplSearchAnd(opamp, libB)), (Names{"amp", "amp2"}));
    // Any attempt to load would have reported "No db source.".
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(loadedCount(db()), 0);
}

// The records of a database connected to its file are read on first use:
// entry criteria read none, template criteria read those they test.
TEST_F(KeySearchTest, ConnectedDatabaseLoadsOnlyWhatTemplateCriteriaTest) {
    // Every file format must give the same keys and the same lazy loading.
    const Nuv::FileFormat formats[] = {Nuv::FILE_RWFILE, Nuv::FILE_BINARY, Nuv::FILE_ENDIAN,
                                       Nuv::FILE_PORTABLE};
    for (Nuv::FileFormat format : formats) {
        nuvtest::TempPath path;
        db().saveDb(path.c_str(), format);
        Nuv_TemplDb connected;
        connected.connectDb(path.c_str(), format);
        ASSERT_EQ(indexOrder(connected), indexOrder(db()));
        // A freshly connected database holds keys only, with no record read yet.
        ASSERT_EQ(loadedCount(connected), 0);

        for (const KeyCase& c : kKeyCases) {
            std::unique_ptr<Nuv_TemplSearchCriteria> criterion =
                makeKeyCriterion(c.kind, c.pattern);
            EXPECT_EQ(search(connected, *criterion), c.expected)
                << "format " << format << " kind " << c.kind << " pattern \"" << c.pattern << "\"";
        }
        // After all the key-only rows, still no record has been loaded for this format.
        EXPECT_EQ(loadedCount(connected), 0) << "format " << format;

        Names tested;
        // The function needs the record to look up part_type, so each call forces that template to
        // load; the names it sees show which ones were loaded.
        Nuv_TemplSearchCallTemplFunc record(
            [](const Nuv_TemplInfo& templ, const void* data) {
                static_cast<Names*>(const_cast<void*>(data))->push_back(templ.getName());
                return templ.findSimpleArg("part_type", nullptr) != nullptr;
            },
            &tested);
        Nuv_TemplSearchMatchLibs libB("lib_b");
        // lib_b rejects @Dio, buf and cmp before the template function runs, so only amp and amp2
        // are loaded (count 2).
        EXPECT_EQ(search(connected, Nuv_TemplSearchAnd(libB, record)), (Names{"amp", "amp2"}));
        EXPECT_EQ(tested, (Names{"amp", "amp2"}));
        EXPECT_EQ(loadedCount(connected), 2) << "format " << format;
        EXPECT_TRUE(connected.findTemplEntry("amp")->isLoaded());
        EXPECT_TRUE(connected.findTemplEntry("amp2")->isLoaded());
        // Removes a backup file beside the saved path if one was written; std::remove simply fails
        // when there is none.
        std::remove((std::string(path.c_str()) + ".bak").c_str());
    }
}

TEST_F(KeySearchTest, TemplateCriterionWithoutRecordThrowsOutOfTheSearch) {
    releaseRecords();
    Nuv_TemplSearchCallTemplFunc always([](const Nuv_TemplInfo&, const void*) { return true; },
                                        nullptr);
    StderrCapture capture;
    // With no record and no source, a template criterion makes findTempls throw RWxmsg instead of
    // treating the entry as a non-match.
    EXPECT_THROW(db().findTempls(always), RWxmsg);
    // Reads the captured output without checking it, so whatever the failed load printed is
    // consumed here.
    capture.text();
}

TEST_F(KeySearchTest, ResultsFollowIndexOrderAndNullWhenNothingMatches) {
    Names all = indexOrder(db());
    ASSERT_EQ(all, (Names{"@Dio", "amp", "amp2", "buf", "cmp"}));
    EXPECT_EQ(search(db(), Nuv_TemplSearchMatchTemplName("*")), all);

    // No match gives a null list rather than an empty one; deleting null is harmless.
    Nuv_NameList* none = db().findTempls(Nuv_TemplSearchMatchTemplName("zzz"));
    EXPECT_EQ(none, nullptr);
    delete none;

    Nuv_TemplDb empty;
    // An empty database also gives null, even for "*".
    Nuv_NameList* fromEmpty = empty.findTempls(Nuv_TemplSearchMatchTemplName("*"));
    EXPECT_EQ(fromEmpty, nullptr);
    delete fromEmpty;
}

TEST_F(KeySearchTest, NullPatternIsTheEmptyPattern) {
    // A null pattern acts as "": no name is empty and no template lacks a library list entry to
    // match it, while cmp's empty part type matches.
    EXPECT_EQ(search(db(), Nuv_TemplSearchMatchTemplName(nullptr)), Names{});
    EXPECT_EQ(search(db(), Nuv_TemplSearchMatchPartType(nullptr)), (Names{"cmp"}));
    EXPECT_EQ(search(db(), Nuv_TemplSearchMatchLibs(nullptr)), Names{});
}

// --- The search visitor -------------------------------------------------------

TEST_F(KeySearchTest, SearchFuncCollectsAcceptedNamesAndAlwaysGoesOn) {
    Nuv_TemplSearchMatchPartType opamp("opamp");
    // The criterion to apply and the result list, which stays null until the first accepted entry.
    Nuv_TemplSearchCriteria::SearchData data = {&opamp, nullptr};
    const Nuv_TemplEntry* buf = db().findTemplEntry("buf");
    const Nuv_TemplEntry* amp = db().findTemplEntry("amp");
    ASSERT_NE(buf, nullptr);
    ASSERT_NE(amp, nullptr);

    // templSearchFunc returns true after a miss as well as after a hit, so the visit never stops
    // early.
    EXPECT_TRUE(Nuv_TemplSearchCriteria::templSearchFunc(db(), *buf, &data));
    EXPECT_EQ(data.result, nullptr);  // no hit yet: no list
    EXPECT_TRUE(Nuv_TemplSearchCriteria::templSearchFunc(db(), *amp, &data));
    ASSERT_NE(data.result, nullptr);
    Nuv_NameList* first = data.result;
    // Accepting the same entry twice appends a second "amp" to the same list; nothing removes
    // duplicates.
    EXPECT_TRUE(Nuv_TemplSearchCriteria::templSearchFunc(db(), *amp, &data));
    EXPECT_EQ(data.result, first);  // the same list grows
    // The caller owns the collected list and must delete it.
    std::unique_ptr<Nuv_NameList> owned(data.result);
    // The plain template name, not the whole key.
    EXPECT_EQ(namesOf(owned.get()), (Names{"amp", "amp"}));
    Nuv_NameListIterator it(*owned);
    ASSERT_TRUE(it());
    const RWCollectable* element = it.key();
    ASSERT_NE(element, nullptr);
    // Each element is an RWCollectableString that holds the name.
    EXPECT_EQ(element->isA(), RWCollectableString().isA());
}

TEST_F(KeySearchTest, SearchFuncVisitsEveryEntry) {
    int visited = 0;
    Nuv_TemplSearchCallTemplFunc count(
        [](const Nuv_TemplInfo&, const void* data) {
            ++*static_cast<int*>(const_cast<void*>(data));
            // Rejecting every entry makes findTempls return null, yet the count of 5 shows every
            // entry was still visited.
            return false;
        },
        &visited);
    EXPECT_EQ(db().findTempls(count), nullptr);
    EXPECT_EQ(visited, 5);
}

// --- Composition --------------------------------------------------------------

// A criterion that records how often it was applied and answers a fixed
// result; counts its destruction.
class Probe : public Nuv_TemplSearchCriteria {
  public:
    // destroyed is optional; when given, it counts destructor calls so tests can check ownership.
    Probe(bool answer, int* destroyed = nullptr) : answer_(answer), destroyed_(destroyed) {}
    ~Probe() override {
        if (destroyed_) ++*destroyed_;
    }
    bool applyToEntry(const Nuv_TemplDb&, const Nuv_TemplEntry&) const override {
        // calls is mutable because applyToEntry is const.
        ++calls;
        return answer_;
    }
    mutable int calls = 0;

  private:
    bool answer_;
    int* destroyed_;
};

TEST_F(KeySearchTest, AndTable) {
    // The second criterion runs only when the first holds: secondCalls is 0 in both rows whose
    // first answer is false.
    struct Case {
        bool first, second, expected;
        int secondCalls;
    } cases[] = {
        {true, true, true, 1},
        {true, false, false, 1},
        {false, true, false, 0},
        {false, false, false, 0},
    };
    const Nuv_TemplEntry* amp = db().findTemplEntry("amp");
    ASSERT_NE(amp, nullptr);
    for (const Case& c : cases) {
        Probe a(c.first), b(c.second);
        Nuv_TemplSearchAnd both(a, b);
        EXPECT_EQ(both.applyToEntry(db(), *amp), c.expected) << c.first << c.second;
        EXPECT_EQ(a.calls, 1);
        EXPECT_EQ(b.calls, c.secondCalls) << c.first << c.second;
    }
}

TEST_F(KeySearchTest, AndOfEntryAndTemplateCriteriaLoadsOnlyWhatPassesTheFirst) {
    Nuv_TemplSearchMatchLibs libB("lib_b");
    Nuv_TemplSearchMatchPartType opamp("opamp");
    Nuv_TemplSearchMatchTemplName ampOnly("amp");
    Names tested;
    Nuv_TemplSearchCallTemplFunc record(
        [](const Nuv_TemplInfo& templ, const void* data) {
            static_cast<Names*>(const_cast<void*>(data))->push_back(templ.getName());
            return true;
        },
        &tested);
    // Nested: (libs AND part type) AND (name AND template function).
    Nuv_TemplSearchAnd keys(libB, opamp);
    Nuv_TemplSearchAnd tail(ampOnly, record);
    // lib_b leaves amp and amp2, opamp keeps both, the name "amp" keeps amp alone, so the template
    // function runs once.
    EXPECT_EQ(search(db(), Nuv_TemplSearchAnd(keys, tail)), (Names{"amp"}));
    EXPECT_EQ(tested, (Names{"amp"}));
}

TEST(TemplSearchAnd, DeletesItsCriteriaOnlyWhenItOwnsThem) {
    int destroyed = 0;
    { Nuv_TemplSearchAnd owning(new Probe(true, &destroyed), new Probe(true, &destroyed), true); }
    EXPECT_EQ(destroyed, 2);

    destroyed = 0;
    Probe a(true, &destroyed), b(false, &destroyed);
    { Nuv_TemplSearchAnd borrowing(&a, &b, false); }
    { Nuv_TemplSearchAnd byReference(a, b); }
    EXPECT_EQ(destroyed, 0);
}

}  // namespace
