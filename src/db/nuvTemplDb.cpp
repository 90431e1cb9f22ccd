#include "nuvTemplDb.h"

#include <fstream>
#include <string>

#include "nuvAssert.h"
#include "nuvNamedDbEntry.h"

NUV_DEFINE_COLLECTABLE(Nuv_TemplDb, NUV_CLASSID_TEMPLDB)

Nuv_TemplDb::Nuv_TemplDb()
    : templDir_(nullptr),
      templIndex_(new Nuv_SortedDbIndex),
      paramTableHolder_(nullptr),
      npVarsTableHolder_(nullptr),
      netlistTableHolder_(nullptr),
      dbSourceStream_(nullptr),
      dbSourceFile_(nullptr),
      dbSourceFileStream_(nullptr) {}

Nuv_TemplDb::~Nuv_TemplDb() {
    releaseDbSource();
    delete templIndex_;
    delete paramTableHolder_;
    delete npVarsTableHolder_;
    delete netlistTableHolder_;
}

void Nuv_TemplDb::init() {
    Nuv_DbEntry::init_rw();
    Nuv_NamedDbEntry::init_rw();
    // The template entry registers here as well once it is built.
    RWCollectable::qo_SetMorphologySaving(0);
}

int Nuv_TemplDb::compareTo(const RWCollectable* other) const {
    // The sign of (other - this), without forming a difference that could
    // overflow an int.
    if (other == this) return 0;
    return other > this ? 1 : -1;
}

unsigned Nuv_TemplDb::hash() const {
    return static_cast<unsigned>(reinterpret_cast<unsigned long>(this));
}

bool Nuv_TemplDb::isEqual(const RWCollectable* other) const { return compareTo(other) == 0; }

Nuv_TemplDir& Nuv_TemplDb::getTemplDir() {
    if (!templDir_) throw RWxmsg("The template database belongs to no template directory");
    return *templDir_;
}

const Nuv_TemplDir& Nuv_TemplDb::getTemplDir() const {
    return const_cast<Nuv_TemplDb*>(this)->getTemplDir();
}

// ------------------------------------------------------------ shared tables

namespace {
// A holder read from a file may hold anything; only a table is used as one.
void checkSharedTable(const RWCollectable* object) {
    if (!object || object->isA() != NUV_CLASSID_SHAREDTABLE) {
        throw RWxmsg("Corrupt database: a shared-table holder holds " +
                     (object ? "an object of class " + std::to_string(object->isA())
                             : std::string("nothing")));
    }
}
}  // namespace

Nuv_SharedTable& Nuv_TemplDb::getSharedTable(Nuv_DbEntry*& holder) const {
    if (!holder) {
        holder = new Nuv_DbEntry(new Nuv_SharedTable);
        return *static_cast<Nuv_SharedTable*>(holder->getObject());
    }
    RWCollectable* object = holder->getObject();
    if (!holder->isLoaded()) {
        // A table of a connected database is read on first use, from where
        // the holder says it lies.
        if (dbSourceStream_) {
            object = holder->loadObject(*dbSourceStream_);
        } else if (dbSourceFile_) {
            object = holder->loadObject(*dbSourceFile_);
        } else {
            Nuv_bombText("No db source.", "nuvTemplDb", 85, true);
        }
        if (!object) {
            throw RWxmsg("Bad read of a shared table from \"" + dbSourceFileName_.std() + "\"");
        }
        checkSharedTable(object);
        // Its definitions are read from the same source on first use.
        Nuv_OrderedDbIndex& index = static_cast<Nuv_SharedTable*>(object)->getIndex();
        index.setStreamSource(dbSourceStream_);
        index.setFileSource(dbSourceStream_ ? nullptr : dbSourceFile_);
    }
    checkSharedTable(object);
    return *static_cast<Nuv_SharedTable*>(object);
}

