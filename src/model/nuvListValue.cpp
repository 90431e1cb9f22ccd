/*
 * Gives list values: a count and an array of owned entries kept on the object heap. Arrays and
 * composites share storage, comparison, hashing, saving and restoring, and differ only in their
 * brackets and entry text. The constructor moves the caller's new[] array onto the object heap.
 * clearEntries frees it, and both the destructor and restoreEntries call it. The bracket text
 * comes from the shared writeBegin/writeEnd pair through each class's writeBeginList/writeEndList.
 * writeBareValue uses the same hooks to wrap nested list entries.
 */
#include "nuvListValue.h"

#include <cstring>
#include <memory>

#include "nuvObjectHeap.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvStoredField.h"
#include "qoSupport.h"

NUV_DEFINE_COLLECTABLE(Nuv_ArrayValue, NUV_CLASSID_ARRAYVALUE)
NUV_DEFINE_COLLECTABLE(Nuv_CompositeValue, NUV_CLASSID_COMPOSITEVALUE)

// -------------------------------------------------------------- Nuv_ListValue

Nuv_ListValue::Nuv_ListValue() : count_(0), entries_(nullptr) {}

namespace {
// The `count` entries of `entries` (a new[] array, or null) in an array on
// the object heap; null when there are none.  `entries` is freed in every
// case, and its entries too when there is no memory (std::bad_alloc).
Nuv_Value** adoptEntries(int count, Nuv_Value** entries) {
    // given frees the caller's array when the function returns, by any path, including the throw
    // below.
    std::unique_ptr<Nuv_Value*[]> given(entries);
    if (!entries || count <= 0) return nullptr;
    Nuv_Value** copy;
    try {
        // If the heap allocation throws, the entries are deleted here and the exception is passed
        // on, so the constructor leaks neither the array nor its entries.
        copy = Nuv_ObjectHeap::newArray<Nuv_Value*>(static_cast<size_t>(count));
    } catch (...) {
        for (int i = 0; i < count; ++i) delete entries[i];
        throw;
    }
    // Only the pointers are copied; the entries now belong to the heap array.
    std::memcpy(copy, entries, static_cast<size_t>(count) * sizeof(Nuv_Value*));
    return copy;
}
}  // namespace

Nuv_ListValue::Nuv_ListValue(int count, Nuv_Value** entries, const char* fieldName)
    : Nuv_Value(fieldName), count_(count), entries_(adoptEntries(count, entries)) {}

Nuv_ListValue::~Nuv_ListValue() { clearEntries(); }

void Nuv_ListValue::clearEntries() {
    if (entries_) {
        for (int i = 0; i < count_; ++i) delete entries_[i];
        // The count is passed back to the object heap along with the array.
        Nuv_ObjectHeap::deleteArray(entries_, static_cast<size_t>(count_));
    }
    count_ = 0;
    entries_ = nullptr;
}

int Nuv_ListValue::compareTo(const RWCollectable* other) const {
    if (int c = Nuv_Value::compareTo(other)) return c;
    const Nuv_ListValue* o = static_cast<const Nuv_ListValue*>(other);
    // As in Nuv_EnumDefn, the raw count difference is returned: 4 entries against 1 gives 3.
    if (int d = count_ - o->count_) return d;
    for (int i = 0; i < count_; ++i) {
        const Nuv_Value* a = getValue(i);
        const Nuv_Value* b = o->getValue(i);
        // Two missing entries are equal, and so is the same object in both lists. A missing entry
        // sorts before a present one.
        if (a == b) continue;
        if (!a) return -1;
        if (!b) return 1;
        if (int c = a->compareTo(b)) return c;
    }
    return 0;
}

unsigned Nuv_ListValue::hash() const {
    unsigned h = Nuv_Value::hash() ^ static_cast<unsigned>(count_);
    for (int i = 0; i < count_; ++i) {
        if (const Nuv_Value* v = getValue(i)) h ^= v->hash();
    }
    return h;
}

void Nuv_ListValue::saveGuts(RWvostream& os) const {
    Nuv_Value::saveGuts(os);
    os << count_;
    // Each entry is written as a stored object; a missing one goes out as a null object.
    for (int i = 0; i < count_; ++i) os << static_cast<const RWCollectable*>(getValue(i));
}

void Nuv_ListValue::saveGuts(RWFile& f) const {
    Nuv_Value::saveGuts(f);
    f.Write(count_);
    for (int i = 0; i < count_; ++i) f << static_cast<const RWCollectable*>(getValue(i));
}

