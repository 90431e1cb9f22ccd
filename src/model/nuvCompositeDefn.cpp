/*
 * Holds a structure or union kind with an owned field list, and compares, hashes, stores and
 * prints it as a shared type definition. The stored form is the base type-definition fields, then
 * the kind as an int, then the list as a stored object. restoreComposite reads these back and
 * rejects any kind other than structure or union. restoreGuts resets to no kind and no list before
 * reading, so a failed read leaves NUV_COMPOSITE_NONE. write prints the list between braces,
 * adding a header only in formats 2 and 3.
 */
#include "nuvCompositeDefn.h"

#include "nuvAssert.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvParamList.h"
#include "nuvStoredField.h"

NUV_DEFINE_COLLECTABLE(Nuv_CompositeDefn, NUV_CLASSID_COMPOSITEDEFN)

Nuv_CompositeDefn::Nuv_CompositeDefn() : type_(NUV_COMPOSITE_NONE), fields_(nullptr) {}

Nuv_CompositeDefn::Nuv_CompositeDefn(Nuv_CompositeType type, Nuv_ParamList* fields)
    : type_(type), fields_(fields) {}

Nuv_CompositeDefn::~Nuv_CompositeDefn() { delete fields_; }

const Nuv_ParamDecl* Nuv_CompositeDefn::findField(const char* name) const {
    if (!fields_) return nullptr;
    return fields_->findSimpleParam(name, nullptr);
}

int Nuv_CompositeDefn::compareTo(const RWCollectable* other) const {
    if (int c = Nuv_Sharable::compareTo(other)) return c;
    const Nuv_CompositeDefn* o = static_cast<const Nuv_CompositeDefn*>(other);
    // Example: a structure against a union gives 0 - 1 = -1.
    if (int d = static_cast<int>(type_) - static_cast<int>(o->type_)) return d;
    // The same list pointer, including both null, ties.
    if (fields_ == o->fields_) return 0;
    if (!fields_) return -1;
    if (!o->fields_) return 1;
    return fields_->compareTo(o->fields_);
}

unsigned Nuv_CompositeDefn::hash() const {
    unsigned h = Nuv_Sharable::hash() ^ static_cast<unsigned>(type_);
    if (fields_) h ^= fields_->hash();
    return h;
}

void Nuv_CompositeDefn::saveGuts(RWvostream& os) const {
    Nuv_TypeDefn::saveGuts(os);
    os << static_cast<int>(type_);
    os << static_cast<const RWCollectable*>(fields_);
}

void Nuv_CompositeDefn::saveGuts(RWFile& f) const {
    Nuv_TypeDefn::saveGuts(f);
    f.Write(static_cast<int>(type_));
    f << static_cast<const RWCollectable*>(fields_);
}

namespace {
bool readInt(RWvistream& is, int& v) {
    is >> v;
    return is.good();
}
bool readInt(RWFile& f, int& v) { return f.Read(v) && f.good(); }
void fail(RWvistream& is) { is.setstate(RWvios::failbit); }
void fail(RWFile& f) { f.SetError(); }
}  // namespace

// Only structures and unions are ever stored; any other kind is corrupt
// input.  The field list is restored straight into the field, so that it
// stays with the definition when restoring it throws.
template <class I>
static void restoreComposite(I& in, Nuv_CompositeType& type, Nuv_ParamList*& fields) {
    int t = 0;
    // Nothing is read from a stream that has already failed.
    if (!in.good() || !readInt(in, t)) return;
    if (t != NUV_COMPOSITE_STRUC && t != NUV_COMPOSITE_UNION) {
        fail(in);
        return;
    }
    // The kind is set only after the check, so a rejected kind leaves NUV_COMPOSITE_NONE in place.
    type = static_cast<Nuv_CompositeType>(t);
    Nuv_StoredField::restoreObjectById(in, fields, NUV_CLASSID_PARAMLIST, "a Nuv_ParamList");
}

void Nuv_CompositeDefn::restoreGuts(RWvistream& is) {
    Nuv_TypeDefn::restoreGuts(is);
    // The old list is deleted and the kind reset first, so a failed read never leaves the previous
    // contents behind.
    delete fields_;
    fields_ = nullptr;
    type_ = NUV_COMPOSITE_NONE;
    restoreComposite(is, type_, fields_);
}

void Nuv_CompositeDefn::restoreGuts(RWFile& f) {
    Nuv_TypeDefn::restoreGuts(f);
    delete fields_;
    fields_ = nullptr;
    type_ = NUV_COMPOSITE_NONE;
    restoreComposite(f, type_, fields_);
}

std::ostream& Nuv_CompositeDefn::write(std::ostream& os, Nuv_OstreamIndent& indent,
                                       const Nuv_OutputFormat& format) const {
    switch (format.format()) {
        case Nuv_OutputFormat::TclListFormat:
        case Nuv_OutputFormat::ResolvedTextFormat:
            break;
        case Nuv_OutputFormat::ReferenceTextFormat:
        case Nuv_OutputFormat::DebugTextFormat:
            os << indent << (type_ == NUV_COMPOSITE_UNION ? "union" : "struc") << "defn @"
               << static_cast<const void*>(this) << " (count = " << refCount() << ") ";
            break;
        default:
            Nuv_bomb("Unknown format", "nuvTypeDefn", __LINE__, false);
            // Unknown formats return before the opening brace.
            return os;
    }
    os << "{\n";
    // The fields go one level deeper, and the indent is restored before the closing brace so that
    // the brace lines up with the header.
    ++indent;
    if (fields_) fields_->write(os, indent, format);
    --indent;
    os << indent << '}';
    if (format.format() != Nuv_OutputFormat::TclListFormat &&
        format.format() != Nuv_OutputFormat::ResolvedTextFormat) {
        os << '\n';
    }
    return os;
}
