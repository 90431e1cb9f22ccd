/*
 * Maps each major format to its enumerator's spelling; a value outside the four falls through the
 * switch to null.
 */
#include "nuvOutputFormat.h"

const char* Nuv_OutputFormat::formatName(MajorOutputFormat format) {
    switch (format) {
        case TclListFormat:
            return "TclListFormat";
        case ResolvedTextFormat:
            return "ResolvedTextFormat";
        case ReferenceTextFormat:
            return "ReferenceTextFormat";
        case DebugTextFormat:
            return "DebugTextFormat";
    }
    return nullptr;
}
