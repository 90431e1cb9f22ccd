// Values, list values, the shared constant values and value lists.
#include <climits>
#include <functional>
#include <memory>

#include "nuvModelTestSupport.h"

using namespace nuvtest;

namespace {

using ValuePtr = std::unique_ptr<Nuv_Value>;

// Unlike the shared helper, an empty list gives a null array, so arr(nullptr, {}) builds a list
// with count 0 and no entries array.
Nuv_Value** entries(std::initializer_list<Nuv_Value*> items) {
    if (items.size() == 0) return nullptr;
    Nuv_Value** array = new Nuv_Value*[items.size()];
    int i = 0;
    for (Nuv_Value* v : items) array[i++] = v;
    return array;
}

Nuv_Value* num(const char* text, const char* name = nullptr) {
    return new Nuv_NumberValue(text, name);
}
Nuv_Value* arr(const char* name, std::initializer_list<Nuv_Value*> items) {
    return new Nuv_ArrayValue(static_cast<int>(items.size()), entries(items), name);
}
Nuv_Value* comp(const char* name, std::initializer_list<Nuv_Value*> items) {
    return new Nuv_CompositeValue(static_cast<int>(items.size()), entries(items), name);
}

// Reduces a compareTo result to -1, 0 or 1, since only the sign is specified.
int sign(int r) { return (r > 0) - (r < 0); }

// ------------------------------------------------------------ construction

TEST(Value, ConstructionKeepsTextsAsGiven) {
    // A null text becomes "", while an empty field name becomes null. The two are normalised in
    // opposite directions.
    Nuv_StringValue s(nullptr, "");
    EXPECT_STREQ(s.getValue(), "");        // a missing text becomes empty
    EXPECT_EQ(s.getFieldName(), nullptr);  // an empty name is none
    Nuv_EnumValue e("Lo", "mode");
    EXPECT_STREQ(e.getValue(), "Lo");
    EXPECT_STREQ(e.getFieldName(), "mode");
    // A list keeps its given count even without an entries array; every entry then reads as null.
    Nuv_ArrayValue noArray(2, nullptr, nullptr);
    EXPECT_EQ(noArray.numValues(), 2);
    EXPECT_EQ(noArray.getValue(1), nullptr);
}

TEST(Value, DownCasts) {
    struct Case {
        ValuePtr v;
        bool number, string, enumeration, composite, list, array;
    };
    // Only number, string and enumeration values answer true to their own test. Real, integer,
    // time and unresolved values answer false to all six. Both list classes are lists, and asList
    // returns the same object.
    Case cases[] = {
        {ValuePtr(num("1")), true, false, false, false, false, false},
        {ValuePtr(new Nuv_StringValue("s", nullptr)), false, true, false, false, false, false},
        {ValuePtr(new Nuv_EnumValue("e", nullptr)), false, false, true, false, false, false},
        {ValuePtr(new Nuv_RealValue("1", nullptr)), false, false, false, false, false, false},
        {ValuePtr(new Nuv_IntegerValue("1", nullptr)), false, false, false, false, false, false},
        {ValuePtr(new Nuv_TimeValue("1", nullptr)), false, false, false, false, false, false},
        {ValuePtr(new Nuv_UnresolvedValue("x", nullptr)), false, false, false, false, false, false},
        {ValuePtr(arr(nullptr, {})), false, false, false, false, true, true},
        {ValuePtr(comp(nullptr, {})), false, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v->isA());
        EXPECT_EQ(c.v->isNumber(), c.number);
        EXPECT_EQ(c.v->isString(), c.string);
        EXPECT_EQ(c.v->isEnum(), c.enumeration);
        EXPECT_EQ(c.v->isComposite(), c.composite);
        EXPECT_EQ(c.v->isList(), c.list);
        EXPECT_EQ(c.v->isArray(), c.array);
        if (c.list) {
            EXPECT_EQ(static_cast<const Nuv_Value*>(c.v->asList()), c.v.get());
        }
    }
}

// -------------------------------------------------------------- comparison

TEST(Value, ComparisonRules) {
    struct Case {
        const char* what;
        ValuePtr a, b;
        int sign;
    };
    // Class decides first, then the value text compared as text ("1.0" after "1"), then the field
    // name, which is case-sensitive and where null comes first. Lists compare their count first,
    // then each entry, with null before any value; a pair of nulls moves on to the next entry.
    Case cases[] = {
        {"class first", ValuePtr(num("1")), ValuePtr(new Nuv_RealValue("1", nullptr)), -1},
        {"texts are not converted", ValuePtr(num("1.0")), ValuePtr(num("1")), 1},
        {"missing name first", ValuePtr(num("1")), ValuePtr(num("1", "a")), -1},
        {"names with case", ValuePtr(num("1", "a")), ValuePtr(num("1", "A")), 1},
        {"empty name is none", ValuePtr(num("1", "")), ValuePtr(num("1")), 0},
        {"equal lists", ValuePtr(arr("v", {num("1"), nullptr})),
         ValuePtr(arr("v", {num("1"), nullptr})), 0},
        {"count", ValuePtr(arr(nullptr, {num("1")})), ValuePtr(arr(nullptr, {num("1"), num("2")})),
         -1},
        {"none entry first", ValuePtr(arr(nullptr, {nullptr, num("1")})),
         ValuePtr(arr(nullptr, {num("1"), num("1")})), -1},
        {"none entries are skipped", ValuePtr(arr(nullptr, {nullptr, num("1")})),
         ValuePtr(arr(nullptr, {nullptr, num("2")})), -1},
        {"entry order counts", ValuePtr(comp(nullptr, {num("1", "a"), num("2", "b")})),
         ValuePtr(comp(nullptr, {num("2", "b"), num("1", "a")})), -1},
        {"array and composite", ValuePtr(arr(nullptr, {})), ValuePtr(comp(nullptr, {})), -1},
        {"simple and list", ValuePtr(num("1")), ValuePtr(arr(nullptr, {})), -1},
        {"nested entries", ValuePtr(arr(nullptr, {arr(nullptr, {num("1")})})),
         ValuePtr(arr(nullptr, {arr(nullptr, {num("2")})})), -1},
    };
    // Each case is checked both ways. isEqual must agree with a zero result, and equal values must
    // hash alike.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sign(c.a->compareTo(c.b.get())), c.sign);
        EXPECT_EQ(sign(c.b->compareTo(c.a.get())), -c.sign);
        EXPECT_EQ(c.a->isEqual(c.b.get()), c.sign == 0);
        if (c.sign == 0) {
            EXPECT_EQ(c.a->hash(), c.b->hash());
        }
    }
}

