// Nuv_TemplSearchAnd: the conjunction of two criteria.
#include "nuvTemplSearchAnd.h"

// Borrowing form: the criteria are referenced only, never deleted by this object.
Nuv_TemplSearchAnd::Nuv_TemplSearchAnd(const Nuv_TemplSearchCriteria& a,
                                       const Nuv_TemplSearchCriteria& b)
    : first_(&a), second_(&b), owns_(false) {}

Nuv_TemplSearchAnd::Nuv_TemplSearchAnd(Nuv_TemplSearchCriteria* a, Nuv_TemplSearchCriteria* b,
                                       bool owns)
    : first_(a), second_(b), owns_(owns) {}

// Only an owning conjunction deletes its criteria; one built from references leaves them to the
// caller.
Nuv_TemplSearchAnd::~Nuv_TemplSearchAnd() {
    if (owns_) {
        delete first_;
        delete second_;
    }
}

bool Nuv_TemplSearchAnd::applyToEntry(const Nuv_TemplDb& db, const Nuv_TemplEntry& entry) const {
    // The && short-circuits, so when the first criterion rejects the entry the second is never
    // applied.
    return first_->applyToEntry(db, entry) && second_->applyToEntry(db, entry);
}
