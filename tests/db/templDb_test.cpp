// The template database's fields and shared-table operations: tables made
// on first use, definitions inserted and fetched by index, tables read
// lazily from the database source, registration and identity.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nuv.h"
#include "nuvTestDbSupport.h"
#if __has_include("nuvEnumDefn.h")
#include "nuvEnumDefn.h"
#endif

using namespace nuvtest;

// Reaches the database's private fields, as the file and directory layers
// do from inside the class.
class Nuv_TemplDbTest : public testing::Test {
  protected:
    // Runs once for the whole suite, before any test, so that the test classes can be made from
    // the factory when tables are read back.
    static void SetUpTestSuite() {
        Nuv::init();
        registerTestClasses();
    }
    // The restore counter is reset for each test, so the counts in the source tests start at zero.
    void SetUp() override { restoreCount() = 0; }

    static Nuv_DbEntry* npVarsHolder(const Nuv_TemplDb& db) { return db.npVarsTableHolder_; }
    static bool noHolders(const Nuv_TemplDb& db) {
        return !db.paramTableHolder_ && !db.npVarsTableHolder_ && !db.netlistTableHolder_;
    }
    static void setTemplDir(Nuv_TemplDb& db, Nuv_TemplDir* dir) { db.setTemplDir(dir); }
    // Connects `db` to the open input of `file` (the database takes it
    // over) with `holder` as its connection-point table holder.
    static void connect(Nuv_TemplDb& db, FormFile& file, Nuv_DbEntry* holder) {
        // The file's open streams pass to the database. Registering each of them with &db is what
        // later lets rwStreamDatabase() map the source back to this database.
        file.release(&db.dbSourceStream_, &db.dbSourceFileStream_, &db.dbSourceFile_);
        if (db.dbSourceStream_)
            rwStreamRegister(db.dbSourceStream_, rwStreamKind(db.dbSourceStream_, 0), &db);
        if (db.dbSourceFile_) rwStreamRegister(db.dbSourceFile_, NUV_RWSTREAM_FILE_IN, &db);
        // A holder that is already set makes getNPVarsTable() read its table through the holder
        // instead of making a new one.
        db.npVarsTableHolder_ = holder;
    }
    static const void* sourceOf(const Nuv_TemplDb& db) {
        return db.dbSourceStream_ ? static_cast<const void*>(db.dbSourceStream_) : db.dbSourceFile_;
    }
};

TEST_F(Nuv_TemplDbTest, TablesAreMadeOnFirstUse) {
    Nuv_TemplDb db;
    EXPECT_TRUE(noHolders(db));
    Nuv_SharedTable& param = db.getParamSharedTable();
    Nuv_SharedTable& npVars = db.getNPVarsTable();
    const Nuv_TemplDb& constDb = db;
    const Nuv_SharedTable& netlist = constDb.getNetlistTable();  // the const form makes it too
    EXPECT_EQ(&db.getParamSharedTable(), &param);
    EXPECT_EQ(&constDb.getNPVarsTable(), &npVars);
    EXPECT_EQ(&db.getNetlistTable(), &netlist);
    EXPECT_NE(&param, &npVars);
    EXPECT_NE(&npVars, &netlist);
    EXPECT_EQ(param.entries(), 0u);
    // A table made on first use sits in a fresh holder, and that holder's object is the table
    // itself.
    ASSERT_NE(npVarsHolder(db), nullptr);
    EXPECT_EQ(npVarsHolder(db)->getObject(), &npVars);
}

