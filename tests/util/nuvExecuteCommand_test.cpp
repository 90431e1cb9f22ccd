// Running external programs: small shell scripts stand in for compilers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "nuvDString.h"
#include "nuvUtil.h"

namespace {

// Sixty dashes frame the command output in every failure report checked below.
const std::string SEP(60, '-');

class NuvExecuteCommand : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern is copied into a writable,
        // NUL-terminated buffer; each test gets a new directory.
        std::string pattern = testing::TempDir() + "nuvexecXXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        ASSERT_NE(nullptr, mkdtemp(buf.data()));
        dir_ = buf.data();
    }
    void TearDown() override {
        // Removes the directory with every script in it; the quotes keep the path one shell word.
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(0, std::system(cmd.c_str()));
    }

    // Writes an executable shell script and returns its path.
    std::string script(const std::string& name, const std::string& body) {
        std::string path = dir_ + "/" + name;
        // The temporary stream is flushed and closed at the end of this statement, so the script
        // is complete before chmod makes it executable.
        std::ofstream(path) << "#!/bin/sh\n" << body;
        chmod(path.c_str(), 0755);
        return path;
    }

    // Runs argv with `output` starting as "prior|"; returns the result and
    // leaves what was appended in `appended`.
    bool run(const std::vector<const char*>& argv, std::string* appended) {
        // The "prior|" prefix lets the check below tell appending from replacing; its six
        // characters are cut off before the appended part is handed back.
        Nuv_DString output("prior|");
        bool ok = Nuv::executeCommand(static_cast<int>(argv.size()), argv.data(), output);
        std::string all(output.value(), output.length());
        EXPECT_EQ(0u, all.find("prior|"));  // appended, never replaced
        *appended = all.substr(6);
        return ok;
    }

    std::string dir_;
};

TEST_F(NuvExecuteCommand, SuccessAppendsTheOutput) {
    std::string prog = script("ok.sh", "echo line one\nprintf 'line two'\n");
    std::string out;
    EXPECT_TRUE(run({prog.c_str()}, &out));
    EXPECT_EQ("line one\nline two\n", out);  // every line ends with "\n"
}

TEST_F(NuvExecuteCommand, SuccessWithoutOutputLeavesOutputUnchanged) {
    std::string prog = script("quiet.sh", "exit 0\n");
    std::string out;
    EXPECT_TRUE(run({prog.c_str()}, &out));
    EXPECT_EQ("", out);
}

