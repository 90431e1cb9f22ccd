#include "nuvTemplEntry.h"

#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "nuvListValue.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvParamDecl.h"
#include "nuvSimpleValue.h"
#include "nuvTemplInfo.h"

NUV_DEFINE_COLLECTABLE(Nuv_TemplEntry, NUV_CLASSID_TEMPLENTRY)

namespace {
// The argument and the local member the key is made from.
const char PART_TYPE_ARG[] = "part_type";
const char LIBS_LOCAL[] = "mfr_info->libs";

// Writes one warning line at once, so that it is not interleaved with
// other output on an unbuffered stream.
void warn(const std::string& text) { std::cerr << text << std::flush; }

// The part type of `templ`, or empty.
std::string partTypeOf(const Nuv_TemplInfo& templ, const char* templName) {
    const Nuv_Value* value = nullptr;
    if (!templ.findSimpleArg(PART_TYPE_ARG, &value) || !value) return std::string();
    if (const Nuv_StringValue* text = value->asString()) return text->getValue();
    warn(std::string("Warning: Unexpected non-string part_type argument in template ") + templName +
         "\n");
    return std::string();
}

// Appends the libraries of `templ` to `key`, each followed by a NUL.
void appendLibs(const Nuv_TemplInfo& templ, const char* templName, std::string& key) {
    const Nuv_Value* value = nullptr;
    bool fromFieldDefault = false;
    const Nuv_ParamDecl* decl = templ.findComplexLocal(LIBS_LOCAL, &value, &fromFieldDefault);
    if (!decl || !value) return;

    if (const Nuv_ArrayValue* libs = value->asArray()) {
        for (int i = 0; i < libs->numValues(); ++i) {
            const Nuv_Value* element = libs->getValue(i);
            const Nuv_EnumValue* lib = element ? element->asEnum() : nullptr;
            if (lib) {
                key.append(lib->getValue());
                key.push_back('\0');
                continue;
            }
            warn(std::string(element ? "Warning: Unexpected non-enum value for mfr_info->libs["
                                     : "Warning: Unexpected null value for mfr_info->libs[") +
                 std::to_string(i) + "] parameter in template " + templName + "\n");
        }
        return;
    }

    // The types and the value in the Tcl list form, which names both types.
    Nuv_OutputFormat format(Nuv_OutputFormat::TclListFormat);
    Nuv_OstreamIndent indent;
    std::ostringstream text;
    text << "Warning: Unexpected non-array mfr_info->libs argument in template " << templName
         << ".\nParam type = ";
    decl->writeType(text, indent, format);
    text << "; value type = ";
    value->writeType(text, indent, format);
    text << "; value = ";
    value->writeValue(text, indent, format, false);
    text << "\n";
    warn(text.str());
}
}  // namespace

Nuv_TemplEntry::Nuv_TemplEntry(const Nuv_TemplDb& /*db: reached through templ*/,
                               Nuv_TemplInfo* templ, long long mtime)
    : Nuv_TemplEntry(buildKey(*templ), templ, mtime) {}

Nuv_TemplEntry::Nuv_TemplEntry(const RWCString& key, Nuv_TemplInfo* templ, long long mtime)
    : Nuv_NamedDbEntry(RWCString(), templ) {
    setName(key.data(), key.length(), mtime);
}

Nuv_TemplEntry::~Nuv_TemplEntry() = default;

static_assert(sizeof(Nuv_TemplEntry) == sizeof(Nuv_NamedDbEntry),
              "the key continues where members of the template entry would begin");

RWCString Nuv_TemplEntry::buildKey(const Nuv_TemplInfo& templ) {
    const char* name = templ.getName() ? templ.getName() : "";
    std::string key(name);
    key.push_back('\0');
    key.append(partTypeOf(templ, name));
    key.push_back('\0');
    appendLibs(templ, name, key);
    return RWCString(key);
}

namespace {
// The offset just past the NUL that ends the text at `from`, or `length`
// when the key has no NUL there.
uint32_t pastText(const char* key, size_t length, size_t from) {
    if (from >= length) return static_cast<uint32_t>(length);
    const void* nul = std::memchr(key + from, '\0', length - from);
    if (!nul) return static_cast<uint32_t>(length);
    return static_cast<uint32_t>(static_cast<const char*>(nul) - key + 1);
}
}  // namespace

uint32_t Nuv_TemplEntry::getPartTypeOffset() const {
    return pastText(getNameData(), getNameLength(), 0);
}

uint32_t Nuv_TemplEntry::getLibsOffset() const {
    return pastText(getNameData(), getNameLength(), getPartTypeOffset());
}

void Nuv_TemplEntry::restoreGuts(RWvistream& is) { Nuv_NamedDbEntry::restoreGuts(is); }

void Nuv_TemplEntry::restoreGuts(RWFile& f) { Nuv_NamedDbEntry::restoreGuts(f); }
