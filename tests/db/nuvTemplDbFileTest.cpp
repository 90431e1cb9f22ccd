// Database files: round trips in the four forms, lazy reading, the stream
// registry, saving with rotation, the failures a caller must handle, and
// the text dumps of whole databases.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "nuvTemplDbFileTestSupport.h"

using namespace dbfiletest;
using nuvtest::StderrCapture;

// --- rename seam ---------------------------------------------------------------
//
// The rotation's two renames can only be made to misbehave from outside
// the process; this definition takes the place of the C library's for the
// whole test program.  Off, it is the system's rename.
namespace renamehook {
enum Mode {
    OFF,
    RECREATE_SOURCE,  // after the first rename, put a file back at its source
    FAIL_SECOND       // the second rename fails with EXDEV
};
// Shared by the hook and RenameHook. calls counts renames since the last RenameHook was made: call
// 1 is the rotation's move of the old file to .bak, and call 2 moves .new into place, as the
// expected messages in RenameFailuresName show.
Mode mode = OFF;
int calls = 0;
}  // namespace renamehook

extern "C" int rename(const char* from, const char* to) noexcept {
    ++renamehook::calls;
    if (renamehook::mode == renamehook::FAIL_SECOND && renamehook::calls == 2) {
        errno = EXDEV;
        return -1;
    }
    // Calls renameat with AT_FDCWD rather than rename, which would call this function again;
    // relative paths resolve against the current directory, as they do for rename.
    int result = ::renameat(AT_FDCWD, from, AT_FDCWD, to);
    // Only after a successful first rename, when the old file has just moved to .bak: writing at
    // its former path makes the target of the second rename exist again, and the save reports that
    // as "still exists".
    if (result == 0 && renamehook::mode == renamehook::RECREATE_SOURCE && renamehook::calls == 1) {
        writeFile(from, "intruder");
    }
    return result;
}

namespace {

// Scoped switch for the hook. The constructor sets the mode and restarts the call count so
// counting begins with the next save. The destructor turns the hook off even if an exception
// leaves the scope.
class RenameHook {
  public:
    explicit RenameHook(renamehook::Mode mode) {
        renamehook::mode = mode;
        renamehook::calls = 0;
    }
    ~RenameHook() { renamehook::mode = renamehook::OFF; }
};

// Runs `fn` in a child process and returns what it reports: the message
// of the RWxmsg it throws, or "(no throw)".  `setup` runs in the child
// first (limits, identities).
std::string inChild(const std::function<void()>& setup, const std::function<void()>& fn) {
    // fds[0] is the parent's read end and fds[1] the child's write end; without a pipe nothing is
    // forked.
    int fds[2];
    if (pipe(fds) != 0) return "(no pipe)";
    pid_t pid = fork();
    // In the child, limits and identity changes made by setup stay with that process and never
    // reach the test runner.
    if (pid == 0) {
        close(fds[0]);
        std::string text;
        setup();
        try {
            fn();
            text = "(no throw)";
        } catch (const RWxmsg& x) {
            text = x.why();
        } catch (...) {
            text = "(other exception)";
        }
        // The exit status is 0 whatever fn did, so the outcome reaches the parent only through
        // this text.
        ssize_t ignored = write(fds[1], text.data(), text.size());
        (void)ignored;
        // _exit skips atexit handlers and static destructors, so the child does not run the test
        // framework's shutdown or flush stdio buffers it inherited.
        _exit(0);
    }
    // The parent closes its copy of the write end; a pipe reports end of file only once every
    // write end is closed, so read would otherwise block.
    close(fds[1]);
    std::string text;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A signal, or a non-zero exit such as the _exit(3) in NoPermission's setup, becomes "(child
    // died)", which no expected message matches.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(child died)";
    return text;
}

// The stream kind a connected database registers its source under.
int inputKind(Nuv::FileFormat form) {
    // FILE_BINARY, FILE_ENDIAN and any value outside the listed cases all map to the binary input
    // kind.
    switch (form) {
        case Nuv::FILE_RWFILE:
            return NUV_RWSTREAM_FILE_IN;
        case Nuv::FILE_PORTABLE:
            return NUV_RWSTREAM_PORTABLE_IN;
        default:
            return NUV_RWSTREAM_BINARY_IN;
    }
}

// A dump of formats 2 and 3 without what a file does not keep: addresses
// and reference counts.
std::string comparable(const std::string& text) {
    // Compiled once, being static. Example: "enumdefn @ (count = 1) {lo,hi}" becomes "enumdefn @
    // (count) {lo,hi}". This lets a built database, whose counts can be 1, compare equal to a
    // connected one, whose dumps show 0.
    static const std::regex count("\\(count = [0-9]+\\)");
    return std::regex_replace(withoutAddresses(text), count, "(count)");
}

std::string inQuotes(const std::string& path) { return "\"" + path + "\""; }

// A database made by the builder, with its directory.
class BuiltDb {
  public:
    // dir_ is declared before builder_, so it is constructed first and the builder gets a live
    // directory. Members are destroyed in reverse order, so the builder goes before the directory.
    BuiltDb() : builder_(dir_, Nuv::DUP_THROW) { buildSmallDb(builder_); }
    // The database the builder filled; the tests compare files and dumps against it.
    Nuv_TemplDb& db() { return *builder_.getDatabase(); }

