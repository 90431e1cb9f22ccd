// The resolution of argdef declarations, the one place where the data model
// reaches the template directory.
//
// An argdef names an argument of another template; which declaration that
// is only the template directory of the argdef's database knows
// (Nuv_TemplDir::resolveArgdef, following every reference).  The directory
// sits above the data model, so it hands its answer down by installing a
// resolver here: one that gives null without a database or while no
// directory holds the database, and otherwise asks
// db->getTemplDir().resolveArgdef(argdef, true).  Until a resolver is
// installed every argdef resolves to nothing and so behaves as an argdef
// whose reference is unknown: type 5, no down-casts, no default value, the
// unresolved type text.
#include "nuvArgdefParamDecl.h"

// The installed resolver; null for the built-in one, which resolves
// nothing.  Process-wide, like the directory it stands for.
static Nuv_ArgdefParamDecl::Resolver s_resolver = nullptr;

Nuv_ArgdefParamDecl::Resolver Nuv_ArgdefParamDecl::setResolver(Resolver resolver) {
    Resolver previous = s_resolver;
    s_resolver = resolver;
    return previous;
}

const Nuv_ParamDecl* Nuv_ArgdefParamDecl::resolve() const {
    return s_resolver ? s_resolver(*this, db_) : nullptr;
}
