/*
 * Declares one named connection point by pairing a name with an index into its database's
 * connection-point table, and resolves the kind on demand through getTypeDefn, which every
 * forwarding accessor and writeType call afresh. Comparison, hashing and equality look at the
 * class identity, the name and the index, never at the kind itself. Saving writes the name and
 * then the index. Restoring first clears, then takes the database from the stream's registration
 * and reads the same two fields back in that order. The text writers combine the resolved kind,
 * the name and the kind's array definition in the layout each output format asks for.
 */
#include "nuvNPVarDecl.h"

#include <climits>
#include <cstring>
#include <string>

#include "nuvArrayDefn.h"
#include "nuvAssert.h"
#include "nuvHash.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvStoredField.h"
#include "nuvTemplDb.h"
#include "nuvUtil.h"

NUV_DEFINE_COLLECTABLE(Nuv_NPVarDecl, NUV_CLASSID_NPVARDECL)

static const char* const kSource = "nuvNPVarDecl";

// Index -1 makes getTypeDefn answer null until a restore or the private constructor supplies a
// real index.
Nuv_NPVarDecl::Nuv_NPVarDecl() : database_(nullptr), typeDefnIndex_(-1) {}

// A null name is kept as an empty text, so compareTo and write never meet a missing name from this
// path; the database pointer is stored as given and never freed.
Nuv_NPVarDecl::Nuv_NPVarDecl(const char* name, Nuv_TemplDb* database, int typeDefnIndex)
    : name_(name != nullptr ? name : ""), database_(database), typeDefnIndex_(typeDefnIndex) {}

Nuv_NPVarDecl::~Nuv_NPVarDecl() { clear(); }

// Returns to the default-constructed state, except that the name becomes none rather than empty;
// the destructor and both restoreGuts run it, the latter so that a failed read leaves no stale
// index behind.
void Nuv_NPVarDecl::clear() {
    name_.assign(nullptr);
    database_ = nullptr;
    typeDefnIndex_ = -1;
}

void Nuv_NPVarDecl::init() {
    Nuv_NPVarDecl::init_rw();
    Nuv_NPVarTypeDefn::init_rw();
}

// ------------------------------------------------------------------- kind

// The connection-point table holds lists as well as kinds, so an index read
// from a file may name a list; that is refused here rather than cast.
const Nuv_NPVarTypeDefn* Nuv_NPVarDecl::getTypeDefn() const {
    // Both guards run before the table is touched: an empty declaration, or one whose restore
    // failed, has index -1 and asks nothing of the database.
    if (!database_ || typeDefnIndex_ < 0) return nullptr;
    const Nuv_Sharable& definition =
        database_->getNPVarSharable(static_cast<unsigned int>(typeDefnIndex_));
    // Only an entry whose class identity is the kind's is cast; the report names both the index
    // and the class actually found there.
    if (definition.isA() != NUV_CLASSID_NPVARTYPEDEFN) {
        std::string text = "Connection-point type " + std::to_string(typeDefnIndex_) +
                           " is an object of class " + std::to_string(definition.isA());
        Nuv_bombText(text.c_str(), kSource, __LINE__, true);
        // Reached only if the report returns; callers then see the same null as for a missing
        // kind.
        return nullptr;
    }
    return static_cast<const Nuv_NPVarTypeDefn*>(&definition);
}

// Each forwarding accessor resolves the kind again and falls back to a fixed answer when there is
// none.
Nuv_NPVarType Nuv_NPVarDecl::getType() const {
    const Nuv_NPVarTypeDefn* t = getTypeDefn();
    return t ? t->getType() : NUV_NPVAR_NONE;
}

const char* Nuv_NPVarDecl::getPintypeName() const {
    const Nuv_NPVarTypeDefn* t = getTypeDefn();
    return t ? t->getPintypeName() : nullptr;
}

const char* Nuv_NPVarDecl::getUnitName() const {
    const Nuv_NPVarTypeDefn* t = getTypeDefn();
    return t ? t->getUnitName() : nullptr;
}

const char* Nuv_NPVarDecl::getAcrossName() const {
    const Nuv_NPVarTypeDefn* t = getTypeDefn();
    return t ? t->getAcrossName() : nullptr;
}

const char* Nuv_NPVarDecl::getThroughName() const {
    const Nuv_NPVarTypeDefn* t = getTypeDefn();
    return t ? t->getThroughName() : nullptr;
}

Nuv_StateDirection Nuv_NPVarDecl::getDirection() const {
    const Nuv_NPVarTypeDefn* t = getTypeDefn();
    return t ? t->getDirection() : NUV_STATE_DIR_UNKNOWN;
}

const Nuv_ArrayDefn* Nuv_NPVarDecl::getArrayDefn() const {
    const Nuv_NPVarTypeDefn* t = getTypeDefn();
    return t ? t->getArrayDefn() : nullptr;
}

// -------------------------------------------------------------- comparison

int Nuv_NPVarDecl::compareTo(const RWCollectable* other) const {
    // Class identities pass through unsigned short before the subtraction, so each lies in
    // 0..65535 and their difference always fits in an int.
    int d = static_cast<int>(static_cast<unsigned short>(isA())) -
            static_cast<int>(static_cast<unsigned short>(other->isA()));
    if (d) return d;
    const Nuv_NPVarDecl* o = static_cast<const Nuv_NPVarDecl*>(other);
    const char* a = name_.get();
    const char* b = o->name_.get();
    // A none name compares as empty text, and strcmp's result is folded to -1 or +1, so only the
    // index step can return larger magnitudes.
    int c = std::strcmp(a ? a : "", b ? b : "");
    if (c) return c < 0 ? -1 : 1;
    // The difference, kept within int for indexes read from a corrupt file.
    long long diff = static_cast<long long>(typeDefnIndex_) - o->typeDefnIndex_;
    // For example, index INT_MAX against -1 would give INT_MAX+1; that is returned as INT_MAX so
    // the sign stays right.
    if (diff > INT_MAX) return INT_MAX;
    if (diff < INT_MIN) return INT_MIN;
    return static_cast<int>(diff);
}

