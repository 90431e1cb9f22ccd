/*
 * Accumulates times read by qo_times across start/stop pairs: start records the real stamp and
 * process times, and stop adds the differences to the running totals, so several intervals sum up.
 * reset zeroes the totals, and += merges clocks.
 */
#include "nuvClock.h"

#include <string>

Nuv_Clock::Nuv_Clock(bool flag) : flag_(flag) {}

void Nuv_Clock::start() { realStart_ = qo_times(&tmsStart_); }

void Nuv_Clock::stop() {
    realStop_ = qo_times(&tmsStop_);
    realTotal_ += realStop_ - realStart_;
    userTotal_ += tmsStop_.tms_utime - tmsStart_.tms_utime;
    systemTotal_ += tmsStop_.tms_stime - tmsStart_.tms_stime;
}

void Nuv_Clock::reset() {
    realStop_ = qo_times(&tmsStop_);
    realTotal_ = userTotal_ = systemTotal_ = 0;
}

Nuv_Clock& Nuv_Clock::operator+=(const Nuv_Clock& other) {
    realTotal_ += other.realTotal_;
    userTotal_ += other.userTotal_;
    systemTotal_ += other.systemTotal_;
    return *this;
}

void Nuv_Clock::display(std::ostream& os, const char* prefix, const char* suffix) const {
    if (prefix) os << prefix;
    // Totals are divided by 1000 to print seconds, e.g. a real total of 2500 prints 2.5; the
    // system total is not shown.
    os << static_cast<float>(realTotal_ / 1000.0) << "\t\t" << static_cast<float>(userTotal_ / 1000.0);
    if (suffix) os << suffix;
}

void Nuv_Clock::displayHeader(std::ostream& os) {
    os << "Operation\t\t\tReal Time\tUser CPU" << std::endl;
    os << std::string(56, '-') << std::endl;
}
