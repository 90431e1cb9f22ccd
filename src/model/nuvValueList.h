// Nuv_ValueList: a list of values (identity 27).  Only restoring creates
// one inside the library.
//
// Ownership: the list owns its values array and every value in it; entries
// may be none.  A values array whose entries are all none is dropped
// before saving.
//
// Equality: equal counts and the values pairwise isEqual (two none entries
// are equal).  Hash: the count XOR the hash of every value present.
// compareTo is refused: it reports "Nuv_ValueList::compareTo() called"
// (source nuvValueList) and gives 0.
//
// Stored form: the count (int); then the int 0 when there are no values,
// otherwise the count again followed by each value as a stored object (a
// none entry as a null object).  Restoring reads the same form.
#ifndef NUV_MODEL_VALUELIST_H
#define NUV_MODEL_VALUELIST_H

#include "nuvRWCollectable.h"

class Nuv_Value;

class Nuv_ValueList : public Nuv_RWCollectable {
    NUV_DECLARE_COLLECTABLE(Nuv_ValueList)

  public:
    // An empty list (count 0, no values).
    Nuv_ValueList();
    // Takes ownership of `values` (new[], `count` entries, or null) and of
    // every value in it.
    Nuv_ValueList(int count, Nuv_Value** values);
    Nuv_ValueList(const Nuv_ValueList&) = delete;
    Nuv_ValueList& operator=(const Nuv_ValueList&) = delete;
    // Deletes every value present and the array.
    ~Nuv_ValueList() override;

    int numValues() const { return count_; }
    // Value `i` (may be none), or none when there is no values array (`i`
    // not checked).
    const Nuv_Value* getValue(int i) const { return values_ ? values_[i] : nullptr; }

    int compareTo(const RWCollectable* other) const override;
    unsigned hash() const override;
    bool isEqual(const RWCollectable* other) const override;

    // Restoring replaces the contents.  Every stored value must be a
    // Nuv_Value, otherwise RWxmsg is thrown.  A corrupt count, or a second
    // count that differs from the first, fails the stream.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

  private:
    // True when there is a values array with at least one value present.
    bool hasValues() const;
    template <class S>
    void restoreValues(S& s);
    void clear();

    int count_;
    Nuv_Value** values_;  // owned array of owned values (may be none), or null
};

#endif  // NUV_MODEL_VALUELIST_H
