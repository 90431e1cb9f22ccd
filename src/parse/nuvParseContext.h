// Nuv_ParseContext: the state of the template-information read in
// progress, of which the library has exactly one.
//
// A read claims the context for its whole run with a Nuv_ParseContext::Reading
// object, which clears it and names the file; the tokenizer keeps its one
// token of lookahead here, and the reader records the template it is in, so
// that every message can say where the input went wrong.  A failed read
// leaves the context as it was at the failure (for inspection); the next
// read starts from a cleared one.  Only one read may run at a time, from one
// thread.
#ifndef NUV_PARSE_CONTEXT_H
#define NUV_PARSE_CONTEXT_H

#include <cstddef>

#include "nuvTokenKind.h"

class Nuv_ParseContext {
  public:
    // Longest file and template name kept; longer ones are cut to this
    // many characters (they only appear in messages).
    enum { MAX_NAME = 1023 };

    // Claims the context for one read: clears it and sets the file name.
    // Starting a read while another one runs is an internal error (thrown
    // as RWxmsg); the running read keeps the context.
    class Reading {
      public:
        explicit Reading(const char* fileName);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
    };

    // The library's one context.
    static Nuv_ParseContext& current() { return instance_; }

    // Empties the context and names the file (null gives an empty name).
    void reset(const char* fileName);
    // Records the template whose block is being read and the input
    // position just after its name (null gives an empty name).
    void setTemplate(const char* templName, long startPosition);
    // Leaves the template block: empty name, start position 0.
    void clearTemplate();

    const char* fileName() const { return fileName_; }
    // Empty outside a template block.
    const char* templName() const { return templName_; }
    bool inTemplate() const { return templName_[0] != '\0'; }
    // 0 outside a template block.
    long templStart() const { return templStart_; }
    bool isReading() const { return reading_; }

    // The lookahead slot of the tokenizer.
    bool hasLookahead() const { return hasLookahead_; }
    Nuv_TokenKind lookahead() const { return lookahead_; }
    void setLookahead(Nuv_TokenKind kind) {
        lookahead_ = kind;
        hasLookahead_ = true;
    }
    // Returns the stored token and empties the slot.
    Nuv_TokenKind takeLookahead() {
        hasLookahead_ = false;
        return lookahead_;
    }

  private:
    Nuv_ParseContext();

    static void copyName(char* target, const char* name);

    static Nuv_ParseContext instance_;

    char fileName_[MAX_NAME + 1];
    char templName_[MAX_NAME + 1];
    long templStart_;
    bool hasLookahead_;
    Nuv_TokenKind lookahead_;
    bool reading_;
};

#endif  // NUV_PARSE_CONTEXT_H
