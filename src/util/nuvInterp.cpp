#include "nuvInterp.h"

Tcl_Interp* Nuv_Interp::s_interp = nullptr;

Tcl_Interp* Nuv_Interp::getScratchInterp() {
    if (!s_interp) {
        // Sets up Tcl's subsystems and encodings; a name of the executable
        // that the host has given Tcl stays as it is.
        Tcl_FindExecutable(nullptr);
        s_interp = Tcl_CreateInterp();
    }
    Tcl_ResetResult(s_interp);
    return s_interp;
}
