// The reader on whole files: the example of the format, the root template,
// version lines, carriage returns, and the file-name forms of readFile
// (a named file, a missing one, standard input).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "nuvParseReadTestSupport.h"

using namespace parsereadtest;

namespace {

// The example file of the format: one HARL template amp.
const char kExample[] =
    "format_version 3\n"
    "template amp\n"
    "language harl\n"
    "(2)\n"
    "number gain = # 10\n"
    "real { 0 1 } k [ (1) 1 * ] = [ (1)\n"
    "! 0.5\n"
    "]\n"
    "(0)\n"
    "(2)\n"
    "pin electrical v i p\n"
    "pin electrical v i m\n"
    "(0)\n"
    "(1)\n"
    "r1 p m\n";

// A file's text with every line end written as carriage return and line
// feed.
std::string withCrLf(const std::string& text) {
    // Inserts '\r' before each '\n', so "a\nb" becomes "a\r\nb". Characters other than line feed
    // are copied unchanged.
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Writes `text` to a new temporary file and returns its name.
std::string tempFile(const std::string& text) {
    // mkstemp replaces the six X characters in place, so returning name gives the created file's
    // real path.
    char name[] = "/tmp/nuvParseReadXXXXXX";
    const int fd = mkstemp(name);
    // EXPECT only records a failure; on -1 the write below fails too, and the mismatch is reported
    // by the next check.
    EXPECT_GE(fd, 0);
    const ssize_t written = write(fd, text.data(), text.size());
    EXPECT_EQ(written, static_cast<ssize_t>(text.size()));
    close(fd);
    return name;
}

class ParseReadExample : public ParseReadTest {};

TEST_F(ParseReadExample, ExampleGivesTheRecordItDescribes) {
    // read returns the database the builder fills, which is the one db() exposes.
    EXPECT_EQ(read(kExample), &db());
    const Nuv_TemplInfo* amp = templ("amp");
    ASSERT_NE(amp, nullptr);
    EXPECT_STREQ(amp->getName(), "amp");
    EXPECT_EQ(amp->getLanguage(), Nuv::LANG_HARL);
    EXPECT_EQ(amp->getPackCode(), -1);
    EXPECT_EQ(amp->getDb(), &db());

    // Arguments: gain = 10, and k, an array of reals in 0..1 over 1..*,
    // whose default is the array of the one real 0.5.
    const Nuv_ParamList* args = amp->getArgs();
    ASSERT_NE(args, nullptr);
    ASSERT_EQ(args->numParams(), 2);
    const Nuv_Value* value = nullptr;
    // findSimpleArg returns the declaration and stores its default value through the pointer.
    const Nuv_ParamDecl* gain = amp->findSimpleArg("gain", &value);
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->getType(false), NUV_PARAM_NUMBER);
    EXPECT_FALSE(gain->isArray());
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->isNumber());
    EXPECT_EQ(text(value), "10");
    // This default is not a composite field, so it has no field name.
    EXPECT_EQ(value->getFieldName(), nullptr);