// Every script here exits 0, yet output containing "ERROR" anywhere or "[Failure]" makes
// executeCommand fail; the report quotes the command with its arguments, has an empty reason line,
// and repeats the whole output between dashed rules.
TEST_F(NuvExecuteCommand, FailureMarkersInOutputFailAtExitZero) {
    struct Case {
        const char* body;
        const char* output;
    };
    const Case cases[] = {
        {"echo fine\necho 'ERROR: bad model'\necho after\n", "fine\nERROR: bad model\nafter\n"},
        {"echo 'step [Failure] here'\n", "step [Failure] here\n"},
        {"echo xxERRORxx\n", "xxERRORxx\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        std::string prog = script("marker.sh", c.body);
        std::string out;
        EXPECT_FALSE(run({prog.c_str(), "-nuv", "amp.qsr"}, &out));
        EXPECT_EQ("Error while executing \"" + prog + " -nuv amp.qsr\":\n\n" +
                      "Command output follows: \n" + SEP + "\n" + c.output + SEP + "\n",
                  out);
    }
}

// Only the exact case counts: "error:" and "[failure]" leave a successful run successful.
TEST_F(NuvExecuteCommand, MarkersAreCaseSensitive) {
    std::string prog = script("lower.sh", "echo 'error: lower case' ; echo '[failure]'\n");
    std::string out;
    EXPECT_TRUE(run({prog.c_str()}, &out));
}

// A nonzero exit gives Tcl's "child process exited abnormally" as the reason, and output written
// before the exit still follows.
TEST_F(NuvExecuteCommand, NonZeroExitFailsWithTclsReason) {
    std::string prog = script("exit3.sh", "echo partial\nexit 3\n");
    std::string out;
    EXPECT_FALSE(run({prog.c_str()}, &out));
    EXPECT_EQ("Error while executing \"" + prog + "\":\nchild process exited abnormally\n" +
                  "Command output follows: \n" + SEP + "\npartial\n" + SEP + "\n",
              out);
}

// Text on standard error fails the run even at exit 0; it becomes the reason line, followed by a
// blank line.
TEST_F(NuvExecuteCommand, StandardErrorIsTheReasonAndFails) {
    std::string prog = script("stderr.sh", "echo out\necho complaint >&2\n");
    std::string out;
    EXPECT_FALSE(run({prog.c_str()}, &out));
    EXPECT_EQ("Error while executing \"" + prog + "\":\ncomplaint\n\n" +
                  "Command output follows: \n" + SEP + "\nout\n" + SEP + "\n",
              out);
}

// When the program cannot be started, the report says "Error invoking", gives Tcl's reason and has
// no output section.
TEST_F(NuvExecuteCommand, MissingProgramGivesTheInvocationReport) {
    std::string prog = dir_ + "/no-such-compiler";
    std::string out;
    EXPECT_FALSE(run({prog.c_str(), "a.qsr"}, &out));
    EXPECT_EQ("Error invoking \"" + prog + " a.qsr\":\ncouldn't execute \"" + prog +
                  "\": no such file or directory\n",
              out);
}

TEST_F(NuvExecuteCommand, ArgumentsArePassedAsTheyStand) {
    // One argument per line, bracketed, so that splitting would show.
    std::string prog = script("args.sh", "for a in \"$@\"; do echo \"[$a]\"; done\n");
    std::string out;
    // Spaces, quotes, shell and Tcl metacharacters, an empty string and a glob each arrive as one
    // unchanged argument.
    EXPECT_TRUE(
        run({prog.c_str(), "a b;c", "'q' \"d\" $HOME `x` {y", "", "&", "@x", "x>y", "2", "*.qsr"},
            &out));
    EXPECT_EQ("[a b;c]\n['q' \"d\" $HOME `x` {y]\n[]\n[&]\n[@x]\n[x>y]\n[2]\n[*.qsr]\n", out);

    // A null entry reaches the program as an empty argument, as the "[]" line shows; run
    // overwrites `out` with the new output.
    std::vector<const char*> withNull = {prog.c_str(), nullptr, "z"};
    EXPECT_TRUE(run(withNull, &out));
    EXPECT_EQ("[]\n[z]\n", out);
}

TEST_F(NuvExecuteCommand, PipelineSyntaxIsRefused) {
    std::string prog = script("args.sh", "echo ran\n");
    std::string victim = dir_ + "/victim";
    std::ofstream(victim) << "keep\n";
    // Each argument would be read by Tcl as a pipe or a redirection; all are refused before
    // anything runs, so the victim file must keep its content.
    const std::string refused[] = {"|",          "|rm",         "<" + victim,  "<amp.qsr>",
                                   ">" + victim, ">>" + victim, "2>" + victim, "2>@1"};
    for (const std::string& arg : refused) {
        SCOPED_TRACE(arg);
        std::string out;
        EXPECT_FALSE(run({prog.c_str(), arg.c_str()}, &out));
        EXPECT_EQ("Error invoking \"" + prog + " " + arg + "\":\nrefused argument \"" + arg +
                      "\": it would be taken as a pipe or redirection\n",
                  out);
    }
    std::ifstream in(victim);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ("keep", content);  // never truncated
}

TEST_F(NuvExecuteCommand, NoArgumentsIsAnInvocationFailure) {
    std::string out;
    // An empty argv fails at invocation with an empty command in the report; only the report's
    // start is checked.
    EXPECT_FALSE(run({}, &out));
    EXPECT_EQ(0u, out.find("Error invoking \"\":\n"));
}

// With tracing on, the invocation report adds the system's details.  Run
// in a child, which writes the report to standard error.
void tracedInvocation() {
    // Set before the first executeCommand call, because tracing is read once per process.
    setenv("NUV_TRACE_GEN", "1", 1);
    const char* argv[] = {"/nonexistent-dir/zurur", "x"};
    Nuv_DString out;
    bool ok = Nuv::executeCommand(2, argv, out);
    std::cerr << out.value();
    // Exits 0 only when the call failed, so an unexpected success shows as exit code 1.
    std::exit(ok ? 1 : 0);
}

// Tracing is read once per process, so the traced report runs in a child.
TEST(NuvExecuteCommandDeathTest, TracedInvocationReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The errno value and the strerror text may vary, so those two lines accept any value; the
    // other lines are matched exactly.
    EXPECT_EXIT(tracedInvocation(), testing::ExitedWithCode(0),
                "^Error invoking \"/nonexistent-dir/zurur x\":\n"
                "From Tcl_OpenCommandChannel\\(\\): \n"
                "    Tcl_GetErrno\\(\\): 2\n"
                "    errno: [0-9]+\n"
                "    Tcl_PosixError\\(\\): no such file or directory\n"
                "    strerror\\(\\): [^\n]*\n"
                "    Tcl result: couldn't execute \"/nonexistent-dir/zurur\": no such file or "
                "directory\n$");
}

}  // namespace
