// Parameter declarations: types and down-casts, default values,
// comparison and hash, type texts, persistence, field extraction.
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "nuvParamTestSupport.h"

using namespace nuvtest;
using namespace nuvparamtest;

namespace {

// The fixture's TestDb gives each test a database and the indexes enumAB, enumXYZ, struc and
// unionPQ of its type definitions, which declarations below are built against.
class ParamDeclTest : public testing::Test {
  protected:
    TestDb t;
};

// ------------------------------------------------------ types and down-casts

TEST_F(ParamDeclTest, TypesDownCastsAndDefaults) {
    // Defaults are compared by pointer, so getDefaultValue must return these very shared objects,
    // not equal copies.
    const Nuv_Value* undef = Nuv_NumberValue::undefValue();
    const Nuv_Value* emptyComposite = Nuv_CompositeValue::emptyCompositeValue();
    const Nuv_Value* emptyArray = Nuv_ArrayValue::emptyArrayValue();
    // Each case ORs together the down-casts it expects to answer true. A zero means every is-query
    // must answer false.
    enum Cast {
        NUM = 1,
        STR = 2,
        ENU = 4,
        STRUC = 8,
        UNION = 16,
        COMP = 32,
        ARGDEF = 64,
        ARR = 128
    };
    struct Case {
        Nuv_ParamDecl* decl;
        Nuv_ParamType type;
        unsigned casts;
        // A struc defaults to the empty composite value but a union has no default. Every array
        // defaults to the empty array value, whatever its element.
        const Nuv_Value* defaultValue;
    } cases[] = {
        {make<Nuv_NumberParamDecl>("n"), NUV_PARAM_NUMBER, NUM, undef},
        {make<Nuv_StringParamDecl>("s"), NUV_PARAM_STRING, STR, undef},
        {make<Nuv_RealParamDecl>("r", "0 1"), NUV_PARAM_REAL, 0, undef},
        {make<Nuv_BooleanParamDecl>("b"), NUV_PARAM_BOOLEAN, 0, undef},
        {make<Nuv_BitParamDecl>("b"), NUV_PARAM_BIT, 0, undef},
        {make<Nuv_CharacterParamDecl>("c"), NUV_PARAM_CHARACTER, 0, undef},
        {make<Nuv_SeverityLevelParamDecl>("l"), NUV_PARAM_SEVERITY_LEVEL, 0, undef},
        {make<Nuv_FileOpenKindParamDecl>("k"), NUV_PARAM_FILE_OPEN_KIND, 0, undef},
        {make<Nuv_FileOpenStatusParamDecl>("s"), NUV_PARAM_FILE_OPEN_STATUS, 0, undef},
        {make<Nuv_IntegerParamDecl>("i", 0, 9), NUV_PARAM_INTEGER, 0, undef},
        {make<Nuv_TimeParamDecl>("t"), NUV_PARAM_TIME, 0, undef},
        {make<Nuv_EnumParamDecl>("e", &t.db, t.enumAB), NUV_PARAM_ENUM, ENU, undef},
        {make<Nuv_StrucParamDecl>("s", &t.db, t.struc), NUV_PARAM_STRUC, STRUC | COMP,
         emptyComposite},
        {make<Nuv_UnionParamDecl>("u", &t.db, t.unionPQ), NUV_PARAM_UNION, UNION | COMP, nullptr},
        // An argdef that does not resolve: type 5 either way, no down-cast
        // but its own, no default value.
        {make<Nuv_ArgdefParamDecl>("a", "other", &t.db), NUV_PARAM_ARGDEF, ARGDEF, nullptr},
        // Arrays answer as their element, and are arrays.
        {make<Nuv_ArrayParamDecl>("v", make<Nuv_NumberParamDecl>(nullptr), arrayDefn({1, 10})),
         NUV_PARAM_NUMBER, NUM | ARR, emptyArray},
        {make<Nuv_ArrayParamDecl>("v", make<Nuv_EnumParamDecl>(nullptr, &t.db, t.enumAB),
                                  arrayDefn({0, 3})),
         NUV_PARAM_ENUM, ENU | ARR, emptyArray},
        {make<Nuv_ArrayParamDecl>("v", make<Nuv_UnionParamDecl>(nullptr, &t.db, t.unionPQ),
                                  arrayDefn({0, 3})),
         NUV_PARAM_UNION, UNION | COMP | ARR, emptyArray},
        {make<Nuv_ArrayParamDecl>("v", make<Nuv_ArgdefParamDecl>(nullptr, "other", &t.db),
                                  arrayDefn({0, 3})),
         NUV_PARAM_ARGDEF, ARGDEF | ARR, emptyArray},
        {make<Nuv_ArrayParamDecl>("v", make<Nuv_RealParamDecl>(nullptr, nullptr),
                                  arrayDefn({0, 3})),
         NUV_PARAM_REAL, ARR, emptyArray},
    };
    // DeclPtr takes each declaration, so it is deleted at the end of its iteration even when a
    // check fails.
    for (const Case& c : cases) {
        DeclPtr owner(c.decl);
        const Nuv_ParamDecl& d = *c.decl;
        SCOPED_TRACE(d.isA());
        // No resolver is set in this fixture, so asking for the resolved type must give the same
        // answer as not asking.
        EXPECT_EQ(d.getType(false), c.type);
        EXPECT_EQ(d.getType(true), c.type);
        EXPECT_EQ(d.isNumber(), (c.casts & NUM) != 0);
        EXPECT_EQ(d.isString(), (c.casts & STR) != 0);
        EXPECT_EQ(d.isEnum(), (c.casts & ENU) != 0);
        EXPECT_EQ(d.isStruc(), (c.casts & STRUC) != 0);
        EXPECT_EQ(d.isUnion(), (c.casts & UNION) != 0);
        EXPECT_EQ(d.isComposite(), (c.casts & COMP) != 0);
        EXPECT_EQ(d.isArgdef(), (c.casts & ARGDEF) != 0);
        EXPECT_EQ(d.isArray(), (c.casts & ARR) != 0);
        EXPECT_EQ(d.getDefaultValue(), c.defaultValue);
    }
}

TEST_F(ParamDeclTest, DownCastsGiveTheRightObject) {
    std::unique_ptr<Nuv_StrucParamDecl> s(make<Nuv_StrucParamDecl>("s", &t.db, t.struc));
    // Down-casts of a composite kind return the object itself.
    EXPECT_EQ(s->asStruc(), s.get());
    EXPECT_EQ(s->asComposite(), s.get());

    Nuv_NumberParamDecl* element = make<Nuv_NumberParamDecl>(nullptr);
    std::unique_ptr<Nuv_ArrayParamDecl> a(
        make<Nuv_ArrayParamDecl>("v", element, arrayDefn({1, 10})));
    EXPECT_EQ(a->asArray(), a.get());
    // An array's down-cast to its element's kind returns the element, the same object
    // getBaseParamDecl returns.
    EXPECT_EQ(a->asNumber(), element);
    EXPECT_EQ(a->getBaseParamDecl(), element);
    EXPECT_STREQ(element->getName(), "");  // a null name is the empty text
    ASSERT_NE(a->getArrayDefn(), nullptr);
    EXPECT_EQ(a->getArrayDefn()->getBound(1), 10);

    std::unique_ptr<Nuv_ArgdefParamDecl> g(make<Nuv_ArgdefParamDecl>("g", "", &t.db));
    EXPECT_EQ(g->asArgdef(), g.get());
    EXPECT_EQ(g->getRefName(), nullptr);  // an empty reference is none
    // An argdef with no reference resolves to nothing.
    EXPECT_EQ(g->resolve(), nullptr);
}

TEST_F(ParamDeclTest, EnumLookupsForwardToTheDefinition) {
    std::unique_ptr<Nuv_EnumParamDecl> e(make<Nuv_EnumParamDecl>("e", &t.db, t.enumXYZ));
    ASSERT_EQ(e->getEnumDefn(), &t.db.getTypeDefn(t.enumXYZ));
    EXPECT_EQ(e->numEnumerators(), 3);
    EXPECT_STREQ(e->getEnumerator(2), "z");
    // findEnumerator ignores letter case: "Y" finds "y" at index 1. A missing name gives -1.
    EXPECT_EQ(e->findEnumerator("Y"), 1);
    EXPECT_EQ(e->findEnumerator("w"), -1);

    // A declaration whose index names a composite has no enum definition.
    std::unique_ptr<Nuv_EnumParamDecl> wrong(make<Nuv_EnumParamDecl>("e", &t.db, t.struc));
    // t.struc names a composite, so the enum lookups find no definition and answer 0 enumerators
    // and -1.
    EXPECT_EQ(wrong->getEnumDefn(), nullptr);
    EXPECT_EQ(wrong->numEnumerators(), 0);
    EXPECT_EQ(wrong->findEnumerator("x"), -1);
    // One without database has none either.
    Nuv_EnumParamDecl empty;
    // With no database there is no type definition to forward to.
    EXPECT_EQ(empty.getTypeDefn(), nullptr);
    EXPECT_EQ(empty.findEnumerator("x"), -1);
}

// --------------------------------------------------------- resolved argdefs

// A resolver standing in for the template directory: a reference names a
// declaration of the fixture's table.
class ResolvedArgdefTest : public ParamDeclTest {
  protected:
    // Function-local statics give lookup, which must be a capture-free function to fit the
    // resolver pointer, a table to read and a place to record the database.
    static std::map<std::string, const Nuv_ParamDecl*>& table() {
        static std::map<std::string, const Nuv_ParamDecl*> t;
        return t;
    }
    static Nuv_TemplDb*& seenDb() {
        static Nuv_TemplDb* db = nullptr;
        return db;
    }
    // Records the database it was asked with and looks up the reference name, reading a null name
    // as "". An unknown name gives null.
    static const Nuv_ParamDecl* lookup(const Nuv_ArgdefParamDecl& argdef, Nuv_TemplDb* db) {
        seenDb() = db;
        auto it = table().find(argdef.getRefName() ? argdef.getRefName() : "");
        return it == table().end() ? nullptr : it->second;
    }

