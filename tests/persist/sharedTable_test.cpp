// Shareable definitions and shared tables: sharing by contents, dense
// indices, lazy rebuilding of the matching dictionary after a restore, the
// growth of the dictionary, the stored form in every form, and the
// refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nuv.h"
#include "nuvTestDbSupport.h"

using namespace nuvtest;

namespace {

// Global environment that prepares the library once before any test in this program runs, so every
// table and definition below can rely on the class registrations.
class SharedTableEnv : public testing::Environment {
  public:
    void SetUp() override {
        Nuv::init();
        registerTestClasses();
    }
};
// gtest takes ownership of the environment; storing the returned pointer in a namespace-scope
// constant registers it during static initialisation, before the tests run.
const testing::Environment* const env = testing::AddGlobalTestEnvironment(new SharedTableEnv);

// Index the table returns when nothing matches or an insertion is refused: the largest unsigned
// value, so it cannot collide with a dense index.
const unsigned NONE = 0xFFFFFFFFu;

}  // namespace

TEST(Sharable, ComparesByClassIdentityUnlessOverridden) {
    TestBareDefn bare1, bare2;
    TestDefn defn(5);
    EXPECT_EQ(bare1.compareTo(&bare2), 0);  // same class, no override: equal
    EXPECT_TRUE(bare1.isEqual(&bare2));
    EXPECT_EQ(bare1.hash(), TEST_BARE_ID);
    // Without an override, comparing different classes yields the difference of their class
    // identities, so the sign flips with the argument order, as the next line checks.
    EXPECT_EQ(bare1.compareTo(&defn), int(TEST_BARE_ID) - int(TEST_DEFN_ID));
    EXPECT_EQ(defn.compareTo(&bare1), int(TEST_DEFN_ID) - int(TEST_BARE_ID));
    EXPECT_FALSE(defn.isEqual(&bare1));
    // A freshly built definition has no holders yet.
    EXPECT_EQ(bare1.refCount(), 0);
}

TEST(SharedTable, SharesEqualDefinitionsUnderDenseIndices) {
    Nuv_SharedTable table;
    // Searching an empty table returns NONE rather than failing; the temporary probe is freed at
    // the end of the statement.
    EXPECT_EQ(table.findMatching(std::make_unique<TestDefn>(1).get()), NONE);  // empty table

    TestDefn* first = new TestDefn(1);
    TestDefn* second = new TestDefn(2);
    // Indices are handed out densely from zero in insertion order.
    EXPECT_EQ(table.insert(first), 0u);
    EXPECT_EQ(table.insert(second), 1u);

    // An equal definition is not stored; it stays the caller's.
    std::unique_ptr<TestDefn> equal(new TestDefn(1));
    // Inserting an equal definition returns the stored one's index and takes no ownership, hence
    // the unique_ptr here, while first and second belong to the table.
    EXPECT_EQ(table.insert(equal.get()), 0u);
    EXPECT_EQ(table.insert(first), 0u);  // the stored object itself
    EXPECT_EQ(table.entries(), 2u);
    EXPECT_EQ(table.get(0), first);
    EXPECT_EQ(table.get(1), second);

    TestDefn probe2(2), probe3(3);
    TestBareDefn bare;
    EXPECT_EQ(table.findMatching(&probe2), 1u);
    EXPECT_EQ(table.findMatching(&probe3), NONE);
    // Matching needs the same class; a bare definition compares unequal to TestDefn by class
    // identity.
    EXPECT_EQ(table.findMatching(&bare), NONE);  // another class never matches
    EXPECT_EQ(table.insert(new TestBareDefn), 2u);
    EXPECT_EQ(table.findMatching(&bare), 2u);
    // After in-memory inserts only, the matching dictionary is current, unlike in a restored
    // table.
    EXPECT_TRUE(table.isDictionaryCurrent());
}

TEST(SharedTable, DictionaryGrowsWithItsEntries) {
    Nuv_SharedTable table;
    size_t initial = table.dictionaryBuckets();
    EXPECT_GE(initial, 20u);
    const int n = 20000;
    for (int i = 0; i < n; ++i) ASSERT_EQ(table.insert(new TestDefn(i)), unsigned(i));
    // Fewer than three entries per bucket on average, whatever the start.
    EXPECT_GT(table.dictionaryBuckets(), initial);
    // With 20000 entries, 8000 buckets gives 20000 / 8000 = 2 under integer division and passes;
    // 6000 buckets would give 3 and fail.
    EXPECT_LT(n / table.dictionaryBuckets(), 3u);
    // Every definition stays reachable across the regrowths.
    for (int i = 0; i < n; ++i) {
        TestDefn probe(i);
        ASSERT_EQ(table.findMatching(&probe), unsigned(i));
    }
}

