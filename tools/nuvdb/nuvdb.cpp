// nuvdb: build, inspect and query template databases from the command line.
//
// Exit codes: 0 success, 1 not found, 2 usage error, 3 any other failure.
// Errors go to standard error as "nuvdb: <message>".  Only the public API
// (nuv.h) is used.  File names and patterns are taken as data: they are
// never handed to a shell.
#include <nuv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Printed alone by --version.
const char kVersion[] = "nuvdb 1.0";

// main returns these; a Failure carries 1 or 3, and a usage error always gives 2.
enum Exit { EXIT_OK = 0, EXIT_NOT_FOUND = 1, EXIT_USAGE = 2, EXIT_FAIL = 3 };

// A usage error; the message goes out as "nuvdb: <message>" with exit 2.
struct UsageError {
    std::string message;
};
// A failure with its exit code (1 or 3).
struct Failure {
    int code;
    std::string message;
};

// name is what "help COMMAND" matches exactly, synopsis is the usage line, and text follows it in
// that command's help.
struct Help {
    const char* name;
    const char* synopsis;
    const char* text;
};

// printUsage lists the synopses in this order.
const Help kHelp[] = {
    {"build",
     "build -o DB [--form 1-4] [--xref FILE] [--duplicates replace|keep|warn|error] INPUT...",
     "Reads template-information files (a directory: every *.qo_nuv file under it,\n"
     "recursively, in sorted order) into a new database, applies the pack codes of\n"
     "the cross-reference file, and saves the database in form 1 (default) to 4.\n"},
    {"list", "list DB [PATTERN] [--regex] [--json]",
     "Lists the template names, or those matching the glob PATTERN (a regular\n"
     "expression against the whole name with --regex).\n"},
    {"show", "show DB TEMPLATE [--format 0-3]",
     "Writes one template record in output format 0 (Tcl list) to 3 (debug); default 1.\n"},
    {"dump", "dump DB [--format 0-3]", "Writes the whole database; default format 1.\n"},
    {"info", "info DB [--json]",
     "Shows the file's form, format version, number of templates, number of shared\n"
     "definitions per table and file size.\n"},
    {"convert", "convert DB -o OUT --form N",
     "Writes the database again in form N (1 to 4) under OUT.\n"},
    {"value",
     "value DB TEMPLATE ARGUMENT [--json]\n       nuvdb value --home DIR TEMPLATE ARGUMENT "
     "[--json]",
     "Writes the numbers of an argument's default value, flattened as the simulator\n"
     "gets them: a number as its value (inf and undef as the machine constants), an\n"
     "enumerator as its position, a structure as its members in order, an array as\n"
     "its length followed by its entries.  With DB the template is read from that\n"
     "database file and a string value is written as its quoted text; with --home the\n"
     "installed libraries under DIR (as ZARN_HOME) are searched through the\n"
     "simulator's own entry, which turns a string into the number it spells (0 if none).\n"},
    {"find", "find NAME [--library L] [--policy 0-2] [--format 0-3]",
     "Finds a template among the installed libraries (lib/index.qo_harl_libraries,\n"
     "lib/index.qo_vhdl_libraries and lib/corvane.qo_nuv_bi along ZARN_HOME) and the\n"
     "work database, and writes its record (default format 1).  Policy 0 searches\n"
     "the installed libraries, 1 the work database, 2 (default) the work database\n"
     "and then the libraries; --library L looks in library L only (policy 2).\n"
     "Exit status 1 when no template is found.\n"},
    {"search",
     "search DB [--name PAT] [--part-type PAT] [--lib PAT] [--arg NAME=PAT] [--local NAME=PAT]\n"
     "       [--range NAME:LO..HI] [--accept-undef] [--accept-untestable] [--json]",
     "Lists the templates that meet every criterion given (glob patterns): name,\n"
     "part type, one of the libraries of mfr_info, the value of an argument or local,\n"
     "an argument's number within LO..HI (inclusive).  --accept-undef accepts\n"
     "values \"undef\"; --accept-untestable accepts what cannot be tested.\n"
     "Exit status 1 when no template matches.\n"},
};

// run sends this to standard error when no command is given, and to standard output for --help, -h
// and a bare help.
void printUsage(std::ostream& os) {
    os << "usage: nuvdb COMMAND [ARGS]\n"
          "       nuvdb --help | --version | help COMMAND\n\n"
          "Commands:\n";
    for (const Help& h : kHelp) os << "  " << h.synopsis << "\n";
    os << "\nForms: 1 RWFile binary, 2 binary stream, 3 byte-order-marked, 4 portable text.\n"
          "Exit status: 0 success, 1 not found, 2 usage error, 3 other failure.\n";
}

