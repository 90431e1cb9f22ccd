// Nuv_EnumDefn: the enumerators of an enumerated parameter type, a
// shareable definition kept once per database in the parameter-type
// shared table.
//
// Sharing: two enumeration definitions are equal when they have the same
// enumerators in the same order, compared byte by byte (letter case
// counts).  Looking an enumerator up by name (findEnumerator) ignores case.
//
// Stored form: the count (int), then each enumerator as a nullable string.
#ifndef NUV_MODEL_ENUMDEFN_H
#define NUV_MODEL_ENUMDEFN_H

#include "nuvTypeDefn.h"

class Nuv_DbBuilder;

class Nuv_EnumDefn : public Nuv_TypeDefn {
    NUV_DECLARE_COLLECTABLE(Nuv_EnumDefn)

  public:
    // An empty definition (count 0, no enumerators) to restore into.
    Nuv_EnumDefn();
    Nuv_EnumDefn(const Nuv_EnumDefn&) = delete;
    Nuv_EnumDefn& operator=(const Nuv_EnumDefn&) = delete;
    // Frees every enumerator and the array.
    ~Nuv_EnumDefn() override;

    int numEnumerators() const { return count_; }
    // Enumerator `index`, 0 <= index < numEnumerators() (not checked).
    const char* getEnumerator(int index) const { return enumerators_[index]; }
    // The index of the first enumerator equal to `name` ignoring case, or
    // -1 when there is none.
    int findEnumerator(const char* name) const;

    // Class identity, then count, then the enumerators pairwise (byte-wise,
    // -1 or +1 at the first difference).
    int compareTo(const RWCollectable* other) const override;
    // Class identity XOR count XOR the hash of every enumerator.
    unsigned hash() const override;

    // Restoring replaces the contents.  A corrupt count fails the stream;
    // enumerators missing from a short input are left none.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    // Format 0: " {" the enumerators as Tcl list elements, separated by
    // blanks, "}".  Format 1: " {" the enumerators separated by ",", "}".
    // Formats 2 and 3: indentation, "enumdefn @" address " (count = "
    // references ")", the format 1 text, a line end.  Any other format is
    // reported as "Unknown format" and writes nothing.  Returns `os`.
    std::ostream& write(std::ostream& os, Nuv_OstreamIndent& indent,
                        const Nuv_OutputFormat& format) const override;

  private:
    friend class Nuv_DbBuilder;
    friend class Nuv_ModelTestAccess;

    // Takes ownership of `enumerators` (new[]) and of each of its `count`
    // strings (new[]).
    Nuv_EnumDefn(int count, char** enumerators);
    void clear();
    void writeBraced(std::ostream& os, bool tclList) const;

    int count_;
    char** enumerators_;  // owned array of owned strings, or null
};

#endif  // NUV_MODEL_ENUMDEFN_H
