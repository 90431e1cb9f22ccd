#include "nuvTemplDb.h"

#include <tcl.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "nuvAssert.h"
#include "nuvDString.h"
#include "nuvNameList.h"
#include "nuvNamedDbEntry.h"
#include "nuvTemplEntry.h"
#include "nuvTemplInfo.h"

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
    Nuv_TemplEntry::init_rw();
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

// ---------------------------------------------------------------- templates

namespace {
// The template entry that `entry` is, or null (reported) for an entry of
// another class, which only a corrupt file can put into the index.
Nuv_TemplEntry* asTemplEntry(Nuv_DbEntry* entry) {
    if (!entry) return nullptr;
    if (entry->isA() != NUV_CLASSID_TEMPLENTRY) {
        std::string text = "Template index holds an entry of class " + std::to_string(entry->isA());
        Nuv_bombText(text.c_str(), "nuvTemplDb", __LINE__, false);
        return nullptr;
    }
    return static_cast<Nuv_TemplEntry*>(entry);
}

// Whether `pattern` is a plain name, ^[a-zA-Z0-9_]+$, that a pattern
// search looks up instead of matching.
bool isPlainName(const char* pattern) {
    if (!*pattern) return false;
    for (const char* p = pattern; *p; ++p) {
        char c = *p;
        bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) return false;
    }
    return true;
}
}  // namespace

Nuv_TemplEntry* Nuv_TemplDb::findTemplEntry(const char* name) {
    return const_cast<Nuv_TemplEntry*>(static_cast<const Nuv_TemplDb*>(this)->findTemplEntry(name));
}

const Nuv_TemplEntry* Nuv_TemplDb::findTemplEntry(const char* name) const {
    if (!name) return nullptr;
    Nuv_DString folded(name);
    Nuv::toLowerTemplName(&folded);
    RWCollectableString key(folded.value());
    return asTemplEntry(templIndex_->find(&key));
}

Nuv_TemplInfo* Nuv_TemplDb::findTempl(const char* name) {
    const Nuv_TemplEntry* entry = findTemplEntry(name);
    return entry ? recordOf(entry) : nullptr;
}

const Nuv_TemplInfo* Nuv_TemplDb::findTempl(const char* name) const {
    const Nuv_TemplEntry* entry = findTemplEntry(name);
    return entry ? recordOf(entry) : nullptr;
}

bool Nuv_TemplDb::templExists(const char* name) const { return findTemplEntry(name) != nullptr; }

Nuv_TemplInfo* Nuv_TemplDb::recordOf(const Nuv_DbEntry* entry) const {
    // The index reads an object that is not in memory from the source and
    // reports a missing entry or source itself.
    RWCollectable* object = templIndex_->getObject(entry);
    if (!object) return nullptr;
    if (object->isA() != NUV_CLASSID_TEMPLINFO) {
        std::string text =
            "Template entry holds an object of class " + std::to_string(object->isA());
        Nuv_bombText(text.c_str(), "nuvTemplDb", __LINE__, false);
        // Only a damaged file gives such an object; it is not kept (it may be
        // a collection holding more), so the entry reads it again next time.
        rwDestroyRestored(const_cast<Nuv_DbEntry*>(entry)->releaseObject());
        return nullptr;
    }
    Nuv_TemplInfo* record = static_cast<Nuv_TemplInfo*>(object);
    record->setDb(this);
    return record;
}

Nuv_TemplInfo& Nuv_TemplDb::getTempl(const Nuv_DbEntry& entry) const {
    Nuv_TemplInfo* record = recordOf(&entry);
    if (!record) {
        // There is no record to refer to; going on is impossible.
        Nuv_bombText("No template record.", "nuvTemplDb", __LINE__, true);
        throw RWxmsg("No template record.");  // reached only if the report returns
    }
    return *record;
}

void Nuv_TemplDb::addTempl(Nuv_TemplInfo* info, long long mtime) {
    if (!info) {
        Nuv_bomb(nullptr, "nuvTemplDb", __LINE__, true);
        return;  // reached only if the report returns
    }
    info->setDb(this);
    Nuv_TemplEntry* entry = new Nuv_TemplEntry(*this, info, mtime);
    if (!templIndex_->insert(entry)) {
        // The index holds the name already; the record stays the caller's.
        std::string name = entry->getTemplName();
        entry->releaseObject();
        delete entry;
        throw RWxmsg("Template \"" + name + "\" is already in the database");
    }
}

