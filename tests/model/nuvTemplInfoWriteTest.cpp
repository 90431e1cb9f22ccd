// Tests of the text dump of the template information record in its four
// formats.
#include <memory>
#include <string>

#include "nuvTemplInfoTestSupport.h"

using namespace templinfotest;

namespace {

// "amp": arguments {gain = 2.5}, externals present but empty, one pin,
// locals {x}, netlist n1 n2, pack code 42.  "bare" has no parts at all.
class TemplInfoWriteTest : public testing::Test {
  protected:
    // Runs once, before the first fixture is built, so every test in the suite works on an
    // initialised library.
    static void SetUpTestSuite() { Nuv::init(); }

    // Each helper returns the index that db_ gave the new definition, and those indexes are what
    // the records hold. amp passes -1 only for its use clauses. bare passes -1 for every index and
    // for the pack code, which the dumps below show as "(none)" and "pack code: -1".
    void SetUp() override {
        // One number argument with a default of 2.5, which format 0 prints as {{}  NUMBER  2.5}
        // and format 1 as gain=2.5.
        args_ = composite(db_, {{numberDecl("gain"), num("2.5")}});
        // An empty structure is still a real definition index. Even so, format 0 prints "externals
        // {}" exactly as for bare, and the other formats print "(none)".
        externals_ = composite(db_, {});
        locals_ = composite(db_, {{numberDecl("x"), nullptr}});
        // The pin type enters the same sharable table as the connection-point list below. Its
        // index is the type that declaration p refers to.
        unsigned pin = db_.insertNPVarSharable(new Nuv_NPVarTypeDefn(
            NUV_NPVAR_PIN, "electrical", nullptr, NUV_STATE_DIR_NONE, nullptr, nullptr));
        Nuv_NPVarList* pts = new Nuv_NPVarList(1);
        pts->setNPVar(0, npVarDecl("p", &db_, pin));
        connPts_ = db_.insertNPVarSharable(pts);
        netlist_ = netlist(db_, {"n1", "n2"});
        // The library clause is stored as a one-node netlist. None of the four dumps print it.
        unsigned libs = netlist(db_, {"ieee"});
        amp_.reset(record(&db_, "amp", Nuv::LANG_HARL, static_cast<int>(args_),
                          static_cast<int>(externals_), static_cast<int>(connPts_),
                          static_cast<int>(locals_), static_cast<int>(netlist_),
                          static_cast<int>(libs), -1, 42));
        // Every index is -1, so this record exercises the empty branch of each section.
        bare_.reset(record(&db_, "bare", Nuv::LANG_VHDLAMS, -1, -1, -1, -1, -1, -1, -1, -1));
    }

    // Builds the debug-format tail for a shared definition: its index, its address and its
    // reference count. The count is read when the expectation is built, after both records exist.
    std::string ref(unsigned index, const Nuv_Sharable& defn) const {
        return std::to_string(index) + " @" + addr(&defn) +
               " (count = " + std::to_string(defn.refCount()) + ")\n";
    }

