// Nuv_ArgdefParamDecl (identity 5): a parameter whose type is that of an
// argument of another template, named by the reference name.  The
// declaration it stands for is found through the template directory of its
// database (resolve()).
//
// Unresolved: a reference that does not resolve is not an error.  The
// declaration then has type 5 (NUV_PARAM_ARGDEF) whatever getType is asked,
// no down-casts but asArgdef, no default value (null), and writes its
// unresolved type text.
//
// Resolved: getType(true), the down-casts asNumber to asArray and
// getDefaultValue answer as the resolved declaration does; getType(false)
// stays 5 and asArgdef gives this declaration.
//
// Type text: format 0 "ARGDEF " and the reference name; format 1 the
// reference name; formats 2 and 3 "argdef " and the reference name.  In
// formats 0 and 1 with the resolveArgdefs flag, a declaration that resolves
// writes the resolved declaration's type text instead.
//
// Comparison beyond Nuv_ParamDecl: the reference names byte-wise (none
// first).  Hash: XOR the hash of the reference name.
//
// Stored form beyond the name: the reference name (nullable string).  The
// database is not stored: restoring takes the database registered for the
// stream being read (rwStreamDatabase).
#ifndef NUV_MODEL_ARGDEFPARAMDECL_H
#define NUV_MODEL_ARGDEFPARAMDECL_H

#include "nuvHeapText.h"
#include "nuvParamDecl.h"

class Nuv_DbBuilder;
class Nuv_TemplDb;

class Nuv_ArgdefParamDecl : public Nuv_ParamDecl {
    NUV_DECLARE_COLLECTABLE(Nuv_ArgdefParamDecl)

  public:
    // No name, no reference, no database, to restore into.
    Nuv_ArgdefParamDecl();
    ~Nuv_ArgdefParamDecl() override;

    // The name of the argument this declaration takes over, or null (a
    // built argdef always has one).
    const char* getRefName() const { return refName_.get(); }

    // The declaration this argdef stands for, following references until
    // one is no argdef (the template directory's resolveArgdef with all
    // references followed), or null when it does not resolve.  Borrowed
    // from the database that holds it.  Asks the installed resolver.
    const Nuv_ParamDecl* resolve() const;

    // A resolver: the declaration `argdef` stands for, or null.  `db` is
    // the argdef's database (null when it has none).
    typedef const Nuv_ParamDecl* (*Resolver)(const Nuv_ArgdefParamDecl& argdef, Nuv_TemplDb* db);
    // Installs the resolver that resolve() asks, process-wide, and returns
    // the one installed before.  Null installs the built-in resolver, which
    // resolves nothing.  The template directory installs the one that asks
    // it; resolve() and this are defined in nuvArgdefResolve.cpp, the one
    // place that ties argdef resolution to the directory.
    static Resolver setResolver(Resolver resolver);

    // 5, or with `resolveArgdefs` the resolved declaration's getType(true)
    // (5 when it does not resolve).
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

    // Restoring replaces the contents: the reference name (a stored empty
    // one is kept as none) and the database of the stream.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    std::ostream& writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                            const Nuv_OutputFormat& format) const override;

  protected:
    // The database this declaration belongs to, or null.
    Nuv_TemplDb* getDatabase() const { return db_; }

  private:
    friend class Nuv_DbBuilder;
    friend class Nuv_ModelTestAccess;

    // Copies `name` (null becomes empty) and `refName` (empty becomes
    // none); `db` is borrowed.
    Nuv_ArgdefParamDecl(const char* name, const char* refName, Nuv_TemplDb* db);

    Nuv_TemplDb* db_;       // borrowed
    Nuv_HeapText refName_;  // owned, or none
};

#endif  // NUV_MODEL_ARGDEFPARAMDECL_H
