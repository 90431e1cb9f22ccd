// Nuv_ArrayParamDecl (identity 4): an array parameter.  It owns its
// element declaration (named and typed like a scalar declaration, built
// without a name) and its array definition (dimensions and bounds).
//
// The array answers as its element does: getType, asNumber, asString,
// asEnum, asStruc, asUnion, asComposite and asArgdef are the element's, so
// an array of numbers reports type number and isNumber; asArray gives the
// array declaration itself.  Its type text is the element's type text; its
// array text (writeArrayDefn) is the array definition's write in the same
// format.  Its default value is the shared empty array value.
//
// Comparison beyond Nuv_ParamDecl: the element declarations' compareTo,
// then the array definitions' compareTo.  Hash: XOR the element's hash and
// the array definition's hash.
//
// Stored form beyond the name: the element declaration as a stored object,
// then the array definition in the optional array definition encoding
// (Nuv_StoredField).  A stored element that is not a parameter declaration
// throws RWxmsg; a missing element or array definition fails the stream.
#ifndef NUV_MODEL_ARRAYPARAMDECL_H
#define NUV_MODEL_ARRAYPARAMDECL_H

#include "nuvParamDecl.h"

class Nuv_ArrayDefn;
class Nuv_DbBuilder;

class Nuv_ArrayParamDecl : public Nuv_ParamDecl {
    NUV_DECLARE_COLLECTABLE(Nuv_ArrayParamDecl)

  public:
    // No name, element or array definition, to restore into.  Until it is
    // restored such a declaration reports type number and no down-casts
    // but asArray.
    Nuv_ArrayParamDecl();
    // Deletes the element declaration and the array definition.
    ~Nuv_ArrayParamDecl() override;

    // The element declaration (null only before restoring).
    const Nuv_ParamDecl* getBaseParamDecl() const { return element_; }
    // The array definition (null only before restoring).
    const Nuv_ArrayDefn* getArrayDefn() const { return arrayDefn_; }

    Nuv_ParamType getType(bool resolveArgdefs) const override;
    const Nuv_NumberParamDecl* asNumber() const override;
    const Nuv_StringParamDecl* asString() const override;
    const Nuv_EnumParamDecl* asEnum() const override;
    const Nuv_StrucParamDecl* asStruc() const override;
    const Nuv_UnionParamDecl* asUnion() const override;
    const Nuv_CompositeParamDecl* asComposite() const override;
    const Nuv_ArgdefParamDecl* asArgdef() const override;
    const Nuv_ArrayParamDecl* asArray() const override;
    const Nuv_Value* getDefaultValue() const override;

    int compareTo(const RWCollectable* other) const override;
    unsigned hash() const override;

    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const override;
    std::ostream& writeArrayDefn(std::ostream& os, Nuv_OstreamIndent& indent,
                                 const Nuv_OutputFormat& format) const override;

  private:
    friend class Nuv_DbBuilder;
    friend class Nuv_ModelTestAccess;

    // Copies `name`; takes ownership of `element` and `arrayDefn`.
    Nuv_ArrayParamDecl(const char* name, Nuv_ParamDecl* element, Nuv_ArrayDefn* arrayDefn);

    template <class S>
    void restoreParts(S& s);
    void clear();

    Nuv_ParamDecl* element_;    // owned
    Nuv_ArrayDefn* arrayDefn_;  // owned
};

#endif  // NUV_MODEL_ARRAYPARAMDECL_H