void Nuv_TemplDb::replaceTempl(Nuv_TemplInfo* info, long long mtime) {
    if (!info) {
        Nuv_bomb(nullptr, "nuvTemplDb", __LINE__, true);
        return;  // reached only if the report returns
    }
    Nuv_TemplEntry* entry = findTemplEntry(info->getName());
    if (!entry) throw RWxmsg("Internal error at nuvTemplDb line 270");

    // The key (its lookups may read shared tables) and the check that a new
    // name proper is free run before the entry is touched.
    info->setDb(this);
    RWCString key = Nuv_TemplEntry::buildKey(*info);
    // The lookup folds case, so the record's name may differ from the
    // entry's; then the entry must move to its new place in the order.
    bool renamed = std::strcmp(entry->getTemplName(), key.data()) != 0;
    if (renamed) {
        RWCollectableString newName(key.data());
        if (templIndex_->find(&newName)) {
            throw RWxmsg("Template \"" + std::string(key.data()) + "\" is already in the database");
        }
    }

    // The entry is rebuilt in place, which keeps its place in the index
    // unless it is renamed.  Taking the record can fail only for an entry
    // that was not loaded, and then changes nothing; a failing new key puts
    // the entry back as it was (its old record, or its place in the file).
    const bool wasLoaded = entry->isLoaded();
    RWCollectable* old = entry->replaceObject(info);
    if (renamed) templIndex_->remove(entry);
    try {
        entry->setKey(key, mtime);
    } catch (...) {
        if (wasLoaded) {
            entry->replaceObject(old);
        } else {
            entry->releaseObject();  // `info` stays the caller's
        }
        if (renamed) templIndex_->insert(entry);
        throw;
    }
    // The builder rebuilds the record in place, so the old record is
    // usually `info` itself; any other old record would be lost.
    if (old != info) delete old;
    if (renamed) templIndex_->insert(entry);
}

Nuv_TemplInfo* Nuv_TemplDb::removeTempl(const RWCString& name, Nuv_TemplEntry** entry) {
    Nuv_TemplEntry* found = findTemplEntry(name.data());
    if (!found) {
        Nuv_bomb(nullptr, "nuvTemplDb", __LINE__, true);
        return nullptr;  // reached only if the report returns
    }
    Nuv_TemplInfo* record = recordOf(found);
    if (!record) {
        Nuv_bombText("No template record.", "nuvTemplDb", __LINE__, true);
        throw RWxmsg("No template record.");  // reached only if the report returns
    }
    templIndex_->remove(found);
    // The caller owns the record and the entry separately, so the entry
    // must not delete the record with itself.
    found->releaseObject();
    if (entry) {
        *entry = found;
    } else {
        delete found;
    }
    return record;
}

void Nuv_TemplDb::deleteTempl(const RWCString& name) {
    Nuv_TemplEntry* found = findTemplEntry(name.data());
    if (!found) {
        Nuv_bomb(nullptr, "nuvTemplDb", __LINE__, true);
        return;  // reached only if the report returns
    }
    templIndex_->removeAndDestroy(found);
}

void Nuv_TemplDb::walkEntries(EntryVisitor fn, void* data) const {
    struct Walk {
        EntryVisitor fn;
        void* data;
        bool stopped;
    } walk{fn, data, false};
    templIndex_->apply(
        [](Nuv_DbEntry* e, void* d) {
            Walk* w = static_cast<Walk*>(d);
            if (w->stopped) return;
            Nuv_TemplEntry* entry = asTemplEntry(e);
            if (entry && !w->fn(*entry, w->data)) w->stopped = true;
        },
        &walk);
}