  private:
    Nuv_TemplDir dir_;
    Nuv_DbBuilder builder_;
};

}  // namespace

// --- round trips and lazy reading -------------------------------------------------

class TemplDbFileFormTest : public Nuv_TemplDbFileTest,
                            public testing::WithParamInterface<Nuv::FileFormat> {};

TEST_P(TemplDbFileFormTest, RoundTripReadsOnlyWhatIsAskedFor) {
    const Nuv::FileFormat form = GetParam();
    BuiltDb built;
    const std::string file = path("lib.db");
    built.db().saveDb(file.c_str(), form);

    Nuv_TemplDb db;
    db.connectDb(file.c_str(), form);

    // Connected: the source is registered with its kind and this database,
    // the index reads from it, and nothing but the indexes has been read.
    ASSERT_TRUE(isConnected(db));
    EXPECT_EQ(rwStreamDatabase(source(db)), &db);
    // -9 is what the lookup gives back for a stream that is not registered, as the saveDb test
    // below expects, so a missing registration cannot pass as a real kind.
    EXPECT_EQ(rwStreamKind(source(db), -9), inputKind(form));
    EXPECT_EQ(indexSource(db), source(db));
    EXPECT_EQ(loadedRecords(db), 0);
    for (int t = 0; t < 3; ++t) {
        ASSERT_NE(holder(db, t), nullptr) << t;
        EXPECT_FALSE(tableLoaded(db, t)) << t;
    }
    // Keys (name, part type, libraries) come from the index alone.
    EXPECT_EQ(entryKeys(db), entryKeys(built.db()));
    // The key holds a name, a part type and two libraries, each ended by a NUL. The explicit
    // length 22 (4 + 6 + 6 + 6) keeps the embedded NULs, where a C string would stop at the first.
    EXPECT_EQ(entryKeys(db)[0], std::string("amp\0opamp\0lib_a\0lib_c\0", 22));
    EXPECT_EQ(loadedRecords(db), 0);

    // One record, then the one table its arguments need.
    const Nuv_TemplInfo* amp = db.findTempl("AMP");
    ASSERT_NE(amp, nullptr);
    EXPECT_EQ(loadedRecords(db), 1);
    EXPECT_EQ(amp->getDb(), &db);
    EXPECT_EQ(amp->getPackCode(), 42);
    EXPECT_EQ(amp->getLanguage(), Nuv::LANG_HARL);
    EXPECT_FALSE(tableLoaded(db, 0));
    const Nuv_Value* gain = nullptr;
    // Looking up one argument is what first loads table 0. It reads from the same source and loads
    // fewer than the 6 definitions the table holds once everything has been read below.
    ASSERT_NE(amp->findSimpleArg("gain", &gain), nullptr);
    EXPECT_TRUE(tableLoaded(db, 0));
    EXPECT_EQ(tableSource(db, 0), source(db));
    EXPECT_LT(loadedDefinitions(db, 0), 6);
    EXPECT_FALSE(tableLoaded(db, 1));
    EXPECT_FALSE(tableLoaded(db, 2));
    // A second record reads back its own language and pack code, here -1, not those of amp.
    EXPECT_EQ(db.findTempl("res")->getLanguage(), Nuv::LANG_VHDLAMS);
    EXPECT_EQ(db.findTempl("res")->getPackCode(), -1);

    // Everything else reads back the same.
    for (int major = 0; major < 4; ++major) {
        SCOPED_TRACE(major);
        if (major < 2) {
            EXPECT_EQ(dump(db, major), dump(built.db(), major));
        } else {
            EXPECT_EQ(comparable(dump(db, major)), comparable(dump(built.db(), major)));
        }
    }
    // Dumping every format has by now read all 3 records and every definition of the three tables.
    EXPECT_EQ(loadedRecords(db), 3);
    EXPECT_EQ(loadedDefinitions(db, 0), 6);
    EXPECT_EQ(loadedDefinitions(db, 1), 2);
    EXPECT_EQ(loadedDefinitions(db, 2), 3);
}

TEST_P(TemplDbFileFormTest, ConnectedDatabaseSavesOverItsOwnFile) {
    const Nuv::FileFormat form = GetParam();
    BuiltDb built;
    const std::string file = path("lib.db");
    built.db().saveDb(file.c_str(), form);
    const std::string first = readFile(file);

    // Writing directly over the file it is connected to reads everything
    // first, so nothing is lost.
    {
        // The inner scope ends this first connection before the second connect below.
        Nuv_TemplDb db;
        db.connectDb(file.c_str(), form);
        const void* src = source(db);
        db.writeToFile(file.c_str(), form);
        EXPECT_EQ(source(db), src) << "writeToFile keeps the connection";
        EXPECT_EQ(readFile(file), first);
    }

    // Saving lets go of the file, moves it to .bak and leaves the database
    // in memory.
    Nuv_TemplDb db;
    db.connectDb(file.c_str(), form);
    const void* src = source(db);
    // The rotation writes .new, moves the old file to .bak and moves .new into place. With an
    // unchanged database, both the file and .bak hold the same bytes.
    db.saveDb(file.c_str(), form);
    EXPECT_FALSE(isConnected(db));
    // The pointer is kept only to ask the registry about it; getting -9 back means the stream is
    // no longer registered.
    EXPECT_EQ(rwStreamKind(src, -9), -9) << "source unregistered";
    EXPECT_EQ(indexSource(db), nullptr);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(tableSource(db, t), nullptr) << t;
    EXPECT_EQ(readFile(file + ".bak"), first);
    EXPECT_EQ(readFile(file), first);
    EXPECT_FALSE(fileExists(file + ".new"));
    // All records stay in memory after the database lets go of its file.
    EXPECT_EQ(dump(db, 1), dump(built.db(), 1));
}

