/*
 * Defines the scalar parameter declarations. Nine classes with no fields of their own come from
 * one macro, which supplies each one's class id, type constant and the upper and lower type words
 * for writeTypeWord. Real and integer declarations are written out in full because they carry
 * extra data: a bounds text, or a lower and upper bound. That data extends comparison, hashing,
 * storage and type output. Each of their overrides calls the Nuv_ParamDecl version first, so the
 * base fields come before the extra ones, both in ordering and in stored form.
 */
#include "nuvScalarParamDecl.h"

#include <cstring>

#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvStoredField.h"
#include "nuvUtil.h"

// The classes without fields of their own differ only in identity, type and
// type words.
#define NUV_DEFINE_SCALAR_PARAMDECL(Class, id, type, upper, lower)         \
    NUV_DEFINE_COLLECTABLE(Class, id)                                      \
    Class::Class() {}                                                      \
    Class::Class(const char* name) : Nuv_ParamDecl(name) {}                \
    Class::~Class() {}                                                     \
    Nuv_ParamType Class::getType(bool) const { return type; }              \
    std::ostream& Class::writeType(std::ostream& os, Nuv_OstreamIndent&,   \
                                   const Nuv_OutputFormat& format) const { \
        return writeTypeWord(os, format, upper, lower, __LINE__);          \
    }

// Example: the number class gets type NUV_PARAM_NUMBER and the words "NUMBER" and "number".
NUV_DEFINE_SCALAR_PARAMDECL(Nuv_NumberParamDecl, NUV_CLASSID_NUMBERPARAMDECL, NUV_PARAM_NUMBER,
                            "NUMBER", "number")
NUV_DEFINE_SCALAR_PARAMDECL(Nuv_StringParamDecl, NUV_CLASSID_STRINGPARAMDECL, NUV_PARAM_STRING,
                            "STRING", "string")
NUV_DEFINE_SCALAR_PARAMDECL(Nuv_BooleanParamDecl, NUV_CLASSID_BOOLEANPARAMDECL, NUV_PARAM_BOOLEAN,
                            "BOOLEAN", "boolean")
NUV_DEFINE_SCALAR_PARAMDECL(Nuv_BitParamDecl, NUV_CLASSID_BITPARAMDECL, NUV_PARAM_BIT, "BIT", "bit")
NUV_DEFINE_SCALAR_PARAMDECL(Nuv_CharacterParamDecl, NUV_CLASSID_CHARACTERPARAMDECL,
                            NUV_PARAM_CHARACTER, "CHARACTER", "character")
NUV_DEFINE_SCALAR_PARAMDECL(Nuv_SeverityLevelParamDecl, NUV_CLASSID_SEVERITYLEVELPARAMDECL,
                            NUV_PARAM_SEVERITY_LEVEL, "SEVERITY_LEVEL", "severity_level")
NUV_DEFINE_SCALAR_PARAMDECL(Nuv_FileOpenKindParamDecl, NUV_CLASSID_FILEOPENKINDPARAMDECL,
                            NUV_PARAM_FILE_OPEN_KIND, "FILE_OPEN_KIND", "file_open_kind")
NUV_DEFINE_SCALAR_PARAMDECL(Nuv_FileOpenStatusParamDecl, NUV_CLASSID_FILEOPENSTATUSPARAMDECL,
                            NUV_PARAM_FILE_OPEN_STATUS, "FILE_OPEN_STATUS", "file_open_status")
NUV_DEFINE_SCALAR_PARAMDECL(Nuv_TimeParamDecl, NUV_CLASSID_TIMEPARAMDECL, NUV_PARAM_TIME, "TIME",
                            "time")

#undef NUV_DEFINE_SCALAR_PARAMDECL

const Nuv_NumberParamDecl* Nuv_NumberParamDecl::asNumber() const { return this; }
// Only number and string declarations return themselves from a down-cast; the other classes are
// told apart through getType.
const Nuv_StringParamDecl* Nuv_StringParamDecl::asString() const { return this; }

// ------------------------------------------------------------------ real

NUV_DEFINE_COLLECTABLE(Nuv_RealParamDecl, NUV_CLASSID_REALPARAMDECL)

Nuv_RealParamDecl::Nuv_RealParamDecl() = default;

// An empty bounds text is stored as none, so "" and null compare, save and write the same way.
Nuv_RealParamDecl::Nuv_RealParamDecl(const char* name, const char* bounds)
    : Nuv_ParamDecl(name), bounds_(bounds && bounds[0] != '\0' ? bounds : nullptr) {}

Nuv_RealParamDecl::~Nuv_RealParamDecl() = default;

Nuv_ParamType Nuv_RealParamDecl::getType(bool) const { return NUV_PARAM_REAL; }

