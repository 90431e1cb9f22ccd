// Generating template information (Nuv_TemplDir::generateTemplInfo) with
// stand-in compilers run as real child processes: argument vectors, working
// directories, success and failure, the combined tool's output scan, the
// notifications to the host interpreter and the generation log.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "nuvTemplDirGenTestSupport.h"

namespace gentest {
namespace {

// A line of 60 dashes and a newline. It brackets the collected output in every failure message, so
// expected texts must reproduce it exactly.
const std::string SEP = std::string(60, '-') + "\n";

// The message of a failed run whose collected output is `output`.
std::string executionReport(const std::string& command, const std::string& tclResult,
                            const std::string& output) {
    // The message is built from the quoted command, then Tcl's report on the exit, which is empty
    // when the tool exits with 0, then the output between two separators. The output must bring
    // its own trailing newline. With empty output the two separators follow each other directly.
    return "Error while executing \"" + command + "\":\n" + tclResult + "\n" +
           "Command output follows: \n" + SEP + output + SEP;
}

// This is the command text a failure message quotes. It is the combined tool's name followed by
// hdlArgs(source), joined by single blanks with no quoting.
std::string hdlCommand(const std::string& source) {
    std::string command = "duradaruru.exe";
    for (const std::string& arg : hdlArgs(source)) command += " " + arg;
    return command;
}

// Calls generateTemplInfo and returns the message it threw ("" if none).
std::string generateError(const std::string& source, bool notify = false) {
    // Only RWxmsg is caught, so any other exception escapes and fails the test. An empty result
    // therefore means the call returned normally.
    try {
        Nuv_TemplDir::generateTemplInfo(source.c_str(), notify);
    } catch (const RWxmsg& x) {
        return x.why();
    }
    return "";
}

using GenRun = GenTest;

TEST_F(GenRun, HarlCompilerRunsInTheSourceDirectoryWhenOutOfDate) {
    useGenerator(Nuv::GENERATOR_HARL);
    harlStandIn("compiled");
    writeText("models/amp.qsr", "source");

    EXPECT_TRUE(Nuv_TemplDir::generateTemplInfo("models/amp.qsr", false));
    std::vector<CompilerRun> done = runs("zurur");
    ASSERT_EQ(1u, done.size());
    EXPECT_EQ(work() + "/models", done[0].cwd);
    EXPECT_EQ((std::vector<std::string>{"-nuv", "amp.qsr"}), done[0].args);
    EXPECT_EQ(work(), fs::current_path().string());
    EXPECT_EQ(templInfoText("fresh"), readText("models/amp.3.qo_nuv"));
    EXPECT_EQ(
        "Attempting to generate template information for \"amp\"...\n"
        "Succeeded in generating template information for \"amp\"...\n",
        log_.str());

    // Up to date (equal times included): nothing to do.
    EXPECT_FALSE(Nuv_TemplDir::generateTemplInfo("models/amp.qsr", false));
    // The run count is still 1, which shows that the false result skipped the compiler.
    EXPECT_EQ(1u, runs("zurur").size());

    // The source is newer again.
    setAge("models/amp.qsr", 100);
    EXPECT_TRUE(Nuv_TemplDir::generateTemplInfo("models/amp.qsr", false));
    EXPECT_EQ(2u, runs("zurur").size());
}

TEST_F(GenRun, CombinedToolRunsEveryTimeOverTheDesignFile) {
    useGenerator(Nuv::GENERATOR_HDL);
    hdlStandIn("ZarnHDL done");
    writeText("work_nuv.qo_vhddsn", "[qo_vhddsn0]\nDesign Root None\n");

    // File times are not consulted for the combined tool. Two calls give two runs, both in work,
    // and both receive the absolute design path.
    EXPECT_TRUE(Nuv_TemplDir::generateTemplInfo("work_nuv.qo_vhddsn", false));
    EXPECT_TRUE(Nuv_TemplDir::generateTemplInfo("work_nuv.qo_vhddsn", false));
    std::vector<CompilerRun> done = runs("duradaruru.exe");
    ASSERT_EQ(2u, done.size());
    for (const CompilerRun& run : done) {
        EXPECT_EQ(work(), run.cwd);
        EXPECT_EQ(hdlArgs(work() + "/work_nuv.qo_vhddsn"), run.args);
    }
    EXPECT_TRUE(exists("work.3.qo_nuv"));
    // The design file survives a successful run; the failure tests below show it deleted after a
    // failed one.
    EXPECT_TRUE(exists("work_nuv.qo_vhddsn"));  // the caller deletes it
    EXPECT_EQ(work(), fs::current_path().string());
}

// Source names with blanks, quotes, semicolons, shell and Tcl syntax and
// leading dashes reach the compilers as one argument each, unchanged but
// for a "./" before a leading '-' or pipeline character.
TEST_F(GenRun, SourceNamesReachTheCompilersAsNames) {
    struct Case {
        Nuv::NuvGenerator generator;
        std::string source;    // relative to the work directory
        std::string cwd;       // where the compiler runs, relative to it
        std::string argument;  // the source argument it receives
    };
    const Case cases[] = {
        {Nuv::GENERATOR_HARL, "-amp.qsr", "", "./-amp.qsr"},
        {Nuv::GENERATOR_HARL, "my \"odd\"; amp.qsr", "", "my \"odd\"; amp.qsr"},
        {Nuv::GENERATOR_HARL, "sub dir;x/$(touch y) 'q'.qsr", "/sub dir;x", "$(touch y) 'q'.qsr"},
        {Nuv::GENERATOR_HARL, "d/|amp.qsr", "/d", "./|amp.qsr"},
        {Nuv::GENERATOR_HARL, "d/2>amp.qsr", "/d", "./2>amp.qsr"},
        {Nuv::GENERATOR_HDL, "-d/amp.qsr", "", "./-d/amp.qsr"},
        {Nuv::GENERATOR_HDL, "a b/c;d.qsr", "", "a b/c;d.qsr"},
        {Nuv::GENERATOR_HDL, "-amp.qsr", "", "<work>/-amp.qsr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Both run logs are cleared so that each case sees exactly its own single run.
        fs::remove(root_ + "/zurur.runs");
        fs::remove(root_ + "/duradaruru.exe.runs");
        useGenerator(c.generator);
        harlStandIn();
        standIn("duradaruru.exe", "exit 0");
        writeText(c.source, "source");

        EXPECT_TRUE(Nuv_TemplDir::generateTemplInfo(c.source.c_str(), false));
        std::string argument = c.argument;
        // "<work>" is six characters long. For example, "<work>/-amp.qsr" becomes root_ +
        // "/work/-amp.qsr".
        if (argument.rfind("<work>", 0) == 0) argument = work() + argument.substr(6);
        if (c.generator == Nuv::GENERATOR_HARL) {
            std::vector<CompilerRun> done = runs("zurur");
            ASSERT_EQ(1u, done.size());
            EXPECT_EQ(work() + c.cwd, done[0].cwd);
            EXPECT_EQ((std::vector<std::string>{"-nuv", argument}), done[0].args);
            // The target is the source up to its last '.' plus ".3.qo_nuv". For example,
            // "d/|amp.qsr" gives "d/|amp.3.qo_nuv".
            std::string target = c.source.substr(0, c.source.rfind('.')) + ".3.qo_nuv";
            EXPECT_EQ(templInfoText("fresh"), readText(target));
        } else {
            std::vector<CompilerRun> done = runs("duradaruru.exe");
            ASSERT_EQ(1u, done.size());
            EXPECT_EQ(hdlArgs(argument), done[0].args);
        }
        // If a shell started from the work directory had expanded the "$(touch y)" in the third
        // case's name, a file y would appear there.
        EXPECT_FALSE(exists("y"));  // nothing was run by a shell
        EXPECT_EQ(work(), fs::current_path().string());
    }
}

// A failed HARL compile: the message, the target deleted, the current
// directory restored, the design file of the caller's directory deleted.
TEST_F(GenRun, HarlFailuresThrowAndCleanUp) {
    struct Case {
        std::string output;
        int status;
        std::string tclResult;  // what Tcl reports about the exit
        bool noFileWrite;       // the ERR_NOFILEWR message
    };
    // A non-zero exit with no output fails. Exit 0 also fails when the output holds "ERROR:" or
    // "[Failure]". Output naming ERR_NOFILEWR switches to the "Error while creating" wording,
    // which suggests copying the template.
    const Case cases[] = {
        {"", 1, "child process exited abnormally", false},
        {"ERROR: syntax", 0, "", false},
        {"line\n[Failure] x", 0, "", false},
        {"cannot write: ERR_NOFILEWR", 1, "child process exited abnormally", true},
    };
    useGenerator(Nuv::GENERATOR_HARL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        harlStandIn(c.output, c.status);
        writeText("models/amp.qsr", "source");
        writeText("work_nuv.qo_vhddsn", "design");
        writeText("models/work_nuv.qo_vhddsn", "not ours");

        // Non-empty output gets its newline appended. For example, "ERROR: syntax" appears as
        // "ERROR: syntax\n" between the separators. The Tcl line is empty for status 0.
        std::string report = executionReport("zurur -nuv amp.qsr", c.tclResult,
                                             c.output.empty() ? "" : c.output + "\n");
        std::string expected = c.noFileWrite
                                   ? "Error while creating \"models/amp.3.qo_nuv\":\n" + report +
                                         "\nTry copying the template models/amp.qsr\n to the local "
                                         "directory. This might fix the problem."
                                   : "Error while generating nuv file(s): \n" + report;
        EXPECT_EQ(expected, generateError("models/amp.qsr"));
        EXPECT_FALSE(exists("models/amp.3.qo_nuv"));
        EXPECT_EQ(work(), fs::current_path().string());
        EXPECT_FALSE(exists("work_nuv.qo_vhddsn"));
        EXPECT_TRUE(exists("models/work_nuv.qo_vhddsn"));
        // No "Succeeded" line follows a failure. The log is cleared so each case checks only its
        // own lines.
        EXPECT_EQ("Attempting to generate template information for \"amp\"...\n", log_.str());
        log_.str("");
    }
}

// The combined tool's run that Nuv::executeCommand reports as failed is
// judged by the scan of its output.
TEST_F(GenRun, CombinedToolFailuresAreJudgedByTheOutputScan) {
    const std::string longLine(150, 'x');
    struct Case {
        std::string output;
        int status;
        bool succeeds;
    };
    // Output that never mentions the banner fails. "ERROR:" before the banner is ignored. After
    // the banner, "ERROR:" fails except inside the VHDL compiler, which starts at "Calling VHDL
    // compiler" and ends at "Calling HARL compiler". "ERROR:  Failed to create" and internal-error
    // texts fail there as well. "[Failure] " fails after "Compiling Entity" until "Compiling
    // Architecture". Status 0 and status 1 are judged alike.
    const Case cases[] = {
        {"all went well", 1, false},  // never mentions ZarnHDL
        {"ZarnHDL 2.1\nCalling VHDL compiler\nERROR: outside an entity", 1, true},
        {"ZarnHDL 2.1\nCalling VHDL compiler\nERROR: outside an entity", 0, true},
        {"ERROR: before the banner\nZarnHDL 2.1", 1, true},
        {"ZarnHDL 2.1\nERROR: in HARL mode", 1, false},
        {"ZarnHDL 2.1\nCalling VHDL compiler\nCalling HARL compiler\nERROR: x", 1, false},
        {"ZarnHDL\nCalling VHDL compiler\nCompiling Entity e\n[Failure] assert", 1, false},
        {"ZarnHDL\nCalling VHDL compiler\nCompiling Entity e\nCompiling Architecture a\n"
         "[Failure] assert",
         1, true},
        {"ZarnHDL\n[Failure] in HARL mode", 1, true},
        {"ZarnHDL\nCalling VHDL compiler\nCompiling Entity e\n[Failure]no blank", 1, true},
        {"ZarnHDL\nCalling VHDL compiler\nan internal error", 1, false},
        {"ZarnHDL\nCalling VHDL compiler\nUNEXPECTED_INTERNAL_CONDITION", 1, false},
        {"ZarnHDL\nCalling VHDL compiler\nERROR:  Failed to create x", 1, false},
        // A long line does not hide what follows it.
        {"ZarnHDL\n" + longLine + "\nERROR: after a long line", 1, false},
        {"ZarnHDL\n" + longLine + "ERROR: at the end of a long line", 1, false},
    };
    useGenerator(Nuv::GENERATOR_HDL);
    const std::string design = work() + "/work_nuv.qo_vhddsn";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        hdlStandIn(c.output, c.status);
        writeText("work_nuv.qo_vhddsn", "[qo_vhddsn0]\nDesign Root None\n");

        std::string error = generateError("work_nuv.qo_vhddsn");
        if (c.succeeds) {
            EXPECT_EQ("", error);
            EXPECT_TRUE(exists("work.3.qo_nuv"));
            EXPECT_TRUE(exists("work_nuv.qo_vhddsn"));
        } else {
            // Every failing case here exits with 1, so each report carries Tcl's line about the
            // abnormal exit.
            std::string tclResult = c.status ? "child process exited abnormally" : "";
            EXPECT_EQ("Error while generating nuv file(s): \n" +
                          executionReport(hdlCommand(design), tclResult, c.output + "\n"),
                      error);
            EXPECT_FALSE(exists("work.3.qo_nuv"));
            EXPECT_FALSE(exists("work_nuv.qo_vhddsn"));
        }
    }
}

TEST_F(GenRun, FailuresBeforeTheCompilerRuns) {
    useGenerator(Nuv::GENERATOR_HARL);
    harlStandIn();
    writeText("plain", "a file, not a directory");
    // "plain" is a regular file, so creating a target beneath it fails with the system's text
    // before anything runs. The missing "nodir" fails at the directory change.
    EXPECT_EQ("Unable to create \"plain/amp.3.qo_nuv\": Not a directory",
              generateError("plain/amp.qsr"));
    EXPECT_EQ("Unable to change directory to \"nodir\": No such file or directory",
              generateError("nodir/amp.qsr"));
    // Neither failure reached the compiler.
    EXPECT_TRUE(runs("zurur").empty());
    EXPECT_EQ(work(), fs::current_path().string());
}

// Notifications: "QelNuv:GenAsciiProgress <name>" before the run and
// "QelNuv:GenAsciiDone" after it, however it ends, only when asked for and
// when the host has a windowing toolkit (a command winfo).
TEST_F(GenRun, NotificationsToTheHostInterpreter) {
    // Defining any command named winfo is how a case gives the host a windowing toolkit.
    const std::string withToolkit = "proc winfo args {}";
    struct Case {
        const char* what;
        std::string setup;
        bool notify;
        std::string source;
        int status;
        std::vector<std::vector<std::string>> calls;
        std::string error;  // start of the expected message, "" for none
        bool compilerRuns;
    };
    // The name mixes Tcl brackets, a variable, an open brace and a quote. The progress call must
    // still receive it as one unchanged argument.
    const std::string odd = "odd [set ::pasted 1]; $x {y \"z";
    // When the progress script raises an error, that message is thrown, the compiler never runs
    // and no "done" call follows. Overriding info makes the toolkit check raise its error in the
    // same way.
    const Case cases[] = {
        {"success", withToolkit, true, "amp.qsr", 0, {{"progress", "amp"}, {"done"}}, "", true},
        {"failure",
         withToolkit,
         true,
         "amp.qsr",
         1,
         {{"progress", "amp"}, {"done"}},
         "Error while generating nuv file(s): ",
         true},
        {"script text in the name",
         withToolkit,
         true,
         odd + ".qsr",
         0,
         {{"progress", odd}, {"done"}},
         "",
         true},
        {"not asked for", withToolkit, false, "amp.qsr", 0, {}, "", true},
        {"no windowing toolkit", "", true, "amp.qsr", 0, {}, "", true},
        {"progress script fails",
         withToolkit + "\nrename QelNuv:GenAsciiProgress {}\n"
                       "proc QelNuv:GenAsciiProgress args {error {no progress here}}",
         true,
         "amp.qsr",
         0,
         {},
         "no progress here",
         false},
        {"winfo query fails",
         "proc info args {error {no info here}}",
         true,
         "amp.qsr",
         0,
         {},
         "no info here",
         false},
    };
    useGenerator(Nuv::GENERATOR_HARL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(root_ + "/zurur.runs");
        harlStandIn("", c.status);
        writeText(c.source, "source");
        // The target is removed so that every case is out of date and would run the compiler.
        fs::remove(c.source.substr(0, c.source.rfind('.')) + ".3.qo_nuv");
        hostInterp(c.setup);

        std::string error = generateError(c.source, c.notify);
        if (c.error.empty()) {
            EXPECT_EQ("", error);
        } else {
            // rfind with position 0 returns 0 only when the message starts with c.error.
            EXPECT_EQ(0u, error.rfind(c.error, 0)) << error;
        }
        EXPECT_EQ(c.calls, calls());
        EXPECT_EQ(c.compilerRuns ? 1u : 0u, runs("zurur").size());

        // The host is unregistered before it is deleted, and host_ is cleared so TearDown does not
        // delete it a second time.
        Qel_SetMainInterp(nullptr);
        Tcl_DeleteInterp(host_);
        host_ = nullptr;
    }
}

// Tracing is read once per process: the traces are checked in a child,
// which runs the test (set-up included) again from the start, compares what
// it wrote to standard output and exits with 0 when it matched.
using GenTraceDeathTest = GenTest;

TEST_F(GenTraceDeathTest, TracesGoToStandardOutput) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    useGenerator(Nuv::GENERATOR_HARL);
    harlStandIn();
    writeText("models/amp.qsr", "source");
    writeText(root_ + "/data/far.qsr", "source");
    // The child sets NUV_TRACE_GEN before its first generation and redirects std::cout into a
    // string. The expected traces run in order: the missing target, the successful run, the
    // data-path hit, the second missing target and the data-path miss. std::exit skips TearDown,
    // so the child removes its own scratch tree after leaving it.
    EXPECT_EXIT(
        {
            setenv("NUV_TRACE_GEN", "1", 1);
            std::ostringstream captured;
            std::streambuf* saved = std::cout.rdbuf(captured.rdbuf());
            Nuv_TemplDir::generateTemplInfo("models/amp.qsr", false);
            Nuv_TemplDirTestAccess::locateDataPathFile("far.qsr");
            std::string error = generateError("nowhere/amp.qsr");
            try {
                // The failed lookup throws; only its trace line matters.
                Nuv_TemplDirTestAccess::locateDataPathFile("nowhere.qsr");
            } catch (const RWxmsg&) {
            }
            std::cout.rdbuf(saved);
            const std::string expected =
                "Didn't find \"models/amp.3.qo_nuv\"\n"
                "zurur -nuv succeeded on \"amp.qsr\" in directory \"models\"\n"
                "Found: " +
                root_ +
                "/data/far.qsr\n"
                "Didn't find \"nowhere/amp.3.qo_nuv\"\n"
                "cannot find \"nowhere.qsr\" along the path in environment variable "
                "\"ZARN_DATA_PATH\"\n";
            const bool matched = captured.str() == expected;
            if (!matched) std::cerr << "traced:\n" << captured.str() << "expected:\n" << expected;
            fs::current_path("/");
            fs::remove_all(root_);
            std::exit(matched ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace gentest