// Escapes `s` as a JSON string, quotes included.
std::string jsonString(const char* s) {
    std::string out = "\"";
    // Bytes are read as unsigned, so those of 0x80 and above, such as UTF-8 sequences, pass
    // through unchanged.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
        switch (*p) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (*p < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", *p);
                    out += buf;
                } else {
                    out += static_cast<char>(*p);
                }
        }
    }
    return out + "\"";
}

// Parses an integer option value within [lo, hi]; anything else is a usage
// error.
int intOption(const char* option, const char* text, int lo, int hi) {
    char* end = nullptr;
    // strtol in base 10; the long is range-checked before the cast, so a huge value is refused
    // rather than truncated.
    long v = std::strtol(text, &end, 10);
    // Empty text, trailing characters as in "2x", or a value outside [lo, hi] are refused; --form
    // 5 with bounds 1 to 4 is a usage error.
    if (!*text || *end || v < lo || v > hi)
        throw UsageError{std::string(option) + " takes a number from " + std::to_string(lo) +
                         " to " + std::to_string(hi) + ", not \"" + text + "\""};
    return static_cast<int>(v);
}

// The command line after the command name: options (with their values)
// and positional arguments.  `valued` lists the options that take a value.
struct Args {
    // Arguments that are not options, in command-line order.
    std::vector<std::string> positional;
    // Each option met, in command-line order with repeats kept; a flag's value is empty.
    std::vector<std::pair<std::string, std::string>> options;

    Args(int argc, char** argv, const std::vector<std::string>& valued,
         const std::vector<std::string>& flags) {
        bool endOfOptions = false;
        for (int i = 0; i < argc; ++i) {
            std::string a = argv[i];
            // A lone '-' or any text not starting with '-' is positional, as is everything after
            // "--".
            if (endOfOptions || a.size() < 2 || a[0] != '-') {
                positional.push_back(a);
            } else if (a == "--") {
                endOfOptions = true;
            } else if (std::find(valued.begin(), valued.end(), a) != valued.end()) {
                // The next argument is taken as the value even when it starts with '-'.
                if (i + 1 >= argc) throw UsageError{"option " + a + " needs a value"};
                options.emplace_back(a, argv[++i]);
            } else if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
                options.emplace_back(a, "");
            } else {
                throw UsageError{"unknown option " + a};
            }
        }
    }
    // True when the option was given at least once.
    bool has(const char* name) const {
        for (auto& o : options)
            if (o.first == name) return true;
        return false;
    }
    // The last occurrence wins: "--format 0 --format 2" gives "2". The pointer lives only as long
    // as this Args, and is null when the option is absent.
    const char* get(const char* name) const {
        const char* v = nullptr;
        for (auto& o : options)
            if (o.first == name) v = o.second.c_str();
        return v;
    }
};

// Owns a directory and the database it holds.  The directory owns the
// database; the builder is only the way a database enters a directory.
struct OpenDb {
    // Declared before builder, so it exists when the builder is handed it and is destroyed after
    // the builder.
    Nuv_TemplDir dir;
    Nuv_TemplDb* db = nullptr;
    std::unique_ptr<Nuv_DbBuilder> builder;

    explicit OpenDb(Nuv::DuplicateTreatment dup = Nuv::DUP_REPLACE) {
        // Each OpenDb builds one new database in its own directory, with the given duplicate
        // treatment.
        builder.reset(new Nuv_DbBuilder(dir, dup));
        db = builder->getDatabase();
    }
};

// The form of a database file from its first bytes: 3 when it begins with
// "RWe", 4 when it is ASCII text beginning with "5\n", else 0 (form 1 or 2:
// try both).  Throws Failure when the file cannot be read.
int sniffForm(const std::string& path, long long* size) {
    // Only an existing regular file passes; a directory or a failed stat is a failure that carries
    // strerror of errno.
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw Failure{EXIT_FAIL, "cannot read \"" + path + "\": " + std::strerror(errno)};
    // The size is reported only when a pointer is given; cmdInfo is the caller that does so.
    if (size) *size = st.st_size;
    std::ifstream in(path, std::ios::binary);
    // Zeroed, so bytes past a short read stay zero.
    char head[36] = {};
    in.read(head, sizeof head);
    // A file shorter than eight bytes is refused before the form tests.
    if (in.gcount() < 8)
        throw Failure{EXIT_FAIL, "\"" + path + "\" is not a database file (too short)"};
    // The tests run in this order: "RWe" means form 3, '5' then a newline means form 4, and an '@'
    // anywhere from byte 4 on means form 2.
    if (std::memcmp(head, "RWe", 3) == 0) return 3;
    if (head[0] == '5' && head[1] == '\n') return 4;
    // The binary stream form fills the room left for the index position
    // with '@' characters; the RWFile form leaves it as zero bytes.
    if (std::memchr(head + 4, '@', static_cast<size_t>(in.gcount()) - 4)) return 2;
    // With neither marker nor '@', the file is taken for the RWFile form.
    return 1;
}

