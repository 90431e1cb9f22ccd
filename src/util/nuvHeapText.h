// Nuv_HeapText: an owned, NUL-terminated text on the object heap
// (nuvObjectHeap.h), or none.
//
// For the texts that a persistent object keeps to itself and that are
// often longer than Nuv_InlineText keeps in place (template names,
// references, bounds).  From the general heap each would cost a block of
// at least 32 bytes; from the object heap it costs its length rounded up
// to 8.  The object is one pointer.
//
// The text is copied on construction and by assign(); get() gives a
// pointer that stays valid until the text is next changed or destroyed.
#ifndef NUV_UTIL_HEAPTEXT_H
#define NUV_UTIL_HEAPTEXT_H

#include "nuvObjectHeap.h"

class Nuv_HeapText {
  public:
    // None.
    Nuv_HeapText() : text_(nullptr) {}
    // A copy of `text`; null gives none.  Throws std::bad_alloc when there
    // is no memory.
    explicit Nuv_HeapText(const char* text)
        : text_(text ? Nuv_ObjectHeap::copyText(text) : nullptr) {}
    Nuv_HeapText(const Nuv_HeapText&) = delete;
    Nuv_HeapText& operator=(const Nuv_HeapText&) = delete;
    ~Nuv_HeapText() { Nuv_ObjectHeap::deleteText(text_); }

    // The text, or null for none.
    const char* get() const { return text_; }
    bool isNone() const { return text_ == nullptr; }

    // Replaces the text with a copy of `text` (null gives none).  Throws
    // std::bad_alloc, keeping the old text, when there is no memory.
    void assign(const char* text) {
        char* copy = text ? Nuv_ObjectHeap::copyText(text) : nullptr;
        Nuv_ObjectHeap::deleteText(text_);
        text_ = copy;
    }
    // Replaces the text with that of `text`, a new[] array (or null, for
    // none) that is freed here in every case, so that a text a stream read
    // can be handed over directly.  Throws std::bad_alloc, keeping the old
    // text, when there is no memory.
    void adopt(char* text) {
        struct Free {
            char* p;
            ~Free() { delete[] p; }
        } freeText{text};
        assign(text);
    }

  private:
    char* text_;  // owned, on the object heap, or null
};

#endif  // NUV_UTIL_HEAPTEXT_H
