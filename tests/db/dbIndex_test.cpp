// Entries, named entries and the two indexes: comparison rules, the
// representation changes of the sorted index, the positioned stored form in
// every form, lazy loading and the failure reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nuv.h"
#include "nuvTestDbSupport.h"

using namespace nuvtest;

namespace {

// Registers the library's persistent class families through Nuv::init, then calls
// registerTestClasses, once before the first test runs.
class DbIndexEnv : public testing::Environment {
  public:
    void SetUp() override {
        Nuv::init();
        registerTestClasses();
    }
};
// The global exists only to register the environment during static initialisation; gtest takes
// ownership of the object.
const testing::Environment* const env = testing::AddGlobalTestEnvironment(new DbIndexEnv);

// A named entry that counts the comparisons it is the receiver of.  It
// keeps the named entry's identity, so it is compared as one.
int comparisons = 0;
class CountingEntry : public Nuv_NamedDbEntry {
  public:
    CountingEntry(const char* name) : Nuv_NamedDbEntry(name, nullptr) {}
    // Counts and then defers to the named entry, so the order it gives is unchanged by the
    // counting.
    int compareTo(const RWCollectable* other) const override {
        ++comparisons;
        return Nuv_NamedDbEntry::compareTo(other);
    }
};

// Collects entry names in the index's iteration order through apply's C-style callback, with the
// void pointer carrying the output vector.
std::vector<std::string> names(const Nuv_DbIndex& index) {
    std::vector<std::string> out;
    index.apply(
        [](Nuv_DbEntry* e, void* d) {
            // Building a std::string from data() stops at the first NUL, so a key such as
            // "zz\0pt\0lib\0" is listed as "zz".
            static_cast<std::vector<std::string>*>(d)->push_back(
                static_cast<Nuv_NamedDbEntry*>(e)->getName().data());
        },
        &out);
    return out;
}

// A loaded named entry whose object carries `payload`, as payloadOf later reads it back.
Nuv_NamedDbEntry* named(const char* name, int payload) {
    return new Nuv_NamedDbEntry(name, new TestDefn(payload));
}

}  // namespace

// ----------------------------------------------------------------- entries

TEST(DbEntry, OwnsAndReleasesItsObject) {
    // A default entry holds no object and reports unloaded; constructing one with null gives the
    // same.
    Nuv_DbEntry empty;
    EXPECT_FALSE(empty.isLoaded());
    EXPECT_EQ(empty.getObject(), nullptr);
    EXPECT_FALSE(Nuv_DbEntry(nullptr).isLoaded());

    TestDefn* d = new TestDefn(7);
    Nuv_DbEntry entry(d);
    EXPECT_TRUE(entry.isLoaded());
    EXPECT_EQ(entry.getObject(), d);
    // releaseObject hands the object back and leaves the entry unloaded, so the test deletes the
    // object itself.
    RWCollectable* released = entry.releaseObject();
    EXPECT_EQ(released, d);
    EXPECT_FALSE(entry.isLoaded());
    EXPECT_EQ(entry.getObject(), nullptr);
    delete released;
}

// Loaded entries keep their objects in slots that are freed and reused as
// entries come and go: every entry must keep its own object throughout.
TEST(DbEntry, ObjectsStayWithTheirEntriesAsOthersComeAndGo) {
    const int count = 5000;
    std::vector<Nuv_DbEntry*> entries;
    for (int i = 0; i < count; ++i) entries.push_back(new Nuv_DbEntry(new TestDefn(i)));
    for (int k = 0; k < count; ++k) {
        // 1237 is coprime to 5000, so i = k*1237 mod 5000 visits every original index exactly
        // once, and each gets one of the three actions by k mod 3; no index is touched after its
        // deletion.
        int i = (k * 1237) % count;
        if (k % 3 == 0) {
            delete entries[i];
            entries[i] = nullptr;
        } else if (k % 3 == 1) {
            delete entries[i]->releaseObject();
            EXPECT_FALSE(entries[i]->isLoaded());
            // replaceObject on an unloaded entry returns null, as there was no previous object.
            EXPECT_EQ(entries[i]->replaceObject(new TestDefn(i)), nullptr);
        } else {
            entries.push_back(new Nuv_DbEntry(new TestDefn(count + k)));
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i]) continue;
        ASSERT_TRUE(entries[i]->isLoaded()) << i;
        // An appended entry at index count+j was made at k = 3j+2, so its payload is count+3j+2;
        // index 5000 holds 5002.
        int expected = i < size_t(count) ? int(i) : count + 3 * int(i - count) + 2;
        EXPECT_EQ(payloadOf(entries[i]->getObject()), expected) << i;
        delete entries[i];
    }
}

