// Nuv_NPVarList: the ordered connection points of a template, a shareable
// definition kept once per database in the connection-point shared table
// (class identity 49).
//
// Sharing: two lists are equal when they hold equal declarations
// (Nuv_NPVarDecl::compareTo: same names byte by byte, same kinds) in the
// same order.  Looking a declaration up by name (findNPVar) ignores case.
//
// Ownership: the list owns its array and every declaration in it.
//
// Stored form: count (int), then each declaration as a stored object.
#ifndef NUV_MODEL_NPVARLIST_H
#define NUV_MODEL_NPVARLIST_H

#include <ostream>

#include "nuvSharable.h"

class Nuv_NPVarDecl;

class Nuv_NPVarList : public Nuv_Sharable {
    NUV_DECLARE_COLLECTABLE(Nuv_NPVarList)

  public:
    // An empty list (count 0, no array) to restore into.
    Nuv_NPVarList();
    // A list of `count` positions, every one none until setNPVar() fills
    // it; a negative count is taken as 0.
    explicit Nuv_NPVarList(int count);
    Nuv_NPVarList(const Nuv_NPVarList&) = delete;
    Nuv_NPVarList& operator=(const Nuv_NPVarList&) = delete;
    // Deletes every declaration and the array.
    ~Nuv_NPVarList() override;

    // Registers the class with the factory.
    static void init();

    int numNPVars() const { return count_; }
    // Declaration `i`, 0 <= i < numNPVars() (not checked); null for a
    // position not filled.
    const Nuv_NPVarDecl* getDecl(int i) const { return decls_[i]; }
    // Stores `decl` at position `i` (not checked), taking ownership of it;
    // a declaration already there is deleted.
    void setNPVar(int i, Nuv_NPVarDecl* decl);
    // The first declaration whose name equals `name` ignoring case, or null.
    const Nuv_NPVarDecl* findNPVar(const char* name) const;

    // Class identity; count; the declarations pairwise by their compareTo
    // (a position not filled orders first).
    int compareTo(const RWCollectable* other) const override;
    // Class identity XOR count XOR every declaration's hash.
    unsigned hash() const override;
    // True exactly when compareTo() gives 0.
    bool isEqual(const RWCollectable* other) const override;

    // Restoring replaces the contents and always allocates the array.  Each
    // stored object must be a Nuv_NPVarDecl (a stored null leaves its
    // position none); any other class throws RWxmsg.  A count larger than
    // the input can hold, or a short input, fails the stream and leaves the
    // list empty.  When restoring a declaration throws, the list keeps what
    // it has read so far and the exception passes on.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    // Format 3 first writes the indentation, "npvar list defn @" address
    // " (count = " references ")" and a line end, and indents the lines
    // below one level deeper.  Then per declaration: the indentation, in
    // format 0 "{", the declaration's write, in format 0 "}", a line end.
    // Any other format is reported as "Unknown format" and writes nothing.
    // Returns `os`.
    std::ostream& write(std::ostream& os, Nuv_OstreamIndent& indent,
                        const Nuv_OutputFormat& format) const override;

  private:
    void clear();

    int count_;
    Nuv_NPVarDecl** decls_;  // owned array of owned declarations (entries may
                             // be null), or null
};

#endif  // NUV_MODEL_NPVARLIST_H
