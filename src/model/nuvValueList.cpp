/*
 * Implements a counted list of owned values, each of which may be none. Hashing and equality walk
 * the entries pairwise. Saving writes the count and then either 0 or the count again with every
 * entry. Restoring first clears the list, then checks both counts before it sizes and fills the
 * array. `clear` is shared by the destructor and restore.
 */
#include "nuvValueList.h"

#include "nuvAssert.h"
#include "nuvStoredField.h"
#include "nuvValue.h"

NUV_DEFINE_COLLECTABLE(Nuv_ValueList, NUV_CLASSID_VALUELIST)

Nuv_ValueList::Nuv_ValueList() : count_(0), values_(nullptr) {}

Nuv_ValueList::Nuv_ValueList(int count, Nuv_Value** values) : count_(count), values_(values) {}

Nuv_ValueList::~Nuv_ValueList() { clear(); }

void Nuv_ValueList::clear() {
    if (values_) {
        for (int i = 0; i < count_; ++i) delete values_[i];
        delete[] values_;
    }
    // Resetting both fields lets `clear` run again, as the destructor does after a restore,
    // without freeing twice.
    count_ = 0;
    values_ = nullptr;
}

bool Nuv_ValueList::hasValues() const {
    if (!values_) return false;
    for (int i = 0; i < count_; ++i) {
        if (values_[i]) return true;
    }
    return false;
}

int Nuv_ValueList::compareTo(const RWCollectable*) const {
    Nuv_bomb("Nuv_ValueList::compareTo() called", "nuvValueList", __LINE__, false);
    return 0;
}

unsigned Nuv_ValueList::hash() const {
    // The count is the seed, so a list of 3 entries that are all none hashes to 3, not 0.
    unsigned h = static_cast<unsigned>(count_);
    for (int i = 0; i < count_; ++i) {
        if (const Nuv_Value* v = getValue(i)) h ^= v->hash();
    }
    return h;
}

bool Nuv_ValueList::isEqual(const RWCollectable* other) const {
    // The class is checked before the static cast below.
    if (!other || other->isA() != isA()) return false;
    const Nuv_ValueList* o = static_cast<const Nuv_ValueList*>(other);
    if (count_ != o->count_) return false;
    for (int i = 0; i < count_; ++i) {
        const Nuv_Value* a = getValue(i);
        const Nuv_Value* b = o->getValue(i);
        if (a == b) continue;
        if (!a || !b || !a->isEqual(b)) return false;
    }
    return true;
}

// A values array with nothing in it is not written: the int 0 stands for
// it, as for no array at all.
void Nuv_ValueList::saveGuts(RWvostream& os) const {
    RWCollectable::saveGuts(os);
    // A count of 3 without values is stored as 3, 0; a count of 2 with entries {v, none} is stored
    // as 2, 2, v, null object.
    os << count_;
    if (!hasValues()) {
        os << 0;
        return;
    }
    os << count_;
    for (int i = 0; i < count_; ++i) os << static_cast<const RWCollectable*>(values_[i]);
}

void Nuv_ValueList::saveGuts(RWFile& f) const {
    RWCollectable::saveGuts(f);
    f.Write(count_);
    if (!hasValues()) {
        f.Write(0);
        return;
    }
    f.Write(count_);
    for (int i = 0; i < count_; ++i) f << static_cast<const RWCollectable*>(values_[i]);
}

namespace {
bool readInt(RWvistream& is, int& v) {
    is >> v;
    return is.good();
}
bool readInt(RWFile& f, int& v) { return f.Read(v) && f.good(); }
void fail(RWvistream& is) { is.setstate(RWvios::failbit); }
void fail(RWFile& f) { f.SetError(); }
}  // namespace

// The first count is taken as it stands: a list without values stores no
// items for it.  Only the second count, which announces stored values,
// sizes an array, and it must repeat the first.
template <class S>
void Nuv_ValueList::restoreValues(S& s) {
    // Clearing first leaves an empty list when the restore stops early.
    clear();
    int count = 0;
    if (!s.good() || !readInt(s, count)) return;
    if (count < 0) {
        fail(s);
        return;
    }
    int stored = Nuv_StoredField::restoreCount(s, 1);
    // A negative result ends the restore with the count left at 0.
    if (stored < 0) return;
    if (stored == 0) {
        // A count of 3 followed by 0 gives three entries and no array, so getValue answers none.
        count_ = count;
        return;
    }
    // A count of 3 followed by 2 fails the stream.
    if (stored != count) {
        fail(s);
        return;
    }
    // The array is value-initialised, so entries left unread stay null and `clear` can delete them
    // all.
    values_ = new Nuv_Value*[stored]();
    count_ = stored;
    // The loop stops at the first stream failure, and the remaining entries stay none.
    for (int i = 0; i < stored && s.good(); ++i) {
        Nuv_StoredField::restoreObject(s, values_[i], "a Nuv_Value");
    }
}

void Nuv_ValueList::restoreGuts(RWvistream& is) {
    RWCollectable::restoreGuts(is);
    restoreValues(is);
}

void Nuv_ValueList::restoreGuts(RWFile& f) {
    RWCollectable::restoreGuts(f);
    restoreValues(f);
}
