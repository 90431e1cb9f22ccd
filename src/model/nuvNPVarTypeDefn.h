// Nuv_NPVarTypeDefn: the kind of a connection point, a shareable
// definition kept once per database in the connection-point shared table
// (class identity 48).  Connection-point declarations (Nuv_NPVarDecl) refer
// to it by its index in that table.
//
// A definition holds the connection point's kind (Nuv_NPVarType), one
// name (the pin type for a pin, the unit for every other kind), an
// optional array definition, a direction (meaningful for states) and an
// across and a through name (meaningful for pins).
//
// Sharing: two definitions are equal when kind, direction (states only),
// name (byte by byte) and array definition are equal and, where both sides
// have them, their across names and their through names are equal.  A pin
// type with an across or through name therefore equals one without it
// when all else is equal.  The hash leaves the across and through names
// out, so it agrees with that equality.
//
// Stored form: kind (int), name (nullable string), array definition
// (optional array definition encoding), direction (int), across name,
// through name (nullable strings).
#ifndef NUV_MODEL_NPVARTYPEDEFN_H
#define NUV_MODEL_NPVARTYPEDEFN_H

#include <cstdint>
#include <ostream>
#include <string>

#include "nuvSharable.h"

class Nuv_ArrayDefn;
class Nuv_DbBuilder;

// The kind of a connection point; the numbers are stored and exchanged.
enum Nuv_NPVarType : int32_t {
    NUV_NPVAR_NONE = -1,  // not yet restored
    NUV_NPVAR_PIN = 0,
    NUV_NPVAR_STATE = 1,
    NUV_NPVAR_VAR = 2,
    NUV_NPVAR_REF = 3,
    NUV_NPVAR_VAL = 4
};

// The direction of a state; the numbers are stored and exchanged.  The
// accessors answer NUV_STATE_DIR_UNKNOWN (-1) for anything but a state.
enum Nuv_StateDirection : int32_t {
    NUV_STATE_DIR_UNKNOWN = -1,
    NUV_STATE_DIR_NONE = 0,
    NUV_STATE_DIR_IN = 1,
    NUV_STATE_DIR_OUT = 2,
    NUV_STATE_DIR_INOUT = 3
};

class Nuv_NPVarTypeDefn : public Nuv_Sharable {
    NUV_DECLARE_COLLECTABLE(Nuv_NPVarTypeDefn)

  public:
    // An empty definition (kind and direction -1, no name, no array
    // definition, no across or through name) to restore into.
    Nuv_NPVarTypeDefn();
    // Copies `name` (null is kept as the empty text), `acrossName` and
    // `throughName` (null or empty is kept as none); takes ownership of
    // `array` (may be null).  The direction of anything but a state is kept
    // as -1, whatever is given.
    Nuv_NPVarTypeDefn(Nuv_NPVarType type, const char* name, Nuv_ArrayDefn* array,
                      Nuv_StateDirection direction, const char* acrossName,
                      const char* throughName);
    Nuv_NPVarTypeDefn(const Nuv_NPVarTypeDefn&) = delete;
    Nuv_NPVarTypeDefn& operator=(const Nuv_NPVarTypeDefn&) = delete;
    // Frees the names and the array definition.
    ~Nuv_NPVarTypeDefn() override;

    Nuv_NPVarType getType() const { return type_; }
    // The name for a pin; null for every other kind.
    const char* getPintypeName() const { return type_ == NUV_NPVAR_PIN ? name_ : nullptr; }
    // The name for every kind but a pin; null for a pin.
    const char* getUnitName() const { return type_ != NUV_NPVAR_PIN ? name_ : nullptr; }
    // The stored across and through names of a pin (null when absent);
    // null for every other kind.
    const char* getAcrossName() const { return type_ == NUV_NPVAR_PIN ? acrossName_ : nullptr; }
    const char* getThroughName() const { return type_ == NUV_NPVAR_PIN ? throughName_ : nullptr; }
    // The direction of a state; NUV_STATE_DIR_UNKNOWN for every other kind.
    Nuv_StateDirection getDirection() const {
        return type_ == NUV_NPVAR_STATE ? direction_ : NUV_STATE_DIR_UNKNOWN;
    }
    // The array definition, or null.
    const Nuv_ArrayDefn* getArrayDefn() const { return array_; }

