// Nuv_DbObjectTable: the objects of loaded database entries.
//
// A database connected to a file holds one entry per template from the
// start, but an entry's object exists only once it is loaded.  A pointer in
// every entry would cost a connected database 8 bytes a template for
// nothing, so a loaded entry keeps a 32-bit handle to a slot of this table
// instead, and the slot holds the object.
//
// Handles are never 0.  A freed slot is reused by the next add; when the
// last slot is freed the table gives its memory back.
//
// Not thread-safe: like the rest of the library it serves one thread.
#ifndef NUV_DB_DBOBJECTTABLE_H
#define NUV_DB_DBOBJECTTABLE_H

#include <cstdint>

class RWCollectable;

class Nuv_DbObjectTable {
  public:
    Nuv_DbObjectTable() = delete;

    // Takes a slot for `object` (null allowed; the table does not own it)
    // and returns its handle.  Throws std::bad_alloc when there is no
    // memory or no handle left; the table is then unchanged.
    static uint32_t add(RWCollectable* object);

    // Frees the slot of `handle`, which add returned and which is not yet
    // freed.  The object is left alone.
    static void remove(uint32_t handle);

    // The object kept for `handle` (a live handle), and its replacement.
    static RWCollectable* object(uint32_t handle) { return slots_[handle].object; }
    static void setObject(uint32_t handle, RWCollectable* object) {
        slots_[handle].object = object;
    }

  private:
    union Slot {
        RWCollectable* object;  // borrowed: the entry owns it
        uint32_t nextFree;      // while free: the next free slot; 0 ends
    };

    static Slot* slots_;         // owned; slot 0 is never handed out
    static uint32_t capacity_;   // slots allocated
    static uint32_t used_;       // slots handed out at least once (incl. slot 0)
    static uint32_t live_;       // slots in use
    static uint32_t firstFree_;  // head of the free list; 0 when empty
};

#endif  // NUV_DB_DBOBJECTTABLE_H