    const Nuv_ParamDecl* k = amp->findSimpleArg("k", &value);
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->asArray(), nullptr);
    EXPECT_EQ(k->getType(false), NUV_PARAM_REAL);
    const Nuv_ArrayDefn* array = k->asArray()->getArrayDefn();
    ASSERT_EQ(array->getNumDimensions(), 1);
    EXPECT_EQ(array->getBound(0), 1);
    // The "*" upper bound of 1..* is stored as 2147483647.
    EXPECT_EQ(array->getBound(1), 2147483647);  // open
    EXPECT_EQ(array->getActualTypename(), nullptr);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->asArray(), nullptr);
    ASSERT_EQ(value->asArray()->numValues(), 1);
    EXPECT_EQ(value->asArray()->getValue(0)->isA(), NUV_CLASSID_REALVALUE);
    EXPECT_EQ(text(value->asArray()->getValue(0)), "0.5");

    // Sections read from empty lists, and clauses the text never gives, all come back as null
    // rather than as empty objects.
    EXPECT_EQ(amp->getExternals(), nullptr);
    EXPECT_EQ(amp->getLocals(), nullptr);
    EXPECT_EQ(amp->getLibraryClauses(), nullptr);
    EXPECT_EQ(amp->getUseClauses(), nullptr);

    // Two electrical pins p and m sharing one connection-point type.
    const Nuv_NPVarList* pins = amp->getConnPts();
    ASSERT_NE(pins, nullptr);
    ASSERT_EQ(pins->numNPVars(), 2);
    const char* const names[] = {"p", "m"};
    for (int i = 0; i < 2; ++i) {
        const Nuv_NPVarDecl* pin = pins->getDecl(i);
        EXPECT_STREQ(pin->getName(), names[i]);
        EXPECT_TRUE(pin->isPin());
        EXPECT_STREQ(pin->getPintypeName(), "electrical");
        EXPECT_STREQ(pin->getAcrossName(), "v");
        EXPECT_STREQ(pin->getThroughName(), "i");
        EXPECT_EQ(pin->getDirection(), NUV_STATE_DIR_UNKNOWN);
        EXPECT_FALSE(pin->isArray());
    }
    // Both pins refer to one shared type definition, which counts its two users.
    EXPECT_EQ(pins->getDecl(0)->getTypeDefn(), pins->getDecl(1)->getTypeDefn());
    EXPECT_EQ(pins->getDecl(0)->getTypeDefn()->refCount(), 2);

    const Nuv_Netlist* netlist = amp->getNetlist();
    ASSERT_NE(netlist, nullptr);
    ASSERT_EQ(netlist->numNodes(), 1);
    EXPECT_STREQ(netlist->getNode(0), "r1 p m");

    // Empty sections print as "(none)", and the array parameter prints as k[1:*]=[0.5].
    EXPECT_EQ(dump(*amp, 1),
              "template amp\n"
              "# Template arguments...\n"
              "number gain=10\n"
              "real {0 1} k[1:*]=[0.5]\n"
              "# Externals...\n"
              "(none)\n"
              "# Connection Points...\n"
              "pin electrical p\n"
              "pin electrical m\n"
              "# Local declarations...\n"
              "(none)\n"
              "# Netlist...\n"
              "r1 p m\n"
              "\n"
              "\n");
}

TEST_F(ParseReadExample, CarriageReturnsAreIgnored) {
    read(kExample);
    const std::string expected = dump(*templ("amp"), 1) + dump(*templ("amp"), 0);
    // A fresh builder with DUP_REPLACE rereads the same template name so the CRLF version can be
    // compared with the first.
    newBuilder(Nuv::DUP_REPLACE);
    read(withCrLf(kExample));
    ASSERT_NE(templ("amp"), nullptr);
    EXPECT_EQ(dump(*templ("amp"), 1) + dump(*templ("amp"), 0), expected);
}

TEST_F(ParseReadExample, RootTemplateName) {
    // A block whose template name is <ROOT>, with all five lists empty.
    const std::string text = "format_version 3\ntemplate <ROOT>\n(0)\n(0)\n(0)\n(0)\n(0)\n";
    // Derived from the file name without a root template name...
    read(text, "models/amp.3.qo_nuv");
    // Without a given name, the last path component wrapped in angle brackets becomes the template
    // name.
    EXPECT_NE(templ("<amp.3.qo_nuv>"), nullptr);
    EXPECT_EQ(templ("<ROOT>"), nullptr);
    // ...or the one given.
    read(text, "models/amp.3.qo_nuv", "<amp.qsr>");
    EXPECT_NE(templ("<amp.qsr>"), nullptr);
    // Messages keep showing <ROOT>.
    const std::string bad = "format_version 3\ntemplate <ROOT>\n(1)\n= 1\n";
    // The message names <ROOT>, and the block start is measured from the <ROOT> marker in the
    // text.
    expectPositioned(readError(bad),
                     "Invalid token 31" + where(after(bad, "\n="), "<ROOT>", after(bad, "<ROOT>")));
}