// Connects a new database to the file `path` in the form its first bytes
// tell (or form 1, then form 2).  Throws Failure on every failure.
std::unique_ptr<OpenDb> openDb(const std::string& path, int* formOut = nullptr) {
    int form = sniffForm(path, nullptr);
    std::vector<int> tries;
    // A nonzero form is tried alone; otherwise forms 1 and 2 are tried in turn.
    if (form)
        tries.push_back(form);
    else
        tries = {1, 2};
    std::string lastError;
    for (int f : tries) {
        // A fresh OpenDb per attempt, so a failed connection leaves nothing behind for the next
        // form; it is destroyed when the loop moves on.
        auto open = std::make_unique<OpenDb>();
        try {
            open->db->connectDb(path.c_str(), static_cast<Nuv::FileFormat>(f));
            // Reading every template once finds damage now rather than
            // half-way through an answer.
            open->db->loadAllData();
            // The form is reported only for the attempt that succeeded.
            if (formOut) *formOut = f;
            return open;
        } catch (const RWxmsg& e) {
            // Only RWxmsg is caught here, and the last message is kept for the failure report;
            // other exceptions pass on to main.
            lastError = e.why();
        }
    }
    // Reached only when every form tried has failed.
    throw Failure{EXIT_FAIL, lastError.empty() ? "cannot read \"" + path + "\"" : lastError};
}

// Takes ownership of the list and deletes it. A null list gives an empty vector, and elements
// without a name are skipped.
std::vector<std::string> names(Nuv_NameList* list) {
    std::vector<std::string> out;
    if (!list) return out;
    {
        // The iterator lives in its own block, so it is gone before the list is deleted.
        Nuv_NameListIterator it(*list);
        while (it()) {
            if (const char* n = it.getName()) out.push_back(n);
        }
    }
    delete list;
    return out;
}

// Both bounds are inclusive: lo 1 and hi 2 accept one or two positionals.
void needPositional(const Args& a, size_t lo, size_t hi, const char* cmd) {
    if (a.positional.size() < lo || a.positional.size() > hi)
        throw UsageError{std::string("wrong number of arguments to ") + cmd + " (see nuvdb help " +
                         cmd + ")"};
}

// Every *.qo_nuv file under `dir`, recursively, sorted by path.
void collectInputs(const std::string& path, std::vector<std::string>& out) {
    namespace fs = std::filesystem;
    // The error_code overloads report failure in ec instead of throwing; the loop stops at the
    // first error.
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        std::vector<std::string> found;
        for (auto it = fs::recursive_directory_iterator(path, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // The extension must be exactly ".qo_nuv"; for "amp.3.qo_nuv", extension() gives
            // ".qo_nuv".
            if (it->is_regular_file(ec) && it->path().extension() == ".qo_nuv")
                found.push_back(it->path().string());
        }
        if (ec) throw Failure{EXIT_FAIL, "cannot read directory \"" + path + "\": " + ec.message()};
        // Sorting is per argument: inputs keep the order of the arguments, and each directory's
        // files are sorted among themselves.
        std::sort(found.begin(), found.end());
        out.insert(out.end(), found.begin(), found.end());
    } else {
        // Anything that is not a directory, even a missing path, is passed on for readFile to
        // report.
        out.push_back(path);
    }
}