void Nuv_TemplDb::walkTempls(bool (*fn)(Nuv_TemplInfo&, void*), void* data) const {
    struct Walk {
        const Nuv_TemplDb* db;
        bool (*fn)(Nuv_TemplInfo&, void*);
        void* data;
    } walk{this, fn, data};
    walkEntries(
        [](Nuv_TemplEntry& entry, void* d) {
            Walk* w = static_cast<Walk*>(d);
            Nuv_TemplInfo* record = w->db->recordOf(&entry);
            return record ? w->fn(*record, w->data) : true;
        },
        &walk);
}

void Nuv_TemplDb::applyToTempls(bool (*fn)(const Nuv_TemplInfo&, void*), void* data,
                                bool loadFirst) const {
    if (loadFirst) const_cast<Nuv_TemplDb*>(this)->loadTempls();
    struct Call {
        bool (*fn)(const Nuv_TemplInfo&, void*);
        void* data;
    } call{fn, data};
    walkTempls(
        [](Nuv_TemplInfo& record, void* d) {
            Call* c = static_cast<Call*>(d);
            return c->fn(record, c->data);
        },
        &call);
}

void Nuv_TemplDb::applyToTemplEntries(bool (*fn)(const Nuv_TemplDb&, const Nuv_TemplEntry&, void*),
                                      void* data) const {
    struct Call {
        const Nuv_TemplDb* db;
        bool (*fn)(const Nuv_TemplDb&, const Nuv_TemplEntry&, void*);
        void* data;
    } call{this, fn, data};
    walkEntries(
        [](Nuv_TemplEntry& entry, void* d) {
            Call* c = static_cast<Call*>(d);
            return c->fn(*c->db, entry, c->data);
        },
        &call);
}

bool Nuv_TemplDb::setTemplDbApplyFunc(Nuv_TemplInfo& record, void* database) {
    record.setDb(static_cast<const Nuv_TemplDb*>(database));
    return true;
}

void Nuv_TemplDb::loadTempls() {
    templIndex_->loadAll();
    // Records that could not be read have been reported by the index; only
    // those in memory get their database, so nothing is read twice.
    walkEntries(
        [](Nuv_TemplEntry& entry, void* db) {
            RWCollectable* object = entry.getObject();
            if (entry.isLoaded() && object && object->isA() == NUV_CLASSID_TEMPLINFO) {
                setTemplDbApplyFunc(*static_cast<Nuv_TemplInfo*>(object), db);
            }
            return true;
        },
        this);
}

void Nuv_TemplDb::loadTemplIndex() {}

Nuv_NameList* Nuv_TemplDb::findTempls(const char* pattern, Nuv::PatternType type) const {
    if (!pattern) return nullptr;
    if (isPlainName(pattern)) {
        const Nuv_TemplEntry* entry = findTemplEntry(pattern);
        if (!entry) return nullptr;
        Nuv_NameList* list = new Nuv_NameList;
        list->appendName(entry->getTemplName());
        return list;
    }
    if (type != Nuv::PATTERN_GLOB && type != Nuv::PATTERN_REGEXP) {
        Nuv_bomb(nullptr, "nuvDbEntry", __LINE__, true);
        return nullptr;  // reached only if the report returns
    }

    std::unique_ptr<RWCRegexp> regexp(type == Nuv::PATTERN_REGEXP ? new RWCRegexp(pattern)
                                                                  : nullptr);
    struct Search {
        const char* pattern;
        const RWCRegexp* regexp;             // for PATTERN_REGEXP
        std::unique_ptr<Nuv_NameList> list;  // created at the first match
    } search{pattern, regexp.get(), nullptr};
    walkEntries(
        [](Nuv_TemplEntry& entry, void* d) {
            Search* s = static_cast<Search*>(d);
            const char* name = entry.getTemplName();
            bool match =
                s->regexp ? s->regexp->matchesWhole(name) : Tcl_StringMatch(name, s->pattern) == 1;
            if (match) {
                if (!s->list) s->list.reset(new Nuv_NameList);
                s->list->appendName(name);
            }
            return true;
        },
        &search);
    return search.list.release();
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
        try {
            checkSharedTable(object);
        } catch (const RWxmsg&) {
            // The wrong object is not kept: it may be a collection holding more.
            rwDestroyRestored(holder->releaseObject());
            throw;
        }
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
