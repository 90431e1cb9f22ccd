/*
 * Implements the shared netlist: an array of node names taken from the object heap, filled through
 * setNode(). compareTo() and hash() let the shared table find an equal netlist. The count and
 * nodes are saved and restored in the same order through either stream kind, using one template
 * per direction. write() renders the nodes as Tcl list elements or as plain lines. clear() is the
 * one place that frees the nodes; the destructor and every restore rely on it, so count_ must
 * always be the real length of nodes_.
 */
#include "nuvNetlist.h"

#include <cstring>
#include <memory>

#include "nuvAssert.h"
#include "nuvObjectHeap.h"
#include "nuvHash.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvStoredField.h"
#include "nuvUtil.h"

NUV_DEFINE_COLLECTABLE(Nuv_Netlist, NUV_CLASSID_NETLIST)

Nuv_Netlist::Nuv_Netlist() : count_(0), nodes_(nullptr) {}

// Clamping both members from the same test keeps count_ at 0 exactly when nodes_ is null, which
// clear() and the loops rely on.
Nuv_Netlist::Nuv_Netlist(int count)
    : count_(count > 0 ? count : 0),
      nodes_(count > 0 ? Nuv_ObjectHeap::newArray<char*>(count) : nullptr) {}

Nuv_Netlist::~Nuv_Netlist() { clear(); }

void Nuv_Netlist::clear() {
    // Each entry is freed before the array, and the array is freed with the count it was made
    // with; resetting both members afterwards lets clear() run again harmlessly.
    if (nodes_) {
        for (int i = 0; i < count_; ++i) Nuv_ObjectHeap::deleteText(nodes_[i]);
        Nuv_ObjectHeap::deleteArray(nodes_, count_);
    }
    count_ = 0;
    nodes_ = nullptr;
}

void Nuv_Netlist::init() { Nuv_Netlist::init_rw(); }

// Node names are the netlist's own, so they come from the object heap, like
// the netlist; a missing or empty name is kept as none.
void Nuv_Netlist::setNode(int i, const char* name) {
    // The copy is made before the old node is freed, so passing the node's own current text still
    // copies live memory.
    char* copy = name && *name ? Nuv_ObjectHeap::copyText(name) : nullptr;
    Nuv_ObjectHeap::deleteText(nodes_[i]);
    nodes_[i] = copy;
}

// -------------------------------------------------------------- comparison

int Nuv_Netlist::compareTo(const RWCollectable* other) const {
    // The base compares class identity first; only when that matches is the static_cast to a
    // netlist valid.
    if (int c = Nuv_Sharable::compareTo(other)) return c;
    const Nuv_Netlist* o = static_cast<const Nuv_Netlist*>(other);
    // Counts are never negative, so this subtraction cannot overflow; 3 nodes against 5 gives -2,
    // a sign rather than -1.
    if (int d = count_ - o->count_) return d;
    for (int i = 0; i < count_; ++i) {
        const char* a = nodes_[i];
        const char* b = o->nodes_[i];
        // Equal pointers, including two nones, match without strcmp, which never sees null.
        if (a == b) continue;
        if (!a) return -1;
        if (!b) return 1;
        int c = std::strcmp(a, b);
        if (c) return c < 0 ? -1 : 1;
    }
    return 0;
}

unsigned Nuv_Netlist::hash() const {
    // XOR ignores order, so ["a","b"] and ["b","a"] hash alike; equal netlists still always hash
    // equal.
    unsigned h = static_cast<unsigned>(count_);
    for (int i = 0; i < count_; ++i) h ^= Nuv_Hash::hash(nodes_[i]);
    return h;
}

bool Nuv_Netlist::isEqual(const RWCollectable* other) const { return compareTo(other) == 0; }

// ------------------------------------------------------------- persistence

template <class O>
static void saveNodes(O& out, int count, char* const* nodes) {
    for (int i = 0; i < count; ++i) Nuv_StoredField::saveString(out, nodes[i]);
}

void Nuv_Netlist::saveGuts(RWvostream& os) const {
    Nuv_Sharable::saveGuts(os);
    os << count_;
    saveNodes(os, count_, nodes_);
}

void Nuv_Netlist::saveGuts(RWFile& f) const {
    Nuv_Sharable::saveGuts(f);
    f.Write(count_);
    saveNodes(f, count_, nodes_);
}

// Reads the count and the nodes into an emptied netlist.  A stored none is
// a node given as an empty text; a short input shows as a failed stream.
// False when the input is short or corrupt.
template <class I>
static bool restoreNodes(I& in, int& count, char**& nodes) {
    int n = Nuv_StoredField::restoreCount(in, 1);
    if (n < 0) return false;
    if (n == 0) return true;
    // count is set right after allocating, so a later failure lets clear() free the partly filled
    // array at its true size.
    nodes = Nuv_ObjectHeap::newArray<char*>(n);
    count = n;
    for (int i = 0; i < n; ++i) {
        // The restored text is released here and its copy taken from the object heap, the heap
        // clear() frees into.
        std::unique_ptr<char[]> text(Nuv_StoredField::restoreString(in));
        // Stopping at the first failed read leaves later entries unfilled; the caller then clears
        // them all.
        if (!in.good()) return false;
        if (text) nodes[i] = Nuv_ObjectHeap::copyText(text.get());
    }
    return true;
}

void Nuv_Netlist::restoreGuts(RWvistream& is) {
    Nuv_Sharable::restoreGuts(is);
    // Clearing first frees any nodes held before the restore.
    clear();
    if (!restoreNodes(is, count_, nodes_)) clear();
}

void Nuv_Netlist::restoreGuts(RWFile& f) {
    Nuv_Sharable::restoreGuts(f);
    clear();
    if (!restoreNodes(f, count_, nodes_)) clear();
}

// --------------------------------------------------------------- text forms

std::ostream& Nuv_Netlist::write(std::ostream& os, Nuv_OstreamIndent& indent,
                                 const Nuv_OutputFormat& format) const {
    switch (format.format()) {
        case Nuv_OutputFormat::TclListFormat:
            for (int i = 0; i < count_; ++i) {
                os << indent;
                // As a list element, a name with blanks or braces stays one element; none becomes
                // an empty element.
                Nuv::writeStringAsTclListElement(os, nodes_[i] ? nodes_[i] : "", true, false);
                os << '\n';
            }
            break;
        case Nuv_OutputFormat::ResolvedTextFormat:
        case Nuv_OutputFormat::ReferenceTextFormat:
        case Nuv_OutputFormat::DebugTextFormat: {
            bool debug = format.format() == Nuv_OutputFormat::DebugTextFormat;
            if (debug) {
                os << indent << "netlist defn @" << static_cast<const void*>(this)
                   << " (count = " << refCount() << ")\n";
                // Nodes nest one level under the header; the decrement below returns the caller's
                // indentation.
                ++indent;
            }
            for (int i = 0; i < count_; ++i) {
                os << indent << (nodes_[i] ? nodes_[i] : "") << '\n';
            }
            if (debug) --indent;
            break;
        }
        default:
            Nuv_bomb("Unknown format", "nuvNetlist", __LINE__, false);
            break;
    }
    return os;
}
