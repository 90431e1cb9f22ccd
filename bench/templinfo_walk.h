// TemplinfoWalk: walks a template-information text with the library's
// tokenizer, following the reader's grammar construct by construct, and
// counts what it meets instead of building a database.
//
// The walk makes exactly the reads the reader makes (the same token,
// name, text, count and character operations in the same order), so its
// speed is the tokenizer's share of reading a file, and a text it accepts
// is one the reader can read.  It is strict where the reader leaves things
// open: a reference to a local index the block has not defined, a local
// index defined twice, and an empty structure or union body are errors.
// Every failure is thrown as RWxmsg with the tokenizer's positioned
// message.
//
// The caller claims the reading context (Nuv_ParseContext::Reading) for
// the walk.
#ifndef NUV_BENCH_TEMPLINFO_WALK_H
#define NUV_BENCH_TEMPLINFO_WALK_H

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "nuv.h"

// TemplinfoCounts holds the tallies and TemplinfoWalk fills them: walk reads a version header,
// then loops over template blocks, each descending through paramList, declaration, arrayPart and
// value, connPointList and connPoint, and nodeList, with nextIs pushing a token back whenever an
// optional part is absent. Every helper reads the one stream in_ and reports errors through fail,
// so an error leaves walk with counts_ only partly filled. defined_ is cleared at each block start
// and collects that block's local indices for refer to check. counts_ is never reset, so a second
// walk on the same object adds to the earlier totals.
struct TemplinfoCounts {
    // Counted only after a block's final node list is read, so a block that fails midway is not
    // counted here.
    size_t templates = 0;
    // Enumeration, structure and union definitions; unit definitions are skipped and not counted.
    size_t typeDefns = 0;
    // Every declaration, including the members nested inside structure and union bodies.
    size_t params = 0;
    // Every value, nested ones included: an array holding two scalars adds three, one for each
    // item and one for the array.
    size_t values = 0;
    size_t connPoints = 0;
    // Lines from the library, use and final node lists of every block.
    size_t nodes = 0;
    // Blocks named "<ROOT>", counted at the block's start, so a root block that later fails still
    // counts.
    size_t roots = 0;
};

class TemplinfoWalk {
  public:
    explicit TemplinfoWalk(Nuv_FilterStrstream& input) : in_(input) {}

    // Walks the whole input.
    TemplinfoCounts walk() {
        // The first token must be a version; further version tokens may sit between blocks and are
        // checked the same way.
        if (Nuv_Parse::nextToken(in_) != NUV_TOKEN_FORMAT_VERSION) fail("Expected format version");
        checkVersion();
        for (;;) {
            const Nuv_TokenKind token = Nuv_Parse::nextToken(in_);
            if (token == NUV_TOKEN_EOF) break;
            if (token == NUV_TOKEN_FORMAT_VERSION) {
                checkVersion();
                continue;
            }
            check(token == NUV_TOKEN_TEMPLATE, "Condition \"token == NUV_TOKEN_TEMPLATE\" failed");
            templateBlock();
        }
        // Besides the EOF token, the stream's own end-of-file state must also be set.
        check(in_.eof(), "Condition \"templStream.eof()\" failed");
        return counts_;
    }

  private:
    void fail(const char* message) { Nuv_Parse::parseError(in_, message, "templinfo_walk", 0); }
    void check(bool condition, const char* message) {
        if (!condition) fail(message);
    }
    // Tests the stream's failure flag, which catches a failed integer read as well as any earlier
    // failed read.
    void checkStream() { check(!in_.fail(), "Stream operation failed"); }
    void expect(Nuv_TokenKind kind, const char* message) {
        check(Nuv_Parse::nextToken(in_) == kind, message);
    }
    void invalidToken(Nuv_TokenKind token) {
        const std::string message = "Invalid token " + std::to_string(static_cast<int>(token));
        fail(message.c_str());
    }
    // By default the name goes into the scratch name_; templateBlock passes templName_ so that
    // later name reads do not overwrite the template's name.
    void name(char* buffer = nullptr) {
        check(Nuv_Parse::readName(in_, buffer ? buffer : name_, Nuv_Parse::MAX_NAME) !=
                  NUV_TOKEN_ERROR,
              "Condition \"token != NUV_TOKEN_ERROR\" failed");
    }
    int integer() {
        int value = 0;
        in_.readInt(value);
        checkStream();
        return value;
    }
    // On a mismatch the token is pushed back so the next nextToken returns it, which lets the
    // callers treat a keyword as optional.
    bool nextIs(Nuv_TokenKind kind) {
        const Nuv_TokenKind token = Nuv_Parse::nextToken(in_);
        if (token == kind) return true;
        Nuv_Parse::pushBackToken(token);
        return false;
    }