Nuv_SharedTable& Nuv_TemplDb::getParamSharedTable() { return getSharedTable(paramTableHolder_); }
const Nuv_SharedTable& Nuv_TemplDb::getParamSharedTable() const {
    return getSharedTable(paramTableHolder_);
}
Nuv_SharedTable& Nuv_TemplDb::getNPVarsTable() { return getSharedTable(npVarsTableHolder_); }
const Nuv_SharedTable& Nuv_TemplDb::getNPVarsTable() const {
    return getSharedTable(npVarsTableHolder_);
}
Nuv_SharedTable& Nuv_TemplDb::getNetlistTable() { return getSharedTable(netlistTableHolder_); }
const Nuv_SharedTable& Nuv_TemplDb::getNetlistTable() const {
    return getSharedTable(netlistTableHolder_);
}

namespace {
// The definition at `index`, which the caller requires to exist.
Nuv_Sharable& requireDefinition(const Nuv_SharedTable& table, unsigned int index) {
    Nuv_Sharable* definition = table.get(index);
    if (!definition) {
        throw RWxmsg("Shared definition " + std::to_string(index) + " is not available");
    }
    return *definition;
}

bool isTypeDefn(const Nuv_Sharable& definition) {
    RWClassID id = definition.isA();
    return id == NUV_CLASSID_ENUMDEFN || id == NUV_CLASSID_COMPOSITEDEFN;
}
}  // namespace

Nuv_TypeDefn& Nuv_TemplDb::getTypeDefn(unsigned int index) {
    Nuv_Sharable& definition = requireDefinition(getParamSharedTable(), index);
    if (!isTypeDefn(definition)) {
        throw RWxmsg("Corrupt database: parameter type " + std::to_string(index) +
                     " is an object of class " + std::to_string(definition.isA()));
    }
    return static_cast<Nuv_TypeDefn&>(definition);
}

const Nuv_TypeDefn& Nuv_TemplDb::getTypeDefn(unsigned int index) const {
    return const_cast<Nuv_TemplDb*>(this)->getTypeDefn(index);
}

Nuv_Sharable& Nuv_TemplDb::getNPVarSharable(unsigned int index) {
    return requireDefinition(getNPVarsTable(), index);
}

const Nuv_Sharable& Nuv_TemplDb::getNPVarSharable(unsigned int index) const {
    return requireDefinition(getNPVarsTable(), index);
}

unsigned int Nuv_TemplDb::insertTypeDefn(Nuv_TypeDefn* definition) {
    return getParamSharedTable().insert(definition);
}

unsigned int Nuv_TemplDb::insertNPVarSharable(Nuv_Sharable* definition) {
    return getNPVarsTable().insert(definition);
}

unsigned int Nuv_TemplDb::findMatchingTypeDefn(Nuv_Sharable* definition) const {
    return getParamSharedTable().findMatching(definition);
}

unsigned int Nuv_TemplDb::findMatchingNPVarSharable(Nuv_Sharable* definition) const {
    return getNPVarsTable().findMatching(definition);
}

unsigned int Nuv_TemplDb::findMatchingNetlistSharable(Nuv_Sharable* definition) const {
    return getNetlistTable().findMatching(definition);
}

// ------------------------------------------------------------- the source

void Nuv_TemplDb::releaseDbSource() {
    templIndex_->clearSources();
    // A table that was never read has no source to clear; it is not read
    // here (this runs in the destructor, where a read could only fail).
    for (Nuv_DbEntry* holder : {paramTableHolder_, npVarsTableHolder_, netlistTableHolder_}) {
        if (holder && holder->isLoaded() && holder->getObject() &&
            holder->getObject()->isA() == NUV_CLASSID_SHAREDTABLE) {
            static_cast<Nuv_SharedTable*>(holder->getObject())->getIndex().clearSources();
        }
    }
    if (dbSourceStream_) {
        rwStreamUnregister(dbSourceStream_);
        delete dbSourceStream_;
        dbSourceStream_ = nullptr;
    }
    if (dbSourceFile_) rwStreamUnregister(dbSourceFile_);
    delete dbSourceFileStream_;
    dbSourceFileStream_ = nullptr;
    if (dbSourceFile_) {
        dbSourceFile_->Close();
        delete dbSourceFile_;
        dbSourceFile_ = nullptr;
    }
    dbSourceFileName_ = "";
}
