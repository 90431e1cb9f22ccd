/*
 * Describes one connection-point kind: its category, its name, an optional array definition, a
 * direction kept only for states, and optional across and through names. The copying constructor
 * owns its texts and array and frees them in clear. The borrowing constructor points at the
 * caller's texts, and the destructor leaves them alone, so such a probe must not outlive them.
 * appendMatchKey, compareTo and hash all treat the direction as meaningful only for states.
 * compareTo compares across and through names only when both sides have them, and the match key
 * writes those names to a separate string. Saving writes six fields in a fixed order that
 * restoreFields reads back after clear has emptied the object.
 */
#include "nuvNPVarTypeDefn.h"

#include <climits>
#include <cstring>

#include "nuvArrayDefn.h"
#include "nuvAssert.h"
#include "nuvHash.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvStoredField.h"
#include "nuvUtil.h"

NUV_DEFINE_COLLECTABLE(Nuv_NPVarTypeDefn, NUV_CLASSID_NPVARTYPEDEFN)

// Internal errors of the connection-point classes are reported under this
// source name.
static const char* const kSource = "nuvNPVarDecl";

// Every pointer starts null and the direction unknown, the same state clear() leaves behind.
Nuv_NPVarTypeDefn::Nuv_NPVarTypeDefn()
    : type_(NUV_NPVAR_NONE),
      name_(nullptr),
      array_(nullptr),
      direction_(NUV_STATE_DIR_UNKNOWN),
      acrossName_(nullptr),
      throughName_(nullptr) {}

// A direction means something only for a state; keeping it -1 elsewhere
// lets the hash, which mixes the direction in, agree with compareTo, which
// looks at it only for states.
Nuv_NPVarTypeDefn::Nuv_NPVarTypeDefn(Nuv_NPVarType type, const char* name, Nuv_ArrayDefn* array,
                                     Nuv_StateDirection direction, const char* acrossName,
                                     const char* throughName)
    : type_(type),
      name_(Nuv::copyString(name, false, true)),
      array_(array),
      direction_(type == NUV_NPVAR_STATE ? direction : NUV_STATE_DIR_UNKNOWN),
      acrossName_(Nuv::copyString(acrossName, true, true)),
      throughName_(Nuv::copyString(throughName, true, true)) {}

// The probe normalises the texts as Nuv::copyString does for the copying
// constructor: a missing name is the empty text, an empty across or
// through name is none.
Nuv_NPVarTypeDefn::Nuv_NPVarTypeDefn(Nuv_NPVarType type, const char* name, Nuv_ArrayDefn* array,
                                     Nuv_StateDirection direction, const char* acrossName,
                                     const char* throughName, Borrow)
    : type_(type),
      name_(const_cast<char*>(name ? name : "")),
      array_(array),
      direction_(type == NUV_NPVAR_STATE ? direction : NUV_STATE_DIR_UNKNOWN),
      borrowed_(true),
      acrossName_(acrossName && *acrossName ? const_cast<char*>(acrossName) : nullptr),
      throughName_(throughName && *throughName ? const_cast<char*>(throughName) : nullptr) {}

// A borrowed probe owns none of its pointers, so it skips clear, which would otherwise delete the
// caller's texts and array.
Nuv_NPVarTypeDefn::~Nuv_NPVarTypeDefn() {
    if (!borrowed_) clear();
}

// Frees the owned texts and array and resets every field to its default-constructed value;
// restoreGuts relies on this before reading.
void Nuv_NPVarTypeDefn::clear() {
    delete[] name_;
    delete array_;
    delete[] acrossName_;
    delete[] throughName_;
    type_ = NUV_NPVAR_NONE;
    name_ = nullptr;
    array_ = nullptr;
    direction_ = NUV_STATE_DIR_UNKNOWN;
    acrossName_ = nullptr;
    throughName_ = nullptr;
}

// -------------------------------------------------------------- comparison

