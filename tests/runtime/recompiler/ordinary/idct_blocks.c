/* The inner loop of a picture decoder: coefficients read in zigzag order from a bit stream of
 * variable-length values, dequantised, put through a fixed-point separable 8-point inverse
 * transform (rows, then columns) and clamped to 8-bit samples. */
#include "ordinary_random.h"

#define IDCT_BLOCKS 24

static const unsigned char idct_zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                              12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                              35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                              58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

static unsigned char idct_stream[IDCT_BLOCKS * 96];
static unsigned short idct_quant[64];
static int idct_cosines[8][8];
static unsigned char idct_pixels[IDCT_BLOCKS][64];
/* A block's coefficients; only those a block sets are cleared after it, as decoders do. */
static int idct_block[64];

struct bit_reader {
    const unsigned char* bytes;
    unsigned position;
};

static unsigned read_bits(struct bit_reader* r, int count) {
    unsigned value = 0;
    for (int i = 0; i < count; ++i) {
        unsigned bit = (r->bytes[r->position >> 3] >> (7 - (r->position & 7))) & 1;
        value = (value << 1) | bit;
        r->position += 1;
    }
    return value;
}

/* cos((2x + 1) u pi / 16) in 1.12 fixed point, from a table of the eight angles' cosines. */
static void build_cosines(void) {
    static const int c[8] = {4096, 4017, 3784, 3406, 2896, 2276, 1567, 799};
    for (int x = 0; x < 8; ++x) {
        for (int u = 0; u < 8; ++u) {
            int angle = ((2 * x + 1) * u) % 32;
            int sign = 1;
            if (angle > 16) angle = 32 - angle;
            if (angle > 8) {
                angle = 16 - angle;
                sign = -1;
            }
            int value = angle == 8 ? 0 : c[angle];
            if (u == 0) value = 2896;
            idct_cosines[x][u] = sign * value;
        }
    }
}

static void inverse_transform(int* block, unsigned char* out) {
    int rows[64];
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            int sum = 0;
            for (int u = 0; u < 8; ++u) sum += idct_cosines[x][u] * block[8 * y + u];
            rows[8 * y + x] = sum >> 10;
        }
    }
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            int sum = 0;
            for (int v = 0; v < 8; ++v) sum += idct_cosines[y][v] * rows[8 * v + x];
            int sample = (sum >> 17) + 128;
            out[8 * y + x] = (unsigned char)(sample < 0 ? 0 : sample > 255 ? 255 : sample);
        }
    }
}

unsigned ordinary_idct_blocks(unsigned seed) {
    unsigned state = ordinary_start(seed);
    for (int i = 0; i < IDCT_BLOCKS * 96; ++i) idct_stream[i] = (unsigned char)(ordinary_next(&state) >> 13);
    for (int i = 0; i < 64; ++i) idct_quant[i] = (unsigned short)(2 + i / 3 + (i & 3));
    build_cosines();
    struct bit_reader reader = {idct_stream, 0};
    unsigned sum = 0;
    int previous_dc = 0;
    for (int b = 0; b < IDCT_BLOCKS; ++b) {
        int* block = idct_block;
        unsigned char filled[64];
        int filled_count = 0;
        /* Each coefficient: a 4-bit run of zeros and a 4-bit size, then that many value bits. */
        int k = 0;
        while (k < 64) {
            unsigned run = read_bits(&reader, 3);
            unsigned size = read_bits(&reader, 3);
            k += (int)run;
            if (size == 0 || k >= 64) break;
            int value = (int)read_bits(&reader, (int)size);
            if (value < (1 << (size - 1))) value -= (1 << size) - 1;
            if (k == 0) {
                value += previous_dc;
                previous_dc = value;
            }
            block[idct_zigzag[k]] = value * idct_quant[k];
            filled[filled_count++] = idct_zigzag[k];
            ++k;
        }
        inverse_transform(block, idct_pixels[b]);
        while (filled_count > 0) block[filled[--filled_count]] = 0;
        for (int i = 0; i < 64; ++i) sum = sum * 3u + idct_pixels[b][i];
    }
    return sum ^ reader.position;
}
