// Tests of the template information record: parts, lookups, the path
// lookup, the refused operations and persistence.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "nuvTemplInfoTestSupport.h"

using namespace templinfotest;

namespace {

// A database holding one template "amp" with arguments, externals,
// connection points, locals, a netlist and library and use clauses.
class TemplInfoTest : public testing::Test {
  protected:
    // Initialization runs once for the whole suite, before any SetUp builds its database.
    static void SetUpTestSuite() { Nuv::init(); }

    // Google Test builds a new fixture for each test, so every test gets its own database;
    // definitions that a test inserts on its own, as the empty-name and inconsistent-part tests
    // do, never reach another test.
    void SetUp() override {
        // The declaration helpers take the database by pointer, so this alias is passed to them
        // while `db_` itself goes to the table helpers.
        Nuv_TemplDb* db = &db_;
        // T: { number x; string y }   S: { number f = 7; number g; number h;
        // T a[0:1] }   U: union { number i; number r }
        unsigned t = composite(db_, {{numberDecl("x"), nullptr}, {stringDecl("y"), nullptr}});
        // Field f carries the default 7 in the definition's own list, and field a is an array of T
        // over 0:1. The path cases use these for the flag that marks a value taken from the
        // definition's list.
        unsigned s = composite(db_, {{numberDecl("f"), num("7")},
                                     {numberDecl("g"), nullptr},
                                     {numberDecl("h"), nullptr},
                                     {arrayDecl("a", strucDecl("", db, t), {0, 1}), nullptr}});
        // U is the only union here; the argument u later holds only its r entry.
        unsigned u = composite(db_, {{numberDecl("i"), nullptr}, {numberDecl("r"), nullptr}},
                               NUV_COMPOSITE_UNION);
        // An upper bound of INT_MAX is what the path-case comments write as `*`. The local
        // mfr_info uses this field, which has two entries, to show that a value can hold fewer
        // entries than the bounds allow.
        unsigned m = composite(db_, {{arrayDecl("libs", stringDecl(""), {0, INT_MAX}), nullptr}});

        // The path cases read the entries made by `numbers(n)` as texts "0", "1", ..., each equal
        // to its element number. w spans 0:3 but holds only 3 entries, so w[3] is in bounds yet
        // beyond the value. z has no value, and q has a value that is not an array value. s2 has
        // no value at all.
        argsIndex_ = composite(
            db_, {
                     {numberDecl("gain"), num("2.5")},
                     {stringDecl("part_type"), str("amp")},
                     {arrayDecl("v", numberDecl(""), {1, 3}), numbers(3)},
                     {arrayDecl("w", numberDecl(""), {0, 3}), numbers(3)},
                     {arrayDecl("m", numberDecl(""), {0, 1, 0, 2}), numbers(6)},
                     {arrayDecl("n", numberDecl(""), {1, INT_MAX, -1, 1}), numbers(6)},
                     {arrayDecl("p", numberDecl(""), {0, 1, 0, INT_MAX}), numbers(6)},
                     {arrayDecl("r", numberDecl(""), {0, 2, 0, INT_MAX}), numbers(6)},
                     {arrayDecl("z", numberDecl(""), {0, 9}), nullptr},
                     {arrayDecl("q", numberDecl(""), {0, 9}), num("1")},
                     {strucDecl("s", db, s),
                      compositeOf(
                          {num("8", "g"), arrayOf({compositeOf({num("1", "x"), str("one", "y")}),
                                                   compositeOf({num("2", "x"), str("two", "y")})},
                                                  "a")})},
                     {strucDecl("s2", db, s), nullptr},
                     {strucDecl("t", db, t), compositeOf({num("5"), str("five")})},
                     {unionDecl("u", db, u), compositeOf({num("1.5", "r")})},
                 });
        // The externals have a declaration but no value, so a lookup on them finds a declaration
        // with a null value.
        externalsIndex_ = composite(db_, {{numberDecl("ext1"), nullptr}});
        // The locals share the name x with the field x of T, so a lookup must stay in the list it
        // was asked about.
        localsIndex_ =
            composite(db_, {{strucDecl("mfr_info", db, m),
                             compositeOf({arrayOf({str("lib_a"), str("lib_b")}, "libs")})},
                            {numberDecl("x"), num("3")}});

        // Both type definitions go into the NPVar table, and the connection-point declarations
        // below refer to them by the indexes returned here.
        unsigned pin = db_.insertNPVarSharable(new Nuv_NPVarTypeDefn(
            NUV_NPVAR_PIN, "electrical", nullptr, NUV_STATE_DIR_NONE, nullptr, nullptr));
        unsigned state = db_.insertNPVarSharable(new Nuv_NPVarTypeDefn(
            NUV_NPVAR_STATE, "V", nullptr, NUV_STATE_DIR_IN, nullptr, nullptr));
        Nuv_NPVarList* pts = new Nuv_NPVarList(2);
        pts->setNPVar(0, npVarDecl("p", db, pin));
        pts->setNPVar(1, npVarDecl("st", db, state));
        // The list of connection points is itself a table entry, so the record stores only this
        // index and not the list.
        connPtsIndex_ = db_.insertNPVarSharable(pts);

        // The netlist, the library clauses and the use clauses are built by one helper; the tests
        // read them back through `getNode(0)`.
        netlistIndex_ = netlist(db_, {"n1", "n2"});
        libsIndex_ = netlist(db_, {"ieee"});
        usesIndex_ = netlist(db_, {"ieee.std_logic_1164.all"});

        // After the name and language come the part indexes in the order args, externals,
        // connection points, locals, netlist, library clauses, use clauses, and then the pack code
        // 42. This is the order `partsOf` lists and the stored form writes. `info_` owns the
        // record.
        info_.reset(record(db, "amp", Nuv::LANG_HARL, argsIndex_, externalsIndex_, connPtsIndex_,
                           localsIndex_, netlistIndex_, libsIndex_, usesIndex_, 42));
    }

