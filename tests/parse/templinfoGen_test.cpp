// The generated template-information text of the benchmarks: it must be
// readable (the grammar walk over the tokenizer accepts it), cover every
// construct of the format, and be reproducible from its seed.  Walking
// every truncation of a block also drives the tokenizer into the end of
// the input inside each construct it reads.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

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
