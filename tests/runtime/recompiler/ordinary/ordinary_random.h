/* The programs' inputs come from this generator (a 32-bit xorshift), so that the console's
 * build, the emulated one and the host's make the same data from the same seed. */
#ifndef ORDINARY_RANDOM_H
#define ORDINARY_RANDOM_H

static inline unsigned ordinary_next(unsigned* state) {
    unsigned x = *state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    *state = x;
    return x;
}

static inline unsigned ordinary_start(unsigned seed) { return seed * 2654435761u + 0x9E3779B9u; }

#endif
