// The database builder's definitions, declarations and values: sharing of
// equal definitions with their reference counts, the local-index mapping,
// declarations with and without array parts, values and connection points.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nuvDbBuilderTestSupport.h"

using namespace nuvbuildertest;
using nuvtest::StderrCapture;

namespace {

using DeclPtr = std::unique_ptr<Nuv_ParamDecl>;
using ValuePtr = std::unique_ptr<Nuv_Value>;

// --- Sharing ---------------------------------------------------------------

TEST_F(DbBuilderTest, EqualEnumsInDifferentBlocksShareOneIndex) {
    unsigned first = builder_.createEnumDefn(0, 2, literals({"lo", "hi"}));
    templ("t1");
    unsigned second = builder_.createEnumDefn(0, 2, literals({"lo", "hi"}));
    templ("t2");
    EXPECT_EQ(first, second);
    // Equal content is what makes two definitions share, even across template blocks: the second
    // call reuses the first's index instead of adding a row, so the table holds one entry with a
    // reference count of 2.
    EXPECT_EQ(db().getParamSharedTable().entries(), 1u);
    EXPECT_EQ(db().getTypeDefn(first).refCount(), 2);

    // Enumerators compare case-sensitively: another definition.
    unsigned other = builder_.createEnumDefn(0, 2, literals({"LO", "hi"}));
    // Changing one enumerator's case is enough to make a new row, so this definition gets a new
    // index, starts with a count of 1, and leaves the first definition's count at 2.
    EXPECT_NE(other, first);
    EXPECT_EQ(db().getTypeDefn(other).refCount(), 1);
    EXPECT_EQ(db().getParamSharedTable().entries(), 2u);
}

// Enum, structure and union definitions all go into the shared parameter table. Connection-point
// types and netlists have tables of their own, each starting again at index 0.
TEST_F(DbBuilderTest, EachKindEntersItsOwnTable) {
    unsigned e = builder_.createEnumDefn(0, 1, literals({"a"}));
    unsigned s = builder_.createStrucDefn(1, numbers({"x"}), true);
    unsigned u = builder_.createUnionDefn(2, numbers({"x"}));  // same fields, other kind
    // Indices in the parameter table follow the order of entry. The union's field list equals the
    // structure's, but because it is a union it is a new row, index 2.
    EXPECT_EQ(e, 0u);
    EXPECT_EQ(s, 1u);
    EXPECT_EQ(u, 2u);
    // Both kinds are stored as the same composite class, and only isStruc and isUnion tell them
    // apart, so the casts must succeed for both.
    const auto* strucDefn = dynamic_cast<const Nuv_CompositeDefn*>(&db().getTypeDefn(s));
    const auto* unionDefn = dynamic_cast<const Nuv_CompositeDefn*>(&db().getTypeDefn(u));
    ASSERT_NE(strucDefn, nullptr);
    ASSERT_NE(unionDefn, nullptr);
    EXPECT_TRUE(strucDefn->isStruc());
    EXPECT_TRUE(unionDefn->isUnion());

    // This pin type takes index 0 of the connection-point table and the netlist takes index 0 of
    // the netlist table. Neither adds a row to the parameter table, which stays at three.
    unsigned pin = builder_.createNPVarTypeDefn(NUV_NPVAR_PIN, "electrical", nullptr,
                                                NUV_STATE_DIR_NONE, nullptr, nullptr);
    unsigned nl = builder_.createNetlistDefn(netlist({"n1", "n2"}));
    EXPECT_EQ(pin, 0u);
    EXPECT_EQ(nl, 0u);
    EXPECT_EQ(db().getNPVarsTable().entries(), 1u);
    EXPECT_EQ(db().getNetlistTable().entries(), 1u);
    EXPECT_EQ(db().getParamSharedTable().entries(), 3u);
}

// The true flag also enters the structure in the local mapping. The template's argument and local
// lists below have the same fields, so they are expected to resolve to this definition's field
// list.
TEST_F(DbBuilderTest, ArgumentListEqualToEarlierStructureGetsItsIndex) {
    unsigned s = builder_.createStrucDefn(4, numbers({"x", "y"}), true);
    Nuv_TemplInfo* info =
        builder_.createTemplInfo("amp", numbers({"x", "y"}), nullptr, nullptr, numbers({"x", "y"}),
                                 nullptr, nullptr, nullptr, Nuv::LANG_HARL);
    ASSERT_NE(info, nullptr);
    const auto& defn = dynamic_cast<const Nuv_CompositeDefn&>(db().getTypeDefn(s));
    // This compares pointers: the template holds the very field list of the stored structure, not
    // a copy.
    EXPECT_EQ(info->getArgs(), defn.getFields());
    EXPECT_EQ(info->getLocals(), defn.getFields());
    // Each reference counts once, and no new parameter-table row is added.
    EXPECT_EQ(defn.refCount(), 3);  // the structure, the arguments, the locals
    EXPECT_EQ(db().getParamSharedTable().entries(), 1u);

    // Argument lists of different templates share too.
    Nuv_TemplInfo* other = templ("amp2", numbers({"x", "y"}));
    // Only the argument list is compared here, and the count rises by exactly one, from 3 to 4.
    EXPECT_EQ(other->getArgs(), defn.getFields());
    EXPECT_EQ(defn.refCount(), 4);
}

TEST_F(DbBuilderTest, EqualConnectionPointTypesListsAndNetlistsAreStoredOnce) {
    // p and q have equal connection-point types, so q's type lookup returns p's index and the
    // shared type's count becomes 2.
    Nuv_NPVarDecl* p = builder_.createNPVar("p", NUV_NPVAR_PIN, "electrical", nullptr,
                                            NUV_STATE_DIR_NONE, "v", "i");
    // q goes into no list below, so the test keeps ownership of it itself.
    std::unique_ptr<Nuv_NPVarDecl> q(builder_.createNPVar("q", NUV_NPVAR_PIN, "electrical", nullptr,
                                                          NUV_STATE_DIR_NONE, "v", "i"));
    Nuv_NPVarDecl* s = builder_.createNPVar("s", NUV_NPVAR_STATE, "V", nullptr, NUV_STATE_DIR_IN,
                                            nullptr, nullptr);
    ASSERT_TRUE(p && q && s);
    EXPECT_EQ(p->getTypeDefnIndex(), q->getTypeDefnIndex());
    // A state type with a direction differs from the pin type, so it gets its own index in the
    // same table.
    EXPECT_NE(s->getTypeDefnIndex(), p->getTypeDefnIndex());
    EXPECT_EQ(p->getTypeDefn()->refCount(), 2);
    EXPECT_STREQ(q->getName(), "q");
    EXPECT_TRUE(p->isPin());
    EXPECT_EQ(s->getDirection(), NUV_STATE_DIR_IN);

    // Two equal lists of the declarations: one list, two references.
    auto makeList = [&](Nuv_NPVarDecl* first, Nuv_NPVarDecl* second) {
        Nuv_NPVarList* list = new Nuv_NPVarList(2);
        list->setNPVar(0, first);
        list->setNPVar(1, second);
        return list;
    };
    // The second list is built from fresh declarations whose names and types equal p and s. List
    // sharing compares content, so l2 equals l1 and the list's count is 2.
    unsigned l1 = builder_.createNPVarListDefn(makeList(p, s));
    Nuv_NPVarDecl* p2 = builder_.createNPVar("p", NUV_NPVAR_PIN, "electrical", nullptr,
                                             NUV_STATE_DIR_NONE, "v", "i");
    Nuv_NPVarDecl* s2 = builder_.createNPVar("s", NUV_NPVAR_STATE, "V", nullptr, NUV_STATE_DIR_IN,
                                             nullptr, nullptr);
    unsigned l2 = builder_.createNPVarListDefn(makeList(p2, s2));
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(db().getNPVarSharable(l1).refCount(), 2);
    // The connection-point table holds the pin type, the state type and the one list, because p2
    // and s2 reused the existing types.
    EXPECT_EQ(db().getNPVarsTable().entries(), 3u);  // two types, one list

    unsigned n1 = builder_.createNetlistDefn(netlist({"a", "b"}));
    unsigned n2 = builder_.createNetlistDefn(netlist({"a", "b"}));
    // Netlists compare in order, so the same names in reverse order make a separate entry.
    unsigned n3 = builder_.createNetlistDefn(netlist({"b", "a"}));
    EXPECT_EQ(n1, n2);
    EXPECT_NE(n1, n3);
    EXPECT_EQ(db().getNetlistSharable(n1).refCount(), 2);
}

// A connection-point type is looked up before it is copied; the lookup
// must treat the texts as the stored copy keeps them.
TEST_F(DbBuilderTest, ConnectionPointTypesMatchAsTheirStoredCopies) {
    // Arguments for one createNPVarTypeDefn call.
    struct Type {
        Nuv_NPVarType kind;
        const char* name;
        const char* across;
        const char* through;
        Nuv_StateDirection dir;
        int lower;  // array bounds lower..4, or none when -1
    };
    // Two calls made one after the other, and whether the second must return the first's index.
    struct Case {
        Type first, second;
        bool shared;
    } cases[] = {
        {{NUV_NPVAR_VAR, nullptr, nullptr, nullptr, NUV_STATE_DIR_NONE, -1},
         {NUV_NPVAR_VAR, "", nullptr, nullptr, NUV_STATE_DIR_NONE, -1},
         true},  // a missing name is kept as the empty text
        {{NUV_NPVAR_PIN, "e", "", "", NUV_STATE_DIR_NONE, -1},
         {NUV_NPVAR_PIN, "e", nullptr, nullptr, NUV_STATE_DIR_NONE, -1},
         true},  // empty across and through names are kept as none
        {{NUV_NPVAR_PIN, "e", "v", "i", NUV_STATE_DIR_NONE, -1},
         {NUV_NPVAR_PIN, "e", nullptr, "i", NUV_STATE_DIR_NONE, -1},
         true},  // an across name on one side only does not count
        {{NUV_NPVAR_PIN, "e", "v", "i", NUV_STATE_DIR_NONE, -1},
         {NUV_NPVAR_PIN, "e", "w", "i", NUV_STATE_DIR_NONE, -1},
         false},
        {{NUV_NPVAR_PIN, "e", "v", "i", NUV_STATE_DIR_IN, 1},
         {NUV_NPVAR_PIN, "e", "v", "i", NUV_STATE_DIR_OUT, 1},
         true},  // a pin's direction does not count
        {{NUV_NPVAR_STATE, "V", nullptr, nullptr, NUV_STATE_DIR_IN, -1},
         {NUV_NPVAR_STATE, "V", nullptr, nullptr, NUV_STATE_DIR_OUT, -1},
         false},
        {{NUV_NPVAR_PIN, "e", "v", "i", NUV_STATE_DIR_NONE, 1},
         {NUV_NPVAR_PIN, "e", "v", "i", NUV_STATE_DIR_NONE, 0},
         false},
    };
    // Each case gets a fresh directory and builder, so the table counts start from empty and the
    // expected 1 or 2 entries hold per case.
    for (const Case& c : cases) {
        Nuv_TemplDir dir;
        Nuv_DbBuilder builder(dir, Nuv::DUP_KEEP);
        // A lower bound of -1 means the call gets no array part. Otherwise a fresh array
        // definition from lower to 4 is made for each call.
        auto make = [&](const Type& t) {
            return builder.createNPVarTypeDefn(t.kind, t.name,
                                               t.lower < 0 ? nullptr : array1(t.lower, 4), t.dir,
                                               t.across, t.through);
        };
        unsigned first = make(c.first);
        unsigned second = make(c.second);
        Nuv_TemplDb& database = *builder.getDatabase();
        // A null name is printed as "(null)" because a std::string cannot be built from a null
        // pointer.
        SCOPED_TRACE(std::string(c.first.name ? c.first.name : "(null)") + " case, shared " +
                     (c.shared ? "yes" : "no"));
        // Indices are equal exactly when the second type was matched to the first.
        EXPECT_EQ(first == second, c.shared);
        EXPECT_EQ(database.getNPVarsTable().entries(), c.shared ? 1u : 2u);
        const auto& stored =
            dynamic_cast<const Nuv_NPVarTypeDefn&>(database.getNPVarSharable(first));
        // A matched second call adds a reference instead of a row, so the count is 2 when shared
        // and 1 otherwise.
        EXPECT_EQ(stored.refCount(), c.shared ? 2 : 1);
        // The stored type keeps its own copies, whatever the second call
        // handed over and had freed.
        if (c.first.kind == NUV_NPVAR_PIN) {
            // Only pins are checked for the name, which must still read as the first call's text.
            EXPECT_STREQ(stored.getPintypeName(), c.first.name);
        }
        // The stored bounds are the first call's, 1..4 or 0..4 in the cases above.
        if (c.first.lower >= 0) {
            ASSERT_NE(stored.getArrayDefn(), nullptr);
            EXPECT_EQ(stored.getArrayDefn()->getBound(0), c.first.lower);
            EXPECT_EQ(stored.getArrayDefn()->getBound(1), 4);
        }
    }
}

// The builder remembers the answers of its type lookups.  Since a missing
// across or through name equals any, which type a lookup finds can change
// as types are stored; a long mixed run must give, call for call, the index
// that a plain lookup in a table holding the same types gives (the newest
// equal type), also when types enter the table behind the builder's back.
TEST(DbBuilderTypeLookups, AgreeWithThePlainTableThroughoutAMixedRun) {
    // Runs 3000 random calls against one builder and mirrors each in a separate plain table.
    Nuv_TemplDir dir;
    Nuv_DbBuilder builder(dir, Nuv::DUP_KEEP);
    Nuv_SharedTable& table = builder.getDatabase()->getNPVarsTable();
    Nuv_SharedTable reference;
    const char* const names[] = {"e", "t"};
    const char* const across[] = {nullptr, "v", "w"};
    const char* const through[] = {nullptr, "i", "j"};
    // A fixed seed makes the run the same every time, so a failing call number can be replayed.
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        // A linear congruential step. The higher bits are used because the low bits of such a
        // generator repeat quickly.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int call = 0; call < 3000; ++call) {
        // About one call in four makes a state type and the rest make pins, which exercises both
        // matching rules.
        const Nuv_NPVarType kind = next(4) == 0 ? NUV_NPVAR_STATE : NUV_NPVAR_PIN;
        const char* name = names[next(2)];
        const char* a = across[next(3)];
        const char* t = through[next(3)];
        // next(3) yields 0, 1 or 2, so lower is -1 (no array), 0 or 1.
        const int lower = static_cast<int>(next(3)) - 1;  // -1: no array
        const Nuv_StateDirection d = next(2) ? NUV_STATE_DIR_IN : NUV_STATE_DIR_OUT;
        // Each use gets its own array definition, because the probe, the builder call and each
        // direct store each receive one.
        auto array = [lower]() { return lower < 0 ? nullptr : array1(lower, 4); };
        SCOPED_TRACE("call " + std::to_string(call));
        // About one call in fifty bypasses the builder and stores the same type in both tables.
        // This checks that the builder's remembered answers notice types it did not enter itself.
        if (next(50) == 0) {
            // A type stored directly, as another user of the database may;
            // insert keeps it only when nothing equal is stored.
            auto storeDirectly = [&](Nuv_SharedTable& into) {
                Nuv_NPVarTypeDefn* type = new Nuv_NPVarTypeDefn(kind, name, array(), d, a, t);
                unsigned index = into.insert(type);
                // When insert returns an existing entry, this new object is not the stored one and
                // is freed here.
                if (into.get(index) != type) delete type;
                return index;
            };
            EXPECT_EQ(storeDirectly(table), storeDirectly(reference));
            continue;
        }
        // The probe gives the plain table's answer. If nothing matches, it is inserted so that the
        // reference keeps the same types as the builder's table. Otherwise unique_ptr frees it.
        std::unique_ptr<Nuv_NPVarTypeDefn> probe(
            new Nuv_NPVarTypeDefn(kind, name, array(), d, a, t));
        unsigned expected = reference.findMatching(probe.get());
        if (expected == Nuv_SharedTable::NONE) expected = reference.insert(probe.release());
        // ASSERT stops at the first mismatch, so the trace names the call where the builder and
        // the plain table first disagree.
        ASSERT_EQ(builder.createNPVarTypeDefn(kind, name, array(), d, a, t), expected);
    }
    // After the run, both tables must hold the same number of types.
    EXPECT_EQ(table.entries(), reference.entries());
}

