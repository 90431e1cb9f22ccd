// Template criteria: parameter values, parameter ranges, the caller's
// function, and their internal-error reports.
#include <cfloat>
#include <cmath>
#include <string>

#include "nuvTemplSearchTestSupport.h"

using namespace nuvsearchtest;
using nuvtest::StderrCapture;

namespace {

typedef Nuv_TemplSearchMatchParamRange Range;

// One template per interesting value of the argument "gain"; each also has
// an argument without value ("nov"), an array argument ("arr"), a string
// argument ("str") and a local number ("lgain") beside its libraries.
class ParamSearchTest : public SearchDbTest {
  protected:
    ParamSearchTest() {
        add("t5", "5");
        add("t10", "10");
        add("tundef", "undef");
        add("tundefuc", "UNDEF");
        add("tinf", "inf");
        add("tminf", "-inf");
        add("tabc", "abc");
        add("t1k", "1k");
        add("texp", "2.5e3");
    }

    void add(const char* name, const char* gain) {
        addTempl(name, "opamp", {"lib_a"},
                 {{"gain", Param::NUMBER, gain},
                  {"nov", Param::NO_VALUE, nullptr},
                  {"arr", Param::ARRAY, nullptr},
                  {"str", Param::STRING, "Hello"}},
                 {{"lgain", Param::NUMBER, gain}});
    }

