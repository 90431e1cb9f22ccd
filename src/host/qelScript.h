// The host's script environment: file search along a path held in an
// environment variable, and the host's main Tcl interpreter.
#ifndef NUV_HOST_QELSCRIPT_H
#define NUV_HOST_QELSCRIPT_H

#include <tcl.h>

// Finds `name` along the directories listed in the environment variable
// `envVar` (separated by ':'), in order, and returns the path of the first
// match that can be accessed with `mode` ("r" readable, "w" writable, "x"
// executable; null or empty: exists).  An absolute `name` is checked as it
// stands.  `flags` is accepted for compatibility and not used.
//
// Returns a path that stays valid until the next call, or null when nothing
// is found; `interp` (when not null) then holds the explanation as its
// result.
const char* Qel_Spath(Tcl_Interp* interp, const char* name, const char* envVar, const char* mode,
                      int flags);

// The host's main interpreter, null until the host registers one.
Tcl_Interp* Qel_GetMainInterp();
// Registers (or with null, forgets) the host's main interpreter; the host
// keeps owning it.
void Qel_SetMainInterp(Tcl_Interp* interp);

#endif  // NUV_HOST_QELSCRIPT_H