TEST(Value, HashMixesIdentityNameTextAndEntries) {
    ValuePtr n(num("1", "a"));
    // 30 is the number value's class identity, as registered below; it is XORed with the hashes of
    // the name and the text. A null name is hashed through the same Nuv_Hash call.
    EXPECT_EQ(n->hash(), 30u ^ Nuv_Hash::hash("a") ^ Nuv_Hash::hash("1"));
    ValuePtr s(new Nuv_StringValue("x", nullptr));
    EXPECT_EQ(s->hash(),
              32u ^ Nuv_Hash::hash(static_cast<const char*>(nullptr)) ^ Nuv_Hash::hash("x"));
    ValuePtr a(arr("v", {num("1"), nullptr}));
    ValuePtr one(num("1"));
    // 39 is the array class identity, XORed with the name's hash, the count 2 and the hash of the
    // one non-null entry; the null entry adds nothing.
    EXPECT_EQ(a->hash(), 39u ^ Nuv_Hash::hash("v") ^ 2u ^ one->hash());
}

// ----------------------------------------------------------- shared values

TEST(Value, SharedConstantValues) {
    // After init, the undef value of each simple class is the very same number value, whose text
    // is "undef".
    Nuv::init();
    const Nuv_Value* undef = Nuv_NumberValue::undefValue();
    ASSERT_NE(undef, nullptr);
    EXPECT_EQ(Nuv_EnumValue::undefValue(), undef);
    EXPECT_EQ(Nuv_RealValue::undefValue(), undef);
    EXPECT_EQ(Nuv_StringValue::undefValue(), undef);
    EXPECT_EQ(undef->isA(), NUV_CLASSID_NUMBERVALUE);
    EXPECT_STREQ(static_cast<const Nuv_NumberValue*>(undef)->getValue(), "undef");
    EXPECT_EQ(undef->getFieldName(), nullptr);

    const Nuv_ArrayValue* emptyArray = Nuv_ArrayValue::emptyArrayValue();
    const Nuv_CompositeValue* emptyComposite = Nuv_CompositeValue::emptyCompositeValue();
    // Calling init again must hand back the same shared objects, so pointers taken earlier stay
    // valid.
    Nuv_Value::init();  // again: the same objects
    EXPECT_EQ(Nuv_NumberValue::undefValue(), undef);
    EXPECT_EQ(Nuv_ArrayValue::emptyArrayValue(), emptyArray);
    EXPECT_EQ(Nuv_CompositeValue::emptyCompositeValue(), emptyComposite);
    for (const Nuv_ListValue* l : {static_cast<const Nuv_ListValue*>(emptyArray),
                                   static_cast<const Nuv_ListValue*>(emptyComposite)}) {
        EXPECT_EQ(l->numValues(), 0);
        EXPECT_EQ(l->getValue(0), nullptr);
        EXPECT_EQ(l->getFieldName(), nullptr);
    }

    // undef prints as a number whose text is undef. The empty lists print as [] and () in the
    // readable formats.
    EXPECT_EQ(writeText(*undef, fmt(0)), "{}  NUMBER  undef");
    for (int f = 1; f <= 3; ++f) EXPECT_EQ(writeText(*undef, fmt(f)), "undef");
    EXPECT_EQ(writeText(*emptyArray, fmt(0)), "{}  ARRAY  {}");
    EXPECT_EQ(writeText(*emptyArray, fmt(1)), "[]");
    EXPECT_EQ(writeText(*emptyComposite, fmt(0)), "{}  COMPOSITE  {}");
    EXPECT_EQ(writeText(*emptyComposite, fmt(1)), "()");
}