    // The field list of the composite definition at `index`.
    const Nuv_ParamList* fieldsAt(unsigned index) const {
        const Nuv_TemplDb& db = db_;
        // The cast assumes that the entry is a composite definition, so this is only called with
        // indexes returned by `composite`.
        return static_cast<const Nuv_CompositeDefn&>(db.getTypeDefn(index)).getFields();
    }

    // A record of "bare" that has none of the parts.
    std::unique_ptr<Nuv_TemplInfo> bareRecord() {
        // An index of -1 for every part means the record has none; the pack code is -1 as well.
        return std::unique_ptr<Nuv_TemplInfo>(
            record(&db_, "bare", Nuv::LANG_VHDLAMS, -1, -1, -1, -1, -1, -1, -1, -1));
    }

    Nuv_TemplDb db_;
    unsigned argsIndex_ = 0, externalsIndex_ = 0, localsIndex_ = 0, connPtsIndex_ = 0;
    unsigned netlistIndex_ = 0, libsIndex_ = 0, usesIndex_ = 0;
    // Each index stays 0 until SetUp stores the real table position.
    std::unique_ptr<Nuv_TemplInfo> info_;
};

// A value that no lookup hands out, to see whether out-parameters change.
const Nuv_Value* sentinel() {
    // A function-local static gives one object with a fixed address for the whole run, so
    // comparing a pointer to it shows whether a lookup wrote the out-parameter.
    static Nuv_NumberValue value("sentinel", nullptr);
    return &value;
}

// The getters must hand back the very objects held in the database tables, so the checks compare
// addresses and not contents.
TEST_F(TemplInfoTest, FieldsAndPartsComeFromTheSharedTables) {
    const Nuv_TemplInfo& info = *info_;
    EXPECT_STREQ(info.getName(), "amp");
    EXPECT_EQ(info.getLanguage(), Nuv::LANG_HARL);
    EXPECT_EQ(info.getPackCode(), 42);
    EXPECT_EQ(info.getDb(), &db_);
    // This repeats the check through the non-const record to cover both forms of the call.
    EXPECT_EQ(info_->getDb(), &db_);

    EXPECT_EQ(info.getArgs(), fieldsAt(argsIndex_));
    EXPECT_EQ(info.getExternals(), fieldsAt(externalsIndex_));
    EXPECT_EQ(info.getLocals(), fieldsAt(localsIndex_));
    // The arguments and the locals come from different definitions, so their lists must differ
    // even though both are composite field lists.
    EXPECT_NE(info.getArgs(), info.getLocals());
    EXPECT_EQ(info.getConnPts(), &db_.getNPVarSharable(connPtsIndex_));
    EXPECT_EQ(info.getNetlist(), &db_.getNetlistSharable(netlistIndex_));
    ASSERT_NE(info.getLibraryClauses(), nullptr);
    EXPECT_STREQ(info.getLibraryClauses()->getNode(0), "ieee");
    ASSERT_NE(info.getUseClauses(), nullptr);
    EXPECT_STREQ(info.getUseClauses()->getNode(0), "ieee.std_logic_1164.all");
}

// A record whose indexes are all -1 must answer null from every getter and from every lookup,
// without reporting anything.
TEST_F(TemplInfoTest, ARecordWithoutPartsAnswersNone) {
    std::unique_ptr<Nuv_TemplInfo> bare = bareRecord();
    EXPECT_EQ(bare->getArgs(), nullptr);
    EXPECT_EQ(bare->getExternals(), nullptr);
    EXPECT_EQ(bare->getLocals(), nullptr);
    EXPECT_EQ(bare->getConnPts(), nullptr);
    EXPECT_EQ(bare->getNetlist(), nullptr);
    EXPECT_EQ(bare->getLibraryClauses(), nullptr);
    EXPECT_EQ(bare->getUseClauses(), nullptr);
    EXPECT_EQ(bare->findSimpleArg("gain", nullptr), nullptr);
    EXPECT_EQ(bare->findSimpleExternal("ext1"), nullptr);
    EXPECT_EQ(bare->findConnPt("p"), nullptr);

    // Without the list the out-parameters are not touched at all.
    const Nuv_Value* value = sentinel();
    // The flag starts as true so that a lookup which wrote false would be caught; the last check
    // expects it unchanged.
    bool flag = true;
    EXPECT_EQ(bare->findSimpleLocal("x", &value), nullptr);
    EXPECT_EQ(value, sentinel());
    EXPECT_EQ(bare->findComplexArg("gain", &value, &flag), nullptr);
    EXPECT_EQ(bare->findComplexExternal("ext1", &value, &flag), nullptr);
    EXPECT_EQ(bare->findComplexLocal("s->f", &value, &flag), nullptr);
    EXPECT_EQ(value, sentinel());
    // Only when the record has no list does a path lookup leave the out-parameters alone; with a
    // list, a failed path lookup clears both of them, as the path cases check.
    EXPECT_TRUE(flag);
}

// Matching ignores case in every simple lookup, while the declaration keeps the name as it was
// written.
TEST_F(TemplInfoTest, SimpleLookupsIgnoreCase) {
    const Nuv_Value* value = nullptr;
    const Nuv_ParamDecl* gain = info_->findSimpleArg("GAIN", &value);
    ASSERT_NE(gain, nullptr);
    EXPECT_STREQ(gain->getName(), "gain");
    EXPECT_EQ(textOf(value), "2.5");
    // A null value pointer is accepted, and the declaration found is the same object.
    EXPECT_EQ(info_->findSimpleArg("gain", nullptr), gain);

    // An unknown name leaves the value as it was.
    value = sentinel();
    // A simple lookup that fails leaves the value as it was, unlike a path lookup on a record that
    // has the list.
    EXPECT_EQ(info_->findSimpleArg("nosuch", &value), nullptr);
    EXPECT_EQ(value, sentinel());

    const Nuv_ParamDecl* x = info_->findSimpleLocal("X", &value);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(textOf(value), "3");
    // Each simple lookup searches only its own list: gain is an argument, so the locals do not
    // know it.
    EXPECT_EQ(info_->findSimpleLocal("gain", &value), nullptr);

    const Nuv_ParamDecl* ext = info_->findSimpleExternal("Ext1");
    ASSERT_NE(ext, nullptr);
    EXPECT_STREQ(ext->getName(), "ext1");
    EXPECT_EQ(info_->findSimpleExternal("gain"), nullptr);

    // The lookup of connection points also ignores case; n1 is a netlist node, not a connection
    // point, so it is not found.
    const Nuv_NPVarDecl* st = info_->findConnPt("ST");
    ASSERT_NE(st, nullptr);
    EXPECT_STREQ(st->getName(), "st");
    EXPECT_TRUE(st->isState());
    EXPECT_EQ(info_->findConnPt("n1"), nullptr);
}

// --- Path lookup ---

struct PathCase {
    const char* path;
    // An entry that gives only a path leaves this null, which marks a lookup that must fail.
    const char* name = nullptr;  // the declaration's name; null when the lookup fails
    Nuv_ParamType type = NUV_PARAM_NUMBER;
    const char* value = nullptr;  // textOf the value
    // This is set only where the value comes from the definition's field list: s has a value
    // without f, so f takes 7 from S's list. s2 has no value at all, so s2->f gets no value and
    // the flag stays clear.
    bool fromFieldDefault = false;
};

// Element numbers count with the last dimension fastest. For m[0:1,0:2], m[1,2] is 1 x 3 + 2 = 5.
// For n[1:*,-1:1], n[2,1] is (2 - 1) x 3 + (1 + 1) = 5. The dimension 0:* has 2^31 elements, so
// p[1,0] is element 2^31, which wraps to -2^31 and fails.
const PathCase kArgPaths[] = {
    // Plain names behave as the simple lookup.
    {"gain", "gain", NUV_PARAM_NUMBER, "2.5", false},
    {"GAIN", "gain", NUV_PARAM_NUMBER, "2.5", false},
    {"s", "s", NUV_PARAM_STRUC, "<list>", false},
    // One dimension, lower bound 1 and 0; blanks and a sign around an index.
    {"v[1]", "", NUV_PARAM_NUMBER, "0", false},
    {"v[3]", "", NUV_PARAM_NUMBER, "2", false},
    {"V[ 2 ]", "", NUV_PARAM_NUMBER, "1", false},
    {"v[\t+2\t]", "", NUV_PARAM_NUMBER, "1", false},
    {"w[2]", "", NUV_PARAM_NUMBER, "2", false},
    // m[0:1,0:2]: the last dimension counts fastest.
    {"m[0,0]", "", NUV_PARAM_NUMBER, "0", false},
    {"m[1, 0]", "", NUV_PARAM_NUMBER, "3", false},
    {"m[1,2]", "", NUV_PARAM_NUMBER, "5", false},
    // n[1:*,-1:1]: element (i - 1) x 3 + (j + 1).
    {"n[1,-1]", "", NUV_PARAM_NUMBER, "0", false},
    {"n[1,1]", "", NUV_PARAM_NUMBER, "2", false},
    {"n[2,1]", "", NUV_PARAM_NUMBER, "5", false},
    // p[0:1,0:*] and r[0:2,0:*]: the multiplier 2^31 wraps, so r[2,3] is
    // element 2 x 2^31 + 3, which is 3 in 32 bits.
    {"p[0,5]", "", NUV_PARAM_NUMBER, "5", false},
    {"r[2,3]", "", NUV_PARAM_NUMBER, "3", false},
    // Without a value, or with a value that is no array value, the value
    // stays as it was.
    {"z[5]", "", NUV_PARAM_NUMBER, "<none>", false},
    {"q[9]", "", NUV_PARAM_NUMBER, "1", false},
    // Fields: of the value, of the definition's own list (flag set), the
    // type's default.
    {"s->g", "g", NUV_PARAM_NUMBER, "8", false},
    {"S->G", "g", NUV_PARAM_NUMBER, "8", false},
    {"s->f", "f", NUV_PARAM_NUMBER, "7", true},
    {"s->h", "h", NUV_PARAM_NUMBER, "undef", false},
    {"s2->f", "f", NUV_PARAM_NUMBER, "<none>", false},
    {"s->a", "a", NUV_PARAM_STRUC, "<list>", false},
    {"s->a[1]", "", NUV_PARAM_STRUC, "<list>", false},
    {"s->a[1]->x", "x", NUV_PARAM_NUMBER, "2", false},
    {"s->a[0]->y", "y", NUV_PARAM_STRING, "one", false},
    {"t->x", "x", NUV_PARAM_NUMBER, "5", false},
    {"t->y", "y", NUV_PARAM_STRING, "five", false},
    {"u->r", "r", NUV_PARAM_NUMBER, "1.5", false},
    {"u->i", "i", NUV_PARAM_NUMBER, "<none>", false},

    // Unknown names.
    {""},
    {"nosuch"},
    {"nosuch->x"},
    {"nosuch[1]"},
    {"s->nosuch"},
    {"s->a[0]->nosuch"},
    // Selectors that do not fit the declaration.
    {"gain->x"},
    {"gain[0]"},
    {"v->x"},
    {"s[0]"},
    {"s->g->x"},
    {"s->f->x"},
    {"s->g[0]"},
    {"v[1]->x"},
    {"m[1]"},
    {"v[1,2]"},
    // Indexes out of bounds, element numbers beyond the value.
    {"v[0]"},
    {"v[-0]"},
    {"v[4]"},
    {"w[3]"},
    {"m[2,0]"},
    {"m[0,3]"},
    {"m[-1,0]"},
    {"n[0,0]"},
    {"n[1,2]"},
    {"n[3,-1]"},
    {"n[2147483647,1]"},
    {"p[0,6]"},
    {"p[1,0]"},  // element number -2^31
    {"p[1,5]"},
    {"s->a[2]->x"},
    {"v[2147483648]"},
    {"v[-2147483649]"},
    {"v[99999999999999999999]"},
    // Malformed paths.
    {"s->"},
    {"v["},
    {"v[1"},
    {"v[x]"},
    {"v[1x]"},
    {"v[1 2]"},
    {"v[1,]"},
    {"v[,1]"},
    {"v[]"},
    {"v[ ]"},
    {"v[+]"},
    {"v[1]x"},
    {"v[1]]"},
    {"v[1][1]"},
    {"v[1]-"},
    {"v[1]->"},
    {"->s"},
    {"->"},
    {"[1]"},
    {"v[[1]]"},
    {"s->->g"},
    {"s->a[0]x"},
    {"s->a[0]zz->x"},
    {"s->a[0]->"},
    {"s->a[0]->x->"},
};

// Each case starts from the sentinel and from the flag opposite to its expectation, so every
// outcome proves that the lookup wrote both out-parameters.
TEST_F(TemplInfoTest, PathLookupOfArguments) {
    for (const PathCase& c : kArgPaths) {
        // The trace names the path in every failure report, because one test covers the whole
        // table.
        SCOPED_TRACE(std::string("path \"") + c.path + "\"");
        const Nuv_Value* value = sentinel();
        bool flag = !c.fromFieldDefault;
        const Nuv_ParamDecl* decl = info_->findComplexArg(c.path, &value, &flag);
        // A failed path lookup must clear the value to null and the flag to false, whatever they
        // held before.
        if (!c.name) {
            EXPECT_EQ(decl, nullptr);
            EXPECT_EQ(value, nullptr);
            EXPECT_FALSE(flag);
            continue;
        }
        ASSERT_NE(decl, nullptr);
        EXPECT_STREQ(decl->getName(), c.name);
        // The element of an array reports the base declaration's type and its empty name, as the
        // table expects for every indexed path.
        EXPECT_EQ(decl->getType(false), c.type);
        EXPECT_EQ(textOf(value), c.value);
        EXPECT_EQ(flag, c.fromFieldDefault);
    }
}

TEST_F(TemplInfoTest, PathLookupFindsTheDeclarationsThemselves) {
    const Nuv_Value* value = nullptr;
    bool flag = false;
    const Nuv_ParamDecl* v = info_->findSimpleArg("v", nullptr);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->asArray(), nullptr);
    // An element path yields the array's base declaration itself, and the bare name yields the
    // array declaration.
    EXPECT_EQ(info_->findComplexArg("v[2]", &value, &flag), v->asArray()->getBaseParamDecl());
    EXPECT_EQ(info_->findComplexArg("v", &value, &flag), v);

