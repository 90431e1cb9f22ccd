// The reader's failures: every check with its exact message and position,
// the templates read before a failure, and reading on with the same builder
// after one.
#include <string>
#include <vector>

#include "nuvParseReadTestSupport.h"

using namespace parsereadtest;

namespace {

// Every case starts from this version line and template header. For in-template cases, expectCase
// places the block start just past "template amp" in this text.
const std::string kHead = "format_version 3\ntemplate amp\n";
// A count of zero, which closes a section with no entries. Appending it skips to the next section,
// because the sections come in a fixed order: arguments, externals, connection points, locals,
// netlist.
const std::string kRest = "(0)\n";  // an empty list or a node list of none

// Where a case expects its failure: after the first occurrence of the
// marker, at it, or with the input no longer good (position -1).
enum Place { AFTER, AT, BAD };

// One malformed input and the failure it must raise. label names the row in the trace. marker and
// place pick the expected position. inTemplate is false only for failures that come before a
// template name has been read, so their message carries a bare position.
struct ErrorCase {
    const char* label;
    std::string text;
    std::string message;
    Place place;
    std::string marker;
    bool inTemplate;
};

class ParseReadErrors : public ParseReadTest {
  protected:
    // The expected text is the message plus a position suffix. With BAD the position is -1. With
    // AFTER or AT it is found from the first occurrence of marker. The suffix also names template
    // amp when inTemplate is set.
    void expectCase(const ErrorCase& c) {
        SCOPED_TRACE(c.label);
        const long position =
            c.place == BAD ? -1
                           : (c.place == AFTER ? after(c.text, c.marker) : at(c.text, c.marker));
        // For in-template failures, where() is given the template name and the offset of its block
        // start, taken from kHead. That matches kHead being the prefix of every such text.
        const std::string place =
            c.inTemplate ? where(position, "amp", after(kHead, "template amp")) : where(position);
        expectPositioned(readError(c.text), c.message + place);
    }
};

TEST_F(ParseReadErrors, EveryCheckWithItsMessageAndPosition) {
    // Prefixes that stop just before a given section. args is kHead alone, so the next count is
    // the parameter list.
    const std::string args = kHead;                      // the arguments follow
    // Two empty lists, for the arguments and the externals, bring the reader to the connection
    // points.
    const std::string points = kHead + kRest + kRest;    // the connection points follow
    // Two more empty lists, for the connection points and the locals, bring it to the netlist.
    const std::string netlist = points + kRest + kRest;  // the netlist follows
    // Common prefix of every failed-condition message.
    const std::string cond = "Condition \"";
    // Rows whose input ends mid-token expect BAD (-1), because the stream is no longer good when
    // the check fails. "clause count" reuses the numNodes message for a library clause count. The
    // last row builds its text with an explicit length of 28 so the embedded NUL survives. The
    // enumerator then reads as empty and fails at " b }".
    const std::vector<ErrorCase> cases = {
        {"not a template", "format_version 3\n(0)\n", cond + "token == NUV_TOKEN_TEMPLATE\" failed",
         AFTER, "(", false},
        {"template name", "format_version 3\ntemplate ", cond + "token != NUV_TOKEN_ERROR\" failed",
         BAD, "", false},
        {"parameter name", args + "(1)\nnumber", cond + "token != NUV_TOKEN_ERROR\" failed", BAD,
         "", true},
        {"pin type name", points + "(1)\npin ", cond + "token != NUV_TOKEN_ERROR\" failed", BAD, "",
         true},
        {"language", kHead + "language vhdl\n(0)\n", "Unknown language type", AFTER, "vhdl", true},
        {"token in a list", args + "(1)\n= 1\n", "Invalid token 31", AFTER, "(1)\n=", true},
        {"} in a list", args + "(1)\n}\n", "Invalid token 4", AFTER, "}", true},
        {"token for a value", args + "(1)\nnumber a = (\n", "Invalid token 29", AFTER, "= (", true},
        {"value at the end", args + "(1)\nnumber a = ", "Invalid token 8", BAD, "", true},
        {"parameter count", args + "(2)\nnumber a\n", cond + "index == numParams\" failed", BAD, "",
         true},
        {"connection-point count", points + "(2)\npin e v i p\n",
         cond + "index == numNPVars\" failed", BAD, "", true},
        {"node count", netlist + "(2)\nr1 a b\n", cond + "index == numNodes\" failed", BAD, "",
         true},
        {"npvar kind", points + "(1)\nnumber x\n", "Unknown npvar type.", AFTER, "\nnumber ", true},
        {"state direction", points + "(1)\nstate volt pin s\n", "Unknown state direction.", AFTER,
         "volt pin ", true},
        {"array value count", args + "(1)\nnumber a = [ (-1)\n", cond + "numItems >= 0\" failed",
         AFTER, "(-1)", true},
        {"composite value count", args + "(1)\nnumber a = { (-1)\n",
         cond + "numItems >= 0\" failed", AFTER, "(-1)", true},
        {"parameter list count", args + "(-1)\n", cond + "numParams >= 0\" failed", AFTER, "(-1)",
         true},
        {"connection-point list count", points + "(-1)\n", cond + "numNPVars >= 0\" failed", AFTER,
         "(-1)", true},
        {"node list count", netlist + "(-1)\n", cond + "numNodes >= 0\" failed", AFTER, "(-1)",
         true},
        {"clause count", kHead + "library \n(-2)\n", cond + "numNodes >= 0\" failed", AFTER, "(-2)",
         true},
        {"no dimensions", args + "(1)\nnumber a [ (0) ]\n", cond + "numDimensions > 0\" failed",
         AFTER, "[ (0)", true},
        {"open low bound", args + "(1)\nnumber a [ (1) * 5 ]\n",
         cond + "(boundIndex & 1) == 1\" failed", AT, "* 5", true},
        {"too few bounds", args + "(1)\nnumber a [ (2) 1 5 ]\n",
         cond + "boundIndex == 2 * numDimensions\" failed", AT, "]", true},
        {"enum body start", args + "(1)\nenumdefn 1 ( (1) a }\n",
         cond + "token == NUV_TOKEN_BEGIN_LIST\" failed", AFTER, "1 (", true},
        {"structure body start", args + "(1)\nstrucdefn 1 [ (1) number f }\n",
         cond + "token == NUV_TOKEN_BEGIN_LIST\" failed", AFTER, "1 [", true},
        {"enum body end", args + "(1)\nenumdefn 1 { (1) a ]\n",
         cond + "token == NUV_TOKEN_END_LIST\" failed", AFTER, "a ]", true},
        {"structure body end", args + "(1)\nstrucdefn 1 { (1) number f ]\n",
         cond + "token == NUV_TOKEN_END_LIST\" failed", AFTER, "f ]", true},
        {"empty body without }", args + "(1)\nuniondefn 1 { (0)\nnumber f\n",
         cond + "token == NUV_TOKEN_END_LIST\" failed", AFTER, "\nnumber ", true},
        {"real range end", args + "(1)\nreal { 0 1 ] r\n",
         cond + "token == NUV_TOKEN_END_LIST\" failed", AFTER, "1 ]", true},
        {"integer range end", args + "(1)\ninteger { 0 1 ] r\n",
         cond + "token == NUV_TOKEN_END_LIST\" failed", AFTER, "1 ]", true},
        {"pin range end", points + "(1)\npin e { 0 1 ] v i p\n",
         cond + "token == NUV_TOKEN_END_LIST\" failed", AFTER, "1 ]", true},
        {"composite value end", args + "(1)\nnumber a = { (1)\n# 1\n]\n",
         cond + "token == NUV_TOKEN_END_LIST\" failed", AFTER, "1\n]", true},
        {"array part end", args + "(1)\nnumber a [ (1) 0 5 }\n",
         cond + "token == NUV_TOKEN_END_ARRAY\" failed", AFTER, "5 }", true},
        {"array value end", args + "(1)\nnumber a = [ (1)\n# 1\n}\n",
         cond + "token == NUV_TOKEN_END_ARRAY\" failed", AFTER, "1\n}", true},
        {"local index", args + "(1)\nenumdefn x { (1) a }\n", "Stream operation failed", BAD, "",
         true},
        {"bound", args + "(1)\nnumber a [ (1) 0 x ]\n", "Stream operation failed", BAD, "", true},
        {"integer range", args + "(1)\ninteger { 0 x } i\n", "Stream operation failed", BAD, "",
         true},
        {"value text at the end", args + "(1)\nnumber a = #", "Stream operation failed", BAD, "",
         true},
        {"range word at the end", args + "(1)\nreal { 0", "Stream operation failed", BAD, "", true},
        // Checks of this reader beyond the list above.
        {"undefined local index", args + "(2)\nenumdefn 1 { (1) a }\nenum ref 3 e\n",
         "Local index 3 not defined", AFTER, "ref 3", true},
        {"struc ref to itself", args + "(1)\nstrucdefn 1 { (1) struc ref 1 s }\n",
         "Local index 1 not defined", AFTER, "ref 1", true},
        {"enumerator count", args + "(1)\nenumdefn 1 { (-1) }\n",
         cond + "numEnumerators >= 0\" failed", AFTER, "(-1)", true},
        {"empty enumerator", args + "(1)\nenumdefn 1 { (2) a }\n",
         cond + "token != NUV_TOKEN_ERROR\" failed", AT, "}", true},
        // Empty as a text: it could be saved but never read back.
        {"enumerator beginning with NUL",
         args + std::string("(1)\nenumdefn 1 { (2) \0a b }\n", 28),
         cond + "token != NUV_TOKEN_ERROR\" failed", AT, " b }", true},
    };
    // SCOPED_TRACE inside expectCase tags any mismatch with the row's label, so one failing row
    // does not hide the others.
    for (const ErrorCase& c : cases) expectCase(c);
}

// A count far beyond the input makes the reader read on to the failure
// that must come, without allocating for the count.
TEST_F(ParseReadErrors, HugeCounts) {
    // Same message prefix as in the per-check table.
    const std::string cond = "Condition \"";
    // Each count is far larger than the input, so every row fails where the text runs out or a
    // wrong token appears. In "dimensions", 1073741824 doubled is 2147483648, one past 2147483647,
    // the largest count the other rows use. The expected failure is still the bound-count check at
    // "]".
    const std::vector<ErrorCase> cases = {
        {"parameters", kHead + "(2147483647)\nnumber a\n", cond + "index == numParams\" failed",
         BAD, "", true},
        {"bad parameter", kHead + "(2000000000)\nnumber a\n)\n", "Invalid token 3", AFTER, "a\n)",
         true},
        {"connection points", kHead + kRest + kRest + "(2147483647)\nvar v a\n",
         cond + "index == numNPVars\" failed", BAD, "", true},
        {"nodes", kHead + kRest + kRest + kRest + kRest + "(2147483647)\nr1 a b\n",
         cond + "index == numNodes\" failed", BAD, "", true},
        {"enumerators", kHead + "(1)\nenumdefn 1 { (2147483647) a b }\n",
         cond + "token != NUV_TOKEN_ERROR\" failed", AT, "}", true},
        {"array items", kHead + "(1)\nnumber a = [ (2147483647)\n# 1\n]\n", "Invalid token 3",
         AFTER, "1\n]", true},
        {"composite items", kHead + "(1)\nnumber a = { (2147483647)\n# 1\n}\n", "Invalid token 4",
         AFTER, "1\n}", true},
        {"dimensions", kHead + "(1)\nnumber a [ (1073741824) 1 2 ]\n",
         cond + "boundIndex == 2 * numDimensions\" failed", AT, "]", true},
        {"more dimensions", kHead + "(1)\nnumber a [ (2147483647) 1 2 ]\n",
         cond + "boundIndex == 2 * numDimensions\" failed", AT, "]", true},
    };
    // Each row runs under its own trace label, as in the per-check table.
    for (const ErrorCase& c : cases) expectCase(c);
}

TEST_F(ParseReadErrors, NestingTooDeep) {
    // base is the offset where the first "[ (1)\n" opening begins, right after "= ".
    std::string text = kHead + "(1)\nnumber a = ";
    const long base = static_cast<long>(text.size());
    // Each opening is 6 characters. The expected position base + 255*6 + 1 lies just past the "["
    // of the 256th opening. For example, with 255 whole openings skipped, 1530 characters plus
    // one.
    for (int i = 0; i < 300; ++i) text += "[ (1)\n";
    // The parameter list is level 1; the 256th array value would be 257.
    expectPositioned(readError(text), "Condition \"depth < 256\" failed" +
                                          where(base + 255 * 6 + 1, "amp", after(kHead, "amp")));

    // 255 levels of values are read.
    std::string deep = kHead + "(1)\nnumber a = ";
    // 254 array levels plus the composite below make 255 value levels. That is the deepest the
    // reader accepts.
    for (int i = 0; i < 254; ++i) deep += "[ (1)\n";
    // The innermost value is a composite with one field named inner, so the walk below can confirm
    // it reached the bottom.
    deep += "{ (1)\n=inner # 1\n}\n";
    // Closes the 254 arrays opened above.
    for (int i = 0; i < 254; ++i) deep += "]\n";
    // The four empty lists stand for the externals, connection points, locals and netlist.
    read(deep + "(0)\n(0)\n(0)\n(0)\n");
    const Nuv_Value* value = templ("amp")->getArgs()->getValue(0);
    // The null check in the loop condition stops the walk at a missing value, and the ASSERT after
    // it then ends the test instead of dereferencing null.
    for (int i = 0; i < 254 && value != nullptr; ++i) {
        ASSERT_NE(value->asArray(), nullptr);
        value = value->asArray()->getValue(0);
    }
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->asComposite(), nullptr);
    // Reaching this field name shows that all 255 levels were stored, not just parsed.
    EXPECT_STREQ(value->asComposite()->getValue(0)->getFieldName(), "inner");
}