TEST_F(Nuv_TemplDbTest, DefinitionsGoInAndComeBackByIndex) {
    Nuv_TemplDb db;
    TestDefn probe(3);
    // Every table is empty, so each lookup returns the all-ones index.
    EXPECT_EQ(db.findMatchingNPVarSharable(&probe), 0xFFFFFFFFu);
    EXPECT_EQ(db.findMatchingTypeDefn(&probe), 0xFFFFFFFFu);
    EXPECT_EQ(db.findMatchingNetlistSharable(&probe), 0xFFFFFFFFu);

    TestDefn* a = new TestDefn(3);
    // Indices count from 0 in insertion order, separately in each table.
    EXPECT_EQ(db.insertNPVarSharable(a), 0u);
    EXPECT_EQ(db.insertNPVarSharable(new TestDefn(4)), 1u);
    EXPECT_EQ(&db.getNPVarSharable(0), a);
    EXPECT_EQ(&static_cast<const Nuv_TemplDb&>(db).getNPVarSharable(0), a);
    // The probe is a different object with the same payload, so a match is found by value, not by
    // address.
    EXPECT_EQ(db.findMatchingNPVarSharable(&probe), 0u);
    EXPECT_EQ(db.findMatchingTypeDefn(&probe), 0xFFFFFFFFu);  // other tables stay apart
    // Index 2 is one past the two entries, and the call throws instead of returning a reference.
    EXPECT_THROW(db.getNPVarSharable(2), RWxmsg);

    // The parameter-type table hands out type definitions only.
    db.getParamSharedTable().insert(new TestDefn(1));
    // A direct insert skips insertTypeDefn(), so a non-type definition lands in the table, and
    // fetching it as a type definition throws.
    EXPECT_THROW(db.getTypeDefn(0), RWxmsg);
}

#if __has_include("nuvEnumDefn.h")
TEST_F(Nuv_TemplDbTest, InsertedTypeDefnComesBackFromGetTypeDefn) {
    Nuv_TemplDb db;
    Nuv_EnumDefn* defn = new Nuv_EnumDefn;
    EXPECT_EQ(db.insertTypeDefn(defn), 0u);
    EXPECT_EQ(&db.getTypeDefn(0), defn);
    std::unique_ptr<Nuv_EnumDefn> equal(new Nuv_EnumDefn);
    // The equal definition yields the existing index 0 and is not stored. The caller keeps it,
    // which is why the header's insertTypeDefn() helper deletes the duplicate itself.
    EXPECT_EQ(db.insertTypeDefn(equal.get()), 0u);
    EXPECT_EQ(db.findMatchingTypeDefn(equal.get()), 0u);
}
#endif

TEST_F(Nuv_TemplDbTest, HolderWithoutSourceReportsAndThrows) {
    Nuv_TemplDb db;
    // Nothing was written to this file, so no stream is handed over, yet a holder is set. The
    // table must then be read but cannot be, so the database prints a report and throws.
    connect(db, *std::make_unique<FormFile>(FORM_BINARY, "nosource"), new Nuv_DbEntry);
    testing::internal::CaptureStderr();
    EXPECT_THROW(db.getNPVarsTable(), RWxmsg);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), bombText("No db source.", "nuvTemplDb", 85));
}

class TemplDbForms : public Nuv_TemplDbTest, public testing::WithParamInterface<Form> {};

INSTANTIATE_TEST_SUITE_P(AllForms, TemplDbForms,
                         testing::Values(FORM_RWFILE, FORM_BINARY, FORM_ENDIAN, FORM_PORTABLE),
                         formTestName);

