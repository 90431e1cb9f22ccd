/*
 * Exercises Nuv_DString as a wrapper over a Tcl dynamic string: storage it owns or borrows,
 * chained edits that return the object, Tcl list building, case folding, and moving text to and
 * from an interpreter result. Each test builds its own strings; only the scratch interpreter is
 * shared, and the transfer test leaves its result set.
 */
#include <gtest/gtest.h>

#include <string>

#include "nuvDString.h"
#include "nuvInterp.h"

namespace {

TEST(NuvDString, ConstructionAndCopy) {
    Nuv_DString empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_STREQ("", empty.value());
    Nuv_DString null(nullptr);
    EXPECT_EQ(0, null.length());

    // Long enough to leave Tcl's static space, with an embedded NUL.
    std::string big(500, 'x');
    // The NUL at index 10 shows that the stored length, not a terminator, governs append and copy:
    // a C-string read would stop after 10 bytes.
    big[10] = '\0';
    Nuv_DString a;
    a.append(big.data(), static_cast<int>(big.size()));
    Nuv_DString copy(a);
    EXPECT_EQ(500, copy.getLength());
    EXPECT_EQ(big, std::string(copy.value(), copy.length()));
    // Truncating the source after copying shows that the copy has its own buffer, since it still
    // holds all 500 bytes.
    a.trunc(0);
    EXPECT_EQ(500, copy.length());  // independent storage
    EXPECT_NE(a.dstring(), copy.dstring());
}

TEST(NuvDString, BorrowedStringIsNeitherInitialisedNorFreed) {
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    Tcl_DStringAppend(&ds, "kept", -1);
    {
        // Built from a pointer, the wrapper edits the caller's Tcl_DString in place and leaves it
        // alive when it goes out of scope, so the test must free it.
        Nuv_DString wrap(&ds);
        EXPECT_EQ(&ds, wrap.dstring());
        EXPECT_STREQ("kept", wrap.value());
        wrap.append(" more");
    }
    EXPECT_STREQ("kept more", Tcl_DStringValue(&ds));
    Tcl_DStringFree(&ds);
}

TEST(NuvDString, EditingChains) {
    Nuv_DString s("ab");
    s.append("cdef", 2).append("!").trunc(3);
    EXPECT_STREQ("abc", static_cast<const char*>(s));
    s.trunc(10);  // not shorter: no effect
    EXPECT_EQ(3, s.length());
    s.setLength(1);
    EXPECT_STREQ("a", s.value());
    s.free();
    EXPECT_TRUE(s.isEmpty());
    // init() called after an append resets the string to empty.
    s.append("x").init();
    EXPECT_TRUE(s.isEmpty());
}

TEST(NuvDString, ListElementsAndSublists) {
    Nuv_DString s;
    s.appendElement("a").appendElement("b c").appendElement("");
    // The braces around "b c", the empty element and the sublist, and the backslash before the
    // lone "{", are Tcl list quoting, so the value reads back as four elements.
    s.startSublist().appendElement("x").appendElement("{y").endSublist();
    EXPECT_STREQ("a {b c} {} {x \\{y}", s.value());
}

TEST(NuvDString, CaseFoldingKeepsOtherBytes) {
    // The byte \xC4, the digit, the underscore and "!" come through both foldings unchanged; only
    // the letters change.
    Nuv_DString s("MiXeD 1_\xC4!");
    EXPECT_STREQ("mixed 1_\xC4!", s.toLower().value());
    EXPECT_STREQ("MIXED 1_\xC4!", s.toUpper().value());
}

TEST(NuvDString, InterpreterResultTransfer) {
    Tcl_Interp* interp = Nuv_Interp::getScratchInterp();
    Tcl_SetResult(interp, const_cast<char*>("from tcl"), TCL_VOLATILE);
    Nuv_DString s("old");
    // getResult moves the interpreter result in, replacing "old" and emptying the interpreter;
    // result() below moves the text back and empties the string.
    s.getResult(interp);
    EXPECT_STREQ("from tcl", s.value());
    EXPECT_STREQ("", Tcl_GetStringResult(interp));
    s.append(" back").result(interp);
    EXPECT_STREQ("from tcl back", Tcl_GetStringResult(interp));
    EXPECT_TRUE(s.isEmpty());
}

TEST(NuvDString, Conversions) {
    Nuv_DString s("text");
    // The non-const and const conversions both yield the wrapped Tcl_DString itself.
    Tcl_DString* ds = s;
    const Nuv_DString& cs = s;
    const Tcl_DString* cds = cs;
    EXPECT_EQ(ds, cds);
    EXPECT_EQ(ds, s.dstring());
    EXPECT_STREQ("text", Tcl_DStringValue(ds));
}

}  // namespace
