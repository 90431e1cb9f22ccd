// Nuv_EnumParamDecl (identity 18): a parameter of an enumerated type,
// whose enumerators are those of a Nuv_EnumDefn in the database's
// parameter-type shared table.
//
// getType gives 2 (NUV_PARAM_ENUM); asEnum gives the declaration; the
// default value is the shared undefined value.
//
// Type text: format 0 "ENUM" followed by the enumeration definition's
// format 0 text (" {a b}"); format 1 "enum" followed by its format 1 text
// (" {a,b}"); formats 2 and 3 "enum ref " index " @" and the definition's
// address.
#ifndef NUV_MODEL_ENUMPARAMDECL_H
#define NUV_MODEL_ENUMPARAMDECL_H

#include "nuvTypeDefnParamDecl.h"

class Nuv_DbBuilder;
class Nuv_EnumDefn;

class Nuv_EnumParamDecl : public Nuv_TypeDefnParamDecl {
    NUV_DECLARE_COLLECTABLE(Nuv_EnumParamDecl)

  public:
    // No name, no database, index -1, to restore into.
    Nuv_EnumParamDecl();
    ~Nuv_EnumParamDecl() override;

    // The enumeration definition, or null when the declaration has none
    // (no database or index, or a definition of another class).
    const Nuv_EnumDefn* getEnumDefn() const;
    // Forwarded to the enumeration definition; without one: 0 enumerators,
    // null, and -1.
    int numEnumerators() const;
    const char* getEnumerator(int index) const;
    // The index of the first enumerator equal to `name` ignoring case, or
    // -1.
    int findEnumerator(const char* name) const;

    Nuv_ParamType getType(bool resolveArgdefs) const override;
    const Nuv_EnumParamDecl* asEnum() const override;

    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const override;

  private:
    friend class Nuv_DbBuilder;
    friend class Nuv_ModelTestAccess;

    Nuv_EnumParamDecl(const char* name, Nuv_TemplDb* db, int typeDefnIndex);
};

#endif  // NUV_MODEL_ENUMPARAMDECL_H
