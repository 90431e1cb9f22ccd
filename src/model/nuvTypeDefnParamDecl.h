// Nuv_TypeDefnParamDecl: the common base of the declarations whose type is
// a shared type definition of their database (enum, struc and union
// declarations).  The declaration holds the database and the index of the
// definition in the database's parameter-type shared table; equal indexes
// in one database mean equal definitions.
//
// Comparison beyond Nuv_ParamDecl: the type definition index of this minus
// that of the other.  Hash: XOR the index.
//
// Stored form beyond the name: the type definition index (int).  The
// database is not stored: restoring takes the database registered for the
// stream being read (rwStreamDatabase).
#ifndef NUV_MODEL_TYPEDEFNPARAMDECL_H
#define NUV_MODEL_TYPEDEFNPARAMDECL_H

#include "nuvParamDecl.h"

class Nuv_TemplDb;
class Nuv_TypeDefn;

class Nuv_TypeDefnParamDecl : public Nuv_ParamDecl {
  public:
    ~Nuv_TypeDefnParamDecl() override;

    // The definition at the type definition index of the database's
    // parameter-type shared table, or null when the declaration has no
    // database or no index.  An index that the table does not hold throws
    // RWxmsg (Nuv_TemplDb::getTypeDefn).
    const Nuv_TypeDefn* getTypeDefn() const;

    int compareTo(const RWCollectable* other) const override;
    unsigned hash() const override;

    // Restoring replaces the index and takes the database of the stream.
    // A stored index below -1 is corrupt and fails the stream.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

  protected:
    // No name, no database, index -1, to restore into.
    Nuv_TypeDefnParamDecl();
    // Copies `name`; `db` is borrowed.
    Nuv_TypeDefnParamDecl(const char* name, Nuv_TemplDb* db, int typeDefnIndex);

    // The database this declaration belongs to, or null.
    Nuv_TemplDb* getDatabase() const { return db_; }
    // The index in the parameter-type shared table, -1 when not set.
    int getTypeDefnIndex() const { return typeDefnIndex_; }

    // The "ref " text of formats 2 and 3: `word`, " ref ", the index, " @"
    // and the definition's address.
    std::ostream& writeTypeRef(std::ostream& os, const char* word) const;

  private:
    Nuv_TemplDb* db_;    // borrowed
    int typeDefnIndex_;  // -1 when not set
};

#endif  // NUV_MODEL_TYPEDEFNPARAMDECL_H
