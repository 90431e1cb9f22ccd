/*
 * Holds a parameter list as a count plus two parallel heap arrays: declarations, and an optional
 * array of values, with the list owning every entry. The builder sizes the list with the counting
 * constructor and fills each position through setParam. checkForValues turns an all-null values
 * array into no array; numValues, compareTo, hash and saving go through it first, so the two
 * states act alike. Saving and restoring each use one template for both stream kinds, with the int
 * and failure helpers overloaded per stream. Comparison orders by class identity, count and value
 * count, then declarations and values position by position.
 */
#include "nuvParamList.h"

#include "nuvAssert.h"
#include "nuvObjectHeap.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvParamDecl.h"
#include "nuvStoredField.h"
#include "nuvValue.h"
#include "qoSupport.h"

NUV_DEFINE_COLLECTABLE(Nuv_ParamList, NUV_CLASSID_PARAMLIST)

namespace {

// Deletes every value present and the values array.
void dropValues(int count, Nuv_Value**& values) {
    // A null array means the list has no values, so there is nothing to free.
    if (!values) return;
    for (int i = 0; i < count; ++i) delete values[i];
    // The array is freed with the same count it was allocated with by newArray.
    Nuv_ObjectHeap::deleteArray(values, count);
    values = nullptr;
}

// Deletes everything the list owns and leaves it empty.
void clearList(int& count, Nuv_ParamDecl**& decls, Nuv_Value**& values) {
    // The count is zeroed only at the end, because both delete loops and both deleteArray calls
    // still need the old count.
    dropValues(count, values);
    if (decls) {
        for (int i = 0; i < count; ++i) delete decls[i];
        Nuv_ObjectHeap::deleteArray(decls, count);
    }
    decls = nullptr;
    count = 0;
}

void putInt(RWvostream& os, int v) { os << v; }
void putInt(RWFile& f, int v) { f.Write(v); }
bool getInt(RWvistream& is, int& v) {
    is >> v;
    return is.good();
}
// Both the Read result and the file state must pass, so a short read counts as failure.
bool getInt(RWFile& f, int& v) { return f.Read(v) && f.good(); }
// Marking failure on the stream makes restoreList's later good() checks, and the caller, see the
// bad values marker.
void failStream(RWvistream& is) { is.setstate(RWvios::failbit); }
void failStream(RWFile& f) { f.SetError(); }

template <class S>
void saveList(S& s, int count, Nuv_ParamDecl* const* decls, Nuv_Value* const* values) {
    // Written order: count, each declaration, then a values marker. Example: three positions and
    // no values give 3, d0, d1, d2, 0.
    putInt(s, count);
    for (int i = 0; i < count; ++i) s << static_cast<const RWCollectable*>(decls[i]);
    // saveGuts has already run checkForValues, so an array holding only nulls also lands here and
    // is written as marker 0.
    if (!values) {
        putInt(s, 0);
        return;
    }
    // The marker repeats the count, which is the only nonzero marker restoreList accepts.
    putInt(s, count);
    for (int i = 0; i < count; ++i) s << static_cast<const RWCollectable*>(values[i]);
}

// Each stored object takes at least one byte, so the count is checked
// against what is left before the arrays are made.  Every object is
// restored straight into its slot, so that the list owns it whatever
// happens.  The values marker must be 0 or the count.
template <class S>
void restoreList(S& s, int& count, Nuv_ParamDecl**& decls, Nuv_Value**& values) {
    // Clearing first frees any earlier contents, and leaves a consistent empty list if an early
    // return follows.
    clearList(count, decls, values);
    // The 1 is the minimum byte size per stored object that the count is checked against; a
    // negative result means the count was rejected.
    int n = Nuv_StoredField::restoreCount(s, 1);
    if (n < 0) return;
    // A zero count leaves decls null, which matches the default constructor.
    if (n > 0) decls = Nuv_ObjectHeap::newArray<Nuv_ParamDecl*>(n);
    // The count is set before filling, so the destructor covers the whole array if a later read
    // fails or throws.
    count = n;
    for (int i = 0; i < n && s.good(); ++i) {
        Nuv_StoredField::restoreObject(s, decls[i], "a Nuv_ParamDecl");
    }
    if (!s.good()) return;
    int marker = 0;
    // A failed read and marker 0 both leave the list with its declarations and no values array.
    if (!getInt(s, marker) || marker == 0) return;
    // Example: count 3 with marker 2 fails the stream, and values stays null.
    if (marker != n) {
        failStream(s);
        return;
    }
    values = Nuv_ObjectHeap::newArray<Nuv_Value*>(n);
    for (int i = 0; i < n && s.good(); ++i) {
        Nuv_StoredField::restoreObject(s, values[i], "a Nuv_Value");
    }
}

}  // namespace

