// The template operations of the database: lookups with case folding,
// pattern searches, adding, replacing, removing and deleting templates,
// the walks, and records read on demand from a connected database's
// source.
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "nuvTemplDbTemplTestSupport.h"

using namespace templdbtest;

// Befriended by Nuv_TemplDb: reaches the template index, as the file layer
// does from inside the class.
class Nuv_TemplDbTemplTest : public testing::Test {
  protected:
    // Members are built in declaration order, so db_ (declared above maker_) already exists when
    // maker_ is handed it.
    Nuv_TemplDbTemplTest() : maker_(db_) {}

    // Static and returning a mutable reference, so tests can search or insert into the index
    // directly, bypassing the database's own checks.
    static Nuv_SortedDbIndex& index(Nuv_TemplDb& db) { return db.getTemplIndex(); }

    // Adds a record without arguments or locals for each name, with the
    // time stamp 100 + its position.
    void add(std::initializer_list<const char*> names) {
        // Time stamps start at 100 and rise by one per name: add({"amp", "bjt", "res"}) stamps bjt
        // with 101, which the replace test checks.
        long long mtime = 100;
        // The database takes each record made by maker_; a name already in the index throws and
        // ends the loop early.
        for (const char* name : names) db_.addTempl(maker_.make(name), mtime++);
    }

    // The template names of `db` in index order, by applyToTemplEntries.
    static std::vector<std::string> order(const Nuv_TemplDb& db) {
        std::vector<std::string> names;
        // The lambda captures nothing, so it converts to the callback's function pointer; the
        // vector travels through the void* data, and returning true keeps the walk going.
        db.applyToTemplEntries(
            [](const Nuv_TemplDb&, const Nuv_TemplEntry& entry, void* data) {
                static_cast<std::vector<std::string>*>(data)->push_back(entry.getTemplName());
                return true;
            },
            &names);
        return names;
    }

    // The names `findTempls` gives; an empty result must be null, not an
    // empty list.
    static std::vector<std::string> found(const Nuv_TemplDb& db, const char* pattern,
                                          Nuv::PatternType type) {
        // findTempls hands over a new list, owned here; null stands for no match.
        std::unique_ptr<Nuv_NameList> list(db.findTempls(pattern, type));
        if (list) {
            // A non-null list with no entries would break the rule that nothing found is reported
            // as null.
            EXPECT_GT(list->entries(), 0u) << pattern;
        }
        // namesOf is given null whenever nothing matched; every case expecting {} relies on that
        // yielding an empty vector.
        return namesOf(list.get());
    }

    Nuv_TemplDb db_;
    RecordMaker maker_;
};

