// Nuv_TemplSearchMatchLibs: glob match on the library names of the entry
// key.
#include "nuvTemplSearchMatchLibs.h"

#include <tcl.h>

#include <cstring>

#include "nuvTemplEntry.h"

Nuv_TemplSearchMatchLibs::Nuv_TemplSearchMatchLibs(const char* pattern)
    : pattern_(pattern ? pattern : "") {}

Nuv_TemplSearchMatchLibs::~Nuv_TemplSearchMatchLibs() {}

/*
 * applyToEntry --
 *
 *	Walks the run of NUL-terminated library names of the key, which an
 *	empty text ends (the key's own terminator serves after the last).
 *
 * Results:
 *	True at the first name that matches; false for an empty run.
 */
bool Nuv_TemplSearchMatchLibs::applyToEntry(const Nuv_TemplDb&, const Nuv_TemplEntry& entry) const {
    for (const char* lib = entry.getLibs(); *lib != '\0'; lib += std::strlen(lib) + 1) {
        if (Tcl_StringMatch(lib, pattern_) == 1) return true;
    }
    return false;
}
