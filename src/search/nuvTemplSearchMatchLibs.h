// Nuv_TemplSearchMatchLibs: one of the libraries the template declares
// (the enumerators of its local "mfr_info->libs", as its entry key holds
// them) matches a glob pattern.  A template without libraries never
// matches, not even "*".  An entry criterion: no record is read.
#ifndef NUV_SEARCH_TEMPLSEARCHMATCHLIBS_H
#define NUV_SEARCH_TEMPLSEARCHMATCHLIBS_H

#include "nuvTemplSearchCriteria.h"

class Nuv_TemplSearchMatchLibs : public Nuv_TemplSearchCriteria {
  public:
    // `pattern` is borrowed (null: the empty pattern).
    explicit Nuv_TemplSearchMatchLibs(const char* pattern);
    ~Nuv_TemplSearchMatchLibs() override;

    // True as soon as one library name matches (Tcl_StringMatch).
    bool applyToEntry(const Nuv_TemplDb& db, const Nuv_TemplEntry& entry) const override;

  private:
    const char* pattern_;  // borrowed
};

#endif  // NUV_SEARCH_TEMPLSEARCHMATCHLIBS_H
