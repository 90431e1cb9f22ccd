// Nuv_ParamList: an ordered list of parameter declarations, each position
// optionally paired with a value (its default or given value).  A
// template's arguments, externals and locals and the fields of a structure
// or union type are parameter lists.
//
// The declarations of this class are implemented together with the
// parameter declarations (Nuv_ParamDecl and its subclasses).
//
// Ownership: the list owns its declarations, its values and both arrays.
// A values array whose entries are all none is the same as no values
// array: checkForValues() drops such an array, and numValues(), compareTo(),
// hash() and both saveGuts() call it first, so these operations may drop
// the array even on a list that is otherwise read-only.
//
// After the collectable slots the class adds two virtual operations,
// findSimpleParam() and write(), in that order.
//
// Stored form: count (int); each declaration as a stored object; then the
// int 0 when there are no values, otherwise the count (int) followed by
// each value as a stored object (a none entry as a null object).
// Restoring reads the same form: counts go through
// Nuv_StoredField::restoreCount before anything is allocated, and every
// stored declaration must be a Nuv_ParamDecl and every value a Nuv_Value
// (Nuv_StoredField::restoreObject), otherwise RWxmsg is thrown.  A values
// count other than 0 or the count fails the stream.
#ifndef NUV_MODEL_PARAMLIST_H
#define NUV_MODEL_PARAMLIST_H

#include <ostream>

#include "nuvRWCollectable.h"

class Nuv_OstreamIndent;
class Nuv_OutputFormat;
class Nuv_ParamDecl;
class Nuv_Value;

class Nuv_ParamList : public Nuv_RWCollectable {
    NUV_DECLARE_COLLECTABLE(Nuv_ParamList)

  public:
    // An empty list (count 0, no arrays) to restore into.
    Nuv_ParamList();
    // A list of `count` positions: both arrays are allocated with every
    // entry none; the builder fills each position with setParam().
    explicit Nuv_ParamList(int count);
    Nuv_ParamList(const Nuv_ParamList&) = delete;
    Nuv_ParamList& operator=(const Nuv_ParamList&) = delete;
    // Deletes every declaration, every value present and both arrays.
    ~Nuv_ParamList() override;

    // Registers the class with the factory.
    static void init();

    int numParams() const;
    // 0 when no values array remains after checkForValues(), otherwise the
    // count.
    int numValues() const;
    // Declaration `i`, 0 <= i < numParams() (not checked).
    const Nuv_ParamDecl* getDecl(int i) const;
    // Value `i`, or none when there is no values array (not checked).
    const Nuv_Value* getValue(int i) const;
    // Stores `decl` and `value` (either may be null) at position `i`,
    // taking ownership of both (`i` not checked).  What the position held
    // before is deleted; a values array that checkForValues() dropped is
    // made again for a value.
    void setParam(int i, Nuv_ParamDecl* decl, Nuv_Value* value);
    // Drops a values array whose entries are all none.
    void checkForValues() const;

    // The first declaration whose name equals `name` ignoring case, or
    // null.  When one is found and `value` is given, `*value` receives the
    // value at the same position (none without a values array); when none
    // is found `*value` is left as it was.
    virtual const Nuv_ParamDecl* findSimpleParam(const char* name, const Nuv_Value** value) const;

    // Count, effective value count, the declarations pairwise, then the
    // values (a list without values first; none entries before present
    // ones).
    int compareTo(const RWCollectable* other) const override;
    // Count XOR every declaration's hash XOR the effective value count XOR
    // every present value's hash.
    unsigned hash() const override;
    // True exactly when compareTo() gives 0.
    bool isEqual(const RWCollectable* other) const override;

    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    // For each position: in format 0 the indentation and "{", the
    // declaration's write with the position's value, in format 0 "}", then
    // a line end.  An empty list writes nothing; any other format is
    // reported as "Unknown format".  Returns `os`.
    virtual std::ostream& write(std::ostream& os, Nuv_OstreamIndent& indent,
                                const Nuv_OutputFormat& format) const;

  private:
    int count_;
    Nuv_ParamDecl** decls_;       // owned array of owned declarations
    mutable Nuv_Value** values_;  // owned array of owned values (entries may
                                  // be none), or null
};

#endif  // NUV_MODEL_PARAMLIST_H
