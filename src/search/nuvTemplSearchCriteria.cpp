// Nuv_TemplSearchCriteria: the base of the search criteria and the entry
// visitor of searches.
#include "nuvTemplSearchCriteria.h"

#include "nuvNameList.h"
#include "nuvTemplEntry.h"

Nuv_TemplSearchCriteria::Nuv_TemplSearchCriteria() {}

Nuv_TemplSearchCriteria::~Nuv_TemplSearchCriteria() {}

/*
 * templSearchFunc --
 *
 *	Applies data->criteria to `entry`; appends the template name to
 *	data->result on acceptance, creating the list at the first hit.
 *
 * Results:
 *	Always true: a search visits every entry.
 *
 * Side effects:
 *	data->result may be created and grows by one name per hit.
 */
bool Nuv_TemplSearchCriteria::templSearchFunc(const Nuv_TemplDb& db, const Nuv_TemplEntry& entry,
                                              void* data) {
    SearchData* search = static_cast<SearchData*>(data);
    if (search->criteria->applyToEntry(db, entry)) {
        if (search->result == nullptr) search->result = new Nuv_NameList;
        search->result->appendName(entry.getTemplName());
    }
    return true;
}
