// Nuv_FilterStrstream: carriage-return removal, the shared read position,
// and the character operations, which must leave the same value, position
// and state bits as the std::istream operations they stand for.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "nuv.h"

namespace {

std::string filtered(const std::string& text) {
    std::istringstream source(text);
    std::stringbuf buffer;
    Nuv_FilterStrstream input(buffer, source, 0);
    EXPECT_TRUE(source.eof());
    EXPECT_TRUE(input.good());
    EXPECT_EQ(std::string(input.textBegin(), input.textEnd()), buffer.str());
    return buffer.str();
}

TEST(FilterStrstream, RemovesEveryCarriageReturn) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a\r\nb", "a\nb"},
        {"", ""},
        {"\r\rx", "x"},
        {"x\r", "x"},
        {"\r", ""},
        {"a\rb\r\r\nc", "ab\nc"},
        {"no returns\n", "no returns\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(filtered(c.text), c.expected) << c.text;
}

TEST(FilterStrstream, RemovesReturnsAcrossChunkBoundaries) {
    // Long enough to be copied in several chunks, with returns at and
    // around every chunk boundary.
    std::string text;
    std::string expected;
    for (int i = 0; text.size() < 300000; ++i) {
        const std::string line = "line " + std::to_string(i) + std::string(i % 37, 'x');
        text += line + (i % 3 == 0 ? "\r\r\n" : "\r\n");
        expected += line + "\n";
    }
    EXPECT_EQ(filtered(text), expected);
}

// A source that can only be read forward, a few characters at a time, like
// a pipe: its size cannot be told in advance.
class TrickleBuf : public std::streambuf {
  public:
    explicit TrickleBuf(const std::string& text) : text_(text) {}

  protected:
    int_type underflow() override {
        if (next_ >= text_.size()) return traits_type::eof();
        const size_t n = std::min<size_t>(7, text_.size() - next_);
        std::memcpy(chunk_, text_.data() + next_, n);
        next_ += n;
        setg(chunk_, chunk_, chunk_ + n);
        return traits_type::to_int_type(chunk_[0]);
    }

