// The tokenizer and small readers of Nuv_Parse, and the reading context:
// the main paths, every message with its position, the lookahead, each
// size limit at the limit and one past it, and the end of the input in the
// middle of each construct.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "nuv.h"

namespace {

// The file name that where() writes into every expected message; open() takes it by default, so
// tests that open another name build their expected text by hand.
const char kFile[] = "t.3.qo_nuv";

// Each open() gives a fresh reading context and a filtered input over a new text. The tests call
// Nuv_Parse readers directly, then compare the returned kind, what is left unread, the stream
// state and the positioned message.
class Tokenizer : public ::testing::Test {
  protected:
    // Claims the reading context for `fileName` and makes the input from
    // `text`.
    void open(const std::string& text, const char* fileName = kFile) {
        // The input goes first because it reads from buffer_ and source_, which are reused below.
        // The old Reading is released before a new one is made, because constructing a Reading
        // while another is alive throws (see ReadingClaimsAndClearsTheContext).
        input_.reset();
        reading_.reset();
        reading_.reset(new Nuv_ParseContext::Reading(fileName));
        source_.str(text);
        // str() leaves the eof or fail bits of the previous text in place; without clear() the new
        // input would start out failed.
        source_.clear();
        input_.reset(new Nuv_FilterStrstream(buffer_, source_, 0));
    }
    Nuv_FilterStrstream& in() { return *input_; }
    // The unread rest of the filtered copy, from the cursor to the text end. Tests use it to see
    // exactly how much a reader consumed.
    std::string rest() { return std::string(in().cursor(), in().textEnd()); }

    // The place part of a message outside a template block at position P.
    static std::string where(long position) {
        // Outside a template block the relative offset counts from 0, so both numbers are equal
        // here. ParseErrorLayout shows them differ inside a block.
        return std::string(" while reading \"") + kFile + "\" (at relative offset " +
               std::to_string(position) + ", file position " + std::to_string(position) + ")";
    }

    // Runs `op`, which must throw a positioned message whose text before
    // the source line is `head`; the source line must be a number.
    template <class Op>
    void expectError(Op op, const std::string& head) {
        try {
            op();
            ADD_FAILURE() << "no error; expected: " << head;
        } catch (const RWxmsg& e) {
            // what() rather than why() is compared here, because the positioned text, not only the
            // head, must match.
            const std::string what = e.what();
            const std::string marker = " in nuvParse line ";
            // The last marker is taken, so any earlier occurrence in the head cannot cut the
            // message short.
            const size_t at = what.rfind(marker);
            ASSERT_NE(at, std::string::npos) << what;
            EXPECT_EQ(what.substr(0, at), head);
            const std::string line = what.substr(at + marker.size());
            EXPECT_FALSE(line.empty()) << what;
            EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << what;
        }
    }
    // A position of -1 is what the message shows once the input is no longer good, as the eof case
    // in ParseErrorLayout shows.
    void expectTokenError(const std::string& text, const std::string& message, long position) {
        SCOPED_TRACE(text.substr(0, 40));
        open(text);
        expectError([this] { Nuv_Parse::nextToken(in()); }, message + where(position));
    }

