// Nuv_Parse: the tokenizer and the small readers of the template-information
// text format.
//
// Every check reports through parseError with this source's name and the
// line of the check.
#include "nuvParse.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "nuvArrayDefn.h"
#include "nuvAssert.h"
#include "nuvDString.h"
#include "nuvDbBuilder.h"
#include "nuvNPVarDecl.h"
#include "nuvNPVarList.h"
#include "nuvNPVarTypeDefn.h"
#include "nuvNetlist.h"
#include "nuvParamDecl.h"
#include "nuvParamList.h"
#include "nuvRw.h"
#include "nuvTemplDb.h"
#include "nuvTemplInfo.h"
#include "nuvUtil.h"
#include "nuvValue.h"

namespace {

const char kSource[] = "nuvParse";

const char kStreamFailed[] = "Stream operation failed";
const char kNameTooLong[] = "Condition \"index <= maxLen-1\" failed";
const char kNoQuote[] = "Condition \"c == '\"'\" failed";

// One keyword: the rest after its first letter and the kind it gives.  The
// rest is held in 16 characters, NUL-padded, so that it can be compared
// with the input 16 characters at a time.
struct Keyword {
    char rest[16];
    size_t length;
    Nuv_TokenKind kind;
    bool twoWords;  // the word "ref" must follow
};

#define NUV_KEYWORD(rest, kind, twoWords) \
    { rest, sizeof(rest) - 1, kind, twoWords }

// The keywords of each letter, in the order they are compared.
const Keyword kKeywordsA[] = {NUV_KEYWORD("rgdef", NUV_TOKEN_ARGDEF, false)};
const Keyword kKeywordsB[] = {NUV_KEYWORD("oolean", NUV_TOKEN_BOOLEAN, false),
                              NUV_KEYWORD("it", NUV_TOKEN_BIT, false)};
const Keyword kKeywordsC[] = {NUV_KEYWORD("haracter", NUV_TOKEN_CHARACTER, false)};
const Keyword kKeywordsE[] = {NUV_KEYWORD("numdefn", NUV_TOKEN_ENUMDEFN, false),
                              NUV_KEYWORD("num", NUV_TOKEN_ENUM_REF, true)};
const Keyword kKeywordsF[] = {NUV_KEYWORD("ormat_version", NUV_TOKEN_FORMAT_VERSION, false),
                              NUV_KEYWORD("ile_open_kind", NUV_TOKEN_FILE_OPEN_KIND, false),
                              NUV_KEYWORD("ile_open_status", NUV_TOKEN_FILE_OPEN_STATUS, false)};
const Keyword kKeywordsI[] = {NUV_KEYWORD("nput", NUV_TOKEN_INPUT, false),
                              NUV_KEYWORD("nout", NUV_TOKEN_INOUT, false),
                              NUV_KEYWORD("nteger", NUV_TOKEN_INTEGER, false)};
const Keyword kKeywordsL[] = {NUV_KEYWORD("anguage", NUV_TOKEN_LANGUAGE, false),
                              NUV_KEYWORD("ibrary", NUV_TOKEN_LIBRARY, false)};
const Keyword kKeywordsN[] = {NUV_KEYWORD("umber", NUV_TOKEN_NUMBER, false),
                              NUV_KEYWORD("one", NUV_TOKEN_NONE, false)};
const Keyword kKeywordsO[] = {NUV_KEYWORD("utput", NUV_TOKEN_OUTPUT, false)};
const Keyword kKeywordsP[] = {NUV_KEYWORD("in", NUV_TOKEN_PIN, false)};
const Keyword kKeywordsR[] = {NUV_KEYWORD("ef", NUV_TOKEN_REF, false),
                              NUV_KEYWORD("eal", NUV_TOKEN_REAL, false)};
const Keyword kKeywordsS[] = {NUV_KEYWORD("tate", NUV_TOKEN_STATE, false),
                              NUV_KEYWORD("tate_enum", NUV_TOKEN_STATE_ENUM, false),
                              NUV_KEYWORD("tate_enumdefn", NUV_TOKEN_STATE_ENUMDEFN, false),
                              NUV_KEYWORD("tring", NUV_TOKEN_STRING, false),
                              NUV_KEYWORD("trucdefn", NUV_TOKEN_STRUCDEFN, false),
                              NUV_KEYWORD("truc", NUV_TOKEN_STRUC_REF, true),
                              NUV_KEYWORD("everity_level", NUV_TOKEN_SEVERITY_LEVEL, false)};
const Keyword kKeywordsT[] = {NUV_KEYWORD("emplate", NUV_TOKEN_TEMPLATE, false),
                              NUV_KEYWORD("ime", NUV_TOKEN_TIME, false)};
const Keyword kKeywordsU[] = {NUV_KEYWORD("niondefn", NUV_TOKEN_UNIONDEFN, false),
                              NUV_KEYWORD("nion", NUV_TOKEN_UNION_REF, true),
                              NUV_KEYWORD("nitdefn", NUV_TOKEN_UNITDEFN, false),
                              NUV_KEYWORD("se", NUV_TOKEN_USE, false)};
const Keyword kKeywordsV[] = {NUV_KEYWORD("al", NUV_TOKEN_VAL, false),
                              NUV_KEYWORD("ar", NUV_TOKEN_VAR, false)};
const Keyword kKeywordsW[] = {NUV_KEYWORD("aveformdefn", NUV_TOKEN_STRUCDEFN, false),
                              NUV_KEYWORD("aveform", NUV_TOKEN_STRUC_REF, true)};

#undef NUV_KEYWORD

struct KeywordLetter {
    const Keyword* keywords;
    size_t count;
    // The read of the rest is checked before comparing.
    bool checkRead;
    // What a rest that matches nothing reports: the condition text, or
    // null for "Unknown token <letter><rest>".  Unused for t, which gives
    // NUV_TOKEN_ERROR.
    const char* noMatch;
};

#define NUV_LETTER(table, checkRead, noMatch) \
    { table, sizeof(table) / sizeof(table[0]), checkRead, noMatch }

// The letters that start keywords; indexed by letter - 'a'.
const KeywordLetter kLetters[26] = {
    NUV_LETTER(kKeywordsA, false, "Condition \"strcmp(buf, \"rgdef\") == 0\" failed"),     // a
    NUV_LETTER(kKeywordsB, false, nullptr),                                                // b
    NUV_LETTER(kKeywordsC, false, "Condition \"strcmp(buf, \"haracter\") == 0\" failed"),  // c
    {nullptr, 0, false, nullptr},                                                          // d
    NUV_LETTER(kKeywordsE, true, nullptr),                                                 // e
    NUV_LETTER(kKeywordsF, true, nullptr),                                                 // f
    {nullptr, 0, false, nullptr},                                                          // g
    {nullptr, 0, false, nullptr},                                                          // h
    NUV_LETTER(kKeywordsI, true, nullptr),                                                 // i
    {nullptr, 0, false, nullptr},                                                          // j
    {nullptr, 0, false, nullptr},                                                          // k
    NUV_LETTER(kKeywordsL, false, nullptr),                                                // l
    {nullptr, 0, false, nullptr},                                                          // m
    NUV_LETTER(kKeywordsN, false, nullptr),                                                // n
    NUV_LETTER(kKeywordsO, false, nullptr),                                                // o
    NUV_LETTER(kKeywordsP, false, nullptr),                                                // p
    {nullptr, 0, false, nullptr},                                                          // q
    NUV_LETTER(kKeywordsR, false, nullptr),                                                // r
    NUV_LETTER(kKeywordsS, true, nullptr),                                                 // s
    NUV_LETTER(kKeywordsT, true, nullptr),                                                 // t
    NUV_LETTER(kKeywordsU, true, nullptr),                                                 // u
    NUV_LETTER(kKeywordsV, true, nullptr),                                                 // v
    NUV_LETTER(kKeywordsW, true, nullptr),                                                 // w
    {nullptr, 0, false, nullptr},                                                          // x
    {nullptr, 0, false, nullptr},                                                          // y
    {nullptr, 0, false, nullptr},                                                          // z
};

#undef NUV_LETTER

// What a line or word read took from the input.
struct Taken {
    const char* text;  // the characters stored (in the copy)
    size_t length;     // how many
    size_t extracted;  // characters taken from the input, a found delimiter included
};

// Takes characters up to `delimiter` exactly as getline(buf, maxStored + 1,
// delimiter) would: at most `maxStored` are stored; a delimiter found is
// taken but not stored; the end of the input sets eofbit (and failbit when
// nothing was taken); `maxStored` characters not followed by the delimiter
// set failbit and leave the rest in the input.  The stream must be good.
Taken takeUpTo(Nuv_FilterStrstream& input, char delimiter, size_t maxStored) {
    const char* p = input.cursor();
    const size_t available = static_cast<size_t>(input.textEnd() - p);
    const size_t window = available < maxStored + 1 ? available : maxStored + 1;
    // Words are short: a plain loop beats a library search here.
    const char* const windowEnd = p + window;
    const char* hit = p;
    while (hit < windowEnd && *hit != delimiter) ++hit;
    if (hit < windowEnd) {
        const size_t length = static_cast<size_t>(hit - p);
        input.setCursor(hit + 1);
        return Taken{p, length, length + 1};
    }
    if (available <= maxStored) {
        input.setCursor(p + available);
        input.setstate(available == 0 ? std::ios_base::eofbit | std::ios_base::failbit
                                      : std::ios_base::eofbit);
        return Taken{p, available, available};
    }
    input.setCursor(p + maxStored);
    input.setstate(std::ios_base::failbit);
    return Taken{p, maxStored, maxStored};
}

// Keywords are a few characters long: comparing them in place beats a
// library call.
inline bool sameText(const Taken& taken, const char* text, size_t length) {
    if (taken.length != length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (taken.text[i] != text[i]) return false;
    }
    return true;
}

// Reports a character that starts no token.  Kept out of line so that the
// token reader stays small.
[[noreturn]] __attribute__((noinline, cold)) void unknownCharacter(const Nuv_FilterStrstream& input,
                                                                   char c) {
    std::string message("Unknown token '");
    message += c;
    message += "' (";
    message += std::to_string(static_cast<unsigned char>(c));
    message += ")";
    Nuv_Parse::parseError(input, message.c_str(), kSource, __LINE__);
}

// Reports a word whose rest matches no keyword of its letter.
[[noreturn]] __attribute__((noinline, cold)) void unknownWord(const Nuv_FilterStrstream& input,
                                                              char letter, const Taken& rest) {
    std::string message("Unknown token ");
    message += letter;
    message.append(rest.text, rest.length);
    Nuv_Parse::parseError(input, message.c_str(), kSource, __LINE__);
}

// Reads the rest of a comment (%) or message (M) line; a message is written
// to standard error.  The line, its end included, must be shorter than
// the reader's line buffer allows.
void skipCommentLine(Nuv_FilterStrstream& input, bool isMessage) {
    // The line buffer holds MAX_COMMENT_LINE + 2 characters and the NUL.
    const Taken line = takeUpTo(input, '\n', Nuv_Parse::MAX_COMMENT_LINE + 2);
    if (line.extracted >= Nuv_Parse::MAX_COMMENT_LINE + 2) {
        Nuv_Parse::parseError(input,
                              "Condition \"(size_t)(templStream.gcount()) < sizeof(buf)-1\" failed",
                              kSource, __LINE__);
    }
    if (isMessage) {
        std::cerr.write(line.text, static_cast<std::streamsize>(line.length));
        std::cerr << std::endl;
    }
}

#if defined(__SSE2__)
// The common case of readKeyword, decided from the next 16 characters: a
// rest that is one of the letter's one-word keywords and ends at a blank
// within them.  Takes the rest and its blank and returns the kind, like
// the general path below; returns NUV_TOKEN_ERROR, taking nothing, when
// the general path must decide.
inline Nuv_TokenKind readKeywordAtOnce(Nuv_FilterStrstream& input, const KeywordLetter& entry) {
    const char* const p = input.cursor();
    if (input.textEnd() - p < 16) return NUV_TOKEN_ERROR;
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned blanks =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(text, _mm_set1_epi8(' '))));
    if (blanks == 0) return NUV_TOKEN_ERROR;
    const unsigned length = static_cast<unsigned>(__builtin_ctz(blanks));
    const unsigned wanted = (1u << length) - 1;
    for (size_t i = 0; i < entry.count; ++i) {
        const Keyword& keyword = entry.keywords[i];
        if (keyword.length != length) continue;
        const __m128i rest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keyword.rest));
        const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(text, rest)));
        if ((same & wanted) != wanted) continue;
        if (keyword.twoWords) return NUV_TOKEN_ERROR;
        input.setCursor(p + length + 1);
        return keyword.kind;
    }
    return NUV_TOKEN_ERROR;
}
#endif

