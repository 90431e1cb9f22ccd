// Nuv_TemplDir: locating sources along the data path, (re)generating their
// template information with the compilers, and loading template-information
// files into a database.  See nuvTemplDir.h.
//
// Names of the template-information files.  The file of a source is the
// source path (with '/' for every '\') without its extension, followed by
// "." and the version suffix "3.qo_nuv": models/amp.qsr has
// models/amp.3.qo_nuv.  The reverse step takes two extensions off and
// appends ".qsr"; the root template of the file is that name's leaf in
// angle brackets ("<amp.qsr>").
//
// Running the compilers.  Source names come from callers and from files,
// so they reach a compiler only as separate elements of an argument vector
// (Nuv::executeCommand starts the program without a shell).  A relative
// name that begins with '-' would be taken for an option, and one that
// begins with '|', '<', '>' or "2>" would be refused as pipeline syntax;
// such a name is handed on as "./" followed by the name, which names the
// same file.  Notification scripts for the host's interpreter are built as
// Tcl lists, so a name is always one word of the script, whatever it holds.
//
// Generation runs in the process's one thread.  It changes the current
// directory while the HARL compiler runs and writes the design file
// "work_nuv.qo_vhddsn" in the current directory, so two generations must
// not overlap.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "nuvDString.h"
#include "nuvDbBuilder.h"
#include "nuvInterp.h"
#include "nuvParse.h"
#include "nuvTemplDb.h"
#include "nuvTemplDir.h"
#include "nuvTemplDirCache.h"
#include "nuvUtil.h"
#include "qelScript.h"

namespace {

// The template-information format version the reader supports, and the
// pattern of the file-name ending it is filled into.
const int kFormatVersion = 3;
const char kVersionSuffixPattern[] = "%d.qo_nuv";

// The design file of the combined HDL tool, in the current directory.
const char kDesignFile[] = "work_nuv.qo_vhddsn";

const char kDataPathVar[] = "ZARN_DATA_PATH";
const char kHarlCompiler[] = "zurur";
const char kHdlCompiler[] = "duradaruru.exe";

// "3.qo_nuv".
const std::string& versionSuffix() {
    static const std::string suffix = [] {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, kVersionSuffixPattern, kFormatVersion);
        return std::string(buffer);
    }();
    return suffix;
}

// Writes one line (flushed) to the generation log, when there is one.
void logLine(const std::string& text) {
    std::ostream* log = Nuv_TemplDir::getGenInfoLogStream();
    if (log) *log << text << std::endl;
}

// Writes one line (flushed) to standard output when tracing.
void trace(const std::string& text) {
    if (Nuv::traceGen()) std::cout << text << std::endl;
}

std::string errorText(int error) { return std::strerror(error); }

bool fileExists(const char* path) {
    struct stat status;
    return ::stat(path, &status) == 0;
}

// The current directory; throws RWxmsg when it cannot be had.
std::string currentDirectory() {
    std::vector<char> buffer(1024);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) return std::string(buffer.data());
        if (errno != ERANGE) {
            const int error = errno;
            throw RWxmsg("Unable to get the current directory: " + errorText(error));
        }
        buffer.resize(buffer.size() * 2);
    }
}

// `path` with every '\' replaced by '/'.
std::string forwardSlashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

// `path` with its extension (Nuv::removeExt) removed.
std::string withoutExt(const std::string& path) {
    Nuv_DString text(path.c_str());
    Nuv::removeExt(&text);
    return std::string(text.value(), static_cast<size_t>(text.length()));
}

// The template-information file of the source `sourcePath`.
std::string templInfoFileName(const std::string& sourcePath) {
    return withoutExt(forwardSlashes(sourcePath)) + "." + versionSuffix();
}

// The argument by which the file `path` is handed to a compiler: the path
// itself, or "./" and the path when a leading '-' or pipeline character
// would make it something other than a file name.
std::string fileOperand(const std::string& path) {
    const char c = path.empty() ? '\0' : path[0];
    if (c == '-' || c == '|' || c == '<' || c == '>' ||
        (c == '2' && path.size() > 1 && path[1] == '>')) {
        return "./" + path;
    }
    return path;
}