    std::istringstream source_;
    std::stringbuf buffer_;
    std::unique_ptr<Nuv_ParseContext::Reading> reading_;
    std::unique_ptr<Nuv_FilterStrstream> input_;
    // Output buffer shared by readName, readUntil and readWord. Tests of write limits use small
    // local arrays instead, so that an overrun past them can be seen.
    char buf_[8192];
};

TEST_F(Tokenizer, SingleCharacterTokens) {
    // Blanks and the tab are skipped between one-character tokens. Once the quote is read the
    // input is exhausted, and each later call returns EOF.
    open("[{})]( =\t?#!&*\"");
    // CLOSE_PAREN and END_ARRAY share one number, so the expectations for ')' and ']' cannot tell
    // the two apart.
    const Nuv_TokenKind expected[] = {
        NUV_TOKEN_BEGIN_ARRAY,  NUV_TOKEN_BEGIN_LIST, NUV_TOKEN_END_LIST,
        NUV_TOKEN_CLOSE_PAREN,  NUV_TOKEN_END_ARRAY,  NUV_TOKEN_OPEN_PAREN,
        NUV_TOKEN_EQUALS,       NUV_TOKEN_ENUM_VALUE, NUV_TOKEN_NUMBER_VALUE,
        NUV_TOKEN_REAL_VALUE,   NUV_TOKEN_TIME_VALUE, NUV_TOKEN_UNRESOLVED_VALUE,
        NUV_TOKEN_STRING_VALUE, NUV_TOKEN_EOF,        NUV_TOKEN_EOF};
    for (Nuv_TokenKind kind : expected) EXPECT_EQ(Nuv_Parse::nextToken(in()), kind);
    EXPECT_TRUE(in().eof());
}

TEST_F(Tokenizer, TokenKindNumbersAreFixed) {
    // Pins kind numbers, including the value 3 shared by CLOSE_PAREN and END_ARRAY; readCount
    // relies on that sharing when it accepts ']' as a closing parenthesis.
    EXPECT_EQ(NUV_TOKEN_ARGDEF, 0);
    EXPECT_EQ(NUV_TOKEN_CLOSE_PAREN, 3);
    EXPECT_EQ(NUV_TOKEN_END_ARRAY, 3);
    EXPECT_EQ(NUV_TOKEN_EOF, 8);
    EXPECT_EQ(NUV_TOKEN_ERROR, 9);
    EXPECT_EQ(NUV_TOKEN_NAME, 28);
    EXPECT_EQ(NUV_TOKEN_STRUCDEFN, 39);
    EXPECT_EQ(NUV_TOKEN_USE, 49);
}

TEST_F(Tokenizer, KeywordsAndTheBlankAfterThem) {
    const struct {
        const char* text;
        Nuv_TokenKind kind;
    } cases[] = {
        {"argdef", NUV_TOKEN_ARGDEF},
        {"boolean", NUV_TOKEN_BOOLEAN},
        {"bit", NUV_TOKEN_BIT},
        {"character", NUV_TOKEN_CHARACTER},
        {"enumdefn", NUV_TOKEN_ENUMDEFN},
        {"enum ref", NUV_TOKEN_ENUM_REF},
        {"format_version", NUV_TOKEN_FORMAT_VERSION},
        {"file_open_kind", NUV_TOKEN_FILE_OPEN_KIND},
        {"file_open_status", NUV_TOKEN_FILE_OPEN_STATUS},
        {"input", NUV_TOKEN_INPUT},
        {"inout", NUV_TOKEN_INOUT},
        {"integer", NUV_TOKEN_INTEGER},
        {"language", NUV_TOKEN_LANGUAGE},
        {"library", NUV_TOKEN_LIBRARY},
        {"number", NUV_TOKEN_NUMBER},
        {"none", NUV_TOKEN_NONE},
        {"output", NUV_TOKEN_OUTPUT},
        {"pin", NUV_TOKEN_PIN},
        {"ref", NUV_TOKEN_REF},
        {"real", NUV_TOKEN_REAL},
        {"state", NUV_TOKEN_STATE},
        {"state_enum", NUV_TOKEN_STATE_ENUM},
        {"state_enumdefn", NUV_TOKEN_STATE_ENUMDEFN},
        {"string", NUV_TOKEN_STRING},
        {"strucdefn", NUV_TOKEN_STRUCDEFN},
        {"struc ref", NUV_TOKEN_STRUC_REF},
        {"severity_level", NUV_TOKEN_SEVERITY_LEVEL},
        {"template", NUV_TOKEN_TEMPLATE},
        {"time", NUV_TOKEN_TIME},
        {"uniondefn", NUV_TOKEN_UNIONDEFN},
        {"union ref", NUV_TOKEN_UNION_REF},
        {"unitdefn", NUV_TOKEN_UNITDEFN},
        {"use", NUV_TOKEN_USE},
        {"val", NUV_TOKEN_VAL},
        {"var", NUV_TOKEN_VAR},
        {"waveformdefn", NUV_TOKEN_STRUCDEFN},
        {"waveform ref", NUV_TOKEN_STRUC_REF},
    };
    // A keyword is decided from the characters at hand when enough follow
    // it, and the long way near the end of the input: both must agree.
    for (const std::string tail : {"x", "x and more text than a keyword"}) {
        // waveformdefn and waveform ref come back as the struc kinds, and two-word keywords need
        // exactly one blank between their words.
        for (const auto& c : cases) {
            // The leading line end and blanks check that whitespace before a keyword is skipped.
            open(std::string("\n  ") + c.text + " " + tail);
            EXPECT_EQ(Nuv_Parse::nextToken(in()), c.kind) << c.text;
            // The blank after the keyword is taken, nothing more.
            EXPECT_EQ(rest(), tail) << c.text;
            // good() shows the keyword read never touched the end of the input, even with the
            // one-character tail.
            EXPECT_TRUE(in().good()) << c.text;
        }
    }
}

TEST_F(Tokenizer, KeywordAtTheEndOfTheInputWithoutBlank) {
    // A keyword that ends the input is still recognised: eof is set, and the next call gives EOF
    // rather than an error.
    open("template");
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_TEMPLATE);
    EXPECT_TRUE(in().eof());
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_EOF);
}

