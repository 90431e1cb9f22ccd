// Nuv_TemplSearchApplyToTempl: the base of the template criteria, which
// test the template record itself.
//
// applyToEntry fetches the record through the database
// (Nuv_TemplDb::getTempl), which reads it from the database file when it
// is not yet in memory; it then stays loaded.  A record that cannot be had
// throws RWxmsg out of the search.
#ifndef NUV_SEARCH_TEMPLSEARCHAPPLYTOTEMPL_H
#define NUV_SEARCH_TEMPLSEARCHAPPLYTOTEMPL_H

#include "nuvTemplSearchCriteria.h"

class Nuv_TemplInfo;

class Nuv_TemplSearchApplyToTempl : public Nuv_TemplSearchCriteria {
  public:
    Nuv_TemplSearchApplyToTempl();
    ~Nuv_TemplSearchApplyToTempl() override;

    // applyToTempl(db.getTempl(entry)).
    bool applyToEntry(const Nuv_TemplDb& db, const Nuv_TemplEntry& entry) const override;

    // Whether the template record `templ` satisfies the criterion.
    virtual bool applyToTempl(const Nuv_TemplInfo& templ) const = 0;
};

#endif  // NUV_SEARCH_TEMPLSEARCHAPPLYTOTEMPL_H