TEST(DbEntry, ReplacingTheObjectHandsBackTheOldOne) {
    Nuv_DbEntry entry(new TestDefn(1));
    RWCollectable* old = entry.replaceObject(new TestDefn(2));
    EXPECT_EQ(payloadOf(old), 1);
    delete old;
    EXPECT_TRUE(entry.isLoaded());
    EXPECT_EQ(payloadOf(entry.getObject()), 2);
    // Passing null hands back the old object too, without making the entry unloaded.
    RWCollectable* second = entry.replaceObject(nullptr);
    EXPECT_EQ(payloadOf(second), 2);
    delete second;
    EXPECT_TRUE(entry.isLoaded());  // loaded, with no object
    EXPECT_EQ(entry.getObject(), nullptr);
}

TEST(DbEntry, RefusesComparison) {
    Nuv_DbEntry a, b;
    const RWCollectable& ra = a;  // the refusals are reached as a collectable
    testing::internal::CaptureStderr();
    // Each refused call writes its report to standard error and returns a fallback: equal for the
    // same object, otherwise ordered by address.
    int self = ra.compareTo(&a);
    int order = ra.compareTo(&b);
    bool same = ra.isEqual(&a);
    bool other = ra.isEqual(&b);
    unsigned h = ra.hash();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(self, 0);
    // The fallback order is by address: -1 when a lies at the lower address.
    EXPECT_EQ(order, &a < &b ? -1 : 1);
    EXPECT_TRUE(same);
    EXPECT_FALSE(other);
    EXPECT_EQ(h, 0u);
    // bombText composes the expected report from the message and source location; each of
    // compareTo and isEqual is called twice, so its report appears twice.
    std::string c = bombText("Nuv_DbEntry::compareTo() called.", "nuvDbEntry", 256);
    std::string e = bombText("Nuv_DbEntry::isEqual() called.", "nuvDbEntry", 271);
    // Reports arrive in call order: two from compareTo, two from isEqual, one from hash.
    EXPECT_EQ(err, c + c + e + e + bombText("Nuv_DbEntry::hash() called.", "nuvDbEntry", 284));
}

TEST(NamedDbEntry, ComparesTheNameProperOnly) {
    // Names with an embedded NUL: only the part before it, "a", takes part in comparison and
    // hashing.
    const std::string ab("a\0b", 3), ac("a\0c", 3);
    Nuv_NamedDbEntry entryAB(RWCString(ab.data(), ab.size()), nullptr);
    Nuv_NamedDbEntry entryAC(RWCString(ac.data(), ac.size()), nullptr);
    Nuv_NamedDbEntry entryA("a", nullptr);
    RWCollectableString stringA("a"), stringB("b"), stringAB("ab");
    // The stored name still keeps all three bytes, NUL included.
    EXPECT_EQ(entryAB.getName().length(), 3u);

    struct Case {
        const Nuv_NamedDbEntry* entry;
        const RWCollectable* other;
        int expected;
    } cases[] = {
        {&entryAB, &stringA, 0},  {&entryAB, &entryAC, 0},   {&entryAB, &entryA, 0},
        {&entryAB, &stringB, -1}, {&entryAB, &stringAB, -1},
    };
    // "a\0b" equals "a", "a\0c" and the entry "a", and sorts before "b" and before "ab"; isEqual
    // must agree with compareTo on every case.
    for (const Case& c : cases) {
        EXPECT_EQ(c.entry->compareTo(c.other), c.expected);
        EXPECT_EQ(c.entry->isEqual(c.other), c.expected == 0);
    }
    // The hash covers the name proper as well, matching Nuv_Hash::hash of "a".
    EXPECT_EQ(entryAB.hash(), entryA.hash());
    EXPECT_EQ(entryA.hash(), Nuv_Hash::hash("a"));

    // Bytes compare as unsigned values: a high byte sorts after ASCII.
    Nuv_NamedDbEntry high("\xe9t\xe9", nullptr);
    // 0xe9 is 233 as an unsigned byte, above 'b' (98), so this entry sorts after "b".
    EXPECT_EQ(high.compareTo(&stringB), 1);
    EXPECT_EQ(Nuv_NamedDbEntry("b", nullptr).compareTo(&high), -1);
}

