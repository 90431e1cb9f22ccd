// Test support for the template-information reader: a fixture that owns a
// template directory and a builder filling a new database of it, reads
// texts with Nuv_Parse::readFile, and checks positioned messages.
#ifndef NUV_TESTS_PARSE_READ_SUPPORT_H
#define NUV_TESTS_PARSE_READ_SUPPORT_H

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "nuv.h"

namespace parsereadtest {

const char kFile[] = "models/amp.3.qo_nuv";

// The text of `info` in output format `format`, from indentation level 0.
inline std::string dump(const Nuv_TemplInfo& info, int format) {
    std::ostringstream out;
    Nuv_OstreamIndent indent;
    info.write(out, indent,
               Nuv_OutputFormat(static_cast<Nuv_OutputFormat::MajorOutputFormat>(format)));
    return out.str();
}

// The text of a parameter list in format 1 (one declaration a line).
inline std::string dump(const Nuv_ParamList* list) {
    if (list == nullptr) return "(no list)";
    std::ostringstream out;
    Nuv_OstreamIndent indent;
    list->write(out, indent, Nuv_OutputFormat(Nuv_OutputFormat::ResolvedTextFormat));
    return out.str();
}

// The value text of a simple value, or "(not simple)".
inline std::string text(const Nuv_Value* value) {
    const Nuv_SimpleValue* simple = dynamic_cast<const Nuv_SimpleValue*>(value);
    return simple != nullptr ? std::string(simple->getValue()) : std::string("(not simple)");
}

class ParseReadTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { Nuv::init(); }

    void SetUp() override { newBuilder(Nuv::DUP_REPLACE); }
    void TearDown() override {
        builder_.reset();
        dir_.reset();
    }

    // Starts over with a new directory and a builder filling a new
    // database under treatment `dup`.
    void newBuilder(Nuv::DuplicateTreatment dup) {
        builder_.reset();
        dir_.reset(new Nuv_TemplDir);
        builder_.reset(new Nuv_DbBuilder(*dir_, dup));
    }

    Nuv_TemplDb& db() { return *builder_->getDatabase(); }
    const Nuv_TemplInfo* templ(const char* name) { return db().findTempl(name); }

    // Reads `text` as the file `fileName`; returns what readFile returns.
    Nuv_TemplDb* read(const std::string& text, const char* fileName = kFile,
                      const char* rootTemplName = nullptr) {
        std::istringstream in(text);
        return Nuv_Parse::readFile(*builder_, in, fileName, rootTemplName);
    }

    // Reads `text`, which must fail; returns the message (empty, with a
    // test failure, when nothing was thrown).
    std::string readError(const std::string& text, const char* fileName = kFile) {
        try {
            read(text, fileName);
        } catch (const RWxmsg& e) {
            return e.why();
        }
        ADD_FAILURE() << "no error reading:\n" << text;
        return std::string();
    }

    // Checks that `message` is `head` followed by " in nuvParse line N"
    // with a line number N.
    static void expectPositioned(const std::string& message, const std::string& head) {
        const std::string marker = " in nuvParse line ";
        const size_t at = message.rfind(marker);
        ASSERT_NE(at, std::string::npos) << message;
        EXPECT_EQ(message.substr(0, at), head);
        const std::string line = message.substr(at + marker.size());
        EXPECT_FALSE(line.empty()) << message;
        EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << message;
    }

    // The place part of a message: outside a template block when `templ`
    // is null, else inside the block `templ` whose name ends at `start`.
    static std::string where(long position, const char* templ = nullptr, long start = 0,
                             const char* fileName = kFile) {
        std::string text = std::string(" while reading \"") + fileName;
        if (templ != nullptr) text += std::string("\", template \"") + templ;
        return text + "\" (at relative offset " + std::to_string(position - start) +
               ", file position " + std::to_string(position) + ")";
    }

    std::unique_ptr<Nuv_TemplDir> dir_;
    std::unique_ptr<Nuv_DbBuilder> builder_;
};

// The offset just after the first `marker` in `text` (the marker must be
// there).
inline long after(const std::string& text, const std::string& marker) {
    const size_t at = text.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    return static_cast<long>(at + marker.size());
}

// The offset of the first `marker` in `text`.
inline long at(const std::string& text, const std::string& marker) {
    return after(text, marker) - static_cast<long>(marker.size());
}

}  // namespace parsereadtest

#endif  // NUV_TESTS_PARSE_READ_SUPPORT_H