TEST_F(ParseReadExample, VersionLines) {
    // A file holding only its version line leaves the database unchanged.
    EXPECT_EQ(read("format_version 3"), &db());
    EXPECT_EQ(read("format_version 3\n"), &db());
    EXPECT_FALSE(db().templExists("amp"));

    // Every version line is checked, also between blocks.
    const std::string block = "template a\n(0)\n(0)\n(0)\n(0)\n(0)\n";
    // A version line after a block is accepted and checked like the first.
    EXPECT_EQ(read("format_version 3\n" + block + "format_version 3\n"), &db());
    EXPECT_TRUE(db().templExists("a"));
    EXPECT_EQ(readError("format_version 4\n" + block),
              "File format version 4 does not match supported version of 3");
    EXPECT_EQ(readError("format_version 3\n" + block + "format_version 4\n"),
              "File format version 4 does not match supported version of 3");
    // A version that is not a number is reported as 0.
    EXPECT_EQ(readError("format_version x\n"),
              "File format version 0 does not match supported version of 3");

    // A missing version line, the empty input included.
    EXPECT_EQ(readError(""),
              "Expected format version in \"" + std::string(kFile) + "\" (at stream position -1)");
    // The message names the stream (kFile) and the position where the version line was expected.
    // The empty input above gives -1.
    EXPECT_EQ(readError("\n(0)\n"),
              "Expected format version in \"" + std::string(kFile) + "\" (at stream position 2)");
    EXPECT_EQ(readError(block),
              "Expected format version in \"" + std::string(kFile) + "\" (at stream position 9)");
}

// A CRLF copy of the example on disk. The nullptr root name leaves no root template name given.
TEST_F(ParseReadExample, NamedFile) {
    const std::string name = tempFile(withCrLf(kExample));
    EXPECT_EQ(Nuv_Parse::readFile(*builder_, name.c_str(), nullptr), &db());
    ASSERT_NE(templ("amp"), nullptr);
    EXPECT_STREQ(templ("amp")->getNetlist()->getNode(0), "r1 p m");
    std::remove(name.c_str());

    // An unopenable path raises RWxmsg, whose text carries the system error description.
    try {
        Nuv_Parse::readFile(*builder_, "/nonexistent/amp.3.qo_nuv", nullptr);
        ADD_FAILURE() << "no error";
    } catch (const RWxmsg& e) {
        EXPECT_STREQ(e.why(),
                     "Error: Bad input open on \"/nonexistent/amp.3.qo_nuv\": No such file or "
                     "directory");
    }
}

// The name "-" makes readFile read standard input. stdin is redirected with freopen, and
// cin.clear() resets any end-of-file or failure state left by the previous read.
TEST_F(ParseReadExample, StandardInput) {
    const std::string good = tempFile(kExample);
    const std::string bad = tempFile("format_version 3\n(0)\n");
    ASSERT_NE(std::freopen(good.c_str(), "r", stdin), nullptr);
    std::cin.clear();
    EXPECT_EQ(Nuv_Parse::readFile(*builder_, "-", nullptr), &db());
    EXPECT_TRUE(db().templExists("amp"));

    ASSERT_NE(std::freopen(bad.c_str(), "r", stdin), nullptr);
    std::cin.clear();
    try {
        Nuv_Parse::readFile(*builder_, "-", nullptr);
        ADD_FAILURE() << "no error";
    } catch (const RWxmsg& e) {
        // Position 18 lies just past the "(" that stands where "template" must be. The stream is
        // labelled "(stdin)", and no template is named.
        expectPositioned(e.why(), "Condition \"token == NUV_TOKEN_TEMPLATE\" failed" +
                                      where(18, nullptr, 0, "(stdin)"));
    }
    // Points stdin at /dev/null so nothing read later gets the removed temporary files.
    std::freopen("/dev/null", "r", stdin);
    std::cin.clear();
    std::remove(good.c_str());
    std::remove(bad.c_str());
}

}  // namespace
