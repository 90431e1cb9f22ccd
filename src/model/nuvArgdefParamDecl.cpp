/*
 * Implements the argdef declaration on top of Nuv_ParamDecl. The type query and every down-cast
 * except asArgdef ask resolve() on each call, with no cached result. Comparison, hash and the
 * stored form each run the base class's step first and then add the reference name. The database
 * is never stored; restoring takes it from the stream.
 */
#include "nuvArgdefParamDecl.h"

#include <cstring>

#include "nuvHash.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvStoredField.h"
#include "nuvUtil.h"

NUV_DEFINE_COLLECTABLE(Nuv_ArgdefParamDecl, NUV_CLASSID_ARGDEFPARAMDECL)

Nuv_ArgdefParamDecl::Nuv_ArgdefParamDecl() : db_(nullptr) {}

// An empty reference is kept as none, the same way restoreGuts treats one, so built and restored
// declarations compare alike.
Nuv_ArgdefParamDecl::Nuv_ArgdefParamDecl(const char* name, const char* refName, Nuv_TemplDb* db)
    : Nuv_ParamDecl(name), db_(db), refName_(refName && refName[0] != '\0' ? refName : nullptr) {}

Nuv_ArgdefParamDecl::~Nuv_ArgdefParamDecl() = default;

// Without the flag no resolution is tried, and the answer is 5 even when the reference would
// resolve.
Nuv_ParamType Nuv_ArgdefParamDecl::getType(bool resolveArgdefs) const {
    if (resolveArgdefs) {
        if (const Nuv_ParamDecl* resolved = resolve()) return resolved->getType(true);
    }
    return NUV_PARAM_ARGDEF;
}

// Every down-cast but asArgdef is the resolved declaration's, none when the
// reference does not resolve.
#define NUV_ARGDEF_FORWARD(Type, op)                \
    const Type* Nuv_ArgdefParamDecl::op() const {   \
        const Nuv_ParamDecl* resolved = resolve();  \
        return resolved ? resolved->op() : nullptr; \
    }

// Each expansion resolves anew, so a resolver installed later changes later answers.
NUV_ARGDEF_FORWARD(Nuv_NumberParamDecl, asNumber)
NUV_ARGDEF_FORWARD(Nuv_StringParamDecl, asString)
NUV_ARGDEF_FORWARD(Nuv_EnumParamDecl, asEnum)
NUV_ARGDEF_FORWARD(Nuv_StrucParamDecl, asStruc)
NUV_ARGDEF_FORWARD(Nuv_UnionParamDecl, asUnion)
NUV_ARGDEF_FORWARD(Nuv_CompositeParamDecl, asComposite)
NUV_ARGDEF_FORWARD(Nuv_ArrayParamDecl, asArray)
NUV_ARGDEF_FORWARD(Nuv_Value, getDefaultValue)

#undef NUV_ARGDEF_FORWARD

const Nuv_ArgdefParamDecl* Nuv_ArgdefParamDecl::asArgdef() const { return this; }

int Nuv_ArgdefParamDecl::compareTo(const RWCollectable* other) const {
    if (int c = Nuv_ParamDecl::compareTo(other)) return c;
    const char* a = refName_.get();
    const char* b = static_cast<const Nuv_ArgdefParamDecl*>(other)->refName_.get();
    // Equal pointers, two nones included, are equal; a none sorts first. strcmp's result is
    // reduced to -1, 0 or 1, so "a" against "c" gives -1.
    if (a == b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    int c = std::strcmp(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

unsigned Nuv_ArgdefParamDecl::hash() const {
    return Nuv_ParamDecl::hash() ^ Nuv_Hash::hash(refName_.get());
}

// The reference name is written after the base fields; restoreGuts reads them in the same order.
void Nuv_ArgdefParamDecl::saveGuts(RWvostream& os) const {
    Nuv_ParamDecl::saveGuts(os);
    Nuv_StoredField::saveString(os, refName_.get());
}

void Nuv_ArgdefParamDecl::saveGuts(RWFile& f) const {
    Nuv_ParamDecl::saveGuts(f);
    Nuv_StoredField::saveString(f, refName_.get());
}

// An empty stored reference is kept as none, as the constructor keeps it.
static char* refOrNone(char* text) {
    if (text && text[0] == '\0') {
        delete[] text;
        return nullptr;
    }
    return text;
}

void Nuv_ArgdefParamDecl::restoreGuts(RWvistream& is) {
    Nuv_ParamDecl::restoreGuts(is);
    refName_.adopt(refOrNone(Nuv_StoredField::restoreString(is)));
    // The database is taken only after the fields are read, since it is not part of the stored
    // form.
    db_ = rwStreamDatabase(&is);
}

void Nuv_ArgdefParamDecl::restoreGuts(RWFile& f) {
    Nuv_ParamDecl::restoreGuts(f);
    refName_.adopt(refOrNone(Nuv_StoredField::restoreString(f)));
    db_ = rwStreamDatabase(&f);
}

std::ostream& Nuv_ArgdefParamDecl::writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                                             const Nuv_OutputFormat& format) const {
    if (!checkFormat(format, __LINE__)) return os;
    // A missing reference is written as empty text.
    const char* ref = refName_.isNone() ? "" : refName_.get();
    switch (format.format()) {
        case Nuv_OutputFormat::TclListFormat:
        case Nuv_OutputFormat::ResolvedTextFormat:
            // The resolved type is used only with the flag and a successful resolve; otherwise the
            // code falls through to the unresolved text.
            if (format.resolveArgdefs()) {
                if (const Nuv_ParamDecl* resolved = resolve()) {
                    return resolved->writeType(os, indent, format);
                }
            }
            // Only the Tcl list format gets the "ARGDEF " prefix; resolved text writes the bare
            // name.
            if (format.format() == Nuv_OutputFormat::TclListFormat) os << "ARGDEF ";
            os << ref;
            break;
        default:
            // Every other format checkFormat accepts writes the lower-case keyword.
            os << "argdef " << ref;
            break;
    }
    return os;
}
