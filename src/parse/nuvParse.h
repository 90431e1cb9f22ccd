// Nuv_Parse: the reader of template-information text files.
//
// readFile turns a template-information text into calls on a database
// builder (Nuv_DbBuilder), which creates the data-model objects and enters
// each template into the builder's database; readQsrxrefs transfers the pack
// codes of a qsr cross-reference file to templates already in it.  Both
// claim the library's one reading context for their run, so only one read
// may be in progress at a time, from one thread.
//
// Beneath them stand the tokenizer and the small readers: they turn the
// in-memory copy of a file (Nuv_FilterStrstream) into token kinds, names,
// texts and counts.  Every read they make goes through the reading context
// (Nuv_ParseContext), which the caller must have claimed
// (Nuv_ParseContext::Reading) for the read in progress.
//
// Failures: every malformed input ends in an RWxmsg carrying a positioned
// message (parseError).  Every size limit below is checked: an overlong
// item is reported, never cut or overrun.  The token reader reports no
// message of its own in two cases only, and returns NUV_TOKEN_ERROR
// instead: an unknown word that begins with t, and a read that failed after
// a keyword was recognised; the caller then reports the unexpected kind.
//
// Speed: the operations scan the copy with plain pointers; none allocates
// except to compose a message.  Where the processor has 16-character vector
// compares (SSE2), the common cases (a keyword, a name, a line that ends
// within the next 16 or 32 characters) are decided from one or two compares
// and copied with as many stores.
#ifndef NUV_PARSE_PARSE_H
#define NUV_PARSE_PARSE_H

#include <cstddef>
#include <cstring>
#include <istream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "nuvFilterStrstream.h"
#include "nuvParseContext.h"
#include "nuvParseDelimiters.h"
#include "nuvTokenKind.h"

// The kind of each character that is a token by itself, -1 for the others
// (used by Nuv_Parse::nextToken).
struct Nuv_ParseCharTokens {
    signed char kind[256];
    constexpr Nuv_ParseCharTokens() : kind{} {
        for (int i = 0; i < 256; ++i) kind[i] = -1;
        kind[static_cast<unsigned char>('[')] = NUV_TOKEN_BEGIN_ARRAY;
        kind[static_cast<unsigned char>('{')] = NUV_TOKEN_BEGIN_LIST;
        kind[static_cast<unsigned char>('}')] = NUV_TOKEN_END_LIST;
        kind[static_cast<unsigned char>('(')] = NUV_TOKEN_OPEN_PAREN;
        kind[static_cast<unsigned char>(')')] = NUV_TOKEN_CLOSE_PAREN;
        kind[static_cast<unsigned char>(']')] = NUV_TOKEN_CLOSE_PAREN;
        kind[static_cast<unsigned char>('=')] = NUV_TOKEN_EQUALS;
        kind[static_cast<unsigned char>('?')] = NUV_TOKEN_ENUM_VALUE;
        kind[static_cast<unsigned char>('#')] = NUV_TOKEN_NUMBER_VALUE;
        kind[static_cast<unsigned char>('!')] = NUV_TOKEN_REAL_VALUE;
        kind[static_cast<unsigned char>('&')] = NUV_TOKEN_TIME_VALUE;
        kind[static_cast<unsigned char>('*')] = NUV_TOKEN_UNRESOLVED_VALUE;
        kind[static_cast<unsigned char>('"')] = NUV_TOKEN_STRING_VALUE;
    }
};
inline constexpr Nuv_ParseCharTokens NUV_PARSE_CHAR_TOKENS{};

