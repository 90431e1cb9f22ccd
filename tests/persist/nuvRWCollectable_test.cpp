// Nuv_RWCollectable refuses the operations nuv's classes must not be asked
// for: each reports an internal error on standard error, from nuvCollect
// with its own line, and answers null or 0 without throwing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "nuvRWCollectable.h"

namespace {

class Probe : public Nuv_RWCollectable {
  public:
    RWCollectable* newSpecies() const override { return new Probe; }
    void restoreGuts(RWvistream&) override {}
    void restoreGuts(RWFile&) override {}
    void saveGuts(RWvostream&) const override {}
    void saveGuts(RWFile&) const override {}
};

}  // namespace

// recursiveStoreSize is hidden by a private refusal that no caller can
// name; an explicit instantiation may name a private member, which lets the
// test reach it.
template <RWspace (Nuv_RWCollectable::*Fn)() const>
struct RecursiveStoreSizeOf {
    friend RWspace callRecursiveStoreSize(const Nuv_RWCollectable& c) { return (c.*Fn)(); }
};
template struct RecursiveStoreSizeOf<&Nuv_RWCollectable::recursiveStoreSize>;
RWspace callRecursiveStoreSize(const Nuv_RWCollectable& c);

namespace {

TEST(NuvRWCollectable, RefusalsReportAndAnswerNeutrally) {
    unsetenv("NUV_PROBLEM_ABORTS");
    Probe probe;
    Probe other;
    const RWCollectable& base = probe;
    struct Case {
        const char* message;
        int line;
        std::function<bool()> callAnswersNeutrally;
    };
    const Case cases[] = {
        {"Unexpected call to Nuv_RWCollectable::copy()", 41,
         [&] { return base.copy() == nullptr; }},
        {"Unexpected call to Nuv_RWCollectable::compareTo()", 48,
         [&] { return base.compareTo(&other) == 0; }},
        {"Unexpected call to Nuv_RWCollectable::isEqual()", 55,
         [&] { return !base.isEqual(&probe); }},
        {"Unexpected call to Nuv_RWCollectable::hash()", 62, [&] { return base.hash() == 0; }},
        {"Nuv_RWCollectable::binaryStoreSize() not implemented.", 69,
         [&] { return base.binaryStoreSize() == 0; }},
        {"Nuv_RWCollectable::recursiveStoreSize() not implemented.", 75,
         [&] { return callRecursiveStoreSize(probe) == 0; }},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        bool neutral = false;
        EXPECT_NO_THROW(neutral = c.callAnswersNeutrally()) << c.message;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(neutral) << c.message;
        EXPECT_EQ(std::string("Internal error: \"") + c.message + "\" at nuvCollect line " +
                      std::to_string(c.line) + "\n",
                  err);
    }
}

TEST(NuvRWCollectable, IsAIsTheLayersBaseIdentity) {
    Probe probe;
    EXPECT_EQ(RW_CLASSID_COLLECTABLE, probe.isA());
}

}  // namespace
