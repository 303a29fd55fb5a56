/* SHA-256 of a message made for the run, block by block: the compression function's sixty-four
 * rounds keep eight working words and a schedule of sixty-four. */
#include "ordinary_random.h"

/* The message is 64 * 8 = 512 bytes, whole blocks with no padding or length block added, so the
   final state is the chained state after eight compressions and not the standard digest. */
#define SHA_BLOCKS 8

static const unsigned sha_k[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
    0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
    0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u, 0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
    0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
    0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u};

static unsigned char sha_message[64 * SHA_BLOCKS];
/* The chaining value: each compress call reads it and adds to it, so blocks must be fed in message
   order. */
static unsigned sha_state[8];

/* Needs 0 < r < 32, since r = 0 would shift left by the full 32-bit width, which C leaves
   undefined; the calls here use 2 to 25. */
static unsigned rotate_right(unsigned x, int r) { return (x >> r) | (x << (32 - r)); }

static void compress(const unsigned char* block) {
    unsigned w[64];
    for (int i = 0; i < 16; ++i) {
        const unsigned char* p = block + 4 * i;
        /* Big-endian whatever the host: bytes 12 34 56 78 (hex) give 0x12345678. The first byte is
           cast because 0x80 or more shifted by 24 does not fit a signed int. */
        w[i] = ((unsigned)p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    }
    /* Each word depends on earlier ones, so the order must be ascending: w[16] comes from w[0],
       w[1], w[9] and w[14]. */
    for (int i = 16; i < 64; ++i) {
        unsigned s0 = rotate_right(w[i - 15], 7) ^ rotate_right(w[i - 15], 18) ^ (w[i - 15] >> 3);
        unsigned s1 = rotate_right(w[i - 2], 17) ^ rotate_right(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    unsigned a = sha_state[0], b = sha_state[1], c = sha_state[2], d = sha_state[3];
    unsigned e = sha_state[4], f = sha_state[5], g = sha_state[6], h = sha_state[7];
    for (int i = 0; i < 64; ++i) {
        unsigned s1 = rotate_right(e, 6) ^ rotate_right(e, 11) ^ rotate_right(e, 25);
        /* Each bit of e selects the bit of f where it is 1 and of g where it is 0: e = 1100, f =
           1010, g = 0110 give 1010. */
        unsigned choose = (e & f) ^ (~e & g);
        unsigned t1 = h + s1 + choose + sha_k[i] + w[i];
        unsigned s0 = rotate_right(a, 2) ^ rotate_right(a, 13) ^ rotate_right(a, 22);
        unsigned majority = (a & b) ^ (a & c) ^ (b & c);
        unsigned t2 = s0 + majority;
        /* The shift runs from h down so that every variable takes its neighbour's old value; e
           must read d before d is overwritten, and a comes last because b needs the old a. */
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    /* The working words are added to the state they started from, modulo 2^32, and the sums are
       the next block's input. */
    sha_state[0] += a;
    sha_state[1] += b;
    sha_state[2] += c;
    sha_state[3] += d;
    sha_state[4] += e;
    sha_state[5] += f;
    sha_state[6] += g;
    sha_state[7] += h;
}

unsigned ordinary_sha256_blocks(unsigned seed) {
    unsigned state = ordinary_start(seed);
    for (int i = 0; i < 64 * SHA_BLOCKS; ++i) sha_message[i] = (unsigned char)(ordinary_next(&state) >> 3);
    /* The state is static and still holds the last call's result, so it is set again to make the
       result depend on the seed alone. */
    sha_state[0] = 0x6a09e667u;
    sha_state[1] = 0xbb67ae85u;
    sha_state[2] = 0x3c6ef372u;
    sha_state[3] = 0xa54ff53au;
    sha_state[4] = 0x510e527fu;
    sha_state[5] = 0x9b05688cu;
    sha_state[6] = 0x1f83d9abu;
    sha_state[7] = 0x5be0cd19u;
    for (int block = 0; block < SHA_BLOCKS; ++block) compress(sha_message + 64 * block);
    unsigned sum = 0;
    /* Multiplying before each addition makes the order of the words count as well as their values;
       the unsigned arithmetic wraps. */
    for (int i = 0; i < 8; ++i) sum = sum * 31u + sha_state[i];
    return sum;
}