// A template replaced before its record was read from the file keeps the
// new record, through a save and a new connection; the others still read.
TEST_P(TemplDbFileFormTest, TemplateReplacedBeforeItIsReadKeepsTheNewRecord) {
    const Nuv::FileFormat form = GetParam();
    BuiltDb built;
    const std::string first = path("first.db"), second = path("second.db");
    built.db().saveDb(first.c_str(), form);
    {
        Nuv_TemplDir dir;
        Nuv_TemplDb* db = new Nuv_TemplDb;  // the directory takes it
        db->connectDb(first.c_str(), form);
        // DUP_REPLACE lets the builder overwrite "res", which the connected database so far knows
        // only from its index.
        Nuv_DbBuilder builder(dir, Nuv::DUP_REPLACE, db);
        builder.createTemplInfo("res", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, Nuv::LANG_HARL);
        builder.setPackCode("res", 7);
        const Nuv_TemplInfo* res = db->findTempl("res");
        ASSERT_NE(res, nullptr);
        EXPECT_EQ(res->getArgs(), nullptr);
        // amp, left untouched, still loads its arguments from the first file.
        ASSERT_NE(db->findTempl("amp"), nullptr);
        EXPECT_NE(db->findTempl("amp")->getArgs(), nullptr);
        db->saveDb(second.c_str(), form);
    }
    // The first database's scope has ended; a fresh connection sees only what the save wrote.
    Nuv_TemplDb again;
    again.connectDb(second.c_str(), form);
    const Nuv_TemplInfo* res = again.findTempl("res");
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->getArgs(), nullptr);
    // Pack code 7 and LANG_HARL are the values set through the builder, not the ones stored in the
    // first file.
    EXPECT_EQ(res->getPackCode(), 7);
    EXPECT_EQ(res->getLanguage(), Nuv::LANG_HARL);
}

TEST_P(TemplDbFileFormTest, DatabaseWithoutDefinitionsKeepsThreeEmptyTables) {
    const Nuv::FileFormat form = GetParam();
    Nuv_TemplDir dir;
    Nuv_DbBuilder builder(dir, Nuv::DUP_THROW);
    builder.createTemplInfo("bare", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            Nuv::LANG_HARL);
    const std::string file = path("bare.db");
    builder.getDatabase()->saveDb(file.c_str(), form);

    Nuv_TemplDb db;
    db.connectDb(file.c_str(), form);
    // Even with no definitions, connecting creates a holder for each of the three tables.
    for (int t = 0; t < 3; ++t) ASSERT_NE(holder(db, t), nullptr) << t;
    // Each table prints "(none)", and so does each template section, since "bare" was created with
    // null lists.
    const std::string expected =
        "# Parameter type definitions...\n(none)\n"
        "# NPVar sharable definitions...\n(none)\n"
        "# Netlist sharable definitions...\n(none)\n"
        "\n"
        "template bare\n# Template arguments...\n(none)\n# Externals...\n(none)\n\n"
        "# Connection Points...\n(none)\n# Local declarations...\n(none)\n# Netlist...\n"
        "(none)\n\n";
    EXPECT_EQ(dump(db, 2), expected);
    // The same text from the built database shows the empty tables come through the file
    // unchanged.
    EXPECT_EQ(dump(*builder.getDatabase(), 2), expected);
}

TEST_P(TemplDbFileFormTest, EmptyDatabaseRoundTrips) {
    const Nuv::FileFormat form = GetParam();
    Nuv_TemplDb empty;
    const std::string file = path("empty.db");
    // writeToFile, not saveDb, so nothing is rotated. A database with no templates and no
    // definitions still makes a file that connects.
    empty.writeToFile(file.c_str(), form);
    Nuv_TemplDb db;
    db.connectDb(file.c_str(), form);
    EXPECT_EQ(entryKeys(db).size(), 0u);
    // The third argument is the starting indentation in levels of four spaces: 2 gives the eight
    // spaces before "{}", while level 1 in DumpsOfASmallDatabase gives four.
    EXPECT_EQ(dump(db, 0, 2), "        {}\n");
    EXPECT_EQ(db.getParamSharedTable().entries(), 0u);
}

// Each TEST_P above runs once per form in kFileForms, named by formTestName.
INSTANTIATE_TEST_SUITE_P(Forms, TemplDbFileFormTest, testing::ValuesIn(kFileForms), formTestName);