namespace {

using Names = std::vector<std::string>;

// The report Nuv_bomb writes for a plain (textless) internal error.
std::string plainReportFrom(const std::string& source) {
    // The line number is left off, so callers test only the start of the report with rfind(…, 0)
    // == 0.
    return "Internal error:   at " + source + " line ";
}

// --- Lookups ---

TEST_F(Nuv_TemplDbTemplTest, LookupsFoldTheSearchedNameButNotTheStoredOne) {
    // Mixed case and leading '<' or '@' probe when the searched name is folded.
    add({"amp", "Bjt", "<Top>", "@Gen"});
    const struct {
        const char* query;
        const char* expected;  // null: not found
    } cases[] = {
        {"amp", "amp"},   {"AMP", "amp"},    {"aMp", "amp"},     {"Bjt", nullptr},
        {"bjt", nullptr}, {"BJT", nullptr},  {"<Top>", "<Top>"}, {"<top>", nullptr},
        {"@Gen", "@Gen"}, {"@gen", nullptr}, {"", nullptr},      {"amp2", nullptr},
    };
    // Each lookup is also made through the const overloads, which must return the same pointers.
    const Nuv_TemplDb& constDb = db_;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // The table shows lower-case folding of the query for names like "AMP", yet "<Top>" and
        // "@Gen" match only exactly; a stored capital ("Bjt") can never be reached, even by its
        // own spelling.
        Nuv_TemplEntry* entry = db_.findTemplEntry(c.query);
        EXPECT_EQ(constDb.findTemplEntry(c.query), entry);
        EXPECT_EQ(db_.templExists(c.query), c.expected != nullptr);
        Nuv_TemplInfo* record = db_.findTempl(c.query);
        EXPECT_EQ(constDb.findTempl(c.query), record);
        if (!c.expected) {
            EXPECT_EQ(entry, nullptr);
            EXPECT_EQ(record, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->getTemplName(), c.expected);
        ASSERT_NE(record, nullptr);
        // The record found is the very object the entry holds, not a copy.
        EXPECT_EQ(record, entry->getObject());
        EXPECT_STREQ(record->getName(), c.expected);
        EXPECT_EQ(record->getDb(), &db_);
        // getTempl with the entry gives the same record by reference.
        EXPECT_EQ(&db_.getTempl(*entry), record);
    }
    // A null name returns null instead of failing.
    EXPECT_EQ(db_.findTemplEntry(nullptr), nullptr);
}

TEST_F(Nuv_TemplDbTemplTest, EntryHoldsTheTimeStampAndTheDatabaseTakesTheRecord) {
    // A record that names no database until the database takes it.
    Nuv_TemplInfo* record =
        Access::make<Nuv_TemplInfo>(static_cast<const Nuv_TemplDb*>(nullptr), "solo",
                                    Nuv::LANG_VHDLAMS, -1, -1, -1, -1, -1, -1, -1, -1);
    // The stamp exceeds 2^31, so the entry must keep it in a 64-bit field to read back unchanged.
    db_.addTempl(record, 1234567890123LL);
    Nuv_TemplEntry* entry = db_.findTemplEntry("solo");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getMtime(), 1234567890123LL);
    EXPECT_EQ(entry->getObject(), record);
    // Taking the record sets its back pointer to this database, where it was null before.
    EXPECT_EQ(record->getDb(), &db_);
}

TEST_F(Nuv_TemplDbTemplTest, AddingANameTheIndexHoldsIsRefused) {
    add({"amp"});
    Nuv_TemplInfo* original = db_.findTempl("amp");
    // Ownership stays with the unique_ptr, which assumes a refused record is not taken by the
    // database.
    std::unique_ptr<Nuv_TemplInfo> duplicate(maker_.make("amp"));
    try {
        db_.addTempl(duplicate.get(), 9);
        ADD_FAILURE() << "no exception";
    } catch (const RWxmsg& e) {
        EXPECT_STREQ(e.why(), "Template \"amp\" is already in the database");
    }
    // After the refusal the original record and the single entry remain as they were.
    EXPECT_EQ(db_.findTempl("amp"), original);
    EXPECT_EQ(order(db_), Names({"amp"}));
}

// --- Pattern searches ---

