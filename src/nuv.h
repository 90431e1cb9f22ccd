// nuv: template databases for the circuit simulator.
//
// The umbrella header: including it declares every exported class and
// function of the library.  Link with -lnuv (pkg-config nuv, or the CMake
// package's nuv::nuv target).
#ifndef NUV_NUV_H
#define NUV_NUV_H

// Collection and persistence layer, with the stream registry.
#include "nuvRw.h"

// Host support.
#include "qelScript.h"
#include "qoSupport.h"

// Foundation utilities.
#include "nuvAssert.h"
#include "nuvClock.h"
#include "nuvDString.h"
#include "nuvHash.h"
#include "nuvInterp.h"
#include "nuvNameList.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvStrcmpNumeric.h"
#include "nuvUtil.h"

// Persistence core.
#include "nuvClassId.h"
#include "nuvRWCollectable.h"
#include "nuvRWOrdered.h"
#include "nuvRWSortedVector.h"
#include "nuvSharable.h"
#include "nuvSharedTable.h"

// Template data model.
#include "nuvArgdefParamDecl.h"
#include "nuvArrayDefn.h"
#include "nuvArrayParamDecl.h"
#include "nuvCompositeDefn.h"
#include "nuvCompositeParamDecl.h"
#include "nuvEnumDefn.h"
#include "nuvEnumParamDecl.h"
#include "nuvListValue.h"
#include "nuvParamDecl.h"
#include "nuvNPVarDecl.h"
#include "nuvNPVarList.h"
#include "nuvNPVarTypeDefn.h"
#include "nuvNetlist.h"
#include "nuvParamList.h"
#include "nuvScalarParamDecl.h"
#include "nuvSimpleValue.h"
#include "nuvStoredField.h"
#include "nuvTemplInfo.h"
#include "nuvTypeDefn.h"
#include "nuvTypeDefnParamDecl.h"
#include "nuvValue.h"
#include "nuvValueList.h"

// Template database.
#include "nuvDbBuilder.h"
#include "nuvDbEntry.h"
#include "nuvDbIndex.h"
#include "nuvNamedDbEntry.h"
#include "nuvOrderedDbIndex.h"
#include "nuvSortedDbIndex.h"
#include "nuvTemplDb.h"
#include "nuvTemplEntry.h"

// Template-information reader.
#include "nuvTokenKind.h"
#include "nuvFilterStrstream.h"
#include "nuvParseDelimiters.h"
#include "nuvParseContext.h"
#include "nuvParse.h"

// Template directory.
#include "nuvTemplDir.h"
#include "nuvTemplDirCache.h"

// Template search.
#include "nuvTemplSearchCriteria.h"
#include "nuvTemplSearchAnd.h"
#include "nuvTemplSearchMatchTemplName.h"
#include "nuvTemplSearchMatchPartType.h"
#include "nuvTemplSearchMatchLibs.h"
#include "nuvTemplSearchApplyToTempl.h"
#include "nuvTemplSearchCallTemplFunc.h"
#include "nuvTemplSearchMatchParamValue.h"
#include "nuvTemplSearchMatchParamRange.h"

// Host value entry.
#include "nuvForeign.h"

#endif  // NUV_NUV_H
