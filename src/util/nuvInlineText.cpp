// Nuv_InlineText: copying into place or onto the heap.
#include "nuvInlineText.h"

#include <cstring>

static_assert(sizeof(Nuv_InlineText) == 16, "an inline text is two pointers' worth");

void Nuv_InlineText::init(const char* text) {
    if (text == nullptr) {
        setNone();
        return;
    }
    const size_t n = std::strlen(text);
    if (n <= MAX_INLINE) {
        // The terminator of a text of 15 characters is the state byte
        // IN_PLACE itself; a shorter one leaves it to be set.
        std::memcpy(bytes_, text, n + 1);
        setState(IN_PLACE);
        return;
    }
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    setHeapText(copy);
}

void Nuv_InlineText::release() {
    if (state() == ON_HEAP) delete[] heapText();
    setNone();
}

Nuv_InlineText& Nuv_InlineText::operator=(const Nuv_InlineText& other) {
    if (this != &other) assign(other.get());
    return *this;
}

void Nuv_InlineText::assign(const char* text) {
    // The new text may lie inside the old one: copy before releasing.
    Nuv_InlineText copy(text);
    release();
    std::memcpy(bytes_, copy.bytes_, sizeof bytes_);
    // The heap text, if any, now belongs to this object.
    copy.setNone();
}

void Nuv_InlineText::adopt(char* text) {
    if (text != nullptr && std::strlen(text) > MAX_INLINE) {
        release();
        setHeapText(text);
        return;
    }
    assign(text);
    delete[] text;
}
