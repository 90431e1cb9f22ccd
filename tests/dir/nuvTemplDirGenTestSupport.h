// Test support for generating and loading template information: a scratch
// tree per test with stand-in compilers first on PATH, a data path, the
// generation log, and a host interpreter that records the notifications.
//
// Each test runs in <root>/work as its current directory; PATH starts with
// <root>/bin, ZARN_DATA_PATH is <root>/data.  Everything (current
// directory, environment, the default directory's generator, the log
// stream, the host interpreter) is put back after each test.
#ifndef NUV_TESTS_DIR_TEMPLDIRGENTESTSUPPORT_H
#define NUV_TESTS_DIR_TEMPLDIRGENTESTSUPPORT_H

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tcl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "nuv.h"
#include "nuvTemplDirTestAccess.h"

namespace gentest {

namespace fs = std::filesystem;

// A template-information file holding the root template and a template
// named `name`, both without lists.
inline std::string templInfoText(const std::string& name) {
    return "format_version 3\n"
           "template <ROOT>\n(0)\n(0)\n(0)\n(0)\n(0)\n"
           "template " +
           name + "\n(0)\n(0)\n(0)\n(0)\n(0)\n";
}

inline void writeText(const std::string& path, const std::string& text) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets the modification time of `path` to `seconds` from now.
inline void setAge(const std::string& path, int seconds) {
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
}

// One run of a stand-in: its working directory and its arguments (argv[0]
// excluded).
struct CompilerRun {
    std::string cwd;
    std::vector<std::string> args;
};

// The argument vector the combined tool receives for `source`.
inline std::vector<std::string> hdlArgs(const std::string& source) {
    return {"-c",   "zarnhdl:Init", "-compileOnly", "-source",         source,
            "-nuv", "nuvOnly",      "-quiet",       "-implicitInclude"};
}

class GenTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { Nuv::init(); }

    void SetUp() override {
        std::string pattern = testing::TempDir() + "nuvgenXXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(nullptr, mkdtemp(buffer.data()));
        root_ = fs::canonical(buffer.data()).string();
        fs::create_directories(root_ + "/bin");
        fs::create_directories(root_ + "/work");
        fs::create_directories(root_ + "/data");

        savedCwd_ = fs::current_path().string();
        fs::current_path(work());
        saveEnv("PATH", &savedPath_);
        saveEnv("ZARN_DATA_PATH", &savedDataPath_);
        setenv("PATH", (root_ + "/bin:" + savedPath_.value_or("/usr/bin:/bin")).c_str(), 1);
        setenv("ZARN_DATA_PATH", (root_ + "/data").c_str(), 1);

        savedGenerator_ = defaultDir().getGenerator();
        Nuv_TemplDir::setGenInfoLogStream(&log_);
    }

    void TearDown() override {
        fs::current_path(savedCwd_);
        restoreEnv("PATH", savedPath_);
        restoreEnv("ZARN_DATA_PATH", savedDataPath_);
        defaultDir().setGenerator(savedGenerator_);
        Nuv_TemplDir::setGenInfoLogStream(nullptr);
        Qel_SetMainInterp(nullptr);
        if (host_) Tcl_DeleteInterp(host_);
        fs::remove_all(root_);
    }

    // The default directory, whose generator the generation operations use.
    static Nuv_TemplDir& defaultDir() {
        return const_cast<Nuv_TemplDir&>(Nuv_TemplDir::getDefaultDir());
    }
    // Sets the generator of the default directory and of `dir`.
    static void useGenerator(Nuv::NuvGenerator generator, Nuv_TemplDir* dir = nullptr) {
        defaultDir().setGenerator(generator);
        if (dir) dir->setGenerator(generator);
    }

    std::string work() const { return root_ + "/work"; }

    // Installs the stand-in compiler `program` in <root>/bin.  Each run
    // appends a line "run", its working directory and its arguments, one
    // per line, to <root>/<program>.runs, then runs the shell text `body`,
    // in which write_info FILE NAME writes a template-information file
    // (templInfoText(NAME)).
    void standIn(const std::string& program, const std::string& body) {
        std::string path = root_ + "/bin/" + program;
        writeText(path,
                  "#!/bin/sh\n"
                  "{ echo run; pwd -P; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> '" +
                      root_ + "/" + program +
                      ".runs'\n"
                      "write_info() {\n"
                      "  printf 'format_version 3\\ntemplate <ROOT>\\n(0)\\n(0)\\n(0)\\n(0)\\n"
                      "(0)\\ntemplate %s\\n(0)\\n(0)\\n(0)\\n(0)\\n(0)\\n' \"$2\" > \"$1\"\n"
                      "}\n" +
                      body + "\n");
        ASSERT_EQ(0, chmod(path.c_str(), 0755));
    }

