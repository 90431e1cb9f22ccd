/*
 * Resolves, compares, hashes and stores a declaration's index into its database's parameter-type
 * table. Both restore paths read the base declaration first, then reset the index and take the
 * stream's database, so a failed read leaves the index -1.
 */
#include "nuvTypeDefnParamDecl.h"

#include "nuvTemplDb.h"
#include "nuvTypeDefn.h"

Nuv_TypeDefnParamDecl::Nuv_TypeDefnParamDecl() : db_(nullptr), typeDefnIndex_(-1) {}

Nuv_TypeDefnParamDecl::Nuv_TypeDefnParamDecl(const char* name, Nuv_TemplDb* db, int typeDefnIndex)
    : Nuv_ParamDecl(name), db_(db), typeDefnIndex_(typeDefnIndex) {}

Nuv_TypeDefnParamDecl::~Nuv_TypeDefnParamDecl() {}

const Nuv_TypeDefn* Nuv_TypeDefnParamDecl::getTypeDefn() const {
    // A definition needs both a database and an index, so callers must allow null.
    if (!db_ || typeDefnIndex_ < 0) return nullptr;
    const Nuv_TemplDb* db = db_;
    return &db->getTypeDefn(static_cast<unsigned int>(typeDefnIndex_));
}

int Nuv_TypeDefnParamDecl::compareTo(const RWCollectable* other) const {
    if (int c = Nuv_ParamDecl::compareTo(other)) return c;
    return difference(typeDefnIndex_,
                      static_cast<const Nuv_TypeDefnParamDecl*>(other)->typeDefnIndex_);
}

unsigned Nuv_TypeDefnParamDecl::hash() const {
    // An index of -1 becomes all ones as unsigned, so it inverts every bit of the base hash.
    return Nuv_ParamDecl::hash() ^ static_cast<unsigned>(typeDefnIndex_);
}

void Nuv_TypeDefnParamDecl::saveGuts(RWvostream& os) const {
    Nuv_ParamDecl::saveGuts(os);
    os << typeDefnIndex_;
}

void Nuv_TypeDefnParamDecl::saveGuts(RWFile& f) const {
    Nuv_ParamDecl::saveGuts(f);
    f.Write(typeDefnIndex_);
}

void Nuv_TypeDefnParamDecl::restoreGuts(RWvistream& is) {
    Nuv_ParamDecl::restoreGuts(is);
    // Reset first so that each early return leaves -1, never a stale index.
    typeDefnIndex_ = -1;
    db_ = rwStreamDatabase(&is);
    if (!is.good()) return;
    int index = -1;
    is >> index;
    if (!is.good()) return;
    // -1 is the stored form of no definition; anything lower is corrupt.
    if (index < -1) {
        is.setstate(RWvios::failbit);
        return;
    }
    typeDefnIndex_ = index;
}

void Nuv_TypeDefnParamDecl::restoreGuts(RWFile& f) {
    Nuv_ParamDecl::restoreGuts(f);
    typeDefnIndex_ = -1;
    db_ = rwStreamDatabase(&f);
    if (!f.good()) return;
    int index = -1;
    if (!f.Read(index)) return;
    if (index < -1) {
        f.SetError();
        return;
    }
    typeDefnIndex_ = index;
}

std::ostream& Nuv_TypeDefnParamDecl::writeTypeRef(std::ostream& os, const char* word) const {
    // With index -1 this prints "ref -1" and a null address.
    os << word << " ref " << typeDefnIndex_ << " @" << static_cast<const void*>(getTypeDefn());
    return os;
}
