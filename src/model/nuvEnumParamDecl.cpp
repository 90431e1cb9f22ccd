/*
 * Gives a parameter declaration of enumerated type. Each enumerator query goes through getEnumDefn
 * to the shared Nuv_EnumDefn, and falls back to 0, null or -1 when the declaration has no such
 * definition. writeType writes the keyword and then calls the definition's own write with the same
 * format for the braced list, or writes a reference for the other formats.
 */
#include "nuvEnumParamDecl.h"

#include "nuvEnumDefn.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"

NUV_DEFINE_COLLECTABLE(Nuv_EnumParamDecl, NUV_CLASSID_ENUMPARAMDECL)

Nuv_EnumParamDecl::Nuv_EnumParamDecl() {}

Nuv_EnumParamDecl::Nuv_EnumParamDecl(const char* name, Nuv_TemplDb* db, int typeDefnIndex)
    : Nuv_TypeDefnParamDecl(name, db, typeDefnIndex) {}

Nuv_EnumParamDecl::~Nuv_EnumParamDecl() {}

const Nuv_EnumDefn* Nuv_EnumParamDecl::getEnumDefn() const {
    const Nuv_TypeDefn* defn = getTypeDefn();
    // The class identity is checked before the static_cast, so an index that names another kind of
    // definition gives null rather than a wrong cast.
    if (!defn || defn->isA() != NUV_CLASSID_ENUMDEFN) return nullptr;
    return static_cast<const Nuv_EnumDefn*>(defn);
}

int Nuv_EnumParamDecl::numEnumerators() const {
    const Nuv_EnumDefn* defn = getEnumDefn();
    return defn ? defn->numEnumerators() : 0;
}

const char* Nuv_EnumParamDecl::getEnumerator(int index) const {
    const Nuv_EnumDefn* defn = getEnumDefn();
    return defn ? defn->getEnumerator(index) : nullptr;
}

int Nuv_EnumParamDecl::findEnumerator(const char* name) const {
    const Nuv_EnumDefn* defn = getEnumDefn();
    return defn ? defn->findEnumerator(name) : -1;
}

// The result does not depend on resolveArgdefs.
Nuv_ParamType Nuv_EnumParamDecl::getType(bool) const { return NUV_PARAM_ENUM; }

const Nuv_EnumParamDecl* Nuv_EnumParamDecl::asEnum() const { return this; }

std::ostream& Nuv_EnumParamDecl::writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                                           const Nuv_OutputFormat& format) const {
    if (!checkFormat(format, __LINE__)) return os;
    switch (format.format()) {
        case Nuv_OutputFormat::TclListFormat:
        case Nuv_OutputFormat::ResolvedTextFormat: {
            os << (format.format() == Nuv_OutputFormat::TclListFormat ? "ENUM" : "enum");
            // With no definition only the bare keyword "ENUM" or "enum" is written.
            if (const Nuv_EnumDefn* defn = getEnumDefn()) defn->write(os, indent, format);
            break;
        }
        default:
            writeTypeRef(os, "enum");
            break;
    }
    return os;
}
