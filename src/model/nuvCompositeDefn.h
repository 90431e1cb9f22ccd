// Nuv_CompositeDefn: the fields of a structure or union parameter type, a
// shareable definition kept once per database in the parameter-type shared
// table.  A template's argument, external and local lists are stored as
// the field lists of structure definitions too.
//
// Sharing: two composite definitions are equal when they are of the same
// kind and their field lists compare equal (Nuv_ParamList::compareTo), so a
// structure and a union with the same fields differ.
//
// Stored form: the composite type (int), then the field list as a stored
// object.
#ifndef NUV_MODEL_COMPOSITEDEFN_H
#define NUV_MODEL_COMPOSITEDEFN_H

#include "nuvTypeDefn.h"

class Nuv_DbBuilder;
class Nuv_ParamDecl;
class Nuv_ParamList;

// The kind of a composite definition; the numbers are stored.
enum Nuv_CompositeType : int {
    NUV_COMPOSITE_NONE = -1,  // not yet restored
    NUV_COMPOSITE_STRUC = 0,  // a structure ("struc")
    NUV_COMPOSITE_UNION = 1   // a union ("union")
};

class Nuv_CompositeDefn : public Nuv_TypeDefn {
    NUV_DECLARE_COLLECTABLE(Nuv_CompositeDefn)

  public:
    // An empty definition (type NUV_COMPOSITE_NONE, no field list) to
    // restore into.
    Nuv_CompositeDefn();
    Nuv_CompositeDefn(const Nuv_CompositeDefn&) = delete;
    Nuv_CompositeDefn& operator=(const Nuv_CompositeDefn&) = delete;
    // Deletes the field list.
    ~Nuv_CompositeDefn() override;

    Nuv_CompositeType getCompositeType() const { return type_; }
    bool isStruc() const { return type_ == NUV_COMPOSITE_STRUC; }
    bool isUnion() const { return type_ == NUV_COMPOSITE_UNION; }
    // The field list (null only before restoring or after a failed one).
    const Nuv_ParamList* getFields() const { return fields_; }
    // The declaration of the field named `name` (letter case ignored, as
    // Nuv_ParamList::findSimpleParam looks), or null when there is none.
    const Nuv_ParamDecl* findField(const char* name) const;

    // Class identity, then composite type, then the field lists'
    // compareTo (a missing list orders first).
    int compareTo(const RWCollectable* other) const override;
    // Class identity XOR composite type XOR the field list's hash.
    unsigned hash() const override;

    // Restoring replaces the contents.  The stored field list must be a
    // Nuv_ParamList, otherwise RWxmsg is thrown.  When restoring the list
    // throws, the definition keeps what was restored so far and the
    // exception passes on.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    // Formats 2 and 3 first write: indentation, "struc" or "union", "defn @"
    // address " (count = " references ") ".  Every format then writes "{\n",
    // the field list one indentation level deeper (Nuv_ParamList::write),
    // the indentation and "}"; formats 2 and 3 end with a line end.  Any
    // other format is reported as "Unknown format" and writes nothing.
    // Returns `os`.
    std::ostream& write(std::ostream& os, Nuv_OstreamIndent& indent,
                        const Nuv_OutputFormat& format) const override;

  private:
    friend class Nuv_DbBuilder;
    friend class Nuv_ModelTestAccess;

    // Takes ownership of `fields`.
    Nuv_CompositeDefn(Nuv_CompositeType type, Nuv_ParamList* fields);

    Nuv_CompositeType type_;
    Nuv_ParamList* fields_;  // owned, or null
};

#endif  // NUV_MODEL_COMPOSITEDEFN_H