// Writes the design file listing `sources`, one per line; false when it
// cannot be written (a path holding a line end cannot be listed).
bool writeDesignFile(const std::vector<std::string>& sources) {
    for (const std::string& source : sources) {
        if (source.find_first_of("\r\n") != std::string::npos) return false;
    }
    std::ofstream out(kDesignFile, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out) return false;
    out << "[qo_vhddsn0]\n"
        << "Design Root None\n";
    for (const std::string& source : sources) out << source << "\n";
    out.close();
    return !out.fail();
}

// Notifications to the host's main interpreter about one generation.  When
// started and the host has a windowing toolkit, "QelNuv:GenAsciiProgress
// <name>" is evaluated at once and "QelNuv:GenAsciiDone" when the object is
// destroyed, however the generation ends.
class HostNotification {
  public:
    HostNotification() = default;
    HostNotification(const HostNotification&) = delete;
    HostNotification& operator=(const HostNotification&) = delete;
    ~HostNotification() {
        if (interp_) Tcl_EvalEx(interp_, "QelNuv:GenAsciiDone", -1, TCL_EVAL_GLOBAL);
    }

    // Throws RWxmsg with the interpreter's result when a script fails; the
    // done script is then not evaluated.
    void start(const char* name) {
        Tcl_Interp* interp = Qel_GetMainInterp();
        if (!interp) return;
        if (Tcl_EvalEx(interp, "info command winfo", -1, TCL_EVAL_GLOBAL) != TCL_OK) {
            throw RWxmsg(Tcl_GetStringResult(interp));
        }
        if (Tcl_GetStringResult(interp)[0] == '\0') return;  // no windowing toolkit
        Nuv_DString script;
        script.appendElement("QelNuv:GenAsciiProgress").appendElement(name);
        if (Tcl_EvalEx(interp, script.value(), script.length(), TCL_EVAL_GLOBAL) != TCL_OK) {
            throw RWxmsg(Tcl_GetStringResult(interp));
        }
        interp_ = interp;
    }

  private:
    Tcl_Interp* interp_ = nullptr;  // the host's; set once progress was notified
};

// Undoes a failed compiler run when an exception leaves it: returns to the
// remembered current directory, then deletes the target (so that a target
// named relative to that directory is the one deleted).
class RunCleanup {
  public:
    RunCleanup(std::string savedDir, std::string target)
        : savedDir_(std::move(savedDir)), target_(std::move(target)) {}
    RunCleanup(const RunCleanup&) = delete;
    RunCleanup& operator=(const RunCleanup&) = delete;
    ~RunCleanup() {
        if (!armed_) return;
        restoreDir();
        std::remove(target_.c_str());
    }

    void restoreDir() { (void)!::chdir(savedDir_.c_str()); }
    // The run succeeded: nothing to undo.
    void disarm() { armed_ = false; }

  private:
    std::string savedDir_;
    std::string target_;
    bool armed_ = true;
};

bool contains(std::string_view text, const char* piece) {
    return text.find(piece) != std::string_view::npos;
}

}  // namespace

// ------------------------------------------------------------ the data path

std::string Nuv_TemplDir::locateDataPathFile(const char* name) {
    if (fileExists(name)) return name;
    Tcl_Interp* interp = Nuv_Interp::getScratchInterp();
    const char* found = Qel_Spath(interp, name, kDataPathVar, "r", 2);
    if (found) {
        std::string path(found);
        trace("Found: " + path);
        return path;
    }
    trace(Tcl_GetStringResult(interp));
    throw RWxmsg(std::string("Cannot find file \"") + name +
                 "\" using path defined in environment variable " + "\"ZARN_DATA_PATH\".");
}

// ------------------------------------------------------------ loading

namespace {

// Reads the template-information files `files` into `db` (see
// loadAsciiFiles).  Names without the version suffix are skipped.
void loadTemplInfoFiles(Nuv_TemplDir& dir, const std::vector<std::string>& files, Nuv_TemplDb* db);

}  // namespace

void Nuv_TemplDir::loadAsciiFiles(Nuv_TemplDir& dir, const char* fileList, Nuv_TemplDb* db) {
    if (!fileList) return;
    std::vector<std::string> files;
    std::istringstream lines{std::string(fileList)};
    for (std::string line; std::getline(lines, line);) files.push_back(line);
    loadTemplInfoFiles(dir, files, db);
}

