// Running external programs through a Tcl command channel, and the
// generation trace switch.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "nuvInterp.h"
#include "nuvUtil.h"

// The environment is read once, on the first call, so later changes to NUV_TRACE_GEN have no
// effect; any non-empty value, even "0", turns tracing on.
bool Nuv::traceGen() {
    static const bool on = [] {
        const char* value = std::getenv("NUV_TRACE_GEN");
        return value && value[0] != '\0';
    }();
    return on;
}

namespace {

const char SEPARATOR_LINE[] = "------------------------------------------------------------\n";

// True when Tcl's pipeline syntax would take `arg` as something other than
// a word of the command: a pipe ("|..."), an input or output redirection
// ("<...", ">...") or an error redirection ("2>...").  Such an argument
// would let a file name redirect, truncate or start another program.
bool isPipelineSyntax(const char* arg) {
    // arg[1] is read only when arg[0] is '2', so an empty argument stops at its terminator and is
    // never taken as syntax.
    return arg[0] == '|' || arg[0] == '<' || arg[0] == '>' || (arg[0] == '2' && arg[1] == '>');
}

void append(Tcl_DString* ds, const std::string& text) {
    Tcl_DStringAppend(ds, text.data(), static_cast<int>(text.size()));
}

}  // namespace

// Runs argv as a Tcl command pipeline and appends to `output` either the program's output or an
// error report, never replacing what `output` already held; true only when the channel opened, was
// read to end of file, closed without error and the output holds neither "ERROR" nor "[Failure]".
bool Nuv::executeCommand(int argc, const char* const argv[], Tcl_DString* output) {
    Tcl_Interp* interp = Nuv_Interp::getScratchInterp();
    if (argc < 0) argc = 0;

    // Copies of the arguments (null passed as empty) and the command text.
    std::vector<std::string> args;
    args.reserve(static_cast<size_t>(argc));
    std::string command;
    for (int i = 0; i < argc; ++i) {
        // Null arguments become empty words; the space-joined command text only feeds the
        // messages, e.g. {"ls", "-l"} gives "ls -l".
        args.emplace_back(argv[i] ? argv[i] : "");
        if (i > 0) command += ' ';
        command += args.back();
    }
    std::vector<const char*> argp;
    argp.reserve(args.size() + 1);
    for (const std::string& a : args) argp.push_back(a.c_str());
    // The trailing null ends the array in argv style; Tcl is also given the count.
    argp.push_back(nullptr);

    const char* refused = nullptr;
    // The program name is checked like any other word, and only the first offending argument is
    // named in the report.
    for (const std::string& a : args) {
        if (isPipelineSyntax(a.c_str())) {
            refused = a.c_str();
            break;
        }
    }

    Tcl_Channel channel = nullptr;
    if (refused) {
        std::string why = "refused argument \"" + std::string(refused) +
                          "\": it would be taken as a pipe or redirection";
        // Putting the refusal into the interpreter result lets the failure path below report it
        // like an error from Tcl.
        Tcl_SetObjResult(interp, Tcl_NewStringObj(why.c_str(), -1));
    } else {
        // Standard error goes into the same channel as standard output, so the program's error
        // text is collected with its output.
        channel = Tcl_OpenCommandChannel(interp, argc, argp.data(), TCL_STDOUT | TCL_STDERR);
    }
    if (!channel) {
        // errno is saved first, because building the report allocates and may change it.
        int savedErrno = errno;
        std::string report = "Error invoking \"" + command + "\":\n";
        // A refusal involves no failed system call, so the detailed diagnostics apply only to a
        // failed open.
        if (traceGen() && !refused) {
            report += "From Tcl_OpenCommandChannel(): \n";
            report += "    Tcl_GetErrno(): " + std::to_string(Tcl_GetErrno()) + "\n";
            report += "    errno: " + std::to_string(savedErrno) + "\n";
            report += "    Tcl_PosixError(): ";
            report += Tcl_PosixError(interp);
            report += "\n";
            report += "    strerror(): ";
            report += std::strerror(savedErrno);
            report += "\n";
            report += "    Tcl result: ";
        }
        report += Tcl_GetStringResult(interp);
        report += "\n";
        append(output, report);
        return false;
    }

    Tcl_DString collected;
    Tcl_DStringInit(&collected);
    while (Tcl_Gets(channel, &collected) >= 0) Tcl_DStringAppend(&collected, "\n", 1);

    // Tcl_Gets returns -1 both at end of file and on error; only a missing end of file marks a
    // read error.
    if (!Tcl_Eof(channel)) {
        int savedErrno = errno;
        std::string report = "Error while reading during \"" + command + "\":\n";
        if (traceGen()) {
            report += "From Tcl_Gets(): \n";
            report += "    Tcl_GetErrno(): " + std::to_string(Tcl_GetErrno()) + "\n";
            report += "    Posix error: ";
        }
        report += std::strerror(savedErrno);
        report += "\n";
        Tcl_Close(interp, channel);
        append(output, report);
        Tcl_DStringFree(&collected);
        return false;
    }

    std::string_view text(Tcl_DStringValue(&collected),
                          static_cast<size_t>(Tcl_DStringLength(&collected)));
    // The check is case-sensitive and applies even when the program exits normally.
    bool reportsFailure = text.find("ERROR") != std::string_view::npos ||
                          text.find("[Failure]") != std::string_view::npos;
    // Tcl_Close reports an abnormal exit of the pipeline as TCL_ERROR, with the reason left in the
    // interpreter result that the report below quotes.
    int closed = Tcl_Close(interp, channel);

    if (closed != TCL_ERROR && !reportsFailure) {
        Tcl_DStringAppend(output, text.data(), static_cast<int>(text.size()));
        Tcl_DStringFree(&collected);
        return true;
    }

    std::string report = "Error while executing \"" + command + "\":\n";
    report += Tcl_GetStringResult(interp);
    report += "\n";
    report += "Command output follows: \n";
    // The separator lines frame the collected output so it stands apart from the interpreter's
    // message.
    report += SEPARATOR_LINE;
    report += text;
    report += SEPARATOR_LINE;
    append(output, report);
    Tcl_DStringFree(&collected);
    return false;
}
