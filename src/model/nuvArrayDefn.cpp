/*
 * Keeps an array's dimension count, flat bounds and optional type name on the object heap, and
 * gives them ordering, hashing, storage and text output. The constructor copies the caller's
 * bounds onto the object heap through adoptBounds. clear releases that block with a size
 * recomputed from dimensions_, so dimensions_ must always match the block. Both stored forms share
 * restoreArrayFields, which fills the members directly. restoreGuts clears before a read and again
 * after a failed one, so a failure leaves zero dimensions.
 */
#include "nuvArrayDefn.h"

#include <climits>
#include <cstring>
#include <memory>

#include "nuvAssert.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvStoredField.h"
#include "nuvUtil.h"

namespace {
// A copy of the `n` ints at `bounds` on the object heap (null for n <= 0);
// `bounds`, a new[] array, is freed in every case.
int* adoptBounds(int n, int* bounds) {
    // The unique_ptr frees the caller's array on every path, including when the object-heap
    // allocation throws.
    std::unique_ptr<int[]> given(bounds);
    if (n <= 0 || !bounds) return nullptr;
    int* copy = Nuv_ObjectHeap::newArray<int>(static_cast<size_t>(n));
    std::memcpy(copy, bounds, static_cast<size_t>(n) * sizeof(int));
    return copy;
}
}  // namespace

// bounds_ is initialised through getNumBounds(), which reads dimensions_; this works only because
// dimensions_ is declared before bounds_ in the class.
Nuv_ArrayDefn::Nuv_ArrayDefn(int dimensions, int* bounds, const char* actualTypename)
    : dimensions_(dimensions),
      bounds_(adoptBounds(getNumBounds(), bounds)),
      actualTypename_(actualTypename && actualTypename[0] != '\0' ? actualTypename : nullptr) {}

Nuv_ArrayDefn::Nuv_ArrayDefn() : dimensions_(0), bounds_(nullptr) {}

Nuv_ArrayDefn::~Nuv_ArrayDefn() { clear(); }

void Nuv_ArrayDefn::clear() {
    // The release size is recomputed from dimensions_, so dimensions_ is reset only after the
    // block is freed.
    if (bounds_) Nuv_ObjectHeap::deleteArray(bounds_, static_cast<size_t>(getNumBounds()));
    actualTypename_.assign(nullptr);
    dimensions_ = 0;
    bounds_ = nullptr;
}

// Bounds may lie anywhere in the int range, so their difference is taken
// wide and kept within int with its sign.
static int clampedDifference(int a, int b) {
    // Example: a = INT_MAX and b = -1 give 2147483648, which clamps to INT_MAX instead of wrapping
    // to a negative result.
    long long d = static_cast<long long>(a) - b;
    if (d > INT_MAX) return INT_MAX;
    if (d < INT_MIN) return INT_MIN;
    return static_cast<int>(d);
}