TEST(Value, InitRegistersTheNineValueClasses) {
    Nuv_Value::init();
    struct {
        RWClassID id;
        const char* name;
    } classes[] = {{30, "Nuv_NumberValue"},     {31, "Nuv_EnumValue"},
                   {32, "Nuv_StringValue"},     {33, "Nuv_RealValue"},
                   {34, "Nuv_IntegerValue"},    {35, "Nuv_TimeValue"},
                   {36, "Nuv_UnresolvedValue"}, {39, "Nuv_ArrayValue"},
                   {40, "Nuv_CompositeValue"},  {27, "Nuv_ValueList"}};
    for (const auto& c : classes) {
        std::unique_ptr<RWCollectable> obj(rwCreateFromFactory(c.id));
        ASSERT_NE(obj, nullptr) << c.name;
        EXPECT_EQ(obj->isA(), c.id);
        EXPECT_EQ(rwClassIDFromString(c.name), c.id);
    }
}

// ------------------------------------------------------------------ lookup

TEST(CompositeValue, FindValueByFieldNameIgnoringCase) {
    // The lookup ignores case and returns the first match, "Gain" rather than "gain". Null and
    // unnamed entries are passed over.
    ValuePtr c(comp("s", {num("0"), nullptr, num("1", "Gain"), num("2", "gain")}));
    const Nuv_CompositeValue* cv = c->asComposite();
    ASSERT_NE(cv, nullptr);
    const Nuv_Value* found = cv->findValue("GAIN");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->getFieldName(), "Gain");  // the first that matches
    EXPECT_EQ(cv->findValue("offset"), nullptr);
    // Searching for "" finds nothing, since an unnamed entry has a null name rather than an empty
    // one.
    EXPECT_EQ(cv->findValue(""), nullptr);  // unnamed entries never match
    EXPECT_EQ(Nuv_CompositeValue::emptyCompositeValue()->findValue("gain"), nullptr);
    Nuv_CompositeValue noArray(3, nullptr, nullptr);
    EXPECT_EQ(noArray.findValue("gain"), nullptr);
}

// -------------------------------------------------------------- text forms

