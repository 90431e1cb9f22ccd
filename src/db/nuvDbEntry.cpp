#include "nuvDbEntry.h"

#include <climits>

#include "nuvAssert.h"
#include "rwCast.h"

NUV_DEFINE_COLLECTABLE(Nuv_DbEntry, NUV_CLASSID_DBENTRY)

namespace {
// Destroys an entry's object.  The objects the library keeps in entries
// (records, definitions, tables) are never collections; one read from a
// damaged file may be, and is destroyed with everything it holds.
void destroyObject(RWCollectable* object) {
    if (rwCast<RWCollection>(object) != nullptr) {
        rwDestroyRestored(object);
    } else {
        delete object;
    }
}
}  // namespace

Nuv_DbEntry::Nuv_DbEntry(RWCollectable* object) : position_(0), fileOffset_(0), handle_(0) {
    if (object) setLoaded(object);
}

Nuv_DbEntry::~Nuv_DbEntry() { destroyObject(releaseObject()); }

void Nuv_DbEntry::setLoaded(RWCollectable* object) {
    try {
        handle_ = Nuv_DbObjectTable::add(object);
    } catch (...) {
        destroyObject(object);
        throw;
    }
}

RWCollectable* Nuv_DbEntry::releaseObject() {
    if (!isLoaded()) return nullptr;
    RWCollectable* object = Nuv_DbObjectTable::object(handle_);
    Nuv_DbObjectTable::remove(handle_);
    handle_ = 0;
    return object;
}

RWCollectable* Nuv_DbEntry::replaceObject(RWCollectable* object) {
    RWCollectable* old = nullptr;
    if (isLoaded()) {
        old = Nuv_DbObjectTable::object(handle_);
        Nuv_DbObjectTable::setObject(handle_, object);
    } else {
        handle_ = Nuv_DbObjectTable::add(object);
    }
    return old;
}

void Nuv_DbEntry::saveObject(RWvostream& os) {
    long position = rwStreamTell(os);
    // The stored form holds 32 bits; a later position could not be found
    // again, so the save fails rather than record a wrong one.
    if (position < INT_MIN || position > INT_MAX) {
        os.setstate(RWvios::failbit);
        return;
    }
    position_ = static_cast<int32_t>(position);
    os << static_cast<const RWCollectable*>(getObject());
}

void Nuv_DbEntry::saveObject(RWFile& f) {
    long offset = f.CurOffset();
    if (offset < 0 || offset > INT_MAX) {
        f.SetError();
        return;
    }
    fileOffset_ = static_cast<int32_t>(offset);
    f << static_cast<const RWCollectable*>(getObject());
}

RWCollectable* Nuv_DbEntry::loadObject(RWvistream& is) {
    if (isLoaded()) return getObject();
    if (!rwStreamSeekIn(is, position_)) {
        is.setstate(RWvios::failbit);
        return nullptr;
    }
    RWCollectable* object = nullptr;
    is >> object;
    if (!is.good()) {
        delete object;
        return nullptr;
    }
    setLoaded(object);
    return object;
}

RWCollectable* Nuv_DbEntry::loadObject(RWFile& f) {
    if (isLoaded()) return getObject();
    if (!f.SeekTo(fileOffset_)) {
        f.SetError();
        return nullptr;
    }
    RWCollectable* object = nullptr;
    f >> object;
    if (!f.good()) {
        delete object;
        return nullptr;
    }
    setLoaded(object);
    return object;
}

// The line numbers below are those that the refusal reports carry.
int Nuv_DbEntry::compareTo(const RWCollectable* other) const {
    Nuv_bombText("Nuv_DbEntry::compareTo() called.", "nuvDbEntry", 256, false);
    if (this == other) return 0;
    return this < other ? -1 : 1;
}

bool Nuv_DbEntry::isEqual(const RWCollectable* other) const {
    Nuv_bombText("Nuv_DbEntry::isEqual() called.", "nuvDbEntry", 271, false);
    return this == other;
}

unsigned Nuv_DbEntry::hash() const {
    Nuv_bombText("Nuv_DbEntry::hash() called.", "nuvDbEntry", 284, false);
    return 0;
}

void Nuv_DbEntry::restoreGuts(RWvistream& is) {
    RWCollectable::restoreGuts(is);
    destroyObject(releaseObject());
    // The stored form is 32 bits wide (rwVStream.h), so the value fits.
    long position = 0;
    is >> position;
    position_ = static_cast<int32_t>(position);
}

void Nuv_DbEntry::restoreGuts(RWFile& f) {
    RWCollectable::restoreGuts(f);
    destroyObject(releaseObject());
    int offset = 0;
    f.Read(offset);
    fileOffset_ = offset;
}

void Nuv_DbEntry::saveGuts(RWvostream& os) const {
    RWCollectable::saveGuts(os);
    os << position_;
}

void Nuv_DbEntry::saveGuts(RWFile& f) const {
    RWCollectable::saveGuts(f);
    f.Write(fileOffset_);
}
