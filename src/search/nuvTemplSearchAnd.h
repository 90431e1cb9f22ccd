// Nuv_TemplSearchAnd: the conjunction of two criteria.
//
// The first criterion is applied first; the second only when the first
// holds, so an expensive template criterion placed second is evaluated
// only for the entries that a cheap entry criterion placed first lets
// through (and no record is read for the others).
#ifndef NUV_SEARCH_TEMPLSEARCHAND_H
#define NUV_SEARCH_TEMPLSEARCHAND_H

#include "nuvTemplSearchCriteria.h"

class Nuv_TemplSearchAnd : public Nuv_TemplSearchCriteria {
  public:
    // Borrows both criteria: the caller keeps them alive as long as this
    // conjunction.
    Nuv_TemplSearchAnd(const Nuv_TemplSearchCriteria& a, const Nuv_TemplSearchCriteria& b);
    // Takes ownership of both criteria when `owns` is true (they are then
    // deleted with the conjunction), borrows them otherwise.  Neither may
    // be null.
    Nuv_TemplSearchAnd(Nuv_TemplSearchCriteria* a, Nuv_TemplSearchCriteria* b, bool owns);
    Nuv_TemplSearchAnd(const Nuv_TemplSearchAnd&) = delete;
    Nuv_TemplSearchAnd& operator=(const Nuv_TemplSearchAnd&) = delete;
    // Deletes both criteria when it owns them.
    ~Nuv_TemplSearchAnd() override;

    // The first criterion, then, only if it holds, the second.
    bool applyToEntry(const Nuv_TemplDb& db, const Nuv_TemplEntry& entry) const override;

  private:
    const Nuv_TemplSearchCriteria* first_;   // owned when owns_, else borrowed
    const Nuv_TemplSearchCriteria* second_;  // owned when owns_, else borrowed
    bool owns_;
};

#endif  // NUV_SEARCH_TEMPLSEARCHAND_H
