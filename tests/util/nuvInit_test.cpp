// Class registration through Nuv::init.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "nuvClassId.h"
#include "nuvRw.h"
#include "nuvUtil.h"

namespace {

// Creating through the factory shows the id is registered; the object is deleted at once, and its
// isA must match the id.
bool registered(RWClassID id) {
    std::unique_ptr<RWCollectable> obj(rwCreateFromFactory(id));
    return obj && obj->isA() == id;
}

// The registration flag lasts for the process, so the first call is
// observed in a child.
TEST(NuvInitDeathTest, RegistersOnceThenDoesNothing) {
    // The threadsafe style re-executes the test binary to run only this test, giving the child
    // process-wide state of its own; removing both entries first lets the child see what init
    // itself registers, and its exit code carries the result.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            rwRemoveFromFactory(NUV_CLASSID_RWORDERED);
            rwRemoveFromFactory(NUV_CLASSID_RWSORTEDVECTOR);
            bool ok = !registered(NUV_CLASSID_RWORDERED);
            Nuv::init();
            ok = ok && registered(NUV_CLASSID_RWORDERED) &&
                 registered(NUV_CLASSID_RWSORTEDVECTOR) &&
                 rwClassIDFromString("Nuv_RWOrdered") == NUV_CLASSID_RWORDERED;
            rwRemoveFromFactory(NUV_CLASSID_RWORDERED);
            Nuv::init();  // already done: registers nothing
            ok = ok && !registered(NUV_CLASSID_RWORDERED);
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Calls made in this process leave the entries that are already registered in place.
TEST(NuvInit, RepeatedCallsKeepTheLoadTimeRegistrations) {
    Nuv::init();
    Nuv::init();
    EXPECT_TRUE(registered(NUV_CLASSID_RWORDERED));
    EXPECT_TRUE(registered(NUV_CLASSID_RWSORTEDVECTOR));
}

}  // namespace