TEST_F(Tokenizer, UnknownWordsAndCharacters) {
    const struct {
        const char* text;
        const char* message;
        long position;
    } cases[] = {
        {"bogus ", "Unknown token bogus", 6},
        {"axe ", "Condition \"strcmp(buf, \"rgdef\") == 0\" failed", 4},
        {"cat ", "Condition \"strcmp(buf, \"haracter\") == 0\" failed", 4},
        {"enum foo ", "Condition \"strcmp(buf, \"ref\") == 0\" failed", 9},
        {"struc  ref ", "Condition \"strcmp(buf, \"ref\") == 0\" failed", 7},
        {"stat ", "Unknown token stat", 5},
        {"numbers ", "Unknown token numbers", 8},
        {"lib ", "Unknown token lib", 4},
        {"oops ", "Unknown token oops", 5},
        {"pins ", "Unknown token pins", 5},
        {"refs ", "Unknown token refs", 5},
        {"files ", "Unknown token files", 6},
        {"io ", "Unknown token io", 3},
        {"us ", "Unknown token us", 3},
        {"vat ", "Unknown token vat", 4},
        {"wave ", "Unknown token wave", 5},
        // A line end does not end a keyword.
        {"number\nx y", "Unknown token number\nx", 9},
        {"x", "Unknown token 'x' (120)", 1},
        {"  X", "Unknown token 'X' (88)", 3},
        {"d ", "Unknown token 'd' (100)", 1},
        {"9", "Unknown token '9' (57)", 1},
        {"\xe9", "Unknown token '\xe9' (233)", 1},
    };
    // Near the end of the input and with more text after the word.
    for (const std::string tail : {"", " and more text than a keyword"}) {
        // The position is the offset just past the blank that ends the word, so "bogus " gives 6.
        // A lone unknown character is reported one past itself with its code, so "x" gives 1.
        // Words whose first letter starts a keyword but whose rest differs ("axe", "cat", "enum
        // foo") fail that keyword's rest check instead. In "number\nx y" the line end is no
        // delimiter, so the word is "number\nx" and the position after its blank is 9.
        for (const auto& c : cases) expectTokenError(c.text + tail, c.message, c.position);
    }
}

TEST_F(Tokenizer, UnknownWordWithTGivesErrorKindWithoutMessage) {
    // A non-keyword word starting with t yields ERROR without throwing. The blank after it is
    // consumed, so the next call reads '['.
    for (const char* text : {"timer [", "timer [ and more text than a keyword"}) {
        open(text);
        EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_ERROR);
        EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_BEGIN_ARRAY);
    }
    // The line end does not stop the word, so "template\nfoo" is one unknown word; the blank after
    // it is taken and "bar" is left.
    open("template\nfoo bar");
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_ERROR);
    EXPECT_EQ(rest(), "bar");
}

TEST_F(Tokenizer, PositionsAreOffsetsInTheCopyWithoutReturns) {
    // Trace: the filtered copy is "[\n\n  bogus \n". '[' is at 0, the line ends at 1 and 2, the
    // blanks at 3 and 4, bogus at 5 to 9 and its blank at 10, giving 11. The raw text with returns
    // would give 13.
    open("[\r\n\r\n  bogus \r\n");
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_BEGIN_ARRAY);
    expectError([this] { Nuv_Parse::nextToken(in()); }, "Unknown token bogus" + where(11));
}

TEST_F(Tokenizer, CommentsAndMessages) {
    // '%' lines are dropped silently. 'M' lines write the rest of the line to standard error,
    // including the blank after M, hence " hello there". A lone '%' is an empty comment line.
    open("% a comment ] {\n  M hello there\nMhello\n%\n[");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_BEGIN_ARRAY);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " hello there\nhello\n");
    // A comment at the very end of the input.
    open("[ % last");
    // A comment running to the end of the input without a line end is skipped, and EOF follows.
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_BEGIN_ARRAY);
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_EOF);
}

TEST_F(Tokenizer, CommentLineLimit) {
    // The longest line that fits, both as a comment and as a message line; the message line is
    // echoed whole.
    const std::string longest(Nuv_Parse::MAX_COMMENT_LINE, 'c');
    open("%" + longest + "\n[");
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_BEGIN_ARRAY);
    open("M" + longest + "\n[");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_BEGIN_ARRAY);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), longest + "\n");

    const char* const condition =
        "Condition \"(size_t)(templStream.gcount()) < sizeof(buf)-1\" failed";
    // One character more fails the line-buffer check, positioned at 1024.
    expectTokenError("%" + longest + "c\n[", condition, 1024);
    // Nothing is written for a message line that is too long.
    testing::internal::CaptureStderr();
    expectTokenError("M" + longest + "c\n[", condition, 1024);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Far too long: the line buffer overflows and the input fails.
    expectTokenError("%" + std::string(5000, 'c') + "\n[", condition, -1);
    // At the end of the input the missing line end leaves room for one more.
    open("%" + longest + "c");
    // With no line end at the end of the input, one character past the longest still fits, and EOF
    // follows without error.
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_EOF);
    // Two characters past the longest fail even at the end of the input, and the position is -1.
    expectTokenError("%" + longest + "cc", condition, -1);
}

