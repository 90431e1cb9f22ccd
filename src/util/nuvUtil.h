// Nuv: the library's static operations and its nested enumerations.  The
// class is never instantiated and has no data.
//
// Paths are Windows-style paths in which both '\' and '/' separate
// directories.  A root template name is a name that begins with '<' and
// ends with '>' (for example "<amp.qsr>"): it stands for the top level of a
// source file.  Names that begin with '@' are never case-folded.
//
// Unless stated otherwise the operations are pure functions of their
// arguments, accept no null pointers, and do not report errors.
#ifndef NUV_UTIL_UTIL_H
#define NUV_UTIL_UTIL_H

#include <sys/stat.h>
#include <tcl.h>

#include <ostream>

#include "nuvStrcmpNumeric.h"

class Nuv_DString;

class Nuv {
  public:
    Nuv() = delete;

    // The directory separator the library uses when it composes paths: one
    // backslash.
    static constexpr char PATH_SEP_STR[] = "\\";

    // The numbers of every enumeration are part of the stored and exchanged
    // formats.

    // Modelling language of a template.
    enum LanguageType { LANG_VHDLAMS = 0, LANG_HARL = 1 };

    // Persistence form of a database file.
    enum FileFormat {
        FILE_RWFILE = 1,    // the binary file class RWFile
        FILE_BINARY = 2,    // binary virtual stream
        FILE_ENDIAN = 3,    // byte-order-marked virtual stream
        FILE_PORTABLE = 4,  // portable text virtual stream
    };

    // What the database builder does with a template whose name the
    // database already has.
    enum DuplicateTreatment {
        DUP_REPLACE = 0,     // replace the existing template
        DUP_KEEP = 1,        // keep the existing one, silently
        DUP_KEEP_WARN = 2,   // keep it and write the message to standard error
        DUP_KEEP_COUNT = 3,  // as DUP_KEEP_WARN, and count one error
        DUP_THROW = 4,       // keep it and throw the message
    };

    // How a name pattern is matched.
    enum PatternType {
        PATTERN_GLOB = 0,    // Tcl_StringMatch
        PATTERN_REGEXP = 1,  // regular expression against the whole name
    };

    // Which databases a lookup by name alone searches.
    enum LookupPolicy {
        LOOKUP_LIBRARIES = 0,       // the installed library databases only
        LOOKUP_WORK = 1,            // the work database only
        LOOKUP_WORK_LIBRARIES = 2,  // the work database, then the libraries
    };

    // A group of databases of the template directory.
    enum DbGroup {
        DBGROUP_ALL = 0,   // every installed library / every database
        DBGROUP_HARL = 1,  // the HARL libraries / the installed libraries only
    };

    // How eagerly template information is loaded and regenerated: an
    // ordered level, compared numerically.  Levels below 3 load nothing.
    enum GenerationPolicy {
        GEN_LOAD = 3,        // load existing template-information files
        GEN_MISSING = 4,     // also compile sources that have none
        GEN_OUT_OF_DATE = 5  // also recompile sources newer than theirs
    };

    // Which compiler regenerates template information.
    enum NuvGenerator {
        GENERATOR_HARL = 0,  // the HARL compiler, once per HARL source
        GENERATOR_HDL = 1,   // the combined HDL tool, once over a design file
    };

    // The host application's mode, set on the template directory
    // (Nuv_TemplDir::setAppMode).  The library stores and returns it and
    // reads nothing from it; the values beyond the default are the host's
    // (the fixed underlying type makes every int a valid mode).
    enum ApplicationMode : int {
        APPMODE_DEFAULT = 0,
    };

    // Where a search criterion looks for a parameter.
    enum ParamSource {
        PARAM_ARGS = 0,    // the template's arguments
        PARAM_LOCALS = 2,  // its local declarations
    };

    // --- Paths and names ---

    // The later of the last '\' and the last '/'; null if there is neither.
    static char* getLastSep(char* path);
    static const char* getLastSep(const char* path);
    // The character after the last separator; `path` itself without one.
    static char* getLeaf(char* path);
    static const char* getLeaf(const char* path);
    // The last '.' (included) unless it stands before the last separator;
    // null when there is no such dot.
    static char* getExt(char* path);
    static const char* getExt(const char* path);
    // Finds the last occurrence in `text` of `suffix`'s first character; if
    // the rest of `text` from there equals `suffix`, returns that position,
    // else null.  A suffix whose first character occurs again inside it is
    // therefore never found; an empty suffix gives the terminating NUL.
    static char* findSuffix(char* text, const char* suffix);
    static const char* findSuffix(const char* text, const char* suffix);
    // True when the first character is '<' and the last '>' ("<>" is one,
    // "<" is not).
    static bool isRootTemplName(const char* name);

