// Connection-point declarations and lists over a database's
// connection-point shared table: forwarding to the shared kind, lookup,
// comparison, sharing, text forms and stored forms.
#include <functional>
#include <memory>

#include "nuvNPVarTestSupport.h"

using namespace npvartest;

namespace {

using DeclPtr = std::unique_ptr<Nuv_NPVarDecl>;
using ListPtr = std::unique_ptr<Nuv_NPVarList>;

// A database whose connection-point table holds, in this order: a pin type
// "electrical" with across and through names, a state type "V" of
// direction in, an array pin type "electrical" [1:4], and one kind of each
// of var, ref and val.
class NPVarDeclTest : public testing::Test {
  protected:
    void SetUp() override {
        // The library is initialised before any kind is entered in the database.
        Nuv::init();
        // Only this pin kind carries across and through names; the state kind gives a unit name
        // and a direction instead.
        pinIx_ = enter(NUV_NPVAR_PIN, "electrical", nullptr, NUV_STATE_DIR_UNKNOWN, "v", "i");
        stateIx_ = enter(NUV_NPVAR_STATE, "V", nullptr, NUV_STATE_DIR_IN);
        arrayIx_ = enter(NUV_NPVAR_PIN, "electrical", makeArray({1, 4}), NUV_STATE_DIR_UNKNOWN);
        varIx_ = enter(NUV_NPVAR_VAR, "A", nullptr, NUV_STATE_DIR_UNKNOWN);
        refIx_ = enter(NUV_NPVAR_REF, "R", nullptr, NUV_STATE_DIR_UNKNOWN);
        valIx_ = enter(NUV_NPVAR_VAL, "W", nullptr, NUV_STATE_DIR_UNKNOWN);
    }

    // Enters a new kind in the database's shared connection-point table and returns its index,
    // failing the test if the table answers NONE.
    int enter(Nuv_NPVarType type, const char* name, Nuv_ArrayDefn* array, Nuv_StateDirection dir,
              const char* across = nullptr, const char* through = nullptr) {
        auto* d = new Nuv_NPVarTypeDefn(type, name, array, dir, across, through);
        unsigned ix = db_.insertNPVarSharable(d);
        // The unary plus yields a plain value, so the macro, which binds its arguments by
        // reference, does not need an out-of-class definition of the static member.
        EXPECT_NE(ix, +Nuv_SharedTable::NONE);
        return static_cast<int>(ix);
    }

    // The index is not checked here: a declaration with a bad index is built without complaint and
    // fails only when its kind is looked up.
    Nuv_NPVarDecl* decl(const char* name, int index) {
        return Nuv_ModelTestAccess::makeNPVarDecl(name, &db_, index);
    }

    // A list of the given declarations, in order.
    Nuv_NPVarList* list(std::initializer_list<std::pair<const char*, int>> decls) {
        auto* l = new Nuv_NPVarList(static_cast<int>(decls.size()));
        int i = 0;
        // The tests free only the list, never the declarations placed in it.
        for (const auto& d : decls) l->setNPVar(i++, decl(d.first, d.second));
        return l;
    }

    // Valid only for an index that holds a kind; a list at that index would be cast wrongly.
    const Nuv_NPVarTypeDefn* kind(int index) {
        return static_cast<const Nuv_NPVarTypeDefn*>(
            &db_.getNPVarSharable(static_cast<unsigned>(index)));
    }

