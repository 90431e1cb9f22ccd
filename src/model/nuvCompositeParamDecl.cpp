/*
 * Implements structure and union parameter declarations on top of a composite definition found
 * through the type-definition index. getCompositeDefn checks the definition's class before
 * casting. extractParamDecl uses the field list to find the declaration and value for one named
 * field of a composite value. It matches entries by name or, in structures, by position, and
 * otherwise falls back to the list's own value or the field's default. writeCompositeType writes
 * the definition in full for formats 0 and 1, guarded by a process-wide nesting counter, and a
 * type reference for the others.
 */
#include "nuvCompositeParamDecl.h"

#include <sstream>
#include <string>

#include "nuvAssert.h"
#include "nuvCompositeDefn.h"
#include "nuvListValue.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvParamList.h"
#include "nuvRw.h"
#include "qoSupport.h"

// The deepest nesting of definitions written in full; the reader allows as
// much.
static const int kMaxNesting = 256;

NUV_DEFINE_COLLECTABLE(Nuv_StrucParamDecl, NUV_CLASSID_STRUCPARAMDECL)
NUV_DEFINE_COLLECTABLE(Nuv_UnionParamDecl, NUV_CLASSID_UNIONPARAMDECL)

// ------------------------------------------------------ Nuv_CompositeParamDecl

Nuv_CompositeParamDecl::Nuv_CompositeParamDecl() {}

Nuv_CompositeParamDecl::Nuv_CompositeParamDecl(const char* name, Nuv_TemplDb* db, int typeDefnIndex)
    : Nuv_TypeDefnParamDecl(name, db, typeDefnIndex) {}

Nuv_CompositeParamDecl::~Nuv_CompositeParamDecl() {}

const Nuv_CompositeDefn* Nuv_CompositeParamDecl::getCompositeDefn() const {
    const Nuv_TypeDefn* defn = getTypeDefn();
    // A definition of any other class gives null rather than a wrong cast.
    if (!defn || defn->isA() != NUV_CLASSID_COMPOSITEDEFN) return nullptr;
    return static_cast<const Nuv_CompositeDefn*>(defn);
}

const Nuv_CompositeParamDecl* Nuv_CompositeParamDecl::asComposite() const { return this; }

const Nuv_ParamDecl* Nuv_CompositeParamDecl::extractParamDecl(const Nuv_CompositeValue* value,
                                                              const char* fieldName,
                                                              const Nuv_Value** fieldValue,
                                                              bool* fromFieldDefault) const {
    // 1. The field list of the definition.
    const Nuv_CompositeDefn* defn = getCompositeDefn();
    const Nuv_ParamList* fields = defn ? defn->getFields() : nullptr;
    // A missing definition or field list is reported and gives null before fieldValue is touched.
    if (!fields) {
        std::ostringstream msg;
        msg << "Bad type defn for param \"" << getName() << '"';
        Nuv_bomb(msg, "nuvParamDecl", __LINE__, false);
        return nullptr;
    }
    // The test goes through the virtual asUnion, so it is true only for union declarations.
    const bool isUnionDecl = asUnion() != nullptr;

    // 2.
    if (fieldValue) *fieldValue = nullptr;

    // 3. The entry of the value that is meant for the field: one named
    // after it, or in a structure an unnamed one at the field's position.
    bool found = false;
    if (value && value->numValues() >= 1) {
        const int n = value->numValues();
        for (int i = 0; i < n; ++i) {
            const Nuv_Value* entry = value->getValue(i);
            // A null entry ends the search and returns null, even when a later entry would match.
            if (!entry) return nullptr;
            if (const char* entryName = entry->getFieldName()) {
                // Names match with letter case ignored.
                if (qo_stricmp(entryName, fieldName) == 0) {
                    if (fieldValue) *fieldValue = entry;
                    found = true;
                    break;
                }
            } else if (isUnionDecl) {
                // An unnamed entry in a union is reported and skipped, and the search goes on.
                Nuv_bombText("Unnamed field value for union not expected.", "nuvParamDecl",
                             __LINE__, false);
            } else {
                // An unnamed entry at index i stands for field i, so an entry beyond the last
                // field cannot be placed.
                if (i >= fields->numParams()) {
                    Nuv_bombText("Not enough parameters for values.", "nuvParamDecl", __LINE__,
                                 false);
                    return nullptr;
                }
                // Example: fields a and b, unnamed entries 1 and 2, asked for "b". Entry 0 meets
                // field a and does not match; entry 1 meets field b, so fieldValue becomes 2.
                const Nuv_ParamDecl* field = fields->getDecl(i);
                if (field && qo_stricmp(field->getName(), fieldName) == 0) {
                    if (fieldValue) *fieldValue = entry;
                    found = true;
                    break;
                }
            }
        }
    }

    // 4, 5.
    if (isUnionDecl || found || !value) return fields->findSimpleParam(fieldName, nullptr);

    // 6. The field list's own value for the field, else the field's
    // default.
    if (!fieldValue) return fields->findSimpleParam(fieldName, nullptr);
    // At this point a structure value had no entry for the field, so the field list is asked for
    // its own value.
    const Nuv_ParamDecl* decl = fields->findSimpleParam(fieldName, fieldValue);
    if (*fieldValue) {
        // fromFieldDefault is only ever set to true, and only here; the caller must initialise it.
        if (fromFieldDefault) *fromFieldDefault = true;
        return decl;
    }
    // When the list has no value either, the field declaration's default is used; an unknown field
    // leaves fieldValue null.
    if (decl) *fieldValue = decl->getDefaultValue();
    return decl;
}

