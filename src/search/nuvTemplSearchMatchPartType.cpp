// Nuv_TemplSearchMatchPartType: glob match on the part type of the entry
// key.
#include "nuvTemplSearchMatchPartType.h"

#include <tcl.h>

#include "nuvTemplEntry.h"

Nuv_TemplSearchMatchPartType::Nuv_TemplSearchMatchPartType(const char* pattern)
    : pattern_(pattern ? pattern : "") {}

Nuv_TemplSearchMatchPartType::~Nuv_TemplSearchMatchPartType() {}

bool Nuv_TemplSearchMatchPartType::applyToEntry(const Nuv_TemplDb&,
                                                const Nuv_TemplEntry& entry) const {
    return Tcl_StringMatch(entry.getPartType(), pattern_) == 1;
}