TEST_F(Tokenizer, KeywordRestLimit) {
    const std::string longest(Nuv_Parse::MAX_KEYWORD_REST, 'x');
    // A b word whose rest is MAX_KEYWORD_REST characters long is reported whole, positioned after
    // its blank. One more character cuts the reported word to the same length and fails the input,
    // hence -1.
    expectTokenError("b" + longest + " [", "Unknown token b" + longest, 1025);
    expectTokenError("b" + longest + "x [", "Unknown token b" + longest, -1);
    // The same length after t gives ERROR and reading goes on; one more fails the stream instead.
    open("t" + longest + " [");
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_ERROR);
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_BEGIN_ARRAY);
    expectTokenError("t" + longest + "x [", "Stream operation failed", -1);
}

TEST_F(Tokenizer, EndOfInputInsideTokens) {
    // An empty input, and one holding only whitespace, give EOF on every call.
    open("");
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_EOF);
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_EOF);
    open(" \n\t ");
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_EOF);
    const char* const ref = "Condition \"strcmp(buf, \"ref\") == 0\" failed";
    // A two-word keyword cut at the end fails the ref check with position -1. A cut after "s"
    // fails the stream instead, and a cut after "b" is an unknown word.
    expectTokenError("enum", ref, -1);
    expectTokenError("enum ", ref, -1);
    expectTokenError("waveform re", ref, -1);
    expectTokenError("s", "Stream operation failed", -1);
    expectTokenError("b", "Unknown token b", -1);
}

TEST_F(Tokenizer, FailedInputIsReported) {
    open("[ ]");
    // A fail state set from outside is reported before any character is read, at position -1.
    in().setstate(std::ios_base::failbit);
    expectError([this] { Nuv_Parse::nextToken(in()); }, "Stream operation failed" + where(-1));
}

TEST_F(Tokenizer, Lookahead) {
    open("  [ ]");
    // A pushed token is returned without consuming input (the offset stays 0); real tokens follow.
    Nuv_Parse::pushBackToken(NUV_TOKEN_NUMBER);
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_NUMBER);
    EXPECT_EQ(in().offset(), 0);
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_BEGIN_ARRAY);
    Nuv_Parse::pushBackToken(NUV_TOKEN_BEGIN_ARRAY);
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_BEGIN_ARRAY);
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_END_ARRAY);
    // The slot holds one token; a second push is refused and the first kept.
    Nuv_Parse::pushBackToken(NUV_TOKEN_PIN);
    testing::internal::CaptureStderr();
    // Whatever the refused push writes to standard error is captured and dropped, to keep the
    // output quiet.
    EXPECT_THROW(Nuv_Parse::pushBackToken(NUV_TOKEN_VAR), RWxmsg);
    testing::internal::GetCapturedStderr();
    // The refused second push left the first token in the slot.
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_PIN);
    EXPECT_EQ(Nuv_Parse::nextToken(in()), NUV_TOKEN_EOF);
}

