// Basic types and class identities of the collection and persistence layer.
//
// The layer is nuv's own: a small set of persistent-object, collection and
// stream classes with the interface the template database expects.  Every
// class identity listed here is written into database files (docs/
// file-format.md), so the numbers never change.
#ifndef NUV_RW_DEFS_H
#define NUV_RW_DEFS_H

#include <cstddef>

typedef unsigned short RWClassID;
typedef unsigned long RWspace;
typedef bool RWBoolean;

// Position value meaning "not found" for index operations.
const size_t RW_NPOS = static_cast<size_t>(-1);

// Identities of the layer's own classes.  nuv's classes use small numbers
// (below 100); the layer's live at 0x8000 and above so the two never meet.
const RWClassID RW_CLASSID_COLLECTABLE = 0x8000;         // 32768
const RWClassID RW_CLASSID_BTREE = 0x8001;               // 32769
const RWClassID RW_CLASSID_BTREEDICTIONARY = 0x8002;     // 32770
const RWClassID RW_CLASSID_COLLECTABLEINT = 0x8003;      // 32771
const RWClassID RW_CLASSID_DLISTCOLLECTABLES = 0x8004;   // 32772
const RWClassID RW_CLASSID_HASHDICTIONARY = 0x8005;      // 32773
const RWClassID RW_CLASSID_ORDERED = 0x8006;             // 32774
const RWClassID RW_CLASSID_SET = 0x8007;                 // 32775
const RWClassID RW_CLASSID_SORTEDVECTOR = 0x8008;        // 32776
const RWClassID RW_CLASSID_COLLECTABLESTRING = 0x800B;   // 32779

// Deepest nesting of polymorphic objects that a restore accepts.  A deeper
// stream is treated as corrupt rather than allowed to exhaust the stack.
const int RW_MAX_RESTORE_DEPTH = 256;

#endif  // NUV_RW_DEFS_H
