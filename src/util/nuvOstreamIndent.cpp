/*
 * Keeps the indentation text ready in a buffer prefilled with the indent character, so writing it
 * is one stream write of length_ bytes.
 */
#include "nuvOstreamIndent.h"

#include <cstring>

Nuv_OstreamIndent::Nuv_OstreamIndent(char c, int step)
    : char_(c), step_(step), level_(0), length_(0) {
    std::memset(text_, c, sizeof text_);
    text_[0] = '\0';
}

void Nuv_OstreamIndent::setLevel(int n) {
    // Widened so n x step cannot overflow int before it is clamped.
    long long length = static_cast<long long>(n) * step_;
    if (length < 0) length = 0;
    if (length > MAX_LENGTH) length = MAX_LENGTH;
    // Only the terminator moves: every other byte already holds char_.
    text_[length_] = char_;
    length_ = static_cast<int>(length);
    text_[length_] = '\0';
    // level_ keeps n unclamped: from level -2, ++ gives level -1 and the text stays empty.
    level_ = n;
}
