// Test support for the lookups of the template directory: one scratch tree
// per test with installed libraries along ZARN_HOME (the main library
// database and the VHDL library "vlib") and template-information files
// along ZARN_DATA_PATH (the library "mylib" and the source "amp.qsr"), and a
// directory over them.
//
// Where each template lives (the argument "src" of "shared" tells which
// database answered):
//   main   res, shared, refd, Mixed, <header.qsr>
//   vlib   vres, shared
//   mylib  lamp, shared, <Lamp.qsr>
//   work   (from amp.qsr) <amp.qsr>, amp, shared, user
#ifndef NUV_TESTS_DIR_TEMPLDIRLOOKUPTESTSUPPORT_H
#define NUV_TESTS_DIR_TEMPLDIRLOOKUPTESTSUPPORT_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nuvLookupTestSupport.h"
#include "nuvTemplDirTestSupport.h"

namespace lookuptest {

// A template "shared" whose string argument src is `where`.
inline std::string sharedBlock(const std::string& where) {
    return block("shared", "(1)\nstring src = \"" + where + "\"\n");
}

// The argument the argdef tests refer to: an enumeration.
const char kRefdArgs[] =
    "(2)\nenumdefn 1 { (2) on off }\nenum ref 1 base = ? off\nnumber n = # 1\n";

// Argdefs of every shape: to an installed template's argument, a chain of
// two, a reference nobody answers, a cycle, and the same template's own
// number argument.
const char kUserArgs[] =
    "(7)\n"
    "argdef refd:.base b\n"
    "argdef user:.b chain\n"
    "argdef nosuch:.x dangling\n"
    "argdef user:.loop2 loop1\n"
    "argdef user:.loop1 loop2\n"
    "number plain = # 3\n"
    "argdef user:.plain toplain\n";

class LookupTest : public dirtest::TemplDirTest {
  protected:
    using Access = Nuv_TemplDirTestAccess;

    void SetUp() override {
        TemplDirTest::SetUp();
        saveDbFile(templText(block("res", "(1)\nnumber r = # 100\n") + sharedBlock("main") +
                             block("refd", kRefdArgs) + block("Mixed") + block("<header.qsr>")),
                   at("home", "lib/corvane.qo_nuv_bi"));
        writeHarlIndex("home", "basic analog\n");
        writeVhdlIndex("home", "vlib\n");
        saveDbFile(templText(block("vres") + sharedBlock("vlib")),
                   at("home", "lib/vlib.qo_nuv_bi"));

        dirtest::writeText(at("data", "mylib.3.qo_nuv"),
                           templText(block("lamp") + sharedBlock("mylib") + block("<Lamp.qsr>")));
        dirtest::writeText(at("data", "amp.qsr"), "amp source\n");
        dirtest::writeText(at("data", "amp.3.qo_nuv"),
                           templText(block("<ROOT>") + block("amp") + sharedBlock("work") +
                                     block("user", kUserArgs)));

        home_.reset(new dirtest::ScopedEnv("ZARN_HOME", at("home").c_str()));
        data_.reset(new dirtest::ScopedEnv("ZARN_DATA_PATH", at("data").c_str()));
        dir_.reset(new Nuv_TemplDir);
        // Existing template information is loaded, nothing is compiled.
        dir_->setGenPolicy(Nuv::GEN_LOAD);
    }

    void TearDown() override {
        dir_.reset();
        data_.reset();
        home_.reset();
        TemplDirTest::TearDown();
    }

    Nuv_TemplDir& dir() { return *dir_; }
    // Connects the installed libraries to the directory.
    void connectInstalled() { dir_->initDefaultTemplDbs(); }
    // Loads amp.qsr into the work database.
    void loadWork() { dir_->loadInfo("amp.qsr", nullptr, false); }

    // Where the "shared" the lookup gives comes from ("" for none).
    static std::string origin(const Nuv_TemplInfo* shared) {
        if (shared == nullptr) return "";
        const Nuv_Value* value = nullptr;
        if (!shared->findSimpleArg("src", &value) || !value || !value->asString()) return "?";
        return value->asString()->getValue();
    }

    // The message of the RWxmsg `fn` throws ("" when none).
    template <class Fn>
    static std::string thrownMessage(Fn fn) {
        try {
            fn();
        } catch (const RWxmsg& e) {
            return e.why();
        }
        return "";
    }

    std::unique_ptr<dirtest::ScopedEnv> home_;
    std::unique_ptr<dirtest::ScopedEnv> data_;
    std::unique_ptr<Nuv_TemplDir> dir_;
};

}  // namespace lookuptest

#endif  // NUV_TESTS_DIR_TEMPLDIRLOOKUPTESTSUPPORT_H
