// Nuv_TemplSearchMatchPartType: the template's part type (the string value
// of its "part_type" argument, as its entry key holds it) matches a glob
// pattern.  A template without a part type has the empty text, which only
// patterns such as "" and "*" match.  An entry criterion: no record is
// read.
#ifndef NUV_SEARCH_TEMPLSEARCHMATCHPARTTYPE_H
#define NUV_SEARCH_TEMPLSEARCHMATCHPARTTYPE_H

#include "nuvTemplSearchCriteria.h"

class Nuv_TemplSearchMatchPartType : public Nuv_TemplSearchCriteria {
  public:
    // `pattern` is borrowed (null: the empty pattern).
    explicit Nuv_TemplSearchMatchPartType(const char* pattern);
    ~Nuv_TemplSearchMatchPartType() override;

    // Tcl_StringMatch(part type, pattern).
    bool applyToEntry(const Nuv_TemplDb& db, const Nuv_TemplEntry& entry) const override;

  private:
    const char* pattern_;  // borrowed
};

#endif  // NUV_SEARCH_TEMPLSEARCHMATCHPARTTYPE_H
