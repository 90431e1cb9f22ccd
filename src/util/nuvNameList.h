// Nuv_NameList: a list of template names, as searches return it.  Its
// elements are RWCollectableString objects, one per name, which the list
// owns: the destructor deletes them (clearAndDestroy() deletes them early;
// clear(), remove() and get() hand them back to the caller).  A search
// hands a new list to its caller, who owns it.
//
// Nuv_NameListIterator walks such a list with the iterator operations of
// RWDlistCollectablesIterator (operator(), reset, findNext) and reads the
// name at its position with getName().
#ifndef NUV_UTIL_NAMELIST_H
#define NUV_UTIL_NAMELIST_H

#include "nuvRw.h"

class Nuv_NameList : public RWDlistCollectables {
  public:
    Nuv_NameList();
    Nuv_NameList(const Nuv_NameList&) = delete;
    Nuv_NameList& operator=(const Nuv_NameList&) = delete;
    // Deletes every element.
    ~Nuv_NameList() override;

    // Appends a new RWCollectableString holding a copy of `name` (null:
    // the empty text) and returns it.
    RWCollectableString* appendName(const char* name);
};

class Nuv_NameListIterator : public RWDlistCollectablesIterator {
  public:
    // Positioned before the first element.
    explicit Nuv_NameListIterator(Nuv_NameList& list);
    ~Nuv_NameListIterator() override;

    // The text of the element at the current position, or null when there
    // is none (before the first advance, past the end, or an element that
    // is not an RWCollectableString).  Does not advance; valid while the
    // element lives.
    const char* getName() const;
};

#endif  // NUV_UTIL_NAMELIST_H