    // Each test gets a fresh database, so the indices stored by SetUp are its own.
    Nuv_TemplDb db_;
    int pinIx_, stateIx_, arrayIx_, varIx_, refIx_, valIx_;
};

TEST_F(NPVarDeclTest, ForwardsToItsSharedKind) {
    // A declaration stores only a name, a database and an index, so every getter below reads
    // through to the shared kind's entry.
    DeclPtr p(decl("p", pinIx_));
    EXPECT_STREQ(p->getName(), "p");
    EXPECT_EQ(p->getTypeDefn(), kind(pinIx_));
    EXPECT_EQ(p->getType(), NUV_NPVAR_PIN);
    EXPECT_STREQ(p->getPintypeName(), "electrical");
    EXPECT_EQ(p->getUnitName(), nullptr);
    EXPECT_STREQ(p->getAcrossName(), "v");
    EXPECT_STREQ(p->getThroughName(), "i");
    EXPECT_EQ(p->getDirection(), NUV_STATE_DIR_UNKNOWN);
    EXPECT_FALSE(p->isArray());

    DeclPtr s(decl("s", stateIx_));
    EXPECT_STREQ(s->getUnitName(), "V");
    EXPECT_EQ(s->getPintypeName(), nullptr);
    EXPECT_EQ(s->getAcrossName(), nullptr);
    EXPECT_EQ(s->getDirection(), NUV_STATE_DIR_IN);

    DeclPtr a(decl("a", arrayIx_));
    EXPECT_TRUE(a->isArray());
    // The array definition returned is the kind's own pointer, not a copy.
    EXPECT_EQ(a->getArrayDefn(), kind(arrayIx_)->getArrayDefn());
}

TEST_F(NPVarDeclTest, KindPredicatesAndCasts) {
    // The order here must match the type numbers 0 to 4, because getType is compared with the loop
    // position.
    int indexes[] = {pinIx_, stateIx_, varIx_, refIx_, valIx_};
    for (int k = 0; k < 5; ++k) {
        DeclPtr d(decl("x", indexes[k]));
        SCOPED_TRACE(k);
        EXPECT_EQ(d->getType(), k);
        bool is[] = {d->isPin(), d->isState(), d->isVar(), d->isRef(), d->isVal()};
        const Nuv_NPVarDecl* as[] = {d->asPin(), d->asState(), d->asVar(), d->asRef(), d->asVal()};
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(is[j], j == k);
            // Each cast returns the same object for its own kind and null for every other.
            EXPECT_EQ(as[j], j == k ? d.get() : nullptr);
        }
    }
    // Without a database or index there is no kind, and nothing is reported.
    Nuv_NPVarDecl empty;
    EXPECT_EQ(empty.getTypeDefn(), nullptr);
    EXPECT_EQ(empty.getType(), NUV_NPVAR_NONE);
    EXPECT_EQ(empty.asPin(), nullptr);
    EXPECT_FALSE(empty.isArray());
    EXPECT_EQ(empty.getDirection(), NUV_STATE_DIR_UNKNOWN);
}

TEST_F(NPVarDeclTest, IndexThatNamesNoKindThrows) {
    // The connection-point table holds lists too; a declaration whose index
    // names one must not take it for a kind.
    int listIx = static_cast<int>(db_.insertNPVarSharable(list({{"p", pinIx_}})));
    DeclPtr wrong(decl("p", listIx));
    // The capture is started before the call so that the internal-error report written to standard
    // error is collected; it also clears NUV_PROBLEM_ABORTS.
    StderrCapture err;
    EXPECT_THROW(wrong->getType(), RWxmsg);
    EXPECT_NE(err.text().find("Internal error: \"Connection-point type " + std::to_string(listIx) +
                              " is an object of class 49\" at nuvNPVarDecl"),
              std::string::npos);

    // An index past the end of the table also throws, already from getTypeDefn.
    DeclPtr beyond(decl("p", 1000));
    EXPECT_THROW(beyond->getTypeDefn(), RWxmsg);
}

// Ordering is by name first, byte by byte, so "P" (0x50) sorts below "p" (0x70) and p compares
// greater; with equal names, the kind index decides. Declarations that compare equal must also
// hash alike.
TEST_F(NPVarDeclTest, ComparisonAndHash) {
    DeclPtr p(decl("p", pinIx_));
    struct Case {
        DeclPtr other;
        int sign;  // of p.compareTo(other)
    };
    Case cases[] = {
        {DeclPtr(decl("p", pinIx_)), 0},
        {DeclPtr(decl("P", pinIx_)), 1},  // names are compared byte by byte
        {DeclPtr(decl("q", pinIx_)), -1},
        {DeclPtr(decl("p", stateIx_)), -1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.other->getName());
        int r = p->compareTo(c.other.get());
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        EXPECT_EQ(p->isEqual(c.other.get()), c.sign == 0);
        if (c.sign == 0) {
            EXPECT_EQ(p->hash(), c.other->hash());
        }
    }
    // The index difference is the result.
    EXPECT_EQ(DeclPtr(decl("p", valIx_))->compareTo(p.get()), valIx_ - pinIx_);
    // A declaration and a list never compare equal.
    ListPtr l(new Nuv_NPVarList(0));
    // Objects of different classes compare by the difference of their class ids, so a declaration
    // never equals a list.
    EXPECT_EQ(p->compareTo(l.get()), NUV_CLASSID_NPVARDECL - NUV_CLASSID_NPVARLIST);
}

