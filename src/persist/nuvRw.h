// The library's one view of its collection and persistence layer: every
// other source of nuv includes this header instead of the layer's own, and
// finds here the process-wide registry of open persistence streams.
//
// Stream registry: while a database is read from or written to a stream,
// the stream is entered here with its kind and the database, so that an
// object restored from the stream can find the database whose shared
// tables it refers into, and so that positions can be taken and sought in
// the standard stream beneath a virtual stream.
#ifndef NUV_PERSIST_RW_H
#define NUV_PERSIST_RW_H

#include "rwBStream.h"
#include "rwBTree.h"
#include "rwBTreeDictionary.h"
#include "rwCRegexp.h"
#include "rwCString.h"
#include "rwCollectable.h"
#include "rwCollectableInt.h"
#include "rwCollectableString.h"
#include "rwCollection.h"
#include "rwDefs.h"
#include "rwDlistCollectables.h"
#include "rwEStream.h"
#include "rwFile.h"
#include "rwHashDictionary.h"
#include "rwOrdered.h"
#include "rwPStream.h"
#include "rwSet.h"
#include "rwSortedVector.h"
#include "rwVStream.h"
#include "rwXmsg.h"

class Nuv_TemplDb;

// Kinds of registered streams.
enum Nuv_RwStreamKind {
    NUV_RWSTREAM_FILE_IN = -1,        // RWFile opened for reading a database
    NUV_RWSTREAM_BINARY_IN = 0,       // RWbistream or RWeistream
    NUV_RWSTREAM_PORTABLE_IN = 1,     // RWpistream
    NUV_RWSTREAM_BINARY_OUT = 2,      // RWbostream or RWeostream
    NUV_RWSTREAM_PORTABLE_OUT = 3     // RWpostream
};

// Enters `stream` (the address of a virtual stream or of an RWFile) with
// its kind and database; a stream already present gets the new record.
void rwStreamRegister(const void* stream, int kind, Nuv_TemplDb* database);
// The database recorded for a registered stream; null when the stream is
// not registered (a fault of the caller).
Nuv_TemplDb* rwStreamDatabase(const void* stream);
// The recorded kind, or `fallback` when the stream is not registered.
int rwStreamKind(const void* stream, int fallback);
// Forgets a stream.
void rwStreamUnregister(const void* stream);

// The write position of a registered output stream (kinds 2 and 3); 0 and
// an internal-error report for any other stream.
long rwStreamTell(RWvostream& os);
// Moves the write position of a registered output stream; true when the
// stream reports `position` afterwards.
bool rwStreamSeekOut(RWvostream& os, long position);
// Moves the read position of a registered input stream (kinds 0 and 1).
bool rwStreamSeekIn(RWvistream& is, long position);

#endif  // NUV_PERSIST_RW_H
