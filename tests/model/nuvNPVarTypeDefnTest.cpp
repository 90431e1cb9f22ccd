// Connection-point types: accessors by kind, the sharing rules (equality
// and hash), text forms and stored forms.
#include <functional>
#include <memory>

#include "nuvNPVarTestSupport.h"

using namespace npvartest;

namespace {

using DefnPtr = std::unique_ptr<Nuv_NPVarTypeDefn>;

// Builds a pin-kind definition. The direction is always passed as unknown, and the across name,
// through name and array default to none. The array pointer goes to the constructor as it is, so
// callers build it with makeArray.
DefnPtr pin(const char* type, const char* across = nullptr, const char* through = nullptr,
            Nuv_ArrayDefn* array = nullptr) {
    return DefnPtr(
        new Nuv_NPVarTypeDefn(NUV_NPVAR_PIN, type, array, NUV_STATE_DIR_UNKNOWN, across, through));
}

// Builds a state-kind definition with no across or through names, so states built here differ only
// by unit, direction and array.
DefnPtr state(const char* unit, Nuv_StateDirection dir, Nuv_ArrayDefn* array = nullptr) {
    return DefnPtr(new Nuv_NPVarTypeDefn(NUV_NPVAR_STATE, unit, array, dir, nullptr, nullptr));
}

// Builds any kind with no array and no across or through names. It serves VAR, REF and VAL here,
// and also kinds cast from out-of-range integers in the failure tests.
DefnPtr other(Nuv_NPVarType type, const char* unit,
              Nuv_StateDirection dir = NUV_STATE_DIR_UNKNOWN) {
    return DefnPtr(new Nuv_NPVarTypeDefn(type, unit, nullptr, dir, nullptr, nullptr));
}

// The same text argument is answered by getPintypeName for a pin and by getUnitName for a state.
// Across, through and direction are answered only by the kind that owns them, whatever was passed
// in.
TEST(NPVarTypeDefn, AccessorsAnswerOnlyForTheirKind) {
    DefnPtr p = pin("electrical", "v", "i", makeArray({1, 4}));
    EXPECT_EQ(p->getType(), NUV_NPVAR_PIN);
    EXPECT_STREQ(p->getPintypeName(), "electrical");
    // The pin was built from "electrical", yet getUnitName answers null, because that text is
    // reached only through getPintypeName for this kind.
    EXPECT_EQ(p->getUnitName(), nullptr);
    EXPECT_STREQ(p->getAcrossName(), "v");
    EXPECT_STREQ(p->getThroughName(), "i");
    EXPECT_EQ(p->getDirection(), NUV_STATE_DIR_UNKNOWN);
    ASSERT_NE(p->getArrayDefn(), nullptr);
    // makeArray({1, 4}) holds the single range 1 to 4, so bound index 1 reads the upper bound, 4.
    EXPECT_EQ(p->getArrayDefn()->getBound(1), 4);

    // Across and through names handed to a state are kept but not answered.
    DefnPtr s(new Nuv_NPVarTypeDefn(NUV_NPVAR_STATE, "V", nullptr, NUV_STATE_DIR_IN, "v", "i"));
    // The state was handed across "v" and through "i" above; the three checks after this one show
    // that neither comes back.
    EXPECT_STREQ(s->getUnitName(), "V");
    EXPECT_EQ(s->getPintypeName(), nullptr);
    EXPECT_EQ(s->getAcrossName(), nullptr);
    EXPECT_EQ(s->getThroughName(), nullptr);
    EXPECT_EQ(s->getDirection(), NUV_STATE_DIR_IN);
    EXPECT_EQ(s->getArrayDefn(), nullptr);

    // A direction handed to anything but a state is not kept.
    EXPECT_EQ(other(NUV_NPVAR_VAR, "A", NUV_STATE_DIR_OUT)->getDirection(), NUV_STATE_DIR_UNKNOWN);

    // Empty across and through names are none; a missing name is empty.
    DefnPtr e = pin(nullptr, "", "");
    // The two normalisations run in opposite directions. A null pintype reads back as "", while ""
    // across and through names read back as null.
    EXPECT_STREQ(e->getPintypeName(), "");
    EXPECT_EQ(e->getAcrossName(), nullptr);
    EXPECT_EQ(e->getThroughName(), nullptr);

    // A default-constructed definition has kind NONE, no unit and an unknown direction.
    Nuv_NPVarTypeDefn empty;
    EXPECT_EQ(empty.getType(), NUV_NPVAR_NONE);
    EXPECT_EQ(empty.getUnitName(), nullptr);
    EXPECT_EQ(empty.getDirection(), NUV_STATE_DIR_UNKNOWN);
}

// Each case is checked in both orders. The sign of b.compareTo(a) must be the reverse of
// a.compareTo(b), isEqual must hold exactly when the sign is 0, and equal pairs must hash alike.
TEST(NPVarTypeDefn, ComparisonAndHash) {
    struct Case {
        const char* what;
        DefnPtr a, b;
        int sign;  // of a.compareTo(b)
    };
    // Across and through names count only when both sides carry the same one. "Electrical" sorts
    // before "electrical" because 'E' is below 'e' in ASCII. The kinds order as PIN, STATE, VAR,
    // REF, VAL, so a pin sorts before a state and REF sorts before VAL. The directions order as
    // NONE, IN, OUT, INOUT, so OUT against IN gives 1. A missing array sorts first, bounds {1,4}
    // sort after {1,3}, and the array type name "bus" sorts after none.
    Case cases[] = {
        {"across only on one side", pin("electrical", "v"), pin("electrical"), 0},
        {"through only on one side", pin("electrical", nullptr, "i"), pin("electrical"), 0},
        {"across on one, through on the other", pin("electrical", "v"),
         pin("electrical", nullptr, "i"), 0},
        {"across names differ", pin("electrical", "v"), pin("electrical", "w"), -1},
        {"through names differ", pin("electrical", "v", "j"), pin("electrical", "v", "i"), 1},
        {"name letter case", pin("Electrical"), pin("electrical"), -1},
        {"kind", pin("x"), state("x", NUV_STATE_DIR_NONE), -1},
        {"state direction", state("V", NUV_STATE_DIR_OUT), state("V", NUV_STATE_DIR_IN), 1},
        {"direction of a non-state", other(NUV_NPVAR_VAR, "A", NUV_STATE_DIR_IN),
         other(NUV_NPVAR_VAR, "A", NUV_STATE_DIR_OUT), 0},
        {"array on one side", pin("e"), pin("e", nullptr, nullptr, makeArray({1, 4})), -1},
        {"array bounds", pin("e", nullptr, nullptr, makeArray({1, 4})),
         pin("e", nullptr, nullptr, makeArray({1, 3})), 1},
        {"array type name", pin("e", nullptr, nullptr, makeArray({1, 4}, "bus")),
         pin("e", nullptr, nullptr, makeArray({1, 4})), 1},
        {"ref and val", other(NUV_NPVAR_REF, "u"), other(NUV_NPVAR_VAL, "u"), -1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        int ab = c.a->compareTo(c.b.get());
        int ba = c.b->compareTo(c.a.get());
        // (ab > 0) - (ab < 0) folds any int into -1, 0 or 1. compareTo's magnitude is not fixed;
        // against another class, for example, it is a difference of class identities.
        EXPECT_EQ((ab > 0) - (ab < 0), c.sign);
        EXPECT_EQ((ba > 0) - (ba < 0), -c.sign);
        EXPECT_EQ(c.a->isEqual(c.b.get()), c.sign == 0);
        if (c.sign == 0) {
            // Only equal pairs must hash alike. Unequal pairs are allowed to collide, and the
            // checks below rely on that.
            EXPECT_EQ(c.a->hash(), c.b->hash());
        }
    }
    // Across and through names never enter the hash, even where they make
    // two definitions differ; neither does the array's type name.
    EXPECT_EQ(pin("e", "v", "i")->hash(), pin("e", "w", "j")->hash());
    // The array's type name makes these two compare unequal, as the "array type name" case shows,
    // yet both give the same hash.
    EXPECT_EQ(pin("e", nullptr, nullptr, makeArray({1, 4}, "bus"))->hash(),
              pin("e", nullptr, nullptr, makeArray({1, 4}))->hash());

    // Against another shareable class only the class identities count.
    Nuv_Netlist netlist;
    // Against a netlist the result is the full difference of the two class identity constants, not
    // only its sign.
    EXPECT_EQ(pin("e")->compareTo(&netlist), NUV_CLASSID_NPVARTYPEDEFN - NUV_CLASSID_NETLIST);
}

// Format 0 writes an upper-case tag and a braced list. Format 1 writes a lower-case line without a
// newline, format 2 adds the newline, and format 3 adds the address and reference count. Across
// and through names appear in no format, and the array's [1:4] appears only in format 3.
TEST(NPVarTypeDefn, TextForms) {
    DefnPtr p = pin("electrical", "v", "i");
    DefnPtr a = pin("electrical", nullptr, nullptr, makeArray({1, 4}));
    DefnPtr s = state("V", NUV_STATE_DIR_IN);
    DefnPtr v = other(NUV_NPVAR_VAR, "A");
    // addr renders an object's address the way format 3 prints it after '@', so the expected texts
    // are built for each run.
    std::string pa = addr(p.get()), aa = addr(a.get()), sa = addr(s.get());
    struct Case {
        const Nuv_NPVarTypeDefn* defn;
        int format;
        std::string text;
    };
    Case cases[] = {
        {p.get(), 0, "PIN electrical {}"},
        {p.get(), 1, "pin electrical"},
        {p.get(), 2, "pin electrical\n"},
        {p.get(), 3, "npvar defn @" + pa + " (count = 0) pin electrical\n"},
        {a.get(), 0, "PIN electrical {}"},
        {a.get(), 1, "pin electrical"},
        {a.get(), 2, "pin electrical\n"},
        {a.get(), 3, "npvar defn @" + aa + " (count = 0) pin electrical [1:4]\n"},
        {s.get(), 0, "STATE V {IN}"},
        {s.get(), 1, "state V in"},
        {s.get(), 2, "state V in\n"},
        {s.get(), 3, "npvar defn @" + sa + " (count = 0) state V in\n"},
        {v.get(), 0, "VAR A {}"},
        {v.get(), 1, "var A"},
    };
    // The streamed format number names the failing case, because several cases share one expected
    // text.
    for (const Case& c : cases) {
        EXPECT_EQ(writeText(*c.defn, c.format), c.text) << "format " << c.format;
    }
    // Only format 3 starts with the indentation.
    EXPECT_EQ(writeText(*p, 2, 1), "pin electrical\n");
    // Indent level 1 is four spaces, and only format 3 writes it.
    EXPECT_EQ(writeText(*p, 3, 1), "    npvar defn @" + pa + " (count = 0) pin electrical\n");
}

// Kinds 0 to 4 write in order as PIN, STATE, VAR, REF, VAL, and directions 0 to 3 as NONE, IN,
// OUT, INOUT. Format 0 writes upper case, and formats 1 to 3 all write lower case.
TEST(NPVarTypeDefn, TypeTagsAndDirections) {
    const char* upper[] = {"PIN", "STATE", "VAR", "REF", "VAL"};
    const char* lower[] = {"pin", "state", "var", "ref", "val"};
    for (int t = 0; t <= 4; ++t) {
        // The NONE direction is dropped for every kind but STATE; only the kind decides the tag
        // written here.
        DefnPtr d = other(static_cast<Nuv_NPVarType>(t), "u", NUV_STATE_DIR_NONE);
        for (int f = 0; f <= 3; ++f) {
            std::ostringstream os;
            Nuv_OstreamIndent indent;
            d->writeTypeTag(os, indent, fmt(f));
            EXPECT_EQ(os.str(), f == 0 ? upper[t] : lower[t]) << "type " << t;
        }
    }
    const char* dirUpper[] = {"NONE", "IN", "OUT", "INOUT"};
    const char* dirLower[] = {"none", "in", "out", "inout"};
    // Every direction 0 to 3 is tried on a state, since a state is the only kind that keeps one.
    for (int d = 0; d <= 3; ++d) {
        DefnPtr s = state("V", static_cast<Nuv_StateDirection>(d));
        for (int f = 0; f <= 3; ++f) {
            std::ostringstream os;
            Nuv_OstreamIndent indent;
            s->writeDirection(os, indent, fmt(f));
            EXPECT_EQ(os.str(), f == 0 ? dirUpper[d] : dirLower[d]) << "direction " << d;
        }
    }
}

// Every failing call must leave its stream empty and print an internal-error report naming
// nuvNPVarDecl. StderrCapture collects what reaches standard error while it lives.
TEST(NPVarTypeDefn, WriteFailuresAreReportedAndWriteNothing) {
    DefnPtr p = pin("electrical");
    // Type 7 lies past the five kinds 0 to 4, and direction 9 lies past the four directions 0 to 3
    // written above.
    DefnPtr badType = other(static_cast<Nuv_NPVarType>(7), "u");
    DefnPtr badDir = state("V", static_cast<Nuv_StateDirection>(9));
    struct Case {
        const char* what;
        std::function<void(std::ostream&, Nuv_OstreamIndent&)> call;
        const char* report;
    };
    // A pin's direction is unknown, which has no text, so writeDirection on a pin fails as an
    // unknown direction, not as a wrong kind. Formats -1, 4 and 5 all lie outside 0 to 3.
    Case cases[] = {
        {"write, format 4",
         [&](std::ostream& os, Nuv_OstreamIndent& i) { p->write(os, i, fmt(4)); },
         "\"Unknown format\"  at nuvNPVarDecl"},
        {"writeTypeTag, format -1",
         [&](std::ostream& os, Nuv_OstreamIndent& i) { p->writeTypeTag(os, i, fmt(-1)); },
         "\"Unknown format\"  at nuvNPVarDecl"},
        {"writeDirection, format 5",
         [&](std::ostream& os, Nuv_OstreamIndent& i) { badDir->writeDirection(os, i, fmt(5)); },
         "\"Unknown format\"  at nuvNPVarDecl"},
        {"writeTypeTag, type 7",
         [&](std::ostream& os, Nuv_OstreamIndent& i) { badType->writeTypeTag(os, i, fmt(1)); },
         "\"Unknown variable type\"  at nuvNPVarDecl"},
        {"writeDirection of a pin",
         [&](std::ostream& os, Nuv_OstreamIndent& i) { p->writeDirection(os, i, fmt(1)); },
         "\"Unknown variable direction\"  at nuvNPVarDecl"},
        {"writeDirection, direction 9",
         [&](std::ostream& os, Nuv_OstreamIndent& i) { badDir->writeDirection(os, i, fmt(0)); },
         "\"Unknown variable direction\"  at nuvNPVarDecl"},
    };
    // Each case gets a fresh stream, indent and capture, so output or a report from one case
    // cannot satisfy the next.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream os;
        Nuv_OstreamIndent indent;
        StderrCapture err;
        c.call(os, indent);
        std::string reported = err.text();
        EXPECT_EQ(os.str(), "");
        // The search matches a fragment of the report, so any text printed before or after it does
        // not matter.
        EXPECT_NE(reported.find(std::string("Internal error: ") + c.report), std::string::npos)
            << reported;
    }
}

TEST(NPVarTypeDefn, RoundTripsInEveryForm) {
    // The set covers an upper bound of UNBOUNDED, a pin with only an across name, a state with
    // direction INOUT, and a VAL whose unit is empty.
    DefnPtr defns[] = {pin("electrical", "v", "i", makeArray({1, 4, 0, Nuv_ArrayDefn::UNBOUNDED})),
                       pin("electrical", "v"), state("V", NUV_STATE_DIR_INOUT),
                       other(NUV_NPVAR_VAL, "")};
    for (Form form : kForms) {
        for (const DefnPtr& d : defns) {
            SCOPED_TRACE(formName(form));
            // The null database argument means no database is attached to the stream for these
            // definitions.
            std::unique_ptr<RWCollectable> back(roundTrip(form, d.get(), nullptr));
            ASSERT_NE(back, nullptr);
            ASSERT_EQ(back->isA(), NUV_CLASSID_NPVARTYPEDEFN);
            auto* r = static_cast<Nuv_NPVarTypeDefn*>(back.get());
            EXPECT_EQ(r->compareTo(d.get()), 0);
            // compareTo overlooks a one-sided across or through name.
            EXPECT_STREQ(r->getUnitName(), d->getUnitName());
            // Only whether each name is present is compared here, not its text.
            EXPECT_EQ(r->getAcrossName() == nullptr, d->getAcrossName() == nullptr);
            EXPECT_EQ(r->getThroughName() == nullptr, d->getThroughName() == nullptr);
            EXPECT_EQ(r->getDirection(), d->getDirection());
            // A restored definition starts with a reference count of 0, whatever the saved one
            // held.
            EXPECT_EQ(r->refCount(), 0);
        }
    }
}

TEST(NPVarTypeDefn, CorruptInputFailsCleanly) {
    DefnPtr p = pin("electrical", "v", "i", makeArray({1, 4}, "bus"));
    // Every field is filled, including the array's type name, so each cut point of the truncation
    // test falls inside real data.
    expectTruncationFails(p.get(), nullptr);
    for (Form form : kForms) {
        SCOPED_TRACE(formName(form));
        // A kind outside 0 to 4.
        std::string bytes = saveBytes(form, nullptr, [&](auto& out) {
            // The record is written by hand in stored order: header, kind, unit, then array marker
            // and the values after it. Kind 5 is one past VAL, the last of the five kinds.
            putObjectHeader(out, NUV_CLASSID_NPVARTYPEDEFN);
            put(out, 5);
            Nuv_StoredField::saveString(out, "x");
            put(out, 0);
            put(out, -1);
            put(out, 0);
            put(out, 0);
        });
        EXPECT_TRUE(restoreFails(form, bytes, nullptr));
        // An array marker other than 0 or 1.
        bytes = saveBytes(form, nullptr, [&](auto& out) {
            putObjectHeader(out, NUV_CLASSID_NPVARTYPEDEFN);
            put(out, 0);
            Nuv_StoredField::saveString(out, "x");
            // The record stops right after marker 2, and no array data follows it.
            put(out, 2);
        });
        EXPECT_TRUE(restoreFails(form, bytes, nullptr));
    }
}

}  // namespace