// Format 0 is a braced list form, format 1 a source-like line, and formats 2 and 3 a reference
// giving the kind's index and address; only format 3 leaves out the array bounds after the name.
TEST_F(NPVarDeclTest, TextForms) {
    DeclPtr p(decl("p", pinIx_));
    DeclPtr s(decl("s", stateIx_));
    DeclPtr a(decl("a", arrayIx_));
    std::string pk = addr(kind(pinIx_)), sk = addr(kind(stateIx_)), ak = addr(kind(arrayIx_));
    std::string pix = std::to_string(pinIx_), six = std::to_string(stateIx_),
                aix = std::to_string(arrayIx_);
    struct Case {
        const Nuv_NPVarDecl* decl;
        int format;
        std::string text;
    };
    Case cases[] = {
        {p.get(), 0, "p\t{PIN electrical {} {}}\t{} {}"},
        {p.get(), 1, "pin electrical p"},
        {p.get(), 2, "npvar ref " + pix + " @" + pk + " p"},
        {p.get(), 3, "npvar ref " + pix + " @" + pk + " p"},
        {s.get(), 0, "s\t{STATE V {IN} {}}\t{} {}"},
        {s.get(), 1, "state V in s"},
        {a.get(), 0, "a\t{PIN electrical {} {{} {1 TO 4}}}\t{} {}"},
        {a.get(), 1, "pin electrical a[1:4]"},
        {a.get(), 2, "npvar ref " + aix + " @" + ak + " a[1:4]"},
        {a.get(), 3, "npvar ref " + aix + " @" + ak + " a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(writeText(*c.decl, c.format), c.text) << c.decl->getName() << c.format;
    }
    for (int f = 0; f <= 3; ++f) {
        std::ostringstream os;
        Nuv_OstreamIndent indent;
        // writeType writes only the kind part, without the declaration's name.
        s->writeType(os, indent, fmt(f));
        EXPECT_EQ(os.str(), f == 0   ? "STATE V {IN}"
                            : f == 1 ? "state V in"
                                     : "npvar ref " + six + " @" + sk);
    }
    // Formats outside 0 to 3 write nothing; each of the two calls reports "Unknown format" once,
    // so the message is searched for a second time after the first match.
    for (int f : {-1, 4}) {
        StderrCapture err;
        std::ostringstream os;
        Nuv_OstreamIndent indent;
        p->write(os, indent, fmt(f));
        p->writeType(os, indent, fmt(f));
        std::string reported = err.text();
        EXPECT_EQ(os.str(), "");
        size_t first = reported.find("\"Unknown format\"  at nuvNPVarDecl");
        ASSERT_NE(first, std::string::npos);
        EXPECT_NE(reported.find("\"Unknown format\"  at nuvNPVarDecl", first + 1),
                  std::string::npos);
    }
}

TEST_F(NPVarDeclTest, RoundTripTakesTheStreamsDatabase) {
    DeclPtr a(decl("a", arrayIx_));
    for (Form form : kForms) {
        SCOPED_TRACE(formName(form));
        // The stream is registered with db_, and that registration is where the restored
        // declaration takes its database from.
        std::unique_ptr<RWCollectable> back(roundTrip(form, a.get(), &db_));
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->isA(), NUV_CLASSID_NPVARDECL);
        auto* r = static_cast<Nuv_NPVarDecl*>(back.get());
        EXPECT_TRUE(r->isEqual(a.get()));
        EXPECT_EQ(r->getDatabase(), &db_);
        EXPECT_EQ(r->getTypeDefn(), kind(arrayIx_));

        // From a stream that is not registered there is no database.
        std::string bytes = saveBytes(form, nullptr, [&](auto& out) { out << a.get(); });
        RWCollectable* orphan = nullptr;
        EXPECT_TRUE(restoreBytes(form, bytes, nullptr, [&](auto& in) { in >> orphan; }));
        std::unique_ptr<RWCollectable> owned(orphan);
        ASSERT_NE(orphan, nullptr);
        EXPECT_EQ(static_cast<Nuv_NPVarDecl*>(orphan)->getDatabase(), nullptr);
        // With no database the kind cannot be reached, so the type reads as NONE.
        EXPECT_EQ(static_cast<Nuv_NPVarDecl*>(orphan)->getType(), NUV_NPVAR_NONE);
    }
    // Every shorter prefix of each stored form must be refused cleanly.
    expectTruncationFails(a.get(), &db_);
}

// ------------------------------------------------------------------ lists

