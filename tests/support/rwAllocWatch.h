// Allocation watching for tests: a test program that links
// rwAllocWatch.cpp replaces the global operator new with one that records
// the largest single request made while watching is on, so a test can tell
// that an operation did not allocate for a size it read from bad input.
#ifndef NUV_TESTS_RWALLOCWATCH_H
#define NUV_TESTS_RWALLOCWATCH_H

#include <cstddef>

namespace rwtest {

// Starts recording (and forgets the previous largest request).
void startAllocWatch();
// Stops recording and returns the largest request seen since the start.
size_t stopAllocWatch();

}  // namespace rwtest

#endif  // NUV_TESTS_RWALLOCWATCH_H