// Reads the rest of a keyword after its first letter `letter` (a key of
// kLetters) and returns its kind.
Nuv_TokenKind readKeyword(Nuv_FilterStrstream& input, char letter) {
    const KeywordLetter& entry = kLetters[letter - 'a'];
#if defined(__SSE2__)
    const Nuv_TokenKind quick = readKeywordAtOnce(input, entry);
    if (quick != NUV_TOKEN_ERROR) return quick;
#endif
    const Taken rest = takeUpTo(input, ' ', Nuv_Parse::MAX_KEYWORD_REST);
    if (entry.checkRead && input.fail()) {
        Nuv_Parse::parseError(input, kStreamFailed, kSource, __LINE__);
    }
    const Keyword* match = nullptr;
    for (size_t i = 0; i < entry.count; ++i) {
        if (sameText(rest, entry.keywords[i].rest, entry.keywords[i].length)) {
            match = &entry.keywords[i];
            break;
        }
    }
    if (match == nullptr) {
        if (letter == 't') return NUV_TOKEN_ERROR;
        if (entry.noMatch != nullptr) {
            Nuv_Parse::parseError(input, entry.noMatch, kSource, __LINE__);
        }
        unknownWord(input, letter, rest);
    }
    if (match->twoWords) {
        Taken second{nullptr, 0, 0};
        if (input.good()) {
            second = takeUpTo(input, ' ', Nuv_Parse::MAX_KEYWORD_REST);
        } else {
            input.setstate(std::ios_base::failbit);
        }
        if (!sameText(second, "ref", 3)) {
            Nuv_Parse::parseError(input, "Condition \"strcmp(buf, \"ref\") == 0\" failed", kSource,
                                  __LINE__);
        }
    }
    return input.fail() ? NUV_TOKEN_ERROR : match->kind;
}

// The first character at or after `p` that is not white space, or `end`.
inline const char* skipWhiteFrom(const char* p, const char* end) {
    while (p < end && Nuv_FilterStrstream::isWhite(*p)) ++p;
    return p;
}

