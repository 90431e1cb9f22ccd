// Nuv_Clock: a stopwatch that accumulates real, user and system time over
// start/stop intervals, in milliseconds.
#ifndef NUV_UTIL_CLOCK_H
#define NUV_UTIL_CLOCK_H

#include <cstdint>
#include <ostream>

#include "qoSupport.h"

class Nuv_Clock {
public:
    // Totals 0; the time stamps are not set until start() or reset().
    explicit Nuv_Clock(bool flag = false);
    Nuv_Clock(const Nuv_Clock&) = default;
    Nuv_Clock& operator=(const Nuv_Clock&) = default;

    // Takes the current times as the start stamps.
    void start();
    // Takes the current times as the stop stamps and adds stop - start to
    // each total.
    void stop();
    // Takes the current times as the stop stamps and zeroes the totals;
    // the start stamps stay.
    void reset();
    // Adds the other clock's totals to this one's.
    Nuv_Clock& operator+=(const Nuv_Clock& other);

    // Writes `prefix`, the real total in seconds, two tabs, the user total
    // in seconds, `suffix` (null texts are skipped).
    void display(std::ostream& os, const char* prefix, const char* suffix) const;
    // Writes the column header line and a rule of 56 '-'.
    static void displayHeader(std::ostream& os);

    int32_t realTotal() const { return realTotal_; }
    int32_t userTotal() const { return userTotal_; }
    int32_t systemTotal() const { return systemTotal_; }
    bool flag() const { return flag_; }

private:
    int32_t realStart_ = 0;
    int32_t realStop_ = 0;
    qo_tms tmsStart_{};
    qo_tms tmsStop_{};
    int32_t realTotal_ = 0;
    int32_t userTotal_ = 0;
    int32_t systemTotal_ = 0;
    bool flag_;
};

#endif  // NUV_UTIL_CLOCK_H