    // Truncates at the last separator, removing it with the leaf
    // ("a\b\c.qsr" becomes "a\b"); unchanged without a separator.
    static void removeLeaf(Nuv_DString* path);
    // Truncates at the last '.' unless it stands before the last separator.
    static void removeExt(Nuv_DString* path);
    // Replaces the path by its tail from the last separator on, the
    // separator kept ("a\b\c.qsr" becomes "\c.qsr"); unchanged without one.
    // removeLeaf and removeDir split a path into two pieces that join back.
    static void removeDir(Nuv_DString* path);

    // Fold `name` to lower case in place and return it.  toLowerHarlId
    // leaves a name that begins with '@' unchanged; toLowerTemplName also
    // leaves root template names unchanged.
    static Nuv_DString* toLowerHarlId(Nuv_DString* name);
    static Nuv_DString* toLowerTemplName(Nuv_DString* name);

    // Appends "<", the leaf of `path` (extension kept) and ">" to `out`;
    // returns out's whole text.
    static const char* getRootTemplName(const char* path, Nuv_DString* out);
    // Appends the template's source file name to `out`: `name` (for a root
    // template name the text between the angle brackets) and ".qsr";
    // returns out's whole text.
    static const char* getTemplFileName(const char* name, Nuv_DString* out);

    // A new copy of `text` that the caller frees with delete[].  A non-null
    // empty text gives null when `emptyToNull` is set.  A null text gives a
    // new empty text when `emptyToNull` is clear and `nullToEmpty` is set,
    // and null otherwise.
    static char* copyString(const char* text, bool emptyToNull, bool nullToEmpty);

    // --- Numbers and Tcl text ---

    // Converts a HARL number: "undef" stores `undefValue`, "inf" `infValue`
    // and "-inf" -infValue (letter case ignored); anything else is what
    // Tcl_GetDouble(interp, text, out) accepts.  Returns TCL_OK, or
    // TCL_ERROR with Tcl's message in the interpreter's result and `*out`
    // unspecified.
    static int convertHarlNumber(Tcl_Interp* interp, const char* text, double* out, double infValue,
                                 double undefValue);
    // The same on the scratch interpreter; true on success.
    static bool convertHarlNumber(const char* text, double* out, double infValue,
                                  double undefValue);

    // Writes `text` to `os`: with a double quote on each side when `quoted`
    // (nothing inside is escaped), then, when `asListElement`, quoted as
    // Tcl_DStringAppendElement quotes a first list element ("{}" for an
    // empty text).  Nothing is written before or after.  Uses process-wide
    // scratch strings.
    static void writeStringAsTclListElement(std::ostream& os, const char* text, bool asListElement,
                                            bool quoted);

    // --- Class registration ---

    // Registers every persistent class family with the factory, once per
    // process: later calls do nothing.
    static void init();

    // --- External commands and file freshness ---

    // True when generation tracing is on: the environment variable
    // NUV_TRACE_GEN, read on the first call, is set and not empty.  Traces
    // go to standard output, one line each, flushed.
    static bool traceGen();

    // Runs the program argv[0] (found along PATH unless it names a path)
    // with argv[1..argc-1] as its arguments through a Tcl command channel;
    // no shell is involved, and a null element is passed as an empty text.
    // Returns true when the program exited with status 0, wrote nothing to
    // its standard error, and its standard output contains neither "ERROR"
    // nor "[Failure]"; that output, each line ended by "\n", is then
    // appended to `output`.  Otherwise returns false and appends a report:
    //   "Error invoking \"<command>\":\n" + the reason + "\n": it could
    //     not be started (with system details when tracing);
    //   "Error while reading during \"<command>\":\n" ...: reading failed;
    //   "Error while executing \"<command>\":\n" + Tcl's reason (the exit
    //     status or the standard-error text) + "\n" +
    //     "Command output follows: \n" and the standard output between two
    //     lines of 60 '-'.
    // <command> is the arguments joined by single blanks.  An argument that
    // Tcl's pipeline syntax would take as a pipe or a redirection (one that
    // begins with '|', '<', '>' or "2>") is refused with the invocation
    // report, so that no argument can start a program or open a file.
    // Never throws for a failing program.  Uses the scratch interpreter.
    static bool executeCommand(int argc, const char* const argv[], Tcl_DString* output);

    // Fills `status` for `path`; throws RWxmsg "Unable to find \"<path>\": "
    // + the system's error text when it cannot.
    static void statOrThrow(const char* path, struct stat* status);

    // True when `target` is missing or `source` was modified later (equal
    // times: false).  A missing target is not an error and the source is
    // then not looked at; a missing source throws as statOrThrow.
    static bool isOutOfDate(const char* target, const char* source);
    // True when `target` is missing or was modified before `timestamp`
    // (seconds, as a file status's modification time).
    static bool isOutOfDate(const char* target, long long timestamp);
};

#endif  // NUV_UTIL_UTIL_H
