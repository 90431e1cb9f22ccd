// Nuv_Parse: the tokenizer and the small readers of the template-information
// text format.
//
// Every check reports through parseError with this source's name and the
// line of the check.
#include "nuvParse.h"

#include <cstring>
#include <iostream>
#include <string>

#include "nuvAssert.h"
#include "nuvRw.h"

namespace {

const char kSource[] = "nuvParse";

const char kStreamFailed[] = "Stream operation failed";
const char kNameTooLong[] = "Condition \"index <= maxLen-1\" failed";
const char kNoQuote[] = "Condition \"c == '\"'\" failed";

// One keyword: the rest after its first letter and the kind it gives.
struct Keyword {
    const char* rest;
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

// Reads the rest of a keyword after its first letter `letter` (a key of
// kLetters) and returns its kind.
Nuv_TokenKind readKeyword(Nuv_FilterStrstream& input, char letter) {
    const KeywordLetter& entry = kLetters[letter - 'a'];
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
