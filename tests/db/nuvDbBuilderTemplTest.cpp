// The database builder's templates: construction over a directory, the
// template record and its parts, duplicate treatments, replacement in
// place, and pack codes.
#include <memory>
#include <string>

#include "nuvDbBuilderTestSupport.h"

using namespace nuvbuildertest;
using nuvtest::StderrCapture;
using Access = Nuv_TemplDirTestAccess;

namespace {

// --- Construction ------------------------------------------------------------

TEST(DbBuilderConstruction, NewDatabaseJoinsTheDirectory) {
    // With no database passed in, the builder creates one and enters it into the given directory.
    // The test checks the link from both sides, then the builder's starting values (no errors,
    // mtime 0) and that each setter reads back.
    Nuv_TemplDir dir;
    Nuv_DbBuilder builder(dir, Nuv::DUP_KEEP_WARN);
    Nuv_TemplDb* db = builder.getDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(Access::containsDb(dir, db));
    EXPECT_EQ(&db->getTemplDir(), &dir);
    EXPECT_EQ(builder.getDuplicateTreatment(), Nuv::DUP_KEEP_WARN);
    EXPECT_EQ(builder.getErrorCount(), 0);
    EXPECT_EQ(builder.getMtime(), 0);
    builder.setDuplicateTreatment(Nuv::DUP_THROW);
    // 1LL << 40 is 1099511627776, which does not fit in 32 bits, so this round trip fails if the
    // mtime is narrowed anywhere between setMtime and getMtime.
    builder.setMtime(1LL << 40);
    EXPECT_EQ(builder.getDuplicateTreatment(), Nuv::DUP_THROW);
    EXPECT_EQ(builder.getMtime(), 1LL << 40);
}

TEST(DbBuilderConstruction, GivenDatabaseIsAddedOnlyWhenNew) {
    Nuv_TemplDir dir;
    // Made outside any builder and passed to both builders. The first builder adds it to the
    // directory, and a count still at 1 after the second builder shows that a database already
    // present is not added again.
    Nuv_TemplDb* db = new Nuv_TemplDb;
    {
        Nuv_DbBuilder first(dir, Nuv::DUP_KEEP, db);
        EXPECT_EQ(first.getDatabase(), db);
        EXPECT_EQ(Access::numDbs(dir), 1u);
        // A single netlist definition, so the table count of 1 checked later shows the contents
        // outlived the first builder.
        first.createNetlistDefn(netlist({"n"}));
    }
    // A second builder over the same database: no second copy in the
    // directory, and the builders left the database alone.
    Nuv_DbBuilder second(dir, Nuv::DUP_KEEP, db);
    EXPECT_EQ(Access::numDbs(dir), 1u);
    EXPECT_EQ(db->getNetlistTable().entries(), 1u);
    EXPECT_EQ(&db->getTemplDir(), &dir);
}

// --- Template records --------------------------------------------------------

TEST_F(DbBuilderTest, TemplateRecordRefersToItsParts) {
    // The mtime set before createTemplInfo is the one the template's entry records, which
    // findTemplEntry reads back at the end.
    builder_.setMtime(1234);
    // The list is sized for one slot, and setNPVar fills index 0 with an NPVar the builder makes.
    Nuv_NPVarList* pins = new Nuv_NPVarList(1);
    pins->setNPVar(0, builder_.createNPVar("p", NUV_NPVAR_PIN, "electrical", nullptr,
                                           NUV_STATE_DIR_NONE, nullptr, nullptr));
    // The parts go in this order: name, args, externals, connection points, locals, netlist,
    // library clauses, use clauses, language. Each part is found again through the record's
    // lookups below.
    Nuv_TemplInfo* info =
        builder_.createTemplInfo("amp", numbers({"gain"}), numbers({"temp"}), pins,
                                 numbers({"x", "y"}), netlist({"n1", "n2"}), netlist({"ieee"}),
                                 netlist({"ieee.math_real.all"}), Nuv::LANG_VHDLAMS);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(db().findTempl("amp"), info);
    EXPECT_EQ(info->getDb(), &db());
    EXPECT_STREQ(info->getName(), "amp");
    EXPECT_EQ(info->getLanguage(), Nuv::LANG_VHDLAMS);
    // A newly built record reads -1 as its pack code until setPackCode gives it one.
    EXPECT_EQ(info->getPackCode(), -1);
    ASSERT_NE(info->findSimpleArg("gain", nullptr), nullptr);
    ASSERT_NE(info->findSimpleExternal("temp"), nullptr);
    ASSERT_NE(info->findSimpleLocal("y", nullptr), nullptr);
    ASSERT_NE(info->findConnPt("p"), nullptr);
    ASSERT_NE(info->getNetlist(), nullptr);
    EXPECT_EQ(info->getNetlist()->numNodes(), 2);
    ASSERT_NE(info->getLibraryClauses(), nullptr);
    EXPECT_STREQ(info->getLibraryClauses()->getNode(0), "ieee");
    ASSERT_NE(info->getUseClauses(), nullptr);
    EXPECT_STREQ(info->getUseClauses()->getNode(0), "ieee.math_real.all");

    const Nuv_TemplEntry* entry = db().findTemplEntry("amp");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getMtime(), 1234);
}

