// Nuv_TemplSearchMatchTemplName: glob match on the template name.
#include "nuvTemplSearchMatchTemplName.h"

#include <tcl.h>

#include "nuvTemplEntry.h"

// A null pattern becomes the empty pattern, which matches only an empty template name.
Nuv_TemplSearchMatchTemplName::Nuv_TemplSearchMatchTemplName(const char* pattern)
    : pattern_(pattern ? pattern : "") {}

Nuv_TemplSearchMatchTemplName::~Nuv_TemplSearchMatchTemplName() {}

bool Nuv_TemplSearchMatchTemplName::applyToEntry(const Nuv_TemplDb&,
                                                 const Nuv_TemplEntry& entry) const {
    // Answered from the entry alone: the database is not consulted and no record is loaded.
    return Tcl_StringMatch(entry.getTemplName(), pattern_) == 1;
}
