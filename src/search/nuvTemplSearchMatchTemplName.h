// Nuv_TemplSearchMatchTemplName: the template's name matches a glob
// pattern.  An entry criterion: answered from the entry key, no record is
// read.
#ifndef NUV_SEARCH_TEMPLSEARCHMATCHTEMPLNAME_H
#define NUV_SEARCH_TEMPLSEARCHMATCHTEMPLNAME_H

#include "nuvTemplSearchCriteria.h"

class Nuv_TemplSearchMatchTemplName : public Nuv_TemplSearchCriteria {
  public:
    // `pattern` is borrowed (null: the empty pattern).
    explicit Nuv_TemplSearchMatchTemplName(const char* pattern);
    ~Nuv_TemplSearchMatchTemplName() override;

    // Tcl_StringMatch(template name as the entry holds it, pattern).
    bool applyToEntry(const Nuv_TemplDb& db, const Nuv_TemplEntry& entry) const override;

  private:
    const char* pattern_;  // borrowed
};

#endif  // NUV_SEARCH_TEMPLSEARCHMATCHTEMPLNAME_H
