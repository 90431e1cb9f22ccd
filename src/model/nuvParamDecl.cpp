/*
 * Provides behaviour every parameter declaration shares: registration of the concrete classes,
 * ordering and hashing on class identity and name that subclasses extend, and persistence of the
 * name. Each down-cast answers null unless a subclass overrides it, and the default value is the
 * shared undefined one. write() builds the text of a declaration from the virtual writeType() and
 * writeArrayDefn() hooks, after checking the format once.
 */
#include "nuvParamDecl.h"

#include <climits>
#include <cstring>

#include "nuvArgdefParamDecl.h"
#include "nuvArrayParamDecl.h"
#include "nuvAssert.h"
#include "nuvCompositeParamDecl.h"
#include "nuvEnumParamDecl.h"
#include "nuvHash.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvParamList.h"
#include "nuvScalarParamDecl.h"
#include "nuvSimpleValue.h"
#include "nuvStoredField.h"
#include "nuvUtil.h"
#include "nuvValue.h"

Nuv_ParamDecl::Nuv_ParamDecl() : name_("") {}

// getName() is therefore never null, so strcmp in compareTo() never receives one.
Nuv_ParamDecl::Nuv_ParamDecl(const char* name) : name_(name != nullptr ? name : "") {}

Nuv_ParamDecl::~Nuv_ParamDecl() = default;

void Nuv_ParamDecl::init() {
    Nuv_ArrayParamDecl::init_rw();
    Nuv_ArgdefParamDecl::init_rw();
    Nuv_EnumParamDecl::init_rw();
    Nuv_NumberParamDecl::init_rw();
    Nuv_StringParamDecl::init_rw();
    Nuv_StrucParamDecl::init_rw();
    Nuv_UnionParamDecl::init_rw();
    Nuv_ParamList::init();
}

int Nuv_ParamDecl::difference(int a, int b) {
    // Working in 64 bits, INT_MIN minus 1 gives -2147483649, which is clamped to -INT_MAX rather
    // than INT_MIN, so the result can also be negated without overflow.
    long long d = static_cast<long long>(a) - static_cast<long long>(b);
    if (d > INT_MAX) return INT_MAX;
    if (d < -INT_MAX) return -INT_MAX;
    return static_cast<int>(d);
}

int Nuv_ParamDecl::compareTo(const RWCollectable* other) const {
    // Both identities are unsigned shorts, so the difference stays within -65535 to 65535; the
    // static_cast below happens only once both are of the same class.
    int d = static_cast<int>(static_cast<unsigned short>(isA())) -
            static_cast<int>(static_cast<unsigned short>(other->isA()));
    if (d != 0) return d;
    int c = std::strcmp(getName(), static_cast<const Nuv_ParamDecl*>(other)->getName());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

unsigned Nuv_ParamDecl::hash() const {
    // The identity is cut to unsigned short here as in compareTo(), so equal declarations hash
    // equal.
    return static_cast<unsigned short>(isA()) ^ Nuv_Hash::hash(getName());
}

bool Nuv_ParamDecl::isEqual(const RWCollectable* other) const { return compareTo(other) == 0; }

void Nuv_ParamDecl::saveGuts(RWvostream& os) const {
    // The base fields come before the name; restoreGuts() reads them in the same order.
    RWCollectable::saveGuts(os);
    Nuv_StoredField::saveString(os, getName());
}

void Nuv_ParamDecl::saveGuts(RWFile& f) const {
    RWCollectable::saveGuts(f);
    Nuv_StoredField::saveString(f, getName());
}

// The name is never none: a stored missing name becomes the empty text.
static char* nameOrEmpty(char* name) { return name ? name : Nuv::copyString(nullptr, false, true); }

void Nuv_ParamDecl::restoreGuts(RWvistream& is) {
    RWCollectable::restoreGuts(is);
    name_.adopt(nameOrEmpty(Nuv_StoredField::restoreString(is)));
}

void Nuv_ParamDecl::restoreGuts(RWFile& f) {
    RWCollectable::restoreGuts(f);
    name_.adopt(nameOrEmpty(Nuv_StoredField::restoreString(f)));
}

const Nuv_NumberParamDecl* Nuv_ParamDecl::asNumber() const { return nullptr; }
const Nuv_StringParamDecl* Nuv_ParamDecl::asString() const { return nullptr; }
const Nuv_EnumParamDecl* Nuv_ParamDecl::asEnum() const { return nullptr; }
const Nuv_StrucParamDecl* Nuv_ParamDecl::asStruc() const { return nullptr; }
const Nuv_UnionParamDecl* Nuv_ParamDecl::asUnion() const { return nullptr; }
const Nuv_CompositeParamDecl* Nuv_ParamDecl::asComposite() const { return nullptr; }
const Nuv_ArgdefParamDecl* Nuv_ParamDecl::asArgdef() const { return nullptr; }
const Nuv_ArrayParamDecl* Nuv_ParamDecl::asArray() const { return nullptr; }

// The shared value belongs to its class, not to the declaration.
const Nuv_Value* Nuv_ParamDecl::getDefaultValue() const { return Nuv_NumberValue::undefValue(); }

std::ostream& Nuv_ParamDecl::writeArrayDefn(std::ostream& os, Nuv_OstreamIndent&,
                                            const Nuv_OutputFormat&) const {
    return os;
}

// The caller's line is passed on so the report names the place that met the unknown format.
bool Nuv_ParamDecl::checkFormat(const Nuv_OutputFormat& format, int line) {
    if (format.isKnown()) return true;
    Nuv_bomb("Unknown format", "nuvParamDecl", line, false);
    return false;
}

std::ostream& Nuv_ParamDecl::writeTypeWord(std::ostream& os, const Nuv_OutputFormat& format,
                                           const char* upper, const char* lower, int line) {
    if (!checkFormat(format, line)) return os;
    // Given "STRING" and "string", format 0 writes "STRING {}" and formats 1 to 3 write "string".
    if (format.format() == Nuv_OutputFormat::TclListFormat) {
        os << upper << " {}";
    } else {
        os << lower;
    }
    return os;
}

std::ostream& Nuv_ParamDecl::write(std::ostream& os, Nuv_OstreamIndent& indent,
                                   const Nuv_Value* value, const Nuv_OutputFormat& format) const {
    if (!checkFormat(format, __LINE__)) return os;
    if (format.format() == Nuv_OutputFormat::TclListFormat) {
        // With name gain, type text T, no array and no value, this writes gain, a tab, "{T {}}", a
        // tab, "{}  {}".
        Nuv::writeStringAsTclListElement(os, getName(), true, false);
        os << "\t{";
        writeType(os, indent, format);
        os << " {";
        writeArrayDefn(os, indent, format);
        os << "}}\t{";
        if (value) value->write(os, indent, format);
        os << "}  {}";
    } else {
        // With type text real, name x and a value writing 1.0, this writes the indentation and
        // "real x=1.0", with no blanks around "=".
        os << indent;
        writeType(os, indent, format);
        os << ' ' << getName();
        writeArrayDefn(os, indent, format);
        if (value) {
            os << '=';
            value->write(os, indent, format);
        }
    }
    return os;
}
