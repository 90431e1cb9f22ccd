// rwCast<T>(object): dynamic_cast<T*>(object) for collectables, with the
// answer for each dynamic type remembered.
//
// A database checks the class of hundreds of thousands of objects of a
// dozen classes (each definition it takes from a shared table, each object
// it destroys).  A dynamic_cast walks the class hierarchy every time; here
// it runs once per dynamic type, and later objects of that type cost one
// typeid and a table probe.  The offset from the collectable to its T part
// is the same for every complete object of one type.
//
// The table is shared by the whole process: like the rest of the library
// it serves one thread.
#ifndef NUV_RW_CAST_H
#define NUV_RW_CAST_H

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "rwCollectable.h"

template <class T>
T* rwCast(RWCollectable* object) {
    if (!object) return nullptr;
    struct Known {
        const std::type_info* type;  // null: an empty slot
        bool isT;
        std::ptrdiff_t offset;  // from the collectable to its T part
    };
    static Known known[16];
    const std::type_info& type = typeid(*object);
    Known& k = known[(reinterpret_cast<uintptr_t>(&type) >> 4) & 15];
    if (k.type != &type) {
        T* t = dynamic_cast<T*>(object);
        k.type = &type;
        k.isT = t != nullptr;
        k.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(object) : 0;
        return t;
    }
    return k.isT ? reinterpret_cast<T*>(reinterpret_cast<char*>(object) + k.offset) : nullptr;
}

#endif  // NUV_RW_CAST_H