    // The value of an element is the array value's entry.
    const Nuv_Value* whole = nullptr;
    info_->findSimpleArg("m", &whole);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(whole->asArray(), nullptr);
    info_->findComplexArg("m[1,1]", &value, &flag);
    // m[1,1] is element 1 x 3 + 1 = 4, and the value returned is that very entry of the array
    // value.
    EXPECT_EQ(value, whole->asArray()->getValue(4));
}

// The path lookup serves the externals and the locals in the same way, each confined to its own
// list.
TEST_F(TemplInfoTest, PathLookupOfExternalsAndLocals) {
    const Nuv_Value* value = sentinel();
    bool flag = true;
    const Nuv_ParamDecl* ext = info_->findComplexExternal("EXT1", &value, &flag);
    ASSERT_NE(ext, nullptr);
    EXPECT_STREQ(ext->getName(), "ext1");
    // Even when the lookup succeeds, a declaration that has no value yields a null value and a
    // clear flag.
    EXPECT_EQ(value, nullptr);  // the externals have no values
    EXPECT_FALSE(flag);
    EXPECT_EQ(info_->findComplexExternal("gain", &value, &flag), nullptr);

    // libs spans 0:INT_MAX, so index 1 is in bounds, and the value holds two entries, so element 1
    // is "lib_b".
    const Nuv_ParamDecl* lib = info_->findComplexLocal("mfr_info->libs[1]", &value, &flag);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->getType(false), NUV_PARAM_STRING);
    EXPECT_EQ(textOf(value), "lib_b");
    ASSERT_NE(info_->findComplexLocal("mfr_info->libs", &value, &flag), nullptr);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->asArray(), nullptr);
    EXPECT_EQ(value->asArray()->numValues(), 2);
    // Index 2 is within the bounds but beyond the two entries of the value, so the lookup fails.
    EXPECT_EQ(info_->findComplexLocal("mfr_info->libs[2]", &value, &flag), nullptr);
    EXPECT_EQ(info_->findComplexLocal("gain", &value, &flag), nullptr);
}