    // Members are destroyed in reverse order, so amp_ and bare_ go before the database whose
    // tables they index.
    Nuv_TemplDb db_;
    // Kept so the reference and debug expectations can print the indexes the database handed out.
    unsigned args_ = 0, externals_ = 0, locals_ = 0, connPts_ = 0, netlist_ = 0;
    std::unique_ptr<Nuv_TemplInfo> amp_;
    std::unique_ptr<Nuv_TemplInfo> bare_;
};

TEST_F(TemplInfoWriteTest, TclListFormat) {
    // Each part is a braced group holding a name and a list of entries. A declaration without a
    // default, like x, shows {} in place of its value.
    EXPECT_EQ(writeText(*amp_, 0),
              "{\n"
              "    arguments {\n"
              "        {gain\t{NUMBER {} {}}\t{{}  NUMBER  2.5}  {}}\n"
              "    }\n"
              "}\n"
              "{\n"
              "    externals {}\n"
              "}\n"
              "{\n"
              "    connPts {\n"
              "        {p\t{PIN electrical {} {}}\t{} {}}\n"
              "    }\n"
              "}\n"
              "{\n"
              "    locals {\n"
              "        {x\t{NUMBER {} {}}\t{}  {}}\n"
              "    }\n"
              "}\n"
              "{\n"
              "    netlist {\n"
              "        n1\n"
              "        n2\n"
              "    }\n"
              "}\n");

    // Levels count from the level on entry: every line moves one level in.
    std::string atZero = writeText(*amp_, 0);
    // Every line of atZero ends in a newline, so each find stays inside the text. The loop
    // prefixes four spaces, one indent level, to every line.
    std::string shifted;
    for (size_t from = 0; from < atZero.size();) {
        size_t end = atZero.find('\n', from) + 1;
        shifted += "    " + atZero.substr(from, end - from);
        from = end;
    }
    // The third argument is the starting level; output at level 1 must equal the level-0 output
    // shifted by one level.
    EXPECT_EQ(writeText(*amp_, 0, 1), shifted);

    // With no parts, every section collapses to empty braces on one line.
    EXPECT_EQ(writeText(*bare_, 0),
              "{\n    arguments {}\n}\n"
              "{\n    externals {}\n}\n"
              "{\n    connPts {}\n}\n"
              "{\n    locals {}\n}\n"
              "{\n    netlist {}\n}\n");
}

TEST_F(TemplInfoWriteTest, ResolvedTextFormat) {
    // Definitions are resolved into declarations: the pin prints its kind and type name before the
    // name p, and the dump ends with two empty lines.
    EXPECT_EQ(writeText(*amp_, 1),
              "template amp\n"
              "# Template arguments...\n"
              "number gain=2.5\n"
              "# Externals...\n"
              "(none)\n"
              "# Connection Points...\n"
              "pin electrical p\n"
              "# Local declarations...\n"
              "number x\n"
              "# Netlist...\n"
              "n1\n"
              "n2\n"
              "\n"
              "\n");
    EXPECT_EQ(writeText(*bare_, 1),
              "template bare\n"
              "# Template arguments...\n(none)\n"
              "# Externals...\n(none)\n"
              "# Connection Points...\n(none)\n"
              "# Local declarations...\n(none)\n"
              "# Netlist...\n(none)\n"
              "\n\n");
}

// Format 2 names the argument, connection-point and local definitions only by index, while the
// netlist nodes are still written inline.
TEST_F(TemplInfoWriteTest, ReferenceTextFormat) {
    EXPECT_EQ(writeText(*amp_, 2),
              "template amp\n"
              "# Template arguments...\n"
              "struc ref " +
                  std::to_string(args_) +
                  "\n"
                  "# Externals...\n"
                  "(none)\n"
                  "\n"
                  "# Connection Points...\n"
                  "siglist ref " +
                  std::to_string(connPts_) +
                  "\n"
                  "# Local declarations...\n"
                  "struc ref " +
                  std::to_string(locals_) +
                  "\n"
                  "# Netlist...\n"
                  "n1\n"
                  "n2\n"
                  "\n");
    // The empty line after the externals section appears here too, so it does not depend on the
    // record's content.
    EXPECT_EQ(writeText(*bare_, 2),
              "template bare\n"
              "# Template arguments...\n(none)\n"
              "# Externals...\n(none)\n"
              "\n# Connection Points...\n(none)\n"
              "# Local declarations...\n(none)\n"
              "# Netlist...\n(none)\n"
              "\n");
}

TEST_F(TemplInfoWriteTest, DebugTextFormat) {
    const Nuv_TemplDb& db = db_;
    // Format 3 adds the pack code, and the netlist also becomes a reference. Each reference
    // carries the definition's address and current count.
    EXPECT_EQ(writeText(*amp_, 3),
              "template amp\n"
              "pack code: 42\n"
              "# Template arguments...\n"
              "struc ref " +
                  ref(args_, db.getTypeDefn(args_)) +
                  "# Externals...\n"
                  "(none)\n"
                  "# Connection Points...\n"
                  "siglist ref " +
                  ref(connPts_, db.getNPVarSharable(connPts_)) +
                  "# Local declarations...\n"
                  "struc ref " +
                  ref(locals_, db.getTypeDefn(locals_)) +
                  "# Netlist...\n"
                  "netlist ref " +
                  ref(netlist_, db.getNetlistSharable(netlist_)) +
                  "\n"
                  "\n");
    EXPECT_EQ(writeText(*bare_, 3),
              "template bare\n"
              "pack code: -1\n"
              "# Template arguments...\n(none)\n"
              "# Externals...\n(none)\n"
              "# Connection Points...\n(none)\n"
              "# Local declarations...\n(none)\n"
              "# Netlist...\n(none)\n"
              "\n\n");
}

TEST_F(TemplInfoWriteTest, UnknownFormatWritesNothing) {
    StderrCapture capture;
    // Format 4 lies past the last format: nothing is written, and an internal error goes to
    // stderr. rfind(prefix, 0) == 0 tests that the message starts with the prefix.
    EXPECT_EQ(writeText(*amp_, 4), "");
    std::string text = capture.text();
    EXPECT_EQ(text.rfind("Internal error: \"Unknown format\"  at nuvTemplInfo line ", 0), 0u)
        << text;
}

}  // namespace