    const Nuv_TemplInfo& templ(const char* name) {
        const Nuv_TemplInfo* info = db().findTempl(name);
        EXPECT_NE(info, nullptr) << name;
        return *info;
    }
};

const Nuv::ParamSource ARGS = Nuv::PARAM_ARGS;
const Nuv::ParamSource LOCALS = Nuv::PARAM_LOCALS;

// --- Parameter values ---------------------------------------------------------

struct ValueCase {
    const char* templ;
    Nuv::ParamSource source;
    const char* param;
    const char* pattern;
    bool acceptUndef, acceptUntestable, expected;
};

const ValueCase kValueCases[] = {
    // Plain matches of the value text.
    {"t5", ARGS, "gain", "5", false, false, true},
    {"t5", ARGS, "gain", "[0-9]", false, false, true},
    {"t5", ARGS, "gain", "6", false, false, false},
    {"t5", ARGS, "GAIN", "5", false, false, true},  // names ignore case
    {"t5", ARGS, "str", "Hello", false, false, true},
    {"t5", ARGS, "str", "hello", false, false, false},  // values do not
    {"t5", ARGS, "str", "H*o", false, false, true},
    // No such parameter: untestable.
    {"t5", ARGS, "nope", "*", false, false, false},
    {"t5", ARGS, "nope", "*", true, false, false},
    {"t5", ARGS, "nope", "*", false, true, true},
    // "*" holds at once, even without a value.
    {"tabc", ARGS, "gain", "*", false, false, true},
    {"t5", ARGS, "nov", "*", false, false, true},
    // No value: the empty pattern holds, any other is untestable.
    {"t5", ARGS, "nov", "", false, false, true},
    {"t5", ARGS, "nov", "x", false, false, false},
    {"t5", ARGS, "nov", "x", true, false, false},
    {"t5", ARGS, "nov", "x", false, true, true},
    // A value that is not simple is untestable.
    {"t5", ARGS, "arr", "1*", false, false, false},
    {"t5", ARGS, "arr", "1*", false, true, true},
    {"t5", LOCALS, "mfr_info->libs", "lib_a", false, false, false},
    {"t5", LOCALS, "mfr_info->libs", "lib_a", false, true, true},
    // A path into an array value reaches a simple value.
    {"t5", ARGS, "arr[1]", "2", false, false, true},
    {"t5", LOCALS, "mfr_info->libs[0]", "lib_*", false, false, true},
    // "undef": either flag accepts it; with none it is matched as text.
    {"tundef", ARGS, "gain", "x", true, false, true},
    {"tundef", ARGS, "gain", "x", false, true, true},
    {"tundef", ARGS, "gain", "x", false, false, false},
    {"tundef", ARGS, "gain", "und*", false, false, true},
    {"tundefuc", ARGS, "gain", "x", true, true, false},  // the word as written
    // "inf": only acceptUntestable accepts it.
    {"tinf", ARGS, "gain", "x", false, true, true},
    {"tinf", ARGS, "gain", "x", true, false, false},
    {"tinf", ARGS, "gain", "inf", false, false, true},
    {"tminf", ARGS, "gain", "x", false, true, false},
    // The source decides where the parameter is looked for.
    {"t5", LOCALS, "lgain", "5", false, false, true},
    {"t5", ARGS, "lgain", "5", false, false, false},
    {"t5", LOCALS, "gain", "5", false, false, false},
    {"t5", LOCALS, "gain", "5", false, true, true},
};

TEST_F(ParamSearchTest, ParamValueTable) {
    for (const ValueCase& c : kValueCases) {
        Nuv_TemplSearchMatchParamValue criterion(c.source, c.param, c.pattern, c.acceptUndef,
                                                 c.acceptUntestable);
        EXPECT_EQ(criterion.applyToTempl(templ(c.templ)), c.expected)
            << c.templ << " source " << c.source << " " << c.param << " \"" << c.pattern
            << "\" undef " << c.acceptUndef << " untestable " << c.acceptUntestable;
    }
}

TEST_F(ParamSearchTest, ParamValueThroughTheDatabase) {
    Nuv_TemplSearchMatchParamValue undefOrTen(ARGS, "gain", "1*", true, false);
    // Index order: byte order of the names.
    EXPECT_EQ(search(db(), undefOrTen), (Names{"t10", "t1k", "tundef"}));
    EXPECT_EQ(search(db(), Nuv_TemplSearchMatchParamValue(ARGS, "gain", "zz", false, false)),
              Names{});
}

TEST_F(ParamSearchTest, ParamValueInvalidSourceIsReportedAndDoesNotHold) {
    Nuv_TemplSearchMatchParamValue criterion(static_cast<Nuv::ParamSource>(1), "gain", "*", true,
                                             true);
    StderrCapture capture;
    EXPECT_FALSE(criterion.applyToTempl(templ("t5")));
    EXPECT_EQ(capture.text(),
              "Internal error: \"Invalid param source\" at nuvTemplSearch line 385\n");
}

// --- Parameter ranges ---------------------------------------------------------

struct RangeCase {
    const char* templ;
    const char* param;
    double lower;
    Range::Op lowerOp;
    double upper;
    Range::Op upperOp;
    bool acceptUndef, acceptUntestable, expected;
};

const double NaN = std::nan("");

const RangeCase kRangeCases[] = {
    // Each operator on both sides of its bound.
    {"t5", "gain", 1, Range::OP_GREATER_EQUAL, 10, Range::OP_LESS_EQUAL, false, false, true},
    {"t5", "gain", 5, Range::OP_GREATER_EQUAL, 5, Range::OP_LESS_EQUAL, false, false, true},
    {"t5", "gain", 5, Range::OP_GREATER, 10, Range::OP_LESS_EQUAL, false, false, false},
    {"t5", "gain", 4, Range::OP_GREATER, 10, Range::OP_LESS_EQUAL, false, false, true},
    {"t5", "gain", 0, Range::OP_GREATER, 5, Range::OP_LESS, false, false, false},
    {"t5", "gain", 0, Range::OP_GREATER, 6, Range::OP_LESS, false, false, true},
    {"t10", "gain", 1, Range::OP_GREATER_EQUAL, 10, Range::OP_LESS_EQUAL, false, false, true},
    {"t10", "gain", 1, Range::OP_GREATER_EQUAL, 9.5, Range::OP_LESS_EQUAL, false, false, false},
    {"t10", "gain", 11, Range::OP_GREATER_EQUAL, 20, Range::OP_LESS_EQUAL, false, false, false},
    // Operators need not point the usual way.
    {"t5", "gain", 10, Range::OP_LESS, 0, Range::OP_GREATER, false, false, true},
    {"texp", "gain", 2000, Range::OP_GREATER, 3000, Range::OP_LESS, false, false, true},
    // NaN bounds: every comparison fails.
    {"t5", "gain", NaN, Range::OP_GREATER_EQUAL, 10, Range::OP_LESS_EQUAL, false, false, false},
    {"t5", "gain", 0, Range::OP_GREATER_EQUAL, NaN, Range::OP_LESS, false, true, false},
    // Untestable: no parameter, no value, not simple, not a number.
    {"t5", "nope", 0, Range::OP_GREATER, 10, Range::OP_LESS, false, false, false},
    {"t5", "nope", 0, Range::OP_GREATER, 10, Range::OP_LESS, true, false, false},
    {"t5", "nope", 0, Range::OP_GREATER, 10, Range::OP_LESS, false, true, true},
    {"t5", "nov", 0, Range::OP_GREATER, 10, Range::OP_LESS, false, false, false},
    {"t5", "nov", 0, Range::OP_GREATER, 10, Range::OP_LESS, false, true, true},
    {"t5", "arr", 0, Range::OP_GREATER, 10, Range::OP_LESS, false, false, false},
    {"t5", "arr", 0, Range::OP_GREATER, 10, Range::OP_LESS, false, true, true},
    {"t5", "arr[1]", 1.5, Range::OP_GREATER, 2.5, Range::OP_LESS, false, false, true},
    {"tabc", "gain", 0, Range::OP_GREATER, 10, Range::OP_LESS, false, false, false},
    {"tabc", "gain", 0, Range::OP_GREATER, 10, Range::OP_LESS, false, true, true},
    {"t1k", "gain", 0, Range::OP_GREATER, 1e9, Range::OP_LESS, false, false, false},
    {"t1k", "gain", 0, Range::OP_GREATER, 1e9, Range::OP_LESS, false, true, true},
    {"t5", "str", 0, Range::OP_GREATER, 10, Range::OP_LESS, false, true, true},
    // "undef" accepted by either flag; with none it is the host's number.
    {"tundef", "gain", 0, Range::OP_GREATER, 10, Range::OP_LESS, true, false, true},
    {"tundef", "gain", 0, Range::OP_GREATER, 10, Range::OP_LESS, false, true, true},
    {"tundef", "gain", 0, Range::OP_GREATER, 10, Range::OP_LESS, false, false, false},
    {"tundef", "gain", 9.99e299, Range::OP_GREATER, 1.01e300, Range::OP_LESS, false, false, true},
    // "UNDEF" is not the word: converted (letter case ignored), compared.
    {"tundefuc", "gain", 0, Range::OP_GREATER, 10, Range::OP_LESS, true, true, false},
    {"tundefuc", "gain", 9.99e299, Range::OP_GREATER, 1.01e300, Range::OP_LESS, true, true, true},
    // "inf" accepted only by acceptUntestable; else the largest double.
    {"tinf", "gain", 0, Range::OP_GREATER, 10, Range::OP_LESS, false, true, true},
    {"tinf", "gain", 0, Range::OP_GREATER, 10, Range::OP_LESS, true, false, false},
    {"tinf", "gain", DBL_MAX, Range::OP_GREATER_EQUAL, DBL_MAX, Range::OP_LESS_EQUAL, false, false,
     true},
    {"tinf", "gain", 1e308, Range::OP_GREATER, DBL_MAX, Range::OP_LESS, false, false, false},
    // "-inf" is never accepted unseen: it converts to minus the largest.
    {"tminf", "gain", 0, Range::OP_GREATER, 10, Range::OP_LESS, false, true, false},
    {"tminf", "gain", -DBL_MAX, Range::OP_GREATER_EQUAL, -1e308, Range::OP_LESS, false, false,
     true},
};

TEST_F(ParamSearchTest, ParamRangeTable) {
    ASSERT_EQ(MACHC[3], 1.0e300);  // the table's undefined number, used above
    for (const RangeCase& c : kRangeCases) {
        Range criterion(ARGS, c.param, c.lower, c.lowerOp, c.upper, c.upperOp, c.acceptUndef,
                        c.acceptUntestable);
        EXPECT_EQ(criterion.applyToTempl(templ(c.templ)), c.expected)
            << c.templ << " " << c.param << " " << c.lower << " op " << c.lowerOp << " " << c.upper
            << " op " << c.upperOp << " undef " << c.acceptUndef << " untestable "
            << c.acceptUntestable;
    }
}

TEST_F(ParamSearchTest, ParamRangeSourcesAndDatabase) {
    Range locals(LOCALS, "lgain", 1, Range::OP_GREATER_EQUAL, 10, Range::OP_LESS_EQUAL, false,
                 false);
    EXPECT_TRUE(locals.applyToTempl(templ("t5")));
    Range argsOnly(ARGS, "lgain", 1, Range::OP_GREATER_EQUAL, 10, Range::OP_LESS_EQUAL, false,
                   false);
    EXPECT_FALSE(argsOnly.applyToTempl(templ("t5")));
    // 1 to 10 inclusive, untestable accepted: in index order.
    Range oneToTen(ARGS, "gain", 1, Range::OP_GREATER_EQUAL, 10, Range::OP_LESS_EQUAL, false, true);
    EXPECT_EQ(search(db(), oneToTen), (Names{"t10", "t1k", "t5", "tabc", "tinf", "tundef"}));
}

TEST_F(ParamSearchTest, ParamRangeReports) {
    struct Case {
        Nuv::ParamSource source;
        int lowerOp, upperOp;
        std::string report;
    } cases[] = {
        {static_cast<Nuv::ParamSource>(3), 3, 1,
         "Internal error: \"Invalid param source\" at nuvTemplSearch line 525\n"},
        {ARGS, 7, 1,
         "Internal error: \"Invalid comparison operator 7\" at nuvTemplSearch line 501\n"},
        {ARGS, 3, -1,
         "Internal error: \"Invalid comparison operator -1\" at nuvTemplSearch line 501\n"},
    };
    for (const Case& c : cases) {
        Range criterion(c.source, "gain", 1, static_cast<Range::Op>(c.lowerOp), 10,
                        static_cast<Range::Op>(c.upperOp), true, true);
        StderrCapture capture;
        EXPECT_FALSE(criterion.applyToTempl(templ("t5")));
        EXPECT_EQ(capture.text(), c.report);
    }
    // A lower test that fails leaves the upper operator unexamined.
    Range lowFails(ARGS, "gain", 6, Range::OP_GREATER_EQUAL, 10, static_cast<Range::Op>(9), false,
                   false);
    StderrCapture capture;
    EXPECT_FALSE(lowFails.applyToTempl(templ("t5")));
    EXPECT_EQ(capture.text(), "");
}

// --- The caller's function ----------------------------------------------------

struct Seen {
    const Nuv_TemplDb* db = nullptr;
    Names names;
};

TEST_F(ParamSearchTest, CallTemplFuncGetsTheRecordAndTheData) {
    Seen seen;
    Nuv_TemplSearchCallTemplFunc func(
        [](const Nuv_TemplInfo& templ, const void* data) {
            Seen* s = static_cast<Seen*>(const_cast<void*>(data));
            s->db = templ.getDb();
            s->names.push_back(templ.getName());
            return templ.getName()[1] == 'i';
        },
        &seen);
    EXPECT_EQ(search(db(), func), (Names{"tinf"}));
    EXPECT_EQ(seen.db, &db());
    EXPECT_EQ(seen.names, indexOrder(db()));
}

}  // namespace
