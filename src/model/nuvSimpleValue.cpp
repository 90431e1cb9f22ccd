/*
 * Implements values held as a single text. Nuv_SimpleValue keeps that text, with "" in place of
 * none, and compares it byte-wise after the base. It also hashes the text with Nuv_Hash, stores it
 * as a string after the base fields, and offers three writers to subclasses: writePlain,
 * writeTclText and writeTypeWord. The seven concrete classes differ in class id, type word and
 * writeValue. Number, real and integer write the text unchanged; enum, time and unresolved quote
 * it as a Tcl list element in format 0; string quotes it either way. Number, enum, string and real
 * share a single undefined value.
 */
#include "nuvSimpleValue.h"

#include <cstring>

#include "nuvHash.h"
#include "nuvOutputFormat.h"
#include "nuvStoredField.h"
#include "nuvUtil.h"

NUV_DEFINE_COLLECTABLE(Nuv_NumberValue, NUV_CLASSID_NUMBERVALUE)
NUV_DEFINE_COLLECTABLE(Nuv_EnumValue, NUV_CLASSID_ENUMVALUE)
NUV_DEFINE_COLLECTABLE(Nuv_StringValue, NUV_CLASSID_STRINGVALUE)
NUV_DEFINE_COLLECTABLE(Nuv_RealValue, NUV_CLASSID_REALVALUE)
NUV_DEFINE_COLLECTABLE(Nuv_IntegerValue, NUV_CLASSID_INTEGERVALUE)
NUV_DEFINE_COLLECTABLE(Nuv_TimeValue, NUV_CLASSID_TIMEVALUE)
NUV_DEFINE_COLLECTABLE(Nuv_UnresolvedValue, NUV_CLASSID_UNRESOLVEDVALUE)

// ------------------------------------------------------------ Nuv_SimpleValue

Nuv_SimpleValue::Nuv_SimpleValue() : value_("") {}

// A null text becomes "", so getValue never returns null.
Nuv_SimpleValue::Nuv_SimpleValue(const char* value, const char* fieldName)
    : Nuv_Value(fieldName), value_(value != nullptr ? value : "") {}

Nuv_SimpleValue::~Nuv_SimpleValue() = default;