TEST_F(Nuv_TemplDbTemplTest, FindTemplsMatchesWholeNamesInIndexOrder) {
    add({"xamp", "amp2", "<Top>", "a_b", "Bjt", "amp", "@Gen"});
    // Index order is plain byte order: '<' (0x3C) < '@' (0x40) < 'B' (0x42) < 'a' (0x61), and
    // "a_b" precedes "amp" because '_' (0x5F) < 'm'.
    ASSERT_EQ(order(db_), Names({"<Top>", "@Gen", "Bjt", "a_b", "amp", "amp2", "xamp"}));
    // Both types are tried against each case table below.
    const Nuv::PatternType glob = Nuv::PATTERN_GLOB, regexp = Nuv::PATTERN_REGEXP;
    const struct {
        const char* pattern;
        Nuv::PatternType type;
        Names expected;
    } cases[] = {
        // Plain names are looked up, case folded, without matching.
        {"amp", glob, {"amp"}},
        {"amp", regexp, {"amp"}},
        {"AMP", glob, {"amp"}},
        {"am", regexp, {}},
        {"Bjt", glob, {}},  // stored with a capital: no folded lookup finds it
        {"zzz", glob, {}},
        // Glob patterns.
        {"a*", glob, {"a_b", "amp", "amp2"}},
        {"*amp*", glob, {"amp", "amp2", "xamp"}},
        {"a?p", glob, {"amp"}},
        {"[AB]*", glob, {"Bjt"}},
        {"<*>", glob, {"<Top>"}},
        {"@*", glob, {"@Gen"}},
        {"q*", glob, {}},
        // Regular expressions match the whole name.
        {"a.*", regexp, {"a_b", "amp", "amp2"}},
        {".*p", regexp, {"amp", "xamp"}},
        {"am.", regexp, {"amp"}},
        {"(", regexp, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + (c.type == glob ? " glob" : " regexp"));
        EXPECT_EQ(found(db_, c.pattern, c.type), c.expected);
    }
}

TEST_F(Nuv_TemplDbTemplTest, FindTemplsOnAnEmptyDatabaseGivesNull) {
    Nuv_TemplDb empty;
    // An empty database returns null for every pattern kind, including a null pattern.
    EXPECT_EQ(empty.findTempls("a*", Nuv::PATTERN_GLOB), nullptr);
    EXPECT_EQ(empty.findTempls("a.*", Nuv::PATTERN_REGEXP), nullptr);
    EXPECT_EQ(empty.findTempls("amp", Nuv::PATTERN_GLOB), nullptr);
    EXPECT_EQ(empty.findTempls(nullptr, Nuv::PATTERN_GLOB), nullptr);
}

TEST_F(Nuv_TemplDbTemplTest, UnknownPatternTypeIsRefusedUnlessThePatternIsAName) {
    add({"amp"});
    // Value 2 is neither PATTERN_GLOB nor PATTERN_REGEXP.
    const Nuv::PatternType bad = static_cast<Nuv::PatternType>(2);
    {
        StderrCapture capture;
        EXPECT_THROW(db_.findTempls("a*", bad), RWxmsg);
        // With a real pattern the bad type throws and the report written to stderr starts with the
        // plain report from nuvDbEntry.
        EXPECT_EQ(capture.text().rfind(plainReportFrom("nuvDbEntry"), 0), 0u);
    }
    {
        // Also on an empty database: the type is checked before the walk.
        Nuv_TemplDb empty;
        StderrCapture capture;
        EXPECT_THROW(empty.findTempls("a*", bad), RWxmsg);
        // The report is read out of the capture but its content is not checked here.
        capture.text();
    }
    StderrCapture capture;
    // A plain name is looked up before the type is examined, so it succeeds and writes nothing to
    // stderr.
    EXPECT_EQ(found(db_, "amp", bad), Names({"amp"}));
    EXPECT_EQ(capture.text(), "");
}

// --- Replacing ---

TEST_F(Nuv_TemplDbTemplTest, ReplaceKeepsTheEntryAndItsPlaceAndTakesTheNewTime) {
    add({"amp", "bjt", "res"});
    Nuv_TemplEntry* entry = db_.findTemplEntry("bjt");
    ASSERT_NE(entry, nullptr);
    // bjt was the second name added, hence 100 + 1.
    EXPECT_EQ(entry->getMtime(), 101);

    Nuv_TemplInfo* replacement = maker_.make("bjt", str("transistor"), libsArray({enumValue("c")}));
    // The replacement brings a different part type and libs, so the entry's key must be rebuilt.
    db_.replaceTempl(replacement, 555);

    EXPECT_EQ(db_.findTemplEntry("bjt"), entry);
    EXPECT_EQ(entry->getObject(), replacement);
    EXPECT_EQ(db_.findTempl("bjt"), replacement);
    EXPECT_EQ(replacement->getDb(), &db_);
    EXPECT_EQ(entry->getMtime(), 555);
    // The key is rebuilt from the new record's name, part type and libs, with their NULs.
    EXPECT_EQ(entry->getName().std(), key({"bjt", "transistor", "c"}));
    EXPECT_STREQ(entry->getPartType(), "transistor");
    EXPECT_EQ(order(db_), Names({"amp", "bjt", "res"}));
    // Entries other than the replaced one keep their stamps.
    EXPECT_EQ(db_.findTemplEntry("amp")->getMtime(), 100);
}