// Draws a 40-column bar on standard error, rewriting the line with '\r'; total must be nonzero.
// Five of twenty files gives 40 * 5 / 20 = 10 '#' characters.
void progress(size_t done, size_t total) {
    const int width = 40;
    int filled = static_cast<int>(width * done / total);
    std::fprintf(stderr, "\r[%s%s] %zu/%zu", std::string(filled, '#').c_str(),
                 std::string(width - filled, ' ').c_str(), done, total);
    // A newline after the last file leaves the finished bar in place.
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

unsigned tableSize(const Nuv_SharedTable& t) { return t.entries(); }

int cmdBuild(int argc, char** argv) {
    Args a(argc, argv, {"-o", "--form", "--xref", "--duplicates"}, {});
    if (!a.get("-o")) throw UsageError{"build needs -o DB"};
    if (a.positional.empty()) throw UsageError{"build needs at least one INPUT"};
    // Form 1 unless --form gives a value from 1 to 4.
    int form = a.get("--form") ? intOption("--form", a.get("--form"), 1, 4) : 1;
    Nuv::DuplicateTreatment dup = Nuv::DUP_REPLACE;
    if (const char* d = a.get("--duplicates")) {
        std::string s = d;
        if (s == "replace")
            dup = Nuv::DUP_REPLACE;
        else if (s == "keep")
            dup = Nuv::DUP_KEEP;
        else if (s == "warn")
            dup = Nuv::DUP_KEEP_WARN;
        else if (s == "error")
            dup = Nuv::DUP_THROW;
        else
            throw UsageError{"--duplicates takes replace, keep, warn or error"};
    }
    std::vector<std::string> inputs;
    for (auto& p : a.positional) collectInputs(p, inputs);
    // Directories that hold no matching file leave nothing to read, and that counts as not found.
    if (inputs.empty()) throw Failure{EXIT_NOT_FOUND, "no template-information files found"};

    // The timing covers reading the inputs and the cross-references and saving, not the counts
    // printed afterwards.
    auto start = std::chrono::steady_clock::now();
    OpenDb open(dup);
    // The bar is shown only for twenty or more inputs and only when standard error is a terminal.
    const bool bar = inputs.size() >= 20 && isatty(2);
    for (size_t i = 0; i < inputs.size(); ++i) {
        // The first file from which no template is read stops the build before anything is saved.
        if (!Nuv_Parse::readFile(*open.builder, inputs[i].c_str(), nullptr))
            throw Failure{EXIT_FAIL, "\"" + inputs[i] + "\": no template read"};
        if (bar) progress(i + 1, inputs.size());
    }
    // Pack codes are applied only after every input has been read.
    if (const char* xref = a.get("--xref")) Nuv_Parse::readQsrxrefs(*open.builder, xref);
    open.db->saveDb(a.get("-o"), static_cast<Nuv::FileFormat>(form));
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The template count comes from a glob of "*" over the built database.
    size_t templs = names(open.db->findTempls("*", Nuv::PATTERN_GLOB)).size();
    // Shared definitions are the sum over the three shared tables.
    unsigned shared = tableSize(open.db->getParamSharedTable()) +
                      tableSize(open.db->getNPVarsTable()) + tableSize(open.db->getNetlistTable());
    std::printf("%zu files, %zu templates, %u shared definitions, %.2f seconds\n", inputs.size(),
                templs, shared, secs);
    return EXIT_OK;
}

int cmdList(int argc, char** argv) {
    Args a(argc, argv, {}, {"--regex", "--json"});
    needPositional(a, 1, 2, "list");
    auto open = openDb(a.positional[0]);
    // Without a pattern, every name is listed.
    const bool pattern = a.positional.size() == 2;
    std::vector<std::string> found =
        names(open->db->findTempls(pattern ? a.positional[1].c_str() : "*",
                                   a.has("--regex") ? Nuv::PATTERN_REGEXP : Nuv::PATTERN_GLOB));
    if (a.has("--json")) {
        std::cout << "[";
        for (size_t i = 0; i < found.size(); ++i)
            std::cout << (i ? ", " : "") << jsonString(found[i].c_str());
        std::cout << "]\n";
    } else {
        for (auto& n : found) std::cout << n << "\n";
    }
    // Not found only when a pattern was given and matched nothing; an empty database listed
    // without a pattern still succeeds.
    return found.empty() && pattern ? EXIT_NOT_FOUND : EXIT_OK;
}

// Format 1 unless --format gives a value from 0 to 3; only the major format is set.
Nuv_OutputFormat outputFormat(const Args& a) {
    int f = a.get("--format") ? intOption("--format", a.get("--format"), 0, 3) : 1;
    return Nuv_OutputFormat(static_cast<Nuv_OutputFormat::MajorOutputFormat>(f));
}

int cmdShow(int argc, char** argv) {
    Args a(argc, argv, {"--format"}, {});
    needPositional(a, 2, 2, "show");
    // The format is checked before the file is opened, so a bad --format fails without reading the
    // database.
    Nuv_OutputFormat format = outputFormat(a);
    auto open = openDb(a.positional[0]);
    const Nuv_TemplInfo* t = open->db->findTempl(a.positional[1].c_str());
    // A missing template gives exit 1, not 3.
    if (!t) throw Failure{EXIT_NOT_FOUND, "no template \"" + a.positional[1] + "\""};
    Nuv_OstreamIndent indent;
    t->write(std::cout, indent, format);
    return EXIT_OK;
}

int cmdDump(int argc, char** argv) {
    Args a(argc, argv, {"--format"}, {});
    needPositional(a, 1, 1, "dump");
    Nuv_OutputFormat format = outputFormat(a);
    auto open = openDb(a.positional[0]);
    Nuv_OstreamIndent indent;
    open->db->write(std::cout, indent, format);
    return EXIT_OK;
}

int cmdInfo(int argc, char** argv) {
    Args a(argc, argv, {}, {"--json"});
    needPositional(a, 1, 1, "info");
    long long size = 0;
    // This first sniff only fetches the size; openDb sniffs again and reports the form that
    // actually opened.
    sniffForm(a.positional[0], &size);
    int form = 0;
    auto open = openDb(a.positional[0], &form);
    size_t templs = names(open->db->findTempls("*", Nuv::PATTERN_GLOB)).size();
    unsigned p = tableSize(open->db->getParamSharedTable());
    unsigned n = tableSize(open->db->getNPVarsTable());
    unsigned l = tableSize(open->db->getNetlistTable());
    if (a.has("--json")) {
        // The version is printed as a fixed 5 in both outputs.
        std::cout << "{\"file\": " << jsonString(a.positional[0].c_str()) << ", \"form\": " << form
                  << ", \"version\": 5, \"templates\": " << templs
                  << ", \"shared\": {\"types\": " << p << ", \"connection_points\": " << n
                  << ", \"netlists\": " << l << "}, \"size\": " << size << "}\n";
    } else {
        std::cout << "form: " << form << "\n"
                  << "version: 5\n"
                  << "templates: " << templs << "\n"
                  << "shared types: " << p << "\n"
                  << "shared connection points: " << n << "\n"
                  << "shared netlists: " << l << "\n"
                  << "size: " << size << " bytes\n";
    }
    return EXIT_OK;
}

int cmdConvert(int argc, char** argv) {
    Args a(argc, argv, {"-o", "--form"}, {});
    needPositional(a, 1, 1, "convert");
    // Both -o and --form are required here, unlike build, where the form has a default.
    if (!a.get("-o") || !a.get("--form")) throw UsageError{"convert needs -o OUT and --form N"};
    int form = intOption("--form", a.get("--form"), 1, 4);
    auto open = openDb(a.positional[0]);
    // openDb has already read every template, and the whole database is then written in the new
    // form.
    open->db->saveDb(a.get("-o"), static_cast<Nuv::FileFormat>(form));
    return EXIT_OK;
}

// Splits "NAME<sep>REST" at the first `sep`; a usage error without one or
// with an empty name.
std::pair<std::string, std::string> splitAt(const char* option, const std::string& text,
                                            const std::string& sep) {
    // Splits at the first occurrence: "x:1..2" with ":" gives "x" and "1..2", which ".." then
    // splits into "1" and "2". An empty name is refused; an empty rest is not.
    size_t at = text.find(sep);
    if (at == std::string::npos || at == 0)
        throw UsageError{std::string(option) + " takes NAME" + sep + "..., not \"" + text + "\""};
    return {text.substr(0, at), text.substr(at + sep.size())};
}

double number(const char* option, const std::string& text) {
    char* end = nullptr;
    // strtod must consume the whole text, so "1e3" gives 1000, while "" or "3v" is a usage error.
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end)
        throw UsageError{std::string(option) + ": \"" + text + "\" is not a number"};
    return v;
}