// The core of readUntil, from `p` (at or after the read position, the
// stream good): copies the text up to the next delimiter into `buffer` and
// moves the read position to that delimiter.
inline Nuv_TokenKind copyText(Nuv_FilterStrstream& input, const char* p,
                              const Nuv_ParseDelimiters& delimiters, char* buffer, size_t limit,
                              size_t* length) {
    const char* const end = input.textEnd();
    if (p == end) {
        input.setCursor(p);
        input.setstate(std::ios_base::eofbit | std::ios_base::failbit);
        return NUV_TOKEN_ERROR;
    }
    // Look no further than one character past the limit: enough to tell an
    // overlong text.
    const size_t available = static_cast<size_t>(end - p);
#if defined(__SSE2__)
    // Most lines and texts end within the next 32 characters: find the end
    // with two compares, and copy them with two stores (the buffer holds
    // limit + 1 characters).
    if (delimiters.single() >= 0 && available >= 32 && limit >= 32) {
        const __m128i delimiter = _mm_set1_epi8(static_cast<char>(delimiters.single()));
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const unsigned ends =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, delimiter))) |
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, delimiter))) << 16;
        if (ends != 0) {
            const size_t n = static_cast<size_t>(__builtin_ctz(ends));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer + 16), high);
            buffer[n] = '\0';
            if (length != nullptr) *length = n;
            input.setCursor(p + n);
            return NUV_TOKEN_NAME;
        }
    }
#endif
    const size_t window = available < limit + 1 ? available : limit + 1;
    const char* stop;
    if (delimiters.single() >= 0) {
        stop = static_cast<const char*>(std::memchr(p, delimiters.single(), window));
        if (stop == nullptr) stop = p + window;
    } else {
        stop = p;
        const char* const windowEnd = p + window;
        while (stop < windowEnd && !delimiters.contains(*stop)) ++stop;
    }
    const size_t n = static_cast<size_t>(stop - p);
    if (n > limit) {
        input.setCursor(p + limit);
        Nuv_Parse::parseError(input, kNameTooLong, kSource, __LINE__);
    }
    std::memcpy(buffer, p, n);
    buffer[n] = '\0';
    if (length != nullptr) *length = n;
    input.setCursor(stop);
    if (stop == end) input.setstate(std::ios_base::eofbit);
    return NUV_TOKEN_NAME;
}

}  // namespace

Nuv_TokenKind Nuv_Parse::readToken(Nuv_FilterStrstream& input) {
    const char* const end = input.textEnd();
    for (;;) {
        if (!input.good()) {
            const bool atEnd = input.eof();
            input.setstate(std::ios_base::failbit);
            if (atEnd) return NUV_TOKEN_EOF;
            parseError(input, kStreamFailed, kSource, __LINE__);
        }
        const char* p = input.cursor();
        while (p < end && Nuv_FilterStrstream::isWhite(*p)) ++p;
        if (p == end) {
            input.setCursor(p);
            input.setstate(std::ios_base::eofbit | std::ios_base::failbit);
            return NUV_TOKEN_EOF;
        }
        const char c = *p;
        input.setCursor(p + 1);
        switch (c) {
            case '%':
            case 'M':
                skipCommentLine(input, c == 'M');
                continue;
            case '[':
                return NUV_TOKEN_BEGIN_ARRAY;
            case '{':
                return NUV_TOKEN_BEGIN_LIST;
            case '}':
                return NUV_TOKEN_END_LIST;
            case '(':
                return NUV_TOKEN_OPEN_PAREN;
            case ')':
            case ']':
                return NUV_TOKEN_CLOSE_PAREN;
            case '=':
                return NUV_TOKEN_EQUALS;
            case '?':
                return NUV_TOKEN_ENUM_VALUE;
            case '#':
                return NUV_TOKEN_NUMBER_VALUE;
            case '!':
                return NUV_TOKEN_REAL_VALUE;
            case '&':
                return NUV_TOKEN_TIME_VALUE;
            case '*':
                return NUV_TOKEN_UNRESOLVED_VALUE;
            case '"':
                return NUV_TOKEN_STRING_VALUE;
            default:
                break;
        }
        if (c >= 'a' && c <= 'z' && kLetters[c - 'a'].keywords != nullptr) {
            return readKeyword(input, c);
        }
        unknownCharacter(input, c);
    }
}

void Nuv_Parse::lookaheadFull() {
    Nuv_bombText("pushBackToken: the lookahead slot is already full", kSource, __LINE__, true);
    throw RWxmsg("pushBackToken: the lookahead slot is already full");  // not reached
}

Nuv_TokenKind Nuv_Parse::readUntil(Nuv_FilterStrstream& input,
                                   const Nuv_ParseDelimiters& delimiters, char* buffer,
                                   size_t limit, bool skipWhite, size_t* length) {
    buffer[0] = '\0';
    if (length != nullptr) *length = 0;
    if (!input.good()) {
        input.setstate(std::ios_base::failbit);
        return NUV_TOKEN_ERROR;
    }
    const char* p = input.cursor();
    if (skipWhite) p = skipWhiteFrom(p, input.textEnd());
    return copyText(input, p, delimiters, buffer, limit, length);
}

Nuv_TokenKind Nuv_Parse::readNameFromCursor(Nuv_FilterStrstream& input, char* buffer, size_t limit,
                                            size_t* length) {
    buffer[0] = '\0';
    if (length != nullptr) *length = 0;
    if (!input.good()) {
        input.setstate(std::ios_base::failbit);
        return NUV_TOKEN_ERROR;
    }
    const char* p = input.cursor();
    const char* const end = input.textEnd();
    while (p < end && Nuv_FilterStrstream::isWhite(*p)) ++p;
    input.setCursor(p);
    if (p == end) {
        input.setstate(std::ios_base::eofbit | std::ios_base::failbit);
        return NUV_TOKEN_ERROR;
    }
    if (*p != '@') return copyText(input, p, NUV_PARSE_NAME_END, buffer, limit, length);

    // A quoted name: @, the quotes and the text between them, stored whole.
    input.setCursor(p + 1);
    if (input.getChar() != '"') parseError(input, kNoQuote, kSource, __LINE__);
    if (limit < 3) parseError(input, kNameTooLong, kSource, __LINE__);
    buffer[0] = '@';
    buffer[1] = '"';
    size_t n = 0;
    copyText(input, skipWhiteFrom(input.cursor(), end), NUV_PARSE_QUOTE, buffer + 2, limit - 3, &n);
    if (input.getChar() != '"') parseError(input, kNoQuote, kSource, __LINE__);
    buffer[n + 2] = '"';
    buffer[n + 3] = '\0';
    if (length != nullptr) *length = n + 3;
    return NUV_TOKEN_NAME;
}

Nuv_TokenKind Nuv_Parse::readWord(Nuv_FilterStrstream& input, char* buffer, size_t limit,
                                  size_t* length) {
    buffer[0] = '\0';
    if (length != nullptr) *length = 0;
    if (!input.good()) {
        input.setstate(std::ios_base::failbit);
        return NUV_TOKEN_ERROR;
    }
    const char* p = input.cursor();
    const char* const end = input.textEnd();
    while (p < end && Nuv_FilterStrstream::isWhite(*p)) ++p;
    if (p == end) {
        input.setCursor(p);
        input.setstate(std::ios_base::eofbit | std::ios_base::failbit);
        return NUV_TOKEN_ERROR;
    }
    const char* stop = p;
    const char* const windowEnd = static_cast<size_t>(end - p) < limit + 1 ? end : p + limit + 1;
    while (stop < windowEnd && !Nuv_FilterStrstream::isWhite(*stop)) ++stop;
    const size_t n = static_cast<size_t>(stop - p);
    if (n > limit) {
        input.setCursor(p + limit);
        parseError(input, kNameTooLong, kSource, __LINE__);
    }
    std::memcpy(buffer, p, n);
    buffer[n] = '\0';
    if (length != nullptr) *length = n;
    input.setCursor(stop);
    if (stop == end) input.setstate(std::ios_base::eofbit);
    return NUV_TOKEN_NAME;
}

int Nuv_Parse::readCount(Nuv_FilterStrstream& input) {
    if (nextToken(input) != NUV_TOKEN_OPEN_PAREN) {
        parseError(input, "Condition \"token == NUV_TOKEN_OPEN_PAREN\" failed", kSource, __LINE__);
    }
    int count = 0;
    input.readInt(count);
    if (nextToken(input) != NUV_TOKEN_CLOSE_PAREN) {
        parseError(input, "Condition \"token == NUV_TOKEN_CLOSE_PAREN\" failed", kSource, __LINE__);
    }
    return count;
}