TEST_F(DbBuilderTest, ArrayConnectionPointKeepsItsBounds) {
    // The builder receives this pointer, and the test only compares against it afterwards.
    Nuv_ArrayDefn* bounds = array1(1, 4);
    Nuv_NPVarDecl* p = builder_.createNPVar("p", NUV_NPVAR_PIN, "electrical", bounds,
                                            NUV_STATE_DIR_NONE, nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    // From here the unique_ptr owns p.
    std::unique_ptr<Nuv_NPVarDecl> owned(p);
    EXPECT_TRUE(p->isArray());
    EXPECT_EQ(p->getArrayDefn(), bounds);  // taken over, not copied
    // An equal array pin shares the type; the second array definition goes
    // with the refused type definition.
    std::unique_ptr<Nuv_NPVarDecl> q(builder_.createNPVar(
        "q", NUV_NPVAR_PIN, "electrical", array1(1, 4), NUV_STATE_DIR_NONE, nullptr, nullptr));
    // Equal pin types with equal bounds match, so q gets p's type index. q also reports p's bounds
    // object, because the bounds are read through the shared type.
    EXPECT_EQ(q->getTypeDefnIndex(), p->getTypeDefnIndex());
    EXPECT_EQ(q->getArrayDefn(), bounds);
}

// --- Local-index mapping ------------------------------------------------------

// The three ref declarations, by the kind of definition they refer to.
struct RefCase {
    // The label shown in failure traces.
    const char* what;
    // Makes a definition at the given local index and returns its shared index.
    std::function<unsigned(Nuv_DbBuilder&, int)> define;
    // Makes a ref declaration from a local index, a name and an optional array part.
    std::function<Nuv_ParamDecl*(Nuv_DbBuilder&, int, const char*, Nuv_ArrayDefn*)> ref;
    Nuv_ParamType type;
};

// Each definition differs in kind, and their local indices differ too. Structures pass true so
// they are entered in the local mapping, without which the ref would throw.
std::vector<RefCase> refCases() {
    return {
        {"enum", [](Nuv_DbBuilder& b, int i) { return b.createEnumDefn(i, 1, literals({"a"})); },
         [](Nuv_DbBuilder& b, int i, const char* n, Nuv_ArrayDefn* a) {
             return b.createEnumParam(i, n, a);
         },
         NUV_PARAM_ENUM},
        {"struc",
         [](Nuv_DbBuilder& b, int i) {
             Nuv_ParamList* f = new Nuv_ParamList(1);
             f->setParam(0, b.createNumberParam("f", nullptr), nullptr);
             return b.createStrucDefn(i, f, true);
         },
         [](Nuv_DbBuilder& b, int i, const char* n, Nuv_ArrayDefn* a) {
             return b.createStrucParam(i, n, a);
         },
         NUV_PARAM_STRUC},
        {"union",
         [](Nuv_DbBuilder& b, int i) {
             Nuv_ParamList* f = new Nuv_ParamList(1);
             f->setParam(0, b.createStringParam("g", nullptr), nullptr);
             return b.createUnionDefn(i, f);
         },
         [](Nuv_DbBuilder& b, int i, const char* n, Nuv_ArrayDefn* a) {
             return b.createUnionParam(i, n, a);
         },
         NUV_PARAM_UNION},
    };
}

// The filler takes shared index 0, so local 7, 8 and 9 map to shared 1, 2 and 3, and a mix-up of
// local and shared indices would show.
TEST_F(DbBuilderTest, RefDeclarationsGetTheMappedSharedIndex) {
    // A filler definition first, so that local and shared indices differ.
    builder_.createEnumDefn(100, 1, literals({"filler"}));
    int local = 7;
    for (const RefCase& c : refCases()) {
        SCOPED_TRACE(c.what);
        unsigned shared = c.define(builder_, local);
        ASSERT_NE(static_cast<int>(shared), local);
        DeclPtr scalar(c.ref(builder_, local, "p", nullptr));
        // A ref declaration points at the stored definition object itself, as the pointer
        // comparison checks.
        const auto* t = dynamic_cast<const Nuv_TypeDefnParamDecl*>(scalar.get());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getTypeDefn(), &db().getTypeDefn(shared));
        EXPECT_EQ(scalar->getType(false), c.type);
        EXPECT_STREQ(scalar->getName(), "p");

        // With an array part, the definition sits on the unnamed element declaration, while the
        // array reports the element's parameter type.
        DeclPtr array(c.ref(builder_, local, "v", array1(0, 3)));
        ASSERT_TRUE(array->isArray());
        const auto* element =
            dynamic_cast<const Nuv_TypeDefnParamDecl*>(array->asArray()->getBaseParamDecl());
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->getTypeDefn(), &db().getTypeDefn(shared));
        EXPECT_EQ(array->getType(false), c.type);
        ++local;
    }
}

