/* FNV-1a over a buffer of bytes, as a hash table's keys would be hashed: many short keys of
 * varying length, then the whole buffer at once. */
#include "ordinary_random.h"

#define FNV_BYTES 4096

static unsigned char fnv_buffer[FNV_BYTES];

static unsigned fnv1a(const unsigned char* bytes, int length) {
    unsigned hash = 2166136261u;
    for (int i = 0; i < length; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

unsigned ordinary_fnv_hash(unsigned seed) {
    unsigned state = ordinary_start(seed);
    for (int i = 0; i < FNV_BYTES; ++i) fnv_buffer[i] = (unsigned char)(ordinary_next(&state) >> 11);
    unsigned sum = 0;
    int at = 0;
    while (at + 40 <= FNV_BYTES) {
        int length = 3 + (int)(fnv_buffer[at] % 37u);
        sum = sum * 33u + fnv1a(fnv_buffer + at, length);
        at += length;
    }
    return sum ^ fnv1a(fnv_buffer, FNV_BYTES);
}