TEST_F(Nuv_TemplDbTemplTest, ReplaceAcceptsTheRecordRebuiltInPlace) {
    add({"amp", "bjt"});
    Nuv_TemplInfo* record = db_.findTempl("amp");
    Nuv_TemplEntry* entry = db_.findTemplEntry("amp");

    // The builder destroys the record and builds the new one in the same
    // object; here the new content comes from a record saved elsewhere.
    std::unique_ptr<Nuv_TemplInfo> content(maker_.make("amp", str("opamp")));
    std::ostringstream os;
    {
        RWpostream out(os);
        content->saveGuts(out);
    }
    // Explicit destruction and placement new keep the address the entry already holds, so
    // replaceTempl receives the pointer it already owns.
    record->~Nuv_TemplInfo();
    new (record) Nuv_TemplInfo;
    std::istringstream is(os.str());
    RWpistream in(is);
    record->restoreGuts(in);
    // Only a fully restored record makes the replace below meaningful.
    ASSERT_TRUE(in.good());

    db_.replaceTempl(record, 7);
    EXPECT_EQ(db_.findTemplEntry("amp"), entry);
    EXPECT_EQ(db_.findTempl("amp"), record);
    EXPECT_EQ(entry->getMtime(), 7);
    EXPECT_STREQ(entry->getPartType(), "opamp");
    EXPECT_STREQ(record->getName(), "amp");
}

TEST_F(Nuv_TemplDbTemplTest, ReplaceUnderANameOfOtherCaseMovesTheEntryInOrder) {
    add({"amp", "Bjt", "xamp"});
    ASSERT_EQ(order(db_), Names({"Bjt", "amp", "xamp"}));
    Nuv_TemplEntry* entry = db_.findTemplEntry("amp");
    // "AMP" reaches the entry of "amp" through folding; the entry is renamed and, since 'A' < 'B',
    // moves to the front.
    db_.replaceTempl(maker_.make("AMP"), 3);  // found through the folded name
    EXPECT_STREQ(entry->getTemplName(), "AMP");
    EXPECT_EQ(order(db_), Names({"AMP", "Bjt", "xamp"}));
    // The index still finds every entry by its stored name.
    for (const char* name : {"AMP", "Bjt", "xamp"}) {
        RWCollectableString key(name);
        // Each stored name must still be found through the index's own find, not just listed in
        // walk order.
        EXPECT_NE(index(db_).find(&key), nullptr) << name;
    }
    // Stamps of untouched entries survive the move: xamp was third, so 102.
    EXPECT_EQ(db_.findTemplEntry("xamp")->getMtime(), 102);
}

TEST_F(Nuv_TemplDbTemplTest, ReplaceRefusesANameAnotherEntryHolds) {
    // Both names are stored as given, so "amp" and "AMP" are separate entries.
    add({"amp", "AMP"});
    Nuv_TemplInfo* old = db_.findTempl("amp");
    std::unique_ptr<Nuv_TemplInfo> replacement(maker_.make("AMP"));
    try {
        // An exact entry already holds "AMP", so the replace is refused and nothing changes.
        db_.replaceTempl(replacement.get(), 3);
        ADD_FAILURE() << "no exception";
    } catch (const RWxmsg& e) {
        EXPECT_STREQ(e.why(), "Template \"AMP\" is already in the database");
    }
    EXPECT_EQ(db_.findTempl("amp"), old);
    EXPECT_EQ(order(db_), Names({"AMP", "amp"}));
}

