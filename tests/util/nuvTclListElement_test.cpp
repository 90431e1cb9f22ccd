// Writing texts as Tcl list elements.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "nuvUtil.h"

namespace {

// Brackets around the output make an empty result and any stray character visible.
std::string write(const char* text, bool asListElement, bool quoted) {
    std::ostringstream os;
    os << "[";
    Nuv::writeStringAsTclListElement(os, text, asListElement, quoted);
    os << "]";
    return os.str();
}

TEST(NuvTclListElement, Quoting) {
    struct Case {
        const char* text;
        bool asListElement;
        bool quoted;
        const char* expected;
    };
    // As a list element, an empty text becomes "{}". Text holding spaces or characters such as
    // '$', '[', ';', '\' or a leading '#' is braced, while an unbalanced brace is escaped with a
    // backslash instead. With quoted, the text is wrapped in double quotes first, and as a list
    // element those quotes are braced too.
    const Case cases[] = {
        {"amp", true, false, "[amp]"},
        {"", true, false, "[{}]"},
        {"", false, false, "[]"},
        {"", true, true, "[{\"\"}]"},
        {"a b", true, false, "[{a b}]"},
        {"a b", false, false, "[a b]"},
        {"a{b", true, false, "[a\\{b]"},
        {"{a b}", true, false, "[{{a b}}]"},
        {"back\\slash", true, false, "[{back\\slash}]"},
        {"$x[y]", true, false, "[{$x[y]}]"},
        {"a;b", true, false, "[{a;b}]"},
        {"hi", false, true, "[\"hi\"]"},
        {"hi", true, true, "[{\"hi\"}]"},
        {"say \"x\"", false, true, "[\"say \"x\"\"]"},  // nothing escaped
        {"#c", true, false, "[{#c}]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.asListElement << c.quoted);
        EXPECT_EQ(c.expected, write(c.text, c.asListElement, c.quoted));
    }
}

TEST(NuvTclListElement, MatchesTclsOwnListParsing) {
    // Whatever the quoting, Tcl reads the element back as the text.
    const char* texts[] = {"a b", "x\\", "{", "}", "a\"b", "\t\n", "{a} b", "\\{"};
    for (const char* text : texts) {
        std::ostringstream os;
        Nuv::writeStringAsTclListElement(os, text, true, false);
        int argc = 0;
        const char** argv = nullptr;
        // With a null interpreter, Tcl_SplitList leaves no error message; the whole output must
        // parse as exactly one element.
        ASSERT_EQ(TCL_OK, Tcl_SplitList(nullptr, os.str().c_str(), &argc, &argv)) << os.str();
        ASSERT_EQ(1, argc);
        EXPECT_STREQ(text, argv[0]);
        // The element array comes back as one block and is released with Tcl_Free.
        Tcl_Free(reinterpret_cast<char*>(argv));
    }
}

// A long text followed by short ones shows that no earlier call's text is carried into the next.
TEST(NuvTclListElement, ScratchStringsStartEmptyOnEveryCall) {
    std::string big(1000, 'z');
    EXPECT_EQ("[{\"" + big + "\"}]", write(big.c_str(), true, true));
    EXPECT_EQ("[x]", write("x", true, false));
    EXPECT_EQ("[\"y\"]", write("y", false, true));
}

}  // namespace