namespace {

void loadTemplInfoFiles(Nuv_TemplDir& dir, const std::vector<std::string>& files, Nuv_TemplDb* db) {
    for (const std::string& file : files) {
        if (!contains(file, versionSuffix().c_str())) continue;
        std::ifstream in(file, std::ios::in | std::ios::binary);
        if (!in) {
            const int error = errno;
            throw RWxmsg("Error opening file \"" + file + "\": " + errorText(error));
        }
        Nuv_DbBuilder builder(dir, Nuv::DUP_REPLACE, db);
        logLine("Loading ASCII file \"" + file + "\"...");

        // models/amp.3.qo_nuv belongs to models/amp.qsr, root <amp.qsr>.
        std::string sourceName = withoutExt(withoutExt(file)) + ".qsr";
        Nuv_DString rootName;
        Nuv::getRootTemplName(sourceName.c_str(), &rootName);

        if (in.peek() != std::char_traits<char>::eof()) {
            Nuv_Parse::readFile(builder, in, file.c_str(), rootName.value());
        }
    }
}

}  // namespace

Nuv_TemplDb* Nuv_TemplDir::getWorkDb() {
    Nuv_TemplDb*& work = getLibraryMap()["work"];
    // A work database registered by another directory is not this one's to
    // fill: this directory makes its own, which then answers to "work".
    if (!work || !containsDb(work)) {
        Nuv_TemplDb* db = new Nuv_TemplDb;
        addDb(db);
        work = db;
    }
    return work;
}

void Nuv_TemplDir::loadSourceFiles(Nuv_TemplDir& dir, const char* sourceList, bool notify,
                                   Nuv_TemplDb* db) {
    const Nuv::GenerationPolicy policy = dir.getGenPolicy();
    if (!sourceList || policy < Nuv::GEN_LOAD || policy > Nuv::GEN_OUT_OF_DATE) return;

    int count = 0;
    const char** elements = nullptr;
    if (Tcl_SplitList(Nuv_Interp::getScratchInterp(), sourceList, &count, &elements) != TCL_OK) {
        throw RWxmsg("Cannot split list elements, Tcl_SplitList failed...");
    }
    std::unique_ptr<const char*, void (*)(const char**)> elementsOwner(
        elements, [](const char** p) { Tcl_Free(reinterpret_cast<char*>(p)); });

    std::vector<std::string> loadNow, compile, loadAfter;
    for (int i = 0; i < count; ++i) {
        const std::string source = forwardSlashes(locateDataPathFile(elements[i]));
        const std::string info = templInfoFileName(source);
        if (fileExists(info.c_str())) {
            loadNow.push_back(info);
            if (policy == Nuv::GEN_OUT_OF_DATE && Nuv::isOutOfDate(info.c_str(), source.c_str())) {
                compile.push_back(source);
                loadAfter.push_back(info);
            }
        } else if (policy != Nuv::GEN_LOAD) {
            compile.push_back(source);
            loadAfter.push_back(info);
        }
    }

    if (!db) db = dir.getWorkDb();
    if (!loadNow.empty()) loadTemplInfoFiles(dir, loadNow, db);
    if (policy == Nuv::GEN_LOAD || compile.empty()) return;

    if (!writeDesignFile(compile)) throw RWxmsg("Cannot create qo_vhddsn file for ZarnHDL");
    if (dir.getGenerator() == Nuv::GENERATOR_HARL) {
        for (const std::string& source : compile) {
            if (contains(source, ".qsr")) generateTemplInfo(source.c_str(), notify);
        }
    } else {
        generateTemplInfo(kDesignFile, notify);
    }
    loadTemplInfoFiles(dir, loadAfter, db);
    std::remove(kDesignFile);
    dir.getCache().entries_.clearAndDestroy();
}

// ------------------------------------------------------------ generating

