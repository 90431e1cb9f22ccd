// The kinds of token of the template-information text format.
//
// The numbers are part of the format's messages ("Invalid token 4") and
// must not change.  The comment after each kind gives its spelling in a
// file.
#ifndef NUV_PARSE_TOKEN_KIND_H
#define NUV_PARSE_TOKEN_KIND_H

enum Nuv_TokenKind {
    NUV_TOKEN_ARGDEF = 0,             // argdef
    NUV_TOKEN_BEGIN_ARRAY = 1,        // [
    NUV_TOKEN_BEGIN_LIST = 2,         // {
    NUV_TOKEN_CLOSE_PAREN = 3,        // ) or ]
    NUV_TOKEN_END_ARRAY = 3,          // the same token, where it ends an array
    NUV_TOKEN_END_LIST = 4,           // }
    NUV_TOKEN_ENUMDEFN = 5,           // enumdefn
    NUV_TOKEN_ENUM_REF = 6,           // enum ref
    NUV_TOKEN_ENUM_VALUE = 7,         // ?
    NUV_TOKEN_EOF = 8,                // end of input
    NUV_TOKEN_ERROR = 9,              // a failed read
    NUV_TOKEN_FORMAT_VERSION = 10,    // format_version
    NUV_TOKEN_INPUT = 11,             // input
    NUV_TOKEN_INOUT = 12,             // inout
    NUV_TOKEN_NONE = 13,              // none
    NUV_TOKEN_NUMBER = 14,            // number
    NUV_TOKEN_NUMBER_VALUE = 15,      // #
    NUV_TOKEN_REAL = 16,              // real
    NUV_TOKEN_REAL_VALUE = 17,        // !
    NUV_TOKEN_BOOLEAN = 18,           // boolean
    NUV_TOKEN_BIT = 19,               // bit
    NUV_TOKEN_CHARACTER = 20,         // character
    NUV_TOKEN_SEVERITY_LEVEL = 21,    // severity_level
    NUV_TOKEN_FILE_OPEN_KIND = 22,    // file_open_kind
    NUV_TOKEN_FILE_OPEN_STATUS = 23,  // file_open_status
    NUV_TOKEN_INTEGER = 24,           // integer
    NUV_TOKEN_TIME = 25,              // time
    NUV_TOKEN_TIME_VALUE = 26,        // &
    NUV_TOKEN_UNRESOLVED_VALUE = 27,  // *
    NUV_TOKEN_NAME = 28,              // a name or text (name and text readers)
    NUV_TOKEN_OPEN_PAREN = 29,        // (
    NUV_TOKEN_OUTPUT = 30,            // output
    NUV_TOKEN_EQUALS = 31,            // =
    NUV_TOKEN_PIN = 32,               // pin
    NUV_TOKEN_REF = 33,               // ref
    NUV_TOKEN_STATE = 34,             // state
    NUV_TOKEN_STATE_ENUM = 35,        // state_enum
    NUV_TOKEN_STATE_ENUMDEFN = 36,    // state_enumdefn
    NUV_TOKEN_STRING = 37,            // string
    NUV_TOKEN_STRING_VALUE = 38,      // "
    NUV_TOKEN_STRUCDEFN = 39,         // strucdefn or waveformdefn
    NUV_TOKEN_STRUC_REF = 40,         // struc ref or waveform ref
    NUV_TOKEN_TEMPLATE = 41,          // template
    NUV_TOKEN_UNIONDEFN = 42,         // uniondefn
    NUV_TOKEN_UNION_REF = 43,         // union ref
    NUV_TOKEN_UNITDEFN = 44,          // unitdefn
    NUV_TOKEN_VAL = 45,               // val
    NUV_TOKEN_VAR = 46,               // var
    NUV_TOKEN_LANGUAGE = 47,          // language
    NUV_TOKEN_LIBRARY = 48,           // library
    NUV_TOKEN_USE = 49                // use
};

#endif  // NUV_PARSE_TOKEN_KIND_H