TEST_F(DbBuilderTest, TemplateWithoutPartsHasNone) {
    // The templ helper passes null for every part and uses LANG_HARL. Absent parts read back as
    // null rather than as empty lists.
    Nuv_TemplInfo* info = templ("bare");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getArgs(), nullptr);
    EXPECT_EQ(info->getExternals(), nullptr);
    EXPECT_EQ(info->getConnPts(), nullptr);
    EXPECT_EQ(info->getLocals(), nullptr);
    EXPECT_EQ(info->getNetlist(), nullptr);
    EXPECT_EQ(info->getLibraryClauses(), nullptr);
    EXPECT_EQ(info->getUseClauses(), nullptr);
    EXPECT_EQ(info->getPackCode(), -1);
    EXPECT_EQ(info->getLanguage(), Nuv::LANG_HARL);
    // Nothing was entered for the missing parts.
    EXPECT_EQ(db().getParamSharedTable().entries(), 0u);
    EXPECT_EQ(db().getNPVarsTable().entries(), 0u);
    EXPECT_EQ(db().getNetlistTable().entries(), 0u);
}

// --- Duplicates --------------------------------------------------------------

struct DupCase {
    int treatment;
    bool returnsExisting;    // else throws
    const char* stderrText;  // exact, or null to look for `stderrPart`
    const char* stderrPart;
    // Shows how much getErrorCount grows with each duplicate. Over two rounds, a value of 1 gives
    // counts of 1 and then 2.
    int errorsPerDuplicate;
};

// The rows cover these cases: 1 keeps the first template silently, 2 keeps it with a stderr
// message, 3 also counts an error, and 4 throws without writing anything. 7 is reported by the
// builder as an unexpected treatment but still returns the existing record.
const DupCase kDupCases[] = {
    {1, true, "", nullptr, 0},
    {2, true, "Error: Duplicate template \"amp\"\n", nullptr, 0},
    {3, true, "Error: Duplicate template \"amp\"\n", nullptr, 1},
    {4, false, "", nullptr, 0},
    {7, true, nullptr, "Unexpected dup treatment 7", 0},
};

TEST(DbBuilderDuplicates, KeptTemplateTreatments) {
    Nuv::init();
    for (const DupCase& c : kDupCases) {
        SCOPED_TRACE(c.treatment);
        Nuv_TemplDir dir;
        Nuv_DbBuilder builder(dir, static_cast<Nuv::DuplicateTreatment>(c.treatment));
        Nuv_ParamList* firstArgs = new Nuv_ParamList(1);
        firstArgs->setParam(0, builder.createNumberParam("a", nullptr), nullptr);
        Nuv_TemplInfo* first = builder.createTemplInfo("amp", firstArgs, nullptr, nullptr, nullptr,
                                                       nullptr, nullptr, nullptr, Nuv::LANG_HARL);
        ASSERT_NE(first, nullptr);

        // A second round shows the outcome repeats and the error count builds up, rather than only
        // the first duplicate being handled.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            // A definition of the refused block, to see the mapping emptied.
            builder.createEnumDefn(5, 1, literals({"x"}));
            // Each of the seven Counted parts adds one here when destroyed. A total of 7 shows the
            // builder freed every part it was handed, whether it returned or threw.
            int destroyed = 0;
            Nuv_TemplInfo* result = nullptr;
            std::string thrown = "(no throw)";
            // Collects what the builder writes to stderr during the call. Its text is read after
            // the try block, so a thrown case is checked too.
            StderrCapture err;
            try {
                result = builder.createTemplInfo(
                    "amp", new CountedParamList(destroyed), new CountedParamList(destroyed),
                    new CountedNPVarList(destroyed), new CountedParamList(destroyed),
                    new CountedNetlist(destroyed), new CountedNetlist(destroyed),
                    new CountedNetlist(destroyed), Nuv::LANG_VHDLAMS);
            } catch (const RWxmsg& x) {
                thrown = x.why();
            }
            std::string text = err.text();

            EXPECT_EQ(destroyed, 7);  // every part handed in
            if (c.returnsExisting) {
                EXPECT_EQ(result, first);
                EXPECT_EQ(thrown, "(no throw)");
            } else {
                // The exception text matches the stderr message of the keeping treatments but has
                // no trailing newline.
                EXPECT_EQ(thrown, "Error: Duplicate template \"amp\"");
            }
            if (c.stderrText)
                EXPECT_EQ(text, c.stderrText);
            else
                EXPECT_NE(text.find(c.stderrPart), std::string::npos) << text;
            // The count is cumulative across rounds on the same builder, so it is compared with
            // round times the per-duplicate amount.
            EXPECT_EQ(builder.getErrorCount(), round * c.errorsPerDuplicate);

            // The first template is untouched and the mapping is empty.
            EXPECT_EQ(builder.getDatabase()->findTempl("amp"), first);
            ASSERT_NE(first->findSimpleArg("a", nullptr), nullptr);
            EXPECT_EQ(first->getLanguage(), Nuv::LANG_HARL);
            // Enum definition 5 was made before the refused block. Asking for an enum param of it
            // now throws, which shows the refusal emptied the builder's mapping even though the
            // first record was kept.
            EXPECT_THROW(builder.createEnumParam(5, "e", nullptr), RWxmsg);
        }
    }
}

