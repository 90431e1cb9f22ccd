/*
 * Implements the stored encodings declared with Nuv_StoredField, each once as a template over the
 * stream type, with public overloads for the virtual streams and for RWFile that only forward to
 * it. The small overloads in the anonymous namespace give both stream kinds the same names for
 * testing, failing, writing and reading, which is what lets each template compile for either kind.
 * Every restore first reads a count or marker and checks it before allocating, and a failure is
 * recorded on the stream itself rather than returned, so callers test good() afterwards.
 */
#include "nuvStoredField.h"

#include <cstring>
#include <string>

#include "nuvArrayDefn.h"

namespace {

// Uniform access to the two kinds of input and output, so that each
// encoding is written once.
bool good(const RWvistream& is) { return is.good(); }
bool good(const RWFile& f) { return f.good(); }
void fail(RWvistream& is) { is.setstate(RWvios::failbit); }
void fail(RWFile& f) { f.SetError(); }

void putInt(RWvostream& os, int v) { os << v; }
void putInt(RWFile& f, int v) { f.Write(v); }
void putUnsigned(RWvostream& os, unsigned v) { os << v; }
void putUnsigned(RWFile& f, unsigned v) { f.Write(v); }
void putChars(RWvostream& os, const char* p, size_t n) { os.put(p, n); }
void putChars(RWFile& f, const char* p, size_t n) { f.Write(p, n); }

bool getInt(RWvistream& is, int& v) {
    is >> v;
    return is.good();
}
bool getInt(RWFile& f, int& v) { return f.Read(v) && f.good(); }
bool getChars(RWvistream& is, char* p, size_t n) {
    is.get(p, n);
    return is.good();
}
bool getChars(RWFile& f, char* p, size_t n) { return f.Read(p, n) && f.good(); }

// A null text is written as the int 0, which restoreCountFrom reads back as count 0 and so as
// null; a present text counts its NUL, so "ab" is written as 3 followed by 'a', 'b' and NUL.
template <class O>
void saveStringTo(O& out, const char* text) {
    if (!text) {
        putInt(out, 0);
        return;
    }
    size_t n = std::strlen(text) + 1;
    putUnsigned(out, static_cast<unsigned>(n));
    putChars(out, text, n);
}

// The stream's checkCount compares the count times minBytes with what is left of the input, so a
// huge count read from corrupt data is rejected before anything is allocated for it.
template <class I>
int restoreCountFrom(I& in, unsigned minBytes) {
    if (!good(in)) return -1;
    int n = 0;
    if (!getInt(in, n)) return -1;
    if (n < 0) {
        fail(in);
        return -1;
    }
    if (!in.checkCount(static_cast<unsigned long long>(n), minBytes)) return -1;
    return n;
}

template <class I>
char* restoreStringFrom(I& in) {
    // Each character takes at least one byte, hence minBytes 1; a count of 0 is the stored null,
    // and -1 means the stream has already failed.
    int n = restoreCountFrom(in, 1);
    if (n <= 0) return nullptr;
    char* text = new char[n];
    // The last byte must be the NUL that saveStringTo wrote, so the returned text is always
    // terminated: a count of 3 requires text[2] to be NUL.
    if (!getChars(in, text, static_cast<size_t>(n)) || text[n - 1] != '\0') {
        delete[] text;
        fail(in);
        return nullptr;
    }
    return text;
}

// The marker 1 tells restoreArrayDefnFrom that the definition's own fields follow; 0 stands for
// none.
template <class O>
void saveArrayDefnTo(O& out, const Nuv_ArrayDefn* defn) {
    if (!defn) {
        putInt(out, 0);
        return;
    }
    putInt(out, 1);
    defn->saveGuts(out);
}

}  // namespace

void Nuv_StoredField::saveString(RWvostream& os, const char* text) { saveStringTo(os, text); }
void Nuv_StoredField::saveString(RWFile& f, const char* text) { saveStringTo(f, text); }
char* Nuv_StoredField::restoreString(RWvistream& is) { return restoreStringFrom(is); }
char* Nuv_StoredField::restoreString(RWFile& f) { return restoreStringFrom(f); }

int Nuv_StoredField::restoreCount(RWvistream& is, unsigned minBytes) {
    return restoreCountFrom(is, minBytes);
}
int Nuv_StoredField::restoreCount(RWFile& f, unsigned minBytes) {
    return restoreCountFrom(f, minBytes);
}

void Nuv_StoredField::saveArrayDefn(RWvostream& os, const Nuv_ArrayDefn* defn) {
    saveArrayDefnTo(os, defn);
}
void Nuv_StoredField::saveArrayDefn(RWFile& f, const Nuv_ArrayDefn* defn) {
    saveArrayDefnTo(f, defn);
}

// The marker says whether a definition follows; anything but 0 or 1 is
// corrupt input.
template <class I, class Create>
static Nuv_ArrayDefn* restoreArrayDefnFrom(I& in, Create create) {
    if (!good(in)) return nullptr;
    int marker = 0;
    // A failed read or a marker of 0 returns null without failing the stream here; a failed read
    // has already set the stream's state.
    if (!getInt(in, marker) || marker == 0) return nullptr;
    if (marker != 1) {
        fail(in);
        return nullptr;
    }
    Nuv_ArrayDefn* defn = create();
    defn->restoreGuts(in);
    // A definition whose fields could not be fully read is deleted here, so the caller gets either
    // a complete definition or null, and owns nothing on failure.
    if (!good(in)) {
        delete defn;
        return nullptr;
    }
    return defn;
}

// The empty definition to restore into is made here, where its constructor
// is accessible.
Nuv_ArrayDefn* Nuv_StoredField::restoreArrayDefn(RWvistream& is) {
    return restoreArrayDefnFrom(is, [] { return new Nuv_ArrayDefn; });
}
Nuv_ArrayDefn* Nuv_StoredField::restoreArrayDefn(RWFile& f) {
    return restoreArrayDefnFrom(f, [] { return new Nuv_ArrayDefn; });
}

void Nuv_StoredField::throwWrongClass(RWClassID found, const char* expected) {
    // The class identity is printed as a number, since only the identity is at hand once the
    // object has been destroyed.
    throw RWxmsg("Corrupt input: object of class " + std::to_string(found) + " found where " +
                 (expected ? expected : "another class") + " was expected");
}