TEST_F(Nuv_TemplDbTemplTest, ReplaceOfAnUnknownNameThrowsAndChangesNothing) {
    add({"amp"});
    std::unique_ptr<Nuv_TemplInfo> stranger(maker_.make("bjt"));
    try {
        db_.replaceTempl(stranger.get(), 3);
        ADD_FAILURE() << "no exception";
    } catch (const RWxmsg& e) {
        // The message carries the source line of the internal check.
        EXPECT_STREQ(e.why(), "Internal error at nuvTemplDb line 270");
    }
    EXPECT_EQ(order(db_), Names({"amp"}));
    EXPECT_EQ(db_.findTemplEntry("amp")->getMtime(), 100);
}

// --- Removing and deleting ---

TEST_F(Nuv_TemplDbTemplTest, RemoveHandsOverRecordAndEntry) {
    add({"amp", "bjt"});
    Nuv_TemplInfo* record = db_.findTempl("amp");
    Nuv_TemplEntry* entry = nullptr;
    // The folded name "AMP" finds "amp"; the record is returned and the entry goes into the out
    // parameter.
    std::unique_ptr<Nuv_TemplInfo> removed(db_.removeTempl("AMP", &entry));
    // Both objects are now owned here; because the entry no longer holds the record, the two
    // deletions do not overlap.
    std::unique_ptr<Nuv_TemplEntry> ownedEntry(entry);

    EXPECT_EQ(removed.get(), record);
    // Removal leaves the record's back pointer set to the database.
    EXPECT_EQ(removed->getDb(), &db_);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->getTemplName(), "amp");
    // Owned separately: the entry no longer holds the record.
    EXPECT_EQ(entry->getObject(), nullptr);
    EXPECT_FALSE(db_.templExists("amp"));
    EXPECT_EQ(order(db_), Names({"bjt"}));

    // Without a place for the entry the database destroys it.
    std::unique_ptr<Nuv_TemplInfo> bjt(db_.removeTempl("bjt", nullptr));
    ASSERT_NE(bjt, nullptr);
    EXPECT_STREQ(bjt->getName(), "bjt");
    EXPECT_EQ(order(db_), Names());
}

TEST_F(Nuv_TemplDbTemplTest, DeleteDestroysTheTemplate) {
    add({"amp", "bjt"});
    // The name is folded, so "Amp" deletes amp.
    db_.deleteTempl("Amp");
    EXPECT_FALSE(db_.templExists("amp"));
    EXPECT_EQ(order(db_), Names({"bjt"}));
}

TEST_F(Nuv_TemplDbTemplTest, RemoveAndDeleteOfAnUnknownNameThrow) {
    add({"amp"});
    for (bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "removeTempl" : "deleteTempl");
        StderrCapture capture;
        Nuv_TemplEntry* entry = nullptr;
        if (remove) {
            // Neither call may write to the out parameter or alter the index when it throws.
            EXPECT_THROW(db_.removeTempl("bjt", &entry), RWxmsg);
        } else {
            EXPECT_THROW(db_.deleteTempl("bjt"), RWxmsg);
        }
        EXPECT_EQ(capture.text().rfind(plainReportFrom("nuvTemplDb"), 0), 0u);
        EXPECT_EQ(entry, nullptr);
        EXPECT_EQ(order(db_), Names({"amp"}));
    }
}

// --- Walks ---

struct Visit {
    const Nuv_TemplDb* db;
    // names grows before the comparison, so its size is at least 1 and stopAt 0 never ends a walk
    // early.
    size_t stopAt;  // the call that returns false (1-based); 0: none
    Names names;
    // Cleared by the first call whose database or record's database differs from db.
    bool backPointers = true;
};

