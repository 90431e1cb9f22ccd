#include "nuvInterp.h"

Tcl_Interp* Nuv_Interp::s_interp = nullptr;

Tcl_Interp* Nuv_Interp::getScratchInterp() {
    if (!s_interp) {
        // Tcl sets up its encodings and process subsystems here unless the
        // host has already done so.
        if (!Tcl_GetNameOfExecutable()) Tcl_FindExecutable(nullptr);
        s_interp = Tcl_CreateInterp();
    }
    Tcl_ResetResult(s_interp);
    return s_interp;
}
