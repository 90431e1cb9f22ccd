// Nuv_Clock: accumulation over start/stop intervals, reset keeping the
// start stamps, adding and copying clocks, and the display texts.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <string>
#include <thread>

#include "nuvClock.h"

namespace {

using Ms = std::chrono::milliseconds;

long long elapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - since).count();
}

void sleepMs(int ms) { std::this_thread::sleep_for(Ms(ms)); }

// Upper bound slack: the clock truncates each stamp to whole milliseconds.
const int kSlack = 3;

TEST(Clock, FreshClockDisplaysZeros) {
    Nuv_Clock c;
    EXPECT_EQ(0, c.realTotal());
    EXPECT_EQ(0, c.userTotal());
    EXPECT_EQ(0, c.systemTotal());
    std::ostringstream plain, framed, fixed;
    c.display(plain, nullptr, nullptr);
    EXPECT_EQ("0\t\t0", plain.str());
    c.display(framed, "Load\t", "\n");
    EXPECT_EQ("Load\t0\t\t0\n", framed.str());
    fixed << std::fixed << std::setprecision(2);
    c.display(fixed, nullptr, "|");
    EXPECT_EQ("0.00\t\t0.00|", fixed.str());
}

TEST(Clock, DisplayHeader) {
    std::ostringstream os;
    Nuv_Clock::displayHeader(os);
    EXPECT_EQ("Operation\t\t\tReal Time\tUser CPU\n" + std::string(56, '-') + "\n", os.str());
}

TEST(Clock, StartStopTwiceAccumulatesBothIntervals) {
    Nuv_Clock c;
    auto outer = std::chrono::steady_clock::now();
    c.start();
    sleepMs(30);
    c.stop();
    int first = c.realTotal();
    EXPECT_GE(first, 30);
    sleepMs(30);  // not timed: the clock is stopped
    c.start();
    sleepMs(30);
    c.stop();
    EXPECT_GE(c.realTotal(), first + 30);
    EXPECT_LE(c.realTotal(), elapsedMs(outer) - 30 + kSlack);
}

// A second stop without a new start counts again from the old start.
TEST(Clock, StopWithoutStartCountsFromTheOldStart) {
    Nuv_Clock c;
    c.start();
    sleepMs(20);
    c.stop();
    int first = c.realTotal();
    sleepMs(20);
    c.stop();
    EXPECT_GE(c.realTotal(), 2 * first + 20);
}

TEST(Clock, ResetClearsTotalsButKeepsTheStart) {
    Nuv_Clock c;
    auto outer = std::chrono::steady_clock::now();
    c.start();
    sleepMs(25);
    c.stop();
    ASSERT_GT(c.realTotal(), 0);
    c.reset();
    EXPECT_EQ(0, c.realTotal());
    EXPECT_EQ(0, c.userTotal());
    EXPECT_EQ(0, c.systemTotal());
    sleepMs(25);
    c.stop();  // measured from the start before the reset
    EXPECT_GE(c.realTotal(), 50);
    EXPECT_LE(c.realTotal(), elapsedMs(outer) + kSlack);
}

TEST(Clock, CpuTimeIsAccumulatedAndShownInSeconds) {
    Nuv_Clock c;
    c.start();
    std::clock_t begin = std::clock();
    volatile unsigned sink = 0;
    while (std::clock() - begin < CLOCKS_PER_SEC / 4) sink = sink + 1;  // 250 ms of CPU
    c.stop();
    EXPECT_GE(c.userTotal() + c.systemTotal(), 150);
    EXPECT_GE(c.realTotal(), c.userTotal() - 20);

    std::ostringstream os;
    os << std::fixed << std::setprecision(3);
    c.display(os, nullptr, nullptr);
    std::istringstream back(os.str());
    double real = -1, user = -1;
    back >> real >> user;
    EXPECT_NEAR(c.realTotal(), real * 1000, 1);
    EXPECT_NEAR(c.userTotal(), user * 1000, 1);
}

TEST(Clock, AddingAndCopying) {
    Nuv_Clock a(true), b;
    a.start();
    sleepMs(15);
    a.stop();
    b.start();
    sleepMs(15);
    b.stop();
    Nuv_Clock sum = b;
    EXPECT_EQ(b.realTotal(), sum.realTotal());
    EXPECT_FALSE(sum.flag());
    sum += a;
    EXPECT_EQ(a.realTotal() + b.realTotal(), sum.realTotal());
    EXPECT_EQ(a.userTotal() + b.userTotal(), sum.userTotal());
    EXPECT_EQ(a.systemTotal() + b.systemTotal(), sum.systemTotal());
    sum = a;
    EXPECT_TRUE(sum.flag());
    EXPECT_EQ(a.realTotal(), sum.realTotal());
    // The copy carries the start stamps too: stopping it again counts
    // from a's start.
    sleepMs(10);
    sum.stop();
    EXPECT_GE(sum.realTotal(), 2 * a.realTotal() + 10);
}

}  // namespace