int cmdSearch(int argc, char** argv) {
    Args a(argc, argv, {"--name", "--part-type", "--lib", "--arg", "--local", "--range"},
           {"--accept-undef", "--accept-untestable", "--json"});
    needPositional(a, 1, 1, "search");
    // Both flags apply alike to every value and range criterion.
    const bool undef = a.has("--accept-undef"), untestable = a.has("--accept-untestable");
    // The criteria borrow their texts: keep them here for the whole search.
    std::vector<std::unique_ptr<std::string>> texts;
    // Each text lives in its own heap string, so its c_str pointer stays valid as the vector grows
    // and moves its unique_ptrs.
    auto keep = [&texts](const std::string& s) {
        texts.push_back(std::make_unique<std::string>(s));
        return texts.back()->c_str();
    };
    // Entry criteria (no record read) go first so that the conjunction
    // reads records only for the entries they let through.
    std::vector<std::unique_ptr<Nuv_TemplSearchCriteria>> entry, templ;
    // Options are walked in command-line order, and each group keeps that order.
    for (auto& o : a.options) {
        const char* opt = o.first.c_str();
        if (o.first == "--name")
            entry.emplace_back(new Nuv_TemplSearchMatchTemplName(keep(o.second)));
        else if (o.first == "--part-type")
            entry.emplace_back(new Nuv_TemplSearchMatchPartType(keep(o.second)));
        else if (o.first == "--lib")
            entry.emplace_back(new Nuv_TemplSearchMatchLibs(keep(o.second)));
        else if (o.first == "--arg" || o.first == "--local") {
            // "--arg gain=1*" matches argument gain against the glob "1*"; --local does the same
            // for locals.
            auto nv = splitAt(opt, o.second, "=");
            templ.emplace_back(new Nuv_TemplSearchMatchParamValue(
                o.first == "--arg" ? Nuv::PARAM_ARGS : Nuv::PARAM_LOCALS, keep(nv.first),
                keep(nv.second), undef, untestable));
        } else if (o.first == "--range") {
            // "--range gain:-1..1e3" tests argument gain for -1 <= value <= 1000, with both ends
            // inclusive.
            auto nr = splitAt(opt, o.second, ":");
            auto lh = splitAt(opt, nr.second, "..");
            templ.emplace_back(new Nuv_TemplSearchMatchParamRange(
                Nuv::PARAM_ARGS, keep(nr.first), number(opt, lh.first),
                Nuv_TemplSearchMatchParamRange::OP_GREATER_EQUAL, number(opt, lh.second),
                Nuv_TemplSearchMatchParamRange::OP_LESS_EQUAL, undef, untestable));
        }
    }
    // Record criteria are placed after all the entry criteria.
    for (auto& t : templ) entry.push_back(std::move(t));
    // With no criterion, every template name matches.
    if (entry.empty()) entry.emplace_back(new Nuv_TemplSearchMatchTemplName("*"));
    std::vector<std::unique_ptr<Nuv_TemplSearchAnd>> ands;
    // The criteria are chained left-nested: three criteria give And(And(c0, c1), c2). Each And
    // refers to its parts by reference, so entry and ands must outlive the search.
    const Nuv_TemplSearchCriteria* all = entry[0].get();
    for (size_t i = 1; i < entry.size(); ++i) {
        ands.emplace_back(new Nuv_TemplSearchAnd(*all, *entry[i]));
        all = ands.back().get();
    }
    // The database is opened only after every option has been parsed, so a bad option fails before
    // the file is read.
    auto open = openDb(a.positional[0]);
    std::vector<std::string> found = names(open->db->findTempls(*all));
    if (a.has("--json")) {
        std::cout << "[";
        for (size_t i = 0; i < found.size(); ++i)
            std::cout << (i ? ", " : "") << jsonString(found[i].c_str());
        std::cout << "]\n";
    } else {
        for (auto& n : found) std::cout << n << "\n";
    }
    // Not found whenever nothing matched, whether or not criteria were given.
    return found.empty() ? EXIT_NOT_FOUND : EXIT_OK;
}

