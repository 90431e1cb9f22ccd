// Test support for the template directory: scoped environment variables,
// and installed-library trees in scratch directories (index files and
// database files saved in form 1).
#ifndef NUV_TESTS_DIR_TEMPLDIRTESTSUPPORT_H
#define NUV_TESTS_DIR_TEMPLDIRTESTSUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "nuv.h"
#include "nuvTemplDirTestAccess.h"

namespace dirtest {

// Sets (or with null, unsets) an environment variable for the life of the
// object and restores its earlier state afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        hadValue_ = old != nullptr;
        if (old) old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(hadValue_ ? old_.c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const char* value) {
        if (value) {
            setenv(name_.c_str(), value, 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

  private:
    std::string name_;
    std::string old_;
    bool hadValue_;
};

inline void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Saves a database of HARL templates named `names` (no arguments, nothing
// else) to `path` in form 1.
inline void saveTemplDb(const std::string& path, std::initializer_list<const char*> names) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Nuv_TemplDir scratch;
    Nuv_DbBuilder builder(scratch, Nuv::DUP_THROW);
    for (const char* name : names) {
        builder.createTemplInfo(name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                Nuv::LANG_HARL);
    }
    builder.getDatabase()->saveDb(path.c_str(), Nuv::FILE_RWFILE);
}

// A fresh scratch directory per test, under which each test lays out the
// installed-library homes it lists in ZARN_HOME.
class TemplDirTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { Nuv::init(); }

    void SetUp() override {
        static int serial = 0;
        root_ = testing::TempDir() + "nuvtempldir_" + std::to_string(getpid()) + "_" +
                std::to_string(serial++);
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        Nuv_TemplDirTestAccess::setDefaultsConnected(false);
    }

    // Every test destroys its directories; none may leave the library map
    // naming a database.
    void TearDown() override {
        std::filesystem::remove_all(root_);
        EXPECT_TRUE(Nuv_TemplDirTestAccess::libraryMap().empty());
    }

    // The path of `relative` below home `home` of this test.
    std::string at(const std::string& home, const std::string& relative = "") const {
        return root_ + "/" + home + (relative.empty() ? "" : "/" + relative);
    }
    // "<home1>:<home2>:..." for ZARN_HOME.
    std::string homes(std::initializer_list<const char*> names) const {
        std::string list;
        for (const char* name : names) {
            if (!list.empty()) list += ":";
            list += at(name);
        }
        return list;
    }

    void writeHarlIndex(const std::string& home, const std::string& text) {
        writeText(at(home, "lib/index.qo_harl_libraries"), text);
    }
    void writeVhdlIndex(const std::string& home, const std::string& text) {
        writeText(at(home, "lib/index.qo_vhdl_libraries"), text);
    }
    void writeMainDb(const std::string& home, std::initializer_list<const char*> names) {
        saveTemplDb(at(home, "lib/corvane.qo_nuv_bi"), names);
    }
    void writeVhdlDb(const std::string& home, const std::string& library,
                     std::initializer_list<const char*> names) {
        saveTemplDb(at(home, "lib/" + library + ".qo_nuv_bi"), names);
    }

    std::string root_;
};

}  // namespace dirtest

#endif  // NUV_TESTS_DIR_TEMPLDIRTESTSUPPORT_H