// Byte-wise comparison as -1, 0 or +1; a missing text orders first.
static int compareText(const char* a, const char* b) {
    // Covers both the same pointer and two missing texts in one test.
    if (a == b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    int c = std::strcmp(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// a - b, kept within int (kinds and directions handed in by a caller are
// not checked).
static int difference(int a, int b) {
    // Computed in long long so that, for example, INT_MIN minus 1 yields INT_MIN instead of
    // overflowing.
    long long d = static_cast<long long>(a) - b;
    return d > INT_MAX ? INT_MAX : (d < INT_MIN ? INT_MIN : static_cast<int>(d));
}

namespace {
// The keys are written into place: each grows once, by the size worked out
// first, instead of once per field (a database makes two keys for each of
// hundreds of thousands of connection points).
size_t textSize(const char* text) { return 1 + (text ? std::strlen(text) + 1 : 0); }
// Copies the int's bytes as they lie in memory, so the key needs no alignment but depends on the
// machine's int layout.
char* putInt(char* p, int value) {
    std::memcpy(p, &value, sizeof value);
    return p + sizeof value;
}
// A marker for presence, then the text and its NUL (texts hold no NUL).
char* putText(char* p, const char* text) {
    *p++ = text ? '+' : '-';
    // A missing text writes only the '-' marker, matching the 1 byte textSize counts; "ab" writes
    // '+', a, b and NUL, 4 bytes, as textSize gives.
    if (text) {
        const size_t n = std::strlen(text) + 1;
        std::memcpy(p, text, n);
        p += n;
    }
    return p;
}
// Returns a pointer into the newly added bytes; it stays valid only until the string is resized
// again.
char* grow(std::string& key, size_t n) {
    const size_t start = key.size();
    key.resize(start + n);
    return &key[start];
}
}  // namespace

void Nuv_NPVarTypeDefn::appendMatchKey(std::string& core, std::string& names) const {
    const int numBounds = array_ ? array_->getNumBounds() : 0;
    const char* actual = array_ ? array_->getActualTypename() : nullptr;
    // Two ints, the name with its marker, and one byte for the array marker: a pin named x without
    // an array, with 4-byte ints, needs 8 + 3 + 1 = 12 bytes.
    size_t coreSize = 2 * sizeof(int) + textSize(name_) + 1;
    // An array adds the bound count, one int per bound and the actual typename text; two bounds
    // and typename "a" add 12 + 3 bytes.
    if (array_) coreSize += sizeof(int) * (1 + static_cast<size_t>(numBounds)) + textSize(actual);
    char* p = grow(core, coreSize);
    p = putInt(p, type_);
    // Non-states write 0 for the direction, so the key agrees with compareTo, which ignores the
    // direction outside states.
    p = putInt(p, type_ == NUV_NPVAR_STATE ? direction_ : 0);
    p = putText(p, name_);
    *p++ = array_ ? '+' : '-';
    if (array_) {
        p = putInt(p, numBounds);
        for (int i = 0; i < numBounds; ++i) p = putInt(p, array_->getBound(i));
        // The last write into the core key; the returned position is not needed because coreSize
        // was exact.
        putText(p, actual);
    }
    // Across and through names go to a separate string, so two kinds that differ only in these
    // names share a core key.
    p = grow(names, textSize(acrossName_) + textSize(throughName_));
    putText(putText(p, acrossName_), throughName_);
}

int Nuv_NPVarTypeDefn::compareTo(const RWCollectable* other) const {
    if (int c = Nuv_Sharable::compareTo(other)) return c;
    const Nuv_NPVarTypeDefn* o = static_cast<const Nuv_NPVarTypeDefn*>(other);
    // Ordering runs through the category, the direction (states only), the name, the across and
    // through names, and finally the array definition.
    if (int d = difference(type_, o->type_)) return d;
    if (type_ == NUV_NPVAR_STATE) {
        if (int d = difference(direction_, o->direction_)) return d;
    }
    if (int c = compareText(name_, o->name_)) return c;
    // An across or through name that only one side has does not count.
    if (acrossName_ && o->acrossName_) {
        if (int c = compareText(acrossName_, o->acrossName_)) return c;
    }
    if (throughName_ && o->throughName_) {
        if (int c = compareText(throughName_, o->throughName_)) return c;
    }
    // The same array pointer, including both null, is equal; a kind without an array orders first.
    if (array_ == o->array_) return 0;
    if (!array_) return -1;
    if (!o->array_) return 1;
    return array_->compareTo(o->array_);
}

unsigned Nuv_NPVarTypeDefn::hash() const {
    // Across and through names are left out, so kinds that compareTo calls equal despite a name
    // present on one side still hash alike; the direction can be mixed in because every
    // constructor and restore keep it unknown outside states.
    unsigned h = Nuv_Sharable::hash() ^ static_cast<unsigned>(direction_) ^ Nuv_Hash::hash(name_) ^
                 static_cast<unsigned>(type_);
    if (array_) h ^= array_->hash();
    return h;
}

bool Nuv_NPVarTypeDefn::isEqual(const RWCollectable* other) const { return compareTo(other) == 0; }

// ------------------------------------------------------------- persistence

void Nuv_NPVarTypeDefn::saveGuts(RWvostream& os) const {
    Nuv_Sharable::saveGuts(os);
    // Fields are written in the order restoreFields reads them: category, name, array, direction,
    // across, through.
    os << static_cast<int>(type_);
    Nuv_StoredField::saveString(os, name_);
    Nuv_StoredField::saveArrayDefn(os, array_);
    os << static_cast<int>(direction_);
    Nuv_StoredField::saveString(os, acrossName_);
    Nuv_StoredField::saveString(os, throughName_);
}

void Nuv_NPVarTypeDefn::saveGuts(RWFile& f) const {
    Nuv_Sharable::saveGuts(f);
    f.Write(static_cast<int>(type_));
    Nuv_StoredField::saveString(f, name_);
    Nuv_StoredField::saveArrayDefn(f, array_);
    f.Write(static_cast<int>(direction_));
    Nuv_StoredField::saveString(f, acrossName_);
    Nuv_StoredField::saveString(f, throughName_);
}

namespace {
// These overloads let one template read both stream kinds.
bool good(const RWvistream& is) { return is.good(); }
bool good(const RWFile& f) { return f.good(); }
void fail(RWvistream& is) { is.setstate(RWvios::failbit); }
void fail(RWFile& f) { f.SetError(); }
bool getInt(RWvistream& is, int& v) {
    is >> v;
    return is.good();
}
bool getInt(RWFile& f, int& v) { return f.Read(v) && f.good(); }
}  // namespace

// Reads the fields into the out-parameters, which the caller has emptied;
// whatever was read belongs to the caller, also on failure.  False when
// the input is short or corrupt (the stream then fails).
template <class I>
static bool restoreFields(I& in, int& type, char*& name, Nuv_ArrayDefn*& array, int& direction,
                          char*& across, char*& through) {
    if (!good(in) || !getInt(in, type)) return false;
    // A category outside pin..val fails the stream at once, before any text is allocated; the
    // direction is not range-checked here.
    if (type < NUV_NPVAR_PIN || type > NUV_NPVAR_VAL) {
        fail(in);
        return false;
    }
    name = Nuv_StoredField::restoreString(in);
    array = Nuv_StoredField::restoreArrayDefn(in);
    // Whatever was read so far is handed back through the out-parameters even on failure, so the
    // caller can free it.
    if (!good(in) || !getInt(in, direction)) return false;
    across = Nuv_StoredField::restoreString(in);
    through = Nuv_StoredField::restoreString(in);
    return good(in);
}

template <class I>
static void restoreInto(I& in, Nuv_NPVarType& type_, char*& name_, Nuv_ArrayDefn*& array_,
                        Nuv_StateDirection& direction_, char*& across_, char*& through_) {
    // The fields land in locals first, and members change only when every field was read, so a
    // failed restore leaves the cleared state.
    int type = NUV_NPVAR_NONE;
    int direction = NUV_STATE_DIR_UNKNOWN;
    char* name = nullptr;
    Nuv_ArrayDefn* array = nullptr;
    char* across = nullptr;
    char* through = nullptr;
    if (!restoreFields(in, type, name, array, direction, across, through)) {
        // Frees everything partly read; the results of restoreString and restoreArrayDefn are
        // owned here.
        delete[] name;
        delete array;
        delete[] across;
        delete[] through;
        return;
    }
    type_ = static_cast<Nuv_NPVarType>(type);
    // The name is never none; an empty name may have been stored as none.
    name_ = name ? name : Nuv::copyString(nullptr, false, true);
    array_ = array;
    // The stored direction is dropped for non-states, as the constructors do.
    direction_ = type_ == NUV_NPVAR_STATE ? static_cast<Nuv_StateDirection>(direction)
                                          : NUV_STATE_DIR_UNKNOWN;
    across_ = across;
    through_ = through;
}

void Nuv_NPVarTypeDefn::restoreGuts(RWvistream& is) {
    Nuv_Sharable::restoreGuts(is);
    // Clearing first frees the old contents; restoreInto assigns only on success.
    clear();
    restoreInto(is, type_, name_, array_, direction_, acrossName_, throughName_);
}

void Nuv_NPVarTypeDefn::restoreGuts(RWFile& f) {
    Nuv_Sharable::restoreGuts(f);
    clear();
    restoreInto(f, type_, name_, array_, direction_, acrossName_, throughName_);
}

// --------------------------------------------------------------- text forms

std::ostream& Nuv_NPVarTypeDefn::writeTypeTag(std::ostream& os, Nuv_OstreamIndent&,
                                              const Nuv_OutputFormat& format) const {
    static const char* const kUpper[] = {"PIN", "STATE", "VAR", "REF", "VAL"};
    static const char* const kLower[] = {"pin", "state", "var", "ref", "val"};
    if (!format.isKnown()) {
        Nuv_bomb("Unknown format", kSource, __LINE__, false);
        return os;
    }
    if (type_ < NUV_NPVAR_PIN || type_ > NUV_NPVAR_VAL) {
        Nuv_bomb("Unknown variable type", kSource, __LINE__, false);
        return os;
    }
    // The tables are indexed by type_ directly, so they list the categories in enumeration order;
    // Tcl gets the upper-case words.
    return os << (format.format() == Nuv_OutputFormat::TclListFormat ? kUpper : kLower)[type_];
}

std::ostream& Nuv_NPVarTypeDefn::writeDirection(std::ostream& os, Nuv_OstreamIndent&,
                                                const Nuv_OutputFormat& format) const {
    static const char* const kUpper[] = {"NONE", "IN", "OUT", "INOUT"};
    static const char* const kLower[] = {"none", "in", "out", "inout"};
    if (!format.isKnown()) {
        Nuv_bomb("Unknown format", kSource, __LINE__, false);
        return os;
    }
    // When asked of a non-state, or with a direction outside none..inout, it reports and writes
    // nothing.
    if (type_ != NUV_NPVAR_STATE || direction_ < NUV_STATE_DIR_NONE ||
        direction_ > NUV_STATE_DIR_INOUT) {
        Nuv_bomb("Unknown variable direction", kSource, __LINE__, false);
        return os;
    }
    return os << (format.format() == Nuv_OutputFormat::TclListFormat ? kUpper : kLower)[direction_];
}

std::ostream& Nuv_NPVarTypeDefn::write(std::ostream& os, Nuv_OstreamIndent& indent,
                                       const Nuv_OutputFormat& format) const {
    if (!format.isKnown()) {
        Nuv_bomb("Unknown format", kSource, __LINE__, false);
        return os;
    }
    Nuv_OutputFormat::MajorOutputFormat f = format.format();
    bool tcl = f == Nuv_OutputFormat::TclListFormat;
    if (f == Nuv_OutputFormat::DebugTextFormat) {
        // Debug text begins with the indentation, the address and the reference count, on the same
        // line as the kind.
        os << indent << "npvar defn @" << static_cast<const void*>(this)
           << " (count = " << refCount() << ") ";
    }
    writeTypeTag(os, indent, format);
    // A none name prints as empty text.
    os << ' ' << (name_ ? name_ : "");
    // Resolved text for a state v with direction in gives "state v in"; Tcl gives "STATE v {IN}",
    // and for a pin "PIN v {}".
    if (tcl) os << " {";
    if (type_ == NUV_NPVAR_STATE) {
        if (!tcl) os << ' ';
        writeDirection(os, indent, format);
    }
    if (tcl) os << '}';
    // Only debug text includes the array definition here.
    if (f == Nuv_OutputFormat::DebugTextFormat && array_) {
        os << ' ';
        array_->write(os, indent, format);
    }
    if (f == Nuv_OutputFormat::ReferenceTextFormat || f == Nuv_OutputFormat::DebugTextFormat) {
        // Reference and debug text end the kind with a line end; Tcl and resolved text leave the
        // line open for the caller.
        os << '\n';
    }
    return os;
}
