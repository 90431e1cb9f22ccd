// fuzz_path: looks up any text as a parameter path and as a HARL number.
//
// A fixed template with structures, unions and arrays of one and two
// dimensions is read once; each input is then looked up as a path among
// its arguments, externals and locals, and converted as a HARL number.  A
// lookup that finds a declaration must give a declaration of this
// template's lists and a value that is sound to dump.
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "fuzzTarget.h"
#include "nuv.h"

namespace {

const char kTemplate[] =
    "format_version 3\n"
    "template fz\n"
    "(3)\n"
    "strucdefn 1 {\n"
    "(3)\n"
    "real x = ! 1.5\n"
    "number n [ (1) 0 3 ] = [ (4)\n# 1\n# 2\n# 3\n# 4\n]\n"
    "string s = \"t\"\n"
    "}\n"
    "struc ref 1 p = { (3)\n= x ! 2.5\n= n [ (4)\n# 5\n# 6\n# 7\n# 8\n]\n= s \"u\"\n}\n"
    "number m [ (2) 1 2 0 2 ] = [ (6)\n# 1\n# 2\n# 3\n# 4\n# 5\n# 6\n]\n"
    "struc ref 1 q [ (1) 0 1 ]\n"
    "(1)\n"
    "real e = ! 4\n"
    "(0)\n"
    "(1)\n"
    "uniondefn 2 {\n"
    "(2)\n"
    "real a\n"
    "number b = # 3\n"
    "}\n"
    "union ref 2 u\n"
    "(0)\n";

struct Fixture {
    std::unique_ptr<Nuv_TemplDir> dir;
    const Nuv_TemplInfo* templ = nullptr;

    Fixture() : dir(new Nuv_TemplDir()) {
        Nuv::init();
        Nuv_DbBuilder builder(*dir, Nuv::DUP_REPLACE);
        std::istringstream in(kTemplate);
        Nuv_Parse::readFile(builder, in, "fz.3.qo_nuv", nullptr);
        templ = builder.getDatabase()->findTempl("fz");
        NUV_FUZZ_CHECK(templ != nullptr);
        // The fixture must give the lookups something to find.
        const Nuv_Value* value = nullptr;
        bool fromFieldDefault = false;
        NUV_FUZZ_CHECK(templ->findComplexArg("p->n[2]", &value, &fromFieldDefault) != nullptr);
        NUV_FUZZ_CHECK(value != nullptr && !fromFieldDefault);
        NUV_FUZZ_CHECK(templ->findComplexArg("m[2, 1]", &value, &fromFieldDefault) != nullptr);
        NUV_FUZZ_CHECK(templ->findComplexArg("q[1]->x", &value, &fromFieldDefault) != nullptr);
        NUV_FUZZ_CHECK(templ->findComplexLocal("u->b", &value, &fromFieldDefault) != nullptr);
    }
};

void checkFound(const Nuv_ParamDecl* decl, const Nuv_Value* value) {
    if (decl == nullptr) {
        NUV_FUZZ_CHECK(value == nullptr);
        return;
    }
    std::ostringstream out;
    Nuv_OstreamIndent indent;
    for (int format = 0; format <= 3; ++format) {
        decl->write(out, indent, value,
                    Nuv_OutputFormat(static_cast<Nuv_OutputFormat::MajorOutputFormat>(format)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    const std::string path(reinterpret_cast<const char*>(data), size);
    using Lookup =
        const Nuv_ParamDecl* (Nuv_TemplInfo::*)(const char*, const Nuv_Value**, bool*) const;
    for (Lookup lookup : {&Nuv_TemplInfo::findComplexArg, &Nuv_TemplInfo::findComplexExternal,
                          &Nuv_TemplInfo::findComplexLocal}) {
        const Nuv_Value* value = nullptr;
        bool fromFieldDefault = false;
        checkFound((fixture.templ->*lookup)(path.c_str(), &value, &fromFieldDefault), value);
    }
    double number = 0;
    Nuv::convertHarlNumber(path.c_str(), &number, 1.0e308, 1.0e300);
    return 0;
}