// Every stored entry takes at least one byte, so the count is checked
// against that before the array is made.  Each entry is restored straight
// into its slot, so that the list owns it whatever happens.
template <class S>
void Nuv_ListValue::restoreEntries(S& s) {
    clearEntries();
    int n = Nuv_StoredField::restoreCount(s, 1);
    // A count of 0 and a rejected count both leave the list empty after clearEntries.
    if (n < 1) return;
    entries_ = Nuv_ObjectHeap::newArray<Nuv_Value*>(static_cast<size_t>(n));
    count_ = n;
    // Reading stops as soon as the stream is no longer good. Any entries already read stay in
    // their slots and are owned by the list.
    for (int i = 0; i < n && s.good(); ++i) {
        Nuv_StoredField::restoreObject(s, entries_[i], "a Nuv_Value");
    }
}

void Nuv_ListValue::restoreGuts(RWvistream& is) {
    Nuv_Value::restoreGuts(is);
    restoreEntries(is);
}

void Nuv_ListValue::restoreGuts(RWFile& f) {
    Nuv_Value::restoreGuts(f);
    restoreEntries(f);
}

std::ostream& Nuv_ListValue::writeBegin(std::ostream& os, Nuv_OstreamIndent& indent,
                                        const Nuv_OutputFormat& format, char open) const {
    if (!checkFormat(format, __LINE__)) return os;
    if (format.format() == Nuv_OutputFormat::TclListFormat) {
        os << '{';
        // The newline and extra indentation happen only for a non-empty list, so an empty list in
        // format 0 is written as "{}" on one line.
        if (count_ > 0) {
            os << '\n';
            ++indent;
        }
    } else {
        os << open;
    }
    return os;
}

std::ostream& Nuv_ListValue::writeEnd(std::ostream& os, Nuv_OstreamIndent& indent,
                                      const Nuv_OutputFormat& format, char close) const {
    if (!checkFormat(format, __LINE__)) return os;
    if (format.format() == Nuv_OutputFormat::TclListFormat) {
        // writeEnd tests the same count as writeBegin, so the indentation is lowered only if it
        // was raised and goes back to where it started.
        if (count_ > 0) {
            --indent;
            os << indent;
        }
        os << '}';
    } else {
        os << close;
    }
    return os;
}

// A list entry's bare value stands inside its own brackets.
static void writeBareValue(std::ostream& os, Nuv_OstreamIndent& indent,
                           const Nuv_OutputFormat& format, const Nuv_Value* v) {
    // A nested array or composite gets its own brackets. In format 1 an array inside an array is
    // written as "[...]" around its entries.
    if (const Nuv_ListValue* list = v->asList()) {
        list->writeBeginList(os, indent, format);
        v->writeValue(os, indent, format, true);
        list->writeEndList(os, indent, format);
    } else {
        v->writeValue(os, indent, format, true);
    }
}

// ------------------------------------------------------------- Nuv_ArrayValue

Nuv_ArrayValue::Nuv_ArrayValue() = default;
Nuv_ArrayValue::Nuv_ArrayValue(int count, Nuv_Value** entries, const char* fieldName)
    : Nuv_ListValue(count, entries, fieldName) {}
Nuv_ArrayValue::~Nuv_ArrayValue() = default;

// Made on first use and never freed.
const Nuv_ArrayValue* Nuv_ArrayValue::emptyArrayValue() {
    // A function-local static is created once, on the first call, and never deleted, so the
    // returned pointer stays valid until the program ends.
    static const Nuv_ArrayValue* const empty = new Nuv_ArrayValue(0, nullptr, nullptr);
    return empty;
}

std::ostream& Nuv_ArrayValue::writeType(std::ostream& os, Nuv_OstreamIndent&,
                                        const Nuv_OutputFormat& format) const {
    if (!checkFormat(format, __LINE__)) return os;
    if (format.format() == Nuv_OutputFormat::TclListFormat) os << "ARRAY";
    return os;
}

std::ostream& Nuv_ArrayValue::writeValue(std::ostream& os, Nuv_OstreamIndent& indent,
                                         const Nuv_OutputFormat& format, bool) const {
    if (!checkFormat(format, __LINE__)) return os;
    int n = numValues();
    if (format.format() == Nuv_OutputFormat::TclListFormat) {
        for (int i = 0; i < n; ++i) {
            const Nuv_Value* v = getValue(i);
            if (format.justValues()) {
                if (v) {
                    writeBareValue(os, indent, format, v);
                } else {
                    os << "{}";
                }
            } else {
                os << indent << '{';
                if (v) v->write(os, indent, format);
                os << '}';
            }
            os << '\n';
        }
    } else {
        writeBeginList(os, indent, format);
        for (int i = 0; i < n; ++i) {
            // The comma is written before a missing entry is skipped, so positions are kept:
            // entries a, none and b give "[a,,b]".
            if (i > 0) os << ',';
            const Nuv_Value* v = getValue(i);
            if (!v) continue;
            if (format.justValues()) {
                v->writeValue(os, indent, format, true);
            } else {
                v->write(os, indent, format);
            }
        }
        writeEndList(os, indent, format);
    }
    return os;
}

