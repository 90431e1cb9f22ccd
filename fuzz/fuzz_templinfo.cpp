// fuzz_templinfo: reads any bytes as a template-information text.
//
// The text is read into a new database (duplicates replaced).  Whatever
// was read before a thrown parse error stays in the database and must be
// sound: every template read is dumped in the four text formats, then the
// database is written to a file in one of the four forms (chosen by the
// input's length), connected again and dumped; the dumps in formats 0 and
// 1 must be the same (formats 2 and 3 show addresses and reference counts,
// which a saved database does not keep), so a template that the reader accepts but a saved database
// loses or changes is a finding.
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "fuzzTarget.h"
#include "nuv.h"

namespace {

std::string dump(const Nuv_TemplDb& db, Nuv_OutputFormat::MajorOutputFormat format) {
    std::ostringstream out;
    Nuv_OstreamIndent indent;
    db.write(out, indent, Nuv_OutputFormat(format));
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool initialized = (Nuv::init(), true);
    (void)initialized;
    std::unique_ptr<Nuv_TemplDir> dir(new Nuv_TemplDir());
    Nuv_DbBuilder builder(*dir, Nuv::DUP_REPLACE);
    Nuv_TemplDb& db = *builder.getDatabase();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        Nuv_Parse::readFile(builder, in, "fuzz.3.qo_nuv", nullptr);
    } catch (const RWxmsg&) {
        // A malformed text: what was read before stays and is checked below.
    }
    std::string before[2];
    for (int format = 0; format <= 3; ++format) {
        const std::string text = dump(db, static_cast<Nuv_OutputFormat::MajorOutputFormat>(format));
        if (format < 2) before[format] = text;
    }
    const Nuv::FileFormat form = static_cast<Nuv::FileFormat>(1 + size % 4);
    const std::string& path = nuvFuzzScratchPath("fuzz_templinfo");
    db.writeToFile(path.c_str(), form);
    Nuv_TemplDb copy;
    copy.connectDb(path.c_str(), form);
    copy.loadAllData();
    for (int format = 0; format < 2; ++format) {
        NUV_FUZZ_CHECK(dump(copy, static_cast<Nuv_OutputFormat::MajorOutputFormat>(format)) ==
                       before[format]);
    }
    return 0;
}