// Either out-parameter may be null. A null path fails, and it still clears any out-parameters that
// were given.
TEST_F(TemplInfoTest, PathLookupAcceptsMissingOutParameters) {
    const Nuv_ParamDecl* f = info_->findComplexArg("s->f", nullptr, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->getName(), "f");
    EXPECT_EQ(info_->findComplexArg("s->", nullptr, nullptr), nullptr);
    EXPECT_EQ(info_->findComplexArg(nullptr, nullptr, nullptr), nullptr);
    const Nuv_Value* value = sentinel();
    bool flag = true;
    EXPECT_EQ(info_->findComplexArg(nullptr, &value, &flag), nullptr);
    EXPECT_EQ(value, nullptr);
    EXPECT_FALSE(flag);
}

TEST_F(TemplInfoTest, PathLengthIsLimitedToTheWorkingBuffer) {
    const Nuv_Value* value = nullptr;
    bool flag = false;
    // "v[" blanks "1]": 1023 characters fit, 1024 do not.
    std::string fits = "v[" + std::string(1019, ' ') + "1]";
    ASSERT_EQ(fits.size(), 1023u);
    EXPECT_NE(info_->findComplexArg(fits.c_str(), &value, &flag), nullptr);
    EXPECT_EQ(textOf(value), "0");
    std::string tooLong = "v[" + std::string(1020, ' ') + "1]";
    EXPECT_EQ(info_->findComplexArg(tooLong.c_str(), &value, &flag), nullptr);
    EXPECT_EQ(value, nullptr);

    // A plain name of 1024 characters fails as well, so the limit is not only a matter of indexes.
    std::string simple(1024, 'g');
    EXPECT_EQ(info_->findComplexArg(simple.c_str(), &value, &flag), nullptr);
    std::string huge = "s" + std::string(100000, '-') + ">g";
    EXPECT_EQ(info_->findComplexArg(huge.c_str(), &value, &flag), nullptr);
    // As many indexes as fit: more than the array has dimensions.
    std::string many = "m[";
    while (many.size() < 1000) many += "0,";
    // The loop stops at 1000 characters, after 499 copies of "0,", and the closing "0]" gives
    // 1002. This is under the limit, so only the 500 indexes against m's two dimensions make the
    // lookup fail.
    many += "0]";
    EXPECT_EQ(info_->findComplexArg(many.c_str(), &value, &flag), nullptr);
}