// One flattened item: a number, or the text of a string value.
struct Item {
    // True for a string value's text; number is then unused.
    bool isText;
    double number;
    std::string text;
};

// The numbers of `value` as declared by `decl`, in the order the simulator
// receives them; false for a value kind that has no numbers.
bool flatten(const Nuv_ParamDecl* decl, const Nuv_Value* value, std::vector<Item>& out) {
    // A null value fails, as does any kind not handled below.
    if (!value) return false;
    if (const Nuv_StringValue* text = value->asString()) {
        out.push_back({true, 0, text->getValue()});
        return true;
    }
    if (const Nuv_NumberValue* number = value->asNumber()) {
        double d = 0.0;
        // MACHC[4] goes where the inf value is expected and MACHC[3] where the undef value is;
        // text that does not convert yields 0.
        if (!Nuv::convertHarlNumber(number->getValue(), &d, MACHC[4], MACHC[3])) d = 0.0;
        out.push_back({false, d, ""});
        return true;
    }
    if (const Nuv_EnumValue* enumerator = value->asEnum()) {
        const Nuv_EnumParamDecl* enumDecl = decl ? decl->asEnum() : nullptr;
        // An enumerator needs an enum declaration to find its position; without one, the value has
        // no numbers.
        if (!enumDecl) return false;
        out.push_back(
            {false, static_cast<double>(enumDecl->findEnumerator(enumerator->getValue())), ""});
        return true;
    }
    if (const Nuv_CompositeValue* composite = value->asComposite()) {
        const Nuv_CompositeParamDecl* cdecl = decl ? decl->asComposite() : nullptr;
        const Nuv_CompositeDefn* defn = cdecl ? cdecl->getCompositeDefn() : nullptr;
        const Nuv_ParamList* members = defn ? defn->getFields() : nullptr;
        // Members come from the composite's definition, so they are written in declared order.
        if (!members) return false;
        for (int i = 0; i < members->numParams(); ++i) {
            const Nuv_Value* memberValue = nullptr;
            bool fromFieldDefault = false;
            // extractParamDecl supplies the member's declaration and value, and flags when the
            // value came from the field's default.
            const Nuv_ParamDecl* memberDecl = cdecl->extractParamDecl(
                composite, members->getDecl(i)->getName(), &memberValue, &fromFieldDefault);
            // A member that cannot be flattened fails the whole value, leaving whatever was
            // already pushed in out.
            if (!flatten(memberDecl, memberValue, out)) return false;
            // Members after a union have no fixed place and are left out.
            if (memberDecl && memberDecl->isUnion()) break;
        }
        return true;
    }
    if (const Nuv_ArrayValue* array = value->asArray()) {
        // An array writes its length first, then each entry flattened with the array's own
        // declaration: entries 1.5 and 2 give 2, 1.5, 2.
        out.push_back({false, static_cast<double>(array->numValues()), ""});
        for (int i = 0; i < array->numValues(); ++i)
            if (!flatten(decl, array->getValue(i), out)) return false;
        return true;
    }
    return false;
}