bool visitRecord(const Nuv_TemplInfo& record, void* data) {
    Visit* v = static_cast<Visit*>(data);
    v->names.push_back(record.getName());
    if (record.getDb() != v->db) v->backPointers = false;
    // Returns false on the stopAt-th call, ending the walk there.
    return v->names.size() != v->stopAt;
}

bool visitEntry(const Nuv_TemplDb& db, const Nuv_TemplEntry& entry, void* data) {
    Visit* v = static_cast<Visit*>(data);
    v->names.push_back(entry.getTemplName());
    if (&db != v->db) v->backPointers = false;
    // Here the database passed to the callback is checked instead of the record's back pointer.
    return v->names.size() != v->stopAt;
}

TEST_F(Nuv_TemplDbTemplTest, WalksGoInIndexOrderAndStopAtFalse) {
    // Added out of order; the walks must still yield amp, bjt, res.
    add({"res", "amp", "bjt"});
    const struct {
        size_t stopAt;
        Names expected;
    } cases[] = {{1, {"amp"}}, {2, {"amp", "bjt"}}, {0, {"amp", "bjt", "res"}}};
    for (const auto& c : cases) {
        // Both settings of loadFirst must stop at the same place and visit the same names.
        for (bool loadFirst : {false, true}) {
            SCOPED_TRACE(std::to_string(c.stopAt) + (loadFirst ? " load first" : ""));
            Visit records{&db_, c.stopAt, {}};
            db_.applyToTempls(&visitRecord, &records, loadFirst);
            EXPECT_EQ(records.names, c.expected);
            EXPECT_TRUE(records.backPointers);
        }
        Visit entries{&db_, c.stopAt, {}};
        db_.applyToTemplEntries(&visitEntry, &entries);
        EXPECT_EQ(entries.names, c.expected);
        EXPECT_TRUE(entries.backPointers);
    }
    Visit none{&db_, 0, {}};
    Nuv_TemplDb empty;
    // On an empty database neither walk calls its callback.
    empty.applyToTempls(&visitRecord, &none, true);
    empty.applyToTemplEntries(&visitEntry, &none);
    EXPECT_TRUE(none.names.empty());
}

TEST_F(Nuv_TemplDbTemplTest, EntryOfAnotherClassInTheIndexIsReportedAndPassedOver) {
    add({"amp"});
    // Only a damaged file puts a plain named entry into the template index.
    index(db_).insert(new Nuv_NamedDbEntry("odd", nullptr));
    StderrCapture capture;
    EXPECT_EQ(db_.findTemplEntry("odd"), nullptr);
    EXPECT_EQ(db_.findTempl("odd"), nullptr);
    EXPECT_EQ(order(db_), Names({"amp"}));
    std::string text = capture.text();
    // The report names the entry's class id and the source line; lookups return null and the walk
    // skips the entry.
    EXPECT_NE(text.find("Internal error: \"Template index holds an entry of class 54\" at "
                        "nuvTemplDb line "),
              std::string::npos)
        << text;
}

// --- A database connected to a file ---

class TemplDbConnected : public Nuv_TemplDbTemplTest,
                         public testing::WithParamInterface<nuvtest::Form> {
  protected:
    // Each instance writes and reads a file in the form given by the test parameter.
    TemplDbConnected() : file_(GetParam(), "templdbtempl") {}

    // Saves the template index of db_ (amp, bjt, res) to the file.
    void saveTemplates() {
        // amp gets stamp 1 here, while res and bjt get 100 and 101 from add.
        db_.addTempl(maker_.make("amp", str("opamp"), libsArray({enumValue("a")})), 1);
        add({"res", "bjt"});
        ASSERT_TRUE(file_.write([&](auto& out) { index(db_).saveGuts(out); }));
    }

    // Restores the saved index into `db`; with `source` the file stays open
    // as the index's source.
    void connect(Nuv_TemplDb& db, bool source) {
        // Opening binds the file to the database before the index is restored from it.
        file_.openForReading(&db);
        file_.read([&](auto& in) { index(db).restoreGuts(in); });
        ASSERT_TRUE(file_.readGood());
        // Only with a source can records be read later; without one the index holds keys but no
        // records.
        if (source) file_.setSourceOf(index(db));
    }

    static Names loaded(const Nuv_TemplDb& db) {
        Names names;
        db.applyToTemplEntries(
            [](const Nuv_TemplDb&, const Nuv_TemplEntry& entry, void* data) {
                // Counts only entries whose record is in memory.
                if (entry.isLoaded()) static_cast<Names*>(data)->push_back(entry.getTemplName());
                return true;
            },
            &names);
        return names;
    }

    nuvtest::FormFile file_;  // outlives the databases below
};