TEST_F(TemplInfoTest, EmptySegmentsNameNothing) {
    // Declarations restored from a file may have empty names; a path
    // segment must still name something.
    unsigned s = composite(db_, {{numberDecl("g"), num("1")}});
    // Both declarations have empty names, so a path that begins with `->` or `[` would otherwise
    // match them; each of these paths must fail.
    unsigned args = composite(db_, {{strucDecl("", &db_, s), nullptr},
                                    {arrayDecl("", numberDecl(""), {0, 3}), numbers(4)}});
    std::unique_ptr<Nuv_TemplInfo> info(
        record(&db_, "odd", Nuv::LANG_HARL, static_cast<int>(args), -1, -1, -1, -1, -1, -1, -1));
    const Nuv_Value* value = nullptr;
    bool flag = false;
    for (const char* path : {"->g", "[1]", "->", "[1]->g"}) {
        EXPECT_EQ(info->findComplexArg(path, &value, &flag), nullptr) << path;
    }
}

// --- Inconsistent parts ---

TEST_F(TemplInfoTest, InconsistentPartsAreReportedAndAnswerNone) {
    // These entries exist but are of the wrong kind for the parts that will point at them: an enum
    // where a composite is expected, and a type definition where a list of connection points is
    // expected.
    unsigned anEnum = db_.insertTypeDefn(Access::makeEnum({"e"}));
    unsigned aType = db_.insertNPVarSharable(
        new Nuv_NPVarTypeDefn(NUV_NPVAR_VAR, "A", nullptr, NUV_STATE_DIR_NONE, nullptr, nullptr));
    struct Case {
        const char* what;
        int args, connPts, netlist;
        const Nuv_TemplDb* db;
    };
    const Case cases[] = {
        {"arguments of the wrong class", static_cast<int>(anEnum), -1, -1, &db_},
        {"connection points of the wrong class", -1, static_cast<int>(aType), -1, &db_},
        {"netlist of the wrong class", -1, -1, static_cast<int>(argsIndex_), &db_},
        {"index beyond the table", 999, 999, 999, &db_},
        {"index below -1", -2, -2, -2, &db_},
        {"no database", static_cast<int>(argsIndex_), static_cast<int>(connPtsIndex_),
         static_cast<int>(netlistIndex_), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // c.args serves for the arguments, externals and locals, c.connPts for the connection
        // points, and c.netlist for the netlist and both clause lists.
        std::unique_ptr<Nuv_TemplInfo> info(record(c.db, "odd", Nuv::LANG_HARL, c.args, c.args,
                                                   c.connPts, c.args, c.netlist, c.netlist,
                                                   c.netlist, -1));
        // Capturing starts after the record is built, so the reports checked below come from the
        // getter and lookup calls themselves.
        StderrCapture capture;
        EXPECT_EQ(info->getArgs(), nullptr);
        EXPECT_EQ(info->getExternals(), nullptr);
        EXPECT_EQ(info->getLocals(), nullptr);
        EXPECT_EQ(info->getConnPts(), nullptr);
        EXPECT_EQ(info->getNetlist(), nullptr);
        EXPECT_EQ(info->getLibraryClauses(), nullptr);
        EXPECT_EQ(info->getUseClauses(), nullptr);
        const Nuv_Value* value = nullptr;
        bool flag = false;
        EXPECT_EQ(info->findSimpleArg("gain", &value), nullptr);
        EXPECT_EQ(info->findComplexArg("gain", &value, &flag), nullptr);
        EXPECT_EQ(info->findConnPt("p"), nullptr);
        std::string text = capture.text();
        EXPECT_NE(text.find("Internal error: \""), std::string::npos) << text;
        EXPECT_NE(text.find("of template \"odd\""), std::string::npos) << text;
        // Every report names the template and where it was raised, and the report text begins with
        // the quoted message.
        EXPECT_NE(text.find("\" at nuvTemplInfo line "), std::string::npos) << text;
    }
}

// --- Refused operations ---

// True when `text` is exactly the report of `message` from nuvTemplInfo at
// some line.
bool isReport(const std::string& text, const std::string& message) {
    // A report is this head followed by at least one digit and a newline: head + "12\n" passes,
    // while head + "\n" fails the size check.
    const std::string head = "Internal error: \"" + message + "\" at nuvTemplInfo line ";
    if (text.compare(0, head.size(), head) != 0 || text.size() < head.size() + 2) return false;
    if (text.back() != '\n') return false;
    // Every character between the head and the final newline must be a digit, so nothing can trail
    // the line number.
    for (size_t i = head.size(); i + 1 < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// Each refused operation reports and then returns a neutral answer: 0 from compareTo and hash, and
// true from isEqual.
TEST_F(TemplInfoTest, ComparisonAndHashingAreRefused) {
    const RWCollectable* a = info_.get();
    std::unique_ptr<Nuv_TemplInfo> other = bareRecord();
    {
        StderrCapture capture;
        EXPECT_EQ(a->compareTo(other.get()), 0);
        EXPECT_TRUE(isReport(capture.text(), "Nuv_TemplInfo::compareTo() should not be called."));
    }
    {
        StderrCapture capture;
        EXPECT_EQ(a->hash(), 0u);
        EXPECT_TRUE(isReport(capture.text(), "Nuv_TemplInfo::hash() called."));
    }
    {
        StderrCapture capture;
        // isEqual prints its own report and then the compareTo report, in that order, so the
        // output is split at the first newline.
        EXPECT_TRUE(a->isEqual(other.get()));
        std::string text = capture.text();
        size_t split = text.find('\n') + 1;
        EXPECT_TRUE(isReport(text.substr(0, split), "Nuv_TemplInfo::isEqual() called.")) << text;
        EXPECT_TRUE(
            isReport(text.substr(split), "Nuv_TemplInfo::compareTo() should not be called."))
            << text;
    }
}

// --- Persistence ---

// The parts of `info`, in the order of the stored indexes.
std::vector<const void*> partsOf(const Nuv_TemplInfo& info) {
    // The order matches the order of the part indexes that the record is built with and that the
    // stored form writes.
    return {info.getArgs(),    info.getExternals(),      info.getConnPts(),   info.getLocals(),
            info.getNetlist(), info.getLibraryClauses(), info.getUseClauses()};
}

TEST_F(TemplInfoTest, RoundTripsInEveryForm) {
    std::unique_ptr<Nuv_TemplInfo> bare = bareRecord();
    // An empty name comes back from the getter as null, and this record keeps only the externals
    // and the pack code 3.
    std::unique_ptr<Nuv_TemplInfo> unnamed(record(
        &db_, "", Nuv::LANG_HARL, -1, static_cast<int>(externalsIndex_), -1, -1, -1, -1, -1, 3));
    EXPECT_EQ(unnamed->getName(), nullptr);
    const Nuv_TemplInfo* records[] = {info_.get(), bare.get(), unnamed.get()};
    for (Form form : kForms) {
        for (const Nuv_TemplInfo* original : records) {
            SCOPED_TRACE(std::string(formName(form)) + " " +
                         (original->getName() ? original->getName() : "(none)"));
            // As a stored object: the class and the fields come back; the
            // database is not stored.
            std::string bytes = saveBytes(
                form, &db_, [&](auto& out) { out << static_cast<const RWCollectable*>(original); });
            RWCollectable* object = nullptr;
            EXPECT_TRUE(restoreBytes(form, bytes, &db_, [&](auto& in) { in >> object; }));
            std::unique_ptr<RWCollectable> owner(object);
            ASSERT_NE(object, nullptr);
            ASSERT_EQ(object->isA(), Nuv_TemplInfo::classIsA());
            const Nuv_TemplInfo& back = static_cast<const Nuv_TemplInfo&>(*object);
            if (original->getName()) {
                EXPECT_STREQ(back.getName(), original->getName());
            } else {
                EXPECT_EQ(back.getName(), nullptr);
            }
            EXPECT_EQ(back.getLanguage(), original->getLanguage());
            EXPECT_EQ(back.getPackCode(), original->getPackCode());
            // The database is not part of the stored form, so an object restored on its own has
            // none.
            EXPECT_EQ(back.getDb(), nullptr);

            // Restored into a record of the database (as the database does
            // when it loads one), every index names the same part again.
            std::unique_ptr<Nuv_TemplInfo> target(
                record(&db_, "old", Nuv::LANG_VHDLAMS, static_cast<int>(argsIndex_), -1, -1, -1,
                       static_cast<int>(netlistIndex_), -1, -1, 9));
            bytes = saveBytes(form, &db_, [&](auto& out) { original->saveGuts(out); });
            EXPECT_TRUE(
                restoreBytes(form, bytes, &db_, [&](auto& in) { target->restoreGuts(in); }));
            EXPECT_EQ(target->getDb(), &db_);
            EXPECT_EQ(partsOf(*target), partsOf(*original));
            EXPECT_EQ(target->getPackCode(), original->getPackCode());
        }
    }
}

TEST_F(TemplInfoTest, TruncatedInputFailsCleanly) {
    const RWCollectable* record = info_.get();
    for (Form form : kForms) {
        std::string bytes = saveBytes(form, &db_, [&](auto& out) { out << record; });
        // Every strict prefix, the empty one included, must make the restore fail; only the full
        // byte string may succeed.
        for (size_t n = 0; n < bytes.size(); ++n) {
            EXPECT_TRUE(restoreFails(form, bytes.substr(0, n), &db_))
                << formName(form) << " prefix " << n << " of " << bytes.size();
        }
    }
}

// The saving lambda takes its stream as `auto&`, so overload resolution picks the writer that
// matches the stream type of the form.
void putInt(RWvostream& out, int v) { out << v; }
void putInt(RWFile& out, int v) { out.Write(v); }

// The input is composed by hand as a name, seven part indexes, a pack code and a language. The
// fourth index, the locals in stored order, and the language are the fields that vary.
TEST_F(TemplInfoTest, CorruptFieldsFailTheStreamAndLeaveTheRecordEmpty) {
    struct Case {
        const char* what;
        int index;
        int language;
    };
    const Case cases[] = {
        {"sound", 0, 0},
        {"index -2", -2, 1},
        {"language 2", 0, 2},
        {"language -1", 0, -1},
    };
    for (Form form : kForms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(formName(form)) + " " + c.what);
            std::string bytes = saveBytes(form, &db_, [&](auto& out) {
                Nuv_StoredField::saveString(out, "x");
                for (int i = 0; i < 7; ++i) putInt(out, i == 3 ? c.index : 0);
                putInt(out, 5);
                putInt(out, c.language);
            });
            // Restored over a record holding parts: a failure must not
            // leave any of them (or anything half-read) behind.
            std::unique_ptr<Nuv_TemplInfo> target(record(
                &db_, "old", Nuv::LANG_VHDLAMS, static_cast<int>(argsIndex_), -1,
                static_cast<int>(connPtsIndex_), -1, static_cast<int>(netlistIndex_), -1, -1, 9));
            bool good = restoreBytes(form, bytes, &db_, [&](auto& in) { target->restoreGuts(in); });
            // The input is sound only when every index is at least -1 and the language is 0 or 1;
            // "index -2" fails although its language 1 is valid.
            bool sound = c.index >= -1 && (c.language == 0 || c.language == 1);
            EXPECT_EQ(good, sound);
            if (sound) {
                EXPECT_STREQ(target->getName(), "x");
                EXPECT_EQ(target->getPackCode(), 5);
                // The only sound case stores language 0, which comes back as LANG_VHDLAMS.
                EXPECT_EQ(target->getLanguage(), Nuv::LANG_VHDLAMS);
                continue;
            }
            // A failed restore resets the name to null, the pack code to -1 and the language to
            // LANG_HARL.
            EXPECT_EQ(target->getName(), nullptr);
            EXPECT_EQ(target->getPackCode(), -1);
            EXPECT_EQ(target->getLanguage(), Nuv::LANG_HARL);
            StderrCapture capture;
            // After a failure every part answers null, and unlike the inconsistent records nothing
            // is reported, since the capture must stay empty.
            EXPECT_EQ(partsOf(*target), std::vector<const void*>(7, nullptr));
            EXPECT_EQ(capture.text(), "");
        }
    }
}

}  // namespace