// Turns a string value into the number it spells, 0 when it spells none.
double stringNumber(const char* text) {
    char* end = nullptr;
    double d = std::strtod(text, &end);
    return end == text ? 0.0 : d;
}

std::string numberText(double d) {
    char buf[64];
    // Fifteen significant digits: 0.1 prints as 0.1 and 1e20 as 1e+20.
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

int cmdValue(int argc, char** argv) {
    Args a(argc, argv, {"--home"}, {"--json"});
    const char* home = a.get("--home");
    // With --home there is no database positional, so two positionals are needed instead of three,
    // which shifts the template and argument indices below.
    needPositional(a, home ? 2 : 3, home ? 2 : 3, "value");
    const std::string& templName = a.positional[home ? 0 : 1];
    const std::string& argName = a.positional[home ? 1 : 2];
    std::vector<Item> items;
    std::unique_ptr<OpenDb> open;
    if (home) {
        // Overwrites any ZARN_HOME already set, for this process only.
        if (setenv("ZARN_HOME", home, 1) != 0)
            throw Failure{EXIT_FAIL, std::string("cannot set ZARN_HOME: ") + std::strerror(errno)};
        // Room for 4096 numbers; count tells how many were filled.
        std::vector<double> values(4096);
        int count = 0;
        char* error = nuvForeignBounded(templName.c_str(), argName.c_str(), values.data(),
                                        static_cast<int>(values.size()), &count, stringNumber);
        if (error) {
            std::string text = error;
            // The returned error text is owned here and released with free.
            std::free(error);
            // Those two phrases in the message mean a missing template or argument and give exit
            // 1; any other message gives exit 3.
            bool notFound = text.find("is not a component") != std::string::npos ||
                            text.find("is not an argument") != std::string::npos;
            throw Failure{notFound ? EXIT_NOT_FOUND : EXIT_FAIL, text};
        }
        // Only the first count slots hold results.
        for (int i = 0; i < count; ++i) items.push_back({false, values[i], ""});
    } else {
        open = openDb(a.positional[0]);
        const Nuv_TemplInfo* t = open->db->findTempl(templName.c_str());
        if (!t) throw Failure{EXIT_NOT_FOUND, "no template \"" + templName + "\""};
        const Nuv_Value* value = nullptr;
        // findSimpleArg returns the declaration and sets value to the argument's default; a null
        // declaration means there is no such argument.
        const Nuv_ParamDecl* decl = t->findSimpleArg(argName.c_str(), &value);
        if (!decl)
            throw Failure{EXIT_NOT_FOUND,
                          "\"" + argName + "\" is not an argument of \"" + templName + "\""};
        if (!flatten(decl, value, items))
            throw Failure{EXIT_FAIL, "unknown argument type of \"" + argName +
                                         "\" (no value, or a kind without numbers)"};
    }
    if (a.has("--json")) {
        std::cout << "[";
        for (size_t i = 0; i < items.size(); ++i) {
            std::cout << (i ? ", " : "");
            if (items[i].isText)
                std::cout << jsonString(items[i].text.c_str());
            else if (std::isfinite(items[i].number))
                std::cout << numberText(items[i].number);
            else
                std::cout << "null";
        }
        std::cout << "]\n";
    } else {
        for (auto& it : items)
            std::cout << (it.isText ? "\"" + it.text + "\"" : numberText(it.number)) << "\n";
    }
    return EXIT_OK;
}

int cmdFind(int argc, char** argv) {
    Args a(argc, argv, {"--library", "--policy", "--format"}, {});
    needPositional(a, 1, 1, "find");
    // Policy 2 unless one is given; --library is accepted only with policy 2.
    int policy = a.get("--policy") ? intOption("--policy", a.get("--policy"), 0, 2) : 2;
    const char* library = a.get("--library");
    if (library && policy != 2) throw UsageError{"--library needs --policy 2"};
    Nuv_OutputFormat format = outputFormat(a);
    const Nuv_TemplDir& dir = Nuv_TemplDir::getDefaultDir();
    // The default databases are set up before the lookup.
    dir.initDefaultTemplDbs();
    const Nuv_TemplInfo* t = dir.findTempl(a.positional[0].c_str(), false, library, nullptr,
                                           static_cast<Nuv::LookupPolicy>(policy));
    if (!t) throw Failure{EXIT_NOT_FOUND, "no template \"" + a.positional[0] + "\""};
    Nuv_OstreamIndent indent;
    t->write(std::cout, indent, format);
    return EXIT_OK;
}

int run(int argc, char** argv) {
    // Without a command, the usage goes to standard error with exit 2.
    if (argc < 2) {
        printUsage(std::cerr);
        return EXIT_USAGE;
    }
    std::string cmd = argv[1];
    if (cmd == "--help" || cmd == "-h") {
        printUsage(std::cout);
        return EXIT_OK;
    }
    if (cmd == "--version") {
        std::cout << kVersion << "\n";
        return EXIT_OK;
    }
    if (cmd == "help") {
        if (argc == 2) {
            printUsage(std::cout);
            return EXIT_OK;
        }
        // The command must match a help entry's name exactly.
        for (const Help& h : kHelp)
            if (argv[2] == std::string(h.name)) {
                std::cout << "usage: nuvdb " << h.synopsis << "\n\n" << h.text;
                return EXIT_OK;
            }
        throw UsageError{std::string("no command \"") + argv[2] + "\""};
    }
    // Class registration runs only for the commands, not for help or version.
    Nuv::init();
    // Each command sees only the arguments after its own name.
    int n = argc - 2;
    char** rest = argv + 2;
    if (cmd == "build") return cmdBuild(n, rest);
    if (cmd == "list") return cmdList(n, rest);
    if (cmd == "show") return cmdShow(n, rest);
    if (cmd == "dump") return cmdDump(n, rest);
    if (cmd == "info") return cmdInfo(n, rest);
    if (cmd == "convert") return cmdConvert(n, rest);
    if (cmd == "search") return cmdSearch(n, rest);
    if (cmd == "value") return cmdValue(n, rest);
    if (cmd == "find") return cmdFind(n, rest);
    throw UsageError{"unknown command \"" + cmd + "\" (see nuvdb --help)"};
}

}  // namespace

// Usage errors exit 2 and a Failure exits with its own code; RWxmsg and standard exceptions print
// their message and exit 3.
int main(int argc, char** argv) {
    try {
        int rc = run(argc, argv);
        // Standard output is flushed on success; the error paths write through std::cerr, which
        // flushes after each output.
        std::cout.flush();
        return rc;
    } catch (const UsageError& e) {
        std::cerr << "nuvdb: " << e.message << "\n";
        return EXIT_USAGE;
    } catch (const Failure& e) {
        std::cerr << "nuvdb: " << e.message << "\n";
        return e.code;
    } catch (const RWxmsg& e) {
        std::cerr << "nuvdb: " << e.why() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "nuvdb: " << e.what() << "\n";
    }
    return EXIT_FAIL;
}