TEST_F(Tokenizer, ReadNameStopsAtItsDelimiters) {
    const struct {
        const char* text;
        const char* name;
        const char* rest;
    } cases[] = {
        {"  gain = # 1", "gain", " = # 1"},
        {"a,b", "a", ",b"},
        {"a}b", "a", "}b"},
        {"a=b", "a", "=b"},
        {"a[b", "a", "[b"},
        {"a]b", "a", "]b"},
        {"a\nb", "a", "\nb"},
        {"a\tb c", "a\tb", " c"},
        {"f(x).y) z", "f(x).y)", " z"},
        {"\n\n name", "name", ""},
        {"=x", "", "=x"},
        {"@\"a b\" x", "@\"a b\"", " x"},
        {"@\" \n a b\"", "@\"a b\"", ""},
        {"@\"\"", "@\"\"", ""},
        {"@\"two\nlines\"]", "@\"two\nlines\"", "]"},
        // Ends at the last of the 16 characters at hand, and past them.
        {"fifteen_chars_x=", "fifteen_chars_x", "="},
        {"sixteen_chars_xy=", "sixteen_chars_xy", "="},
        {"a_name_longer_than_sixteen]", "a_name_longer_than_sixteen", "]"},
    };
    // A name is found among the characters at hand when enough follow it,
    // and the long way near the end of the input: both must agree.
    for (const std::string tail : {"", " and more text than a name"}) {
        // Blank, comma, '}', '=', '[', ']' and line end stop a name and stay unread; tab and
        // parentheses do not. Leading whitespace, line ends included, is skipped. A quoted @"..."
        // name keeps its @ and quotes and may span lines; whitespace right after the opening quote
        // is dropped. A delimiter at the start gives an empty name that is still NAME.
        for (const auto& c : cases) {
            open(c.text + tail);
            // The returned length equals strlen of the name written to buf_.
            size_t length = 0;
            EXPECT_EQ(Nuv_Parse::readName(in(), buf_, Nuv_Parse::MAX_NAME, &length), NUV_TOKEN_NAME)
                << c.text;
            EXPECT_EQ(std::string(buf_), c.name) << c.text;
            EXPECT_EQ(length, std::strlen(c.name)) << c.text;
            EXPECT_EQ(rest(), c.rest + tail) << c.text;
        }
    }
    // A small buffer is never written past its limit + 1 characters (the
    // address sanitizer build checks).
    open("short, and more text than the buffer holds");
    char small[9];
    // With limit 8 and a nine-byte array, the five-character name and its terminator fit.
    EXPECT_EQ(Nuv_Parse::readName(in(), small, sizeof small - 1), NUV_TOKEN_NAME);
    EXPECT_STREQ(small, "short");
    // A name that runs to the end of the input is complete.
    open("last");
    EXPECT_EQ(Nuv_Parse::readName(in(), buf_, Nuv_Parse::MAX_NAME), NUV_TOKEN_NAME);
    EXPECT_STREQ(buf_, "last");
    // Running into the end of the input sets eof but not fail, so callers can tell a complete last
    // name from a failed read.
    EXPECT_TRUE(in().eof());
    EXPECT_FALSE(in().fail());
}

TEST_F(Tokenizer, ReadNameErrors) {
    const char* const noQuote = "Condition \"c == '\"'\" failed";
    const struct {
        const char* text;
        const char* message;
        long position;
    } cases[] = {
        {" @x", noQuote, 3},
        {"@", noQuote, -1},
        {"@\"abc", noQuote, -1},
        {"@\"", noQuote, -1},
    };
    for (const auto& c : cases) {
        // A character other than '"' after @ fails at the offset past it, so " @x" gives 3.
        // Reaching the end before either quote gives -1.
        open(c.text);
        expectError([this] { Nuv_Parse::readName(in(), buf_, Nuv_Parse::MAX_NAME); },
                    c.message + where(c.position));
    }
    // Input holding only whitespace gives ERROR with fail set and an empty buffer.
    open(" \n ");
    EXPECT_EQ(Nuv_Parse::readName(in(), buf_, Nuv_Parse::MAX_NAME), NUV_TOKEN_ERROR);
    EXPECT_TRUE(in().fail());
    EXPECT_STREQ(buf_, "");
}

TEST_F(Tokenizer, NameLimit) {
    const char* const tooLong = "Condition \"index <= maxLen-1\" failed";
    const std::string plain(Nuv_Parse::MAX_NAME, 'n');
    // MAX_NAME characters fit exactly; one more fails, positioned at 1024.
    open(" " + plain + " x");
    EXPECT_EQ(Nuv_Parse::readName(in(), buf_, Nuv_Parse::MAX_NAME), NUV_TOKEN_NAME);
    EXPECT_EQ(std::string(buf_), plain);
    open(" " + plain + "n x");
    expectError([this] { Nuv_Parse::readName(in(), buf_, Nuv_Parse::MAX_NAME); },
                tooLong + where(1024));
    // A quoted name counts its @ and both quotes.
    const std::string text(Nuv_Parse::MAX_NAME - 3, 'q');
    // MAX_NAME - 3 characters plus the @ and two quotes make exactly MAX_NAME; one more q fails.
    open("@\"" + text + "\"");
    EXPECT_EQ(Nuv_Parse::readName(in(), buf_, Nuv_Parse::MAX_NAME), NUV_TOKEN_NAME);
    EXPECT_EQ(std::strlen(buf_), size_t(Nuv_Parse::MAX_NAME));
    open("@\"" + text + "q\"");
    expectError([this] { Nuv_Parse::readName(in(), buf_, Nuv_Parse::MAX_NAME); },
                tooLong + where(1022));
    // The limit is the caller's.
    open("abcdef");
    // With the caller's limit 5, "abcdef" fails at offset 5, where its sixth character is.
    expectError([this] { Nuv_Parse::readName(in(), buf_, 5); }, tooLong + where(5));
    open("@\"ab\"");
    // With limit 4 the five-character quoted name fails; the failure is placed at 3, inside the
    // quotes.
    expectError([this] { Nuv_Parse::readName(in(), buf_, 4); }, tooLong + where(3));
}

