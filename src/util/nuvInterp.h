// Nuv_Interp: the process-wide scratch Tcl interpreter.
//
// Number conversion, external command execution and the template directory
// use it for work whose interpreter result nobody else reads.  It is
// created on first use and never deleted; it is not safe for use from more
// than one thread.
#ifndef NUV_UTIL_INTERP_H
#define NUV_UTIL_INTERP_H

#include <tcl.h>

class Nuv_Interp {
  public:
    Nuv_Interp() = delete;

    // Returns the scratch interpreter, creating it (Tcl_CreateInterp) on the
    // first call, and resets its result (Tcl_ResetResult) on every call.
    // Never null.
    static Tcl_Interp* getScratchInterp();

  private:
    static Tcl_Interp* s_interp;  // owned by the process, never deleted
};

#endif  // NUV_UTIL_INTERP_H
