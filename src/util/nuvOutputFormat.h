// Nuv_OutputFormat: the format selection passed down the text-dump
// writers.
//
// Major formats:
//   TclListFormat (0): Tcl list syntax; names and string values written as
//     Tcl list elements, type keywords in upper case, shared definitions
//     written in full where they are used.
//   ResolvedTextFormat (1): readable text, one item per line, strings in
//     double quotes, keywords in lower case, shared definitions in full.
//   ReferenceTextFormat (2): as 1, but a use of a shared definition is
//     written as a reference to its table index, and a database dump begins
//     with its shared tables.
//   DebugTextFormat (3): as 2, with addresses and reference counts on every
//     shared definition and one more indentation level inside each.
// A writer that meets any other value reports "Unknown format" through
// Nuv_bomb (without throwing, from its own source) and writes nothing more
// for that item.
//
// Flags:
//   resolveArgdefs: formats 0 and 1 write an argdef parameter with the type
//     of the argument it refers to instead of by its argdef name.
//   quoteTclStrings: format 0 puts a double quote on each side of a string
//     value before Tcl list quoting.
//   justValues: list values write each element as its bare value.
#ifndef NUV_UTIL_OUTPUTFORMAT_H
#define NUV_UTIL_OUTPUTFORMAT_H

#include <cstdint>

class Nuv_OutputFormat {
  public:
    enum MajorOutputFormat : int32_t {
        TclListFormat = 0,
        ResolvedTextFormat = 1,
        ReferenceTextFormat = 2,
        DebugTextFormat = 3
    };

    Nuv_OutputFormat(MajorOutputFormat format, bool resolveArgdefs = false,
                     bool quoteTclStrings = false, bool justValues = false)
        : format_(format),
          resolveArgdefs_(resolveArgdefs),
          quoteTclStrings_(quoteTclStrings),
          justValues_(justValues) {}

    MajorOutputFormat format() const { return format_; }
    bool resolveArgdefs() const { return resolveArgdefs_; }
    bool quoteTclStrings() const { return quoteTclStrings_; }
    bool justValues() const { return justValues_; }

    // True for the four formats above.
    bool isKnown() const { return format_ >= TclListFormat && format_ <= DebugTextFormat; }
    // The enumerator's name ("TclListFormat" ...), or null for another value.
    static const char* formatName(MajorOutputFormat format);

  private:
    MajorOutputFormat format_;
    bool resolveArgdefs_;
    bool quoteTclStrings_;
    bool justValues_;
};

#endif  // NUV_UTIL_OUTPUTFORMAT_H