    void checkVersion() {
        check(integer() == 3, "File format version does not match supported version of 3");
    }

    void templateBlock() {
        name(templName_);
        // The template is registered with the context after its name is read; clearTemplate comes
        // only at the end of a block that succeeds, so an error leaves it set.
        Nuv_ParseContext::current().setTemplate(templName_, in_.offset());
        if (std::strcmp(templName_, "<ROOT>") == 0) ++counts_.roots;
        defined_.clear();
        // Language, library and use clauses are each optional but only accepted in this order.
        if (nextIs(NUV_TOKEN_LANGUAGE)) {
            name();
            check(std::strcmp(name_, "harl") == 0 || std::strcmp(name_, "vhdlams") == 0,
                  "Unknown language type");
        }
        if (nextIs(NUV_TOKEN_LIBRARY)) {
            // The rest of the keyword's line is skipped before the node count is read.
            in_.skipLine();
            nodeList();
        }
        if (nextIs(NUV_TOKEN_USE)) {
            in_.skipLine();
            nodeList();
        }
        // The block body is fixed: a parameter list, a second parameter list, the connection
        // points, a third parameter list, then the nodes, with the stream checked after each.
        paramList();
        checkStream();
        paramList();
        checkStream();
        connPointList();
        checkStream();
        paramList();
        checkStream();
        nodeList();
        checkStream();
        ++counts_.templates;
        Nuv_ParseContext::current().clearTemplate();
    }

    // A linear scan over the block's indices so far; because callers define a structure only after
    // its body, its members cannot refer to its own index.
    void define(int local) {
        for (int d : defined_) check(d != local, "Local index defined twice");
        defined_.push_back(local);
        ++counts_.typeDefns;
    }
    void refer(int local) {
        for (int d : defined_) {
            if (d == local) return;
        }
        fail("Local index not defined");
    }

    // Returns false for an empty list.
    bool paramList() {
        // n counts only declarations: definitions and unit lines do not advance index, so a count
        // of 2 with one enumeration definition and two declarations reads three entries.
        const int n = Nuv_Parse::readCount(in_);
        check(n >= 0, "Condition \"numParams >= 0\" failed");
        if (n == 0) return false;
        int index = 0;
        while (index < n) {
            const Nuv_TokenKind token = Nuv_Parse::nextToken(in_);
            switch (token) {
                case NUV_TOKEN_ENUMDEFN: {
                    const int local = integer();
                    expect(NUV_TOKEN_BEGIN_LIST,
                           "Condition \"token == NUV_TOKEN_BEGIN_LIST\" failed");
                    const int m = Nuv_Parse::readCount(in_);
                    check(m >= 0, "Condition \"numLiterals >= 0\" failed");
                    for (int i = 0; i < m; ++i) name();
                    expect(NUV_TOKEN_END_LIST, "Condition \"token == NUV_TOKEN_END_LIST\" failed");
                    define(local);
                    break;
                }
                case NUV_TOKEN_STRUCDEFN:
                case NUV_TOKEN_UNIONDEFN: {
                    const int local = integer();
                    expect(NUV_TOKEN_BEGIN_LIST,
                           "Condition \"token == NUV_TOKEN_BEGIN_LIST\" failed");
                    // The body is a nested parameter list; a count of zero makes it return false,
                    // which is rejected here.
                    check(paramList(), "Empty structure or union definition");
                    expect(NUV_TOKEN_END_LIST, "Condition \"token == NUV_TOKEN_END_LIST\" failed");
                    define(local);
                    break;
                }
                case NUV_TOKEN_UNITDEFN:
                    in_.skipLine();
                    break;
                case NUV_TOKEN_ARGDEF:
                case NUV_TOKEN_ENUM_REF:
                case NUV_TOKEN_STRUC_REF:
                case NUV_TOKEN_UNION_REF:
                case NUV_TOKEN_NUMBER:
                case NUV_TOKEN_BOOLEAN:
                case NUV_TOKEN_BIT:
                case NUV_TOKEN_CHARACTER:
                case NUV_TOKEN_SEVERITY_LEVEL:
                case NUV_TOKEN_FILE_OPEN_KIND:
                case NUV_TOKEN_FILE_OPEN_STATUS:
                case NUV_TOKEN_TIME:
                case NUV_TOKEN_STRING:
                case NUV_TOKEN_REAL:
                case NUV_TOKEN_INTEGER:
                    declaration(token);
                    ++index;
                    break;
                default:
                    invalidToken(token);
            }
        }
        check(index == n, "Condition \"index == numParams\" failed");
        return true;
    }