TEST(Value, TextForms) {
    // format, quote and just feed fmt; just is the justValues flag.
    struct Case {
        const char* what;
        std::function<Nuv_Value*()> make;
        int format;
        bool quote, just;
        const char* expected;
    };
    auto str = [](const char* text, const char* name = nullptr) {
        return [=] { return new Nuv_StringValue(text, name); };
    };
    // Format 0 writes the name or {}, the kind and the text, separated by two spaces. Text with a
    // space, or empty text, is braced, and quote adds quotes inside the braces. Formats 1 to 3
    // write name=text; strings are always quoted, and inner quotes are written as they are.
    Case cases[] = {
        // Simple values.
        {"enum", [] { return new Nuv_EnumValue("lo", "e"); }, 0, false, false, "e  ENUM  lo"},
        {"enum f1", [] { return new Nuv_EnumValue("lo", "e"); }, 1, false, false, "e=lo"},
        {"time", [] { return new Nuv_TimeValue("1 ns", nullptr); }, 0, false, false,
         "{}  TIME  {1 ns}"},
        {"unresolved", [] { return new Nuv_UnresolvedValue("a.b", nullptr); }, 2, false, false,
         "a.b"},
        {"unresolved f0", [] { return new Nuv_UnresolvedValue("a b", nullptr); }, 0, false, false,
         "{}  UNRESOLVED  {a b}"},
        {"real", [] { return new Nuv_RealValue("2.5e-3", nullptr); }, 0, false, false,
         "{}  REAL  2.5e-3"},
        {"integer", [] { return new Nuv_IntegerValue("-7", "n"); }, 3, false, false, "n=-7"},
        {"integer f0", [] { return new Nuv_IntegerValue("-7", "n"); }, 0, false, false,
         "n  INTEGER  -7"},
        {"string f0", str("a b"), 0, false, false, "{}  STRING  {a b}"},
        {"string f0 quoted", str("a b"), 0, true, false, "{}  STRING  {\"a b\"}"},
        {"empty string f0", str(""), 0, false, false, "{}  STRING  {}"},
        {"string f1", str("say \"hi\"", "s"), 1, false, false, "s=\"say \"hi\"\""},
        {"string f2 quoted flag ignored", str("x"), 2, true, false, "\"x\""},
        // Lists in the readable formats.
        {"composite",
         [] {
             return comp(nullptr, {num("1", "a"), new Nuv_RealValue("2.5", "b")});
         },
         1, false, false, "(a=1,b=2.5)"},
        {"array",
         [] {
             return arr("v", {num("1"), num("2")});
         },
         1, false, false, "v=[1,2]"},
        {"array with none",
         [] {
             // In arrays a null entry leaves an empty slot between commas, while a composite skips
             // it.
             return arr(nullptr, {num("1"), nullptr, num("2")});
         },
         2, false, false, "[1,,2]"},
        {"array entries with names", [] { return arr(nullptr, {num("1", "x")}); }, 1, false, false,
         "[x=1]"},
        {"array justValues", [] { return arr(nullptr, {num("1", "x")}); }, 1, false, true, "[1]"},
        {"composite skips none",
         [] {
             return comp(nullptr, {num("1", "a"), nullptr, num("2")});
         },
         3, false, false, "(a=1,2)"},
        {"composite justValues keeps names",
         [] {
             return comp(nullptr, {num("1", "a"), num("2", "b")});
         },
         1, false, true, "(a=1,b=2)"},
        {"nested",
         [] {
             return arr(nullptr, {arr(nullptr, {num("1")}), arr(nullptr, {})});
         },
         1, false, false, "[[1],[]]"},
        // Lists in format 0.
        {"array f0",
         [] {
             // In format 0 each entry of a list gets its own line, one level deeper, with the
             // closing brace back at the list's level.
             return arr(nullptr, {num("1"), num("2")});
         },
         0, false, false, "{}  ARRAY  {\n    {{}  NUMBER  1}\n    {{}  NUMBER  2}\n}"},
        {"array f0 none", [] { return arr("v", {nullptr}); }, 0, false, false,
         "v  ARRAY  {\n    {}\n}"},
        {"array f0 justValues",
         [] {
             // With justValues the entries are written bare and without indent, and a null entry
             // becomes {}. A nested list still indents its closing brace.
             return arr(nullptr, {num("1"), nullptr, num("2")});
         },
         0, false, true, "{}  ARRAY  {\n1\n{}\n2\n}"},
        {"array f0 justValues string",
         [] { return arr(nullptr, {new Nuv_StringValue("a b", nullptr)}); }, 0, true, true,
         "{}  ARRAY  {\n{\"a b\"}\n}"},
        {"array f0 nested",
         [] {
             return arr(nullptr, {arr(nullptr, {num("1")}), arr(nullptr, {})});
         },
         0, false, false,
         "{}  ARRAY  {\n    {{}  ARRAY  {\n        {{}  NUMBER  1}\n    }}\n    {{}  ARRAY  "
         "{}}\n}"},
        {"array f0 nested justValues", [] { return arr(nullptr, {arr(nullptr, {num("1")})}); }, 0,
         false, true, "{}  ARRAY  {\n{\n1\n    }\n}"},
        {"composite f0",
         [] {
             return comp("c", {num("1", "a"), nullptr});
         },
         0, false, false, "c  COMPOSITE  {\n    {a  NUMBER  1}\n    {}\n}"},
        {"composite f0 justValues",
         [] {
             return comp(nullptr, {num("1", "a"), new Nuv_EnumValue("x", nullptr)});
         },
         0, false, true, "{}  COMPOSITE  {\n    {a {1}}\n    {{} {x}}\n}"},
    };
    for (const Case& c : cases) {
        // A fresh value per case, freed when v leaves the iteration.
        ValuePtr v(c.make());
        EXPECT_EQ(writeText(*v, fmt(c.format, c.quote, c.just)), c.expected) << c.what;
    }
}

