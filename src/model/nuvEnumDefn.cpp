/*
 * Holds the enumerators of an enumeration definition as an owned array of owned C strings with its
 * count. Equal definitions are found by comparing and hashing their contents. Each pair of
 * saveGuts and restoreGuts overloads runs the Nuv_TypeDefn part first, then one template helper
 * shared by both stream kinds (RWvostream/RWvistream and RWFile), so both stored forms hold the
 * same fields in the same order. clear is the one place that frees storage; the destructor and
 * both restores go through it, and it leaves count 0 and a null array.
 */
#include "nuvEnumDefn.h"

#include <cstring>

#include "nuvAssert.h"
#include "nuvHash.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvStoredField.h"
#include "nuvUtil.h"
#include "qoSupport.h"

NUV_DEFINE_COLLECTABLE(Nuv_EnumDefn, NUV_CLASSID_ENUMDEFN)

Nuv_EnumDefn::Nuv_EnumDefn() : count_(0), enumerators_(nullptr) {}

Nuv_EnumDefn::Nuv_EnumDefn(int count, char** enumerators)
    : count_(count), enumerators_(enumerators) {}

Nuv_EnumDefn::~Nuv_EnumDefn() { clear(); }

// Frees each string and then the array, and resets both fields so that clear can be called again,
// as restoreGuts does on failure.
void Nuv_EnumDefn::clear() {
    if (enumerators_) {
        for (int i = 0; i < count_; ++i) delete[] enumerators_[i];
        delete[] enumerators_;
    }
    count_ = 0;
    enumerators_ = nullptr;
}

int Nuv_EnumDefn::findEnumerator(const char* name) const {
    // A null name, an empty definition or a missing array all give -1 without looking at any
    // enumerator.
    if (!name || count_ < 1 || !enumerators_) return -1;
    for (int i = 0; i < count_; ++i) {
        if (qo_stricmp(enumerators_[i], name) == 0) return i;
    }
    return -1;
}

int Nuv_EnumDefn::compareTo(const RWCollectable* other) const {
    if (int c = Nuv_Sharable::compareTo(other)) return c;
    const Nuv_EnumDefn* o = static_cast<const Nuv_EnumDefn*>(other);
    // The count difference is returned as it is: 2 enumerators against 5 gives -3, not -1.
    if (int d = count_ - o->count_) return d;
    for (int i = 0; i < count_; ++i) {
        int c = std::strcmp(enumerators_[i], o->enumerators_[i]);
        if (c != 0) return c < 0 ? -1 : 1;
    }
    return 0;
}

unsigned Nuv_EnumDefn::hash() const {
    // XOR does not depend on order, so {a,b} and {b,a} hash alike; compareTo still tells them
    // apart.
    unsigned h = Nuv_Sharable::hash() ^ static_cast<unsigned>(count_);
    for (int i = 0; i < count_; ++i) h ^= Nuv_Hash::hash(enumerators_[i]);
    return h;
}

template <class O>
static void saveEnumerators(O& out, int count, char* const* enumerators) {
    for (int i = 0; i < count; ++i) Nuv_StoredField::saveString(out, enumerators[i]);
}

void Nuv_EnumDefn::saveGuts(RWvostream& os) const {
    Nuv_TypeDefn::saveGuts(os);
    os << count_;
    saveEnumerators(os, count_, enumerators_);
}

void Nuv_EnumDefn::saveGuts(RWFile& f) const {
    Nuv_TypeDefn::saveGuts(f);
    f.Write(count_);
    saveEnumerators(f, count_, enumerators_);
}

namespace {
// Puts the error into the input object's own error state, so the caller sees a failed stream or
// file after a missing enumerator.
void fail(RWvistream& is) { is.setstate(RWvios::failbit); }
void fail(RWFile& f) { f.SetError(); }
}  // namespace

// Reads the count and the enumerators.  A definition never holds a missing
// enumerator: a stored none is corrupt input.  On any failure the
// definition is left empty.
template <class I>
static bool restoreEnumerators(I& in, int& count, char**& enumerators) {
    // A negative count means restoreCount rejected the stored count; the 1 is passed as the least
    // number of bytes each enumerator takes.
    int n = Nuv_StoredField::restoreCount(in, 1);
    if (n < 0) return false;
    // A stored count of 0 is valid and leaves the definition empty, with a null array.
    if (n == 0) return true;
    // The array is zero-filled and the count is set before the strings are read, so clear can free
    // a partly read array if this helper fails.
    enumerators = new char*[n]();
    count = n;
    for (int i = 0; i < n; ++i) {
        enumerators[i] = Nuv_StoredField::restoreString(in);
        if (!enumerators[i]) {
            fail(in);
            return false;
        }
    }
    return true;
}

void Nuv_EnumDefn::restoreGuts(RWvistream& is) {
    Nuv_TypeDefn::restoreGuts(is);
    // The old contents are freed first, because restoreEnumerators writes the fields without
    // freeing what was there.
    clear();
    if (!restoreEnumerators(is, count_, enumerators_)) clear();
}

void Nuv_EnumDefn::restoreGuts(RWFile& f) {
    Nuv_TypeDefn::restoreGuts(f);
    clear();
    if (!restoreEnumerators(f, count_, enumerators_)) clear();
}

void Nuv_EnumDefn::writeBraced(std::ostream& os, bool tclList) const {
    os << " {";
    for (int i = 0; i < count_; ++i) {
        if (tclList) {
            if (i > 0) os << ' ';
            Nuv::writeStringAsTclListElement(os, enumerators_[i], true, false);
        } else {
            if (i > 0) os << ',';
            os << enumerators_[i];
        }
    }
    os << '}';
}

std::ostream& Nuv_EnumDefn::write(std::ostream& os, Nuv_OstreamIndent& indent,
                                  const Nuv_OutputFormat& format) const {
    switch (format.format()) {
        case Nuv_OutputFormat::TclListFormat:
            writeBraced(os, true);
            break;
        case Nuv_OutputFormat::ResolvedTextFormat:
            writeBraced(os, false);
            break;
        case Nuv_OutputFormat::ReferenceTextFormat:
        case Nuv_OutputFormat::DebugTextFormat:
            // The reference count is printed, so this debug form shows how many holders share the
            // definition.
            os << indent << "enumdefn @" << static_cast<const void*>(this)
               << " (count = " << refCount() << ')';
            writeBraced(os, false);
            os << '\n';
            break;
        // Nothing is written for an unknown format; Nuv_bomb is called with false as its last
        // argument.
        default:
            Nuv_bomb("Unknown format", "nuvTypeDefn", __LINE__, false);
            break;
    }
    return os;
}
