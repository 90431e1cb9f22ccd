// Nuv_TemplDb::findTempls by search criteria: the database's side of the
// template search (the criteria are in src/search).
#include "nuvNameList.h"
#include "nuvTemplDb.h"
#include "nuvTemplSearchCriteria.h"

/*
 * findTempls --
 *
 *	Walks the template entries in index order with the criteria's entry
 *	visitor, which collects the accepted names.
 *
 * Results:
 *	A new list of the accepted names, owned by the caller, or null when
 *	no entry was accepted.
 *
 * Side effects:
 *	Template criteria read the records they test.  When the criteria
 *	throw, the names collected so far are freed and the exception passes
 *	on.
 */
Nuv_NameList* Nuv_TemplDb::findTempls(const Nuv_TemplSearchCriteria& criteria) const {
    Nuv_TemplSearchCriteria::SearchData search = {&criteria, nullptr};
    try {
        applyToTemplEntries(&Nuv_TemplSearchCriteria::templSearchFunc, &search);
    } catch (...) {
        delete search.result;
        throw;
    }
    return search.result;
}