TEST_F(Nuv_TemplDbFileTest, TwoConnectedDatabasesReadThroughTheirOwnSources) {
    BuiltDb built;
    const std::string binary = path("lib.bin");
    const std::string portable = path("lib.txt");
    // The two files hold the same database in two forms, so the dumps must agree while the sources
    // differ.
    built.db().writeToFile(binary.c_str(), Nuv::FILE_BINARY);
    built.db().writeToFile(portable.c_str(), Nuv::FILE_PORTABLE);
    Nuv_TemplDb a, b;
    a.connectDb(binary.c_str(), Nuv::FILE_BINARY);
    b.connectDb(portable.c_str(), Nuv::FILE_PORTABLE);
    EXPECT_NE(source(a), source(b));
    EXPECT_EQ(rwStreamDatabase(source(a)), &a);
    EXPECT_EQ(rwStreamDatabase(source(b)), &b);
    // Interleaved reads: each record comes from its own file.
    EXPECT_EQ(a.findTempl("res")->getDb(), &a);
    EXPECT_EQ(b.findTempl("amp")->getDb(), &b);
    EXPECT_EQ(dump(a, 1), dump(b, 1));
}

TEST_F(Nuv_TemplDbFileTest, ConnectingTwiceIsRefused) {
    BuiltDb built;
    const std::string file = path("lib.db");
    built.db().writeToFile(file.c_str(), Nuv::FILE_BINARY);
    Nuv_TemplDb db;
    db.connectDb(file.c_str(), Nuv::FILE_BINARY);
    // The refusal names the file already connected, and the first connection stays usable.
    EXPECT_EQ(thrownText([&] { db.connectDb(file.c_str(), Nuv::FILE_BINARY); }),
              "Database is already connected to " + inQuotes(file));
    EXPECT_EQ(dump(db, 1), dump(built.db(), 1));
}

// --- rotation ----------------------------------------------------------------------

TEST_F(Nuv_TemplDbFileTest, SaveRotatesOldFileToBak) {
    BuiltDb built;
    const std::string file = path("lib.db");

    // No file yet: the new file, no backup.
    built.db().saveDb(file.c_str(), Nuv::FILE_RWFILE);
    const std::string v1 = readFile(file);
    EXPECT_FALSE(v1.empty());
    EXPECT_FALSE(fileExists(file + ".bak"));
    EXPECT_FALSE(fileExists(file + ".new"));

    // An existing file goes to .bak; then an older .bak is replaced.
    built.db().saveDb(file.c_str(), Nuv::FILE_PORTABLE);
    const std::string v2 = readFile(file);
    EXPECT_NE(v2, v1);
    EXPECT_EQ(readFile(file + ".bak"), v1);
    // The previous .bak is replaced rather than kept alongside, so only one older generation
    // survives.
    built.db().saveDb(file.c_str(), Nuv::FILE_BINARY);
    EXPECT_EQ(readFile(file + ".bak"), v2);
    EXPECT_FALSE(fileExists(file + ".new"));

    Nuv_TemplDb db;
    db.connectDb(file.c_str(), Nuv::FILE_BINARY);
    EXPECT_EQ(dump(db, 1), dump(built.db(), 1));
}

TEST_F(Nuv_TemplDbFileTest, PathThatStillExistsKeepsTheNewFileAside) {
    BuiltDb built;
    const std::string file = path("lib.db");
    // "old" is the content the first rename must carry to .bak.
    writeFile(file, "old");
    // Created before the hook's scope so it catches the message printed during the save.
    StderrCapture err;
    {
        RenameHook hook(renamehook::RECREATE_SOURCE);
        // The hook writes "intruder" at the path right after the old file moves to .bak, so the
        // path is taken again when .new is due to move in. The save prints a notice, leaves that
        // file alone and keeps its own output at .new.
        built.db().saveDb(file.c_str(), Nuv::FILE_BINARY);
    }
    EXPECT_EQ(err.text(), inQuotes(file) + " still exists\n");
    EXPECT_EQ(readFile(file + ".bak"), "old");
    EXPECT_EQ(readFile(file), "intruder");
    Nuv_TemplDb db;
    // The file kept aside is complete and connects like any saved file.
    db.connectDb((file + ".new").c_str(), Nuv::FILE_BINARY);
    EXPECT_EQ(dump(db, 1), dump(built.db(), 1));
}

// --- failures ----------------------------------------------------------------------

TEST_F(Nuv_TemplDbFileTest, OpenFailuresName) {
    const std::string missing = path("missing.db");
    const std::string noEntry = std::strerror(ENOENT);
    const std::string isDir = std::strerror(EISDIR);
    // Each form's expected prefix for a failed connect and a failed write. Every message continues
    // with the quoted path, ": " and the strerror text.
    struct Case {
        Nuv::FileFormat form;
        const char* connectPrefix;
        const char* writePrefix;
    } const cases[] = {
        {Nuv::FILE_RWFILE, "Bad rwfile open on ", "Bad rwfile open on "},
        {Nuv::FILE_BINARY, "Bad ifstream open on ", "Bad ofstream open on "},
        {Nuv::FILE_ENDIAN, "Bad ifstream open on ", "Bad ofstream open on "},
        {Nuv::FILE_PORTABLE, "Bad ifstream open on ", "Bad ofstream open on "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fileFormName(c.form));
        Nuv_TemplDb db;
        EXPECT_EQ(thrownText([&] { db.connectDb(missing.c_str(), c.form); }),
                  c.connectPrefix + inQuotes(missing) + ": " + noEntry);
        // The failed connect leaves db unconnected, so the same object can try the write.
        EXPECT_FALSE(isConnected(db));
        // dir_ is the fixture's directory; opening it for writing fails with EISDIR in every form.
        EXPECT_EQ(thrownText([&] { db.writeToFile(dir_.c_str(), c.form); }),
                  c.writePrefix + inQuotes(dir_) + ": " + isDir);
    }
}

