// Path, name, number and Tcl-text helpers of Nuv.
#include "nuvUtil.h"

#include <cstring>

#include "nuvDString.h"
#include "nuvInterp.h"
#include "qoSupport.h"

// --- Paths and names ---

const char* Nuv::getLastSep(const char* path) {
    // Both separators count, so the result is whichever last position lies further right; in
    // "a/b\c" the backslash at index 3 beats the slash at 1.
    const char* back = std::strrchr(path, '\\');
    const char* slash = std::strrchr(path, '/');
    if (!back) return slash;
    if (!slash) return back;
    return back > slash ? back : slash;
}

char* Nuv::getLastSep(char* path) {
    // The mutable overload reuses the const search; the cast only gives back the caller's own
    // non-const pointer.
    return const_cast<char*>(getLastSep(static_cast<const char*>(path)));
}

const char* Nuv::getLeaf(const char* path) {
    const char* sep = getLastSep(path);
    return sep ? sep + 1 : path;
}

char* Nuv::getLeaf(char* path) {
    return const_cast<char*>(getLeaf(static_cast<const char*>(path)));
}

const char* Nuv::getExt(const char* path) {
    const char* dot = std::strrchr(path, '.');
    if (!dot) return nullptr;
    const char* sep = getLastSep(path);
    // A dot before the last separator belongs to a directory name, as in "a.d\b", so the path has
    // no extension.
    return (sep && dot < sep) ? nullptr : dot;
}

char* Nuv::getExt(char* path) { return const_cast<char*>(getExt(static_cast<const char*>(path))); }

const char* Nuv::findSuffix(const char* text, const char* suffix) {
    // strrchr finds the terminating NUL for an empty suffix.
    const char* p = std::strrchr(text, suffix[0]);
    // strcmp from the found character checks that the suffix runs exactly to the end; text "x.qsr"
    // with suffix ".qsr" finds the '.' at 1 and matches.
    if (p && std::strcmp(p, suffix) == 0) return p;
    return nullptr;
}

char* Nuv::findSuffix(char* text, const char* suffix) {
    return const_cast<char*>(findSuffix(static_cast<const char*>(text), suffix));
}

bool Nuv::isRootTemplName(const char* name) {
    size_t n = std::strlen(name);
    return n >= 2 && name[0] == '<' && name[n - 1] == '>';
}

void Nuv::removeLeaf(Nuv_DString* path) {
    const char* text = path->value();
    const char* sep = getLastSep(text);
    // Truncating at the separator's index drops it together with the leaf: "a\b" keeps length 1,
    // "a".
    if (sep) path->trunc(static_cast<int>(sep - text));
}

void Nuv::removeExt(Nuv_DString* path) {
    const char* text = path->value();
    const char* dot = getExt(text);
    if (dot) path->trunc(static_cast<int>(dot - text));
}

void Nuv::removeDir(Nuv_DString* path) {
    // Works on the raw Tcl buffer so the tail can be moved to the front in place.
    char* text = Tcl_DStringValue(path->dstring());
    char* sep = getLastSep(text);
    // A path whose only separator is its first character is already its own tail, so it stays as
    // it is.
    if (!sep || sep == text) return;
    // "a\b\c.qsr" has 9 characters and its last separator at 3, so tail is 6 and the text becomes
    // "\c.qsr".
    int tail = path->length() - static_cast<int>(sep - text);
    // memmove because source and destination overlap whenever the tail is longer than the part
    // before the separator.
    std::memmove(text, sep, static_cast<size_t>(tail));
    path->setLength(tail);
}

Nuv_DString* Nuv::toLowerHarlId(Nuv_DString* name) {
    if (name->value()[0] != '@') name->toLower();
    return name;
}

Nuv_DString* Nuv::toLowerTemplName(Nuv_DString* name) {
    if (name->value()[0] != '@' && !isRootTemplName(name->value())) name->toLower();
    return name;
}