std::ostream& Nuv_ArrayValue::writeBeginList(std::ostream& os, Nuv_OstreamIndent& indent,
                                             const Nuv_OutputFormat& format) const {
    return writeBegin(os, indent, format, '[');
}

std::ostream& Nuv_ArrayValue::writeEndList(std::ostream& os, Nuv_OstreamIndent& indent,
                                           const Nuv_OutputFormat& format) const {
    return writeEnd(os, indent, format, ']');
}

const Nuv_ListValue* Nuv_ArrayValue::asList() const { return this; }
const Nuv_ArrayValue* Nuv_ArrayValue::asArray() const { return this; }

// --------------------------------------------------------- Nuv_CompositeValue

Nuv_CompositeValue::Nuv_CompositeValue() = default;
Nuv_CompositeValue::Nuv_CompositeValue(int count, Nuv_Value** entries, const char* fieldName)
    : Nuv_ListValue(count, entries, fieldName) {}
Nuv_CompositeValue::~Nuv_CompositeValue() = default;

// Made on first use and never freed.
const Nuv_CompositeValue* Nuv_CompositeValue::emptyCompositeValue() {
    static const Nuv_CompositeValue* const empty = new Nuv_CompositeValue(0, nullptr, nullptr);
    return empty;
}

// The search is linear and returns the first match. Entries without a field name are reached by
// position through getValue.
const Nuv_Value* Nuv_CompositeValue::findValue(const char* name) const {
    if (!name) return nullptr;
    int n = numValues();
    for (int i = 0; i < n; ++i) {
        const Nuv_Value* v = getValue(i);
        if (v && v->getFieldName() && qo_stricmp(v->getFieldName(), name) == 0) return v;
    }
    return nullptr;
}

std::ostream& Nuv_CompositeValue::writeType(std::ostream& os, Nuv_OstreamIndent&,
                                            const Nuv_OutputFormat& format) const {
    if (!checkFormat(format, __LINE__)) return os;
    if (format.format() == Nuv_OutputFormat::TclListFormat) os << "COMPOSITE";
    return os;
}

std::ostream& Nuv_CompositeValue::writeValue(std::ostream& os, Nuv_OstreamIndent& indent,
                                             const Nuv_OutputFormat& format, bool) const {
    if (!checkFormat(format, __LINE__)) return os;
    int n = numValues();
    if (format.format() == Nuv_OutputFormat::TclListFormat) {
        for (int i = 0; i < n; ++i) {
            const Nuv_Value* v = getValue(i);
            os << indent << '{';
            // With justValues each line is "{name {value}}". An unnamed entry writes "{}" for the
            // name, and a missing entry leaves just "{}".
            if (v && format.justValues()) {
                if (v->getFieldName()) {
                    os << v->getFieldName() << ' ';
                } else {
                    os << "{} ";
                }
                os << '{';
                v->writeValue(os, indent, format, true);
                os << '}';
            } else if (v) {
                v->write(os, indent, format);
            }
            os << "}\n";
        }
    } else {
        writeBeginList(os, indent, format);
        // Unlike the array form, a missing entry writes neither a value nor a comma: entries a,
        // none and b give "(a,b)".
        bool first = true;
        for (int i = 0; i < n; ++i) {
            const Nuv_Value* v = getValue(i);
            if (!v) continue;
            if (!first) os << ',';
            first = false;
            // Each entry is written with write, whatever justValues says.
            v->write(os, indent, format);
        }
        writeEndList(os, indent, format);
    }
    return os;
}

std::ostream& Nuv_CompositeValue::writeBeginList(std::ostream& os, Nuv_OstreamIndent& indent,
                                                 const Nuv_OutputFormat& format) const {
    return writeBegin(os, indent, format, '(');
}

std::ostream& Nuv_CompositeValue::writeEndList(std::ostream& os, Nuv_OstreamIndent& indent,
                                               const Nuv_OutputFormat& format) const {
    return writeEnd(os, indent, format, ')');
}

const Nuv_ListValue* Nuv_CompositeValue::asList() const { return this; }
const Nuv_CompositeValue* Nuv_CompositeValue::asComposite() const { return this; }