int Nuv_RealParamDecl::compareTo(const RWCollectable* other) const {
    // The bounds are consulted only when the base comparison finds no difference.
    if (int c = Nuv_ParamDecl::compareTo(other)) return c;
    const char* a = bounds_.get();
    const char* b = static_cast<const Nuv_RealParamDecl*>(other)->bounds_.get();
    // The same pointer covers two none bounds.
    if (a == b) return 0;
    // Missing bounds order before present ones.
    if (!a) return -1;
    if (!b) return 1;
    int c = std::strcmp(a, b);
    // The strcmp result is reduced to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Declarations that differ only in their bounds share a hash on purpose:
// compareTo tells them apart.
unsigned Nuv_RealParamDecl::hash() const { return Nuv_ParamDecl::hash(); }

void Nuv_RealParamDecl::saveGuts(RWvostream& os) const {
    Nuv_ParamDecl::saveGuts(os);
    // A none bounds is passed as null and written as a nullable string.
    Nuv_StoredField::saveString(os, bounds_.get());
}

void Nuv_RealParamDecl::saveGuts(RWFile& f) const {
    Nuv_ParamDecl::saveGuts(f);
    Nuv_StoredField::saveString(f, bounds_.get());
}

// An empty stored text is kept as none, as the constructor keeps it.
static char* textOrNone(char* text) {
    // A stored empty text is freed and turned into none, matching what the constructor does with
    // "".
    if (text && text[0] == '\0') {
        delete[] text;
        return nullptr;
    }
    return text;
}

void Nuv_RealParamDecl::restoreGuts(RWvistream& is) {
    Nuv_ParamDecl::restoreGuts(is);
    // adopt gives bounds_ ownership of the restored text, or of none.
    bounds_.adopt(textOrNone(Nuv_StoredField::restoreString(is)));
}

void Nuv_RealParamDecl::restoreGuts(RWFile& f) {
    Nuv_ParamDecl::restoreGuts(f);
    bounds_.adopt(textOrNone(Nuv_StoredField::restoreString(f)));
}

std::ostream& Nuv_RealParamDecl::writeType(std::ostream& os, Nuv_OstreamIndent&,
                                           const Nuv_OutputFormat& format) const {
    // Without bounds, the output is the plain type word, as for the field-less classes.
    if (bounds_.isNone()) return writeTypeWord(os, format, "REAL", "real", __LINE__);
    // An unknown format writes nothing.
    if (!checkFormat(format, __LINE__)) return os;
    if (format.format() == Nuv_OutputFormat::TclListFormat) {
        // Example: bounds "0.0 1.0" write {REAL 0.0 1.0} {} here, and real {0.0 1.0} in the other
        // formats.
        os << "{REAL " << bounds_.get() << "} {}";
    } else {
        os << "real {" << bounds_.get() << '}';
    }
    return os;
}

// --------------------------------------------------------------- integer

NUV_DEFINE_COLLECTABLE(Nuv_IntegerParamDecl, NUV_CLASSID_INTEGERPARAMDECL)

Nuv_IntegerParamDecl::Nuv_IntegerParamDecl() : lower_(NO_BOUND), upper_(NO_BOUND) {}

// The bounds are stored as given; the pair (-1, -1) means no range was declared.
Nuv_IntegerParamDecl::Nuv_IntegerParamDecl(const char* name, int lower, int upper)
    : Nuv_ParamDecl(name), lower_(lower), upper_(upper) {}

Nuv_IntegerParamDecl::~Nuv_IntegerParamDecl() {}

Nuv_ParamType Nuv_IntegerParamDecl::getType(bool) const { return NUV_PARAM_INTEGER; }

int Nuv_IntegerParamDecl::compareTo(const RWCollectable* other) const {
    if (int c = Nuv_ParamDecl::compareTo(other)) return c;
    const Nuv_IntegerParamDecl* o = static_cast<const Nuv_IntegerParamDecl*>(other);
    // The upper bounds decide first, and the lower bounds only when the upper ones are equal.
    if (int d = difference(upper_, o->upper_)) return d;
    return difference(lower_, o->lower_);
}

unsigned Nuv_IntegerParamDecl::hash() const {
    // Example: bounds (-1, -1) each cast to 0xFFFFFFFF, which cancel to 0, so an integer
    // declaration without a range hashes like its base. The pairs (1, 2) and (2, 1) also hash
    // alike.
    return Nuv_ParamDecl::hash() ^ static_cast<unsigned>(lower_) ^ static_cast<unsigned>(upper_);
}

void Nuv_IntegerParamDecl::saveGuts(RWvostream& os) const {
    Nuv_ParamDecl::saveGuts(os);
    // Lower then upper, the same order both restoreGuts read.
    os << lower_ << upper_;
}

void Nuv_IntegerParamDecl::saveGuts(RWFile& f) const {
    Nuv_ParamDecl::saveGuts(f);
    f.Write(lower_);
    f.Write(upper_);
}

void Nuv_IntegerParamDecl::restoreGuts(RWvistream& is) {
    Nuv_ParamDecl::restoreGuts(is);
    // Resetting first means a failed base restore or a failed read leaves no range, not the old
    // bounds.
    lower_ = upper_ = NO_BOUND;
    if (!is.good()) return;
    int lower = NO_BOUND, upper = NO_BOUND;
    is >> lower >> upper;
    // The bounds are assigned only when both reads succeed, never one without the other.
    if (!is.good()) return;
    lower_ = lower;
    upper_ = upper;
}

void Nuv_IntegerParamDecl::restoreGuts(RWFile& f) {
    Nuv_ParamDecl::restoreGuts(f);
    lower_ = upper_ = NO_BOUND;
    if (!f.good()) return;
    int lower = NO_BOUND, upper = NO_BOUND;
    // If either Read fails, the bounds keep the (-1, -1) set above.
    if (!f.Read(lower) || !f.Read(upper)) return;
    lower_ = lower;
    upper_ = upper;
}

std::ostream& Nuv_IntegerParamDecl::writeType(std::ostream& os, Nuv_OstreamIndent&,
                                              const Nuv_OutputFormat& format) const {
    // Only the exact pair (-1, -1) counts as no range; for example (-1, 5) is still written, as
    // integer {-1 5}.
    if (!hasRange()) return writeTypeWord(os, format, "INTEGER", "integer", __LINE__);
    if (!checkFormat(format, __LINE__)) return os;
    if (format.format() == Nuv_OutputFormat::TclListFormat) {
        // Format 0 writes the bounds inside the type's braced element, followed by an empty
        // element.
        os << "{INTEGER " << lower_ << ' ' << upper_ << "} {}";
    } else {
        os << "integer {" << lower_ << ' ' << upper_ << '}';
    }
    return os;
}
