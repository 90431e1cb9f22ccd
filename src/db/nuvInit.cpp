// Nuv::init: the registration of every persistent class family, in the
// order the families depend on one another.  It sits in the database layer
// because that is the lowest layer that sees every family.
#include "nuvParamDecl.h"
#include "nuvNPVarDecl.h"
#include "nuvNPVarList.h"
#include "nuvRWOrdered.h"
#include "nuvRWSortedVector.h"
#include "nuvSharedTable.h"
#include "nuvTemplDb.h"
#include "nuvTemplInfo.h"
#include "nuvTypeDefn.h"
#include "nuvUtil.h"
#include "nuvValue.h"

void Nuv::init() {
    static bool s_initialized = false;  // process-wide registration flag
    if (s_initialized) return;
    s_initialized = true;

    // One line per family, in this order.  A family that is not built yet
    // keeps its place as a comment.
    Nuv_TemplDb::init();
    Nuv_TemplInfo::init();
    Nuv_ParamDecl::init();
    Nuv_Value::init();
    Nuv_TypeDefn::init();
    Nuv_NPVarDecl::init();
    Nuv_NPVarList::init();
    Nuv_RWSortedVector::init_rw();
    Nuv_RWOrdered::init_rw();
    Nuv_SharedTable::init_rw();
}