std::ostream& Nuv_CompositeParamDecl::writeCompositeType(std::ostream& os,
                                                         Nuv_OstreamIndent& indent,
                                                         const Nuv_OutputFormat& format,
                                                         const char* upper, const char* lower,
                                                         const char* word) const {
    if (!checkFormat(format, __LINE__)) return os;
    switch (format.format()) {
        case Nuv_OutputFormat::TclListFormat:
        case Nuv_OutputFormat::ResolvedTextFormat: {
            // Format 0 gets the upper-case keyword, format 1 the lower-case one.
            os << (format.format() == Nuv_OutputFormat::TclListFormat ? upper : lower);
            // These formats write each definition in full where it is used.
            // Text never nests definitions deeper than the reader allows; a
            // damaged database file may hold a definition that contains
            // itself, which would otherwise be written without end.
            static int s_nesting = 0;
            // The guard decrements on every exit, including the throw below, so the counter
            // returns to its earlier value.
            struct Nesting {
                Nesting() { ++s_nesting; }
                ~Nesting() { --s_nesting; }
            } nesting;
            // The counter is raised before the test: the outermost call makes it 1, and the 257th
            // nested call makes it 257 and throws.
            if (s_nesting > kMaxNesting) {
                throw RWxmsg("Corrupt database: structure or union definitions nest deeper than " +
                             std::to_string(kMaxNesting) + " levels");
            }
            // Without a composite definition only the keyword is written.
            if (const Nuv_CompositeDefn* defn = getCompositeDefn()) defn->write(os, indent, format);
            break;
        }
        default:
            // Other formats write a reference built from word instead of the fields.
            writeTypeRef(os, word);
            break;
    }
    return os;
}

// ---------------------------------------------------------- Nuv_StrucParamDecl

Nuv_StrucParamDecl::Nuv_StrucParamDecl() {}

Nuv_StrucParamDecl::Nuv_StrucParamDecl(const char* name, Nuv_TemplDb* db, int typeDefnIndex)
    : Nuv_CompositeParamDecl(name, db, typeDefnIndex) {}

Nuv_StrucParamDecl::~Nuv_StrucParamDecl() {}

// The flag is ignored: a structure's type does not depend on argdef resolution.
Nuv_ParamType Nuv_StrucParamDecl::getType(bool) const { return NUV_PARAM_STRUC; }

const Nuv_StrucParamDecl* Nuv_StrucParamDecl::asStruc() const { return this; }

const Nuv_Value* Nuv_StrucParamDecl::getDefaultValue() const {
    // Structures default to the shared empty composite value.
    return Nuv_CompositeValue::emptyCompositeValue();
}

std::ostream& Nuv_StrucParamDecl::writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                                            const Nuv_OutputFormat& format) const {
    return writeCompositeType(os, indent, format, "STRUC ", "struc ", "struc");
}

// ---------------------------------------------------------- Nuv_UnionParamDecl

Nuv_UnionParamDecl::Nuv_UnionParamDecl() {}

Nuv_UnionParamDecl::Nuv_UnionParamDecl(const char* name, Nuv_TemplDb* db, int typeDefnIndex)
    : Nuv_CompositeParamDecl(name, db, typeDefnIndex) {}

Nuv_UnionParamDecl::~Nuv_UnionParamDecl() {}

Nuv_ParamType Nuv_UnionParamDecl::getType(bool) const { return NUV_PARAM_UNION; }

const Nuv_UnionParamDecl* Nuv_UnionParamDecl::asUnion() const { return this; }

// Unions have no default value.
const Nuv_Value* Nuv_UnionParamDecl::getDefaultValue() const { return nullptr; }

std::ostream& Nuv_UnionParamDecl::writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                                            const Nuv_OutputFormat& format) const {
    return writeCompositeType(os, indent, format, "UNION ", "union ", "union");
}