void Nuv_Parse::parseError(const Nuv_FilterStrstream& input, const char* message,
                           const char* sourceFile, int sourceLine) {
    const Nuv_ParseContext& context = Nuv_ParseContext::current();
    const long position = input.position();
    std::string text(message != nullptr ? message : "");
    text += " while reading \"";
    text += context.fileName();
    if (context.inTemplate()) {
        text += "\", template \"";
        text += context.templName();
    }
    text += "\" (at relative offset ";
    text += std::to_string(position - context.templStart());
    text += ", file position ";
    text += std::to_string(position);
    text += ") in ";
    text += sourceFile != nullptr ? sourceFile : "";
    text += " line ";
    text += std::to_string(sourceLine);
    throw RWxmsg(text);
}

// ==== The reader ==========================================================
//
// TemplReader turns a template-information text into builder calls, one
// construct at a time, in the order the format gives them.  Objects are
// held by unique_ptr (or OwnedArray) until the builder or the list that
// receives them takes them, so a failure at any point destroys everything
// the reader still holds.
//
// Lists are allocated by their count before their entries are read, so a
// corrupt count must not make the reader allocate without bound: every
// entry of a list takes at least one character of the input, so a count
// larger than the input left can never be satisfied.  For such a count the
// reader reads on without storing, until the failure that must come, and
// reports that failure exactly as it would otherwise.

namespace {

const char kNameFailed[] = "Condition \"token != NUV_TOKEN_ERROR\" failed";
const char kBeginList[] = "Condition \"token == NUV_TOKEN_BEGIN_LIST\" failed";
const char kEndList[] = "Condition \"token == NUV_TOKEN_END_LIST\" failed";
const char kEndArray[] = "Condition \"token == NUV_TOKEN_END_ARRAY\" failed";
const char kNumItems[] = "Condition \"numItems >= 0\" failed";
const char kRootName[] = "<ROOT>";
const int kSupportedVersion = 3;

// Lists and values nested deeper than this are refused, so that a corrupt
// text cannot exhaust the stack.
const int kMaxDepth = 256;
const char kTooDeep[] = "Condition \"depth < 256\" failed";

// An array of `count` owned pointers, all null until set, that deletes
// what it still holds.  A count of 0 holds no array at all.
template <class T, class Deleter = std::default_delete<T>>
class OwnedArray {
  public:
    explicit OwnedArray(size_t count)
        : items_(count > 0 ? new T*[count]() : nullptr), count_(count) {}
    ~OwnedArray() {
        if (items_ == nullptr) return;
        for (size_t i = 0; i < count_; ++i) Deleter()(items_[i]);
        delete[] items_;
    }
    OwnedArray(const OwnedArray&) = delete;
    OwnedArray& operator=(const OwnedArray&) = delete;

    bool allocated() const { return items_ != nullptr; }
    // Stores `item` (owned from now on) at position i < count.
    void set(size_t i, T* item) { items_[i] = item; }
    // Hands the array and its items to the caller.
    T** release() {
        T** items = items_;
        items_ = nullptr;
        return items;
    }

  private:
    T** items_;  // owned, with its items; null for no array
    size_t count_;
};

// The local indices of the type definitions made so far in the template
// block being read.  Indices below kDirect are held in a bit table, the
// rare others in a short list; clearing costs what was added.
class LocalIndexSet {
  public:
    LocalIndexSet() : bits_(kDirect / 64, 0) {}

    bool contains(int index) const {
        if (index >= 0 && index < kDirect) {
            return (bits_[size_t(index) / 64] >> (unsigned(index) % 64) & 1) != 0;
        }
        for (int other : others_) {
            if (other == index) return true;
        }
        return false;
    }
    void add(int index) {
        if (contains(index)) return;
        if (index >= 0 && index < kDirect) {
            bits_[size_t(index) / 64] |= uint64_t(1) << (unsigned(index) % 64);
            direct_.push_back(index);
        } else {
            others_.push_back(index);
        }
    }
    void clear() {
        for (int index : direct_) bits_[size_t(index) / 64] = 0;
        direct_.clear();
        others_.clear();
    }

  private:
    static const int kDirect = 4096;
    std::vector<uint64_t> bits_;
    std::vector<int> direct_;  // the indices set in bits_
    std::vector<int> others_;
};

// A declaration with its default value, both owned until stored.
struct ParamEntry {
    std::unique_ptr<Nuv_ParamDecl> decl;
    std::unique_ptr<Nuv_Value> value;
};

class TemplReader {
  public:
    TemplReader(Nuv_DbBuilder& builder, Nuv_FilterStrstream& input)
        : builder_(builder), in_(input), depth_(0), elementNames_(kMaxDepth + 1) {}

    // Reads the whole input (the context claimed by the caller); returns
    // the builder's database, or null when a block yields no template.
    Nuv_TemplDb* readAll(const char* fileName, const char* rootTemplName);

  private:
    // ---- checks ----
    [[noreturn]] __attribute__((noinline, cold)) void fail(const char* message, int line) {
        Nuv_Parse::parseError(in_, message, kSource, line);
    }
    // Reports `message` from source line `line` unless `ok`.
    void check(bool ok, const char* message, int line) {
        if (__builtin_expect(!ok, 0)) fail(message, line);
    }
    void checkStream(int line) { check(!in_.fail(), kStreamFailed, line); }
    // Reports a list completed although its count exceeded the input left,
    // which cannot happen: every entry takes at least one character.
    [[noreturn]] __attribute__((noinline, cold)) void unreadCount(int line) {
        Nuv_bombText("A count larger than the input was satisfied", kSource, line, true);
        throw RWxmsg("A count larger than the input was satisfied");  // not reached
    }
    [[noreturn]] __attribute__((noinline, cold)) void invalidToken(Nuv_TokenKind token, int line) {
        const std::string message = "Invalid token " + std::to_string(static_cast<int>(token));
        fail(message.c_str(), line);
    }

    // ---- small readers ----
    // Reads the next token; true when it is `kind`, else puts it back.
    bool nextIs(Nuv_TokenKind kind) {
        const Nuv_TokenKind token = Nuv_Parse::nextToken(in_);
        if (token == kind) return true;
        Nuv_Parse::pushBackToken(token);
        return false;
    }
    // Reads the next token and reports `message` unless it is `kind`.
    void expect(Nuv_TokenKind kind, const char* message, int line) {
        check(Nuv_Parse::nextToken(in_) == kind, message, line);
    }
    // Reads a name into `buffer` (room for MAX_NAME + 1 characters).
    void readName(char* buffer, int line, size_t* length = nullptr) {
        check(Nuv_Parse::readName(in_, buffer, Nuv_Parse::MAX_NAME, length) != NUV_TOKEN_ERROR,
              kNameFailed, line);
    }
    // Reads a decimal integer; a failed read is reported.
    int readInteger(int line) {
        int value = 0;
        in_.readInt(value);
        checkStream(line);
        return value;
    }
    // The characters left in the input.
    size_t remaining() const { return static_cast<size_t>(in_.textEnd() - in_.cursor()); }

    // Counts one level of nesting for its lifetime; too deep is reported.
    class Nesting {
      public:
        Nesting(TemplReader& reader, int line) : reader_(reader) {
            reader.check(reader.depth_ < kMaxDepth, kTooDeep, line);
            ++reader.depth_;
        }
        ~Nesting() { --reader_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

      private:
        TemplReader& reader_;
    };