TEST_F(NPVarDeclTest, FindNPVarIgnoresCase) {
    // Two names here differ only in case, and the lookup ignores case, so the earlier entry wins.
    ListPtr l(list({{"Out", pinIx_}, {"s", stateIx_}, {"OUT", varIx_}}));
    EXPECT_EQ(l->numNPVars(), 3);
    EXPECT_EQ(l->findNPVar("out"), l->getDecl(0));  // the first of two matches
    EXPECT_EQ(l->findNPVar("S"), l->getDecl(1));
    EXPECT_EQ(l->findNPVar("t"), nullptr);
    // A null name and an empty list both give null rather than failing.
    EXPECT_EQ(l->findNPVar(nullptr), nullptr);
    ListPtr empty(new Nuv_NPVarList(0));
    EXPECT_EQ(empty->findNPVar("out"), nullptr);
}

TEST_F(NPVarDeclTest, ListComparisonAndHash) {
    // List equality depends on order, name case, each entry's kind and length, and must hold in
    // both directions.
    ListPtr base(list({{"p", pinIx_}, {"s", stateIx_}}));
    struct Case {
        const char* what;
        ListPtr other;
        bool equal;
    };
    Case cases[] = {
        {"same declarations", ListPtr(list({{"p", pinIx_}, {"s", stateIx_}})), true},
        {"other order", ListPtr(list({{"s", stateIx_}, {"p", pinIx_}})), false},
        {"name case", ListPtr(list({{"p", pinIx_}, {"S", stateIx_}})), false},
        {"other kind", ListPtr(list({{"p", pinIx_}, {"s", varIx_}})), false},
        {"shorter", ListPtr(list({{"p", pinIx_}})), false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base->compareTo(c.other.get()) == 0, c.equal);
        EXPECT_EQ(base->isEqual(c.other.get()), c.equal);
        EXPECT_EQ(c.other->isEqual(base.get()), c.equal);
        if (c.equal) {
            EXPECT_EQ(base->hash(), c.other->hash());
        }
    }
    // The counts are compared before any entry, so the two-entry base is greater even though its
    // first entry matches the shorter list.
    EXPECT_GT(base->compareTo(cases[4].other.get()), 0);  // by count first
}

// The table hands back the index of an equal entry that is already stored, and does not take the
// new object; an unequal entry is appended at the end.
TEST_F(NPVarDeclTest, EqualListsShareOneTableEntry) {
    unsigned before = db_.getNPVarsTable().entries();
    Nuv_NPVarList* first = list({{"p", pinIx_}, {"s", stateIx_}});
    unsigned ix = db_.insertNPVarSharable(first);
    // The new list is appended, so its index equals the entry count before insertion.
    EXPECT_EQ(ix, before);
    ListPtr same(list({{"p", pinIx_}, {"s", stateIx_}}));
    EXPECT_EQ(db_.findMatchingNPVarSharable(same.get()), ix);
    EXPECT_EQ(db_.insertNPVarSharable(same.get()), ix);  // not stored: still ours
    ListPtr reordered(list({{"s", stateIx_}, {"p", pinIx_}}));
    EXPECT_EQ(db_.findMatchingNPVarSharable(reordered.get()), +Nuv_SharedTable::NONE);
    // release() hands the object to the table, which keeps this entry because no stored entry
    // equals it.
    EXPECT_EQ(db_.insertNPVarSharable(reordered.release()), ix + 1);
    // The table still holds the first object, not the later equal one.
    EXPECT_EQ(&db_.getNPVarSharable(ix), first);

    // Equal kinds share too, with the across/through rule deciding.
    auto* noAcross = new Nuv_NPVarTypeDefn(NUV_NPVAR_PIN, "electrical", nullptr,
                                           NUV_STATE_DIR_UNKNOWN, nullptr, nullptr);
    // A pin kind without across and through names matches the stored one that has "v" and "i"; it
    // is not stored, so the test deletes it.
    EXPECT_EQ(db_.insertNPVarSharable(noAcross), static_cast<unsigned>(pinIx_));
    delete noAcross;
    // Only the two distinct lists were added.
    EXPECT_EQ(db_.getNPVarsTable().entries(), before + 2);
}

