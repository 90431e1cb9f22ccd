/*
 * Keeps the host's main Tcl interpreter in one file-wide pointer and finds files either by an
 * absolute path or along a colon-separated directory list read from an environment variable,
 * testing each candidate with access(). The found path lives in a single static string, so each
 * call overwrites the text returned by the one before. When nothing is found, the explanation goes
 * into the interpreter's result.
 */
#include "qelScript.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

static Tcl_Interp* mainInterp = nullptr;  // borrowed from the host

Tcl_Interp* Qel_GetMainInterp() { return mainInterp; }
void Qel_SetMainInterp(Tcl_Interp* interp) { mainInterp = interp; }

// Each 'r', 'w' or 'x' in the mode adds its access() bit and other letters are ignored; for
// example "rx" gives F_OK|R_OK|X_OK, and a null or empty mode tests only existence.
static int accessMode(const char* mode) {
    int m = F_OK;
    if (!mode) return m;
    for (const char* p = mode; *p; ++p) {
        if (*p == 'r') m |= R_OK;
        if (*p == 'w') m |= W_OK;
        if (*p == 'x') m |= X_OK;
    }
    return m;
}

const char* Qel_Spath(Tcl_Interp* interp, const char* name, const char* envVar, const char* mode,
                      int) {
    static std::string found;
    if (!name || !*name) {
        if (interp) Tcl_SetResult(interp, const_cast<char*>("no file name given"), TCL_STATIC);
        return nullptr;
    }
    int m = accessMode(mode);
    if (name[0] == '/') {
        if (::access(name, m) == 0) {
            found = name;
            return found.c_str();
        }
    } else {
        const char* path = envVar ? std::getenv(envVar) : nullptr;
        std::string list = path ? path : "";
        size_t start = 0;
        // The `<=` lets the segment after the last ':' be read; for "a::b" the segments are "a",
        // "" and "b". The empty one is skipped rather than taken as the current directory. An
        // unset variable skips the loop.
        while (path && start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            std::string dir = list.substr(start, end - start);
            start = end + 1;
            if (dir.empty()) continue;
            std::string candidate = dir;
            // The slash is added only when missing, so "/x" and "/x/" both give "/x/name".
            if (candidate.back() != '/') candidate += '/';
            candidate += name;
            if (::access(candidate.c_str(), m) == 0) {
                found = candidate;
                return found.c_str();
            }
        }
    }
    if (interp) {
        std::string msg = "cannot find \"" + std::string(name) + "\"";
        if (name[0] != '/') {
            msg += " along the path in environment variable \"";
            msg += envVar ? envVar : "";
            msg += "\"";
            // A null variable name counts as unset too.
            if (!envVar || !std::getenv(envVar)) msg += ", which is not set";
        }
        Tcl_SetObjResult(interp, Tcl_NewStringObj(msg.c_str(), -1));
    }
    return nullptr;
}
