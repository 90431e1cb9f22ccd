/*
 * Keeps the ordered, owned declarations of one connection-point list as a counted array of
 * pointers, any of which may be null. After the counted constructor, setNPVar fills the positions.
 * clear deletes every declaration the list holds, and the destructor and both restoreGuts call it.
 * compareTo and hash walk the array in position order, so two lists compare equal only when equal
 * declarations sit at the same positions. Saving writes the count and then each entry as a stored
 * object; restoring reads them back into a freshly allocated array.
 */
#include "nuvNPVarList.h"

#include "nuvAssert.h"
#include "nuvObjectHeap.h"
#include "nuvNPVarDecl.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvStoredField.h"
#include "qoSupport.h"

NUV_DEFINE_COLLECTABLE(Nuv_NPVarList, NUV_CLASSID_NPVARLIST)

Nuv_NPVarList::Nuv_NPVarList() : count_(0), decls_(nullptr) {}

// A negative count is stored as 0, and the array is sized from the clamped count_, which member
// order guarantees is set first.
Nuv_NPVarList::Nuv_NPVarList(int count)
    : count_(count > 0 ? count : 0), decls_(Nuv_ObjectHeap::newArray<Nuv_NPVarDecl*>(count_)) {}

Nuv_NPVarList::~Nuv_NPVarList() { clear(); }

// Deletes each entry, then the array with the same count it was made with; resetting both fields
// lets clear run twice in a row, as restoreGuts does on failure.
void Nuv_NPVarList::clear() {
    if (decls_) {
        for (int i = 0; i < count_; ++i) delete decls_[i];
        Nuv_ObjectHeap::deleteArray(decls_, count_);
    }
    count_ = 0;
    decls_ = nullptr;
}

void Nuv_NPVarList::init() { Nuv_NPVarList::init_rw(); }

void Nuv_NPVarList::setNPVar(int i, Nuv_NPVarDecl* decl) {
    // Storing the pointer already at i deletes nothing; without this check that declaration would
    // be freed while still left in the array.
    if (decls_[i] != decl) delete decls_[i];
    decls_[i] = decl;
}

const Nuv_NPVarDecl* Nuv_NPVarList::findNPVar(const char* name) const {
    if (!name) return nullptr;
    // Linear search in position order; empty positions are skipped, and when names differ only in
    // case the earliest match wins.
    for (int i = 0; i < count_; ++i) {
        const Nuv_NPVarDecl* d = decls_[i];
        if (d && qo_stricmp(d->getName(), name) == 0) return d;
    }
    return nullptr;
}

// -------------------------------------------------------------- comparison

int Nuv_NPVarList::compareTo(const RWCollectable* other) const {
    if (int c = Nuv_Sharable::compareTo(other)) return c;
    const Nuv_NPVarList* o = static_cast<const Nuv_NPVarList*>(other);
    // Lists of 3 and 5 declarations give -2 before any declaration is looked at.
    if (int d = count_ - o->count_) return d;
    for (int i = 0; i < count_; ++i) {
        const Nuv_NPVarDecl* a = decls_[i];
        const Nuv_NPVarDecl* b = o->decls_[i];
        // The same pointer, or two empty positions, counts as equal without calling compareTo.
        if (a == b) continue;
        if (!a) return -1;
        if (!b) return 1;
        if (int c = a->compareTo(b)) return c;
    }
    return 0;
}

unsigned Nuv_NPVarList::hash() const {
    unsigned h = Nuv_Sharable::hash() ^ static_cast<unsigned>(count_);
    for (int i = 0; i < count_; ++i) {
        // Empty positions add nothing to the hash.
        if (decls_[i]) h ^= decls_[i]->hash();
    }
    return h;
}

bool Nuv_NPVarList::isEqual(const RWCollectable* other) const { return compareTo(other) == 0; }

// ------------------------------------------------------------- persistence

template <class O>
static void saveDecls(O& out, int count, Nuv_NPVarDecl* const* decls) {
    // Each entry is written as a collectable pointer, null entries included, so every position
    // keeps its place on restore.
    for (int i = 0; i < count; ++i) out << static_cast<const RWCollectable*>(decls[i]);
}

void Nuv_NPVarList::saveGuts(RWvostream& os) const {
    Nuv_Sharable::saveGuts(os);
    os << count_;
    saveDecls(os, count_, decls_);
}

void Nuv_NPVarList::saveGuts(RWFile& f) const {
    Nuv_Sharable::saveGuts(f);
    f.Write(count_);
    saveDecls(f, count_, decls_);
}

// Reads the count and the declarations into an emptied list.  The array
// is in place (entries none) before the first declaration is read, so the
// list stays whole when a restore throws half-way.  False when the input
// is short or corrupt.
template <class I>
static bool restoreDecls(I& in, int& count, Nuv_NPVarDecl**& decls) {
    // Every stored object takes at least its one-byte tag.
    int n = Nuv_StoredField::restoreCount(in, 1);
    // The 1 is the smallest stored size of one entry, which lets restoreCount turn down counts the
    // input cannot hold.
    if (n < 0) return false;
    // The array and count are set before any entry is read, so clear can free whatever was
    // restored when reading stops early.
    decls = Nuv_ObjectHeap::newArray<Nuv_NPVarDecl*>(n);
    count = n;
    for (int i = 0; i < n; ++i) {
        Nuv_StoredField::restoreObjectById(in, decls[i], NUV_CLASSID_NPVARDECL, "Nuv_NPVarDecl");
        // Stops at the first entry on which the stream fails; the caller then empties the whole
        // list.
        if (!in.good()) return false;
    }
    return true;
}

void Nuv_NPVarList::restoreGuts(RWvistream& is) {
    Nuv_Sharable::restoreGuts(is);
    clear();
    // A failed read leaves an empty list rather than a partly filled one.
    if (!restoreDecls(is, count_, decls_)) clear();
}

void Nuv_NPVarList::restoreGuts(RWFile& f) {
    Nuv_Sharable::restoreGuts(f);
    clear();
    if (!restoreDecls(f, count_, decls_)) clear();
}

// --------------------------------------------------------------- text forms

std::ostream& Nuv_NPVarList::write(std::ostream& os, Nuv_OstreamIndent& indent,
                                   const Nuv_OutputFormat& format) const {
    if (!format.isKnown()) {
        // Errors are reported under the declaration's source name.
        Nuv_bomb("Unknown format", "nuvNPVarDecl", __LINE__, false);
        return os;
    }
    bool tcl = format.format() == Nuv_OutputFormat::TclListFormat;
    bool debug = format.format() == Nuv_OutputFormat::DebugTextFormat;
    if (debug) {
        os << indent << "npvar list defn @" << static_cast<const void*>(this)
           << " (count = " << refCount() << ")\n";
        ++indent;
    }
    for (int i = 0; i < count_; ++i) {
        os << indent;
        if (tcl) os << '{';
        // An empty position still gets its own line, and in Tcl an empty pair of braces.
        if (decls_[i]) decls_[i]->write(os, indent, format);
        if (tcl) os << '}';
        os << '\n';
    }
    if (debug) --indent;
    return os;
}