// Only local index 1 is mapped, so local 9 fails for every kind, both with and without an array
// part, and the message gives the missing index.
TEST_F(DbBuilderTest, RefToUndefinedLocalIndexThrowsAndFreesTheArray) {
    builder_.createEnumDefn(1, 1, literals({"a"}));
    for (const RefCase& c : refCases()) {
        SCOPED_TRACE(c.what);
        for (bool withArray : {false, true}) {
            // The array definition is the builder's: a leak shows under the
            // sanitizer build.
            EXPECT_EQ(
                thrownText([&] { c.ref(builder_, 9, "p", withArray ? array1(0, 1) : nullptr); }),
                "Error: Local index 9 is not defined in template block");
        }
    }
}

TEST_F(DbBuilderTest, StructureNotMappedUnlessAsked) {
    // Passing false stores the structure but leaves local 3 unmapped, so a ref to it throws just
    // as for an undefined index.
    builder_.createStrucDefn(3, numbers({"x"}), false);
    EXPECT_EQ(thrownText([&] { builder_.createStrucParam(3, "s", nullptr); }),
              "Error: Local index 3 is not defined in template block");
}

TEST_F(DbBuilderTest, MappingIsEmptiedAtEveryTemplate) {
    builder_.createEnumDefn(1, 1, literals({"a"}));
    // Before the block is closed, local 1 resolves normally.
    DeclPtr e(builder_.createEnumParam(1, "e", nullptr));  // defined in this block
    EXPECT_NE(e, nullptr);
    // Ending the template block empties the mapping, so the same lookup now throws.
    templ("t1");
    EXPECT_EQ(thrownText([&] { builder_.createEnumParam(1, "e", nullptr); }),
              "Error: Local index 1 is not defined in template block");
    // The next block may define local index 1 again without a report.
    StderrCapture err;
    // No duplicate report is printed, because the mapping no longer holds index 1.
    builder_.createEnumDefn(1, 1, literals({"b"}));
    EXPECT_EQ(err.text(), "");
}