TEST_P(TemplDbForms, TableIsReadFromTheSourceOnFirstUse) {
    // The layout of a database file's tables, reduced to one: the table as
    // an object, then its holder recording where the table lies.
    FormFile file(GetParam(), "dbtable");
    long holderPosition = 0;
    ASSERT_TRUE(file.write([&](auto& s) {
        Nuv_SharedTable* table = new Nuv_SharedTable;
        table->insert(new TestDefn(5));
        table->insert(new TestDefn(6));
        Nuv_DbEntry holder(table);
        writeInt(s, 77);  // the table does not start the file
        holder.saveObject(s);
        // The position is taken after the table is saved and before the holder is written, so the
        // reader can seek straight to the holder.
        holderPosition = tellOf(s);
        s << static_cast<const RWCollectable*>(&holder);
    }));

    file.openForReading();
    RWCollectable* holder = nullptr;
    file.read([&](auto& s) {
        seekIn(s, holderPosition);
        s >> holder;
    });
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->isA(), Nuv_DbEntry::classIsA());
    // The holder comes back without its table; the table is read only when the database first asks
    // for it.
    EXPECT_FALSE(static_cast<Nuv_DbEntry*>(holder)->isLoaded());

    const void* source = nullptr;
    {
        Nuv_TemplDb db;
        connect(db, file, static_cast<Nuv_DbEntry*>(holder));
        source = sourceOf(db);
        EXPECT_EQ(rwStreamDatabase(source), &db);

        // The const getter reads the table as well; only the table's shell is restored at this
        // point.
        const Nuv_SharedTable& table = static_cast<const Nuv_TemplDb&>(db).getNPVarsTable();
        EXPECT_EQ(table.entries(), 2u);
        EXPECT_EQ(restoreCount(), 0);  // the table came without its definitions
        EXPECT_EQ(&db.getNPVarsTable(), &table);

        // Fetching index 1 restores that single definition, so the counter becomes 1.
        EXPECT_EQ(payloadOf(&db.getNPVarSharable(1)), 6);
        EXPECT_EQ(restoreCount(), 1);
        TestDefn probe(5);
        // The search restores the remaining definition at index 0 to compare it with the probe,
        // which brings the counter to 2.
        EXPECT_EQ(db.findMatchingNPVarSharable(&probe), 0u);
        EXPECT_EQ(restoreCount(), 2);
    }
    // Destroying the database let go of its source.
    EXPECT_EQ(rwStreamKind(source, -99), -99);
}

TEST_P(TemplDbForms, HolderOfSomethingElseIsRefused) {
    FormFile file(GetParam(), "dbnottable");
    long holderPosition = 0;
    ASSERT_TRUE(file.write([&](auto& s) {
        // The holder wraps a TestDefn, not a shared table, so the database must refuse it when it
        // reads the table.
        Nuv_DbEntry holder(new TestDefn(1));
        holder.saveObject(s);
        holderPosition = tellOf(s);
        s << static_cast<const RWCollectable*>(&holder);
    }));
    file.openForReading();
    RWCollectable* holder = nullptr;
    file.read([&](auto& s) {
        seekIn(s, holderPosition);
        s >> holder;
    });
    ASSERT_NE(holder, nullptr);
    Nuv_TemplDb db;
    connect(db, file, static_cast<Nuv_DbEntry*>(holder));
    EXPECT_THROW(db.getNPVarsTable(), RWxmsg);
}

TEST_F(Nuv_TemplDbTest, ComparesByIdentityAndKnowsItsDirectory) {
    Nuv_TemplDb a, b;
    const RWCollectable& ra = a;
    EXPECT_EQ(ra.compareTo(&a), 0);
    // Unequal databases are ordered by their addresses.
    EXPECT_EQ(ra.compareTo(&b), &b > &a ? 1 : -1);
    EXPECT_TRUE(ra.isEqual(&a));
    EXPECT_FALSE(ra.isEqual(&b));
    EXPECT_NE(a.hash(), b.hash());

    // With no directory set, the getter throws instead of returning a reference.
    EXPECT_THROW(a.getTemplDir(), RWxmsg);
    Nuv_TemplDir* dir = reinterpret_cast<Nuv_TemplDir*>(&b);  // only its address is used
    setTemplDir(a, dir);
    EXPECT_EQ(&a.getTemplDir(), dir);
}

TEST_F(Nuv_TemplDbTest, InitRegistersTheDatabaseFamilies) {
    RWCollectable::qo_SetMorphologySaving(1);
    Nuv_TemplDb::init();
    // init() turns morphology saving off even though it was switched on just before.
    EXPECT_EQ(RWCollectable::qo_GetMorphologySaving(), 0);
    struct Case {
        RWClassID id;
        const char* name;
    } cases[] = {
        {53, "Nuv_DbEntry"}, {54, "Nuv_NamedDbEntry"}, {2, "Nuv_SharedTable"}, {61, "Nuv_TemplDb"}};
    for (const Case& c : cases) {
        std::unique_ptr<RWCollectable> made(rwCreateFromFactory(c.name));
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made->isA(), c.id);
        // For each family, the factory entry by name and the class ID lookup must agree.
        EXPECT_EQ(rwClassIDFromString(c.name), c.id);
    }
}