TEST_F(Tokenizer, ReadUntil) {
    size_t length = 0;
    // A value text: white space skipped first, trailing blanks kept.
    open("\n\n  10 ns  \nnext");
    // With skipWhite, leading line ends and blanks are skipped but trailing blanks kept: "10 ns  "
    // has length 7. The line end is left unread.
    EXPECT_EQ(Nuv_Parse::readUntil(in(), NUV_PARSE_LINE_END, buf_, Nuv_Parse::MAX_VALUE_TEXT, true,
                                   &length),
              NUV_TOKEN_NAME);
    EXPECT_STREQ(buf_, "10 ns  ");
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(rest(), "\nnext");
    // A string value: nothing skipped.
    open("  hi\"\n");
    // Without skipping, leading blanks and the quote are text as well.
    Nuv_Parse::readUntil(in(), NUV_PARSE_LINE_END, buf_, Nuv_Parse::MAX_VALUE_TEXT, false);
    EXPECT_STREQ(buf_, "  hi\"");
    open("\nx");
    // A line end at once gives an empty text that is still NAME, and nothing is consumed.
    EXPECT_EQ(Nuv_Parse::readUntil(in(), NUV_PARSE_LINE_END, buf_, 10, false), NUV_TOKEN_NAME);
    EXPECT_STREQ(buf_, "");
    EXPECT_EQ(rest(), "\nx");
    // A set of several delimiters.
    open("ab;c,d");
    // With a delimiter set, reading stops at the first of any of its characters.
    Nuv_Parse::readUntil(in(), Nuv_ParseDelimiters(",;"), buf_, 10, false);
    EXPECT_STREQ(buf_, "ab");
    // The last line needs no line end.
    open(" r1 p m");
    // A last line without a line end sets eof but not fail.
    EXPECT_EQ(Nuv_Parse::readUntil(in(), NUV_PARSE_LINE_END, buf_, 100, true), NUV_TOKEN_NAME);
    EXPECT_STREQ(buf_, "r1 p m");
    EXPECT_TRUE(in().eof());
    EXPECT_FALSE(in().fail());
    // Nothing left to read.
    open("  \n ");
    // Skipping whitespace into the end gives ERROR with fail set; an empty input without skipping
    // gives ERROR too.
    EXPECT_EQ(Nuv_Parse::readUntil(in(), NUV_PARSE_LINE_END, buf_, 100, true), NUV_TOKEN_ERROR);
    EXPECT_TRUE(in().fail());
    open("");
    EXPECT_EQ(Nuv_Parse::readUntil(in(), NUV_PARSE_LINE_END, buf_, 100, false), NUV_TOKEN_ERROR);
}

TEST_F(Tokenizer, ReadUntilLinesOfEveryLengthAroundTheCharactersAtHand) {
    // A line end within the next 32 characters is found among them; the
    // others the long way.  Both must give the same text and position.
    const std::string tail = "\nand a next line longer than the characters at hand";
    // Lengths chosen around 16 and 32 characters at hand, where the fast search and the slow path
    // hand over to each other.
    for (size_t n : {0, 1, 15, 16, 17, 31, 32, 33, 100}) {
        std::string line;
        for (size_t i = 0; i < n; ++i) line += static_cast<char>('a' + i % 26);
        for (bool skipWhite : {false, true}) {
            if (skipWhite && n == 0) continue;  // would skip the line end
            open(line + tail);
            // Preset to 99 so that the case n = 0 shows the length is really written.
            size_t length = 99;
            EXPECT_EQ(Nuv_Parse::readUntil(in(), NUV_PARSE_LINE_END, buf_,
                                           Nuv_Parse::MAX_VALUE_TEXT, skipWhite, &length),
                      NUV_TOKEN_NAME)
                << n;
            EXPECT_EQ(std::string(buf_), line) << n;
            EXPECT_EQ(length, n);
            EXPECT_EQ(rest(), tail) << n;
            EXPECT_TRUE(in().good()) << n;
        }
    }
    // A small buffer is never written past its limit + 1 characters (the
    // address sanitizer build checks), and its limit still holds.
    char small[21];
    open("ten chars!" + tail);
    // Limit 20 in a 21-byte array: the ten characters fit.
    Nuv_Parse::readUntil(in(), NUV_PARSE_LINE_END, small, sizeof small - 1, false);
    EXPECT_STREQ(small, "ten chars!");
    // Twenty-one characters exceed the limit, and the failure sits at 20, the offset of the 21st.
    open("twenty-one characters" + tail);
    expectError(
        [&] { Nuv_Parse::readUntil(in(), NUV_PARSE_LINE_END, small, sizeof small - 1, false); },
        "Condition \"index <= maxLen-1\" failed" + where(20));
}