TEST(SharedTable, LookupWithAKnownHashThenStoreUnmatched) {
    Nuv_SharedTable table;
    TestDefn* first = new TestDefn(7);
    ASSERT_EQ(table.insert(first), 0u);

    TestDefn probe(7);
    Nuv_Sharable* stored = nullptr;
    // This overload takes a reference and a precomputed hash, and on a hit also reports the stored
    // object through the out pointer.
    EXPECT_EQ(table.findMatching(probe, probe.hash(), &stored), 0u);
    EXPECT_EQ(stored, first);

    TestDefn* second = new TestDefn(8);
    stored = nullptr;
    EXPECT_EQ(table.findMatching(*second, second->hash(), &stored), NONE);
    // On a miss the out pointer stays null.
    EXPECT_EQ(stored, nullptr);
    // insertUnmatched skips the search, so it follows a miss with the same hash; the table takes
    // ownership of second.
    EXPECT_EQ(table.insertUnmatched(second, second->hash()), 1u);
    EXPECT_EQ(table.get(1), second);
    TestDefn probe8(8);
    EXPECT_EQ(table.findMatching(&probe8), 1u);
}

TEST(SharedTable, ReportsRefusedInsertionsAndBadIndices) {
    Nuv_SharedTable table;
    testing::internal::CaptureStderr();
    // A null definition is refused: NONE comes back, a diagnostic goes to stderr and the table
    // stays empty.
    EXPECT_EQ(table.insert(nullptr), NONE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              bombText("Attempted to insert matching defn", "nuvSharedTable", 151));
    EXPECT_EQ(table.entries(), 0u);

    // An index at or beyond entries() throws the layer's exception rather than returning null.
    EXPECT_THROW(table.get(0), RWxmsg);  // beyond the last entry

    // An empty slot, as a damaged file can leave one.
    table.insert(new TestDefn(1));
    // Appends a null slot straight into the index's collection, bypassing insert.
    static_cast<RWOrdered*>(table.getIndex().collection())->append(nullptr);
    testing::internal::CaptureStderr();
    // Reading the empty slot yields null and two diagnostics, the table's followed by the index's.
    EXPECT_EQ(table.get(1), nullptr);
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        bombText("Attempt to access non-existing type defn; index = 1", "nuvSharedTable", 201) +
            bombText("No db entry.", "nuvDbIndex", 73));
}

TEST(SharedTable, RefusesComparison) {
    Nuv_SharedTable a, b;
    const RWCollectable& ra = a;
    testing::internal::CaptureStderr();
    // Each comparison call still returns a result but also logs a diagnostic.
    int self = ra.compareTo(&a);
    int order = ra.compareTo(&b);
    bool same = ra.isEqual(&a);
    bool other = ra.isEqual(&b);
    unsigned h = ra.hash();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(self, 0);
    // Distinct tables order by address, giving -1 or 1.
    EXPECT_EQ(order, &a < &b ? -1 : 1);
    EXPECT_TRUE(same);
    EXPECT_FALSE(other);
    EXPECT_EQ(h, 0u);
    std::string c = bombText("Nuv_SharedTable::compareTo() called.", "nuvSharedTable", 221);
    std::string e = bombText("Nuv_SharedTable::isEqual() called.", "nuvSharedTable", 234);
    // Diagnostics arrive in call order: two from compareTo, two from isEqual, one from hash.
    EXPECT_EQ(err,
              c + c + e + e + bombText("Nuv_SharedTable::hash() called.", "nuvSharedTable", 245));
}

// ----------------------------------------------------------- stored form

class SharedTableForms : public testing::TestWithParam<Form> {
  protected:
    // Resets the restore counter so each test counts only what its own table reads, and gives each
    // test a fresh file in the current form.
    void SetUp() override {
        restoreCount() = 0;
        file_.reset(new FormFile(GetParam(), "table"));
    }

    // Saves a table of the payloads 10, 20, 30 as an object and opens the
    // file again; returns the restored table (not yet given a source).
    Nuv_SharedTable* saveAndRestore() {
        Nuv_SharedTable saved;
        for (int p : {10, 20, 30}) saved.insert(new TestDefn(p));
        // Writing through the collectable pointer records the class, so the read below can rebuild
        // a Nuv_SharedTable polymorphically.
        EXPECT_TRUE(file_->write([&](auto& s) { s << static_cast<const RWCollectable*>(&saved); }));
        file_->openForReading();
        RWCollectable* object = nullptr;
        file_->read([&](auto& s) { s >> object; });
        EXPECT_TRUE(file_->readGood());
        EXPECT_NE(object, nullptr);
        // The ternary avoids dereferencing a null object when reading failed.
        EXPECT_EQ(object ? object->isA() : 0, Nuv_SharedTable::classIsA());
        return static_cast<Nuv_SharedTable*>(object);
    }

    std::unique_ptr<FormFile> file_;
};

