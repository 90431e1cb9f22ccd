// File status and freshness of derived files.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "nuvRw.h"
#include "nuvUtil.h"

// errno is saved before the message is built, since string allocation may change it.
void Nuv::statOrThrow(const char* path, struct stat* status) {
    if (::stat(path, status) != 0) {
        int savedErrno = errno;
        throw RWxmsg("Unable to find \"" + std::string(path) + "\": " + std::strerror(savedErrno));
    }
}

namespace {

// Reads the target's status; when it is missing, traces so and returns
// false.
bool statTarget(const char* target, struct stat* status) {
    if (::stat(target, status) == 0) return true;
    if (Nuv::traceGen()) std::cout << "Didn't find \"" << target << "\"" << std::endl;
    return false;
}

void traceNewer(const char* path) {
    if (Nuv::traceGen()) std::cout << "\"" << path << "\" is newer" << std::endl;
}

}  // namespace

// A missing target is out of date without the source being examined; a missing source throws.
// Equal times count as up to date, e.g. both at 1000 gives false.
bool Nuv::isOutOfDate(const char* target, const char* source) {
    struct stat targetStatus;
    if (!statTarget(target, &targetStatus)) return true;
    struct stat sourceStatus;
    statOrThrow(source, &sourceStatus);
    if (static_cast<long long>(sourceStatus.st_mtime) >
        static_cast<long long>(targetStatus.st_mtime)) {
        traceNewer(source);
        return true;
    }
    traceNewer(target);
    return false;
}

// Same rule against a caller's time: only a timestamp strictly later than the target's
// modification time makes it out of date.
bool Nuv::isOutOfDate(const char* target, long long timestamp) {
    struct stat targetStatus;
    if (!statTarget(target, &targetStatus)) return true;
    if (timestamp > static_cast<long long>(targetStatus.st_mtime)) {
        if (traceGen()) std::cout << "timestamp is newer" << std::endl;
        return true;
    }
    traceNewer(target);
    return false;
}
