// fuzz_dbfile: connects to any bytes as a database file.
//
// The first byte chooses the form (1 to 4, taken modulo 4); the rest is the
// file.  Connecting, loading every template and table, and dumping the
// whole database must each succeed or throw RWxmsg: a damaged file may be
// refused at any of these steps, never crash or leak.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzzTarget.h"
#include "nuv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool initialized = (Nuv::init(), true);
    (void)initialized;
    if (size == 0) return 0;
    const Nuv::FileFormat form = static_cast<Nuv::FileFormat>(1 + data[0] % 4);
    const std::string& path = nuvFuzzScratchPath("fuzz_dbfile");
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        NUV_FUZZ_CHECK(file != nullptr);
        NUV_FUZZ_CHECK(std::fwrite(data + 1, 1, size - 1, file) == size - 1);
        NUV_FUZZ_CHECK(std::fclose(file) == 0);
    }
    Nuv_TemplDb db;
    try {
        db.connectDb(path.c_str(), form);
        db.loadAllData();
        for (int format = 0; format <= 3; ++format) {
            std::ostringstream out;
            Nuv_OstreamIndent indent;
            db.write(out, indent,
                     Nuv_OutputFormat(static_cast<Nuv_OutputFormat::MajorOutputFormat>(format)));
        }
    } catch (const RWxmsg&) {
        // Refused: the expected end of a damaged file.
    }
    return 0;
}