int Nuv_ArrayDefn::compareTo(const Nuv_ArrayDefn* other) const {
    int n = getNumBounds();
    // Bound counts differ by an even number: one dimension against two gives 2 - 4 = -2.
    if (int d = n - other->getNumBounds()) return d;
    for (int i = 0; i < n; ++i) {
        // Example: bounds {1,10} against {1,20} return 10 - 20 = -10.
        if (bounds_[i] != other->bounds_[i])
            return clampedDifference(bounds_[i], other->bounds_[i]);
    }
    const char* a = actualTypename_.get();
    const char* b = other->actualTypename_.get();
    // Equal pointers, including both null, tie; otherwise a missing name orders first.
    if (a == b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    int c = std::strcmp(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

unsigned Nuv_ArrayDefn::hash() const {
    int n = getNumBounds();
    // Example: one dimension with bounds 0 and 10 gives 2 ^ 0 ^ 10 = 8.
    unsigned h = static_cast<unsigned>(n);
    if (n >= 1) {
        for (int i = 0; i < n; ++i) h ^= static_cast<unsigned>(bounds_[i]);
    }
    return h;
}

void Nuv_ArrayDefn::saveGuts(RWvostream& os) const {
    os << dimensions_;
    // Bounds are written only when there are any, which matches restoreArrayFields: it reads 2 x
    // dims ints only when dims > 0.
    if (bounds_ && dimensions_ > 0) os.put(bounds_, static_cast<size_t>(getNumBounds()));
    Nuv_StoredField::saveString(os, actualTypename_.get());
}

void Nuv_ArrayDefn::saveGuts(RWFile& f) const {
    f.Write(dimensions_);
    if (bounds_ && dimensions_ > 0) f.Write(bounds_, static_cast<size_t>(getNumBounds()));
    Nuv_StoredField::saveString(f, actualTypename_.get());
}

namespace {
bool readInts(RWvistream& is, int* p, size_t n) {
    is.get(p, n);
    return is.good();
}
bool readInts(RWFile& f, int* p, size_t n) { return f.Read(p, n) && f.good(); }
void fail(RWvistream& is) { is.setstate(RWvios::failbit); }
void fail(RWFile& f) { f.SetError(); }
}  // namespace

// Each dimension holds two stored ints, at least four bytes of input in
// every form, which bounds the allocation by the input's size.
template <class I>
static bool restoreArrayFields(I& in, int& dimensions, int*& bounds, Nuv_HeapText& name) {
    int dims = Nuv_StoredField::restoreCount(in, 4);
    if (dims < 0) return false;
    // Rejecting more than INT_MAX / 2 keeps 2 x dimensions, and so getNumBounds(), within int.
    if (dims > INT_MAX / 2) {
        fail(in);
        return false;
    }
    // dimensions is set before the block is allocated, so that clear(), called on failure, frees
    // the block with the matching size.
    dimensions = dims;
    if (dims > 0) {
        bounds = Nuv_ObjectHeap::newArray<int>(2 * static_cast<size_t>(dims));
        if (!readInts(in, bounds, 2 * static_cast<size_t>(dims))) return false;
    }
    name.adopt(Nuv_StoredField::restoreString(in));
    return in.good();
}

void Nuv_ArrayDefn::restoreGuts(RWvistream& is) {
    clear();
    // The first clear drops the old contents; the second discards a partly read definition,
    // leaving zero dimensions and no bounds.
    if (!restoreArrayFields(is, dimensions_, bounds_, actualTypename_)) clear();
}

void Nuv_ArrayDefn::restoreGuts(RWFile& f) {
    clear();
    if (!restoreArrayFields(f, dimensions_, bounds_, actualTypename_)) clear();
}

static void writeUpper(std::ostream& os, int upper) {
    if (upper == Nuv_ArrayDefn::UNBOUNDED) {
        os << '*';
    } else {
        os << upper;
    }
}

std::ostream& Nuv_ArrayDefn::write(std::ostream& os, Nuv_OstreamIndent&,
                                   const Nuv_OutputFormat& format) const {
    switch (format.format()) {
        case Nuv_OutputFormat::TclListFormat:
            // Example: one dimension from 0 to UNBOUNDED, named T, gives "{T} {0 TO *}".
            os << '{' << (actualTypename_.isNone() ? "" : actualTypename_.get()) << "} ";
            for (int d = 0; d < dimensions_; ++d) {
                if (d > 0) os << ' ';
                os << '{' << bounds_[2 * d] << " TO ";
                writeUpper(os, bounds_[2 * d + 1]);
                os << '}';
            }
            break;
        case Nuv_OutputFormat::ResolvedTextFormat:
        case Nuv_OutputFormat::ReferenceTextFormat:
        case Nuv_OutputFormat::DebugTextFormat:
            os << '[';
            for (int d = 0; d < dimensions_; ++d) {
                if (d > 0) os << ',';
                // Example: bounds 1,10 and 0,UNBOUNDED without a name give "[1:10,0:*]"; a name
                // follows the last bound directly.
                os << bounds_[2 * d] << ':';
                writeUpper(os, bounds_[2 * d + 1]);
            }
            if (!actualTypename_.isNone()) os << actualTypename_.get();
            os << ']';
            break;
        default:
            Nuv_bomb("Unknown format", "nuvTypeDefn", __LINE__, false);
            break;
    }
    return os;
}
