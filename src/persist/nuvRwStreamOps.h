// The few operations that database saving and restoring need from either
// kind of persistence target, under one name per operation, so that one
// algorithm (a template over the target type) serves virtual streams and
// RWFile alike.  Positions go through the stream registry for virtual
// streams (the stream must be registered) and through the file offset for
// RWFile.
#ifndef NUV_PERSIST_RWSTREAMOPS_H
#define NUV_PERSIST_RWSTREAMOPS_H

#include "nuvRw.h"

namespace nuvStreamOps {

inline long tellOut(RWvostream& os) { return rwStreamTell(os); }
inline long tellOut(RWFile& f) { return f.CurOffset(); }
inline bool seekOut(RWvostream& os, long p) { return rwStreamSeekOut(os, p); }
inline bool seekOut(RWFile& f, long p) { return f.SeekTo(p); }
inline bool seekIn(RWvistream& is, long p) { return rwStreamSeekIn(is, p); }
inline bool seekIn(RWFile& f, long p) { return f.SeekTo(p); }

inline bool good(RWvostream& os) { return os.good(); }
inline bool good(RWvistream& is) { return is.good(); }
inline bool good(RWFile& f) { return f.good(); }
// Marks the target failed, as a failed read or write would.
inline void fail(RWvostream& os) { os.setstate(RWvios::failbit); }
inline void fail(RWvistream& is) { is.setstate(RWvios::failbit); }
inline void fail(RWFile& f) { f.SetError(); }

inline void writeInt(RWvostream& os, int v) { os << v; }
inline void writeInt(RWFile& f, int v) { f.Write(v); }
inline void writeLong(RWvostream& os, long v) { os << v; }
inline void writeLong(RWFile& f, long v) { f.Write(v); }
inline void readInt(RWvistream& is, int& v) { is >> v; }
inline void readInt(RWFile& f, int& v) { f.Read(v); }
inline void readLong(RWvistream& is, long& v) { is >> v; }
inline void readLong(RWFile& f, long& v) { f.Read(v); }

// A virtual stream gets the placeholder text of a back-patched header; a
// file leaves the header's bytes to be skipped.
inline void writePlaceholder(RWvostream& os, const char* text) { os << text; }
inline void writePlaceholder(RWFile&, const char*) {}

}  // namespace nuvStreamOps

#endif  // NUV_PERSIST_RWSTREAMOPS_H
