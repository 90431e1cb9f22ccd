// Nuv_TemplSearchCallTemplFunc: a template criterion decided by a function
// of the caller.
#include "nuvTemplSearchCallTemplFunc.h"

Nuv_TemplSearchCallTemplFunc::Nuv_TemplSearchCallTemplFunc(TemplFunc func, const void* data)
    : func_(func), data_(data) {}

Nuv_TemplSearchCallTemplFunc::~Nuv_TemplSearchCallTemplFunc() {}

bool Nuv_TemplSearchCallTemplFunc::applyToTempl(const Nuv_TemplInfo& templ) const {
    return func_(templ, data_);
}
