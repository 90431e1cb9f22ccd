// Templates read more than once (each duplicate treatment) and definitions
// shared across template blocks.
#include <string>

#include "nuvParseReadTestSupport.h"

using namespace parsereadtest;

namespace {

// A file with the template amp whose argument gain has the default
// `gain`.
std::string ampFile(const std::string& gain) {
    return "format_version 3\ntemplate amp\n(1)\nnumber gain = # " + gain +
           "\n(0)\n(0)\n(0)\n(0)\n";
}

std::string gainOf(const Nuv_TemplInfo* info) {
    const Nuv_Value* value = nullptr;
    if (info == nullptr || info->findSimpleArg("gain", &value) == nullptr) return "(none)";
    return text(value);
}

class ParseReadSharing : public ParseReadTest {};

TEST_F(ParseReadSharing, DuplicatesUnderEachTreatment) {
    const std::string message = "Error: Duplicate template \"amp\"";
    struct Case {
        Nuv::DuplicateTreatment dup;
        const char* gainAfter;  // the default of gain after the second read
        std::string err;        // written to standard error by the second read
        int errorCount;
    };
    const Case cases[] = {
        {Nuv::DUP_REPLACE, "2", "", 0},
        {Nuv::DUP_KEEP, "1", "", 0},
        {Nuv::DUP_KEEP_WARN, "1", message + "\n", 0},
        {Nuv::DUP_KEEP_COUNT, "1", message + "\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.dup));
        newBuilder(c.dup);
        read(ampFile("1"));
        const Nuv_TemplInfo* first = templ("amp");
        testing::internal::CaptureStderr();
        EXPECT_EQ(read(ampFile("2")), &db());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        // Replacing reuses the record object in place.
        EXPECT_EQ(templ("amp"), first);
        EXPECT_EQ(gainOf(templ("amp")), c.gainAfter);
        EXPECT_EQ(builder_->getErrorCount(), c.errorCount);
    }

    // Treatment 4 throws the message, without position; the first
    // template stays, and the builder reads on.
    newBuilder(Nuv::DUP_THROW);
    read(ampFile("1"));
    EXPECT_EQ(readError(ampFile("2")), message);
    EXPECT_EQ(gainOf(templ("amp")), "1");
    read(
        "format_version 3\ntemplate next\n(1)\nenumdefn 1 { (1) a }\nenum ref 1 e\n"
        "(0)\n(0)\n(0)\n(0)\n");
    EXPECT_TRUE(db().templExists("next"));

    // Duplicates within one file count each time.
    newBuilder(Nuv::DUP_KEEP_COUNT);
    testing::internal::CaptureStderr();
    read(ampFile("1") + ampFile("2").substr(17) + ampFile("3").substr(17));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), message + "\n" + message + "\n");
    EXPECT_EQ(builder_->getErrorCount(), 2);
    EXPECT_EQ(gainOf(templ("amp")), "1");
}

TEST_F(ParseReadSharing, EqualDefinitionsInTwoBlocksAreStoredOnce) {
    read(
        "format_version 3\n"
        "template a\n"
        "(2)\n"
        "enumdefn 1 { (2) lo hi }\n"
        "enum ref 1 e\n"
        "enumdefn 2 { (2) hi lo }\n"
        "enum ref 2 f\n"
        "(0)\n"
        "(1)\n"
        "pin electrical v i p\n"
        "(0)\n"
        "(1)\n"
        "r1 p 0\n"
        "template b\n"
        "(1)\n"
        "enumdefn 5 { (2) lo hi }\n"
        "enum ref 5 g\n"
        "(0)\n"
        "(1)\n"
        "pin electrical v i q\n"
        "(0)\n"
        "(1)\n"
        "r1 p 0\n"
        "template c\n"
        "(1)\n"
        "enumdefn 1 { (2) lo hi }\n"
        "enum ref 1 g\n"
        "(0)\n"
        "(0)\n"
        "(0)\n"
        "(0)\n");
    const Nuv_TemplInfo* a = templ("a");
    const Nuv_TemplInfo* b = templ("b");
    const Nuv_TemplInfo* c = templ("c");
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);

    // The enumeration lo hi is one definition for all three blocks, entered
    // three times; hi lo is another.
    const Nuv_EnumDefn* loHi = a->getArgs()->getDecl(0)->asEnum()->getEnumDefn();
    EXPECT_EQ(b->getArgs()->getDecl(0)->asEnum()->getEnumDefn(), loHi);
    EXPECT_EQ(c->getArgs()->getDecl(0)->asEnum()->getEnumDefn(), loHi);
    EXPECT_EQ(loHi->refCount(), 3);
    EXPECT_NE(a->getArgs()->getDecl(1)->asEnum()->getEnumDefn(), loHi);

    // Equal argument lists (b and c: g of the same enumeration) share one
    // structure definition; so do equal netlists and pin types.
    EXPECT_EQ(b->getArgs(), c->getArgs());
    EXPECT_NE(a->getArgs(), b->getArgs());
    EXPECT_EQ(a->getNetlist(), b->getNetlist());
    EXPECT_EQ(a->getConnPts()->getDecl(0)->getTypeDefn(),
              b->getConnPts()->getDecl(0)->getTypeDefn());
    EXPECT_NE(a->getConnPts(), b->getConnPts());

    // Parameter table: lo hi, hi lo, the arguments of a, those of b and c.
    EXPECT_EQ(db().getParamSharedTable().entries(), 4u);
    // Connection-point table: the pin type, the lists of a and b.
    EXPECT_EQ(db().getNPVarsTable().entries(), 3u);
    EXPECT_EQ(db().getNetlistTable().entries(), 1u);
}

}  // namespace