    // A shell text that prints `text` exactly.
    static std::string print(const std::string& text) {
        return "cat <<'END_OF_OUTPUT'\n" + text + "\nEND_OF_OUTPUT\n";
    }

    // The HARL compiler stand-in: writes the target of its source
    // (template `templ`), prints `output` and exits with `status`.
    void harlStandIn(const std::string& output = "", int status = 0,
                     const std::string& templ = "fresh") {
        standIn("zurur", "write_info \"${2%.*}.3.qo_nuv\" " + templ + "\n" +
                             (output.empty() ? "" : print(output)) + "exit " +
                             std::to_string(status));
    }

    // The combined tool's stand-in: copies the design file to
    // <root>/design.copy, writes the template-information file of every
    // source it lists (template "fresh") and work.3.qo_nuv, prints `output`
    // and exits with `status`.
    void hdlStandIn(const std::string& output = "", int status = 0) {
        standIn("duradaruru.exe", "cp \"$5\" '" + root_ +
                                      "/design.copy'\n"
                                      "n=0\n"
                                      "while IFS= read -r src; do\n"
                                      "  n=$((n+1)); [ $n -le 2 ] && continue\n"
                                      "  write_info \"${src%.*}.3.qo_nuv\" fresh\n"
                                      "done < \"$5\"\n"
                                      "write_info work.3.qo_nuv fresh\n" +
                                      (output.empty() ? "" : print(output)) + "exit " +
                                      std::to_string(status));
    }

    // The runs of the stand-in `program` so far.
    std::vector<CompilerRun> runs(const std::string& program) const {
        std::vector<CompilerRun> result;
        std::istringstream lines(readText(root_ + "/" + program + ".runs"));
        std::string line;
        while (std::getline(lines, line)) {
            if (line == "run") {
                result.emplace_back();
                std::getline(lines, result.back().cwd);
            } else if (!result.empty()) {
                result.back().args.push_back(line);
            }
        }
        return result;
    }

    // Registers a new host interpreter as the main interpreter.  It
    // records every call of QelNuv:GenAsciiProgress and QelNuv:GenAsciiDone
    // in ::calls, each as a list of the command's name and its arguments.
    // `setup` runs after that (and may define winfo, which turns the
    // notifications on).
    void hostInterp(const std::string& setup) {
        host_ = Tcl_CreateInterp();
        ASSERT_EQ(TCL_OK, Tcl_Eval(host_,
                                   "set ::calls {}\n"
                                   "proc QelNuv:GenAsciiProgress args {\n"
                                   "  lappend ::calls [linsert $args 0 progress]\n"
                                   "}\n"
                                   "proc QelNuv:GenAsciiDone args {\n"
                                   "  lappend ::calls [linsert $args 0 done]\n"
                                   "}\n"))
            << Tcl_GetStringResult(host_);
        ASSERT_EQ(TCL_OK, Tcl_Eval(host_, setup.c_str())) << Tcl_GetStringResult(host_);
        Qel_SetMainInterp(host_);
    }

    // The recorded notifications, each as the command's name and its
    // arguments.
    std::vector<std::vector<std::string>> calls() const {
        std::vector<std::vector<std::string>> result;
        const char* text = Tcl_GetVar(host_, "calls", TCL_GLOBAL_ONLY);
        for (const std::string& call : splitList(text ? text : "")) {
            result.push_back(splitList(call));
        }
        return result;
    }

    static std::vector<std::string> splitList(const std::string& list) {
        int count = 0;
        const char** elements = nullptr;
        EXPECT_EQ(TCL_OK, Tcl_SplitList(nullptr, list.c_str(), &count, &elements));
        std::vector<std::string> result(elements, elements + count);
        Tcl_Free(reinterpret_cast<char*>(elements));
        return result;
    }

    static bool exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

    std::string root_;
    std::ostringstream log_;
    Tcl_Interp* host_ = nullptr;

  private:
    static void saveEnv(const char* name, std::optional<std::string>* saved) {
        const char* value = std::getenv(name);
        if (value) *saved = value;
    }
    static void restoreEnv(const char* name, const std::optional<std::string>& saved) {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::string savedCwd_;
    std::optional<std::string> savedPath_;
    std::optional<std::string> savedDataPath_;
    Nuv::NuvGenerator savedGenerator_ = Nuv::GENERATOR_HDL;
};

}  // namespace gentest

#endif  // NUV_TESTS_DIR_TEMPLDIRGENTESTSUPPORT_H