TEST_F(Nuv_TemplDbFileTest, ReadFailuresName) {
    BuiltDb built;
    for (Nuv::FileFormat form : kFileForms) {
        SCOPED_TRACE(fileFormName(form));
        const std::string file = path(std::string("lib.") + fileFormName(form));
        built.db().writeToFile(file.c_str(), form);
        const std::string bytes = readFile(file);
        // Where the version ends, and where its text is.
        const size_t versionAt = form == Nuv::FILE_ENDIAN ? 4 : 0;
        // For example, binary and rwfile files hold their version in bytes 0 to 3, an endian file
        // in bytes 4 to 7 after its mark, and a portable file in its first 2 characters.
        const size_t versionEnd = form == Nuv::FILE_PORTABLE ? 2 : versionAt + 4;

        Nuv_TemplDb db;
        // Three cuts: an empty file, a file holding only the version, and a file missing only its
        // last byte. Each must fail with "Bad read".
        for (size_t keep : {size_t(0), versionEnd, bytes.size() - 1}) {
            // For the endian form the cut at 0 is skipped, which leaves cuts at 8 bytes and at one
            // byte short.
            if (form == Nuv::FILE_ENDIAN && keep < 4) continue;  // no mark: see below
            writeFile(file, bytes.substr(0, keep));
            EXPECT_EQ(thrownText([&] { db.connectDb(file.c_str(), form); }),
                      "Bad read on " + inQuotes(file))
                << keep;
            EXPECT_FALSE(isConnected(db));
            // The same db is reused for every cut, so a failed connect must leave neither a
            // connection nor any keys behind.
            EXPECT_TRUE(entryKeys(db).empty());
        }

        std::string older = bytes;
        if (form == Nuv::FILE_PORTABLE) {
            // The portable version is text, so its first character becomes '4'. The other forms
            // hold a 4-byte int, overwritten here in host byte order.
            older[versionAt] = '4';
        } else {
            const int four = 4;
            std::memcpy(&older[versionAt], &four, 4);
        }
        writeFile(file, older);
        EXPECT_EQ(thrownText([&] { db.connectDb(file.c_str(), form); }),
                  "Database format version 4 does not match supported version of 5");
        EXPECT_FALSE(isConnected(db));
    }

    // Not a database at all.
    const std::string text = path("notes.txt");
    writeFile(text, "These are not the templates you are looking for.\n");
    for (Nuv::FileFormat form : kFileForms) {
        Nuv_TemplDb db;
        // Only that some error is thrown is required; the message differs by form.
        EXPECT_NE(thrownText([&] { db.connectDb(text.c_str(), form); }), "(no throw)")
            << fileFormName(form);
        EXPECT_FALSE(isConnected(db));
    }

    // A file of another form: an endian stream refuses a missing mark with
    // its own message; the others cannot make sense of it and say so.
    const std::string binary = path("lib.Binary");
    built.db().writeToFile(binary.c_str(), Nuv::FILE_BINARY);
    Nuv_TemplDb db;
    // Read as endian, the binary file lacks the mark and fails with the endian stream's own
    // message, whatever that is.
    EXPECT_NE(thrownText([&] { db.connectDb(binary.c_str(), Nuv::FILE_ENDIAN); }), "(no throw)");
    EXPECT_EQ(thrownText([&] { db.connectDb(binary.c_str(), Nuv::FILE_PORTABLE); }),
              "Bad read on " + inQuotes(binary));
}

TEST_F(Nuv_TemplDbFileTest, UnknownFormIsReportedAndWritesNothing) {
    BuiltDb built;
    // Cast from a number that names no form, so each dispatch on the form takes its error path.
    const Nuv::FileFormat bad = static_cast<Nuv::FileFormat>(9);
    const std::string file = path("lib.db");
    // Two saves, so both the file and a .bak exist to be checked for changes.
    built.db().saveDb(file.c_str(), Nuv::FILE_BINARY);
    built.db().saveDb(file.c_str(), Nuv::FILE_BINARY);
    const std::string current = readFile(file);
    const std::string backup = readFile(file + ".bak");

    {
        StderrCapture err;
        Nuv_TemplDb db;
        // connectDb does not throw for an unknown form; it reports an internal error on stderr and
        // stays unconnected.
        db.connectDb(file.c_str(), bad);
        EXPECT_EQ(err.text(),
                  "Internal error: \"Unknown file format 9\" at nuvTemplDb line 1343\n");
        EXPECT_FALSE(isConnected(db));
    }
    {
        StderrCapture err;
        // writeToFile reports in the same way, does not throw, and creates no file.
        built.db().writeToFile(path("other.db").c_str(), bad);
        EXPECT_EQ(err.text(),
                  "Internal error: \"Unknown file format 9\" at nuvTemplDb line 1532\n");
        EXPECT_FALSE(fileExists(path("other.db")));
    }
    {
        // saveDb stops before the rotation: the database and its backup
        // stay, and no .new appears.
        StderrCapture err;
        // saveDb both prints the report and throws, before any file is written or renamed.
        EXPECT_EQ(thrownText([&] { built.db().saveDb(file.c_str(), bad); }),
                  "Unknown file format 9");
        EXPECT_EQ(err.text(),
                  "Internal error: \"Unknown file format 9\" at nuvTemplDb line 1532\n");
    }
    EXPECT_EQ(readFile(file), current);
    EXPECT_EQ(readFile(file + ".bak"), backup);
    EXPECT_FALSE(fileExists(file + ".new"));
}