TEST_F(DbBuilderTest, LocalIndexDefinedTwiceIsReportedAndTheFirstStays) {
    // The second definition at the same local index prints a report naming the builder on stderr.
    unsigned first = builder_.createEnumDefn(3, 1, literals({"a"}));
    StderrCapture err;
    unsigned second = builder_.createEnumDefn(3, 1, literals({"b"}));
    std::string text = err.text();
    EXPECT_NE(text.find("Local index 3 already in mapping table"), std::string::npos) << text;
    EXPECT_NE(text.find("nuvDbBuilder"), std::string::npos) << text;
    // The second definition still gets a row of its own and its index back, because "b" differs
    // from "a".
    EXPECT_NE(second, first);  // still entered and returned
    // The mapping keeps the first entry, so a ref to local 3 still reaches "a"'s definition.
    DeclPtr e(builder_.createEnumParam(3, "e", nullptr));
    EXPECT_EQ(static_cast<const Nuv_TypeDefnParamDecl*>(e.get())->getTypeDefn(),
              &db().getTypeDefn(first));
}

// --- Declarations ------------------------------------------------------------

struct DeclCase {
    const char* what;
    // The builder's declaration named `name`, with `array` (may be null).
    std::function<Nuv_ParamDecl*(Nuv_DbBuilder&, const char*, Nuv_ArrayDefn*)> make;
    // The scalar declaration expected, made directly.
    std::function<Nuv_ParamDecl*(const char*)> expected;
    Nuv_ParamType type;
};

