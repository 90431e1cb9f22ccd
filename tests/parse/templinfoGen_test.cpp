// The generated template-information text of the benchmarks: it must be
// readable (the grammar walk over the tokenizer accepts it), cover every
// construct of the format, and be reproducible from its seed.  Walking
// every truncation of a block also drives the tokenizer into the end of
// the input inside each construct it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../bench/templinfo_gen.h"
#include "../../bench/templinfo_walk.h"
#include "nuv.h"

namespace {

TemplinfoCounts walkText(const std::string& text, const char* fileName = "gen.3.qo_nuv") {
    std::istringstream source(text);
    std::stringbuf buffer;
    Nuv_FilterStrstream input(buffer, source, 0);
    Nuv_ParseContext::Reading reading(fileName);
    return TemplinfoWalk(input).walk();
}

std::string generate(uint64_t seed, size_t bytes, bool crlf = false, bool root = false) {
    std::string text;
    TemplinfoGen(seed, crlf).appendFile(text, bytes, root);
    return text;
}

TEST(TemplinfoGen, GeneratedTextIsReadable) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        std::string text;
        TemplinfoGen gen(seed);
        gen.appendFile(text, 150000, seed % 2 == 0);
        try {
            const TemplinfoCounts counts = walkText(text);
            EXPECT_EQ(counts.templates, gen.templatesWritten()) << "seed " << seed;
            EXPECT_EQ(counts.roots, seed % 2 == 0 ? 1u : 0u) << "seed " << seed;
            EXPECT_GT(counts.typeDefns, 0u);
            EXPECT_GT(counts.values, counts.templates);
            EXPECT_GT(counts.connPoints, counts.templates);
            EXPECT_GT(counts.nodes, 0u);
        } catch (const RWxmsg& e) {
            ADD_FAILURE() << "seed " << seed << ": " << e.what();
        }
    }
}

// The text of every template of `db`, in name order, in the resolved text
// format.
std::vector<std::string> dumps(const Nuv_TemplDb& db) {
    std::vector<std::string> out;
    db.applyToTempls(
        [](const Nuv_TemplInfo& info, void* data) {
            std::ostringstream text;
            Nuv_OstreamIndent indent;
            info.write(text, indent, Nuv_OutputFormat(Nuv_OutputFormat::ResolvedTextFormat));
            static_cast<std::vector<std::string>*>(data)->push_back(text.str());
            return true;
        },
        &out, true);
    return out;
}

// A text large enough that the reader gives the part it has read back to
// the system as it goes: every template must read as it does from a small
// text that the reader keeps whole.  The large text begins with the small
// one (the same seed writes the same templates first).
TEST(TemplinfoGen, ALargeTextReadsLikeItsBeginning) {
    TemplinfoGen bigGen(7);
    std::string big;
    bigGen.appendFile(big, size_t(14) << 20, false);
    const std::string small = generate(7, 200000);
    ASSERT_EQ(big.compare(0, small.size(), small), 0);

    Nuv_TemplDir bigDir, smallDir;
    Nuv_DbBuilder bigBuilder(bigDir, Nuv::DUP_REPLACE), smallBuilder(smallDir, Nuv::DUP_REPLACE);
    std::istringstream bigIn(big), smallIn(small);
    ASSERT_NE(Nuv_Parse::readFile(bigBuilder, bigIn, "big.3.qo_nuv", nullptr), nullptr);
    ASSERT_NE(Nuv_Parse::readFile(smallBuilder, smallIn, "small.3.qo_nuv", nullptr), nullptr);
    const std::vector<std::string> all = dumps(*bigBuilder.getDatabase());
    EXPECT_EQ(all.size(), bigGen.templatesWritten());
    const std::vector<std::string> first = dumps(*smallBuilder.getDatabase());
    ASSERT_GT(first.size(), 10u);
    for (const std::string& text : first) {
        EXPECT_EQ(std::count(all.begin(), all.end(), text), 1) << text.substr(0, 200);
    }
}

TEST(TemplinfoGen, CoversEveryConstruct) {
    const std::string text = generate(7, 400000);
    const char* const constructs[] = {
        "format_version 3\n",
        "\ntemplate ",
        "language harl\n",
        "language vhdlams\n",
        "\nlibrary \n(",
        "\nuse \n(",
        "\nenumdefn ",
        "\nstrucdefn ",
        "\nwaveformdefn ",
        "\nuniondefn ",
        "enum ref ",
        "\nstruc ref ",
        "\nwaveform ref ",
        "\nunion ref ",
        "\nargdef ",
        "\nnumber ",
        "\nreal { ",
        "\nreal ",
        "\ninteger { ",
        "\ninteger {",
        "\nboolean ",
        "\nbit ",
        "\ncharacter ",
        "\nseverity_level ",
        "\nfile_open_kind ",
        "\nfile_open_status ",
        "\ntime ",
        "\nstring ",
        "\nunitdefn ",
        "\nstate_enumdefn ",
        "\npin ",
        "\nstate ",
        "\nstate_enum ",
        "\nvar ",
        "\nref ",
        "\nval ",
        " input ",
        " output ",
        " inout ",
        " none ",
        "[ (1) ",
        "[ (2) ",
        " * ]",
        "_vector ]",
        "= ? ",
        "= # ",
        "= ! ",
        "= & ",
        "= * ",
        "= \"",
        "= [ (",
        "= { (",
        "\n=",
        "@\"",
        "\n% ",
        "\n(0)\n",
    };
    for (const char* construct : constructs) {
        EXPECT_NE(text.find(construct), std::string::npos) << "missing: \"" << construct << '"';
    }
}

TEST(TemplinfoGen, SameSeedSameText) {
    EXPECT_EQ(generate(42, 50000), generate(42, 50000));
    EXPECT_NE(generate(42, 50000), generate(43, 50000));
}

TEST(TemplinfoGen, CarriageReturnsOnlyChangeLineEnds) {
    const std::string lf = generate(5, 60000);
    const std::string crlf = generate(5, 60000, true);
    EXPECT_NE(crlf.find("\r\n"), std::string::npos);
    std::istringstream source(crlf);
    std::stringbuf buffer;
    Nuv_FilterStrstream input(buffer, source, 0);
    EXPECT_EQ(buffer.str(), lf);
    EXPECT_EQ(walkText(crlf).templates, walkText(lf).templates);
}

TEST(TemplinfoGen, EveryTruncatedBlockIsAPositionedError) {
    // One file of a single block; every prefix that stops inside the block
    // before the last node line of its netlist lacks a construct and must
    // be reported.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        std::string text;
        TemplinfoGen(seed).appendFile(text, 1, false);
        const size_t block = text.find("\ntemplate ");
        ASSERT_EQ(text.find("\ntemplate ", block + 1), std::string::npos);
        const size_t lastLine = text.rfind('\n', text.size() - 2);
        if (text.compare(lastLine + 1, 3, "(0)") == 0) continue;  // empty netlist
        for (size_t cut = block + 2; cut < lastLine; ++cut) {
            try {
                walkText(text.substr(0, cut));
                ADD_FAILURE() << "seed " << seed << ": prefix of " << cut << " accepted:\n"
                              << text.substr(0, cut);
                return;
            } catch (const RWxmsg& e) {
                const std::string what = e.what();
                EXPECT_NE(what.find(" while reading \"gen.3.qo_nuv\""), std::string::npos) << what;
            }
        }
    }
}

}  // namespace