TEST(DbBuilderDuplicates, NamesAreMatchedIgnoringCase) {
    Nuv::init();
    Nuv_TemplDir dir;
    Nuv_DbBuilder builder(dir, Nuv::DUP_KEEP_COUNT);
    Nuv_TemplInfo* first = builder.createTemplInfo("amp", nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, Nuv::LANG_HARL);
    StderrCapture err;
    // The name differs only in case, yet it is still a duplicate. The message quotes the name as
    // given ("AMP"), not as it was stored.
    Nuv_TemplInfo* again = builder.createTemplInfo("AMP", nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, Nuv::LANG_HARL);
    EXPECT_EQ(err.text(), "Error: Duplicate template \"AMP\"\n");
    EXPECT_EQ(again, first);
    EXPECT_EQ(builder.getErrorCount(), 1);
}

// --- Replacement -------------------------------------------------------------

class DbBuilderReplaceTest : public DbBuilderTest {
  protected:
    // Every test in this fixture runs with DUP_REPLACE, so a second block of the same name
    // rebuilds the existing record rather than being refused.
    DbBuilderReplaceTest() : DbBuilderTest(Nuv::DUP_REPLACE) {}
};

TEST_F(DbBuilderReplaceTest, ReplacesInPlaceWithTheCurrentMtime) {
    builder_.setMtime(10);
    Nuv_TemplInfo* first = templ("amp", numbers({"a"}));
    // Pack code 7 is set on the first version only so that its loss can be seen. The rebuilt
    // record reads -1.
    builder_.setPackCode("amp", 7);
    const Nuv_TemplEntry* entry = db().findTemplEntry("amp");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getMtime(), 10);

    builder_.setMtime(20);
    // Enum definition 2 exists only so that, after the replacement, createEnumParam(2, ...) can
    // show the mapping was emptied.
    builder_.createEnumDefn(2, 1, literals({"x"}));
    // The new name is the old record's own: it must survive the rebuild.
    Nuv_TemplInfo* second =
        builder_.createTemplInfo(first->getName(), numbers({"b"}), nullptr, nullptr, nullptr,
                                 netlist({"n"}), nullptr, nullptr, Nuv::LANG_VHDLAMS);

    EXPECT_EQ(second, first);                      // the same record object
    EXPECT_EQ(db().findTemplEntry("amp"), entry);  // and the same entry
    EXPECT_EQ(db().findTempl("amp"), first);
    // The entry's mtime moves from 10 to 20. A replacement stamps the builder's current mtime, not
    // the one the first version had.
    EXPECT_EQ(entry->getMtime(), 20);
    EXPECT_STREQ(first->getName(), "amp");
    // Arg "a" from the first version is gone and "b" is present, so the parts are replaced as a
    // whole rather than merged.
    EXPECT_EQ(first->findSimpleArg("a", nullptr), nullptr);
    EXPECT_NE(first->findSimpleArg("b", nullptr), nullptr);
    EXPECT_NE(first->getNetlist(), nullptr);
    EXPECT_EQ(first->getLanguage(), Nuv::LANG_VHDLAMS);
    EXPECT_EQ(first->getPackCode(), -1);  // a new record starts without one
    EXPECT_EQ(first->getDb(), &db());
    EXPECT_EQ(builder_.getErrorCount(), 0);
    EXPECT_THROW(builder_.createEnumParam(2, "e", nullptr), RWxmsg);  // mapping emptied
}

// --- Pack codes --------------------------------------------------------------

TEST_F(DbBuilderTest, SetPackCode) {
    Nuv_TemplInfo* info = templ("amp");
    builder_.setPackCode("AMP", 42);  // names are found ignoring case
    EXPECT_EQ(info->getPackCode(), 42);
    // An unknown name throws this exact text. The next check shows the failed call left the
    // existing record's code of 42 untouched.
    EXPECT_EQ(thrownText([&] { builder_.setPackCode("nope", 1); }),
              "Error: Template \"nope\" not found in database");
    EXPECT_EQ(info->getPackCode(), 42);
}

}  // namespace