bool Nuv_TemplDir::generateTemplInfo(const char* sourcePath, bool notify) {
    // Directory, leaf and full path.  On this system a composed path uses
    // '/'; a source without a directory part is in the current directory.
    std::string directory, leaf, fullPath;
    if (const char* sep = Nuv::getLastSep(sourcePath)) {
        directory.assign(sourcePath, static_cast<size_t>(sep - sourcePath));
        if (directory.empty()) directory.assign(1, '/');  // a source in the root
        leaf = sep + 1;
        fullPath = sourcePath;
    } else {
        fullPath = currentDirectory() + "/" + sourcePath;
        directory = "./";
        leaf = sourcePath;
    }

    const bool perSource = getDefaultDir().getGenerator() != Nuv::GENERATOR_HDL;
    const std::string target =
        perSource ? withoutExt(fullPath) + "." + versionSuffix() : "work." + versionSuffix();
    if (perSource && !Nuv::isOutOfDate(target.c_str(), fullPath.c_str())) return false;

    const std::string name = withoutExt(leaf);
    runGenerator(name.c_str(), leaf.c_str(), directory.c_str(), target.c_str(), notify,
                 fullPath.c_str());
    return true;
}

void Nuv_TemplDir::runGenerator(const char* name, const char* leaf, const char* directory,
                                const char* target, bool notify, const char* fullPath) {
    logLine(std::string("Attempting to generate template information for \"") + name + "\"...");

    HostNotification notification;
    if (notify) notification.start(name);

    if (::access(target, W_OK) != 0 && errno != ENOENT) {
        const int error = errno;
        throw RWxmsg(std::string("Unable to create \"") + target + "\": " + errorText(error));
    }

    const bool harl = getDefaultDir().getGenerator() == Nuv::GENERATOR_HARL;
    const char* const compiler = harl ? kHarlCompiler : kHdlCompiler;
    RunCleanup cleanup(currentDirectory(), target);

    if (harl && ::chdir(directory) != 0) {
        const int error = errno;
        throw RWxmsg(std::string("Unable to change directory to \"") + directory +
                     "\": " + errorText(error));
    }

    Nuv_DString output;
    bool succeeded;
    if (harl) {
        const std::string leafArg = fileOperand(leaf);
        const char* const argv[] = {compiler, "-nuv", leafArg.c_str()};
        succeeded = Nuv::executeCommand(3, argv, output);
    } else {
        const std::string sourceArg = fileOperand(fullPath);
        const char* const argv[] = {
            compiler,          "-c",   "zarnhdl:Init", "-compileOnly", "-source",
            sourceArg.c_str(), "-nuv", "nuvOnly",      "-quiet",       "-implicitInclude"};
        succeeded = Nuv::executeCommand(10, argv, output);
    }

    if (succeeded) {
        cleanup.restoreDir();
        trace(std::string(compiler) + " -nuv succeeded on \"" + leaf + "\" in directory \"" +
              directory + "\"");
    } else if (harl || !scanHdlOutput(output.value())) {
        std::string message;
        if (contains(output.value(), "ERR_NOFILEWR")) {
            message = std::string("Error while creating \"") + target + "\":\n" + output.value() +
                      "\nTry copying the template " + directory + "/" + leaf +
                      "\n to the local directory. This might fix the problem.";
        } else {
            message = std::string("Error while generating nuv file(s): \n") + output.value();
        }
        // The design file lies in the caller's current directory.
        cleanup.restoreDir();
        std::remove(kDesignFile);
        throw RWxmsg(message);
    }
    cleanup.disarm();

    logLine(std::string("Succeeded in generating template information for \"") + name + "\"...");
}

bool Nuv_TemplDir::scanHdlOutput(const char* output) {
    const char* start = std::strstr(output, "ZarnHDL");
    if (!start) return false;

    bool vhdlMode = false;
    bool inEntity = false;
    std::string_view rest(start);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);

        if (contains(line, "Calling VHDL compiler")) {
            vhdlMode = true;
        } else if (contains(line, "Calling HARL compiler")) {
            vhdlMode = false;
        } else if (contains(line, "Compiling Entity")) {
            inEntity = true;
        } else if (contains(line, "Compiling Architecture")) {
            inEntity = false;
        } else if ((vhdlMode && inEntity && contains(line, "[Failure] ")) ||
                   (!vhdlMode && contains(line, "ERROR:")) || contains(line, "internal error") ||
                   contains(line, "UNEXPECTED_INTERNAL_CONDITION") ||
                   contains(line, "ERROR:  Failed to create")) {
            return false;
        }
    }
    return true;
}