    // setResolver hands back the resolver in place before, which TearDown puts back, so other
    // tests never see lookup.
    void SetUp() override { previous_ = Nuv_ArgdefParamDecl::setResolver(&lookup); }
    void TearDown() override {
        Nuv_ArgdefParamDecl::setResolver(previous_);
        table().clear();
    }

    // The targets that the table entries point at. Each test fills the table with the ones it
    // needs.
    DeclPtr number{make<Nuv_NumberParamDecl>("target")};
    DeclPtr enumAB{make<Nuv_EnumParamDecl>("target", &t.db, t.enumAB)};
    DeclPtr struc{make<Nuv_StrucParamDecl>("target", &t.db, t.struc)};

  private:
    Nuv_ArgdefParamDecl::Resolver previous_ = nullptr;
};

TEST_F(ResolvedArgdefTest, AnswersAsTheResolvedDeclaration) {
    table() = {{"num", number.get()}, {"en", enumAB.get()}, {"st", struc.get()}};
    std::unique_ptr<Nuv_ArgdefParamDecl> g(make<Nuv_ArgdefParamDecl>("g", "num", &t.db));
    EXPECT_EQ(g->resolve(), number.get());
    // resolve passes the argdef's own database to the resolver.
    EXPECT_EQ(seenDb(), &t.db);
    EXPECT_EQ(g->getType(false), NUV_PARAM_ARGDEF);
    // With resolution asked for, the argdef answers as the number declaration it resolves to.
    // getType(false) still answers as its own kind.
    EXPECT_EQ(g->getType(true), NUV_PARAM_NUMBER);
    EXPECT_EQ(g->asNumber(), number.get());
    // The argdef down-cast still returns the argdef, while other down-casts return the resolved
    // target.
    EXPECT_EQ(g->asArgdef(), g.get());
    EXPECT_FALSE(g->isEnum());
    // The default value comes from the resolved declaration, so a number gives the undefined
    // value.
    EXPECT_EQ(g->getDefaultValue(), Nuv_NumberValue::undefValue());

    std::unique_ptr<Nuv_ArgdefParamDecl> s(make<Nuv_ArgdefParamDecl>("s", "st", &t.db));
    EXPECT_EQ(s->getType(true), NUV_PARAM_STRUC);
    EXPECT_EQ(s->asStruc(), struc.get());
    EXPECT_EQ(s->asComposite(), struc.get());
    // A resolved struc gives the empty composite value, as a plain struc does.
    EXPECT_EQ(s->getDefaultValue(), Nuv_CompositeValue::emptyCompositeValue());

    // An array of argdefs answers as the resolved element would.
    DeclPtr a(make<Nuv_ArrayParamDecl>("v", make<Nuv_ArgdefParamDecl>(nullptr, "en", &t.db),
                                       arrayDefn({0, 3})));
    EXPECT_EQ(a->getType(false), NUV_PARAM_ARGDEF);
    EXPECT_EQ(a->getType(true), NUV_PARAM_ENUM);
    EXPECT_EQ(a->asEnum(), enumAB.get());
    // The array answers as an argdef because its element is one, even though the element resolves
    // to an enum.
    EXPECT_TRUE(a->isArgdef());

    // A reference the resolver does not know stays unresolved.
    std::unique_ptr<Nuv_ArgdefParamDecl> m(make<Nuv_ArgdefParamDecl>("m", "missing", &t.db));
    EXPECT_EQ(m->getType(true), NUV_PARAM_ARGDEF);
    EXPECT_EQ(m->asNumber(), nullptr);
    EXPECT_EQ(m->getDefaultValue(), nullptr);
}

TEST_F(ResolvedArgdefTest, ResolvedTypeTextOnlyWhenAskedInFormatsZeroAndOne) {
    table() = {{"en", enumAB.get()}};
    std::unique_ptr<Nuv_ArgdefParamDecl> g(make<Nuv_ArgdefParamDecl>("g", "en", &t.db));
    // Only formats 0 and 1 write the resolved enum's text. Formats 2 and 3 keep "argdef en", and
    // format 1 without resolution writes the bare reference.
    EXPECT_EQ(typeText(*g, 0, true), "ENUM {a b}");
    EXPECT_EQ(typeText(*g, 1, true), "enum {a,b}");
    EXPECT_EQ(typeText(*g, 2, true), "argdef en");
    EXPECT_EQ(typeText(*g, 3, true), "argdef en");
    EXPECT_EQ(typeText(*g, 0, false), "ARGDEF en");
    EXPECT_EQ(typeText(*g, 1, false), "en");
}

// ------------------------------------------------------- comparison and hash

int sign(int v) { return (v > 0) - (v < 0); }

// Each case builds a fresh pair from its factories, then checks the sign both ways, isEqual, and
// whether the two hashes coincide.
TEST_F(ParamDeclTest, ComparisonAndHash) {
    using Make = std::function<Nuv_ParamDecl*()>;
    // Class identity decides first, so a string "a" sorts after a number "b". Integers compare the
    // upper bound first: (5,6) against (0,7) gives -1 even though 5 > 0, and only equal upper
    // bounds fall back to the lower. INT_MAX against -2 gives 1 and INT_MIN against 1 gives -1,
    // with no wrap-around. Real bounds and array type names take part in comparison but not in the
    // hash.
    struct Case {
        const char* what;
        Make a, b;
        int sign;  // sign of a.compareTo(b)
        bool sameHash;
    } cases[] = {
        {"same number", [] { return make<Nuv_NumberParamDecl>("x"); },
         [] { return make<Nuv_NumberParamDecl>("x"); }, 0, true},
        {"name case counts", [] { return make<Nuv_NumberParamDecl>("x"); },
         [] { return make<Nuv_NumberParamDecl>("X"); }, 1, false},
        {"class first", [] { return make<Nuv_StringParamDecl>("a"); },
         [] { return make<Nuv_NumberParamDecl>("b"); }, 1, false},
        {"real bounds compared, not hashed", [] { return make<Nuv_RealParamDecl>("r", "0 1"); },
         [] { return make<Nuv_RealParamDecl>("r", "0 2"); }, -1, true},
        {"real without bounds first", [] { return make<Nuv_RealParamDecl>("r", nullptr); },
         [] { return make<Nuv_RealParamDecl>("r", "0 1"); }, -1, true},
        {"real empty bounds are none", [] { return make<Nuv_RealParamDecl>("r", ""); },
         [] { return make<Nuv_RealParamDecl>("r", nullptr); }, 0, true},
        {"integer upper bound first", [] { return make<Nuv_IntegerParamDecl>("i", 5, 6); },
         [] { return make<Nuv_IntegerParamDecl>("i", 0, 7); }, -1, false},
        {"integer then lower bound", [] { return make<Nuv_IntegerParamDecl>("i", 1, 7); },
         [] { return make<Nuv_IntegerParamDecl>("i", 0, 7); }, 1, false},
        {"integer extreme bounds", [] { return make<Nuv_IntegerParamDecl>("i", 0, INT_MAX); },
         [] { return make<Nuv_IntegerParamDecl>("i", 0, -2); }, 1, false},
        {"integer extreme lower bounds", [] { return make<Nuv_IntegerParamDecl>("i", INT_MIN, 0); },
         [] { return make<Nuv_IntegerParamDecl>("i", 1, 0); }, -1, false},
        {"argdef reference", [this] { return make<Nuv_ArgdefParamDecl>("g", "a", &t.db); },
         [this] { return make<Nuv_ArgdefParamDecl>("g", "b", &t.db); }, -1, false},
        {"enum index", [this] { return make<Nuv_EnumParamDecl>("e", &t.db, t.enumXYZ); },
         [this] { return make<Nuv_EnumParamDecl>("e", &t.db, t.enumAB); }, 1, false},
        {"struc and union", [this] { return make<Nuv_StrucParamDecl>("s", &t.db, t.struc); },
         [this] { return make<Nuv_UnionParamDecl>("s", &t.db, t.struc); }, -1, false},
        {"same struc", [this] { return make<Nuv_StrucParamDecl>("s", &t.db, t.struc); },
         [this] { return make<Nuv_StrucParamDecl>("s", &t.db, t.struc); }, 0, true},
        {"array element",
         [] {
             return make<Nuv_ArrayParamDecl>("v", make<Nuv_NumberParamDecl>(nullptr),
                                             arrayDefn({0, 3}));
         },
         [] {
             return make<Nuv_ArrayParamDecl>("v", make<Nuv_StringParamDecl>(nullptr),
                                             arrayDefn({0, 3}));
         },
         -1, false},
        {"array bounds",
         [] {
             return make<Nuv_ArrayParamDecl>("v", make<Nuv_NumberParamDecl>(nullptr),
                                             arrayDefn({0, 3}));
         },
         [] {
             return make<Nuv_ArrayParamDecl>("v", make<Nuv_NumberParamDecl>(nullptr),
                                             arrayDefn({0, 4}));
         },
         -1, false},
        {"array type name compared, not hashed",
         [] {
             // The "vec" type name makes this array sort after the unnamed one, yet both hash
             // alike.
             return make<Nuv_ArrayParamDecl>("v", make<Nuv_NumberParamDecl>(nullptr),
                                             arrayDefn({0, 3}, "vec"));
         },
         [] {
             return make<Nuv_ArrayParamDecl>("v", make<Nuv_NumberParamDecl>(nullptr),
                                             arrayDefn({0, 3}));
         },
         1, true},
        {"array and its element", [] { return make<Nuv_NumberParamDecl>("v"); },
         [] {
             // A plain number compares greater than an array of numbers with the same name,
             // although the array answers getType as a number.
             return make<Nuv_ArrayParamDecl>("v", make<Nuv_NumberParamDecl>(nullptr),
                                             arrayDefn({0, 3}));
         },
         1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeclPtr a(c.a()), b(c.b());
        EXPECT_EQ(sign(a->compareTo(b.get())), c.sign);
        EXPECT_EQ(sign(b->compareTo(a.get())), -c.sign);
        EXPECT_EQ(a->isEqual(b.get()), c.sign == 0);
        EXPECT_EQ(a->hash() == b->hash(), c.sameHash);
    }
}

TEST_F(ParamDeclTest, ClassIdentityDifferenceIsTheComparison) {
    DeclPtr n(make<Nuv_NumberParamDecl>("x")), s(make<Nuv_StringParamDecl>("x"));
    // Number against string gives exactly 6 - 7, the full difference, not only its sign.
    EXPECT_EQ(n->compareTo(s.get()), 6 - 7);
    EXPECT_EQ(n->hash(), 6u ^ Nuv_Hash::hash("x"));
    DeclPtr i(make<Nuv_IntegerParamDecl>("x", 3, 12));
    // The expected value XORs the name hash with 15 and both bounds. Here 3 ^ 12 is 15, so the
    // three cancel to 0 and the hash equals the name hash alone.
    EXPECT_EQ(i->hash(), 15u ^ Nuv_Hash::hash("x") ^ 3u ^ 12u);
}

// -------------------------------------------------------------- type texts

TEST_F(ParamDeclTest, TypeTextsInEveryFormat) {
    // Formats 2 and 3 print a definition's index in the database and its address after '@'. These
    // addresses are read from the fixture so the expected texts match each run.
    const std::string enumAddr = addr(t.defnAddress(t.enumAB));
    const std::string strucAddr = addr(t.defnAddress(t.struc));
    const std::string unionAddr = addr(t.defnAddress(t.unionPQ));
    struct Case {
        Nuv_ParamDecl* decl;
        const char* f0;
        const char* f1;
        std::string f23;
    } cases[] = {
        {make<Nuv_NumberParamDecl>("n"), "NUMBER {}", "number", "number"},
        {make<Nuv_StringParamDecl>("n"), "STRING {}", "string", "string"},
        {make<Nuv_RealParamDecl>("n", nullptr), "REAL {}", "real", "real"},
        {make<Nuv_RealParamDecl>("n", "0 1"), "{REAL 0 1} {}", "real {0 1}", "real {0 1}"},
        {make<Nuv_BooleanParamDecl>("n"), "BOOLEAN {}", "boolean", "boolean"},
        {make<Nuv_BitParamDecl>("n"), "BIT {}", "bit", "bit"},
        {make<Nuv_CharacterParamDecl>("n"), "CHARACTER {}", "character", "character"},
        {make<Nuv_SeverityLevelParamDecl>("n"), "SEVERITY_LEVEL {}", "severity_level",
         "severity_level"},
        {make<Nuv_FileOpenKindParamDecl>("n"), "FILE_OPEN_KIND {}", "file_open_kind",
         "file_open_kind"},
        {make<Nuv_FileOpenStatusParamDecl>("n"), "FILE_OPEN_STATUS {}", "file_open_status",
         "file_open_status"},
        {make<Nuv_IntegerParamDecl>("n", -1, -1), "INTEGER {}", "integer", "integer"},
        {make<Nuv_IntegerParamDecl>("n", -1, 5), "{INTEGER -1 5} {}", "integer {-1 5}",
         "integer {-1 5}"},
        {make<Nuv_IntegerParamDecl>("n", 0, -1), "{INTEGER 0 -1} {}", "integer {0 -1}",
         "integer {0 -1}"},
        {make<Nuv_TimeParamDecl>("n"), "TIME {}", "time", "time"},
        {make<Nuv_EnumParamDecl>("n", &t.db, t.enumAB), "ENUM {a b}", "enum {a,b}",
         "enum ref 0 @" + enumAddr},
        {make<Nuv_StrucParamDecl>("n", &t.db, t.struc),
         "STRUC {\n"
         "    {a\t{NUMBER {} {}}\t{{}  NUMBER  1}  {}}\n"
         "    {b\t{NUMBER {} {}}\t{}  {}}\n"
         "    {c\t{STRING {} {}}\t{{}  STRING  x}  {}}\n"
         "}",
         "struc {\n"
         "    number a=1\n"
         "    number b\n"
         "    string c=\"x\"\n"
         "}",
         "struc ref 2 @" + strucAddr},
        {make<Nuv_UnionParamDecl>("n", &t.db, t.unionPQ),
         "UNION {\n"
         "    {p\t{NUMBER {} {}}\t{}  {}}\n"
         "    {q\t{REAL {} {}}\t{}  {}}\n"
         "}",
         "union {\n"
         "    number p\n"
         "    real q\n"
         "}",
         "union ref 3 @" + unionAddr},
        {make<Nuv_ArgdefParamDecl>("n", "amp.gain", &t.db), "ARGDEF amp.gain", "amp.gain",
         "argdef amp.gain"},
        {make<Nuv_ArrayParamDecl>("n", make<Nuv_IntegerParamDecl>(nullptr, 0, 3),
                                  arrayDefn({1, 10})),
         "{INTEGER 0 3} {}", "integer {0 3}", "integer {0 3}"},
    };
    // DeclPtr owns each declaration for one iteration. The format 1 text names the failing case.
    for (const Case& c : cases) {
        DeclPtr owner(c.decl);
        SCOPED_TRACE(c.f1);
        EXPECT_EQ(typeText(*c.decl, 0), c.f0);
        EXPECT_EQ(typeText(*c.decl, 1), c.f1);
        EXPECT_EQ(typeText(*c.decl, 2), c.f23);
        EXPECT_EQ(typeText(*c.decl, 3), c.f23);
        // An argdef that does not resolve writes its own text even when
        // resolved argdefs are asked for; nothing else looks at the flag.
        EXPECT_EQ(typeText(*c.decl, 0, true), c.f0);
        EXPECT_EQ(typeText(*c.decl, 1, true), c.f1);
    }
}

TEST_F(ParamDeclTest, DeclarationTexts) {
    DeclPtr gain(make<Nuv_NumberParamDecl>("gain"));
    std::unique_ptr<Nuv_Value> v(num("1.5"));
    // Format 0 writes the name, a tab, the braced type with an empty array slot, a tab, then the
    // value list; a value adds "{}  NUMBER  1.5". Formats 1 to 3 all write "type name=value" and
    // honour the indent.
    EXPECT_EQ(declText(*gain, nullptr, 0), "gain\t{NUMBER {} {}}\t{}  {}");
    EXPECT_EQ(declText(*gain, v.get(), 0), "gain\t{NUMBER {} {}}\t{{}  NUMBER  1.5}  {}");
    for (int f = 1; f <= 3; ++f) {
        EXPECT_EQ(declText(*gain, nullptr, f, 1), "    number gain");
        EXPECT_EQ(declText(*gain, v.get(), f, 1), "    number gain=1.5");
    }

    // Names are Tcl list elements in format 0 only.
    DeclPtr spaced(make<Nuv_StringParamDecl>("my name"));
    // Format 0 braces a name that contains a space.
    EXPECT_EQ(declText(*spaced, nullptr, 0), "{my name}\t{STRING {} {}}\t{}  {}");
    EXPECT_EQ(declText(*spaced, nullptr, 1), "string my name");

    // The array text follows the name in formats 1 to 3 and fills the
    // braces after the type in format 0.
    DeclPtr vec(make<Nuv_ArrayParamDecl>("v", make<Nuv_NumberParamDecl>(nullptr),
                                         arrayDefn({1, 10, 0, INT_MAX}, "vec")));
    // An upper bound of INT_MAX writes as "*". Format 0 puts the type name first in braces, while
    // format 1 appends "vec" after the last range.
    EXPECT_EQ(declText(*vec, nullptr, 0), "v\t{NUMBER {} {{vec} {1 TO 10} {0 TO *}}}\t{}  {}");
    EXPECT_EQ(declText(*vec, nullptr, 1), "number v[1:10,0:*vec]");
    // The empty array value writes as "=[]".
    EXPECT_EQ(declText(*vec, Nuv_ArrayValue::emptyArrayValue(), 2), "number v[1:10,0:*vec]=[]");
}

TEST_F(ParamDeclTest, UnknownFormatIsReportedAndWritesNothing) {
    DeclPtr n(make<Nuv_NumberParamDecl>("n"));
    DeclPtr e(make<Nuv_EnumParamDecl>("e", &t.db, t.enumAB));
    DeclPtr r(make<Nuv_RealParamDecl>("r", "0 1"));
    // Format 4 for the type text and -1 for the declaration text each write nothing. One capture
    // spans both calls, and at least one report must name nuvParamDecl.
    for (const Nuv_ParamDecl* d : {n.get(), e.get(), r.get()}) {
        StderrCapture capture;
        EXPECT_EQ(typeText(*d, 4), "");
        EXPECT_EQ(declText(*d, nullptr, -1), "");
        std::string err = capture.text();
        EXPECT_NE(err.find("Internal error: \"Unknown format\"  at nuvParamDecl line"),
                  std::string::npos)
            << err;
    }
}

// ------------------------------------------------------------- persistence

TEST_F(ParamDeclTest, RoundTripsKeepEveryDeclarationAndItsDatabase) {
    // The list covers every declaration class, including a null name, integer bounds at both
    // extremes, bounds of -1 and -1, and an array bounded by INT_MAX.
    std::vector<DeclPtr> decls;
    decls.emplace_back(make<Nuv_NumberParamDecl>("n"));
    decls.emplace_back(make<Nuv_StringParamDecl>(nullptr));
    decls.emplace_back(make<Nuv_RealParamDecl>("r", "-1 1"));
    decls.emplace_back(make<Nuv_RealParamDecl>("r", nullptr));
    decls.emplace_back(make<Nuv_BooleanParamDecl>("b"));
    decls.emplace_back(make<Nuv_BitParamDecl>("b"));
    decls.emplace_back(make<Nuv_CharacterParamDecl>("c"));
    decls.emplace_back(make<Nuv_SeverityLevelParamDecl>("l"));
    decls.emplace_back(make<Nuv_FileOpenKindParamDecl>("k"));
    decls.emplace_back(make<Nuv_FileOpenStatusParamDecl>("s"));
    decls.emplace_back(make<Nuv_IntegerParamDecl>("i", INT_MIN, INT_MAX));
    decls.emplace_back(make<Nuv_IntegerParamDecl>("i", -1, -1));
    decls.emplace_back(make<Nuv_TimeParamDecl>("t"));
    decls.emplace_back(make<Nuv_ArgdefParamDecl>("g", "amp.gain", &t.db));
    decls.emplace_back(make<Nuv_EnumParamDecl>("e", &t.db, t.enumXYZ));
    decls.emplace_back(make<Nuv_StrucParamDecl>("s", &t.db, t.struc));
    decls.emplace_back(make<Nuv_UnionParamDecl>("u", &t.db, t.unionPQ));
    decls.emplace_back(make<Nuv_ArrayParamDecl>(
        "v", make<Nuv_EnumParamDecl>(nullptr, &t.db, t.enumAB), arrayDefn({1, 4, 0, 2}, "m")));
    decls.emplace_back(
        make<Nuv_ArrayParamDecl>("w", make<Nuv_TimeParamDecl>(nullptr), arrayDefn({0, INT_MAX})));
    for (Form form : kForms) {
        for (const DeclPtr& d : decls) {
            SCOPED_TRACE(std::string(formName(form)) + " " + typeText(*d, 1));
            // The stream carries the fixture's own database, so restored enum, struc and union
            // declarations can reach the same definitions.
            std::unique_ptr<RWCollectable> back(roundTrip(form, d.get(), &t.db));
            ASSERT_NE(back, nullptr);
            // The restored object must be of the very class saved, not only equal to it.
            ASSERT_EQ(back->isA(), d->isA());
            const Nuv_ParamDecl& r = static_cast<const Nuv_ParamDecl&>(*back);
            EXPECT_TRUE(r.isEqual(d.get()));
            EXPECT_EQ(r.hash(), d->hash());
            EXPECT_STREQ(r.getName(), d->getName());
            // The texts show the bounds, the reference, the array and (in
            // format 2, by address) the definition in the same database.
            for (int f = 0; f <= 2; ++f)
                EXPECT_EQ(declText(r, nullptr, f), declText(*d, nullptr, f));
        }
    }
}

TEST_F(ParamDeclTest, RestoredDeclarationsTakeTheDatabaseOfTheirStream) {
    TestDb other;
    std::unique_ptr<Nuv_EnumParamDecl> e(make<Nuv_EnumParamDecl>("e", &t.db, t.enumAB));
    std::unique_ptr<Nuv_ArgdefParamDecl> g(make<Nuv_ArgdefParamDecl>("g", "x", &t.db));
    for (Form form : kForms) {
        std::unique_ptr<RWCollectable> back(roundTrip(form, e.get(), &other.db));
        ASSERT_NE(back, nullptr);
        // The enum restored into the stream of other.db points at other's definition at the same
        // index as before, not at the saved database's.
        EXPECT_EQ(static_cast<Nuv_EnumParamDecl&>(*back).getEnumDefn(),
                  &other.db.getTypeDefn(t.enumAB));
        std::unique_ptr<RWCollectable> backG(roundTrip(form, g.get(), &other.db));
        ASSERT_NE(backG, nullptr);
        // The reference name survives restore into another database unchanged.
        EXPECT_STREQ(static_cast<Nuv_ArgdefParamDecl&>(*backG).getRefName(), "x");
    }
}

TEST_F(ParamDeclTest, TruncatedInputFailsCleanly) {
    DeclPtr a(make<Nuv_ArrayParamDecl>("v", make<Nuv_IntegerParamDecl>(nullptr, 0, 7),
                                       arrayDefn({1, 4}, "m")));
    // The array holds an integer element with bounds and a named array definition, so truncation
    // can cut inside each nested part.
    expectTruncationFails(a.get());
    DeclPtr r(make<Nuv_RealParamDecl>("r", "0 1"));
    expectTruncationFails(r.get());
    DeclPtr s(make<Nuv_StrucParamDecl>("s", &t.db, t.struc));
    expectTruncationFails(s.get());
}

TEST_F(ParamDeclTest, CorruptInputFailsCleanly) {
    // A number value is a stored object but not a declaration, so it stands as the element of the
    // wrong class.
    Nuv_NumberValue notADecl("1", nullptr);
    std::unique_ptr<Nuv_ArrayDefn> defn(arrayDefn({0, 3}));
    struct Case {
        const char* what;
        Composer compose;
    };
    // Each record is written by hand after a real class header. The element can be of the wrong
    // class or null, the array definition can be null, an enum index can be -7, or a name of
    // length 2 can lack its terminator.
    Case cases[] = {
        {"array element of another class",
         NUV_COMPOSE(putObjectHeader(out, NUV_CLASSID_ARRAYPARAMDECL);
                     Nuv_StoredField::saveString(out, "v");
                     out << static_cast<const RWCollectable*>(&notADecl);
                     Nuv_StoredField::saveArrayDefn(out, defn.get()))},
        {"array without element", NUV_COMPOSE(putObjectHeader(out, NUV_CLASSID_ARRAYPARAMDECL);
                                              Nuv_StoredField::saveString(out, "v");
                                              out << static_cast<const RWCollectable*>(nullptr);
                                              Nuv_StoredField::saveArrayDefn(out, defn.get()))},
        {"array without array definition",
         NUV_COMPOSE(putObjectHeader(out, NUV_CLASSID_ARRAYPARAMDECL);
                     Nuv_StoredField::saveString(out, "v"); Nuv_NumberParamDecl element;
                     out << static_cast<const RWCollectable*>(&element);
                     Nuv_StoredField::saveArrayDefn(out, nullptr))},
        {"type definition index below -1",
         NUV_COMPOSE(putObjectHeader(out, NUV_CLASSID_ENUMPARAMDECL);
                     Nuv_StoredField::saveString(out, "e"); put(out, -7))},
        {"name without its terminator",
         NUV_COMPOSE(putObjectHeader(out, NUV_CLASSID_NUMBERPARAMDECL); put(out, 2u);
                     putChars(out, "ab", 2))},
    };
    // Every corruption is tried in every stored form, and each restore must fail.
    for (const Case& c : cases) {
        for (Form form : kForms) {
            SCOPED_TRACE(std::string(c.what) + " " + formName(form));
            std::string bytes = saveBytes(form, c.compose);
            EXPECT_TRUE(restoreFails(form, bytes));
        }
    }
}

// ------------------------------------------------------- field extraction

class ExtractTest : public ParamDeclTest {
  protected:
    // A struc and a union declaration built over the fixture's definitions. Their field lists come
    // from those definitions.
    std::unique_ptr<Nuv_StrucParamDecl> struc{make<Nuv_StrucParamDecl>("st", &t.db, t.struc)};
    std::unique_ptr<Nuv_UnionParamDecl> uni{make<Nuv_UnionParamDecl>("un", &t.db, t.unionPQ)};

    const Nuv_ParamList& strucFields() { return *struc->getCompositeDefn()->getFields(); }
    const Nuv_ParamList& unionFields() { return *uni->getCompositeDefn()->getFields(); }

    // What the field value holds before extraction.
    static const Nuv_Value* sentinel() {
        // Extraction starts with this value in place, so a test can tell whether extractParamDecl
        // wrote the value out-parameter or left it.
        static const Nuv_NumberValue value("sentinel", nullptr);
        return &value;
    }

    struct Result {
        const Nuv_ParamDecl* decl;
        const Nuv_Value* value;
        bool fromFieldDefault;
        std::string errors;
    };
    // Runs extractParamDecl with the value preset to the sentinel and the flag preset to false,
    // capturing anything reported on standard error.
    Result extract(const Nuv_CompositeParamDecl& d, const Nuv_CompositeValue* v,
                   const char* field) {
        StderrCapture capture;
        Result r{nullptr, sentinel(), false, ""};
        r.decl = d.extractParamDecl(v, field, &r.value, &r.fromFieldDefault);
        r.errors = capture.text();
        return r;
    }
};

TEST_F(ExtractTest, StructureFieldsFromNamedAndPositionalEntries) {
    // The struc's fields are a (a number, default 1), b (a number, no default) and c (a string,
    // default "x"), as its type text shows.
    const Nuv_ParamList& f = strucFields();
    const Nuv_ParamDecl* a = f.getDecl(0);
    const Nuv_ParamDecl* b = f.getDecl(1);
    const Nuv_ParamDecl* c = f.getDecl(2);

    // Named entries, letter case ignored.
    std::unique_ptr<Nuv_CompositeValue> named(composite({num("5", "C"), num("6", "b")}));
    // "B" finds the entry named "b" at position 1 although "C" comes first, so the lookup uses
    // names, not positions, and ignores letter case.
    Result r = extract(*struc, named.get(), "B");
    EXPECT_EQ(r.decl, b);
    EXPECT_EQ(r.value, named->getValue(1));
    EXPECT_FALSE(r.fromFieldDefault);

    // Positional entries stand for the field at their position.
    std::unique_ptr<Nuv_CompositeValue> positional(composite({num("7"), num("8")}));
    r = extract(*struc, positional.get(), "b");
    EXPECT_EQ(r.decl, b);
    EXPECT_EQ(r.value, positional->getValue(1));

    // Fewer positional entries than fields: a field not reached takes the
    // field list's own value (flag set) or the field's default (flag not).
    std::unique_ptr<Nuv_CompositeValue> shortValue(composite({num("7")}));
    r = extract(*struc, shortValue.get(), "a");
    EXPECT_EQ(r.decl, a);
    EXPECT_EQ(r.value, shortValue->getValue(0));
    EXPECT_FALSE(r.fromFieldDefault);
    // Field c has a default in the field list, so that value comes back with the flag set.
    r = extract(*struc, shortValue.get(), "c");
    EXPECT_EQ(r.decl, c);
    EXPECT_EQ(r.value, f.getValue(2));
    EXPECT_TRUE(r.fromFieldDefault);
    // Field b has no default, so it gets the undefined number value with the flag left false.
    r = extract(*struc, shortValue.get(), "b");
    EXPECT_EQ(r.decl, b);
    EXPECT_EQ(r.value, Nuv_NumberValue::undefValue());
    EXPECT_FALSE(r.fromFieldDefault);

    // An empty value: every field from the field list.
    r = extract(*struc, Nuv_CompositeValue::emptyCompositeValue(), "a");
    EXPECT_EQ(r.decl, a);
    EXPECT_EQ(r.value, f.getValue(0));
    EXPECT_TRUE(r.fromFieldDefault);

    // No value at all: the declaration only.
    r = extract(*struc, nullptr, "c");
    EXPECT_EQ(r.decl, c);
    // The value out-parameter is set to null, not left at the sentinel.
    EXPECT_EQ(r.value, nullptr);
    EXPECT_FALSE(r.fromFieldDefault);

    // An unknown field.
    r = extract(*struc, shortValue.get(), "nope");
    EXPECT_EQ(r.decl, nullptr);
    EXPECT_EQ(r.value, nullptr);
    // An unknown field is not an error when the walk ends cleanly.
    EXPECT_EQ(r.errors, "");
}

TEST_F(ExtractTest, PositionalEntryBeyondTheLastFieldIsAnInternalError) {
    // There are four positional entries for three fields. Asking for "b" stops at entry 1, but
    // "zz" walks on to the fourth entry, which has no field.
    std::unique_ptr<Nuv_CompositeValue> tooLong(
        composite({num("1"), num("2"), num("3"), num("4")}));
    // A field found before the walk reaches the extra entry is fine.
    Result r = extract(*struc, tooLong.get(), "b");
    EXPECT_EQ(r.decl, strucFields().getDecl(1));
    EXPECT_EQ(r.errors, "");
    // One the walk passes is not.
    r = extract(*struc, tooLong.get(), "zz");
    EXPECT_EQ(r.decl, nullptr);
    EXPECT_EQ(r.value, nullptr);
    EXPECT_NE(r.errors.find("Internal error: \"Not enough parameters for values.\" at "
                            "nuvParamDecl line"),
              std::string::npos)
        << r.errors;
}

TEST_F(ExtractTest, MissingEntriesEndTheWalk) {
    // The second entry is null, so the walk ends before it reaches b.
    Nuv_Value** entries = new Nuv_Value* [2] { num("1"), nullptr };
    std::unique_ptr<Nuv_CompositeValue> holed(new Nuv_CompositeValue(2, entries, nullptr));
    Result r = extract(*struc, holed.get(), "b");
    EXPECT_EQ(r.decl, nullptr);
    EXPECT_EQ(r.value, nullptr);
    // A count of 3 with no entry array finds nothing, not even field a.
    std::unique_ptr<Nuv_CompositeValue> noArray(new Nuv_CompositeValue(3, nullptr, nullptr));
    r = extract(*struc, noArray.get(), "a");
    EXPECT_EQ(r.decl, nullptr);
}

TEST_F(ExtractTest, UnionFields) {
    const Nuv_ParamList& f = unionFields();
    std::unique_ptr<Nuv_CompositeValue> v(composite({num("2.5", "Q")}));
    // "Q" names field q, the union's second field, with letter case ignored.
    Result r = extract(*uni, v.get(), "q");
    EXPECT_EQ(r.decl, f.getDecl(1));
    EXPECT_EQ(r.value, v->getValue(0));
    // A union takes no defaults for the fields its value does not name.
    r = extract(*uni, v.get(), "p");
    EXPECT_EQ(r.decl, f.getDecl(0));
    // Field p is not named in the value, so its value is null even though the field exists.
    EXPECT_EQ(r.value, nullptr);
    EXPECT_FALSE(r.fromFieldDefault);
    // Unnamed entries are reported and skipped.
    std::unique_ptr<Nuv_CompositeValue> unnamed(composite({num("1"), num("2", "p")}));
    // The unnamed first entry is reported but the walk goes on and finds the entry named "p".
    r = extract(*uni, unnamed.get(), "p");
    EXPECT_EQ(r.decl, f.getDecl(0));
    EXPECT_EQ(r.value, unnamed->getValue(1));
    EXPECT_NE(r.errors.find("Internal error: \"Unnamed field value for union not expected.\""),
              std::string::npos)
        << r.errors;
}

TEST_F(ExtractTest, BadTypeDefinitionIsAnInternalError) {
    // The struc declaration points at an enum definition, so it has no fields to search.
    std::unique_ptr<Nuv_StrucParamDecl> wrong(make<Nuv_StrucParamDecl>("bad", &t.db, t.enumAB));
    Result r = extract(*wrong, nullptr, "a");
    EXPECT_EQ(r.decl, nullptr);
    EXPECT_EQ(r.value, sentinel());  // left alone
    EXPECT_NE(r.errors.find("Internal error: \"Bad type defn for param \"bad\"\" at nuvParamDecl"),
              std::string::npos)
        << r.errors;
    Nuv_StrucParamDecl restoredEmpty;
    const Nuv_Value* v = nullptr;
    StderrCapture capture;
    // A default-constructed declaration has no database, so it reports the same bad definition. A
    // null flag pointer is accepted here.
    EXPECT_EQ(restoredEmpty.extractParamDecl(nullptr, "a", &v, nullptr), nullptr);
    EXPECT_NE(capture.text().find("Bad type defn"), std::string::npos);
}

TEST_F(ExtractTest, OutParametersAreOptional) {
    std::unique_ptr<Nuv_CompositeValue> shortValue(composite({num("7")}));
    // With both out-parameters null, the matching field declaration is still returned.
    EXPECT_EQ(struc->extractParamDecl(shortValue.get(), "c", nullptr, nullptr),
              strucFields().getDecl(2));
    // A union with no value still finds field q by name.
    EXPECT_EQ(uni->extractParamDecl(nullptr, "q", nullptr, nullptr), unionFields().getDecl(1));
}

}  // namespace
