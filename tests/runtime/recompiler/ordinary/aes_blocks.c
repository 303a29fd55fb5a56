/* AES-128 as small embedded code does it: the key schedule from the S-box, then every block's
 * ten rounds of byte substitution, row shifts, column mixing with doubling in the field, and
 * round keys, all on bytes. */
#include "ordinary_random.h"

#define AES_BLOCKS 32

/* These tables are static and shared by the functions below. Each call of the entry function
   refills them, so two calls must not overlap. */
static unsigned char aes_sbox[256];
static unsigned char aes_keys[176];
static unsigned char aes_data[16 * AES_BLOCKS];

/* Doubling in the AES field: when bit 7 is shifted out, 0x1B reduces the result. 0x57 gives 0xAE,
   and 0xAE gives 0x47. */
static unsigned char times_two(unsigned char x) { return (unsigned char)((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

/* The S-box from its definition: the field inverse (by powers of the generator 3) followed by
 * the affine map. */
static void build_sbox(void) {
    unsigned char p = 1, q = 1;
    /* p steps through the powers of 3 and q through those of its inverse, so their product stays
       1. The powers of 3 reach all 255 nonzero bytes before returning to 1. The first pass gives p
       = 3, q = 0xF6 and the entry 0x7B. */
    do {
        p = (unsigned char)(p ^ times_two(p));
        q ^= (unsigned char)(q << 1);
        q ^= (unsigned char)(q << 2);
        q ^= (unsigned char)(q << 4);
        if (q & 0x80) q ^= 0x09;
        unsigned char x =
            (unsigned char)(q ^ (q << 1 | q >> 7) ^ (q << 2 | q >> 6) ^ (q << 3 | q >> 5) ^ (q << 4 | q >> 4));
        aes_sbox[p] = (unsigned char)(x ^ 0x63);
    } while (p != 1);
    /* Zero has no inverse and p never reaches it, so its entry is just the affine constant. */
    aes_sbox[0] = 0x63;
}

/* Needs the S-box already built. The 176 bytes are eleven round keys of 16. */
static void expand_key(const unsigned char* key) {
    for (int i = 0; i < 16; ++i) aes_keys[i] = key[i];
    unsigned char round_constant = 1;
    for (int i = 16; i < 176; i += 4) {
        unsigned char t0 = aes_keys[i - 4], t1 = aes_keys[i - 3], t2 = aes_keys[i - 2], t3 = aes_keys[i - 1];
        if (i % 16 == 0) {
            /* t0 is overwritten before the rotation needs it for t3. */
            unsigned char first = t0;
            t0 = (unsigned char)(aes_sbox[t1] ^ round_constant);
            t1 = aes_sbox[t2];
            t2 = aes_sbox[t3];
            t3 = aes_sbox[first];
            round_constant = times_two(round_constant);
        }
        aes_keys[i] = aes_keys[i - 16] ^ t0;
        aes_keys[i + 1] = aes_keys[i - 15] ^ t1;
        aes_keys[i + 2] = aes_keys[i - 14] ^ t2;
        aes_keys[i + 3] = aes_keys[i - 13] ^ t3;
    }
}

static void encrypt(unsigned char* s) {
    for (int i = 0; i < 16; ++i) s[i] ^= aes_keys[i];
    for (int round = 1; round <= 10; ++round) {
        unsigned char t[16];
        /* Substitutes and shifts rows in one step, with i % 4 as the row: byte 1 comes from 5 and
           byte 13 from 1. The separate array keeps source bytes from being overwritten too early. */
        for (int i = 0; i < 16; ++i) t[i] = aes_sbox[s[(i + 4 * (i % 4)) % 16]];
        for (int c = 0; c < 4; ++c) {
            unsigned char* col = t + 4 * c;
            unsigned char a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
            /* The last round has no column mixing. */
            if (round != 10) {
                unsigned char all = a0 ^ a1 ^ a2 ^ a3;
                /* Expands to 2*a0 ^ 3*a1 ^ a2 ^ a3, the usual column formula with a single
                   doubling. */
                col[0] = (unsigned char)(a0 ^ all ^ times_two(a0 ^ a1));
                col[1] = (unsigned char)(a1 ^ all ^ times_two(a1 ^ a2));
                col[2] = (unsigned char)(a2 ^ all ^ times_two(a2 ^ a3));
                col[3] = (unsigned char)(a3 ^ all ^ times_two(a3 ^ a0));
            }
        }
        for (int i = 0; i < 16; ++i) s[i] = t[i] ^ aes_keys[16 * round + i];
    }
}

unsigned ordinary_aes_blocks(unsigned seed) {
    unsigned state = ordinary_start(seed);
    build_sbox();
    unsigned char key[16];
    for (int i = 0; i < 16; ++i) key[i] = (unsigned char)(ordinary_next(&state) >> 5);
    expand_key(key);
    for (int i = 0; i < 16 * AES_BLOCKS; ++i) aes_data[i] = (unsigned char)(ordinary_next(&state) >> 9);
    unsigned sum = 0;
    for (int b = 0; b < AES_BLOCKS; ++b) {
        unsigned char* block = aes_data + 16 * b;
        if (b > 0) {
            /* The previous block is already encrypted here, so the blocks are chained and must be
               processed in order. */
            for (int i = 0; i < 16; ++i) block[i] ^= block[i - 16];
        }
        encrypt(block);
        /* Multiplying before each addition makes the result depend on byte order, and unsigned
           overflow simply wraps. */
        for (int i = 0; i < 16; ++i) sum = sum * 3u + block[i];
    }
    return sum;
}