TEST_F(Tokenizer, TextLimits) {
    const char* const tooLong = "Condition \"index <= maxLen-1\" failed";
    const struct {
        size_t limit;
    } cases[] = {{Nuv_Parse::MAX_VALUE_TEXT}, {Nuv_Parse::MAX_NODE_LINE}};
    for (const auto& c : cases) {
        const std::string text(c.limit, 'v');
        // limit characters after two blanks fit exactly. One more fails at limit + 2, the offset
        // of the extra character; without the blanks and with no line end, at limit.
        open("  " + text + "\nnext");
        EXPECT_EQ(Nuv_Parse::readUntil(in(), NUV_PARSE_LINE_END, buf_, c.limit, true),
                  NUV_TOKEN_NAME);
        EXPECT_EQ(std::string(buf_), text);
        open("  " + text + "v\nnext");
        expectError([&] { Nuv_Parse::readUntil(in(), NUV_PARSE_LINE_END, buf_, c.limit, true); },
                    tooLong + where(static_cast<long>(c.limit) + 2));
        // Also when the text runs to the end of the input.
        open(text + "v");
        expectError([&] { Nuv_Parse::readUntil(in(), NUV_PARSE_LINE_END, buf_, c.limit, false); },
                    tooLong + where(static_cast<long>(c.limit)));
    }
}

TEST_F(Tokenizer, ReadWord) {
    open(" 0.5\t1e3}\n");
    // readWord skips leading whitespace and stops at a blank, tab or line end. '}' is part of the
    // word, and the line end stays unread.
    EXPECT_EQ(Nuv_Parse::readWord(in(), buf_, Nuv_Parse::MAX_WORD), NUV_TOKEN_NAME);
    EXPECT_STREQ(buf_, "0.5");
    EXPECT_EQ(Nuv_Parse::readWord(in(), buf_, Nuv_Parse::MAX_WORD), NUV_TOKEN_NAME);
    EXPECT_STREQ(buf_, "1e3}");
    EXPECT_EQ(rest(), "\n");
    // Only a line end is left, so the third word read gives ERROR and sets fail.
    EXPECT_EQ(Nuv_Parse::readWord(in(), buf_, Nuv_Parse::MAX_WORD), NUV_TOKEN_ERROR);
    EXPECT_TRUE(in().fail());

    const std::string word(Nuv_Parse::MAX_WORD, 'w');
    open(word);
    // A word of MAX_WORD characters running to the end of the input fits; one more, after a line
    // end, fails at 1024.
    EXPECT_EQ(Nuv_Parse::readWord(in(), buf_, Nuv_Parse::MAX_WORD), NUV_TOKEN_NAME);
    EXPECT_EQ(std::string(buf_), word);
    open("\n" + word + "w ");
    expectError([this] { Nuv_Parse::readWord(in(), buf_, Nuv_Parse::MAX_WORD); },
                "Condition \"index <= maxLen-1\" failed" + where(1024));
}

TEST_F(Tokenizer, ReadCount) {
    const struct {
        const char* text;
        int count;
        const char* rest;
    } cases[] = {
        {"(3)\n", 3, "\n"}, {" ( 12 ) x", 12, " x"}, {"(3]", 3, ""},
        {"(-2)", -2, ""},   {"(0)(1)", 0, "(1)"},    {"(+7)", 7, ""},
    };
    // Blanks may stand inside the parentheses and a sign before the count. Reading stops right
    // after the closing token, and ']' is accepted as that token because END_ARRAY shares
    // CLOSE_PAREN's number.
    for (const auto& c : cases) {
        open(c.text);
        EXPECT_EQ(Nuv_Parse::readCount(in()), c.count) << c.text;
        EXPECT_EQ(rest(), c.rest) << c.text;
    }
    open("4)");
    // A pushed-back '(' stands in for the one the text lacks.
    Nuv_Parse::pushBackToken(NUV_TOKEN_OPEN_PAREN);
    EXPECT_EQ(Nuv_Parse::readCount(in()), 4);
}

