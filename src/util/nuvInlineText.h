// Nuv_InlineText: an owned, NUL-terminated text that keeps texts of up to
// 15 characters inside the object and longer ones on the heap.
//
// Declaration and value names are mostly a few characters long; keeping
// them in place spares each of them an allocation of its own (a heap block
// of at least 32 bytes) in a database that holds millions of them.  The
// object is 16 bytes, two pointers' worth.  A text may also be none (null).
//
// The text is copied on construction and assignment; get() gives a pointer
// that stays valid until the text is next changed or destroyed.
#ifndef NUV_UTIL_INLINETEXT_H
#define NUV_UTIL_INLINETEXT_H

#include <cstddef>
#include <cstring>

class Nuv_InlineText {
  public:
    // The longest text kept in place.
    static constexpr size_t MAX_INLINE = 15;

    // None.
    Nuv_InlineText() { setNone(); }
    // A copy of `text` (null gives none).
    explicit Nuv_InlineText(const char* text) { init(text); }
    Nuv_InlineText(const Nuv_InlineText& other) { init(other.get()); }
    Nuv_InlineText& operator=(const Nuv_InlineText& other);
    ~Nuv_InlineText() { release(); }

    // The text, or null for none.
    const char* get() const {
        return state() == IN_PLACE ? bytes_ : state() == ON_HEAP ? heapText() : nullptr;
    }
    bool isNone() const { return state() == NO_TEXT; }

    // Replaces the text with a copy of `text` (null gives none).
    void assign(const char* text);
    // Replaces the text with `text`, a new[] array whose ownership passes
    // to this object (null gives none).  A short text is copied in place
    // and the array freed.
    void adopt(char* text);

  private:
    // The last byte tells where the text is: 0 (the terminator of a text
    // of 15 characters, or a byte past a shorter one) for in place; two
    // values no terminator can have for the others.
    enum : unsigned char { IN_PLACE = 0, ON_HEAP = 0xFF, NO_TEXT = 0xFE };

    unsigned char state() const { return static_cast<unsigned char>(bytes_[MAX_INLINE]); }
    void setState(unsigned char s) { bytes_[MAX_INLINE] = static_cast<char>(s); }
    void setNone() {
        bytes_[0] = '\0';
        setState(NO_TEXT);
    }
    // The heap text, whose pointer is kept in the first bytes.
    char* heapText() const {
        char* text;
        std::memcpy(&text, bytes_, sizeof text);
        return text;
    }
    void setHeapText(char* text) {
        std::memcpy(bytes_, &text, sizeof text);
        setState(ON_HEAP);
    }
    void init(const char* text);
    void release();

    // In place: the text and its terminator.  On the heap: the pointer to
    // the owned (new[]) text.  Either way the last byte is the state.
    char bytes_[MAX_INLINE + 1];
};

#endif  // NUV_UTIL_INLINETEXT_H