Nuv_ParamList::Nuv_ParamList() : count_(0), decls_(nullptr), values_(nullptr) {}

Nuv_ParamList::Nuv_ParamList(int count)
    : count_(count > 0 ? count : 0),
      decls_(count_ > 0 ? Nuv_ObjectHeap::newArray<Nuv_ParamDecl*>(count_) : nullptr),
      values_(nullptr) {
    // The two arrays are the list's own, so they come from the object heap,
    // like the list.
    if (count_ > 0) {
        // The destructor does not run on a half-built object, so if this allocation throws, the
        // declarations array must be freed here.
        try {
            values_ = Nuv_ObjectHeap::newArray<Nuv_Value*>(count_);
        } catch (...) {
            Nuv_ObjectHeap::deleteArray(decls_, count_);
            throw;
        }
    }
}

Nuv_ParamList::~Nuv_ParamList() { clearList(count_, decls_, values_); }

void Nuv_ParamList::init() { init_rw(); }

int Nuv_ParamList::numParams() const { return count_; }

int Nuv_ParamList::numValues() const {
    // Calling checkForValues first means a list whose values are all null reports 0, not the
    // count.
    checkForValues();
    return values_ ? count_ : 0;
}

const Nuv_ParamDecl* Nuv_ParamList::getDecl(int i) const { return decls_[i]; }

const Nuv_Value* Nuv_ParamList::getValue(int i) const { return values_ ? values_[i] : nullptr; }

// A position filled again gives up what it held.  The values array is made
// again when checkForValues has dropped it before the list was complete.
void Nuv_ParamList::setParam(int i, Nuv_ParamDecl* decl, Nuv_Value* value) {
    // Storing the pointer already held is not treated as replacing it, so it is not deleted.
    if (decls_[i] != decl) delete decls_[i];
    decls_[i] = decl;
    // With no values array, a null value needs nothing; a real value makes the array again.
    if (!values_) {
        if (!value) return;
        values_ = Nuv_ObjectHeap::newArray<Nuv_Value*>(count_);
    }
    if (values_[i] != value) delete values_[i];
    values_[i] = value;
}

// This is const but may free values_, which is why that field is mutable.
void Nuv_ParamList::checkForValues() const {
    if (!values_) return;
    for (int i = 0; i < count_; ++i) {
        // A single present value is enough to keep the whole array.
        if (values_[i]) return;
    }
    Nuv_ObjectHeap::deleteArray(values_, count_);
    values_ = nullptr;
}

const Nuv_ParamDecl* Nuv_ParamList::findSimpleParam(const char* name,
                                                    const Nuv_Value** value) const {
    if (!name) return nullptr;
    for (int i = 0; i < count_; ++i) {
        const Nuv_ParamDecl* decl = decls_[i];
        // Null declaration slots are skipped; the first match by position wins when names repeat.
        if (decl && qo_stricmp(decl->getName(), name) == 0) {
            if (value) *value = getValue(i);
            return decl;
        }
    }
    return nullptr;
}