    // ---- constructs ----
    void checkVersion();
    Nuv_TemplInfo* readTemplate(const char* rootName);
    std::unique_ptr<Nuv_ParamList> readParamList();
    void readEnumDefn();
    void readCompositeDefn(bool isUnion);
    ParamEntry readDeclaration(Nuv_TokenKind keyword);
    void readRange(char* text);
    int readRefIndex();
    std::unique_ptr<Nuv_ArrayDefn> readArrayPart();
    std::unique_ptr<Nuv_Value> readValue(const char* name);
    Nuv_Value* readArrayValue(const char* name);
    Nuv_Value* readCompositeValue(const char* name);
    std::unique_ptr<Nuv_NPVarList> readConnPointList();
    Nuv_NPVarDecl* readConnPoint(Nuv_TokenKind token);
    std::unique_ptr<Nuv_Netlist> readNodeList();

    Nuv_DbBuilder& builder_;   // borrowed
    Nuv_FilterStrstream& in_;  // borrowed
    int depth_;                // nesting of parameter lists and values
    LocalIndexSet defined_;    // local indices defined in the current block
    std::vector<int> bounds_;  // bounds of the array part being read
    // Element names of the composite values being read, one per depth; the
    // vector never grows, so a name stays put while deeper values are read.
    std::vector<std::string> elementNames_;