    // Class identity; kind; for states the direction; the names byte-wise
    // (-1 or +1); the across names when both are present; the through
    // names when both are present; the array definitions (none first).
    int compareTo(const RWCollectable* other) const override;
    // Class identity XOR direction XOR the name's hash XOR kind, XOR the
    // array definition's hash when there is one.
    unsigned hash() const override;
    // True exactly when compareTo() gives 0.
    bool isEqual(const RWCollectable* other) const override;

    // Restoring replaces the contents.  A kind outside 0 to 4 is corrupt
    // input and fails the stream; so does any short or corrupt field.  A
    // failed restore leaves the definition empty, as default-constructed.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    // Format 3 first writes the indentation, "npvar defn @" address
    // " (count = " references ") ".  Then the type tag, a blank and the
    // name.  Format 0 follows with " {", the direction of a state, "}";
    // formats 1 to 3 follow a state's name with a blank and its direction.
    // Format 3 adds a blank and the array definition when there is one;
    // formats 2 and 3 end with a line end.  For example "PIN electrical {}",
    // "STATE V {IN}" (format 0), "pin electrical", "state V in" (format 1).
    // Any other format is reported as "Unknown format" and writes nothing.
    // Returns `os`.
    std::ostream& write(std::ostream& os, Nuv_OstreamIndent& indent,
                        const Nuv_OutputFormat& format) const override;
    // The kind: "PIN", "STATE", "VAR", "REF", "VAL" in format 0, the same
    // in lower case in formats 1 to 3.  An unknown kind is reported as
    // "Unknown variable type", an unknown format as "Unknown format"; then
    // nothing is written.  Returns `os`.
    std::ostream& writeTypeTag(std::ostream& os, Nuv_OstreamIndent& indent,
                               const Nuv_OutputFormat& format) const;
    // The direction of a state: "NONE", "IN", "OUT", "INOUT" in format 0,
    // the same in lower case in formats 1 to 3.  A definition that is not
    // a state, or a direction outside 0 to 3, is reported as "Unknown
    // variable direction", an unknown format as "Unknown format"; then
    // nothing is written.  Returns `os`.
    std::ostream& writeDirection(std::ostream& os, Nuv_OstreamIndent& indent,
                                 const Nuv_OutputFormat& format) const;

  private:
    friend class Nuv_DbBuilder;
    enum Borrow { BORROW };
    // A lookup probe for the builder: equal, and hashing equal, to the
    // definition that the copying constructor makes from the same
    // arguments, but borrowing the texts and `array`, which must outlive
    // it; it frees nothing.  It must never be stored.
    Nuv_NPVarTypeDefn(Nuv_NPVarType type, const char* name, Nuv_ArrayDefn* array,
                      Nuv_StateDirection direction, const char* acrossName, const char* throughName,
                      Borrow);

    void clear();

    // Appends to `core` a text that two definitions share exactly when
    // their kind, direction (of a state), name and array definition are the
    // same, and to `names` one that they share exactly when their across
    // and through names are.  Definitions with equal texts give equal
    // results against any other definition; definitions with different
    // cores are never equal.
    void appendMatchKey(std::string& core, std::string& names) const;

    Nuv_NPVarType type_;
    char* name_;                    // owned (borrowed by a probe); none only
                                    // before a restore
    Nuv_ArrayDefn* array_;          // owned (borrowed by a probe), or null
    Nuv_StateDirection direction_;  // -1 unless a state
    bool borrowed_ = false;         // a probe: the destructor frees nothing
    char* acrossName_;              // owned (borrowed by a probe), or null
    char* throughName_;             // owned (borrowed by a probe), or null
};

#endif  // NUV_MODEL_NPVARTYPEDEFN_H