TEST(NamedDbEntry, UnknownTypeIsReported) {
    Nuv_NamedDbEntry entry("a", nullptr);
    RWCollectableInt number(1);
    Nuv_DbEntry plain;
    testing::internal::CaptureStderr();
    // An operand that is neither a string nor a named entry is reported as unknown and compares as
    // less; isEqual on null is reported the same way, giving three reports.
    EXPECT_EQ(entry.compareTo(&number), -1);
    EXPECT_EQ(entry.compareTo(&plain), -1);
    EXPECT_FALSE(entry.isEqual(nullptr));
    std::string unknown = bombText("Unknown type.", "nuvDbEntry", 467);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), unknown + unknown + unknown);
}

// ----------------------------------------------------------- sorted index

TEST(SortedDbIndex, KeepsNameOrderAndFindsByString) {
    Nuv_SortedDbIndex index;
    RWCollectableString a("a");
    EXPECT_EQ(index.find(&a), nullptr);  // no collection yet
    for (const char* n : {"mid", "alpha", "zed", "beta"})
        ASSERT_NE(index.insert(named(n, 0)), nullptr);
    EXPECT_TRUE(index.isBTree());
    // apply walks in name order whatever the insertion order was.
    EXPECT_EQ(names(index), (std::vector<std::string>{"alpha", "beta", "mid", "zed"}));

    RWCollectableString key("mid");
    Nuv_DbEntry* found = index.find(&key);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(static_cast<Nuv_NamedDbEntry*>(found)->getName(), "mid");

    // The tree refuses a name it holds; the refused entry stays the caller's.
    Nuv_NamedDbEntry* dup = named("beta", 1);
    EXPECT_EQ(index.insert(dup), nullptr);
    // The caller still owns the refused duplicate and deletes it.
    delete dup;

    // prepare(0) turns the tree into a sorted vector; the earlier found pointer must still be what
    // a lookup returns.
    index.prepare(0);
    EXPECT_TRUE(index.isSortedVector());
    EXPECT_EQ(index.find(&key), found);  // lookups work in either form
    // Four entries: the refused duplicate was never added.
    EXPECT_EQ(index.entries(), 4u);
}

TEST(SortedDbIndex, ConvertsWithoutSearching) {
    const int n = 2000;
    Nuv_SortedDbIndex index;
    std::vector<std::string> expected;
    for (int i = 0; i < n; ++i) {
        char name[16];
        // 7919 is coprime to 2000, so (i*7919)%2000 yields each number 0..1999 once, in scrambled
        // order.
        std::snprintf(name, sizeof name, "t%05d", (i * 7919) % n);  // scrambled
        index.insert(new CountingEntry(name));
    }
    for (int i = 0; i < n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "t%05d", i);
        expected.push_back(name);
    }
    // A search per entry would cost about n*log2(n) (22000) comparisons;
    // appending costs at most a couple per entry.
    comparisons = 0;
    index.prepare(0);
    EXPECT_TRUE(index.isSortedVector());
    // Converting to the vector must take the entries in tree order: at most two comparisons each,
    // 4000 in all.
    EXPECT_LE(comparisons, 2 * n);
    EXPECT_EQ(names(index), expected);

    comparisons = 0;
    // The argument-less prepare returns the index to the tree, here within three comparisons per
    // entry (6000).
    index.prepare();
    EXPECT_TRUE(index.isBTree());
    EXPECT_LE(comparisons, 3 * n);
    EXPECT_EQ(names(index), expected);
}