// Builds the expected scalar declaration directly through the test access helper, bypassing the
// builder.
template <class T>
Nuv_ParamDecl* direct(const char* name) {
    return Nuv_ModelTestAccess::make<T>(name);
}

// A row for a declaration taking only (name, array).
#define NUV_SCALAR_CASE(op, Class, type)                                        \
    DeclCase {                                                                  \
#op, [](Nuv_DbBuilder & b, const char* n,                               \
                Nuv_ArrayDefn* a) { return b.op(n, a); }, direct < Class>, type \
    }

TEST_F(DbBuilderTest, DeclarationsWithAndWithoutArrayPart) {
    // Captured by value for the argdef case, whose expected declaration needs the database.
    Nuv_TemplDb* database = &db();
    // The integer bounds are captured by reference and checked at the end to be unchanged by the
    // builder.
    int low = 1, high = 5;
    std::vector<DeclCase> cases = {
        NUV_SCALAR_CASE(createNumberParam, Nuv_NumberParamDecl, NUV_PARAM_NUMBER),
        NUV_SCALAR_CASE(createStringParam, Nuv_StringParamDecl, NUV_PARAM_STRING),
        NUV_SCALAR_CASE(createBooleanParam, Nuv_BooleanParamDecl, NUV_PARAM_BOOLEAN),
        NUV_SCALAR_CASE(createBitParam, Nuv_BitParamDecl, NUV_PARAM_BIT),
        NUV_SCALAR_CASE(createCharacterParam, Nuv_CharacterParamDecl, NUV_PARAM_CHARACTER),
        NUV_SCALAR_CASE(createSeverityLevelParam, Nuv_SeverityLevelParamDecl,
                        NUV_PARAM_SEVERITY_LEVEL),
        NUV_SCALAR_CASE(createFileOpenKindParam, Nuv_FileOpenKindParamDecl,
                        NUV_PARAM_FILE_OPEN_KIND),
        NUV_SCALAR_CASE(createFileOpenStatusParam, Nuv_FileOpenStatusParamDecl,
                        NUV_PARAM_FILE_OPEN_STATUS),
        NUV_SCALAR_CASE(createTimeParam, Nuv_TimeParamDecl, NUV_PARAM_TIME),
        {"createRealParam",
         [](Nuv_DbBuilder& b, const char* n, Nuv_ArrayDefn* a) {
             // The range text is passed through as given, and the expected declaration uses the
             // same text.
             return b.createRealParam(n, "0 to 1", a);
         },
         [](const char* n) -> Nuv_ParamDecl* {
             return Nuv_ModelTestAccess::make<Nuv_RealParamDecl>(n, "0 to 1");
         },
         NUV_PARAM_REAL},
        {"createIntegerParam",
         [&](Nuv_DbBuilder& b, const char* n, Nuv_ArrayDefn* a) {
             return b.createIntegerParam(n, low, high, a);
         },
         [](const char* n) -> Nuv_ParamDecl* {
             return Nuv_ModelTestAccess::make<Nuv_IntegerParamDecl>(n, 1, 5);
         },
         NUV_PARAM_INTEGER},
        {"createArgdefParam",
         [](Nuv_DbBuilder& b, const char* n, Nuv_ArrayDefn* a) {
             // The first argument is the referenced name and the second is the declaration's own
             // name.
             return b.createArgdefParam("other", n, a);
         },
         [=](const char* n) -> Nuv_ParamDecl* {
             return Nuv_ModelTestAccess::make<Nuv_ArgdefParamDecl>(n, "other", database);
         },
         NUV_PARAM_ARGDEF},
    };
    for (const DeclCase& c : cases) {
        SCOPED_TRACE(c.what);
        DeclPtr scalar(c.make(builder_, "p", nullptr));
        DeclPtr expected(c.expected("p"));
        EXPECT_FALSE(scalar->isArray());
        EXPECT_STREQ(scalar->getName(), "p");
        EXPECT_EQ(scalar->getType(false), c.type);
        // isEqual compares the builder's scalar with the one made directly.
        EXPECT_TRUE(scalar->isEqual(expected.get()));

        // A fresh 0..7 bounds object for each case, because every array declaration takes its own.
        Nuv_ArrayDefn* bounds = array1(0, 7);
        DeclPtr array(c.make(builder_, "v", bounds));
        ASSERT_TRUE(array->isArray());
        const Nuv_ArrayParamDecl* a = array->asArray();
        EXPECT_STREQ(a->getName(), "v");
        EXPECT_EQ(a->getArrayDefn(), bounds);  // taken over, not copied
        EXPECT_EQ(array->getType(false), c.type);
        const Nuv_ParamDecl* element = a->getBaseParamDecl();
        ASSERT_NE(element, nullptr);
        EXPECT_STREQ(element->getName(), "");  // the array carries the name
        // The expected element is built with no name and must compare equal to the array's
        // element.
        DeclPtr expectedElement(c.expected(nullptr));
        EXPECT_TRUE(element->isEqual(expectedElement.get()));
    }
    // The builder received the bounds by value and changed neither.
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 5);
}