    // Each keyword reads its own prefix, then all share the declared name, an optional array part
    // and an optional initial value.
    void declaration(Nuv_TokenKind keyword) {
        switch (keyword) {
            // An argument declaration carries one extra name before the declared name.
            case NUV_TOKEN_ARGDEF:
                name();
                break;
            case NUV_TOKEN_ENUM_REF:
            case NUV_TOKEN_STRUC_REF:
            case NUV_TOKEN_UNION_REF:
                // The local index must already be defined earlier in the same block.
                refer(integer());
                break;
            case NUV_TOKEN_REAL:
                // Whitespace is skipped first so that it cannot hide an opening brace; the brace
                // starts an optional pair of words, closed by an end-list token.
                in_.skipWhite();
                if (in_.peekChar() == '{') {
                    in_.getChar();
                    Nuv_Parse::readWord(in_, word_, Nuv_Parse::MAX_WORD);
                    Nuv_Parse::readWord(in_, word_, Nuv_Parse::MAX_WORD);
                    expect(NUV_TOKEN_END_LIST, "Condition \"token == NUV_TOKEN_END_LIST\" failed");
                }
                break;
            case NUV_TOKEN_INTEGER:
                in_.skipWhite();
                // Same optional range as for reals, but with two integers between the braces.
                if (in_.peekChar() == '{') {
                    in_.getChar();
                    integer();
                    integer();
                    expect(NUV_TOKEN_END_LIST, "Condition \"token == NUV_TOKEN_END_LIST\" failed");
                }
                break;
            default:
                break;
        }
        name();
        if (nextIs(NUV_TOKEN_BEGIN_ARRAY)) arrayPart();
        if (nextIs(NUV_TOKEN_EQUALS)) value();
        ++counts_.params;
    }

    void arrayPart() {
        // Reads 2 * dimensions bounds as lower and upper pairs; with 2 dimensions, bounds 0 to 3
        // are read and '*' is accepted only at 1 and 3, the upper bounds.
        const int dimensions = Nuv_Parse::readCount(in_);
        check(dimensions > 0, "Condition \"numDimensions > 0\" failed");
        for (int bound = 0; bound < 2 * dimensions; ++bound) {
            in_.skipWhite();
            if (in_.peekChar() == '*') {
                check((bound & 1) == 1, "Condition \"(boundIndex & 1) == 1\" failed");
                in_.getChar();
            } else {
                integer();
            }
        }
        in_.skipWhite();
        // An optional name may follow the bounds unless the next character already closes the
        // array.
        if (in_.peekChar() != ']') name();
        expect(NUV_TOKEN_END_ARRAY, "Condition \"token == NUV_TOKEN_END_ARRAY\" failed");
    }

    void value() {
        const Nuv_TokenKind token = Nuv_Parse::nextToken(in_);
        switch (token) {
            case NUV_TOKEN_ENUM_VALUE:
            case NUV_TOKEN_NUMBER_VALUE:
            case NUV_TOKEN_REAL_VALUE:
            case NUV_TOKEN_TIME_VALUE:
            case NUV_TOKEN_UNRESOLVED_VALUE:
                // Scalar value kinds take the rest of the line as text.
                Nuv_Parse::readUntil(in_, NUV_PARSE_LINE_END, text_, Nuv_Parse::MAX_VALUE_TEXT,
                                     true);
                break;
            case NUV_TOKEN_STRING_VALUE: {
                size_t length = 0;
                Nuv_Parse::readUntil(in_, NUV_PARSE_LINE_END, text_, Nuv_Parse::MAX_VALUE_TEXT,
                                     false, &length);
                // The last character of the read text is dropped; empty text is left as it is.
                if (length > 0) text_[length - 1] = '\0';
                break;
            }
            case NUV_TOKEN_BEGIN_ARRAY: {
                const int n = Nuv_Parse::readCount(in_);
                check(n >= 0, "Condition \"numItems >= 0\" failed");
                // Each item is itself a value, so arrays nest to any depth and each item adds to
                // counts_.values.
                for (int i = 0; i < n; ++i) value();
                expect(NUV_TOKEN_END_ARRAY, "Condition \"token == NUV_TOKEN_END_ARRAY\" failed");
                break;
            }
            case NUV_TOKEN_BEGIN_LIST: {
                const int n = Nuv_Parse::readCount(in_);
                check(n >= 0, "Condition \"numItems >= 0\" failed");
                for (int i = 0; i < n; ++i) {
                    in_.skipWhite();
                    // A list item may be prefixed by '=' and a name before its value.
                    if (in_.peekChar() == '=') {
                        in_.getChar();
                        name();
                    }
                    value();
                }
                expect(NUV_TOKEN_END_LIST, "Condition \"token == NUV_TOKEN_END_LIST\" failed");
                break;
            }
            default:
                invalidToken(token);
        }
        checkStream();
        // Incremented after any nested items, so a container is counted once beside its contents.
        ++counts_.values;
    }