TEST(Value, TextFormsFollowTheIndentation) {
    ValuePtr v(arr(nullptr, {num("1")}));
    // The first line starts wherever the stream is. Only the following lines use the indent:
    // entries at two levels, the closing brace at one.
    EXPECT_EQ(writeText(*v, fmt(0), 1), "{}  ARRAY  {\n        {{}  NUMBER  1}\n    }");
}

TEST(Value, UnknownFormatIsReported) {
    ValuePtr e(new Nuv_EnumValue("lo", "e"));
    ValuePtr a(arr(nullptr, {num("1")}));
    ValuePtr n(num("42"));
    Nuv_OutputFormat bad = fmt(9);
    Nuv_OstreamIndent indent;
    struct Case {
        const char* what;
        std::function<void(std::ostream&)> call;
    } cases[] = {
        {"write", [&](std::ostream& os) { e->write(os, indent, bad); }},
        {"writeType", [&](std::ostream& os) { e->writeType(os, indent, bad); }},
        {"writeValue", [&](std::ostream& os) { e->writeValue(os, indent, bad, true); }},
        {"list write", [&](std::ostream& os) { a->write(os, indent, bad); }},
        {"list writeValue", [&](std::ostream& os) { a->writeValue(os, indent, bad, true); }},
        {"begin", [&](std::ostream& os) { a->asList()->writeBeginList(os, indent, bad); }},
        {"end", [&](std::ostream& os) { a->asList()->writeEndList(os, indent, bad); }},
    };
    // Each writer given format 9 must write nothing, report an internal error and leave indent at
    // level 0. The one Nuv_OstreamIndent is shared by all cases, so a level left changed would
    // show in every later case.
    for (const Case& c : cases) {
        StderrCapture capture;
        std::ostringstream os;
        c.call(os);
        std::string err = capture.text();
        EXPECT_EQ(os.str(), "") << c.what;
        EXPECT_EQ(err.rfind("Internal error: \"Unknown format\"  at nuvValue line ", 0), 0u)
            << c.what << ": " << err;
        EXPECT_EQ(indent.level(), 0) << c.what;
    }
    // Numbers write their text whatever the format.
    StderrCapture capture;
    std::ostringstream os;
    // A number's writeValue ignores the format altogether: it writes the text and reports nothing.
    n->writeValue(os, indent, bad, true);
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(os.str(), "42");
}

// ------------------------------------------------------------- persistence

ValuePtr everyKindOfValue() {
    // One value of each simple class, an array holding a null and an empty array, an empty
    // composite and a trailing null, ten entries in all.
    return ValuePtr(
        comp("top", {num("1", "n"), new Nuv_EnumValue("Lo", "e"), new Nuv_StringValue("", "s"),
                     new Nuv_RealValue("2.5", "r"), new Nuv_IntegerValue("-3", "i"),
                     new Nuv_TimeValue("1 ns", "t"), new Nuv_UnresolvedValue("x.y", "u"),
                     arr("a", {num("1"), nullptr, arr(nullptr, {})}), comp(nullptr, {}), nullptr}));
}