TEST(SortedDbIndex, RemovesWithAndWithoutDestroying) {
    Nuv_SortedDbIndex index;
    Nuv_NamedDbEntry* b = named("b", 2);
    index.insert(named("a", 1));
    index.insert(b);
    index.insert(named("c", 3));
    index.prepare(0);  // removal converts back to the tree

    // remove unlinks without deleting: it returns the entry, its object still attached, and the
    // caller deletes it.
    EXPECT_EQ(index.remove(b), b);
    EXPECT_TRUE(index.isBTree());
    EXPECT_EQ(payloadOf(b->getObject()), 2);
    delete b;
    Nuv_NamedDbEntry absent("zz", nullptr);
    // Removing a name the index lacks returns null.
    EXPECT_EQ(index.remove(&absent), nullptr);

    RWCollectableString a("a");
    // A plain string key is enough to find and remove the entry named "a", leaving only "c".
    index.removeAndDestroy(&a);
    EXPECT_EQ(names(index), std::vector<std::string>{"c"});
}

// Neither index has a collection yet, so every removal path throws RWxmsg after a plain report.
TEST(DbIndex, RemovalWithoutCollectionIsAThrownPlainReport) {
    Nuv_SortedDbIndex sorted;
    Nuv_OrderedDbIndex ordered;
    Nuv_NamedDbEntry entry("a", nullptr);
    struct Case {
        Nuv_DbIndex* index;
        bool destroy;
        int line;
    } cases[] = {
        {&sorted, true, 595}, {&sorted, false, 618}, {&ordered, true, 595}, {&ordered, false, 618}};
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        // Casting remove's result to void gives both branches of the conditional the type void.
        EXPECT_THROW(c.destroy ? c.index->removeAndDestroy(&entry) : (void)c.index->remove(&entry),
                     RWxmsg);
        // The plain report names only the source and its line, with no message text.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Internal error:   at nuvDbIndex line " + std::to_string(c.line) + "\n");
    }
}

// ---------------------------------------------------------- ordered index

TEST(OrderedDbIndex, AppendsAtDenseBoundedPositions) {
    Nuv_OrderedDbIndex index;
    // append returns the new position, dense from 0.
    EXPECT_EQ(index.append(new Nuv_DbEntry(new TestDefn(10))), 0u);
    EXPECT_EQ(index.append(new Nuv_DbEntry(new TestDefn(11))), 1u);
    EXPECT_EQ(payloadOf(index.at(1)->getObject()), 11);
    // at() past the last position throws rather than returning null.
    EXPECT_THROW(index.at(2), RWxmsg);
    // For a loaded entry getObject gives the entry's own object without reading anything.
    EXPECT_EQ(index.getObject(index.at(0)), index.at(0)->getObject());
    RWBTree tree;  // a refused collection stays the caller's
    // An ordered index takes only an ordered collection and a sorted index only a sorted vector;
    // each refusal throws.
    EXPECT_THROW(index.setCollection(&tree), RWxmsg);
    Nuv_SortedDbIndex sorted;
    Nuv_RWOrdered ordered;
    EXPECT_THROW(sorted.setCollection(&ordered), RWxmsg);
}

TEST(DbIndex, ReportsMissingEntryAndSource) {
    Nuv_OrderedDbIndex index;
    Nuv_DbEntry* unloaded = new Nuv_DbEntry;  // as restored: a position only
    index.append(unloaded);
    testing::internal::CaptureStderr();
    // A null entry and an entry with neither object nor source each produce a report and return
    // null.
    EXPECT_EQ(index.getObject(nullptr), nullptr);
    EXPECT_EQ(index.getObject(unloaded), nullptr);
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        bombText("No db entry.", "nuvDbIndex", 73) + bombText("No db source.", "nuvDbIndex", 90));
}

// ------------------------------------------------------- positioned form

class DbIndexForms : public testing::TestWithParam<Form> {
  protected:
    // Resets the count of restored objects, so each form's run counts from zero.
    void SetUp() override { restoreCount() = 0; }
};

// Runs every positioned-form test once per stream form, each run named by formTestName.
INSTANTIATE_TEST_SUITE_P(AllForms, DbIndexForms,
                         testing::Values(FORM_RWFILE, FORM_BINARY, FORM_ENDIAN, FORM_PORTABLE),
                         formTestName);

