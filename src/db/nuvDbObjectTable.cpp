#include "nuvDbObjectTable.h"

#include <cstdlib>
#include <new>

// Plain static storage (constant-initialised), so that entries destroyed
// by other static destructors still find the table.
Nuv_DbObjectTable::Slot* Nuv_DbObjectTable::slots_ = nullptr;
uint32_t Nuv_DbObjectTable::capacity_ = 0;
uint32_t Nuv_DbObjectTable::used_ = 0;
uint32_t Nuv_DbObjectTable::live_ = 0;
uint32_t Nuv_DbObjectTable::firstFree_ = 0;

uint32_t Nuv_DbObjectTable::add(RWCollectable* object) {
    uint32_t handle = firstFree_;
    if (handle != 0) {
        firstFree_ = slots_[handle].nextFree;
    } else {
        if (used_ == 0) used_ = 1;  // slot 0 stands for "no handle"
        if (used_ >= capacity_) {
            // Slots are plain data, so the array grows by realloc; by half
            // again each time, which keeps the slack of a large table small.
            const uint32_t limit = UINT32_MAX;
            if (capacity_ == limit) throw std::bad_alloc();
            uint32_t grown = capacity_ < 1024 ? 1024 : capacity_ + capacity_ / 2;
            if (grown < capacity_ || grown > limit) grown = limit;
            void* p = std::realloc(slots_, static_cast<size_t>(grown) * sizeof(Slot));
            if (!p) throw std::bad_alloc();
            slots_ = static_cast<Slot*>(p);
            capacity_ = grown;
        }
        handle = used_++;
    }
    slots_[handle].object = object;
    ++live_;
    return handle;
}

void Nuv_DbObjectTable::remove(uint32_t handle) {
    if (--live_ == 0) {
        // Every database has let go of its objects: give the memory back.
        std::free(slots_);
        slots_ = nullptr;
        capacity_ = used_ = firstFree_ = 0;
        return;
    }
    slots_[handle].nextFree = firstFree_;
    firstFree_ = handle;
}
