// Parameter lists: lookup, the all-none values rule, comparison and hash,
// persistence and text.
#include <functional>
#include <memory>

#include "nuvParamTestSupport.h"

using namespace nuvtest;
using namespace nuvparamtest;

namespace {

class ParamListTest : public testing::Test {
  protected:
    TestDb t;

    // A fixed value that no list ever holds, so a test can tell whether findSimpleParam wrote its
    // out-parameter: set v to it before the call and check it afterwards.
    static const Nuv_Value* sentinel() {
        static const Nuv_NumberValue value("sentinel", nullptr);
        return &value;
    }
};

// Reduces compareTo results to -1, 0 or 1, since only their sign is checked; for example 7 gives 1
// and -3 gives -1.
int sign(int v) { return (v > 0) - (v < 0); }

// -------------------------------------------------------------- lookup

TEST_F(ParamListTest, FindSimpleParamIgnoresCase) {
    // Positions 0 and 2 have names that differ only in case, so a case-insensitive search for
    // "gain" must return the first match, position 0. Position 1 has a declaration but no value.
    ListPtr list(makeList({{make<Nuv_NumberParamDecl>("Gain"), num("1")},
                           {make<Nuv_StringParamDecl>("offset"), nullptr},
                           {make<Nuv_NumberParamDecl>("gAIN"), num("2")}}));
    const Nuv_Value* v = sentinel();
    EXPECT_EQ(list->findSimpleParam("gain", &v), list->getDecl(0));  // the first of two
    EXPECT_EQ(v, list->getValue(0));
    v = sentinel();
    EXPECT_EQ(list->findSimpleParam("OFFSET", &v), list->getDecl(1));
    EXPECT_EQ(v, nullptr);  // the position has no value
    // A null out-parameter is accepted, and only the declaration is returned.
    EXPECT_EQ(list->findSimpleParam("Gain", nullptr), list->getDecl(0));

    // Nothing found: the value is left alone.
    v = sentinel();
    // "gai" is a prefix of "gain" yet finds nothing, so names match whole and not by prefix. A
    // null name also finds nothing.
    EXPECT_EQ(list->findSimpleParam("gai", &v), nullptr);
    EXPECT_EQ(list->findSimpleParam(nullptr, &v), nullptr);
    EXPECT_EQ(v, sentinel());

    // The two declarations found by one name are different declarations.
    EXPECT_FALSE(list->getDecl(0)->isEqual(list->getDecl(2)));
}

// When every value is none, the list keeps no values array. Lookups still report a null value for
// the position found.
TEST_F(ParamListTest, FindSimpleParamWithoutValuesGivesNone) {
    ListPtr list(makeList(
        {{make<Nuv_NumberParamDecl>("a"), nullptr}, {make<Nuv_NumberParamDecl>("b"), nullptr}}));
    // numValues is 0 here, not 2, because both values are none.
    EXPECT_EQ(list->numValues(), 0);
    const Nuv_Value* v = sentinel();
    EXPECT_EQ(list->findSimpleParam("B", &v), list->getDecl(1));
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(list->getValue(0), nullptr);
}

// -------------------------------------------------------------- values

// The list's own stored form (saveGuts without the object header).
template <class O>
void saveList(O& out, const Nuv_ParamList& list) {
    // Writes the list's body directly, so the expected bytes below start with the parameter count
    // and carry no object header.
    list.saveGuts(out);
}

// Saving drops an all-none values array for good, so every form gets lists
// of its own.
TEST_F(ParamListTest, AllNoneValuesAreStoredAsNoValues) {
    // Reference value for the expected bytes. The test requires it to save exactly like the
    // num("1") in withValue.
    std::unique_ptr<Nuv_Value> one(num("1"));
    for (Form form : kForms) {
        SCOPED_TRACE(formName(form));
        // The same declaration objects go into noneValues and into the expected bytes, so the
        // declarations written match byte for byte.
        Nuv_NumberParamDecl* a = make<Nuv_NumberParamDecl>("a");
        Nuv_RealParamDecl* b = make<Nuv_RealParamDecl>("b", "0 1");
        ListPtr noneValues(makeList({{a, nullptr}, {b, nullptr}}));
        ListPtr withValue(makeList({{make<Nuv_NumberParamDecl>("a"), nullptr},
                                    {make<Nuv_RealParamDecl>("b", "0 1"), num("1")}}));
        // count, declarations, then 0 for no values ...
        std::string expected = saveBytes(form, [&](auto& out) {
            // Layout: parameter count 2, both declarations, then a values count of 0 meaning "no
            // values".
            put(out, 2);
            out << static_cast<const RWCollectable*>(a) << static_cast<const RWCollectable*>(b);
            put(out, 0);
        });
        EXPECT_EQ(saveBytes(form, [&](auto& out) { saveList(out, *noneValues); }), expected);
        EXPECT_EQ(noneValues->getValue(0), nullptr);
        // ... or the count again and every value, none as a null object.
        expected = saveBytes(form, [&](auto& out) {
            put(out, 2);
            out << static_cast<const RWCollectable*>(a) << static_cast<const RWCollectable*>(b);
            put(out, 2);
            out << static_cast<const RWCollectable*>(nullptr)
                << static_cast<const RWCollectable*>(one.get());
        });
        EXPECT_EQ(saveBytes(form, [&](auto& out) { saveList(out, *withValue); }), expected);
    }
}

// Two equal lists are built, so one can be round-tripped and the other compared against the
// restored copy.
TEST_F(ParamListTest, AllNoneValuesRestoreWithoutValuesAndCompareEqual) {
    for (Form form : kForms) {
        SCOPED_TRACE(formName(form));
        ListPtr built(makeList({{make<Nuv_NumberParamDecl>("a"), nullptr},
                                {make<Nuv_StringParamDecl>("b"), nullptr}}));
        ListPtr same(makeList({{make<Nuv_NumberParamDecl>("a"), nullptr},
                               {make<Nuv_StringParamDecl>("b"), nullptr}}));
        // roundTrip saves and restores through the given form using the fixture's database. A null
        // result means the restore failed.
        std::unique_ptr<RWCollectable> back(roundTrip(form, same.get(), &t.db));
        ASSERT_NE(back, nullptr);
        const Nuv_ParamList& r = static_cast<const Nuv_ParamList&>(*back);
        EXPECT_EQ(r.numParams(), 2);
        // The restored list has no values array, because the stored values count 0 carries none.
        EXPECT_EQ(r.numValues(), 0);
        EXPECT_EQ(r.getValue(1), nullptr);
        // Comparing and hashing drop the built list's all-none array.
        EXPECT_EQ(r.hash(), built->hash());
        EXPECT_TRUE(built->isEqual(&r));
        // Equality is checked in both directions, so the comparison must be symmetric between a
        // built and a restored list.
        EXPECT_TRUE(r.isEqual(built.get()));
    }
}

TEST_F(ParamListTest, SetParamRefillsAPosition) {
    // A list sized for two positions, filled one position at a time.
    ListPtr list(new Nuv_ParamList(2));
    list->setParam(0, make<Nuv_NumberParamDecl>("a"), nullptr);
    list->setParam(1, make<Nuv_NumberParamDecl>("b"), nullptr);
    EXPECT_EQ(list->numValues(), 0);  // drops the all-none array
    Nuv_Value* v = num("3");
    Nuv_StringParamDecl* s = make<Nuv_StringParamDecl>("s");
    list->setParam(1, s, v);  // replaces, and brings the array back
    EXPECT_EQ(list->getDecl(1), s);
    EXPECT_EQ(list->getValue(1), v);
    // The untouched position reads as none once the array is back, and numValues reports the full
    // count 2.
    EXPECT_EQ(list->getValue(0), nullptr);
    EXPECT_EQ(list->numValues(), 2);
}

// ----------------------------------------------------- comparison and hash

TEST_F(ParamListTest, ComparisonAndHash) {
    using Make = std::function<Nuv_ParamList*()>;
    // Shorthand for a number declaration with the given name, used to build each case's lists.
    auto n = [](const char* name) { return make<Nuv_NumberParamDecl>(name); };
    // Each case builds two fresh lists through factories, so the lists compared never share
    // objects. sign is the expected sign of a compared with b.
    struct Case {
        const char* what;
        Make a, b;
        int sign;
    } cases[] = {
        {"equal",
         [&] {
             return makeList({{n("a"), num("1")}, {n("b"), nullptr}});
         },
         [&] {
             return makeList({{n("a"), num("1")}, {n("b"), nullptr}});
         },
         0},
        {"count first",
         [&] {
             // The one-position list sorts first even though its name z and value 9 would sort
             // later, so the parameter count is compared before anything else.
             return makeList({{n("z"), num("9")}});
         },
         [&] {
             return makeList({{n("a"), nullptr}, {n("b"), nullptr}});
         },
         -1},
        {"then values or none",
         [&] {
             // A list without values sorts before one with values even though z comes after a, so
             // having values is compared before declarations.
             return makeList({{n("z"), nullptr}});
         },
         [&] {
             return makeList({{n("a"), num("1")}});
         },
         -1},
        {"then declarations",
         [&] {
             // Both lists have values. The declarations a and b decide the order before the values
             // 9 and 1 are reached.
             return makeList({{n("a"), num("9")}});
         },
         [&] {
             return makeList({{n("b"), num("1")}});
         },
         -1},
        {"declaration name case",
         [&] {
             // Names compare case-sensitively here, unlike in findSimpleParam: "a" sorts after
             // "A", giving 1.
             return makeList({{n("a"), nullptr}});
         },
         [&] {
             return makeList({{n("A"), nullptr}});
         },
         1},
        {"then values pairwise",
         [&] {
             // The declarations are equal, so the values decide: 1 sorts before 2.
             return makeList({{n("a"), num("1")}});
         },
         [&] {
             return makeList({{n("a"), num("2")}});
         },
         -1},
        {"none value first",
         [&] {
             // At position 0, a none value sorts before the number 0.
             return makeList({{n("a"), nullptr}, {n("b"), num("1")}});
         },
         [&] {
             return makeList({{n("a"), num("0")}, {n("b"), num("1")}});
         },
         -1},
        {"value class counts",
         [&] {
             // A number 1 and a real 1 are not equal. The value's class takes part in the order,
             // and the number value sorts first.
             return makeList({{n("a"), num("1")}});
         },
         [&] {
             return makeList({{n("a"), new Nuv_RealValue("1", nullptr)}});
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListPtr a(c.a()), b(c.b());
        // Reversing the operands must flip the sign, and isEqual must hold exactly when the sign
        // is 0.
        EXPECT_EQ(sign(a->compareTo(b.get())), c.sign);
        EXPECT_EQ(sign(b->compareTo(a.get())), -c.sign);
        EXPECT_EQ(a->isEqual(b.get()), c.sign == 0);
        // Equal lists must hash alike. Unequal lists may still collide, so their hashes are not
        // compared.
        if (c.sign == 0) {
            EXPECT_EQ(a->hash(), b->hash());
        }
    }
}

TEST_F(ParamListTest, HashMixesCountDeclarationsAndValues) {
    Nuv_NumberParamDecl* a = make<Nuv_NumberParamDecl>("a");
    Nuv_Value* v = num("1");
    ListPtr list(makeList({{a, v}, {make<Nuv_NumberParamDecl>("b"), nullptr}}));
    // The hash is the parameter count XOR each declaration's hash, XOR the values count, XOR each
    // present value's hash; a none value adds nothing. Here the two 2s cancel, leaving h(a) ^ h(b)
    // ^ h(v).
    unsigned h = 2u ^ a->hash() ^ list->getDecl(1)->hash() ^ 2u ^ v->hash();
    EXPECT_EQ(list->hash(), h);
    ListPtr bare(makeList({{make<Nuv_NumberParamDecl>("a"), nullptr}}));
    // With no values array the values-count term is 0, so the hash is 1 ^ h(a).
    EXPECT_EQ(bare->hash(), 1u ^ bare->getDecl(0)->hash() ^ 0u);
}

// -------------------------------------------------------------- persistence

TEST_F(ParamListTest, RoundTripsInEveryForm) {
    // Two-element arrays for the struct's composite value and the array value below. Their sizes
    // match the count 2 passed to those constructors.
    Nuv_Value** entries = new Nuv_Value* [2] { num("7", "a"), new Nuv_StringValue("q r", "c") };
    Nuv_Value** elements = new Nuv_Value* [2] { num("1"), num("2") };
    // One position per declaration kind, with some values none, so each of these declaration and
    // value classes goes through save and restore.
    ListPtr list(makeList({
        {make<Nuv_NumberParamDecl>("n"), num("1.5")},
        {make<Nuv_StringParamDecl>("s"), nullptr},
        {make<Nuv_EnumParamDecl>("e", &t.db, t.enumXYZ), new Nuv_EnumValue("y", nullptr)},
        {make<Nuv_StrucParamDecl>("st", &t.db, t.struc),
         new Nuv_CompositeValue(2, entries, nullptr)},
        {make<Nuv_UnionParamDecl>("u", &t.db, t.unionPQ), nullptr},
        {make<Nuv_ArgdefParamDecl>("g", "amp.gain", &t.db), nullptr},
        {make<Nuv_ArrayParamDecl>("v", make<Nuv_NumberParamDecl>(nullptr), arrayDefn({1, 2})),
         new Nuv_ArrayValue(2, elements, nullptr)},
        {make<Nuv_IntegerParamDecl>("i", 0, 10), new Nuv_IntegerValue("3", nullptr)},
    }));
    // A list with no positions, which must round-trip to zero parameters.
    ListPtr empty(new Nuv_ParamList(0));
    for (Form form : kForms) {
        SCOPED_TRACE(formName(form));
        std::unique_ptr<RWCollectable> back(roundTrip(form, list.get(), &t.db));
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->isA(), NUV_CLASSID_PARAMLIST);
        const Nuv_ParamList& r = static_cast<const Nuv_ParamList&>(*back);
        EXPECT_TRUE(r.isEqual(list.get()));
        EXPECT_EQ(r.hash(), list->hash());
        // Some values are present, so the array is kept and all 8 positions come back with it.
        EXPECT_EQ(r.numValues(), 8);
        // The restored list's text in format 1 must match the original's text exactly.
        EXPECT_EQ(writeText(r, fmt(1)), writeText(*list, fmt(1)));
        EXPECT_EQ(writeText(r, fmt(2)), writeText(*list, fmt(2)));  // same definitions

        std::unique_ptr<RWCollectable> backEmpty(roundTrip(form, empty.get(), &t.db));
        ASSERT_NE(backEmpty, nullptr);
        EXPECT_EQ(static_cast<const Nuv_ParamList&>(*backEmpty).numParams(), 0);
    }
    // Saved bytes cut short must fail to restore.
    expectTruncationFails(list.get());
}

TEST_F(ParamListTest, CorruptInputFailsCleanly) {
    // A value and a declaration to plant where the other kind is expected.
    Nuv_NumberValue value("1", nullptr);
    Nuv_NumberParamDecl decl;
    struct Case {
        const char* what;
        Composer compose;
    };
    // Each case writes a valid object header followed by a malformed body. Restoring it must fail
    // in every form.
    Case cases[] = {
        {"a value where a declaration belongs",
         NUV_COMPOSE(putObjectHeader(out, NUV_CLASSID_PARAMLIST); put(out, 1);
                     out << static_cast<const RWCollectable*>(&value); put(out, 0))},
        {"a declaration where a value belongs",
         NUV_COMPOSE(putObjectHeader(out, NUV_CLASSID_PARAMLIST); put(out, 1);
                     out << static_cast<const RWCollectable*>(&decl); put(out, 1);
                     out << static_cast<const RWCollectable*>(&decl))},
        {"values count other than the count",
         NUV_COMPOSE(putObjectHeader(out, NUV_CLASSID_PARAMLIST); put(out, 1);
                     out << static_cast<const RWCollectable*>(&decl); put(out, 2);
                     out << static_cast<const RWCollectable*>(&value);
                     out << static_cast<const RWCollectable*>(&value))},
        {"negative count",
         NUV_COMPOSE(putObjectHeader(out, NUV_CLASSID_PARAMLIST); put(out, -1); put(out, 0))},
        {"count beyond the input", NUV_COMPOSE(putObjectHeader(out, NUV_CLASSID_PARAMLIST);
                                               put(out, 1000000000); put(out, 0))},
    };
    for (const Case& c : cases) {
        for (Form form : kForms) {
            SCOPED_TRACE(std::string(c.what) + " " + formName(form));
            std::string bytes = saveBytes(form, c.compose);
            EXPECT_TRUE(restoreFails(form, bytes));
        }
    }
}

// -------------------------------------------------------------------- text

TEST_F(ParamListTest, TextInEveryFormat) {
    // One number declaration without value, in format 0.
    ListPtr one(makeList({{make<Nuv_NumberParamDecl>("n"), nullptr}}));
    // In format 0 each position is a brace group: the name, a tab, the declaration's group, a tab,
    // the value group (empty for none), then a trailing empty group. An indent level of 1 adds
    // four spaces.
    EXPECT_EQ(writeText(*one, fmt(0), 1), "    {n\t{NUMBER {} {}}\t{}  {}}\n");

    ListPtr two(makeList(
        {{make<Nuv_NumberParamDecl>("n"), num("1")}, {make<Nuv_StringParamDecl>("s"), nullptr}}));
    // A present value is written as a group holding an empty group, the class word NUMBER and the
    // text 1.
    EXPECT_EQ(writeText(*two, fmt(0)),
              "{n\t{NUMBER {} {}}\t{{}  NUMBER  1}  {}}\n"
              "{s\t{STRING {} {}}\t{}  {}}\n");
    for (int f = 1; f <= 3; ++f) {
        // Formats 1 to 3 give one line per position: the type word, the name, and "=value" only
        // when a value is present.
        EXPECT_EQ(writeText(*two, fmt(f), 1), "    number n=1\n    string s\n");
    }

    ListPtr empty(new Nuv_ParamList(0));
    // An empty list writes nothing in any format.
    for (int f = 0; f <= 3; ++f) EXPECT_EQ(writeText(*empty, fmt(f)), "");

    // An unknown format writes nothing and reports an internal error on standard error, which is
    // captured here.
    StderrCapture capture;
    EXPECT_EQ(writeText(*two, fmt(9)), "");
    std::string err = capture.text();
    EXPECT_NE(err.find("Internal error: \"Unknown format\"  at nuvParamList line"),
              std::string::npos)
        << err;
}

}  // namespace