TEST_F(Nuv_TemplDbFileTest, WriteFailuresName) {
    BuiltDb built;
    // Every write to /dev/full fails with ENOSPC.
    const std::string full = std::strerror(ENOSPC);
    // The rwfile form has its own message; the three stream forms share one.
    EXPECT_EQ(thrownText([&] { built.db().writeToFile("/dev/full", Nuv::FILE_RWFILE); }),
              "Rwfile write failed on \"/dev/full\": " + full);
    for (Nuv::FileFormat form : {Nuv::FILE_BINARY, Nuv::FILE_ENDIAN, Nuv::FILE_PORTABLE}) {
        EXPECT_EQ(thrownText([&] { built.db().writeToFile("/dev/full", form); }),
                  "Bad vstream write on \"/dev/full\": " + full)
            << fileFormName(form);
    }
}

TEST_F(Nuv_TemplDbFileTest, RenameFailuresName) {
    BuiltDb built;
    const std::string file = path("lib.db");
    built.db().saveDb(file.c_str(), Nuv::FILE_BINARY);
    const std::string current = readFile(file);

    // A .bak that cannot be replaced (a directory with something in it).
    std::filesystem::create_directories(file + ".bak/keep");
    EXPECT_EQ(thrownText([&] { built.db().saveDb(file.c_str(), Nuv::FILE_BINARY); }),
              "Rename " + inQuotes(file) + " to " + inQuotes(file + ".bak") +
                  " failed: " + std::strerror(EISDIR));
    EXPECT_EQ(readFile(file), current);
    // Removed so the next save's first rename can succeed.
    std::filesystem::remove_all(file + ".bak");

    // The new file cannot be moved into place.
    {
        // Only the second rename fails, after the old file has already moved to .bak.
        RenameHook hook(renamehook::FAIL_SECOND);
        EXPECT_EQ(thrownText([&] { built.db().saveDb(file.c_str(), Nuv::FILE_BINARY); }),
                  "Rename " + inQuotes(file + ".new") + " to " + inQuotes(file) +
                      " failed: " + std::strerror(EXDEV));
    }
    EXPECT_EQ(readFile(file + ".bak"), current);
    // The saved bytes stay at .new. They equal the old file because the same database was saved in
    // the same form.
    EXPECT_EQ(readFile(file + ".new"), current);
}

TEST_F(Nuv_TemplDbFileTest, OverlongPathIsRefused) {
    BuiltDb built;
    // A path of `length` characters in directories of at most 200.
    auto pathOf = [this](size_t length) {
        std::string p = dir_;
        // Stopping once at most 201 remain keeps the file name, after its slash, to 200 characters
        // or fewer, like the directories.
        while (length - p.size() > 201) {
            p += "/" + std::string(200, 'd');
            std::filesystem::create_directories(p);
        }
        return p + "/" + std::string(length - p.size() - 1, 'f');
    };
    const std::string longest = pathOf(1019);
    ASSERT_EQ(longest.size(), 1019u);
    // Saved twice so the second save rotates; the .bak path, four characters longer, still works.
    built.db().saveDb(longest.c_str(), Nuv::FILE_BINARY);
    built.db().saveDb(longest.c_str(), Nuv::FILE_BINARY);
    EXPECT_TRUE(fileExists(longest + ".bak"));

    const std::string tooLong = pathOf(1020);
    // One character more is refused before anything is written.
    EXPECT_EQ(thrownText([&] { built.db().saveDb(tooLong.c_str(), Nuv::FILE_BINARY); }),
              "Cannot save a database under a path of 1020 characters: at most 1019 are allowed");
    EXPECT_FALSE(fileExists(tooLong + ".new"));
}

