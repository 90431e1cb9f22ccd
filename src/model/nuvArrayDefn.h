// Nuv_ArrayDefn: the dimensions and bounds of an array parameter or array
// connection point, with the name of its declared array type where the
// language gives one.
//
// Array definitions are not shared: each array declaration and each array
// connection-point type owns its own and stores it inline, in the optional
// array definition encoding of Nuv_StoredField.  The class is not a
// collectable and has no virtual operations.
//
// Bounds are kept flat: lower and upper bound of dimension 0, then of
// dimension 1, and so on.  An upper bound of UNBOUNDED (2147483647) means
// that the dimension has no upper bound; it is written as "*".
#ifndef NUV_MODEL_ARRAYDEFN_H
#define NUV_MODEL_ARRAYDEFN_H

#include <climits>
#include <cstddef>
#include <ostream>

#include "nuvHeapText.h"
#include "nuvObjectHeap.h"
#include "nuvRw.h"

class Nuv_OstreamIndent;
class Nuv_OutputFormat;
class Nuv_StoredField;

class Nuv_ArrayDefn {
  public:
    static const int UNBOUNDED = INT_MAX;

    // Takes ownership of `bounds`, an array of 2 x `dimensions` ints
    // allocated with new[].  Copies `actualTypename`; an empty or null name
    // is kept as none.
    // The bounds are copied to the object heap (and the array freed), as is
    // the name: a database holds hundreds of thousands of these, mostly of
    // one dimension, and a general-heap block costs 32 bytes for 8 of
    // bounds.  Throws std::bad_alloc (having freed `bounds`) when there is
    // no memory.
    Nuv_ArrayDefn(int dimensions, int* bounds, const char* actualTypename);
    Nuv_ArrayDefn(const Nuv_ArrayDefn&) = delete;
    Nuv_ArrayDefn& operator=(const Nuv_ArrayDefn&) = delete;
    ~Nuv_ArrayDefn();
    // Definitions come from the object heap (nuvObjectHeap.h).
    static void* operator new(size_t size) { return Nuv_ObjectHeap::allocate(size); }
    static void operator delete(void* p, size_t size) noexcept { Nuv_ObjectHeap::release(p, size); }

    int getNumDimensions() const { return dimensions_; }
    // 2 x the number of dimensions.
    int getNumBounds() const { return 2 * dimensions_; }
    // Bound `i` of the flat bounds array, 0 <= i < getNumBounds() (not
    // checked).
    int getBound(int i) const { return bounds_[i]; }
    // Stores bounds 2 x `dim` and 2 x `dim` + 1 (`dim` not checked).
    void getDimensionBounds(int dim, int& lower, int& upper) const {
        lower = bounds_[2 * dim];
        upper = bounds_[2 * dim + 1];
    }
    // The declared array type's name, or null.
    const char* getActualTypename() const { return actualTypename_.get(); }

    // Orders by the number of bounds, then the bounds pairwise (the
    // difference of the first unequal pair), then the actual type names
    // (none first, then byte-wise); -1, 0 or +1 except for the numeric
    // differences.
    int compareTo(const Nuv_ArrayDefn* other) const;
    bool isEqual(const Nuv_ArrayDefn* other) const { return compareTo(other) == 0; }
    // The number of bounds XOR every bound; the type name does not enter,
    // so definitions that differ only in it hash equal.
    unsigned hash() const;

    // Dimensions (int), the bounds as one int array, the actual type name
    // as a nullable string.  Restoring replaces the contents; a corrupt or
    // short input fails the stream and leaves the definition without
    // bounds (0 dimensions).
    void saveGuts(RWvostream& os) const;
    void saveGuts(RWFile& f) const;
    void restoreGuts(RWvistream& is);
    void restoreGuts(RWFile& f);

    // Format 0: "{" type name "}" ("{}" without one), then per dimension
    // " {" lower " TO " upper "}".  Formats 1 to 3: "[" lower ":" upper per
    // dimension, separated by ",", the type name, "]".  Any other format is
    // reported as "Unknown format" and writes nothing.  Returns `os`.
    std::ostream& write(std::ostream& os, Nuv_OstreamIndent& indent,
                        const Nuv_OutputFormat& format) const;

  private:
    friend class Nuv_StoredField;  // creates definitions while restoring
    friend class Nuv_ModelTestAccess;

    // An empty definition to restore into.
    Nuv_ArrayDefn();
    void clear();

    int dimensions_;
    int* bounds_;                  // owned, 2 x dimensions_ entries on the
                                   // object heap, or null
    Nuv_HeapText actualTypename_;  // owned, or none
};

#endif  // NUV_MODEL_ARRAYDEFN_H