TEST_P(TemplDbConnected, RecordsAreReadOnFirstUseAndNameTheirDatabase) {
    saveTemplates();
    Nuv_TemplDb connected;
    connect(connected, true);
    // Restoring the index reads keys but no records.
    EXPECT_EQ(loaded(connected), Names());

    // The key answers without reading the record.
    const Nuv_TemplEntry* amp = connected.findTemplEntry("amp");
    ASSERT_NE(amp, nullptr);
    EXPECT_STREQ(amp->getPartType(), "opamp");
    EXPECT_EQ(libsOf(*amp), Names({"a"}));
    // The stamp given to addTempl is not part of the saved index: amp was added with 1 and reads
    // back 0.
    EXPECT_EQ(amp->getMtime(), 0);
    EXPECT_TRUE(connected.templExists("bjt"));
    EXPECT_EQ(loaded(connected), Names());

    // The folded name reads amp's record alone; bjt and res stay unread.
    Nuv_TemplInfo* record = connected.findTempl("AMP");
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->getName(), "amp");
    EXPECT_EQ(record->getDb(), &connected);
    EXPECT_EQ(loaded(connected), Names({"amp"}));

    Nuv_TemplInfo& bjt = connected.getTempl(*connected.findTemplEntry("bjt"));
    EXPECT_STREQ(bjt.getName(), "bjt");
    EXPECT_EQ(bjt.getDb(), &connected);

    Visit visit{&connected, 0, {}};
    // Even with loadFirst false the walk reads res, the only record still missing, on demand.
    connected.applyToTempls(&visitRecord, &visit, false);
    EXPECT_EQ(visit.names, Names({"amp", "bjt", "res"}));
    EXPECT_TRUE(visit.backPointers);
    EXPECT_EQ(loaded(connected), Names({"amp", "bjt", "res"}));

    Names names =
        namesOf(std::unique_ptr<Nuv_NameList>(connected.findTempls("*", Nuv::PATTERN_GLOB)).get());
    EXPECT_EQ(names, Names({"amp", "bjt", "res"}));
}

TEST_P(TemplDbConnected, LoadTemplsReadsEveryRecordAndSetsItsDatabase) {
    saveTemplates();
    Nuv_TemplDb connected;
    connect(connected, true);
    // The index was restored by connect, so this call loads nothing further.
    connected.loadTemplIndex();  // the index is already there: nothing happens
    EXPECT_EQ(loaded(connected), Names());
    connected.loadTempls();
    EXPECT_EQ(loaded(connected), Names({"amp", "bjt", "res"}));
    for (const char* name : {"amp", "bjt", "res"}) {
        RWCollectable* object = connected.findTemplEntry(name)->getObject();
        ASSERT_NE(object, nullptr) << name;
        // Each record read in bulk gets its back pointer set to the database that read it.
        EXPECT_EQ(static_cast<Nuv_TemplInfo*>(object)->getDb(), &connected) << name;
    }
}