TEST(Value, RoundTripInEveryForm) {
    ValuePtr v = everyKindOfValue();
    for (Form form : kForms) {
        std::unique_ptr<RWCollectable> back(roundTrip(form, v.get()));
        ASSERT_NE(back, nullptr) << formName(form);
        ASSERT_EQ(back->isA(), NUV_CLASSID_COMPOSITEVALUE);
        const Nuv_CompositeValue* c = static_cast<Nuv_CompositeValue*>(back.get());
        EXPECT_TRUE(c->isEqual(v.get())) << formName(form);
        EXPECT_EQ(c->numValues(), 10);
        EXPECT_EQ(c->getValue(9), nullptr);
        // The empty string text and the unnamed array entry must come back as "" and null
        // respectively, not swapped.
        EXPECT_STREQ(static_cast<const Nuv_SimpleValue*>(c->findValue("s"))->getValue(), "");
        const Nuv_ListValue* a = c->findValue("a")->asList();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->getValue(0)->getFieldName(), nullptr);
        EXPECT_EQ(a->getValue(1), nullptr);
        // Besides isEqual, the readable text of the restored value must match the original
        // exactly.
        EXPECT_EQ(writeText(*c, fmt(1)), writeText(*v, fmt(1)));
    }
}

TEST(Value, StoredLayout) {
    // Simple: field name and text as nullable strings.  List: field name,
    // count, the entries as stored objects (tag, class identity, guts).
    ValuePtr n(num("7", "a"));
    EXPECT_EQ(saveBytes(Form::Portable, [&](auto& out) { n->saveGuts(out); }),
              "2\na\\000\n2\n7\\000\n");
    // For l: a 0 for the null name, the count 2, a 0 for the null entry, then the number 7 stored
    // as an object whose class identity is 30, followed by its own guts.
    ValuePtr l(arr(nullptr, {nullptr, num("7")}));
    EXPECT_EQ(saveBytes(Form::Portable, [&](auto& out) { l->saveGuts(out); }),
              "0\n2\n0\n1\n30\n0\n2\n7\\000\n");
}

TEST(Value, StoredEmptyFieldNameIsNone) {
    for (Form form : kForms) {
        // An explicitly stored "" name must restore as null, the same rule the constructor
        // applies.
        std::string bytes = saveBytes(form, [](auto& out) {
            putObjectHeader(out, NUV_CLASSID_ENUMVALUE);
            Nuv_StoredField::saveString(out, "");
            Nuv_StoredField::saveString(out, "x");
        });
        RWCollectable* back = nullptr;
        EXPECT_TRUE(restoreBytes(form, bytes, [&](auto& in) { in >> back; }));
        std::unique_ptr<RWCollectable> owned(back);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(static_cast<Nuv_Value*>(back)->getFieldName(), nullptr) << formName(form);
    }
}

TEST(Value, CorruptInputFailsCleanly) {
    ValuePtr v = everyKindOfValue();
    expectTruncationFails(v.get());
    for (Form form : kForms) {
        // An absurd and a negative entry count.
        for (int count : {INT_MAX, -1}) {
            std::string bytes = saveBytes(form, [&](auto& out) {
                putObjectHeader(out, NUV_CLASSID_ARRAYVALUE);
                put(out, 0);
                put(out, count);
            });
            EXPECT_TRUE(restoreFails(form, bytes)) << formName(form) << " " << count;
        }
        // An entry that is not a value.
        std::string bytes = saveBytes(form, [](auto& out) {
            putObjectHeader(out, NUV_CLASSID_COMPOSITEVALUE);
            put(out, 0);
            put(out, 2);
            std::unique_ptr<Nuv_Value> one(num("1"));
            out << static_cast<const RWCollectable*>(one.get());
            Nuv_EnumDefn notAValue;
            out << static_cast<const RWCollectable*>(&notAValue);
        });
        RWCollectable* back = nullptr;
        EXPECT_THROW(restoreBytes(form, bytes, [&](auto& in) { in >> back; }), RWxmsg)
            << formName(form);
        EXPECT_EQ(back, nullptr);
    }
}

// ------------------------------------------------------------ value lists

std::unique_ptr<Nuv_ValueList> valueList(std::initializer_list<Nuv_Value*> items) {
    // The entries array is built with entries(), so an empty list gets no array.
    return std::make_unique<Nuv_ValueList>(static_cast<int>(items.size()), entries(items));
}

