/* The 32-bit murmur hash of keys read byte by byte into words (so any byte order gives the same
 * words), with its tail and its final mix. */
#include "ordinary_random.h"

#define MURMUR_BYTES 4096

static unsigned char murmur_buffer[MURMUR_BYTES];

/* r must lie between 1 and 31, since 0 would shift right by the full width of 32. */
static unsigned rotate_left(unsigned x, int r) { return (x << r) | (x >> (32 - r)); }

static unsigned murmur3(const unsigned char* key, int length, unsigned seed) {
    unsigned h = seed;
    const unsigned c1 = 0xcc9e2d51u, c2 = 0x1b873593u;
    int blocks = length / 4;
    for (int i = 0; i < blocks; ++i) {
        const unsigned char* p = key + 4 * i;
        /* Bytes 1, 2, 3, 4 give 0x04030201. The last byte is cast first because 128 or more
           shifted by 24 would overflow int. */
        unsigned k = p[0] | (p[1] << 8) | (p[2] << 16) | ((unsigned)p[3] << 24);
        k *= c1;
        k = rotate_left(k, 15);
        k *= c2;
        h ^= k;
        h = rotate_left(h, 13);
        h = h * 5u + 0xe6546b64u;
    }
    const unsigned char* tail = key + 4 * blocks;
    unsigned k = 0;
    /* Only the one to three left-over bytes are mixed in; a multiple of four leaves h alone. */
    switch (length & 3) {
        case 3:
            k ^= tail[2] << 16;
            /* fall through */
        case 2:
            k ^= tail[1] << 8;
            /* fall through */
        case 1:
            k ^= tail[0];
            k *= c1;
            k = rotate_left(k, 15);
            k *= c2;
            h ^= k;
    }
    /* A tail of zero bytes leaves h unchanged above, so only the length tells such keys apart. */
    h ^= (unsigned)length;
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

unsigned ordinary_murmur_hash(unsigned seed) {
    unsigned state = ordinary_start(seed);
    for (int i = 0; i < MURMUR_BYTES; ++i) murmur_buffer[i] = (unsigned char)(ordinary_next(&state) >> 7);
    unsigned sum = murmur3(murmur_buffer, MURMUR_BYTES, seed);
    /* Lengths run from 5 to 63, inside the 64 bytes checked. Each hash is seeded with the running
       sum, so order matters. */
    for (int at = 0; at + 64 <= MURMUR_BYTES; at += 61) sum += murmur3(murmur_buffer + at, 5 + at % 59, sum);
    return sum;
}
