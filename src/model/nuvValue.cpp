/*
 * Implements the part every value kind shares: an owned copy of the field name, ordering and
 * hashing by class identity and then that name, saving and restoring the name after the
 * collectable base, and the text frame that `write` builds around what subclasses give through
 * `writeType` and `writeValue`. `init` registers the nine concrete classes before it makes the
 * shared constant values.
 */
#include "nuvValue.h"

#include <cstring>

#include "nuvAssert.h"
#include "nuvHash.h"
#include "nuvListValue.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvSimpleValue.h"
#include "nuvStoredField.h"
#include "nuvUtil.h"

Nuv_Value::Nuv_Value() : fieldName_(nullptr) {}

Nuv_Value::Nuv_Value(const char* fieldName) : fieldName_(Nuv::copyString(fieldName, true, true)) {}

Nuv_Value::~Nuv_Value() { delete[] fieldName_; }

void Nuv_Value::init() {
    Nuv_NumberValue::init_rw();
    Nuv_EnumValue::init_rw();
    Nuv_StringValue::init_rw();
    Nuv_RealValue::init_rw();
    Nuv_IntegerValue::init_rw();
    Nuv_TimeValue::init_rw();
    Nuv_UnresolvedValue::init_rw();
    Nuv_ArrayValue::init_rw();
    Nuv_CompositeValue::init_rw();
    // The shared constant values are made by their first use.
    Nuv_NumberValue::undefValue();
    Nuv_ArrayValue::emptyArrayValue();
    Nuv_CompositeValue::emptyCompositeValue();
}

int Nuv_Value::compareTo(const RWCollectable* other) const {
    // The identities are compared as unsigned 16-bit numbers widened to int, so the difference
    // cannot overflow and its sign gives the order; identities 5 and 9 give -4.
    int d = static_cast<int>(static_cast<unsigned short>(isA())) -
            static_cast<int>(static_cast<unsigned short>(other->isA()));
    if (d != 0) return d;
    const char* a = fieldName_;
    const char* b = static_cast<const Nuv_Value*>(other)->fieldName_;
    // The same pointer, two nulls included, is equal without calling strcmp.
    if (a == b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    int c = std::strcmp(a, b);
    // strcmp may return any magnitude; it is folded to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

unsigned Nuv_Value::hash() const {
    // Values that compareTo finds equal have the same identity and name, so they hash alike, which
    // isEqual relies on.
    return static_cast<unsigned short>(isA()) ^ Nuv_Hash::hash(fieldName_);
}

bool Nuv_Value::isEqual(const RWCollectable* other) const { return compareTo(other) == 0; }

void Nuv_Value::saveGuts(RWvostream& os) const {
    // The base part is saved first and restoreGuts reads it first; both overloads keep this order.
    RWCollectable::saveGuts(os);
    Nuv_StoredField::saveString(os, fieldName_);
}

void Nuv_Value::saveGuts(RWFile& f) const {
    RWCollectable::saveGuts(f);
    Nuv_StoredField::saveString(f, fieldName_);
}

// A stored empty name is kept as none, as the constructor would keep it.
static char* nameOrNone(char* name) {
    if (name && name[0] == '\0') {
        delete[] name;
        return nullptr;
    }
    return name;
}

void Nuv_Value::restoreGuts(RWvistream& is) {
    RWCollectable::restoreGuts(is);
    // The old name is freed before the restored one, which this value then owns, takes its place.
    delete[] fieldName_;
    fieldName_ = nameOrNone(Nuv_StoredField::restoreString(is));
}

void Nuv_Value::restoreGuts(RWFile& f) {
    RWCollectable::restoreGuts(f);
    delete[] fieldName_;
    fieldName_ = nameOrNone(Nuv_StoredField::restoreString(f));
}

bool Nuv_Value::checkFormat(const Nuv_OutputFormat& format, int line) {
    if (format.isKnown()) return true;
    Nuv_bomb("Unknown format", "nuvValue", line, false);
    return false;
}

std::ostream& Nuv_Value::write(std::ostream& os, Nuv_OstreamIndent& indent,
                               const Nuv_OutputFormat& format) const {
    // The caller's line is passed on, so the report names the line in `write`.
    if (!checkFormat(format, __LINE__)) return os;
    if (format.format() == Nuv_OutputFormat::TclListFormat) {
        if (fieldName_) {
            os << fieldName_ << "  ";
        } else {
            // "{}" is an empty Tcl list element, so a value without a name still fills the name
            // position.
            os << "{}  ";
        }
        writeType(os, indent, format);
        os << "  ";
        // Only list values are bracketed; their `writeValue` writes just the items between
        // `writeBeginList` and `writeEndList`.
        if (const Nuv_ListValue* list = asList()) {
            list->writeBeginList(os, indent, format);
            writeValue(os, indent, format, true);
            list->writeEndList(os, indent, format);
        } else {
            writeValue(os, indent, format, true);
        }
    } else {
        if (fieldName_) os << fieldName_ << '=';
        writeValue(os, indent, format, true);
    }
    return os;
}

// The base class answers null for every kind; a subclass overrides the getters for its own kind to
// return itself.
const Nuv_NumberValue* Nuv_Value::asNumber() const { return nullptr; }
const Nuv_StringValue* Nuv_Value::asString() const { return nullptr; }
const Nuv_EnumValue* Nuv_Value::asEnum() const { return nullptr; }
const Nuv_CompositeValue* Nuv_Value::asComposite() const { return nullptr; }
const Nuv_ListValue* Nuv_Value::asList() const { return nullptr; }
const Nuv_ArrayValue* Nuv_Value::asArray() const { return nullptr; }