TEST(ValueList, EqualityAndHash) {
    // Equality compares the count, then each entry. A value of another class never equals a value
    // list.
    auto a = valueList({num("1"), nullptr});
    EXPECT_TRUE(a->isEqual(valueList({num("1"), nullptr}).get()));
    EXPECT_FALSE(a->isEqual(valueList({num("1"), num("2")}).get()));
    EXPECT_FALSE(a->isEqual(valueList({num("1")}).get()));
    EXPECT_FALSE(a->isEqual(valueList({num("2"), nullptr}).get()));
    ValuePtr notAList(num("1"));
    EXPECT_FALSE(a->isEqual(notAList.get()));
    ValuePtr one(num("1"));
    // The hash is the count 2 XORed with the hash of the one non-null entry.
    EXPECT_EQ(a->hash(), 2u ^ one->hash());
    // No values array and an array of nothing are the same.
    Nuv_ValueList bare(2, nullptr);
    EXPECT_TRUE(bare.isEqual(valueList({nullptr, nullptr}).get()));
}

TEST(ValueList, CompareToIsRefused) {
    auto a = valueList({num("1")});
    auto b = valueList({num("2")});
    StderrCapture capture;
    // Value lists can be tested for equality but not ordered: compareTo returns 0 and reports an
    // internal error.
    EXPECT_EQ(a->compareTo(b.get()), 0);
    std::string err = capture.text();
    EXPECT_EQ(err.rfind("Internal error: \"Nuv_ValueList::compareTo() called\"  at nuvValueList "
                        "line ",
                        0),
              0u)
        << err;
}

TEST(ValueList, ReadsBackWhatItWrites) {
    // The lists cover a mixed list, an all-null list and an empty list; each must restore equal
    // and with the same count.
    std::unique_ptr<Nuv_ValueList> lists[] = {valueList({num("1"), nullptr, comp("c", {})}),
                                              valueList({nullptr, nullptr}), valueList({})};
    for (Form form : kForms) {
        for (const auto& list : lists) {
            std::unique_ptr<RWCollectable> back(roundTrip(form, list.get()));
            ASSERT_NE(back, nullptr) << formName(form);
            ASSERT_EQ(back->isA(), NUV_CLASSID_VALUELIST);
            const Nuv_ValueList* r = static_cast<Nuv_ValueList*>(back.get());
            EXPECT_EQ(r->numValues(), list->numValues());
            EXPECT_TRUE(r->isEqual(list.get())) << formName(form);
        }
    }
    // The count, then 0 for no values, else the count again and the values.
    EXPECT_EQ(saveBytes(Form::Portable, [&](auto& out) { lists[1]->saveGuts(out); }), "2\n0\n");
    auto one = valueList({num("5")});
    // The count 1, the stored count 1 again, then the number 5 as an object with class identity 30
    // and its guts.
    EXPECT_EQ(saveBytes(Form::Portable, [&](auto& out) { one->saveGuts(out); }),
              "1\n1\n1\n30\n0\n2\n5\\000\n");
}

TEST(ValueList, CorruptInputFailsCleanly) {
    expectTruncationFails(valueList({num("1"), nullptr, num("2")}).get());
    for (Form form : kForms) {
        struct {
            int count, stored;
        } cases[] = {{2, 3}, {-1, 0}, {INT_MAX, INT_MAX}, {1, -1}};
        for (const auto& c : cases) {
            // Three null objects follow, so only the counts are wrong.
            std::string bytes = saveBytes(form, [&](auto& out) {
                putObjectHeader(out, NUV_CLASSID_VALUELIST);
                put(out, c.count);
                put(out, c.stored);
                for (int i = 0; i < 3; ++i) put(out, static_cast<unsigned char>(0));
            });
            EXPECT_TRUE(restoreFails(form, bytes))
                << formName(form) << " " << c.count << "/" << c.stored;
        }
        // A large count without values stores nothing for it and is kept.
        std::string bytes = saveBytes(form, [](auto& out) {
            putObjectHeader(out, NUV_CLASSID_VALUELIST);
            put(out, 100000);
            put(out, 0);
        });
        RWCollectable* back = nullptr;
        EXPECT_TRUE(restoreBytes(form, bytes, [&](auto& in) { in >> back; }));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(static_cast<Nuv_ValueList*>(back)->numValues(), 100000);
        EXPECT_EQ(static_cast<Nuv_ValueList*>(back)->getValue(99999), nullptr);
        delete back;
    }
}

}  // namespace