TEST_P(TemplDbConnected, WithoutASourceNoRecordIsHadAndEachAskIsReported) {
    saveTemplates();
    Nuv_TemplDb connected;
    connect(connected, false);
    const Nuv_TemplEntry* amp = connected.findTemplEntry("amp");
    ASSERT_NE(amp, nullptr);

    StderrCapture capture;
    // Each failed read writes a report; the first is the "No db source." report from nuvDbIndex.
    EXPECT_EQ(connected.findTempl("amp"), nullptr);
    Visit visit{&connected, 0, {}};
    connected.applyToTempls(&visitRecord, &visit, false);
    EXPECT_THROW(connected.getTempl(*amp), RWxmsg);
    std::string text = capture.text();

    // The walk skips records it cannot read instead of throwing.
    EXPECT_TRUE(visit.names.empty());
    EXPECT_EQ(text.rfind(nuvtest::bombText("No db source.", "nuvDbIndex", 90), 0), 0u) << text;
    EXPECT_NE(text.find("\"No template record.\" at nuvTemplDb line "), std::string::npos) << text;
    // The key remains in the index, so the template still counts as existing.
    EXPECT_TRUE(connected.templExists("amp"));
}

TEST_P(TemplDbConnected, ObjectOfAnotherClassIsNeverUsedAsARecord) {
    nuvtest::registerTestClasses();
    // A damaged file: the entry of amp points at a definition instead of a
    // template record.  The entry is written first with its record, so that
    // it records the position; the definition then overwrites the record.
    Nuv_SortedDbIndex damaged;
    // The entry is given the record so saveObject below writes it and sets the entry's position.
    Nuv_TemplEntry* entry = new Nuv_TemplEntry(db_, maker_.make("amp"), 0);
    damaged.insert(entry);
    nuvtest::TestDefn definition(42);
    ASSERT_TRUE(file_.write([&](auto& out) {
        // The placeholder reserves the header, later filled with the collection's offset; the
        // record is written 32 bytes past the header's start.
        long header = nuvtest::tellOf(out);
        nuvtest::placeholder(out);
        nuvtest::seekTo(out, header + 32);
        long position = nuvtest::tellOf(out);
        entry->saveObject(out);
        long collection = nuvtest::tellOf(out);
        nuvtest::seekTo(out, position);
        // The definition overwrites the record at the entry's position and must end before the
        // collection's offset.
        out << static_cast<const RWCollectable*>(&definition);
        ASSERT_LE(nuvtest::tellOf(out), collection);
        nuvtest::seekTo(out, collection);
        damaged.prepare(0);
        out << static_cast<const RWCollectable*>(damaged.collection());
        long end = nuvtest::tellOf(out);
        nuvtest::seekTo(out, header);
        // The header is written last, once the collection's offset is known.
        nuvtest::writeLong(out, collection);
        nuvtest::seekTo(out, end);
    }));

    Nuv_TemplDb connected;
    connect(connected, true);
    StderrCapture capture;
    // An object of another class at the entry's position is refused by lookup, by the loading walk
    // and by getTempl alike.
    EXPECT_EQ(connected.findTempl("amp"), nullptr);
    Visit visit{&connected, 0, {}};
    connected.applyToTempls(&visitRecord, &visit, true);
    EXPECT_THROW(connected.getTempl(*connected.findTemplEntry("amp")), RWxmsg);
    std::string text = capture.text();

    EXPECT_TRUE(visit.names.empty());
    EXPECT_NE(text.find("Internal error: \"Template entry holds an object of class " +
                        std::to_string(nuvtest::TEST_DEFN_ID) + "\" at nuvTemplDb line "),
              std::string::npos)
        << text;
    // Only the record is refused; the entry's key still answers.
    EXPECT_TRUE(connected.templExists("amp"));
}

// Every test of the fixture runs once per form, named by formTestName.
INSTANTIATE_TEST_SUITE_P(AllForms, TemplDbConnected,
                         testing::Values(nuvtest::FORM_RWFILE, nuvtest::FORM_BINARY,
                                         nuvtest::FORM_ENDIAN, nuvtest::FORM_PORTABLE),
                         nuvtest::formTestName);

}  // namespace