const char* Nuv::getRootTemplName(const char* path, Nuv_DString* out) {
    // Path "lib\amp.qsr" appends "<amp.qsr>".
    out->append("<", 1).append(getLeaf(path)).append(">", 1);
    return out->value();
}

const char* Nuv::getTemplFileName(const char* name, Nuv_DString* out) {
    if (isRootTemplName(name)) {
        // Length minus two drops both angle brackets: "<amp>" appends "amp", then ".qsr" follows.
        out->append(name + 1, static_cast<int>(std::strlen(name)) - 2);
    } else {
        out->append(name);
    }
    out->append(".qsr", 4);
    return out->value();
}

char* Nuv::copyString(const char* text, bool emptyToNull, bool nullToEmpty) {
    if (!text) {
        // With both flags set emptyToNull wins, so a null text gives null.
        if (emptyToNull || !nullToEmpty) return nullptr;
        char* copy = new char[1];
        copy[0] = '\0';
        return copy;
    }
    if (text[0] == '\0' && emptyToNull) return nullptr;
    // The extra byte copies the terminator along with the text.
    size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

// --- Numbers and Tcl text ---

int Nuv::convertHarlNumber(Tcl_Interp* interp, const char* text, double* out, double infValue,
                           double undefValue) {
    // The keywords are checked before Tcl parsing, so Tcl_GetDouble never sees them; "INF" takes
    // this path too.
    if (qo_stricmp(text, "undef") == 0) {
        *out = undefValue;
        return TCL_OK;
    }
    if (qo_stricmp(text, "inf") == 0) {
        *out = infValue;
        return TCL_OK;
    }
    // The stored value is the negated infValue: with infValue 1e30 it is -1e30.
    if (qo_stricmp(text, "-inf") == 0) {
        *out = -infValue;
        return TCL_OK;
    }
    return Tcl_GetDouble(interp, text, out);
}

bool Nuv::convertHarlNumber(const char* text, double* out, double infValue, double undefValue) {
    // Any error message stays in the scratch interpreter's result; this overload reports only
    // success or failure.
    return convertHarlNumber(Nuv_Interp::getScratchInterp(), text, out, infValue, undefValue) ==
           TCL_OK;
}

void Nuv::writeStringAsTclListElement(std::ostream& os, const char* text, bool asListElement,
                                      bool quoted) {
    // Scratch strings kept for the life of the process, so that no call
    // allocates once they have grown.
    static Tcl_DString* quotedText = nullptr;
    static Tcl_DString* element = nullptr;
    // Both strings are created together on the first call, so checking one pointer is enough.
    if (!quotedText) {
        quotedText = new Tcl_DString;
        element = new Tcl_DString;
        Tcl_DStringInit(quotedText);
        Tcl_DStringInit(element);
    }
    // Emptied on every call while keeping their storage, so no text from the previous call
    // survives into this one.
    Tcl_DStringSetLength(quotedText, 0);
    Tcl_DStringSetLength(element, 0);

    if (!text) text = "";
    const char* t = text;
    // -1 marks a length not yet known; it is measured with strlen only when neither transform ran.
    int length = -1;
    if (quoted) {
        Tcl_DStringAppend(quotedText, "\"", 1);
        Tcl_DStringAppend(quotedText, text, -1);
        Tcl_DStringAppend(quotedText, "\"", 1);
        // t now points into quotedText, which must not change before the write.
        t = Tcl_DStringValue(quotedText);
        length = Tcl_DStringLength(quotedText);
    }
    if (asListElement) {
        // Appending to an empty string makes the text the first list element, so it is quoted as
        // such.
        Tcl_DStringAppendElement(element, t);
        t = Tcl_DStringValue(element);
        length = Tcl_DStringLength(element);
    }
    if (length < 0) length = static_cast<int>(std::strlen(t));
    // An explicit length is written, so no terminator reaches the stream.
    os.write(t, length);
}