class Nuv_DbBuilder;
class Nuv_TemplDb;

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

    // ---- Reader ----------------------------------------------------------

    // Reads every template block of `in`, from its read position to its
    // end, into the builder's database and returns that database
    // (builder.getDatabase()); returns null at once when the builder hands
    // back no template for a block.  The input must start with a version
    // line of version 3; further version lines may stand between the
    // blocks.  `fileName` names the input in messages and, when
    // `rootTemplName` is null, gives the name of the root template
    // ("<ROOT>" in the text) as Nuv::getRootTemplName derives it.
    //
    // Every failure throws RWxmsg and ends the read: the positioned
    // messages of parseError, and three without position ("Expected format
    // version in ...", "File format version N does not match supported
    // version of 3", and the builder's duplicate message under treatment
    // 4).  Templates entered before the failure stay in the database;
    // every object the reader made for the failing block is destroyed.
    // Type definitions the failing block already entered into the shared
    // tables stay there (the tables keep their indices for the life of the
    // database).  Carriage returns in the input are ignored.
    static Nuv_TemplDb* readFile(Nuv_DbBuilder& builder, std::istream& in, const char* fileName,
                                 const char* rootTemplName);

    // Opens the named file in binary mode and reads it with the form
    // above; the name "-" reads standard input, named "(stdin)" in
    // messages.  A file that cannot be opened throws
    //   Error: Bad input open on "<fileName>": <the system's error text>
    // The file is closed when the read ends, whichever way it ends.
    static Nuv_TemplDb* readFile(Nuv_DbBuilder& builder, const char* fileName,
                                 const char* rootTemplName);

    // Reads a qsr cross-reference file: lines of white-space separated
    // words, each a "qsrsrc" line or a comment (a first word beginning
    // with #), both ignored, or "packcode <template> <code>", which sets
    // the pack code of that template (builder.setPackCode) when the
    // builder's database holds it and is ignored otherwise.  Leading zeros
    // of the code are skipped (a code of zeros only is 0); a line without
    // a code sets nothing.  Failures throw RWxmsg: the open failure as for
    // readFile, every other one positioned (parseError); pack codes set
    // before the failure stay set.
    static void readQsrxrefs(Nuv_DbBuilder& builder, const char* fileName);

    // ---- Tokenizer -------------------------------------------------------

    // Returns the token in the lookahead slot if there is one (emptying the
    // slot); otherwise skips white space, comment lines (%...) and message
    // lines (M..., whose text goes to standard error with a line end) and
    // reads the next token.  Returns NUV_TOKEN_EOF at the end of the input.
    // A keyword is its first letter and the rest of the word up to the next
    // blank (a line end does not end it); the blank is consumed.  Unknown
    // characters and words, overlong comment lines and a failed input are
    // reported through parseError.
    static inline Nuv_TokenKind nextToken(Nuv_FilterStrstream& input);

    // Stores `kind` in the lookahead slot; the next nextToken returns it.
    // The slot holds one token: pushing back a second one before it is
    // taken is an internal error (thrown).
    static void pushBackToken(Nuv_TokenKind kind) {
        Nuv_ParseContext& context = Nuv_ParseContext::current();
        if (context.hasLookahead()) lookaheadFull();
        context.setLookahead(kind);
    }

    // Reads a name into `buffer` (room for `limit` + 1 characters, any of
    // which may be written) after skipping white space: either a plain
    // name, up to (not including) the next blank, comma, }, =, [, line end
    // or ], which is left in the input; or a quoted name, @ directly
    // followed by a double quote, a text without double quotes (white space
    // at its start skipped) and the closing double quote, stored whole with
    // its @ and quotes.  Returns NUV_TOKEN_NAME; NUV_TOKEN_ERROR when the
    // input ended before the name.  A plain name may be empty (a delimiter
    // stands first).  Reports a malformed quoted name and a name longer
    // than `limit`.  `length`, when not null, receives the name's length.
    static inline Nuv_TokenKind readName(Nuv_FilterStrstream& input, char* buffer, size_t limit,
                                         size_t* length = nullptr);

    // When `skipWhite` is set skips white space (line ends included); then
    // copies characters into `buffer` (room for `limit` + 1 characters, any
    // of which may be written) up to the next character of `delimiters`,
    // which is left in the input, or the end of the input.  Returns
    // NUV_TOKEN_NAME; NUV_TOKEN_ERROR, with failbit set, when the input was
    // at its end before any character (or had already failed).  Reports a
    // text longer than `limit`.  `length`, when not null, receives the
    // text's length.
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

    // Composes the positioned message and throws it as RWxmsg.  Outside a
    // template block:
    //   <message> while reading "<file>" (at relative offset <R>, file
    //   position <P>) in <sourceFile> line <sourceLine>
    // and inside one (the context's template name is not empty):
    //   <message> while reading "<file>", template "<template>" (at ...
    // all on one line, where P is the input's read position (-1 when the
    // input is not good) and R is P minus the template start position.
    [[noreturn]] static void parseError(const Nuv_FilterStrstream& input, const char* message,
                                        const char* sourceFile, int sourceLine);

  private:
#if defined(__SSE2__)
    // Bit i set when character i of `text` ends a plain name (is in
    // NUV_PARSE_NAME_END, whose characters it names again).
    static_assert(NUV_PARSE_NAME_END.sameAs(Nuv_ParseDelimiters(" ,}=[\n]")),
                  "nameEndsIn16 tests the characters of NUV_PARSE_NAME_END");
    static unsigned nameEndsIn16(__m128i text) {
        const __m128i a = _mm_or_si128(_mm_cmpeq_epi8(text, _mm_set1_epi8(' ')),
                                       _mm_cmpeq_epi8(text, _mm_set1_epi8(',')));
        const __m128i b = _mm_or_si128(_mm_cmpeq_epi8(text, _mm_set1_epi8('}')),
                                       _mm_cmpeq_epi8(text, _mm_set1_epi8('=')));
        const __m128i c = _mm_or_si128(_mm_cmpeq_epi8(text, _mm_set1_epi8('[')),
                                       _mm_cmpeq_epi8(text, _mm_set1_epi8('\n')));
        const __m128i d = _mm_cmpeq_epi8(text, _mm_set1_epi8(']'));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))));
    }
#endif

    // Reports a push into a full lookahead slot.
    [[noreturn]] static void lookaheadFull();

    // nextToken and readName handle the common cases inline (a token of
    // one character, a plain name well within the input) and leave
    // everything else to these, which start at the read position.
    static Nuv_TokenKind readToken(Nuv_FilterStrstream& input);
    static Nuv_TokenKind readNameFromCursor(Nuv_FilterStrstream& input, char* buffer, size_t limit,
                                            size_t* length);
};

inline Nuv_TokenKind Nuv_Parse::nextToken(Nuv_FilterStrstream& input) {
    Nuv_ParseContext& context = Nuv_ParseContext::current();
    if (context.hasLookahead()) return context.takeLookahead();
    if (input.good()) {
        const char* p = input.cursor();
        const char* const end = input.textEnd();
        while (p < end && Nuv_FilterStrstream::isWhite(*p)) ++p;
        if (p < end) {
            const int kind = NUV_PARSE_CHAR_TOKENS.kind[static_cast<unsigned char>(*p)];
            if (kind >= 0) {
                input.setCursor(p + 1);
                return static_cast<Nuv_TokenKind>(kind);
            }
        }
        input.setCursor(p);
    }
    return readToken(input);
}

inline Nuv_TokenKind Nuv_Parse::readName(Nuv_FilterStrstream& input, char* buffer, size_t limit,
                                         size_t* length) {
    if (input.good()) {
        const char* p = input.cursor();
        const char* const end = input.textEnd();
        while (p < end && Nuv_FilterStrstream::isWhite(*p)) ++p;
        if (p < end && *p != '@') {
            // A plain name whose delimiter lies within the limit.
            const size_t available = static_cast<size_t>(end - p);
#if defined(__SSE2__)
            // Most names end within the next 16 characters: find the end
            // with one compare of them, and copy them with one store (the
            // buffer holds limit + 1 characters).
            if (available >= 16 && limit >= 16) {
                const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const unsigned ends = nameEndsIn16(text);
                if (ends != 0) {
                    const size_t n = static_cast<size_t>(__builtin_ctz(ends));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer), text);
                    buffer[n] = '\0';
                    if (length != nullptr) *length = n;
                    input.setCursor(p + n);
                    return NUV_TOKEN_NAME;
                }
            }
#endif
            const char* const window = p + (available <= limit ? available : limit + 1);
            const char* stop = p;
            while (stop < window && !NUV_PARSE_NAME_END.contains(*stop)) ++stop;
            if (stop < window) {
                const size_t n = static_cast<size_t>(stop - p);
                std::memcpy(buffer, p, n);
                buffer[n] = '\0';
                if (length != nullptr) *length = n;
                input.setCursor(stop);
                return NUV_TOKEN_NAME;
            }
        }
        input.setCursor(p);
    }
    return readNameFromCursor(input, buffer, limit, length);
}

#endif  // NUV_PARSE_PARSE_H