TEST_F(NPVarDeclTest, ListTextForms) {
    ListPtr l(list({{"p", pinIx_}, {"s", stateIx_}}));
    std::string pk = addr(kind(pinIx_)), sk = addr(kind(stateIx_));
    std::string pix = std::to_string(pinIx_), six = std::to_string(stateIx_);
    // At level 1, formats 0 and 1 indent each declaration by four spaces, one per line.
    EXPECT_EQ(writeText(*l, 0, 1),
              "    {p\t{PIN electrical {} {}}\t{} {}}\n    {s\t{STATE V {IN} {}}\t{} {}}\n");
    EXPECT_EQ(writeText(*l, 1, 1), "    pin electrical p\n    state V in s\n");
    EXPECT_EQ(writeText(*l, 2),
              "npvar ref " + pix + " @" + pk + " p\nnpvar ref " + six + " @" + sk + " s\n");
    // Format 3 writes a header line at the list's level and the declarations one level deeper.
    EXPECT_EQ(writeText(*l, 3, 1), "    npvar list defn @" + addr(l.get()) +
                                       " (count = 0)\n        npvar ref " + pix + " @" + pk +
                                       " p\n        npvar ref " + six + " @" + sk + " s\n");
    ListPtr empty(new Nuv_NPVarList(0));
    // An empty list writes nothing in formats 0 to 2, but format 3 still writes its header.
    for (int f = 0; f <= 2; ++f) EXPECT_EQ(writeText(*empty, f), "");
    EXPECT_EQ(writeText(*empty, 3), "npvar list defn @" + addr(empty.get()) + " (count = 0)\n");

    StderrCapture err;
    // An unknown format writes nothing and reports the problem once.
    EXPECT_EQ(writeText(*l, 4), "");
    EXPECT_NE(err.text().find("\"Unknown format\"  at nuvNPVarDecl"), std::string::npos);
}

TEST_F(NPVarDeclTest, ListRoundTripsInEveryForm) {
    ListPtr l(list({{"p", pinIx_}, {"s", stateIx_}, {"a", arrayIx_}}));
    ListPtr empty(new Nuv_NPVarList(0));
    for (Form form : kForms) {
        SCOPED_TRACE(formName(form));
        for (const Nuv_NPVarList* original : {l.get(), empty.get()}) {
            // The empty list is round-tripped too, so a count of zero must restore as well.
            std::unique_ptr<RWCollectable> back(roundTrip(form, original, &db_));
            ASSERT_NE(back, nullptr);
            ASSERT_EQ(back->isA(), NUV_CLASSID_NPVARLIST);
            auto* r = static_cast<Nuv_NPVarList*>(back.get());
            EXPECT_TRUE(r->isEqual(original));
            for (int i = 0; i < r->numNPVars(); ++i) {
                // Every restored declaration takes the database of the registered input stream.
                EXPECT_EQ(r->getDecl(i)->getDatabase(), &db_);
            }
        }
    }
    ListPtr restored(static_cast<Nuv_NPVarList*>(roundTrip(Form::Binary, l.get(), &db_)));
    ASSERT_NE(restored, nullptr);
    // The case-insensitive lookup on a restored list reaches the kinds through the database, so
    // their unit and array data come back.
    EXPECT_STREQ(restored->findNPVar("S")->getUnitName(), "V");
    EXPECT_TRUE(restored->findNPVar("a")->isArray());
    expectTruncationFails(l.get(), &db_);
}

TEST_F(NPVarDeclTest, ListRefusesCorruptInput) {
    for (Form form : kForms) {
        SCOPED_TRACE(formName(form));
        // An entry that is not a declaration: a netlist stored in its place.
        std::string bytes = saveBytes(form, &db_, [&](auto& out) {
            Nuv_Netlist n(1);
            n.setNode(0, "a");
            putObjectHeader(out, NUV_CLASSID_NPVARLIST);
            put(out, 1);
            out << static_cast<const RWCollectable*>(&n);
        });
        RWCollectable* back = nullptr;
        // Restoring must throw and leave no object behind.
        EXPECT_THROW(restoreBytes(form, bytes, &db_, [&](auto& in) { in >> back; }), RWxmsg);
        EXPECT_EQ(back, nullptr);
        // More declarations than the input can hold, and a negative count.
        for (int count : {1 << 30, -1}) {
            // With only one byte after the count, both a very large count and a negative one must
            // fail cleanly.
            bytes = saveBytes(form, &db_, [&](auto& out) {
                putObjectHeader(out, NUV_CLASSID_NPVARLIST);
                put(out, count);
                put(out, static_cast<unsigned char>(0));
            });
            EXPECT_TRUE(restoreFails(form, bytes, &db_)) << count;
        }
    }
}

}  // namespace
