// Nuv_CompositeParamDecl and its two concrete classes: parameters of a
// structure type (Nuv_StrucParamDecl, identity 20, getType 3) or a union
// type (Nuv_UnionParamDecl, identity 21, getType 4), whose fields are those
// of a Nuv_CompositeDefn in the database's parameter-type shared table.
//
// Both are composites (asComposite); each answers its own down-cast (asStruc
// or asUnion).  A structure defaults to the shared empty composite value, a
// union has no default value (null).
//
// Type text: format 0 "STRUC " or "UNION " followed by the composite
// definition's format 0 text; format 1 "struc " or "union " followed by its
// format 1 text; formats 2 and 3 "struc ref " or "union ref ", the index,
// " @" and the definition's address.
#ifndef NUV_MODEL_COMPOSITEPARAMDECL_H
#define NUV_MODEL_COMPOSITEPARAMDECL_H

#include "nuvTypeDefnParamDecl.h"

class Nuv_CompositeDefn;
class Nuv_CompositeValue;
class Nuv_DbBuilder;

class Nuv_CompositeParamDecl : public Nuv_TypeDefnParamDecl {
  public:
    ~Nuv_CompositeParamDecl() override;

    // The composite definition, or null when the declaration has none (no
    // database or index, or a definition of another class).
    const Nuv_CompositeDefn* getCompositeDefn() const;

    const Nuv_CompositeParamDecl* asComposite() const override;

    // Finds the declaration of the field `fieldName` of this structure or
    // union and the value the field has in `value`, a composite value
    // written for this declaration (or null).  Returns the field's
    // declaration, or null.
    //
    // `fieldValue` (may be null) receives the field's value: the entry of
    // `value` for the field (named by its field name, letter case ignored,
    // or for a structure an unnamed entry at the field's position), else
    // the field list's own value for the field, else the field's default
    // value (getDefaultValue); null when none applies.  `*fromFieldDefault`
    // (may be null) is set to true only when the value was taken from the
    // field list's own values; callers initialise it to false.
    //
    // Internal errors, reported from nuvParamDecl without throwing:
    //   "Bad type defn for param \"<name>\"" when the definition is no
    //     composite definition (null is returned);
    //   "Unnamed field value for union not expected." for an unnamed entry
    //     of a union's value (the entry is skipped);
    //   "Not enough parameters for values." for an unnamed entry beyond the
    //     last field of a structure (null is returned).
    // A value whose entries array or one of whose entries is missing gives
    // null.
    const Nuv_ParamDecl* extractParamDecl(const Nuv_CompositeValue* value, const char* fieldName,
                                          const Nuv_Value** fieldValue,
                                          bool* fromFieldDefault) const;

  protected:
    Nuv_CompositeParamDecl();
    Nuv_CompositeParamDecl(const char* name, Nuv_TemplDb* db, int typeDefnIndex);

    // The type text shared by both classes; `upper` and `lower` are the
    // keyword with its trailing blank ("STRUC ", "struc "), `word` the one
    // of formats 2 and 3 ("struc").
    std::ostream& writeCompositeType(std::ostream& os, Nuv_OstreamIndent& indent,
                                     const Nuv_OutputFormat& format, const char* upper,
                                     const char* lower, const char* word) const;
};

class Nuv_StrucParamDecl : public Nuv_CompositeParamDecl {
    NUV_DECLARE_COLLECTABLE(Nuv_StrucParamDecl)

  public:
    // No name, no database, index -1, to restore into.
    Nuv_StrucParamDecl();
    ~Nuv_StrucParamDecl() override;

    Nuv_ParamType getType(bool resolveArgdefs) const override;
    const Nuv_StrucParamDecl* asStruc() const override;
    // The shared empty composite value.
    const Nuv_Value* getDefaultValue() const override;

    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const override;

  private:
    friend class Nuv_DbBuilder;
    friend class Nuv_ModelTestAccess;

    Nuv_StrucParamDecl(const char* name, Nuv_TemplDb* db, int typeDefnIndex);
};

class Nuv_UnionParamDecl : public Nuv_CompositeParamDecl {
    NUV_DECLARE_COLLECTABLE(Nuv_UnionParamDecl)

  public:
    // No name, no database, index -1, to restore into.
    Nuv_UnionParamDecl();
    ~Nuv_UnionParamDecl() override;

    Nuv_ParamType getType(bool resolveArgdefs) const override;
    const Nuv_UnionParamDecl* asUnion() const override;
    // Null: a union has no default value.
    const Nuv_Value* getDefaultValue() const override;

    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const override;

  private:
    friend class Nuv_DbBuilder;
    friend class Nuv_ModelTestAccess;

    Nuv_UnionParamDecl(const char* name, Nuv_TemplDb* db, int typeDefnIndex);
};

#endif  // NUV_MODEL_COMPOSITEPARAMDECL_H
