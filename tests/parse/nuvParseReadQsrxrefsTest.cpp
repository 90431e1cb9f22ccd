// Reading qsr cross-reference files: pack codes for templates in the
// database, the lines that set nothing, and the failures.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "nuvParseReadTestSupport.h"

using namespace parsereadtest;

namespace {

class ParseReadQsrxrefs : public ParseReadTest {
  protected:
    void SetUp() override {
        ParseReadTest::SetUp();
        std::string text = "format_version 3\n";
        for (const char* name : {"amp", "zero", "last", "other", "crlf"}) {
            text += std::string("template ") + name + "\n(0)\n(0)\n(0)\n(0)\n(0)\n";
        }
        read(text);
    }
    void TearDown() override {
        if (!path_.empty()) std::remove(path_.c_str());
        ParseReadTest::TearDown();
    }

    // Writes `text` to a temporary file and reads it as cross references.
    void readXrefs(const std::string& text) {
        char name[] = "/tmp/nuvParseReadQsrXXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
        if (!path_.empty()) std::remove(path_.c_str());
        path_ = name;
        Nuv_Parse::readQsrxrefs(*builder_, path_.c_str());
    }
    // As readXrefs, for a text that must fail; returns the message.
    std::string xrefsError(const std::string& text) {
        try {
            readXrefs(text);
        } catch (const RWxmsg& e) {
            return e.why();
        }
        ADD_FAILURE() << "no error reading:\n" << text;
        return std::string();
    }
    int packCode(const char* name) { return templ(name)->getPackCode(); }

    std::string path_;
};

TEST_F(ParseReadQsrxrefs, SetsPackCodesOfTemplatesInTheDatabase) {
    readXrefs(
        "qsrsrc /models/amp.qsr\n"
        "# pack codes\n"
        "#comment words\n"
        "packcode amp 0042\n"
        "packcode amp_core 17\n"  // not in the database: ignored
        "packcode other\n"        // no code: sets nothing
        "packcode zero \t 000\n"  // zeros only: 0
        "\tpackcode crlf 9\r\n"   // carriage returns are ignored
        "packcode last   7");     // the last line needs no line end
    EXPECT_EQ(packCode("amp"), 42);
    EXPECT_EQ(packCode("other"), -1);
    EXPECT_EQ(packCode("zero"), 0);
    EXPECT_EQ(packCode("crlf"), 9);
    EXPECT_EQ(packCode("last"), 7);

    // A code of zeros at the very end is 0 as well; an empty file sets
    // nothing.
    readXrefs("packcode amp 00");
    EXPECT_EQ(packCode("amp"), 0);
    readXrefs("");
    readXrefs("packcode other");
    EXPECT_EQ(packCode("other"), -1);
}

TEST_F(ParseReadQsrxrefs, Failures) {
    std::string text = "packcode amp 3\npackage amp 4\n";
    std::string message = xrefsError(text);
    expectPositioned(message, "Condition \"strcmp(buf, \"packcode\") == 0\" failed" +
                                  where(after(text, "package"), nullptr, 0, path_.c_str()));
    EXPECT_EQ(packCode("amp"), 3);  // the lines before stay read

    // A code that is no integer, a line without its template name, and an
    // overlong word.
    const std::string failing[] = {"packcode amp x\n", "packcode amp 99999999999\n", "packcode"};
    for (const std::string& bad : failing) {
        message = xrefsError(bad);
        expectPositioned(message, "Stream operation failed" + where(-1, nullptr, 0, path_.c_str()));
    }
    message = xrefsError("packcode " + std::string(1024, 'a') + " 1\n");
    expectPositioned(message, "Condition \"index <= maxLen-1\" failed" +
                                  where(9 + 1023, nullptr, 0, path_.c_str()));

    try {
        Nuv_Parse::readQsrxrefs(*builder_, "/nonexistent/amp.qsrxref");
        ADD_FAILURE() << "no error";
    } catch (const RWxmsg& e) {
        EXPECT_STREQ(e.why(),
                     "Error: Bad input open on \"/nonexistent/amp.qsrxref\": No such file or "
                     "directory");
    }
}

}  // namespace