    char templName_[Nuv_Parse::MAX_NAME + 1];
    char name_[Nuv_Parse::MAX_NAME + 1];  // parameter names, enumeration literals
    char refName_[Nuv_Parse::MAX_NAME + 1];
    char typeName_[Nuv_Parse::MAX_NAME + 1];  // actual type names of arrays
    char acrossName_[Nuv_Parse::MAX_NAME + 1];
    char throughName_[Nuv_Parse::MAX_NAME + 1];
    // A type name with its range: "{" name " " low " " high "}".
    char npvarType_[Nuv_Parse::MAX_NAME + 2 * Nuv_Parse::MAX_WORD + 5];
    char range_[2 * Nuv_Parse::MAX_WORD + 2];   // "low high"
    char text_[Nuv_Parse::MAX_VALUE_TEXT + 1];  // value texts and node lines
};

Nuv_TemplDb* TemplReader::readAll(const char* fileName, const char* rootTemplName) {
    if (Nuv_Parse::nextToken(in_) != NUV_TOKEN_FORMAT_VERSION) {
        throw RWxmsg(std::string("Expected format version in \"") + fileName +
                     "\" (at stream position " + std::to_string(in_.position()) + ")");
    }
    checkVersion();

    Nuv_DString derived;
    const char* rootName =
        rootTemplName != nullptr ? rootTemplName : Nuv::getRootTemplName(fileName, &derived);

    for (;;) {
        const Nuv_TokenKind token = Nuv_Parse::nextToken(in_);
        if (token == NUV_TOKEN_EOF) break;
        if (token == NUV_TOKEN_FORMAT_VERSION) {
            checkVersion();
            continue;
        }
        check(token == NUV_TOKEN_TEMPLATE, "Condition \"token == NUV_TOKEN_TEMPLATE\" failed",
              __LINE__);
        if (readTemplate(rootName) == nullptr) return nullptr;
        // The reader never goes back: the text of the templates read gives
        // way to the database built from it.
        in_.releaseReadText();
    }
    check(in_.eof(), "Condition \"templStream.eof()\" failed", __LINE__);
    return builder_.getDatabase();
}

// Reads the version number after format_version; anything but 3 throws.
void TemplReader::checkVersion() {
    int version = 0;
    in_.readInt(version);
    if (version != kSupportedVersion) {
        throw RWxmsg("File format version " + std::to_string(version) +
                     " does not match supported version of " + std::to_string(kSupportedVersion));
    }
}

// Reads a template block after its keyword and hands it to the builder;
// returns what createTemplInfo returns.  The block's name and start stay in
// the reading context until the builder has returned a template.
Nuv_TemplInfo* TemplReader::readTemplate(const char* rootName) {
    readName(templName_, __LINE__);
    Nuv_ParseContext& context = Nuv_ParseContext::current();
    context.setTemplate(templName_, in_.position());
    defined_.clear();
    const char* name = std::strcmp(templName_, kRootName) == 0 ? rootName : templName_;

    Nuv::LanguageType language = Nuv::LANG_HARL;
    if (nextIs(NUV_TOKEN_LANGUAGE)) {
        readName(name_, __LINE__);
        if (std::strcmp(name_, "harl") == 0) {
            language = Nuv::LANG_HARL;
        } else if (std::strcmp(name_, "vhdlams") == 0) {
            language = Nuv::LANG_VHDLAMS;
        } else {
            fail("Unknown language type", __LINE__);
        }
    }
    std::unique_ptr<Nuv_Netlist> libraryClauses;
    if (nextIs(NUV_TOKEN_LIBRARY)) {
        in_.skipLine();
        libraryClauses = readNodeList();
    }
    std::unique_ptr<Nuv_Netlist> useClauses;
    if (nextIs(NUV_TOKEN_USE)) {
        in_.skipLine();
        useClauses = readNodeList();
    }
    std::unique_ptr<Nuv_ParamList> args = readParamList();
    checkStream(__LINE__);
    std::unique_ptr<Nuv_ParamList> externals = readParamList();
    checkStream(__LINE__);
    std::unique_ptr<Nuv_NPVarList> connPts = readConnPointList();
    checkStream(__LINE__);
    std::unique_ptr<Nuv_ParamList> locals = readParamList();
    checkStream(__LINE__);
    std::unique_ptr<Nuv_Netlist> netlist = readNodeList();
    checkStream(__LINE__);

    Nuv_TemplInfo* info = builder_.createTemplInfo(
        name, args.release(), externals.release(), connPts.release(), locals.release(),
        netlist.release(), libraryClauses.release(), useClauses.release(), language);
    if (info != nullptr) context.clearTemplate();
    return info;
}

// Reads a parameter list: its count, then type definitions and
// declarations until the count of declarations is reached.  Returns null
// for the count 0.
std::unique_ptr<Nuv_ParamList> TemplReader::readParamList() {
    Nesting nesting(*this, __LINE__);
    const int numParams = Nuv_Parse::readCount(in_);
    check(numParams >= 0, "Condition \"numParams >= 0\" failed", __LINE__);
    if (numParams == 0) return nullptr;
    std::unique_ptr<Nuv_ParamList> list;
    if (size_t(numParams) <= remaining()) list.reset(new Nuv_ParamList(numParams));
    int index = 0;
    bool atEnd = false;  // the input ended before the count was reached
    while (index < numParams && !atEnd) {
        const Nuv_TokenKind token = Nuv_Parse::nextToken(in_);
        switch (token) {
            case NUV_TOKEN_ENUMDEFN:
                readEnumDefn();
                break;
            case NUV_TOKEN_STRUCDEFN:
                readCompositeDefn(false);
                break;
            case NUV_TOKEN_UNIONDEFN:
                readCompositeDefn(true);
                break;
            case NUV_TOKEN_UNITDEFN:
                in_.skipLine();
                break;
            case NUV_TOKEN_ARGDEF:
            case NUV_TOKEN_ENUM_REF:
            case NUV_TOKEN_STRUC_REF:
            case NUV_TOKEN_UNION_REF:
            case NUV_TOKEN_NUMBER:
            case NUV_TOKEN_REAL:
            case NUV_TOKEN_BOOLEAN:
            case NUV_TOKEN_BIT:
            case NUV_TOKEN_CHARACTER:
            case NUV_TOKEN_SEVERITY_LEVEL:
            case NUV_TOKEN_FILE_OPEN_KIND:
            case NUV_TOKEN_FILE_OPEN_STATUS:
            case NUV_TOKEN_INTEGER:
            case NUV_TOKEN_TIME:
            case NUV_TOKEN_STRING: {
                ParamEntry entry = readDeclaration(token);
                if (list) list->setParam(index, entry.decl.release(), entry.value.release());
                ++index;
                break;
            }
            case NUV_TOKEN_EOF:
                atEnd = true;
                break;
            default:
                invalidToken(token, __LINE__);
        }
    }
    check(index == numParams, "Condition \"index == numParams\" failed", __LINE__);
    if (!list) unreadCount(__LINE__);
    return list;
}

// Reads an enumeration definition after enumdefn: the local index, {, the
// count, the literals and }; enters it through the builder.
void TemplReader::readEnumDefn() {
    const int localIndex = readInteger(__LINE__);
    expect(NUV_TOKEN_BEGIN_LIST, kBeginList, __LINE__);
    const int numEnumerators = Nuv_Parse::readCount(in_);
    check(numEnumerators >= 0, "Condition \"numEnumerators >= 0\" failed", __LINE__);
    const bool store = size_t(numEnumerators) <= remaining();
    OwnedArray<char, std::default_delete<char[]>> literals(store ? size_t(numEnumerators) : 0);
    for (int i = 0; i < numEnumerators; ++i) {
        size_t length = 0;
        readName(name_, __LINE__, &length);
        // An empty literal would be stored as none, which no definition may
        // hold; the read counts as failed.  So does one that begins with a
        // NUL character: as a text it is empty too.
        check(length > 0 && name_[0] != '\0', kNameFailed, __LINE__);
        if (store) literals.set(size_t(i), Nuv::copyString(name_, true, true));
    }
    expect(NUV_TOKEN_END_LIST, kEndList, __LINE__);
    if (!store) unreadCount(__LINE__);
    builder_.createEnumDefn(localIndex, numEnumerators, literals.release());
    defined_.add(localIndex);
}

// Reads a structure or union definition after its keyword: the local
// index, {, the field list and }; enters it through the builder.  A body
// with the count 0 defines an empty structure or union.
void TemplReader::readCompositeDefn(bool isUnion) {
    const int localIndex = readInteger(__LINE__);
    expect(NUV_TOKEN_BEGIN_LIST, kBeginList, __LINE__);
    std::unique_ptr<Nuv_ParamList> fields = readParamList();
    if (!fields) fields.reset(new Nuv_ParamList(0));
    expect(NUV_TOKEN_END_LIST, kEndList, __LINE__);
    if (isUnion) {
        builder_.createUnionDefn(localIndex, fields.release());
    } else {
        builder_.createStrucDefn(localIndex, fields.release(), true);
    }
    defined_.add(localIndex);
}

// Reads the local index of a ref declaration; it must name a definition
// made earlier in the block.
int TemplReader::readRefIndex() {
    const int localIndex = readInteger(__LINE__);
    if (!defined_.contains(localIndex)) {
        const std::string message = "Local index " + std::to_string(localIndex) + " not defined";
        fail(message.c_str(), __LINE__);
    }
    return localIndex;
}

// Reads the range words after { of a real parameter or a connection point,
// and the closing }, into `text` as "low high".
void TemplReader::readRange(char* text) {
    size_t low = 0;
    size_t high = 0;
    Nuv_Parse::readWord(in_, text, Nuv_Parse::MAX_WORD, &low);
    text[low] = ' ';
    Nuv_Parse::readWord(in_, text + low + 1, Nuv_Parse::MAX_WORD, &high);
    checkStream(__LINE__);
    expect(NUV_TOKEN_END_LIST, kEndList, __LINE__);
}

// Reads a declaration after its keyword and makes it through the builder;
// returns it with its default value (or none).
ParamEntry TemplReader::readDeclaration(Nuv_TokenKind keyword) {
    int localIndex = -1;
    const char* bounds = nullptr;
    int low = -1;
    int high = -1;
    switch (keyword) {
        case NUV_TOKEN_ARGDEF:
            readName(refName_, __LINE__);
            break;
        case NUV_TOKEN_ENUM_REF:
        case NUV_TOKEN_STRUC_REF:
        case NUV_TOKEN_UNION_REF:
            localIndex = readRefIndex();
            break;
        case NUV_TOKEN_REAL:
            in_.skipWhite();
            if (in_.peekChar() == '{') {
                in_.getChar();
                readRange(range_);
                bounds = range_;
            }
            break;
        case NUV_TOKEN_INTEGER:
            in_.skipWhite();
            if (in_.peekChar() == '{') {
                in_.getChar();
                low = readInteger(__LINE__);
                high = readInteger(__LINE__);
                expect(NUV_TOKEN_END_LIST, kEndList, __LINE__);
            }
            break;
        default:
            break;
    }
    readName(name_, __LINE__);
    std::unique_ptr<Nuv_ArrayDefn> array;
    if (nextIs(NUV_TOKEN_BEGIN_ARRAY)) array = readArrayPart();

    // The builder owns the array definition from the call on.
    Nuv_ParamDecl* decl = nullptr;
    switch (keyword) {
        case NUV_TOKEN_ARGDEF:
            decl = builder_.createArgdefParam(refName_, name_, array.release());
            break;
        case NUV_TOKEN_ENUM_REF:
            decl = builder_.createEnumParam(localIndex, name_, array.release());
            break;
        case NUV_TOKEN_STRUC_REF:
            decl = builder_.createStrucParam(localIndex, name_, array.release());
            break;
        case NUV_TOKEN_UNION_REF:
            decl = builder_.createUnionParam(localIndex, name_, array.release());
            break;
        case NUV_TOKEN_REAL:
            decl = builder_.createRealParam(name_, bounds, array.release());
            break;
        case NUV_TOKEN_INTEGER:
            decl = builder_.createIntegerParam(name_, low, high, array.release());
            break;
        case NUV_TOKEN_NUMBER:
            decl = builder_.createNumberParam(name_, array.release());
            break;
        case NUV_TOKEN_BOOLEAN:
            decl = builder_.createBooleanParam(name_, array.release());
            break;
        case NUV_TOKEN_BIT:
            decl = builder_.createBitParam(name_, array.release());
            break;
        case NUV_TOKEN_CHARACTER:
            decl = builder_.createCharacterParam(name_, array.release());
            break;
        case NUV_TOKEN_SEVERITY_LEVEL:
            decl = builder_.createSeverityLevelParam(name_, array.release());
            break;
        case NUV_TOKEN_FILE_OPEN_KIND:
            decl = builder_.createFileOpenKindParam(name_, array.release());
            break;
        case NUV_TOKEN_FILE_OPEN_STATUS:
            decl = builder_.createFileOpenStatusParam(name_, array.release());
            break;
        case NUV_TOKEN_TIME:
            decl = builder_.createTimeParam(name_, array.release());
            break;
        case NUV_TOKEN_STRING:
            decl = builder_.createStringParam(name_, array.release());
            break;
        default:
            break;
    }
    ParamEntry entry;
    entry.decl.reset(decl);
    // A list cannot hold a missing declaration; the builder gives one for
    // every declaration the reader asks for.
    check(decl != nullptr, "Condition \"paramDecl != NULL\" failed", __LINE__);
    if (nextIs(NUV_TOKEN_EQUALS)) entry.value = readValue(nullptr);
    return entry;
}

// Reads an array part after [: the count of dimensions, the bounds, the
// optional actual type name and ].
std::unique_ptr<Nuv_ArrayDefn> TemplReader::readArrayPart() {
    const int numDimensions = Nuv_Parse::readCount(in_);
    check(numDimensions > 0, "Condition \"numDimensions > 0\" failed", __LINE__);
    const long long numBounds = 2LL * numDimensions;
    // Every bound takes at least one character.
    const bool store = static_cast<unsigned long long>(numBounds) <= remaining();
    bounds_.clear();
    long long boundIndex = 0;
    for (; boundIndex < numBounds; ++boundIndex) {
        in_.skipWhite();
        const int c = in_.peekChar();
        int bound;
        if (c == '*') {
            check((boundIndex & 1) == 1, "Condition \"(boundIndex & 1) == 1\" failed", __LINE__);
            in_.getChar();
            bound = Nuv_ArrayDefn::UNBOUNDED;
        } else if (c == ']') {
            break;
        } else {
            bound = readInteger(__LINE__);
        }
        if (store) bounds_.push_back(bound);
    }
    check(boundIndex == numBounds, "Condition \"boundIndex == 2 * numDimensions\" failed",
          __LINE__);
    if (!store) unreadCount(__LINE__);
    const char* actualTypename = nullptr;
    in_.skipWhite();
    if (in_.peekChar() != ']') {
        readName(typeName_, __LINE__);
        actualTypename = typeName_;
    }
    expect(NUV_TOKEN_END_ARRAY, kEndArray, __LINE__);
    int* bounds = new int[bounds_.size()];
    std::memcpy(bounds, bounds_.data(), bounds_.size() * sizeof(int));
    return std::unique_ptr<Nuv_ArrayDefn>(new Nuv_ArrayDefn(numDimensions, bounds, actualTypename));
}

// Reads a value, its marker first; `name` is the value's name (null for a
// default value and for the items of an array value).  Returns what the
// builder made.
std::unique_ptr<Nuv_Value> TemplReader::readValue(const char* name) {
    const Nuv_TokenKind token = Nuv_Parse::nextToken(in_);
    Nuv_Value* value = nullptr;
    switch (token) {
        case NUV_TOKEN_ENUM_VALUE:
        case NUV_TOKEN_NUMBER_VALUE:
        case NUV_TOKEN_REAL_VALUE:
        case NUV_TOKEN_TIME_VALUE:
        case NUV_TOKEN_UNRESOLVED_VALUE:
            Nuv_Parse::readUntil(in_, NUV_PARSE_LINE_END, text_, Nuv_Parse::MAX_VALUE_TEXT, true);
            checkStream(__LINE__);
            switch (token) {
                case NUV_TOKEN_ENUM_VALUE:
                    value = builder_.createEnumValue(text_, name);
                    break;
                case NUV_TOKEN_NUMBER_VALUE:
                    value = builder_.createNumberValue(text_, name);
                    break;
                case NUV_TOKEN_REAL_VALUE:
                    value = builder_.createRealValue(text_, name);
                    break;
                case NUV_TOKEN_TIME_VALUE:
                    value = builder_.createTimeValue(text_, name);
                    break;
                default:
                    value = builder_.createUnresolvedValue(text_, name);
                    break;
            }
            break;
        case NUV_TOKEN_STRING_VALUE: {
            // The rest of the line as it stands, without the closing quote;
            // a line that ends at the opening quote gives the empty text.
            size_t length = 0;
            Nuv_Parse::readUntil(in_, NUV_PARSE_LINE_END, text_, Nuv_Parse::MAX_VALUE_TEXT, false,
                                 &length);
            checkStream(__LINE__);
            if (length > 0) text_[length - 1] = '\0';
            value = builder_.createStringValue(text_, name);
            break;
        }
        case NUV_TOKEN_BEGIN_ARRAY:
            value = readArrayValue(name);
            break;
        case NUV_TOKEN_BEGIN_LIST:
            value = readCompositeValue(name);
            break;
        default:
            invalidToken(token, __LINE__);
    }
    return std::unique_ptr<Nuv_Value>(value);
}

// Reads an array value after [: the count, the items and ] (or )).
Nuv_Value* TemplReader::readArrayValue(const char* name) {
    Nesting nesting(*this, __LINE__);
    const int numItems = Nuv_Parse::readCount(in_);
    check(numItems >= 0, kNumItems, __LINE__);
    // Every item takes at least its marker character.
    const bool store = size_t(numItems) <= remaining();
    OwnedArray<Nuv_Value> items(store ? size_t(numItems) : 0);
    for (int i = 0; i < numItems; ++i) {
        std::unique_ptr<Nuv_Value> item = readValue(nullptr);
        if (store) items.set(size_t(i), item.release());
    }
    expect(NUV_TOKEN_END_ARRAY, kEndArray, __LINE__);
    checkStream(__LINE__);
    if (!store) unreadCount(__LINE__);
    return builder_.createArrayValue(numItems, items.release(), name);
}

// Reads a composite value after {: the count, the elements, each with an
// optional "=name" before it, and }.
Nuv_Value* TemplReader::readCompositeValue(const char* name) {
    Nesting nesting(*this, __LINE__);
    const int numItems = Nuv_Parse::readCount(in_);
    check(numItems >= 0, kNumItems, __LINE__);
    const bool store = size_t(numItems) <= remaining();
    OwnedArray<Nuv_Value> items(store ? size_t(numItems) : 0);
    for (int i = 0; i < numItems; ++i) {
        std::string& elementName = elementNames_[size_t(depth_)];
        elementName.clear();
        in_.skipWhite();
        if (in_.peekChar() == '=') {
            in_.getChar();
            size_t length = 0;
            readName(name_, __LINE__, &length);
            elementName.assign(name_, length);
        }
        std::unique_ptr<Nuv_Value> item = readValue(elementNames_[size_t(depth_)].c_str());
        if (store) items.set(size_t(i), item.release());
    }
    expect(NUV_TOKEN_END_LIST, kEndList, __LINE__);
    checkStream(__LINE__);
    if (!store) unreadCount(__LINE__);
    return builder_.createCompositeValue(numItems, items.release(), name);
}

// Reads a connection-point list: the count, then the connection points,
// skipping state_enumdefn and unitdefn lines before each.  Returns null for
// the count 0.
std::unique_ptr<Nuv_NPVarList> TemplReader::readConnPointList() {
    const int numNPVars = Nuv_Parse::readCount(in_);
    check(numNPVars >= 0, "Condition \"numNPVars >= 0\" failed", __LINE__);
    if (numNPVars == 0) return nullptr;
    std::unique_ptr<Nuv_NPVarList> list;
    if (size_t(numNPVars) <= remaining()) list.reset(new Nuv_NPVarList(numNPVars));
    int index = 0;
    for (; index < numNPVars; ++index) {
        Nuv_TokenKind token = Nuv_Parse::nextToken(in_);
        while (token == NUV_TOKEN_STATE_ENUMDEFN || token == NUV_TOKEN_UNITDEFN) {
            in_.skipLine();
            token = Nuv_Parse::nextToken(in_);
        }
        if (token == NUV_TOKEN_EOF) break;  // the input ended before the count
        std::unique_ptr<Nuv_NPVarDecl> decl(readConnPoint(token));
        if (list) list->setNPVar(index, decl.release());
    }
    check(index == numNPVars, "Condition \"index == numNPVars\" failed", __LINE__);
    if (!list) unreadCount(__LINE__);
    return list;
}

// Reads a connection point after its kind keyword `token` and makes it
// through the builder.
Nuv_NPVarDecl* TemplReader::readConnPoint(Nuv_TokenKind token) {
    Nuv_NPVarType kind = NUV_NPVAR_PIN;
    switch (token) {
        case NUV_TOKEN_PIN:
            kind = NUV_NPVAR_PIN;
            break;
        case NUV_TOKEN_STATE:
        case NUV_TOKEN_STATE_ENUM:
            kind = NUV_NPVAR_STATE;
            break;
        case NUV_TOKEN_VAR:
            kind = NUV_NPVAR_VAR;
            break;
        case NUV_TOKEN_REF:
            kind = NUV_NPVAR_REF;
            break;
        case NUV_TOKEN_VAL:
            kind = NUV_NPVAR_VAL;
            break;
        default:
            fail("Unknown npvar type.", __LINE__);
    }
    // The type name, with the range "{name low high}" when one follows.
    size_t length = 0;
    readName(npvarType_ + 1, __LINE__, &length);
    const char* typeName = npvarType_ + 1;
    in_.skipWhite();
    if (in_.peekChar() == '{') {
        in_.getChar();
        readRange(range_);
        npvarType_[0] = '{';
        npvarType_[length + 1] = ' ';
        const size_t rangeLength = std::strlen(range_);
        std::memcpy(npvarType_ + length + 2, range_, rangeLength);
        npvarType_[length + 2 + rangeLength] = '}';
        npvarType_[length + 3 + rangeLength] = '\0';
        typeName = npvarType_;
    }
    Nuv_StateDirection direction = NUV_STATE_DIR_UNKNOWN;
    const char* acrossName = "";
    const char* throughName = "";
    if (kind == NUV_NPVAR_STATE) {
        switch (Nuv_Parse::nextToken(in_)) {
            case NUV_TOKEN_NONE:
                direction = NUV_STATE_DIR_NONE;
                break;
            case NUV_TOKEN_INPUT:
                direction = NUV_STATE_DIR_IN;
                break;
            case NUV_TOKEN_OUTPUT:
                direction = NUV_STATE_DIR_OUT;
                break;
            case NUV_TOKEN_INOUT:
                direction = NUV_STATE_DIR_INOUT;
                break;
            default:
                fail("Unknown state direction.", __LINE__);
        }
    } else if (kind == NUV_NPVAR_PIN) {
        readName(acrossName_, __LINE__);
        readName(throughName_, __LINE__);
        acrossName = acrossName_;
        throughName = throughName_;
    }
    readName(name_, __LINE__);
    std::unique_ptr<Nuv_ArrayDefn> array;
    if (nextIs(NUV_TOKEN_BEGIN_ARRAY)) array = readArrayPart();
    Nuv_NPVarDecl* decl = builder_.createNPVar(name_, kind, typeName, array.release(), direction,
                                               acrossName, throughName);
    check(decl != nullptr, "Condition \"npvarDecl != NULL\" failed", __LINE__);
    return decl;
}

// Reads a node list: the count, then as many node lines.  Returns null for
// the count 0.
std::unique_ptr<Nuv_Netlist> TemplReader::readNodeList() {
    const int numNodes = Nuv_Parse::readCount(in_);
    check(numNodes >= 0, "Condition \"numNodes >= 0\" failed", __LINE__);
    if (numNodes == 0) return nullptr;
    std::unique_ptr<Nuv_Netlist> list;
    // Every node takes at least one character that is not white space.
    if (size_t(numNodes) <= remaining()) list.reset(new Nuv_Netlist(numNodes));
    int index = 0;
    for (; index < numNodes; ++index) {
        if (Nuv_Parse::readUntil(in_, NUV_PARSE_LINE_END, text_, Nuv_Parse::MAX_NODE_LINE, true) ==
            NUV_TOKEN_ERROR) {
            break;  // the input ended before the count
        }
        if (list) list->setNode(index, text_);
    }
    check(index == numNodes, "Condition \"index == numNodes\" failed", __LINE__);
    if (!list) unreadCount(__LINE__);
    return list;
}

// Makes the builder forget the local indices of a template block whose
// read failed.  The builder empties its local-index mapping only when a
// template block ends (createTemplInfo), so after a failure inside a block
// it would still map that block's indices, and a later read with the same
// builder would resolve its own ref declarations to the failed block's
// definitions.  Ending a block with a template of a name no file can give
// (a line end ends every name) and no parts empties the mapping and enters
// nothing into the shared tables; the template is then deleted again.
// Failures here are ignored: the read's own failure is what the caller
// gets.
void forgetFailedBlock(Nuv_DbBuilder& builder) {
    static const char kPlaceholder[] = "\n";
    try {
        Nuv_TemplDb* db = builder.getDatabase();
        if (db == nullptr || db->templExists(kPlaceholder)) return;
        if (builder.createTemplInfo(kPlaceholder, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, Nuv::LANG_HARL) != nullptr) {
            db->deleteTempl(RWCString(kPlaceholder));
        }
    } catch (...) {
    }
}

// Throws the failed-open message for `fileName` with the system's text
// for `error`.
[[noreturn]] void badOpen(const char* fileName, int error) {
    throw RWxmsg(std::string("Error: Bad input open on \"") + fileName +
                 "\": " + std::strerror(error));
}

}  // namespace

Nuv_TemplDb* Nuv_Parse::readFile(Nuv_DbBuilder& builder, std::istream& in, const char* fileName,
                                 const char* rootTemplName) {
    if (fileName == nullptr) fileName = "";
    Nuv_ParseContext::Reading reading(fileName);
    std::stringbuf buffer;
    Nuv_FilterStrstream input(buffer, in, 0);
    // The reader's buffers are large; keep them off the stack.
    std::unique_ptr<TemplReader> reader(new TemplReader(builder, input));
    try {
        return reader->readAll(fileName, rootTemplName);
    } catch (...) {
        if (Nuv_ParseContext::current().inTemplate()) forgetFailedBlock(builder);
        throw;
    }
}

Nuv_TemplDb* Nuv_Parse::readFile(Nuv_DbBuilder& builder, const char* fileName,
                                 const char* rootTemplName) {
    if (fileName == nullptr) fileName = "";
    if (std::strcmp(fileName, "-") == 0) {
        return readFile(builder, std::cin, "(stdin)", rootTemplName);
    }
    errno = 0;
    std::ifstream file(fileName, std::ios_base::in | std::ios_base::binary);
    if (!file.is_open()) badOpen(fileName, errno != 0 ? errno : ENOENT);
    return readFile(builder, file, fileName, rootTemplName);
}

void Nuv_Parse::readQsrxrefs(Nuv_DbBuilder& builder, const char* fileName) {
    if (fileName == nullptr) fileName = "";
    Nuv_ParseContext::Reading reading(fileName);
    errno = 0;
    std::ifstream file(fileName);
    if (!file.is_open()) badOpen(fileName, errno != 0 ? errno : ENOENT);
    std::stringbuf buffer;
    Nuv_FilterStrstream input(buffer, file, 0);
    file.close();
    const Nuv_TemplDb* db = builder.getDatabase();
    char word[MAX_WORD + 1];
    char templName[MAX_WORD + 1];
    for (;;) {
        if (readWord(input, word, MAX_WORD) == NUV_TOKEN_ERROR) {
            if (input.eof()) break;
            parseError(input, kStreamFailed, kSource, __LINE__);
        }
        if (std::strcmp(word, "qsrsrc") == 0 || word[0] == '#') {
            input.skipLine();
        } else {
            if (std::strcmp(word, "packcode") != 0) {
                parseError(input, "Condition \"strcmp(buf, \"packcode\") == 0\" failed", kSource,
                           __LINE__);
            }
            if (readWord(input, templName, MAX_WORD) == NUV_TOKEN_ERROR) {
                parseError(input, kStreamFailed, kSource, __LINE__);
            }
            input.skipBlanks();
            // A line that ends after the name sets nothing.
            if (!input.eof() && input.peekChar() != '\n') {
                input.skipWhite();
                bool zeros = false;
                while (input.good() && input.peekChar() == '0') {
                    input.getChar();
                    zeros = true;
                }
                int packCode = 0;
                const int c = input.good() ? input.peekChar() : EOF;
                // A code of zeros only is 0; the next line is not read for it.
                if (!zeros || (c >= '0' && c <= '9')) {
                    input.readInt(packCode);
                    if (input.fail()) parseError(input, kStreamFailed, kSource, __LINE__);
                }
                if (db->templExists(templName)) builder.setPackCode(templName, packCode);
            }
        }
        if (input.eof() || input.fail()) break;
    }
}
