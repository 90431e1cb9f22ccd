/*
 * Declares an array parameter as an element declaration plus an array definition; clear deletes
 * both together. Type queries and down-casts go to the element, while asArray, the default value
 * and writeArrayDefn answer for the array itself. Storing writes the base declaration, then the
 * element object, then the array definition. restoreParts reads them back in that order and fails
 * the stream when either part is absent.
 */
#include "nuvArrayParamDecl.h"

#include "nuvArrayDefn.h"
#include "nuvListValue.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvStoredField.h"

NUV_DEFINE_COLLECTABLE(Nuv_ArrayParamDecl, NUV_CLASSID_ARRAYPARAMDECL)

Nuv_ArrayParamDecl::Nuv_ArrayParamDecl() : element_(nullptr), arrayDefn_(nullptr) {}

Nuv_ArrayParamDecl::Nuv_ArrayParamDecl(const char* name, Nuv_ParamDecl* element,
                                       Nuv_ArrayDefn* arrayDefn)
    : Nuv_ParamDecl(name), element_(element), arrayDefn_(arrayDefn) {}

Nuv_ArrayParamDecl::~Nuv_ArrayParamDecl() { clear(); }

void Nuv_ArrayParamDecl::clear() {
    delete element_;
    delete arrayDefn_;
    // Nulling both after deletion lets clear run again, from the destructor or a later restore,
    // without deleting twice.
    element_ = nullptr;
    arrayDefn_ = nullptr;
}

Nuv_ParamType Nuv_ArrayParamDecl::getType(bool resolveArgdefs) const {
    // Without an element, as before restoring, the declaration reports number.
    return element_ ? element_->getType(resolveArgdefs) : NUV_PARAM_NUMBER;
}

// The array answers as its element does.
#define NUV_ARRAY_FORWARD(Type, op) \
    const Type* Nuv_ArrayParamDecl::op() const { return element_ ? element_->op() : nullptr; }

NUV_ARRAY_FORWARD(Nuv_NumberParamDecl, asNumber)
NUV_ARRAY_FORWARD(Nuv_StringParamDecl, asString)
NUV_ARRAY_FORWARD(Nuv_EnumParamDecl, asEnum)
NUV_ARRAY_FORWARD(Nuv_StrucParamDecl, asStruc)
NUV_ARRAY_FORWARD(Nuv_UnionParamDecl, asUnion)
NUV_ARRAY_FORWARD(Nuv_CompositeParamDecl, asComposite)
NUV_ARRAY_FORWARD(Nuv_ArgdefParamDecl, asArgdef)

#undef NUV_ARRAY_FORWARD

const Nuv_ArrayParamDecl* Nuv_ArrayParamDecl::asArray() const { return this; }

const Nuv_Value* Nuv_ArrayParamDecl::getDefaultValue() const {
    return Nuv_ArrayValue::emptyArrayValue();
}

int Nuv_ArrayParamDecl::compareTo(const RWCollectable* other) const {
    if (int c = Nuv_ParamDecl::compareTo(other)) return c;
    const Nuv_ArrayParamDecl* o = static_cast<const Nuv_ArrayParamDecl*>(other);
    // Equal element pointers, including both null, skip the element comparison; otherwise a
    // missing element orders first.
    if (element_ != o->element_) {
        if (!element_) return -1;
        if (!o->element_) return 1;
        if (int c = element_->compareTo(o->element_)) return c;
    }
    // The array definitions decide last, with the same null handling.
    if (arrayDefn_ == o->arrayDefn_) return 0;
    if (!arrayDefn_) return -1;
    if (!o->arrayDefn_) return 1;
    return arrayDefn_->compareTo(o->arrayDefn_);
}

unsigned Nuv_ArrayParamDecl::hash() const {
    unsigned h = Nuv_ParamDecl::hash();
    if (element_) h ^= element_->hash();
    if (arrayDefn_) h ^= arrayDefn_->hash();
    return h;
}

void Nuv_ArrayParamDecl::saveGuts(RWvostream& os) const {
    Nuv_ParamDecl::saveGuts(os);
    // The element is written before the array definition, the order restoreParts reads them in.
    os << static_cast<const RWCollectable*>(element_);
    Nuv_StoredField::saveArrayDefn(os, arrayDefn_);
}

void Nuv_ArrayParamDecl::saveGuts(RWFile& f) const {
    Nuv_ParamDecl::saveGuts(f);
    f << static_cast<const RWCollectable*>(element_);
    Nuv_StoredField::saveArrayDefn(f, arrayDefn_);
}

namespace {
void failStream(RWvistream& is) { is.setstate(RWvios::failbit); }
void failStream(RWFile& f) { f.SetError(); }
}  // namespace

// The element is restored straight into its field, so that it stays owned
// when restoring it throws.  A built array always has both parts; an input
// without them is corrupt.
template <class S>
void Nuv_ArrayParamDecl::restoreParts(S& s) {
    // Clearing first deletes any parts from an earlier restore, so an early failure leaves both
    // parts null.
    clear();
    // Each step stops once the stream has failed, so nothing more is read from a broken input.
    if (!s.good()) return;
    Nuv_StoredField::restoreObject(s, element_, "a Nuv_ParamDecl");
    if (!s.good()) return;
    arrayDefn_ = Nuv_StoredField::restoreArrayDefn(s);
    // A read can succeed yet give a null element or definition; that case is turned into a stream
    // failure.
    if (s.good() && (!element_ || !arrayDefn_)) failStream(s);
}

void Nuv_ArrayParamDecl::restoreGuts(RWvistream& is) {
    Nuv_ParamDecl::restoreGuts(is);
    restoreParts(is);
}

void Nuv_ArrayParamDecl::restoreGuts(RWFile& f) {
    Nuv_ParamDecl::restoreGuts(f);
    restoreParts(f);
}

std::ostream& Nuv_ArrayParamDecl::writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                                            const Nuv_OutputFormat& format) const {
    if (!checkFormat(format, __LINE__)) return os;
    // Only the element's type text is written here; the bounds come from writeArrayDefn.
    if (element_) element_->writeType(os, indent, format);
    return os;
}

std::ostream& Nuv_ArrayParamDecl::writeArrayDefn(std::ostream& os, Nuv_OstreamIndent& indent,
                                                 const Nuv_OutputFormat& format) const {
    // Without an array definition nothing is written.
    if (arrayDefn_) arrayDefn_->write(os, indent, format);
    return os;
}
