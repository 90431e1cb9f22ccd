/*
 * Wraps a Tcl_DString: either an embedded one the object initialises and frees itself, or a
 * caller's one it only operates on. Each operation goes through ds_, which points at one or the
 * other, and returns *this for chaining. Only the embedded string is freed by the destructor.
 */
#include "nuvDString.h"

#include <cctype>

Nuv_DString::Nuv_DString(const char* text) : ds_(&embedded_), ownsEmbedded_(true) {
    Tcl_DStringInit(&embedded_);
    if (text) Tcl_DStringAppend(&embedded_, text, -1);
}

// The copy always gets its own embedded string with the other's text, even when the other wraps a
// caller's string; passing the length copies embedded NULs too.
Nuv_DString::Nuv_DString(const Nuv_DString& other) : ds_(&embedded_), ownsEmbedded_(true) {
    Tcl_DStringInit(&embedded_);
    Tcl_DStringAppend(&embedded_, other.value(), other.length());
}

Nuv_DString::Nuv_DString(Tcl_DString* ds) : ds_(ds), ownsEmbedded_(false) {
    // The embedded string stays unused but initialised, so that it never
    // holds indeterminate pointers.
    Tcl_DStringInit(&embedded_);
}

Nuv_DString::~Nuv_DString() {
    if (ownsEmbedded_) Tcl_DStringFree(&embedded_);
}

Nuv_DString& Nuv_DString::append(const char* text, int length) {
    Tcl_DStringAppend(ds_, text, length);
    return *this;
}

Nuv_DString& Nuv_DString::appendElement(const char* text) {
    Tcl_DStringAppendElement(ds_, text);
    return *this;
}

Nuv_DString& Nuv_DString::startSublist() {
    Tcl_DStringStartSublist(ds_);
    return *this;
}

Nuv_DString& Nuv_DString::endSublist() {
    Tcl_DStringEndSublist(ds_);
    return *this;
}

Nuv_DString& Nuv_DString::init() {
    Tcl_DStringInit(ds_);
    return *this;
}

Nuv_DString& Nuv_DString::free() {
    Tcl_DStringFree(ds_);
    return *this;
}

Nuv_DString& Nuv_DString::trunc(int length) {
    // Tcl_DStringTrunc would lengthen a shorter string with undefined bytes.
    if (length < Tcl_DStringLength(ds_)) Tcl_DStringSetLength(ds_, length < 0 ? 0 : length);
    return *this;
}

Nuv_DString& Nuv_DString::getResult(Tcl_Interp* interp) {
    Tcl_DStringGetResult(interp, ds_);
    return *this;
}

// Tcl_DStringResult moves the text into the interpreter result and leaves the string empty.
Nuv_DString& Nuv_DString::result(Tcl_Interp* interp) {
    Tcl_DStringResult(interp, ds_);
    return *this;
}

Nuv_DString& Nuv_DString::toLower() {
    char* p = Tcl_DStringValue(ds_);
    for (int i = 0, n = Tcl_DStringLength(ds_); i < n; ++i) {
        // Casting to unsigned char keeps bytes above 127 a valid argument to tolower; each byte is
        // mapped on its own.
        p[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(p[i])));
    }
    return *this;
}

Nuv_DString& Nuv_DString::toUpper() {
    char* p = Tcl_DStringValue(ds_);
    for (int i = 0, n = Tcl_DStringLength(ds_); i < n; ++i) {
        p[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(p[i])));
    }
    return *this;
}
