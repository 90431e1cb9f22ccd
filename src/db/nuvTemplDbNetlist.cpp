// The netlist-table operations of Nuv_TemplDb that need Nuv_Netlist
// complete.
#include <string>

#include "nuvAssert.h"
#include "nuvNetlist.h"
#include "nuvTemplDb.h"

// A stored definition of another class means a corrupt database file; it
// is refused rather than cast.
Nuv_Netlist& Nuv_TemplDb::getNetlistSharable(unsigned int index) {
    Nuv_Sharable* definition = getNetlistTable().get(index);
    if (!definition) {
        throw RWxmsg("Shared definition " + std::to_string(index) + " is not available");
    }
    if (definition->isA() != NUV_CLASSID_NETLIST) {
        std::string text = "Netlist " + std::to_string(index) + " is an object of class " +
                           std::to_string(definition->isA());
        Nuv_bombText(text.c_str(), "nuvTemplDbNetlist", __LINE__, true);
        throw RWxmsg(text);  // reached only if the report returns
    }
    return static_cast<Nuv_Netlist&>(*definition);
}

const Nuv_Netlist& Nuv_TemplDb::getNetlistSharable(unsigned int index) const {
    return const_cast<Nuv_TemplDb*>(this)->getNetlistSharable(index);
}

unsigned int Nuv_TemplDb::insertNetlistSharable(Nuv_Netlist* definition) {
    return getNetlistTable().insert(definition);
}
