#include <gtest/gtest.h>

#include "nuvInterp.h"

namespace {

TEST(NuvInterp, OneInterpreterResetOnEveryCall) {
    Tcl_Interp* interp = Nuv_Interp::getScratchInterp();
    ASSERT_NE(nullptr, interp);
    ASSERT_EQ(TCL_OK, Tcl_Eval(interp, "set x 41; incr x"));
    EXPECT_STREQ("42", Tcl_GetStringResult(interp));
    EXPECT_EQ(interp, Nuv_Interp::getScratchInterp());
    EXPECT_STREQ("", Tcl_GetStringResult(interp));
    // Variables persist: it is the same interpreter, not a fresh one.
    ASSERT_EQ(TCL_OK, Tcl_Eval(interp, "set x"));
    EXPECT_STREQ("42", Tcl_GetStringResult(interp));
}

}  // namespace
