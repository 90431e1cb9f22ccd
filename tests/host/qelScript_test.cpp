// The host's script environment: finding a file along a search path held
// in an environment variable, and the registered main interpreter.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tcl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "qelScript.h"

namespace {

const char* const kVar = "NUV_TEST_SPATH";

// Three directories d0, d1, d2 under a fresh temporary directory.
class Spath : public testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/nuv_spath_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        root_ = tmpl;
        for (int i = 0; i < 3; ++i) {
            dirs_.push_back(root_ + "/d" + std::to_string(i));
            ASSERT_EQ(0, mkdir(dirs_.back().c_str(), 0755));
        }
        interp_ = Tcl_CreateInterp();
    }
    void TearDown() override {
        Tcl_DeleteInterp(interp_);
        for (const std::string& f : files_) std::remove(f.c_str());
        for (const std::string& d : dirs_) rmdir(d.c_str());
        rmdir(root_.c_str());
        unsetenv(kVar);
    }
    std::string touch(int dir, const std::string& name, mode_t mode = 0644) {
        std::string p = dirs_[dir] + "/" + name;
        std::ofstream(p) << "x";
        chmod(p.c_str(), mode);
        files_.push_back(p);
        return p;
    }
    std::string search(const char* name, const char* mode = "r") {
        const char* found = Qel_Spath(interp_, name, kVar, mode, 0);
        return found ? found : "";
    }

    std::string root_;
    std::vector<std::string> dirs_, files_;
    Tcl_Interp* interp_ = nullptr;
};

TEST_F(Spath, FirstMatchInPathOrder) {
    touch(1, "index.qo_harl_libraries");
    std::string want = dirs_[1] + "/index.qo_harl_libraries";
    touch(2, "index.qo_harl_libraries");
    setenv(kVar, (dirs_[0] + ":" + dirs_[1] + "/:" + dirs_[2]).c_str(), 1);
    EXPECT_EQ(want, search("index.qo_harl_libraries"));
    // Order decides: with d2 first, d2's copy is found.
    setenv(kVar, (dirs_[2] + "::" + dirs_[1]).c_str(), 1);
    EXPECT_EQ(dirs_[2] + "/index.qo_harl_libraries", search("index.qo_harl_libraries"));
}

// A match that cannot be used in the mode asked for is passed over.  The
// execute bit is used because the tests may run as root, for whom every
// file is readable.
TEST_F(Spath, MatchesThatFailTheModeArePassedOver) {
    touch(0, "zurur", 0644);
    std::string runnable = touch(1, "zurur", 0755);
    setenv(kVar, (dirs_[0] + ":" + dirs_[1]).c_str(), 1);
    EXPECT_EQ(runnable, search("zurur", "x"));
    EXPECT_EQ(dirs_[0] + "/zurur", search("zurur", "r"));
}

TEST_F(Spath, AbsoluteNameIsCheckedAsItStands) {
    std::string p = touch(2, "abs.qo_nuv");
    unsetenv(kVar);
    EXPECT_EQ(p, search(p.c_str()));
    EXPECT_EQ("", search((dirs_[0] + "/abs.qo_nuv").c_str()));
}

TEST_F(Spath, NotFoundLeavesAnExplanation) {
    setenv(kVar, (dirs_[0] + ":" + dirs_[1]).c_str(), 1);
    Tcl_ResetResult(interp_);
    EXPECT_EQ("", search("missing.qsr"));
    std::string why = Tcl_GetStringResult(interp_);
    EXPECT_NE(std::string::npos, why.find("missing.qsr")) << why;
    EXPECT_NE(std::string::npos, why.find(kVar)) << why;

    unsetenv(kVar);
    Tcl_ResetResult(interp_);
    EXPECT_EQ("", search("missing.qsr"));
    EXPECT_NE(std::string::npos, std::string(Tcl_GetStringResult(interp_)).find("not set"));

    // Without an interpreter the search still answers.
    EXPECT_EQ(nullptr, Qel_Spath(nullptr, "missing.qsr", kVar, "r", 0));
    EXPECT_EQ(nullptr, Qel_Spath(interp_, "", kVar, "r", 0));
}

TEST(MainInterp, SetAndGet) {
    EXPECT_EQ(nullptr, Qel_GetMainInterp());
    Tcl_Interp* interp = Tcl_CreateInterp();
    Qel_SetMainInterp(interp);
    EXPECT_EQ(interp, Qel_GetMainInterp());
    Qel_SetMainInterp(nullptr);
    EXPECT_EQ(nullptr, Qel_GetMainInterp());
    Tcl_DeleteInterp(interp);
}

}  // namespace