// Runs every SharedTableForms test once per listed form, named by formTestName.
INSTANTIATE_TEST_SUITE_P(AllForms, SharedTableForms,
                         testing::Values(FORM_RWFILE, FORM_BINARY, FORM_ENDIAN, FORM_PORTABLE),
                         formTestName);

TEST_P(SharedTableForms, RestoredTableLoadsNothingUntilGet) {
    std::unique_ptr<Nuv_SharedTable> table(saveAndRestore());
    ASSERT_TRUE(table);
    // Giving the index the file as its source lets get load entries on demand.
    file_->setSourceOf(table->getIndex());
    EXPECT_EQ(table->entries(), 3u);
    EXPECT_FALSE(table->isDictionaryCurrent());
    // Restoring the table itself read no definitions.
    EXPECT_EQ(restoreCount(), 0);

    EXPECT_EQ(payloadOf(table->get(2)), 30);
    EXPECT_EQ(restoreCount(), 1);
    EXPECT_FALSE(table->isDictionaryCurrent());  // get does not build it
}

TEST_P(SharedTableForms, RestoredTableRebuildsItsDictionaryOnFirstSearch) {
    std::unique_ptr<Nuv_SharedTable> table(saveAndRestore());
    ASSERT_TRUE(table);
    file_->setSourceOf(table->getIndex());

    TestDefn probe(20);
    // The first search rebuilds the dictionary, reading all three definitions.
    EXPECT_EQ(table->findMatching(&probe), 1u);
    EXPECT_TRUE(table->isDictionaryCurrent());
    EXPECT_EQ(restoreCount(), 3);  // every definition read for the rebuild

    std::unique_ptr<TestDefn> equal(new TestDefn(30));
    EXPECT_EQ(table->insert(equal.get()), 2u);
    EXPECT_EQ(table->insert(new TestDefn(40)), 3u);
    EXPECT_EQ(payloadOf(table->get(3)), 40);
    // Later inserts and the get of the new entry read nothing more from the file.
    EXPECT_EQ(restoreCount(), 3);
}

TEST_P(SharedTableForms, InsertIntoRestoredTableKeepsIndicesDense) {
    std::unique_ptr<Nuv_SharedTable> table(saveAndRestore());
    ASSERT_TRUE(table);
    file_->setSourceOf(table->getIndex());
    std::unique_ptr<TestDefn> equal(new TestDefn(10));
    // Matching 10 still answers 0, and the new definition lands at 3, after the restored ones.
    EXPECT_EQ(table->insert(equal.get()), 0u);  // the first search rebuilds
    EXPECT_EQ(table->insert(new TestDefn(11)), 3u);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(payloadOf(table->get(i)), int(10 * (i + 1)));
}

TEST_P(SharedTableForms, RebuildReportsStoredDuplicates) {
    // A table whose stored form holds two equal definitions: the later one
    // stays reachable by index only.
    ASSERT_TRUE(file_->write([](auto& s) {
        Nuv_OrderedDbIndex index;
        index.append(new Nuv_DbEntry(new TestDefn(7)));
        index.append(new Nuv_DbEntry(new TestDefn(7)));
        // Saving the index's guts directly keeps both equal definitions, which insert on a table
        // would not.
        index.saveGuts(s);  // the table's stored form is its index's
    }));
    file_->openForReading();
    Nuv_SharedTable table;
    // restoreGuts fills an existing table, unlike the polymorphic read in saveAndRestore.
    file_->read([&](auto& s) { table.restoreGuts(s); });
    file_->setSourceOf(table.getIndex());
    TestDefn probe(7);
    testing::internal::CaptureStderr();
    EXPECT_EQ(table.findMatching(&probe), 0u);
    // The rebuild meets the second 7, reports it as a matching insertion and keeps the first in
    // the dictionary, so the search answers 0.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              bombText("Attempted to insert matching defn", "nuvSharedTable", 186));
    EXPECT_EQ(payloadOf(table.get(1)), 7);
}

TEST_P(SharedTableForms, ResavedTableKeepsItsDefinitions) {
    std::unique_ptr<Nuv_SharedTable> table(saveAndRestore());
    ASSERT_TRUE(table);
    file_->setSourceOf(table->getIndex());
    FormFile second(GetParam(), "table2");
    ASSERT_TRUE(second.write([&](auto& s) { table->saveGuts(s); }));
    EXPECT_EQ(restoreCount(), 3);  // saving loaded everything first
    file_->closeReading();
    // Once the first file is closed, its sources are cleared so the table no longer refers to it.
    table->getIndex().clearSources();

    second.openForReading();
    Nuv_SharedTable again;
    second.read([&](auto& s) { again.restoreGuts(s); });
    second.setSourceOf(again.getIndex());
    ASSERT_EQ(again.entries(), 3u);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(payloadOf(again.get(i)), int(10 * (i + 1)));
}