TEST_P(DbIndexForms, SortedIndexRestoresEntriesOnlyAndLoadsLazily) {
    const std::vector<std::string> keys = {"amp", "buf", "cap", "dio", "res"};
    Nuv_SortedDbIndex saved;
    // Inserted in reverse so the index has to sort; payloads are the key's position times ten, so
    // "cap" at 2 carries 20.
    for (size_t i = keys.size(); i-- > 0;) saved.insert(named(keys[i].c_str(), int(i) * 10));
    // A key with data after its NUL, as template entries have.
    std::string key("zz\0pt\0lib\0", 10);
    saved.insert(new Nuv_NamedDbEntry(RWCString(key.data(), key.size()), new TestDefn(99)));

    FormFile file(GetParam(), "sorted");
    ASSERT_TRUE(file.write([&](auto& s) {
        saved.saveGuts(s);
        // A trailing int checks that restoring consumes exactly the index's own bytes.
        writeInt(s, 4242);  // whatever follows the index
    }));

    file.openForReading();
    Nuv_SortedDbIndex restored;
    file.read([&](auto& s) { restored.restoreGuts(s); });
    ASSERT_TRUE(file.readGood());
    int after = 0;
    file.read([&](auto& s) { readInt(s, after); });
    EXPECT_EQ(after, 4242);  // the input stands after the collection

    // Restoring yields the vector form holding entries only: all names present, no object read
    // yet.
    EXPECT_TRUE(restored.isSortedVector());
    EXPECT_FALSE(restored.isAllLoaded());
    std::vector<std::string> expected = keys;
    expected.push_back("zz");
    EXPECT_EQ(names(restored), expected);
    EXPECT_EQ(restoreCount(), 0);  // no object read

    RWCollectableString zz("zz");
    const Nuv_NamedDbEntry* last = static_cast<Nuv_NamedDbEntry*>(restored.find(&zz));
    ASSERT_NE(last, nullptr);
    // The full ten-byte key, bytes after the first NUL included, survives the round trip.
    EXPECT_EQ(last->getName().std(), key);
    EXPECT_FALSE(last->isLoaded());

    // Unloaded entries can be read only once a source is attached; setSourceOf attaches the open
    // file.
    file.setSourceOf(restored);
    RWCollectableString cap("cap");
    EXPECT_EQ(payloadOf(restored.getObject(restored.find(&cap))), 20);
    EXPECT_EQ(restoreCount(), 1);
    // The second lookup finds the object already loaded, so the restore count stays at 1.
    EXPECT_EQ(payloadOf(restored.getObject(restored.find(&cap))), 20);
    EXPECT_EQ(restoreCount(), 1);  // read once

    // loadAll reads the five entries still unloaded: 1 + 5 gives 6 restores.
    restored.loadAll();
    EXPECT_TRUE(restored.isAllLoaded());
    EXPECT_EQ(restoreCount(), 6);
    EXPECT_EQ(payloadOf(last->getObject()), 99);
    RWCollectableString amp("amp");
    EXPECT_EQ(payloadOf(restored.find(&amp)->getObject()), 0);
}