TEST_F(DbBuilderTest, ArgdefKeepsItsDatabaseAndReference) {
    // The reference name is "gain" and the declaration's own name is "g".
    DeclPtr d(builder_.createArgdefParam("gain", "g", nullptr));
    ASSERT_TRUE(d->isArgdef());
    EXPECT_STREQ(d->asArgdef()->getRefName(), "gain");
    EXPECT_EQ(d->getType(false), NUV_PARAM_ARGDEF);
}

// --- Values ------------------------------------------------------------------

TEST_F(DbBuilderTest, SimpleValuesKeepTextAndFieldName) {
    using Make = Nuv_Value* (Nuv_DbBuilder::*)(const char*, const char*);
    // A builder member function for one value kind, with the class id it must produce.
    struct ValueCase {
        Make make;
        RWClassID id;
    } cases[] = {
        {&Nuv_DbBuilder::createEnumValue, NUV_CLASSID_ENUMVALUE},
        {&Nuv_DbBuilder::createNumberValue, NUV_CLASSID_NUMBERVALUE},
        {&Nuv_DbBuilder::createRealValue, NUV_CLASSID_REALVALUE},
        {&Nuv_DbBuilder::createIntegerValue, NUV_CLASSID_INTEGERVALUE},
        {&Nuv_DbBuilder::createTimeValue, NUV_CLASSID_TIMEVALUE},
        {&Nuv_DbBuilder::createUnresolvedValue, NUV_CLASSID_UNRESOLVEDVALUE},
        {&Nuv_DbBuilder::createStringValue, NUV_CLASSID_STRINGVALUE},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.id);
        // The same text is used for every kind, and each kind must return it unchanged.
        ValuePtr named((builder_.*c.make)("1.5e3", "f"));
        EXPECT_EQ(named->isA(), c.id);
        EXPECT_STREQ(static_cast<Nuv_SimpleValue*>(named.get())->getValue(), "1.5e3");
        EXPECT_STREQ(named->getFieldName(), "f");
        ValuePtr unnamed((builder_.*c.make)("x", ""));
        // An empty field name is kept as no name at all, so the getter returns null.
        EXPECT_EQ(unnamed->getFieldName(), nullptr);  // an empty field name is none
    }
}