int Nuv_ParamList::compareTo(const RWCollectable* other) const {
    // Ordered containers restored from a damaged file may hold objects of
    // other classes: those order by class identity, like the other
    // families' comparisons.
    if (int d = static_cast<int>(static_cast<unsigned short>(isA())) -
                static_cast<int>(static_cast<unsigned short>(other->isA()))) {
        return d;
    }
    // Class identity already matched above, so other is treated as a list from here on.
    const Nuv_ParamList* o = static_cast<const Nuv_ParamList*>(other);
    if (int d = count_ - o->count_) return d;
    // Both sides drop an all-null values array here, so such an array equals no array when the
    // loops below run.
    if (int d = numValues() - o->numValues()) return d;
    for (int i = 0; i < count_; ++i) {
        const Nuv_ParamDecl* a = decls_[i];
        const Nuv_ParamDecl* b = o->decls_[i];
        // The same pointer, including both null, counts as equal without calling compareTo.
        if (a == b) continue;
        // A missing declaration orders before a present one.
        if (!a) return -1;
        if (!b) return 1;
        if (int c = a->compareTo(b)) return c;
    }
    // Example: a list with no values orders before a same-declaration list that has values.
    if (!values_ && !o->values_) return 0;
    if (!values_) return -1;
    if (!o->values_) return 1;
    for (int i = 0; i < count_; ++i) {
        const Nuv_Value* a = values_[i];
        const Nuv_Value* b = o->values_[i];
        if (a == b) continue;
        if (!a) return -1;
        if (!b) return 1;
        if (int c = a->compareTo(b)) return c;
    }
    return 0;
}

unsigned Nuv_ParamList::hash() const {
    // XOR makes the result independent of position order, so two lists that hold the same
    // declarations in swapped positions hash alike.
    unsigned h = static_cast<unsigned>(count_);
    for (int i = 0; i < count_; ++i) {
        if (decls_[i]) h ^= decls_[i]->hash();
    }
    // The value count is mixed in so that dropping the last value changes the hash even though the
    // declarations stay the same.
    h ^= static_cast<unsigned>(numValues());
    if (values_) {
        for (int i = 0; i < count_; ++i) {
            if (values_[i]) h ^= values_[i]->hash();
        }
    }
    return h;
}

bool Nuv_ParamList::isEqual(const RWCollectable* other) const {
    // The class check runs before compareTo, so a different class is simply unequal.
    return other && other->isA() == isA() && compareTo(other) == 0;
}

void Nuv_ParamList::saveGuts(RWvostream& os) const {
    // The base fields come first, then the list's own stored form.
    RWCollectable::saveGuts(os);
    // Dropping an all-null array here lets saveList write marker 0 for it.
    checkForValues();
    saveList(os, count_, decls_, values_);
}

void Nuv_ParamList::saveGuts(RWFile& f) const {
    RWCollectable::saveGuts(f);
    checkForValues();
    saveList(f, count_, decls_, values_);
}

void Nuv_ParamList::restoreGuts(RWvistream& is) {
    RWCollectable::restoreGuts(is);
    // The stream restores the base fields, then restoreList replaces everything the list held.
    restoreList(is, count_, decls_, values_);
}

void Nuv_ParamList::restoreGuts(RWFile& f) {
    RWCollectable::restoreGuts(f);
    restoreList(f, count_, decls_, values_);
}

std::ostream& Nuv_ParamList::write(std::ostream& os, Nuv_OstreamIndent& indent,
                                   const Nuv_OutputFormat& format) const {
    // An unknown format is reported and nothing is written.
    if (!format.isKnown()) {
        Nuv_bomb("Unknown format", "nuvParamList", __LINE__, false);
        return os;
    }
    const bool tcl = format.format() == Nuv_OutputFormat::TclListFormat;
    for (int i = 0; i < count_; ++i) {
        // In Tcl list format each position becomes one braced element on its own line.
        if (tcl) os << indent << '{';
        // A position without a declaration still writes its braces and line end.
        if (decls_[i]) decls_[i]->write(os, indent, getValue(i), format);
        if (tcl) os << '}';
        os << '\n';
    }
    return os;
}