// The RWFile offset of a loaded entry is kept beside its object: loading,
// releasing and loading again must find the same place in every form.
TEST_P(DbIndexForms, EntriesKeepTheirPositionsThroughLoadingAndReleasing) {
    Nuv_OrderedDbIndex saved;
    for (int i = 0; i < 3; ++i) saved.append(new Nuv_DbEntry(new TestDefn(10 + i)));
    FormFile file(GetParam(), "positions");
    ASSERT_TRUE(file.write([&](auto& s) { saved.saveGuts(s); }));

    file.openForReading();
    Nuv_OrderedDbIndex restored;
    file.read([&](auto& s) { restored.restoreGuts(s); });
    file.setSourceOf(restored);
    ASSERT_EQ(restored.entries(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        Nuv_DbEntry* e = restored.at(i);
        // Both values are recorded before loading so that each later load and release can be
        // checked against them.
        const long position = e->getPosition();
        const int offset = e->getFileOffset();
        EXPECT_NE(position + offset, 0) << i;  // the form's own position is set
        EXPECT_EQ(payloadOf(restored.getObject(e)), int(10 + i));
        EXPECT_EQ(e->getPosition(), position);
        EXPECT_EQ(e->getFileOffset(), offset);
        // Releasing drops the object but must keep the offset, so the object can be read again.
        delete e->releaseObject();
        EXPECT_EQ(e->getFileOffset(), offset);
        EXPECT_EQ(payloadOf(restored.getObject(e)), int(10 + i));  // read again
    }
    // Each of the three entries was read twice: 6 restores.
    EXPECT_EQ(restoreCount(), 6);
}

TEST_P(DbIndexForms, ResavingARestoredIndexLoadsEverythingFirst) {
    Nuv_OrderedDbIndex saved;
    for (int i = 0; i < 4; ++i) saved.append(new Nuv_DbEntry(new TestDefn(100 + i)));
    FormFile first(GetParam(), "first");
    ASSERT_TRUE(first.write([&](auto& s) { saved.saveGuts(s); }));

    first.openForReading();
    Nuv_OrderedDbIndex middle;
    first.read([&](auto& s) { middle.restoreGuts(s); });
    first.setSourceOf(middle);
    // Only entry 2 is loaded before the save, so saving has to load the other three.
    EXPECT_EQ(payloadOf(middle.getObject(middle.at(2))), 102);

    FormFile second(GetParam(), "second");
    ASSERT_TRUE(second.write([&](auto& s) { middle.saveGuts(s); }));
    EXPECT_TRUE(middle.isAllLoaded());
    // Closing the first file and clearing sources shows that the second file stands on its own.
    first.closeReading();
    middle.clearSources();

    second.openForReading();
    Nuv_OrderedDbIndex last;
    second.read([&](auto& s) { last.restoreGuts(s); });
    second.setSourceOf(last);
    last.loadAll();
    ASSERT_EQ(last.entries(), 4u);
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(payloadOf(last.at(i)->getObject()), int(100 + i));
}

TEST_P(DbIndexForms, EmptyIndexRestoresToAnEmptyCollection) {
    Nuv_SortedDbIndex saved;
    FormFile file(GetParam(), "empty");
    ASSERT_TRUE(file.write([&](auto& s) { saved.saveGuts(s); }));
    file.openForReading();
    Nuv_SortedDbIndex restored;
    restored.insert(named("old", 1));  // replaced by the restore
    file.read([&](auto& s) { restored.restoreGuts(s); });
    ASSERT_TRUE(file.readGood());
    // Even an empty save restores to a collection, not to null.
    ASSERT_NE(restored.collection(), nullptr);
    EXPECT_EQ(restored.entries(), 0u);
    // With no entries, loadAll has nothing to read and the index counts as all loaded.
    restored.loadAll();
    EXPECT_TRUE(restored.isAllLoaded());
}

TEST_P(DbIndexForms, WrongCollectionsAreRefused) {
    // Each stored collection is put in the positioned form by hand; the
    // sorted index expects a sorted vector of named entries, the ordered
    // index an ordered collection of entries (or empty slots).
    struct Case {
        const char* tag;
        bool sorted;
        RWCollectable* stored;  // owned here
        bool accepted;
        RWClassID entryClass = 0;  // set: the sorted index reads its entries directly
    };
    // Builders for the two collection kinds the cases store.
    auto ordered = [](std::vector<RWCollectable*> items) {
        Nuv_RWOrdered* c = new Nuv_RWOrdered;
        for (RWCollectable* item : items) c->append(item);
        return c;
    };
    auto sortedVector = [](std::vector<RWCollectable*> items) {
        Nuv_RWSortedVector* c = new Nuv_RWSortedVector;
        for (RWCollectable* item : items) c->insert(item);
        return c;
    };
    // Accepted are a matching collection with members of the expected class; refused are the wrong
    // collection kind, a wrong member class or something that is no collection.
    Case cases[] = {
        {"okOrdered", false, ordered({new Nuv_DbEntry, nullptr}), true},
        {"okSorted", true, sortedVector({new Nuv_NamedDbEntry("a", nullptr)}), true},
        {"orderedForSorted", true, ordered({new Nuv_NamedDbEntry("a", nullptr)}), false},
        {"sortedForOrdered", false, sortedVector({new Nuv_NamedDbEntry("a", nullptr)}), false},
        {"plainEntryInSorted", true, sortedVector({new Nuv_DbEntry}), false},
        {"definitionInOrdered", false, ordered({new Nuv_DbEntry, new TestDefn(2)}), false},
        {"notACollection", false, new RWCollectableInt(3), false},
        {"okSortedDirect", true,
         sortedVector({new Nuv_NamedDbEntry("a", nullptr), new Nuv_NamedDbEntry("b", nullptr)}),
         true, NUV_CLASSID_NAMEDDBENTRY},
        {"orderedForSortedDirect", true, ordered({new Nuv_NamedDbEntry("a", nullptr)}), false,
         NUV_CLASSID_NAMEDDBENTRY},
        {"plainEntryInSortedDirect", true,
         sortedVector({new Nuv_NamedDbEntry("a", nullptr), new Nuv_DbEntry}), false,
         NUV_CLASSID_NAMEDDBENTRY},
        {"otherEntryClassInSortedDirect", true, sortedVector({new Nuv_NamedDbEntry("a", nullptr)}),
         false, NUV_CLASSID_TEMPLENTRY},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.tag);
        FormFile file(GetParam(), c.tag);
        ASSERT_TRUE(file.write([&](auto& s) { writePositioned(s, c.stored); }));
        // The stored objects are freed right after writing, members first; a non-collection is
        // simply deleted.
        RWCollection* asCollection = dynamic_cast<RWCollection*>(c.stored);
        if (asCollection) asCollection->clearAndDestroy();
        delete c.stored;

        file.openForReading();
        Nuv_SortedDbIndex sorted;
        sorted.setEntryClass(c.entryClass);
        Nuv_OrderedDbIndex orderedIndex;
        // Picks the index the case targets and drives it through the common base.
        Nuv_DbIndex& index = c.sorted ? static_cast<Nuv_DbIndex&>(sorted) : orderedIndex;
        if (c.accepted) {
            file.read([&](auto& s) { index.restoreGuts(s); });
            EXPECT_TRUE(file.readGood());
            ASSERT_NE(index.collection(), nullptr);
            // Only the direct-reading accepted case stores two entries, "a" and "b".
            if (c.entryClass) {
                EXPECT_EQ(names(index), (std::vector<std::string>{"a", "b"}));
            }
        } else {
            EXPECT_THROW(file.read([&](auto& s) { index.restoreGuts(s); }), RWxmsg);
            // A refused restore throws and leaves no collection behind.
            EXPECT_EQ(index.collection(), nullptr);
        }
    }
}

