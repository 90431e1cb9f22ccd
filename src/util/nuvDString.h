// Nuv_DString: a growable byte string over Tcl's Tcl_DString.
//
// It either embeds its own Tcl_DString, which it initialises and frees, or
// works on one that belongs to the caller (constructor from Tcl_DString*),
// which it neither initialises nor frees.  Every editing operation applies
// the Tcl_DString operation of the same meaning to the string in use and
// returns the Nuv_DString itself.
//
// The object cannot be assigned or moved: a Tcl_DString may point into its
// own storage.
#ifndef NUV_UTIL_DSTRING_H
#define NUV_UTIL_DSTRING_H

#include <tcl.h>

#include <cstddef>

class Nuv_DString {
  public:
    // Initialises the embedded string and appends `text` when not null.
    explicit Nuv_DString(const char* text = nullptr);
    // An empty embedded string (a null text).
    explicit Nuv_DString(std::nullptr_t) : Nuv_DString(static_cast<const char*>(nullptr)) {}
    // A new embedded string holding the other's text (all its bytes).
    Nuv_DString(const Nuv_DString& other);
    // Uses the caller's string as it stands; `ds` must outlive this object.
    explicit Nuv_DString(Tcl_DString* ds);
    Nuv_DString& operator=(const Nuv_DString&) = delete;
    // Frees the string in use only when it is the embedded one.
    ~Nuv_DString();

    // Appends `length` bytes of `text` (-1: up to its NUL).
    Nuv_DString& append(const char* text, int length = -1);
    // Appends `text` as a Tcl list element (quoting as the list syntax
    // requires, with a separating blank when the string is not empty).
    Nuv_DString& appendElement(const char* text);
    Nuv_DString& startSublist();
    Nuv_DString& endSublist();
    // Tcl_DStringInit on the string in use: it becomes empty without its
    // storage being freed (the caller's affair for a borrowed string).
    Nuv_DString& init();
    // Frees the storage of the string in use; it is empty afterwards.
    Nuv_DString& free();
    // Truncates to `length` bytes (no effect when it is not shorter;
    // negative: empty).
    Nuv_DString& trunc(int length);

    // Moves the interpreter's result into the string, replacing its text,
    // and resets the result.
    Nuv_DString& getResult(Tcl_Interp* interp);
    // Moves the text into the interpreter's result; the string is empty
    // afterwards.
    Nuv_DString& result(Tcl_Interp* interp);

    // Length in bytes.
    int length() const { return Tcl_DStringLength(ds_); }
    int getLength() const { return Tcl_DStringLength(ds_); }
    // Sets the length (Tcl_DStringSetLength): a longer length leaves the
    // added bytes undefined, a shorter one truncates.
    void setLength(int length) { Tcl_DStringSetLength(ds_, length); }
    // Nonzero when the length is 0.
    int isEmpty() const { return Tcl_DStringLength(ds_) == 0; }

    // Fold every byte in place (tolower/toupper of the C library).
    Nuv_DString& toLower();
    Nuv_DString& toUpper();

    // The text, NUL-terminated; valid until the string is next changed.
    const char* value() const { return Tcl_DStringValue(ds_); }
    operator const char*() const { return Tcl_DStringValue(ds_); }  // NOLINT
    // The Tcl_DString in use.
    Tcl_DString* dstring() const { return ds_; }
    operator Tcl_DString*() { return ds_; }              // NOLINT
    operator const Tcl_DString*() const { return ds_; }  // NOLINT

  private:
    Tcl_DString embedded_;
    Tcl_DString* ds_;  // &embedded_ (owned) or the caller's (borrowed)
    bool ownsEmbedded_;
};

#endif  // NUV_UTIL_DSTRING_H