TEST_F(DbBuilderTest, ListValuesTakeTheirItems) {
    Nuv_Value* one = builder_.createNumberValue("1", nullptr);
    // The array value receives this heap array and its items. A null slot is kept as null and
    // still counts toward the three values.
    Nuv_Value** items =
        new Nuv_Value* [3] { one, nullptr, builder_.createNumberValue("2", nullptr) };
    ValuePtr array(builder_.createArrayValue(3, items, "v"));
    ASSERT_TRUE(array->isArray());
    EXPECT_EQ(array->asArray()->numValues(), 3);
    EXPECT_EQ(array->asArray()->getValue(0), one);
    EXPECT_EQ(array->asArray()->getValue(1), nullptr);
    EXPECT_STREQ(array->getFieldName(), "v");

    // A composite made from one field named "b".
    Nuv_Value** fields = new Nuv_Value* [1] { builder_.createRealValue("2.5", "b") };
    ValuePtr composite(builder_.createCompositeValue(1, fields, nullptr));
    ASSERT_TRUE(composite->isComposite());
    // The lookup by "B" finds the field "b", so composite field lookup ignores case.
    EXPECT_NE(composite->asComposite()->findValue("B"), nullptr);

    // A count of zero with no item array gives an empty composite.
    ValuePtr empty(builder_.createCompositeValue(0, nullptr, nullptr));
    EXPECT_EQ(empty->asComposite()->numValues(), 0);
}

}  // namespace