  private:
    std::string text_;
    size_t next_ = 0;
    char chunk_[7];
};

TEST(FilterStrstream, ReadsSourcesOfUnknownSize) {
    std::string text;
    std::string expected;
    for (int i = 0; text.size() < 200000; ++i) {
        text += "node " + std::to_string(i) + "\r\n";
        expected += "node " + std::to_string(i) + "\n";
    }
    // Unprimed, the source tells nothing of its size; primed, it tells
    // only the few characters it holds, far fewer than are left.
    for (bool primed : {false, true}) {
        TrickleBuf trickle(text);
        std::istream source(&trickle);
        if (primed) {
            EXPECT_EQ(source.peek(), 'n');
            EXPECT_EQ(trickle.in_avail(), 7);
        }
        std::stringbuf buffer;
        Nuv_FilterStrstream input(buffer, source, 0);
        EXPECT_EQ(buffer.str(), expected) << primed;
        EXPECT_TRUE(source.eof());
    }
}

TEST(FilterStrstream, CopiesFromTheCurrentPositionAndReadsTheCopy) {
    std::istringstream source("skip\r\nkeep\r\nthis");
    std::string word;
    source >> word;
    std::stringbuf buffer("old contents");
    Nuv_FilterStrstream input(buffer, source, 7);
    EXPECT_EQ(buffer.str(), "\nkeep\nthis");
    std::string line;
    std::getline(input, line);
    std::getline(input, line);
    EXPECT_EQ(line, "keep");
    // Both views share one read position.
    EXPECT_EQ(input.offset(), 6);
    EXPECT_EQ(input.cursor(), input.textBegin() + 6);
    input.setCursor(input.textBegin() + 2);
    EXPECT_EQ(input.tellg(), std::streampos(2));
    input.seekg(7);
    EXPECT_EQ(input.offset(), 7);
    EXPECT_EQ(input.getChar(), 'h');
}

TEST(FilterStrstream, InputThatIsNotGoodGivesAnEmptyCopy) {
    std::istringstream source("text");
    source.setstate(std::ios_base::failbit);
    std::stringbuf buffer;
    Nuv_FilterStrstream input(buffer, source, 0);
    EXPECT_EQ(buffer.str(), "");
    EXPECT_EQ(input.peekChar(), EOF);
    EXPECT_TRUE(input.eof());
}

TEST(FilterStrstream, BufferOpenForInputOnlyReadsTheCopy) {
    // Such a buffer cannot be lent the stream's storage; it is given the
    // copy instead, and reads the same.
    std::istringstream source("a\r\nb");
    std::stringbuf buffer(std::ios_base::in);
    Nuv_FilterStrstream input(buffer, source, 0);
    EXPECT_EQ(std::string(input.textBegin(), input.textEnd()), "a\nb");
    EXPECT_EQ(buffer.str(), "a\nb");
    EXPECT_EQ(input.getChar(), 'a');
}

// Pages of [from, to) that are in memory.
size_t residentPages(const char* from, const char* to) {
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t a = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
    const uintptr_t b = reinterpret_cast<uintptr_t>(to) & ~(page - 1);
    if (b <= a) return 0;
    std::vector<unsigned char> pages((b - a) / page);
    if (mincore(reinterpret_cast<void*>(a), b - a, pages.data()) != 0) return SIZE_MAX;
    return static_cast<size_t>(
        std::count_if(pages.begin(), pages.end(), [](unsigned char v) { return (v & 1) != 0; }));
}

// Releasing the text already read gives back the pages well behind the read
// position, only once enough has gathered, and leaves everything ahead
// intact; a copy handed to the buffer instead of lent is left alone.
TEST(FilterStrstream, ReleasingTheReadTextKeepsWhatIsAhead) {
    std::string text;
    for (int i = 0; text.size() < (size_t(12) << 20); ++i)
        text += "line " + std::to_string(i) + "\n";
    std::istringstream source(text);
    std::stringbuf buffer;
    Nuv_FilterStrstream input(buffer, source, 0);
    const char* const begin = input.textBegin();
    const size_t n = static_cast<size_t>(input.textEnd() - begin);
    ASSERT_EQ(n, text.size());

    input.setCursor(begin + (size_t(512) << 10));
    input.releaseReadText();  // less than the step gathered: nothing goes
    EXPECT_EQ(std::string(begin, 100), text.substr(0, 100));

    const size_t at = size_t(9) << 20;
    input.setCursor(begin + at);
    input.releaseReadText();
    EXPECT_EQ(residentPages(begin, begin + at - (size_t(1) << 20)), 0u);
    EXPECT_EQ(std::string(begin + at - 100, input.textEnd()), text.substr(at - 100));
    EXPECT_EQ(input.getChar(), text[at]);

    std::istringstream again(text);
    std::stringbuf inputOnly(std::ios_base::in);
    Nuv_FilterStrstream copied(inputOnly, again, 0);
    copied.setCursor(copied.textBegin() + at);
    copied.releaseReadText();
    EXPECT_EQ(std::string(copied.textBegin(), copied.textEnd()), text);
}

TEST(FilterStrstream, LeavesTheBufferEmptyWhenDestroyed) {
    std::stringbuf buffer;
    {
        std::istringstream source("some\r\ntext");
        Nuv_FilterStrstream input(buffer, source, 0);
        EXPECT_EQ(buffer.str(), "some\ntext");
    }
    EXPECT_EQ(buffer.str(), "");
}

TEST(FilterStrstream, BufferNotOpenForInputIsAnInternalError) {
    std::istringstream source("text");
    std::stringbuf buffer(std::ios_base::out);
    testing::internal::CaptureStderr();
    EXPECT_THROW(Nuv_FilterStrstream(buffer, source, 0), RWxmsg);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Internal error"), std::string::npos);
}

// Runs the same operation on a std::istringstream and on the filter stream
// over the same text, and compares what they leave.
struct Mirror {
    explicit Mirror(const std::string& text) : reference(text), source(text) {
        input.reset(new Nuv_FilterStrstream(buffer, source, 0));
    }
    void expectSameState(const std::string& what) {
        EXPECT_EQ(input->eof(), reference.eof()) << what;
        EXPECT_EQ(input->fail(), reference.fail()) << what;
        EXPECT_EQ(input->good(), reference.good()) << what;
        const long expected = reference.good() ? static_cast<long>(reference.tellg()) : -1L;
        EXPECT_EQ(input->position(), expected) << what;
    }
    std::istringstream reference;
    std::istringstream source;
    std::stringbuf buffer;
    std::unique_ptr<Nuv_FilterStrstream> input;
};

TEST(FilterStrstream, ReadIntBehavesLikeStreamExtraction) {
    const char* texts[] = {"42",
                           " \n 42 ",
                           "-7x",
                           "+3;",
                           "-",
                           "x",
                           "",
                           "   ",
                           "2147483647",
                           "2147483648 ",
                           "-2147483648",
                           "-2147483649",
                           "99999999999999999999 1",
                           "007)",
                           "- 5",
                           "123456789)",
                           "1234567890)",
                           "999999999",
                           "0"};
    // Near the end of the text and with more text after the number, where
    // short numbers are read the quick way.
    for (const std::string tail : {"", " and more text after the number"}) {
        for (const char* head : texts) {
            const std::string text = head + tail;
            Mirror m(text.c_str());
            int expected = 99;
            int value = 99;
            m.reference >> expected;
            const bool ok = m.input->readInt(value);
            EXPECT_EQ(value, expected) << '"' << text << '"';
            EXPECT_EQ(ok, !m.reference.fail()) << '"' << text << '"';
            m.expectSameState("readInt \"" + text + "\"");
        }
    }
}

TEST(FilterStrstream, CharacterOperationsBehaveLikeTheStreamOnes) {
    // Each script applies one operation after another to both streams.
    using Step = std::function<void(Mirror&)>;
    const Step peek = [](Mirror& m) { EXPECT_EQ(m.input->peekChar(), m.reference.peek()); };
    const Step get = [](Mirror& m) { EXPECT_EQ(m.input->getChar(), m.reference.get()); };
    const Step ws = [](Mirror& m) {
        m.input->skipWhite();
        m.reference >> std::ws;
    };
    const Step line = [](Mirror& m) {
        m.input->skipLine();
        m.reference.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    };
    const struct {
        const char* text;
        std::vector<Step> steps;
    } scripts[] = {
        {"ab", {peek, get, get, peek, get, peek}},
        {"  \t\n x", {ws, peek, get, ws, peek}},
        {"first line\nsecond", {line, get, line, peek, line}},
        {"", {ws, peek, get}},
        {" ", {line, get}},
    };
    for (const auto& script : scripts) {
        Mirror m(script.text);
        for (size_t i = 0; i < script.steps.size(); ++i) {
            script.steps[i](m);
            m.expectSameState(std::string("\"") + script.text + "\" step " + std::to_string(i));
        }
    }
}

TEST(FilterStrstream, SkipBlanksStopsAtLineEnd) {
    Mirror m(" \t \nx");
    m.input->skipBlanks();
    EXPECT_EQ(m.input->peekChar(), '\n');
    m.input->getChar();
    m.input->getChar();
    m.input->skipBlanks();
    EXPECT_TRUE(m.input->eof());
    EXPECT_FALSE(m.input->fail());
}

}  // namespace
