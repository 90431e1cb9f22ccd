// Nuv_Parse: the reader of template-information text files.
//
// This header holds the tokenizer and the small readers beneath the
// reader: they turn the in-memory copy of a file (Nuv_FilterStrstream) into
// token kinds, names, texts and counts.  Every read they make goes through
// the library's one reading context (Nuv_ParseContext), which the caller
// must have claimed (Nuv_ParseContext::Reading) for the read in progress.
//
// Failures: every malformed input ends in an RWxmsg carrying a positioned
// message (parseError).  Every size limit below is checked: an overlong
// item is reported, never cut or overrun.  The token reader reports no
// message of its own in two cases only, and returns NUV_TOKEN_ERROR
// instead: an unknown word that begins with t, and a read that failed after
// a keyword was recognised; the caller then reports the unexpected kind.
//
// Speed: the operations scan the copy with plain pointers; none allocates
// except to compose a message.
#ifndef NUV_PARSE_PARSE_H
#define NUV_PARSE_PARSE_H

#include <cstddef>

#include "nuvFilterStrstream.h"
#include "nuvParseContext.h"
#include "nuvParseDelimiters.h"
#include "nuvTokenKind.h"

class Nuv_Parse {
  public:
    // Size limits, in characters, of the items the readers take in.  A
    // buffer for an item needs one more character for the terminating NUL.
    enum {
        MAX_KEYWORD_REST = 1023,  // a keyword after its first letter
        MAX_COMMENT_LINE = 1021,  // a comment or message line after its marker
        MAX_NAME = 1023,          // a name; a quoted one with its @ and quotes
        MAX_VALUE_TEXT = 4095,    // the text of a value
        MAX_NODE_LINE = 1023,     // a node line of a node list
        MAX_WORD = 1023           // a word of a range or of a cross-reference file
    };

    // ---- Tokenizer -------------------------------------------------------

    // Returns the token in the lookahead slot if there is one (emptying the
    // slot); otherwise skips white space, comment lines (%...) and message
    // lines (M..., whose text goes to standard error with a line end) and
    // reads the next token.  Returns NUV_TOKEN_EOF at the end of the input.
    // A keyword is its first letter and the rest of the word up to the next
    // blank (a line end does not end it); the blank is consumed.  Unknown
    // characters and words, overlong comment lines and a failed input are
    // reported through parseError.
    static Nuv_TokenKind nextToken(Nuv_FilterStrstream& input);

    // Stores `kind` in the lookahead slot; the next nextToken returns it.
    // The slot holds one token: pushing back a second one before it is
    // taken is an internal error (thrown).
    static void pushBackToken(Nuv_TokenKind kind);

    // Reads a name into `buffer` (room for `limit` + 1 characters) after
    // skipping white space: either a plain name, up to (not including) the
    // next blank, comma, }, =, [, line end or ], which is left in the input;
    // or a quoted name, @ directly followed by a double quote, a text
    // without double quotes (white space at its start skipped) and the
    // closing double quote, stored whole with its @ and quotes.  Returns
    // NUV_TOKEN_NAME; NUV_TOKEN_ERROR when the input ended before the name.
    // A plain name may be empty (a delimiter stands first).  Reports a
    // malformed quoted name and a name longer than `limit`.
    // `length`, when not null, receives the name's length.
    static Nuv_TokenKind readName(Nuv_FilterStrstream& input, char* buffer, size_t limit,
                                  size_t* length = nullptr);

    // When `skipWhite` is set skips white space (line ends included); then
    // copies characters into `buffer` (room for `limit` + 1 characters) up
    // to the next character of `delimiters`, which is left in the input, or
    // the end of the input.  Returns NUV_TOKEN_NAME; NUV_TOKEN_ERROR, with
    // failbit set, when the input was at its end before any character (or
    // had already failed).  Reports a text longer than `limit`.  `length`,
    // when not null, receives the text's length.
    static Nuv_TokenKind readUntil(Nuv_FilterStrstream& input,
                                   const Nuv_ParseDelimiters& delimiters, char* buffer,
                                   size_t limit, bool skipWhite, size_t* length = nullptr);

    // Reads a white-space delimited word into `buffer` (room for `limit` + 1
    // characters), skipping white space first; the white space after it
    // stays in the input.  Returns NUV_TOKEN_NAME; NUV_TOKEN_ERROR, with
    // failbit set, when the input ended before the word.  Reports a word
    // longer than `limit`.
    static Nuv_TokenKind readWord(Nuv_FilterStrstream& input, char* buffer, size_t limit,
                                  size_t* length = nullptr);

    // Reads a count, the token (, a decimal integer and the token ) (or ]),
    // and returns the integer, which may be negative: the caller checks.
    // Reports a missing parenthesis and a failed integer.
    static int readCount(Nuv_FilterStrstream& input);

    // Composes the positioned message and throws it as RWxmsg:
    //   <message> while reading "<file>"[, template "<template>"]" (at
    //   relative offset <P - template start>, file position <P>) in
    //   <sourceFile> line <sourceLine>
    // (one line; the template part only inside a template block), where P
    // is the input's read position, -1 when the input is not good.
    [[noreturn]] static void parseError(const Nuv_FilterStrstream& input, const char* message,
                                        const char* sourceFile, int sourceLine);
};

#endif  // NUV_PARSE_PARSE_H
