/*
 * Keeps a process-wide Tcl hash table that maps each registered stream's address to a heap record
 * holding its kind and a borrowed database pointer. Registering again replaces the record, and
 * unregistering frees it. The seek and tell helpers look up the recorded kind before touching a
 * virtual stream. When the stream is unregistered or points the other way, they report through
 * Nuv_bomb and give false or 0.
 */
#include "nuvRw.h"

#include <tcl.h>

#include "nuvAssert.h"

namespace {
struct StreamRecord {
    int kind;
    Nuv_TemplDb* database;  // borrowed
};

// Created on first use, never destroyed.
Tcl_HashTable* registry() {
    // Made on the first call and never freed. With TCL_ONE_WORD_KEYS the pointer value itself is
    // the key, so the cast to const char* only fits the Tcl signature and no text is read.
    static Tcl_HashTable* table = nullptr;
    if (!table) {
        table = new Tcl_HashTable;
        Tcl_InitHashTable(table, TCL_ONE_WORD_KEYS);
    }
    return table;
}

StreamRecord* lookup(const void* stream) {
    Tcl_HashEntry* e = Tcl_FindHashEntry(registry(), static_cast<const char*>(stream));
    return e ? static_cast<StreamRecord*>(Tcl_GetHashValue(e)) : nullptr;
}
}  // namespace

void rwStreamRegister(const void* stream, int kind, Nuv_TemplDb* database) {
    int isNew = 0;
    Tcl_HashEntry* e = Tcl_CreateHashEntry(registry(), static_cast<const char*>(stream), &isNew);
    // Frees the replaced record, so each entry holds exactly one record.
    if (!isNew) delete static_cast<StreamRecord*>(Tcl_GetHashValue(e));
    StreamRecord* record = new StreamRecord{kind, database};
    Tcl_SetHashValue(e, record);
}

Nuv_TemplDb* rwStreamDatabase(const void* stream) {
    StreamRecord* r = lookup(stream);
    return r ? r->database : nullptr;
}

int rwStreamKind(const void* stream, int fallback) {
    StreamRecord* r = lookup(stream);
    return r ? r->kind : fallback;
}

void rwStreamUnregister(const void* stream) {
    Tcl_HashEntry* e = Tcl_FindHashEntry(registry(), static_cast<const char*>(stream));
    // An address that was never registered is ignored.
    if (!e) return;
    delete static_cast<StreamRecord*>(Tcl_GetHashValue(e));
    Tcl_DeleteHashEntry(e);
}

static bool isOutputKind(int kind) {
    return kind == NUV_RWSTREAM_BINARY_OUT || kind == NUV_RWSTREAM_PORTABLE_OUT;
}

static bool isInputKind(int kind) {
    return kind == NUV_RWSTREAM_BINARY_IN || kind == NUV_RWSTREAM_PORTABLE_IN;
}

bool rwStreamSeekOut(RWvostream& os, long position) {
    // The fallback -2 matches no kind, so an unregistered stream fails here, as does a stream
    // registered as input or as NUV_RWSTREAM_FILE_IN.
    if (!isOutputKind(rwStreamKind(&os, -2))) {
        Nuv_bomb("Unknown rwvstream type", "nuvRw", 416, false);
        return false;
    }
    return os.seek(position);
}

bool rwStreamSeekIn(RWvistream& is, long position) {
    if (!isInputKind(rwStreamKind(&is, -2))) {
        Nuv_bomb("Unknown rwvstream type", "nuvRw", 443, false);
        return false;
    }
    return is.seek(position);
}

long rwStreamTell(RWvostream& os) {
    if (!isOutputKind(rwStreamKind(&os, -2))) {
        Nuv_bomb("Unknown rwvstream type", "nuvRw", 464, false);
        return 0;
    }
    long long p = os.tell();
    // A negative position from tell() is reported as 0.
    return p < 0 ? 0 : static_cast<long>(p);
}
