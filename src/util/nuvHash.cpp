/*
 * Computes the text hash of Nuv_Hash; a null text gets a fixed constant without reaching
 * st_strhash.
 */
#include "nuvHash.h"

#include "qoSupport.h"

unsigned int Nuv_Hash::hash(const char* text) {
    if (!text) return 1234567890u;
    return st_strhash(text, 0x7fffffff);
}