unsigned Nuv_NPVarDecl::hash() const {
    // Mixes the same fields that compareTo reads after the class check: the name and the index.
    return static_cast<unsigned>(classIsA()) ^ Nuv_Hash::hash(name_.get()) ^
           static_cast<unsigned>(typeDefnIndex_);
}

bool Nuv_NPVarDecl::isEqual(const RWCollectable* other) const { return compareTo(other) == 0; }

// ------------------------------------------------------------- persistence

void Nuv_NPVarDecl::saveGuts(RWvostream& os) const {
    // Name before index; restoreDecl reads them back in this order.
    RWCollectable::saveGuts(os);
    Nuv_StoredField::saveString(os, name_.get());
    os << typeDefnIndex_;
}

void Nuv_NPVarDecl::saveGuts(RWFile& f) const {
    RWCollectable::saveGuts(f);
    Nuv_StoredField::saveString(f, name_.get());
    f.Write(typeDefnIndex_);
}

namespace {
bool getInt(RWvistream& is, int& v) {
    is >> v;
    return is.good();
}
bool getInt(RWFile& f, int& v) { return f.Read(v) && f.good(); }
}  // namespace

// Reads name and index; on a short or corrupt input the declaration stays
// empty.  The name is never none: an empty name may have been stored as
// none.
template <class I>
static void restoreDecl(I& in, Nuv_InlineText& name, int& index) {
    // A stream that has already failed leaves the name and index as clear() left them.
    if (!in.good()) return;
    char* text = Nuv_StoredField::restoreString(in);
    int i = -1;
    // If the index cannot be read, the name just read is freed rather than adopted, so a half-read
    // declaration keeps index -1.
    if (!in.good() || !getInt(in, i)) {
        delete[] text;
        return;
    }
    // A name stored as none is replaced by a fresh empty copy, so a restored declaration always
    // has a name.
    name.adopt(text ? text : Nuv::copyString(nullptr, false, true));
    index = i;
}

void Nuv_NPVarDecl::restoreGuts(RWvistream& is) {
    RWCollectable::restoreGuts(is);
    clear();
    // The database is set before reading and stays set even when the read fails; the index of -1
    // then keeps getTypeDefn from using it.
    database_ = rwStreamDatabase(&is);
    restoreDecl(is, name_, typeDefnIndex_);
}

void Nuv_NPVarDecl::restoreGuts(RWFile& f) {
    RWCollectable::restoreGuts(f);
    clear();
    database_ = rwStreamDatabase(&f);
    restoreDecl(f, name_, typeDefnIndex_);
}

// --------------------------------------------------------------- text forms

std::ostream& Nuv_NPVarDecl::writeType(std::ostream& os, Nuv_OstreamIndent& indent,
                                       const Nuv_OutputFormat& format) const {
    switch (format.format()) {
        case Nuv_OutputFormat::TclListFormat:
        case Nuv_OutputFormat::ResolvedTextFormat:
            // Tcl and resolved text print the kind itself; nothing is printed when the kind cannot
            // be resolved.
            if (const Nuv_NPVarTypeDefn* t = getTypeDefn()) t->write(os, indent, format);
            break;
        case Nuv_OutputFormat::ReferenceTextFormat:
        case Nuv_OutputFormat::DebugTextFormat:
            // Reference and debug text print the raw index and the address of the resolved kind,
            // which is a null address when there is none.
            os << "npvar ref " << typeDefnIndex_ << " @" << static_cast<const void*>(getTypeDefn());
            break;
        default:
            Nuv_bomb("Unknown format", kSource, __LINE__, false);
            break;
    }
    return os;
}

std::ostream& Nuv_NPVarDecl::write(std::ostream& os, Nuv_OstreamIndent& indent,
                                   const Nuv_OutputFormat& format) const {
    // A none name prints as empty text.
    const char* name = name_.isNone() ? "" : name_.get();
    switch (format.format()) {
        case Nuv_OutputFormat::TclListFormat: {
            // Tcl layout for a name p: p, a tab, {kind {array}}, then a tab and two empty braced
            // items; the inner braces stay empty when there is no array.
            os << name << "\t{";
            writeType(os, indent, format);
            os << " {";
            if (const Nuv_ArrayDefn* a = getArrayDefn()) a->write(os, indent, format);
            os << "}}\t{} {}";
            break;
        }
        case Nuv_OutputFormat::ResolvedTextFormat:
        case Nuv_OutputFormat::ReferenceTextFormat:
        case Nuv_OutputFormat::DebugTextFormat: {
            writeType(os, indent, format);
            os << ' ' << name;
            // Format 3 shows the bounds on the kind's own line instead.
            if (format.format() != Nuv_OutputFormat::DebugTextFormat) {
                // Debug text leaves out the array definition here; resolved and reference text
                // append it straight after the name, with no separator.
                if (const Nuv_ArrayDefn* a = getArrayDefn()) a->write(os, indent, format);
            }
            break;
        }
        default:
            Nuv_bomb("Unknown format", kSource, __LINE__, false);
            break;
    }
    return os;
}
