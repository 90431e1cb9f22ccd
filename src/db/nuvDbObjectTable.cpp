#include "nuvDbObjectTable.h"

#include <cstdlib>
#include <new>

#include "rwPageAllocator.h"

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
            // Slots are plain data, so the array grows by resizing its
            // block (rwPageAllocator.h: a large one is mapped); by half
            // again each time.
            const uint32_t limit = UINT32_MAX;
            if (capacity_ == limit) throw std::bad_alloc();
            uint32_t grown = capacity_ < 1024 ? 1024 : capacity_ + capacity_ / 2;
            if (grown < capacity_ || grown > limit) grown = limit;
            slots_ = static_cast<Slot*>(rwResizeBlock(slots_, capacity_ * sizeof(Slot),
                                                      static_cast<size_t>(grown) * sizeof(Slot)));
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
        rwFreeBlock(slots_, capacity_ * sizeof(Slot));
        slots_ = nullptr;
        capacity_ = used_ = firstFree_ = 0;
        return;
    }
    slots_[handle].nextFree = firstFree_;
    firstFree_ = handle;
}
