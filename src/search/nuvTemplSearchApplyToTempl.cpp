// Nuv_TemplSearchApplyToTempl: the base of the template criteria.
#include "nuvTemplSearchApplyToTempl.h"

#include "nuvTemplDb.h"
#include "nuvTemplEntry.h"

Nuv_TemplSearchApplyToTempl::Nuv_TemplSearchApplyToTempl() {}

Nuv_TemplSearchApplyToTempl::~Nuv_TemplSearchApplyToTempl() {}

bool Nuv_TemplSearchApplyToTempl::applyToEntry(const Nuv_TemplDb& db,
                                               const Nuv_TemplEntry& entry) const {
    // Each entry's record is fetched here, so subclasses test only the record; an exception from
    // getTempl passes straight out of the search.
    return applyToTempl(db.getTempl(entry));
}
