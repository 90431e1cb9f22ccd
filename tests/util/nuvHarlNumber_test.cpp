// HARL number conversion.
#include <gtest/gtest.h>

#include <string>

#include "nuvInterp.h"
#include "nuvUtil.h"

namespace {

// Passed as the value the inf words stand for; '-inf' in any letter case yields its negation.
const double INF_VALUE = 1.0e308;
// Passed as the value that 'undef' stands for, in either letter case.
const double UNDEF_VALUE = 1.0e300;

TEST(NuvHarlNumber, WordsAndNumbers) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"undef", UNDEF_VALUE}, {"UNDEF", UNDEF_VALUE}, {"inf", INF_VALUE}, {"INF", INF_VALUE},
        {"-Inf", -INF_VALUE},   {"-INF", -INF_VALUE},   {"1.5", 1.5},       {"-2e3", -2000.0},
        {" 42 ", 42.0},         {"0x10", 16.0},  // Tcl's own syntax
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double out = 0;
        // Both overloads run on every case: the one without an interpreter reports through its
        // bool result, the one with it through a Tcl code.
        EXPECT_TRUE(Nuv::convertHarlNumber(c.text, &out, INF_VALUE, UNDEF_VALUE));
        EXPECT_EQ(c.expected, out);
        Tcl_Interp* interp = Nuv_Interp::getScratchInterp();
        out = 0;
        EXPECT_EQ(TCL_OK, Nuv::convertHarlNumber(interp, c.text, &out, INF_VALUE, UNDEF_VALUE));
        EXPECT_EQ(c.expected, out);
    }
}

TEST(NuvHarlNumber, RejectionsLeaveTclsMessage) {
    // Near misses: a unit suffix, empty text, a word longer than undef, a space after the sign,
    // and two decimal points.
    const char* bad[] = {"1k", "", "undefined", "- inf", "abc", "1.5.2"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        double out = 0;
        EXPECT_FALSE(Nuv::convertHarlNumber(text, &out, INF_VALUE, UNDEF_VALUE));
        Tcl_Interp* interp = Nuv_Interp::getScratchInterp();
        EXPECT_EQ(TCL_ERROR, Nuv::convertHarlNumber(interp, text, &out, INF_VALUE, UNDEF_VALUE));
        // The interpreter's result must quote the rejected text; for the empty text find always
        // succeeds.
        EXPECT_NE(std::string::npos, std::string(Tcl_GetStringResult(interp)).find(text));
    }
}

}  // namespace
