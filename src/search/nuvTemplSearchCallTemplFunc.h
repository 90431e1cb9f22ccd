// Nuv_TemplSearchCallTemplFunc: a template criterion decided by a function
// of the caller.
#ifndef NUV_SEARCH_TEMPLSEARCHCALLTEMPLFUNC_H
#define NUV_SEARCH_TEMPLSEARCHCALLTEMPLFUNC_H

#include "nuvTemplSearchApplyToTempl.h"

class Nuv_TemplSearchCallTemplFunc : public Nuv_TemplSearchApplyToTempl {
  public:
    typedef bool (*TemplFunc)(const Nuv_TemplInfo& templ, const void* data);

    // `func` must not be null; `data` is borrowed and handed to every call.
    Nuv_TemplSearchCallTemplFunc(TemplFunc func, const void* data);
    ~Nuv_TemplSearchCallTemplFunc() override;

    // func(templ, data).
    bool applyToTempl(const Nuv_TemplInfo& templ) const override;

  private:
    TemplFunc func_;
    const void* data_;  // borrowed
};

#endif  // NUV_SEARCH_TEMPLSEARCHCALLTEMPLFUNC_H