TEST_F(Tokenizer, ReadCountErrors) {
    const char* const noOpen = "Condition \"token == NUV_TOKEN_OPEN_PAREN\" failed";
    const char* const noClose = "Condition \"token == NUV_TOKEN_CLOSE_PAREN\" failed";
    const struct {
        const char* text;
        const char* message;
        long position;
    } cases[] = {
        {"[3)", noOpen, 1},
        {"", noOpen, -1},
        {"(3 }", noClose, 4},
        {"(3 (", noClose, 4},
        {"(3 x", "Unknown token 'x' (120)", 4},
        {"(x)", "Stream operation failed", -1},
        {"(99999999999)", "Stream operation failed", -1},
        {"(", noClose, -1},
        {"(3", noClose, -1},
        {"(3 ", noClose, -1},
    };
    // '[' in place of '(' fails at 1, and an unknown character in place of ')' is reported at 4. A
    // count that is not an integer, or too large for one, fails the stream extraction. An end
    // before ')' gives -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        open(c.text);
        expectError([this] { Nuv_Parse::readCount(in()); }, c.message + where(c.position));
    }
}

TEST_F(Tokenizer, ParseErrorLayout) {
    open("0123456789");
    // A cursor at 7 outside a template gives 7 for both offsets.
    in().setCursor(in().textBegin() + 7);
    try {
        Nuv_Parse::parseError(in(), "Boom", "nuvParse", 12);
        ADD_FAILURE() << "parseError returned";
    } catch (const RWxmsg& e) {
        EXPECT_STREQ(e.what(),
                     "Boom while reading \"t.3.qo_nuv\" (at relative offset 7, file position 7) in "
                     "nuvParse line 12");
    }

    open(std::string(400, ' '), "amp.3.qo_nuv");
    // The block starts at 328 and the cursor is at 340, so the relative offset is 340 - 328 = 12.
    Nuv_ParseContext::current().setTemplate("amp", 328);
    in().setCursor(in().textBegin() + 340);
    try {
        Nuv_Parse::parseError(in(), "Condition \"token == NUV_TOKEN_END_LIST\" failed", "nuvParse",
                              1078);
        ADD_FAILURE() << "parseError returned";
    } catch (const RWxmsg& e) {
        EXPECT_STREQ(e.what(),
                     "Condition \"token == NUV_TOKEN_END_LIST\" failed while reading "
                     "\"amp.3.qo_nuv\", template \"amp\" (at relative offset 12, file position "
                     "340) in nuvParse line 1078");
    }
    // An input that is not good has no position.
    in().setstate(std::ios_base::eofbit);
    try {
        Nuv_Parse::parseError(in(), "Stream operation failed", "nuvParse", 5);
        ADD_FAILURE() << "parseError returned";
    } catch (const RWxmsg& e) {
        EXPECT_STREQ(e.what(),
                     "Stream operation failed while reading \"amp.3.qo_nuv\", template \"amp\" "
                     "(at relative offset -329, file position -1) in nuvParse line 5");
    }
}

TEST_F(Tokenizer, ReadingClaimsAndClearsTheContext) {
    open("[");
    Nuv_ParseContext& context = Nuv_ParseContext::current();
    context.setTemplate("amp", 17);
    // The pushed PIN fills the lookahead slot, which a later read must find empty.
    Nuv_Parse::pushBackToken(NUV_TOKEN_PIN);
    EXPECT_TRUE(context.isReading());
    // A second read while one runs is refused; the running one keeps the
    // context.
    testing::internal::CaptureStderr();
    EXPECT_THROW(Nuv_ParseContext::Reading("other"), RWxmsg);
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(context.fileName(), kFile);
    EXPECT_STREQ(context.templName(), "amp");
    EXPECT_TRUE(context.isReading());
    // Ending the read leaves the context for inspection; a new read clears it.
    reading_.reset();
    EXPECT_FALSE(context.isReading());
    EXPECT_STREQ(context.templName(), "amp");
    EXPECT_EQ(context.templStart(), 17);
    // A new Reading clears the template name, its start and the lookahead left by the previous
    // read.
    open("[", "next.3.qo_nuv");
    EXPECT_STREQ(context.fileName(), "next.3.qo_nuv");
    EXPECT_FALSE(context.inTemplate());
    EXPECT_EQ(context.templStart(), 0);
    EXPECT_FALSE(context.hasLookahead());
    context.clearTemplate();
    // Names longer than the context keeps are cut.
    const std::string longName(2000, 'f');
    // A 2000-character name is cut to MAX_NAME, both as file name and as template name.
    open("[", longName.c_str());
    EXPECT_EQ(std::string(context.fileName()), longName.substr(0, Nuv_ParseContext::MAX_NAME));
    context.setTemplate(longName.c_str(), 3);
    EXPECT_EQ(std::strlen(context.templName()), size_t(Nuv_ParseContext::MAX_NAME));
}

}  // namespace
