// The path lookup of Nuv_TemplInfo: compound names of parameters, fields
// and array elements ("s->a[0]->x").
//
// A path is outside input: it is read within a fixed working buffer, every
// index is checked against its dimension's bounds and every element number
// against the array value it selects from, so no path reads or writes
// beyond what it names.
#include <cstdint>
#include <cstring>

#include "nuvArrayDefn.h"
#include "nuvArrayParamDecl.h"
#include "nuvCompositeParamDecl.h"
#include "nuvListValue.h"
#include "nuvParamList.h"
#include "nuvTemplInfo.h"

namespace {

// At most one index per two characters of a path ("1,1,1...").
const int kMaxIndexes = (Nuv_TemplInfo::MAX_PATH_LENGTH + 1) / 2;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The signed 32-bit number with the bits of `u` (two's complement), without
// relying on an implementation-defined conversion.
int32_t toInt32(uint32_t u) {
    if (u <= static_cast<uint32_t>(INT32_MAX)) return static_cast<int32_t>(u);
    return -static_cast<int32_t>(~u) - 1;
}

// Parses one integer in [begin, end), blanks allowed around it.  True and
// `*out` set when the text is exactly that and the number fits 32 bits.
bool parseIndex(const char* begin, const char* end, int32_t* out) {
    while (begin < end && isBlank(*begin)) ++begin;
    while (end > begin && isBlank(end[-1])) --end;
    bool negative = false;
    if (begin < end && (*begin == '-' || *begin == '+')) {
        negative = *begin == '-';
        ++begin;
    }
    if (begin == end) return false;
    int64_t n = 0;
    for (; begin < end; ++begin) {
        if (*begin < '0' || *begin > '9') return false;
        n = n * 10 + (*begin - '0');
        if (n > static_cast<int64_t>(INT32_MAX) + 1) return false;
    }
    if (negative) n = -n;
    if (n < INT32_MIN || n > INT32_MAX) return false;
    *out = static_cast<int32_t>(n);
    return true;
}

// The element number that the index list [begin, end) selects in an array
// of `defn`'s shape: exactly one integer per dimension, each within its
// bounds.  The last dimension counts fastest; the number wraps as signed
// 32-bit arithmetic does (only arrays with an unbounded dimension other
// than the first can wrap).  False when the list does not fit the array.
bool elementNumber(const Nuv_ArrayDefn* defn, const char* begin, const char* end, int32_t* number) {
    if (!defn) return false;
    const int dims = defn->getNumDimensions();
    if (dims < 1 || dims > kMaxIndexes) return false;
    int32_t indexes[kMaxIndexes];
    int found = 0;
    const char* piece = begin;
    for (;;) {
        const char* comma =
            static_cast<const char*>(std::memchr(piece, ',', static_cast<size_t>(end - piece)));
        const char* pieceEnd = comma ? comma : end;
        if (found == dims || !parseIndex(piece, pieceEnd, &indexes[found])) return false;
        ++found;
        if (!comma) break;
        piece = comma + 1;
    }
    if (found != dims) return false;

    uint32_t n = 0;
    uint32_t multiplier = 1;
    for (int d = dims - 1; d >= 0; --d) {
        int lower = 0;
        int upper = 0;
        defn->getDimensionBounds(d, lower, upper);
        // An unbounded upper bound is INT32_MAX, which admits every index.
        if (indexes[d] < lower || indexes[d] > upper) return false;
        n += (static_cast<uint32_t>(indexes[d]) - static_cast<uint32_t>(lower)) * multiplier;
        multiplier *= static_cast<uint32_t>(upper) - static_cast<uint32_t>(lower) + 1u;
    }
    *number = toInt32(n);
    return true;
}

// The field `name` of the composite declaration `decl`, with `*value` (the
// composite's value, or null) replaced by the field's value.  Null when
// `decl` is not a composite or has no such field.
const Nuv_ParamDecl* fieldOf(const Nuv_ParamDecl* decl, const char* name, const Nuv_Value** value,
                             bool* fromFieldDefault) {
    const Nuv_CompositeParamDecl* composite = decl->asComposite();
    if (!composite) return nullptr;
    const Nuv_CompositeValue* compositeValue = *value ? (*value)->asComposite() : nullptr;
    return composite->extractParamDecl(compositeValue, name, value, fromFieldDefault);
}

// Walks `path` through `list` as Nuv_TemplInfo's header describes, setting
// `*value` and possibly `*fromFieldDefault`; both are given and start as
// null and false.  The declaration reached, or null.
const Nuv_ParamDecl* walkPath(const Nuv_ParamList* list, const char* path, const Nuv_Value** value,
                              bool* fromFieldDefault) {
    if (!path) return nullptr;

    char buf[Nuv_TemplInfo::MAX_PATH_LENGTH + 1];
    const size_t length = strnlen(path, sizeof buf);
    if (length > static_cast<size_t>(Nuv_TemplInfo::MAX_PATH_LENGTH)) return nullptr;
    std::memcpy(buf, path, length + 1);

    if (!std::strstr(buf, "->") && !std::strchr(buf, '[')) {
        return list->findSimpleParam(buf, value);
    }

    const Nuv_ParamDecl* decl = nullptr;
    const Nuv_Value* v = nullptr;
    bool first = true;
    char* p = buf;
    for (;;) {
        char* arrow = std::strstr(p, "->");
        char* bracket = std::strchr(p, '[');
        if (!arrow && !bracket) break;
        const bool isBracket = bracket && (!arrow || bracket < arrow);
        char* sep = isBracket ? bracket : arrow;
        char* after = sep + (isBracket ? 1 : 2);
        *sep = '\0';

        // A segment names a parameter or a field; an empty one ("->a",
        // "a->->b") names nothing.
        if (*p == '\0') return nullptr;
        if (first) {
            decl = list->findSimpleParam(p, &v);
            first = false;
        } else {
            decl = fieldOf(decl, p, &v, fromFieldDefault);
        }
        if (!decl || *after == '\0') return nullptr;

        const Nuv_ArrayParamDecl* array = decl->asArray();
        if (!array) {
            if (isBracket) return nullptr;
            p = after;
            continue;
        }
        if (!isBracket) return nullptr;

        char* close = std::strchr(after, ']');
        if (!close) return nullptr;
        int32_t number = 0;
        if (!elementNumber(array->getArrayDefn(), after, close, &number)) return nullptr;
        decl = array->getBaseParamDecl();
        if (!decl) return nullptr;
        if (const Nuv_ArrayValue* arrayValue = v ? v->asArray() : nullptr) {
            if (number < 0 || number >= arrayValue->numValues()) return nullptr;
            v = arrayValue->getValue(number);
        }

        // "]" ends the path or is followed by "->" and a name.
        char* rest = close + 1;
        if (*rest == '\0') {
            p = rest;
            break;
        }
        if (rest[0] != '-' || rest[1] != '>' || rest[2] == '\0') return nullptr;
        p = rest + 2;
    }

    // The name after a final "->".
    if (*p != '\0') {
        decl = fieldOf(decl, p, &v, fromFieldDefault);
        if (!decl) return nullptr;
    }
    *value = v;
    return decl;
}

}  // namespace

// A failed lookup leaves neither a value nor the flag behind, whatever the
// walk met before it failed.
const Nuv_ParamDecl* Nuv_TemplInfo::findComplexParam(const Nuv_ParamList* list, const char* path,
                                                     const Nuv_Value** value,
                                                     bool* fromFieldDefault) {
    const Nuv_Value* ignoredValue = nullptr;
    bool ignoredFlag = false;
    if (!value) value = &ignoredValue;
    if (!fromFieldDefault) fromFieldDefault = &ignoredFlag;
    *value = nullptr;
    *fromFieldDefault = false;
    const Nuv_ParamDecl* decl = walkPath(list, path, value, fromFieldDefault);
    if (!decl) {
        *value = nullptr;
        *fromFieldDefault = false;
    }
    return decl;
}
