// The resolution of argdef declarations, the one place where the data model
// reaches the template directory.
//
// An argdef names an argument of another template; which declaration that
// is only the template directory of the argdef's database knows
// (Nuv_TemplDir::resolveArgdef, following every reference).  Until the
// directory is part of the library every argdef resolves to nothing and so
// behaves as an argdef whose reference is unknown: type 5, no down-casts,
// no default value, the unresolved type text.  When the directory arrives,
// this body asks the directory of db_ (Nuv_TemplDb::getTemplDir) for
// resolveArgdef(*this, true), giving null without a database or while no
// directory holds the database; nothing else in the data model changes.
#include "nuvArgdefParamDecl.h"

const Nuv_ParamDecl* Nuv_ArgdefParamDecl::resolve() const { return nullptr; }