TEST(DbIndex, SavingNeedsARegisteredStream) {
    Nuv_OrderedDbIndex index;
    index.append(new Nuv_DbEntry(new TestDefn(1)));
    std::ostringstream out;
    // A binary stream not made through FormFile, so the registry cannot identify it.
    RWbostream os(out);
    testing::internal::CaptureStderr();
    index.saveGuts(os);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(os.good());  // the save fails rather than write wrong positions
    // The registry reports in the plain form (two blanks before "at").
    EXPECT_EQ(err,
              "Internal error: \"Unknown rwvstream type\"  at nuvRw line 464\n"
              "Internal error: \"Unknown rwvstream type\"  at nuvRw line 416\n");
}

TEST(DbIndex, SavingAnIndexThatCannotLoadFails) {
    Nuv_OrderedDbIndex index;
    FormFile file(FORM_BINARY, "unloadable");
    // The file is written from a separate index, so the one restored below starts with nothing
    // loaded.
    ASSERT_TRUE(file.write([](auto& s) {
        Nuv_OrderedDbIndex saved;
        saved.append(new Nuv_DbEntry(new TestDefn(1)));
        saved.saveGuts(s);
    }));
    file.openForReading();
    file.read([&](auto& s) { index.restoreGuts(s); });
    file.closeReading();  // no source: the object cannot be read any more
    testing::internal::CaptureStderr();
    // With no source the save cannot load the object first, so it reports and fails.
    EXPECT_FALSE(file.write([&](auto& s) { index.saveGuts(s); }));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              bombText("No input object", "nuvDbIndex", 383));
    // The failed load leaves the index partly unloaded.
    EXPECT_FALSE(index.isAllLoaded());
}