// A failing write of the new file leaves the database and its backup as
// they were, and no partial .new.
class TemplDbSaveFailureTest : public Nuv_TemplDbFileTest {
  protected:
    void SetUp() override {
        Nuv_TemplDbFileTest::SetUp();
        file_ = path("lib.db");
        writeFile(file_ + ".bak", "the backup");
        built_.db().saveDb(file_.c_str(), Nuv::FILE_PORTABLE);
        // Whatever the save did with the existing .bak, it is removed and written again, so every
        // test starts with this exact backup beside the saved file.
        std::remove((file_ + ".bak").c_str());
        writeFile(file_ + ".bak", "the backup");
        current_ = readFile(file_);
    }
    void expectUntouched() {
        EXPECT_EQ(readFile(file_), current_);
        EXPECT_EQ(readFile(file_ + ".bak"), "the backup");
    }
    // Expected messages for a failed write and a failed open: rwfile wording for FILE_RWFILE,
    // stream wording for the other forms.
    static std::string writeFailure(Nuv::FileFormat form, const std::string& file, int error) {
        return (form == Nuv::FILE_RWFILE ? "Rwfile write failed on " : "Bad vstream write on ") +
               inQuotes(file) + ": " + std::strerror(error);
    }
    static std::string openFailure(Nuv::FileFormat form, const std::string& file, int error) {
        return (form == Nuv::FILE_RWFILE ? "Bad rwfile open on " : "Bad ofstream open on ") +
               inQuotes(file) + ": " + std::strerror(error);
    }

    BuiltDb built_;
    std::string file_;
    std::string current_;
};

TEST_F(TemplDbSaveFailureTest, DiskFull) {
    for (Nuv::FileFormat form : kFileForms) {
        SCOPED_TRACE(fileFormName(form));
        std::string text = inChild(
            [] {
                // Far below the size of the database file.
                struct rlimit limit = {200, 200};
                // The file-size limit applies to every file the child writes, so writing .new
                // fails partway through.
                setrlimit(RLIMIT_FSIZE, &limit);
                // With SIGXFSZ ignored, a write past the limit returns EFBIG instead of ending the
                // child.
                signal(SIGXFSZ, SIG_IGN);
            },
            [&] { built_.db().saveDb(file_.c_str(), form); });
        EXPECT_EQ(text, writeFailure(form, file_ + ".new", EFBIG));
        expectUntouched();
        // The checks run in the parent on the files the child left: no partial .new remains.
        EXPECT_FALSE(fileExists(file_ + ".new"));
    }
}

TEST_F(TemplDbSaveFailureTest, NoPermission) {
    const std::string locked = path("locked");
    std::filesystem::create_directories(locked);
    const std::string file = locked + "/lib.db";
    writeFile(file, "old contents");
    // Mode 0555 takes write permission off the directory, so no file can be created in it while
    // lib.db can still be read.
    chmod(locked.c_str(), 0555);
    for (Nuv::FileFormat form : kFileForms) {
        SCOPED_TRACE(fileFormName(form));
        std::string text = inChild(
            [] {
                // Root passes every permission check; a nobody does not.
                if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) _exit(3);
            },
            [&] { built_.db().saveDb(file.c_str(), form); });
        // Creating .new fails with EACCES, and the file keeps its old contents.
        EXPECT_EQ(text, openFailure(form, file + ".new", EACCES));
        EXPECT_EQ(readFile(file), "old contents");
        EXPECT_FALSE(fileExists(file + ".new"));
    }
}

TEST_F(TemplDbSaveFailureTest, NewFileIsADirectory) {
    // A directory at the .new path makes the open fail with EISDIR in every form.
    std::filesystem::create_directories(file_ + ".new");
    for (Nuv::FileFormat form : kFileForms) {
        SCOPED_TRACE(fileFormName(form));
        EXPECT_EQ(thrownText([&] { built_.db().saveDb(file_.c_str(), form); }),
                  openFailure(form, file_ + ".new", EISDIR));
        expectUntouched();
        // The save does not remove a .new it did not create, so the directory stays for the next
        // form too.
        EXPECT_TRUE(std::filesystem::is_directory(file_ + ".new")) << "not ours to remove";
    }
}

// --- text dumps --------------------------------------------------------------------

namespace {
// Formats a pointer with the stream's own pointer output, so it can be spliced into expected
// dumps.
std::string addr(const void* p) {
    std::ostringstream os;
    os << p;
    return os.str();
}
}  // namespace