TEST_F(ParseReadErrors, TemplatesBeforeTheFailureStayIntact) {
    // A complete template that touches local definitions, an enum default, an array declaration
    // with a default value, a pin and a node.
    const std::string good =
        "format_version 3\n"
        "template first\n"
        "(2)\n"
        "enumdefn 1 { (2) on off }\n"
        "enum ref 1 sw = ? on\n"
        "number gain [ (1) 1 4 ] = [ (1)\n# 2\n]\n"
        "(0)\n"
        "(1)\n"
        "pin electrical v i p\n"
        "(0)\n"
        "(1)\n"
        "r1 p 0\n";
    read(good);
    // The two dump forms together act as the reference state of template first.
    const std::string expected = dump(*templ("first"), 1) + dump(*templ("first"), 0);

    // The same template, then a block that fails after it has made
    // definitions, declarations and values of every kind.
    newBuilder(Nuv::DUP_REPLACE);
    // Block second fails only at the end. Its array value has two items but closes with "}"
    // instead of "]", after the enum, structure and their values have all been read.
    const std::string bad = good +
                            "template second\n"
                            "(3)\n"
                            "enumdefn 1 { (2) a b }\n"
                            "strucdefn 2 { (1) number f }\n"
                            "enum ref 1 e = ? a\n"
                            "struc ref 2 s = { (1)\n=f # 1\n}\n"
                            "number v [ (1) 0 1 ] = [ (2)\n# 1\n! oops\n}\n";
    // The position is just past "oops\n}", reported with template second and its block start.
    expectPositioned(readError(bad),
                     "Condition \"token == NUV_TOKEN_END_ARRAY\" failed" +
                         where(after(bad, "oops\n}"), "second", after(bad, "template second")));
    ASSERT_NE(templ("first"), nullptr);
    EXPECT_FALSE(db().templExists("second"));
    // Template first must dump exactly as before, unchanged by the partial block that followed it.
    EXPECT_EQ(dump(*templ("first"), 1) + dump(*templ("first"), 0), expected);

    // The failed block left nothing behind: the next read with the same
    // builder defines local index 1 afresh and reads cleanly.
    testing::internal::CaptureStderr();
    // Template third defines local index 1 again, this time with three enumerators, in the same
    // builder that saw second's local 1.
    read("format_version 3\ntemplate third\n(1)\nenumdefn 1 { (3) x y z }\nenum ref 1 t\n" + kRest +
         kRest + kRest + kRest);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(templ("third"), nullptr);
    const Nuv_ParamDecl* t = templ("third")->getArgs()->getDecl(0);
    ASSERT_NE(t->asEnum(), nullptr);
    ASSERT_EQ(t->asEnum()->numEnumerators(), 3);
    // Enumerator z at index 2 shows that the new definition was used.
    EXPECT_STREQ(t->asEnum()->getEnumerator(2), "z");
    EXPECT_TRUE(db().templExists("first"));
    EXPECT_FALSE(db().templExists("\n"));

    // The reading context starts cleared: a failure outside a block names
    // no template.
    const std::string outside = "format_version 3\n}\n";
    // where() gets no template name here, which shows the context was not left on third.
    expectPositioned(readError(outside), "Condition \"token == NUV_TOKEN_TEMPLATE\" failed" +
                                             where(after(outside, "}")));
}

}  // namespace