    // Unlike paramList, every one of the n entries here is a connection point.
    void connPointList() {
        const int n = Nuv_Parse::readCount(in_);
        check(n >= 0, "Condition \"numNPVars >= 0\" failed");
        for (int i = 0; i < n; ++i) connPoint();
    }

    void connPoint() {
        Nuv_TokenKind token = Nuv_Parse::nextToken(in_);
        // Any number of state enumeration and unit lines may precede the point and are skipped
        // line by line.
        while (token == NUV_TOKEN_STATE_ENUMDEFN || token == NUV_TOKEN_UNITDEFN) {
            in_.skipLine();
            token = Nuv_Parse::nextToken(in_);
        }
        const bool isPin = token == NUV_TOKEN_PIN;
        const bool isState = token == NUV_TOKEN_STATE || token == NUV_TOKEN_STATE_ENUM;
        check(isPin || isState || token == NUV_TOKEN_VAR || token == NUV_TOKEN_REF ||
                  token == NUV_TOKEN_VAL,
              "Unknown npvar type.");
        // Every kind reads a name, then an optional brace pair of words like a real declaration.
        name();
        in_.skipWhite();
        if (in_.peekChar() == '{') {
            in_.getChar();
            Nuv_Parse::readWord(in_, word_, Nuv_Parse::MAX_WORD);
            Nuv_Parse::readWord(in_, word_, Nuv_Parse::MAX_WORD);
            expect(NUV_TOKEN_END_LIST, "Condition \"token == NUV_TOKEN_END_LIST\" failed");
        }
        // State points read a direction keyword, pins read two more names, and the other kinds
        // read neither.
        if (isState) {
            const Nuv_TokenKind direction = Nuv_Parse::nextToken(in_);
            check(direction == NUV_TOKEN_INPUT || direction == NUV_TOKEN_OUTPUT ||
                      direction == NUV_TOKEN_INOUT || direction == NUV_TOKEN_NONE,
                  "Unknown state direction.");
        } else if (isPin) {
            name();
            name();
        }
        // The final name and optional array part are common to all kinds.
        name();
        if (nextIs(NUV_TOKEN_BEGIN_ARRAY)) arrayPart();
        ++counts_.connPoints;
    }

    void nodeList() {
        const int n = Nuv_Parse::readCount(in_);
        check(n >= 0, "Condition \"numNodes >= 0\" failed");
        for (int i = 0; i < n; ++i) {
            // Each node is one raw line of text; its contents are not parsed or checked.
            check(Nuv_Parse::readUntil(in_, NUV_PARSE_LINE_END, text_, Nuv_Parse::MAX_NODE_LINE,
                                       true) != NUV_TOKEN_ERROR,
                  "Stream operation failed");
            ++counts_.nodes;
        }
    }

    Nuv_FilterStrstream& in_;
    TemplinfoCounts counts_;
    // Local indices defined so far in the current block, in definition order.
    std::vector<int> defined_;
    // Each buffer has one extra byte beyond the maximum length passed to its reads.
    char templName_[Nuv_Parse::MAX_NAME + 1];
    char name_[Nuv_Parse::MAX_NAME + 1];
    char word_[Nuv_Parse::MAX_WORD + 1];
    char text_[Nuv_Parse::MAX_VALUE_TEXT + 1];
};

#endif  // NUV_BENCH_TEMPLINFO_WALK_H