TEST_F(Nuv_TemplDbFileTest, DumpsOfASmallDatabase) {
    Nuv_TemplDir dir;
    Nuv_DbBuilder b(dir, Nuv::DUP_THROW);
    // A parameter list of one slot, filled at index 0 with a number named gain whose value is 2.5.
    Nuv_ParamList* args = new Nuv_ParamList(1);
    args->setParam(0, b.createNumberParam("gain", nullptr), b.createNumberValue("2.5", nullptr));
    b.createTemplInfo("amp", args, nullptr, nullptr, nullptr, nuvbuildertest::netlist({"n1"}),
                      nullptr, nullptr, Nuv::LANG_HARL);
    b.setPackCode("amp", 7);
    // Through a file, so that the dump is that of a connected database.
    const std::string file = path("small.db");
    b.getDatabase()->saveDb(file.c_str(), Nuv::FILE_PORTABLE);
    Nuv_TemplDb db;
    db.connectDb(file.c_str(), Nuv::FILE_PORTABLE);
    // A const view, used for the getters that give the addresses of the shared definitions.
    const Nuv_TemplDb& cdb = db;

    // Format 0 nests the template in braces, one block per section, starting at indentation level
    // 1 (four spaces).
    EXPECT_EQ(dump(db, 0, 1),
              "    {\n"
              "        {\n"
              "            amp\n"
              "            {\n"
              "                arguments {\n"
              "                    {gain\t{NUMBER {} {}}\t{{}  NUMBER  2.5}  {}}\n"
              "                }\n"
              "            }\n"
              "            {\n"
              "                externals {}\n"
              "            }\n"
              "            {\n"
              "                connPts {}\n"
              "            }\n"
              "            {\n"
              "                locals {}\n"
              "            }\n"
              "            {\n"
              "                netlist {\n"
              "                    n1\n"
              "                }\n"
              "            }\n"
              "        }\n"
              "    }\n");
    // Format 1 prints values inline, with no shared tables, addresses or pack code.
    EXPECT_EQ(dump(db, 1),
              "template amp\n"
              "# Template arguments...\n"
              "number gain=2.5\n"
              "# Externals...\n(none)\n"
              "# Connection Points...\n(none)\n"
              "# Local declarations...\n(none)\n"
              "# Netlist...\n"
              "n1\n"
              "\n\n");
    // Index 0 of each shared table: the only parameter type definition and the only netlist
    // sharable in this database. Formats 2 and 3 print their addresses after "@".
    const std::string args0 = addr(&cdb.getTypeDefn(0));
    const std::string net0 = addr(&cdb.getNetlistSharable(0));
    // Format 2 lists the shared tables first, and the template refers to them by index, as in
    // "struc ref 0".
    EXPECT_EQ(dump(db, 2),
              "# Parameter type definitions...\n"
              "strucdefn @" +
                  args0 +
                  " (count = 0) {\n"
                  "    number gain=2.5\n"
                  "}\n"
                  "# NPVar sharable definitions...\n(none)\n"
                  "# Netlist sharable definitions...\n"
                  "n1\n"
                  "\n"
                  "template amp\n"
                  "# Template arguments...\nstruc ref 0\n"
                  "# Externals...\n(none)\n\n"
                  "# Connection Points...\n(none)\n"
                  "# Local declarations...\n(none)\n"
                  "# Netlist...\nn1\n"
                  "\n");
    // Format 3 adds the pack code and, on each reference, the address and count of what it refers
    // to; counts read 0 in this connected database.
    EXPECT_EQ(dump(db, 3),
              "# Parameter type definitions...\n"
              "strucdefn @" +
                  args0 +
                  " (count = 0) {\n"
                  "    number gain=2.5\n"
                  "}\n"
                  "# NPVar sharable definitions...\n(none)\n"
                  "# Netlist sharable definitions...\n"
                  "netlist defn @" +
                  net0 +
                  " (count = 0)\n"
                  "    n1\n"
                  "\n"
                  "template amp\n"
                  "pack code: 7\n"
                  "# Template arguments...\nstruc ref 0 @" +
                  args0 +
                  " (count = 0)\n"
                  "# Externals...\n(none)\n"
                  "# Connection Points...\n(none)\n"
                  "# Local declarations...\n(none)\n"
                  "# Netlist...\nnetlist ref 0 @" +
                  net0 +
                  " (count = 0)\n"
                  "\n\n");
}

TEST_F(Nuv_TemplDbFileTest, DumpsOfAnEmptyDatabase) {
    Nuv_TemplDb db;
    EXPECT_EQ(dump(db, 0, 2), "        {}\n");
    // Level 1 indents the "(no templates)" line by four spaces.
    EXPECT_EQ(dump(db, 1, 1), "    (no templates)\n");
    EXPECT_EQ(dump(db, 3),
              "# Parameter type definitions...\n(none)\n"
              "# NPVar sharable definitions...\n(none)\n"
              "# Netlist sharable definitions...\n(none)\n"
              "\n(no templates)\n");
    StderrCapture err;
    // An unknown format prints only a newline and reports an internal error on stderr; it does not
    // throw.
    EXPECT_EQ(dump(db, 7), "\n");
    EXPECT_EQ(err.text(), "Internal error: \"Unknown format\" at nuvTemplDb line 806\n");
}

TEST_F(Nuv_TemplDbFileTest, SharedTablesAreDumpedInFormatsTwoAndThreeOnly) {
    BuiltDb built;
    for (int major : {0, 1}) {
        std::ostringstream os;
        Nuv_OstreamIndent indent;
        // Formats 0 and 1 write nothing for the shared tables.
        built.db().writeSharedTables(os, indent, textFormat(major));
        EXPECT_EQ(os.str(), "") << major;
    }
    std::ostringstream os;
    Nuv_OstreamIndent indent;
    built.db().writeSharedTables(os, indent, textFormat(2));
    const std::string text = withoutAddresses(os.str());
    // The parameter type section must come first, at offset 0; the other two sections need only
    // appear.
    EXPECT_EQ(text.find("# Parameter type definitions...\nenumdefn @ (count = 1) {lo,hi}\n"), 0u);
    EXPECT_NE(text.find("# NPVar sharable definitions...\npin electrical\n"), std::string::npos);
    EXPECT_NE(text.find("# Netlist sharable definitions...\nn1\nn2\nieee\n"
                        "ieee.math_real.all\n\n"),
              std::string::npos);
    // The output ends with a blank line after the last table.
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}