int Nuv_SimpleValue::compareTo(const RWCollectable* other) const {
    if (int c = Nuv_Value::compareTo(other)) return c;
    // Both texts are non-null, since the constructor and restoreGuts replace null with "", so
    // strcmp can be called directly.
    int c = std::strcmp(getValue(), static_cast<const Nuv_SimpleValue*>(other)->getValue());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Values that differ only in their text differ in hash through Nuv_Hash of the text.
unsigned Nuv_SimpleValue::hash() const { return Nuv_Value::hash() ^ Nuv_Hash::hash(getValue()); }

void Nuv_SimpleValue::saveGuts(RWvostream& os) const {
    Nuv_Value::saveGuts(os);
    // The text is saved after the base fields, in the order restoreGuts reads them.
    Nuv_StoredField::saveString(os, getValue());
}

void Nuv_SimpleValue::saveGuts(RWFile& f) const {
    Nuv_Value::saveGuts(f);
    Nuv_StoredField::saveString(f, getValue());
}

// The text is never none: a missing or unreadable one becomes "".
static char* textOrEmpty(char* text) { return text ? text : Nuv::copyString(nullptr, false, true); }

void Nuv_SimpleValue::restoreGuts(RWvistream& is) {
    Nuv_Value::restoreGuts(is);
    // A text that could not be restored becomes "", so the non-null rule compareTo relies on still
    // holds.
    value_.adopt(textOrEmpty(Nuv_StoredField::restoreString(is)));
}

void Nuv_SimpleValue::restoreGuts(RWFile& f) {
    Nuv_Value::restoreGuts(f);
    value_.adopt(textOrEmpty(Nuv_StoredField::restoreString(f)));
}

std::ostream& Nuv_SimpleValue::writePlain(std::ostream& os) const { return os << getValue(); }

std::ostream& Nuv_SimpleValue::writeTclText(std::ostream& os, const Nuv_OutputFormat& format,
                                            bool asListElement, bool quoted) const {
    // An unknown format writes nothing.
    if (!checkFormat(format, __LINE__)) return os;
    if (format.format() == Nuv_OutputFormat::TclListFormat) {
        // Whether the text is written as a list element and whether it is quoted is passed
        // straight through.
        Nuv::writeStringAsTclListElement(os, getValue(), asListElement, quoted);
    } else {
        os << getValue();
    }
    return os;
}

std::ostream& Nuv_SimpleValue::writeTypeWord(std::ostream& os, const Nuv_OutputFormat& format,
                                             const char* word) {
    if (!checkFormat(format, __LINE__)) return os;
    // The type word is written only in Tcl list format; other formats write no type. Example: an
    // integer value in format 1 writes nothing here.
    if (format.format() == Nuv_OutputFormat::TclListFormat) os << word;
    return os;
}

// ------------------------------------------------------- the seven classes

// The shared undefined value, made on first use and never freed.
const Nuv_Value* Nuv_NumberValue::undefValue() {
    // The function-local static is built once, on the first call.
    static const Nuv_NumberValue* const undef = new Nuv_NumberValue("undef", nullptr);
    return undef;
}
// Enum, string and real return the same Nuv_NumberValue object, so its writeType writes NUMBER
// whichever class was asked.
const Nuv_Value* Nuv_EnumValue::undefValue() { return Nuv_NumberValue::undefValue(); }
const Nuv_Value* Nuv_StringValue::undefValue() { return Nuv_NumberValue::undefValue(); }
const Nuv_Value* Nuv_RealValue::undefValue() { return Nuv_NumberValue::undefValue(); }

// Gives each class its text-and-field-name constructor, a default constructor to restore into, and
// a destructor.
#define NUV_SIMPLE_VALUE_BASICS(Class)                                                            \
    Class::Class(const char* value, const char* fieldName) : Nuv_SimpleValue(value, fieldName) {} \
    Class::Class() = default;                                                                     \
    Class::~Class() = default;

NUV_SIMPLE_VALUE_BASICS(Nuv_NumberValue)
NUV_SIMPLE_VALUE_BASICS(Nuv_EnumValue)
NUV_SIMPLE_VALUE_BASICS(Nuv_StringValue)
NUV_SIMPLE_VALUE_BASICS(Nuv_RealValue)
NUV_SIMPLE_VALUE_BASICS(Nuv_IntegerValue)
NUV_SIMPLE_VALUE_BASICS(Nuv_TimeValue)
NUV_SIMPLE_VALUE_BASICS(Nuv_UnresolvedValue)

#undef NUV_SIMPLE_VALUE_BASICS

std::ostream& Nuv_NumberValue::writeType(std::ostream& os, Nuv_OstreamIndent&,
                                         const Nuv_OutputFormat& format) const {
    // Each class passes only its own type word; the format check and the Tcl-only rule live in
    // writeTypeWord.
    return writeTypeWord(os, format, "NUMBER");
}
std::ostream& Nuv_EnumValue::writeType(std::ostream& os, Nuv_OstreamIndent&,
                                       const Nuv_OutputFormat& format) const {
    return writeTypeWord(os, format, "ENUM");
}
std::ostream& Nuv_StringValue::writeType(std::ostream& os, Nuv_OstreamIndent&,
                                         const Nuv_OutputFormat& format) const {
    return writeTypeWord(os, format, "STRING");
}
std::ostream& Nuv_RealValue::writeType(std::ostream& os, Nuv_OstreamIndent&,
                                       const Nuv_OutputFormat& format) const {
    return writeTypeWord(os, format, "REAL");
}
std::ostream& Nuv_IntegerValue::writeType(std::ostream& os, Nuv_OstreamIndent&,
                                          const Nuv_OutputFormat& format) const {
    return writeTypeWord(os, format, "INTEGER");
}
std::ostream& Nuv_TimeValue::writeType(std::ostream& os, Nuv_OstreamIndent&,
                                       const Nuv_OutputFormat& format) const {
    return writeTypeWord(os, format, "TIME");
}
std::ostream& Nuv_UnresolvedValue::writeType(std::ostream& os, Nuv_OstreamIndent&,
                                             const Nuv_OutputFormat& format) const {
    return writeTypeWord(os, format, "UNRESOLVED");
}

// Numbers are written as they stand in any format.
std::ostream& Nuv_NumberValue::writeValue(std::ostream& os, Nuv_OstreamIndent&,
                                          const Nuv_OutputFormat&, bool) const {
    return writePlain(os);
}
std::ostream& Nuv_RealValue::writeValue(std::ostream& os, Nuv_OstreamIndent&,
                                        const Nuv_OutputFormat&, bool) const {
    return writePlain(os);
}
std::ostream& Nuv_IntegerValue::writeValue(std::ostream& os, Nuv_OstreamIndent&,
                                           const Nuv_OutputFormat&, bool) const {
    return writePlain(os);
}

std::ostream& Nuv_EnumValue::writeValue(std::ostream& os, Nuv_OstreamIndent&,
                                        const Nuv_OutputFormat& format, bool asListElement) const {
    // Enum, time and unresolved never ask for quoting, unlike strings, which follow the format's
    // setting.
    return writeTclText(os, format, asListElement, false);
}
std::ostream& Nuv_TimeValue::writeValue(std::ostream& os, Nuv_OstreamIndent&,
                                        const Nuv_OutputFormat& format, bool asListElement) const {
    return writeTclText(os, format, asListElement, false);
}
std::ostream& Nuv_UnresolvedValue::writeValue(std::ostream& os, Nuv_OstreamIndent&,
                                              const Nuv_OutputFormat& format,
                                              bool asListElement) const {
    return writeTclText(os, format, asListElement, false);
}

// Formats 1 to 3 put the string in double quotes without escaping.
std::ostream& Nuv_StringValue::writeValue(std::ostream& os, Nuv_OstreamIndent&,
                                          const Nuv_OutputFormat& format,
                                          bool asListElement) const {
    if (!checkFormat(format, __LINE__)) return os;
    if (format.format() == Nuv_OutputFormat::TclListFormat) {
        // In Tcl format, format.quoteTclStrings() decides whether the string is quoted.
        Nuv::writeStringAsTclListElement(os, getValue(), asListElement, format.quoteTclStrings());
    } else {
        os << '"' << getValue() << '"';
    }
    return os;
}

// Only number, enum and string values return themselves from a down-cast.
const Nuv_NumberValue* Nuv_NumberValue::asNumber() const { return this; }
const Nuv_EnumValue* Nuv_EnumValue::asEnum() const { return this; }
const Nuv_StringValue* Nuv_StringValue::asString() const { return this; }
