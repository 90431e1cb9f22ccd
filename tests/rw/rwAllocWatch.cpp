// The replacement global operator new of the layer's test program (see
// rwAllocWatch.h).  It lives in a file of its own so that no inlined new or
// delete meets the replacement in one translation unit.
#include "rwAllocWatch.h"

#include <cstdlib>
#include <new>

namespace {
bool watching = false;
size_t largestRequest = 0;
}  // namespace

void rwtest::startAllocWatch() {
    largestRequest = 0;
    watching = true;
}

size_t rwtest::stopAllocWatch() {
    watching = false;
    return largestRequest;
}

void* operator new(size_t n) {
    if (watching && n > largestRequest) largestRequest = n;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
