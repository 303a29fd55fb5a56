/* A byte-oriented compressor and its decompressor: literals go out in counted groups (their
 * bytes scrambled), and back references to the last 255 bytes replace repeats of three bytes or
 * more found through a small hash table. */
#include "ordinary_random.h"

#define RLE_BYTES 4096

static unsigned char rle_input[RLE_BYTES];
/* Twice the input is enough: a literal group adds one byte to at least one, and a match spends two
   bytes on at least three. */
static unsigned char rle_packed[2 * RLE_BYTES];
static unsigned char rle_output[RLE_BYTES + 16];
/* The last position of each hash, valid when its generation is the run's: no clearing is
 * needed between runs. */
static unsigned short rle_heads[1024];
static unsigned rle_head_generations[1024];
static unsigned rle_generation;

static int compress(int length) {
    int in = 0, out = 0, literal_start = 0;
    /* The first run gets generation 1, so the zeroed table entries do not pass as valid. */
    const unsigned generation = ++rle_generation;
    while (in < length) {
        int best_length = 0, best_distance = 0;
        /* The key needs three bytes, so no match can start at the last two positions. */
        if (in + 3 <= length) {
            unsigned key = ((rle_input[in] << 5) ^ (rle_input[in + 1] << 2) ^ rle_input[in + 2]) & 1023;
            /* The -1000 stands for no candidate and fails the test for a non-negative position
               below. */
            const int candidate = rle_head_generations[key] == generation ? rle_heads[key] : -1000;
            rle_heads[key] = (unsigned short)in;
            rle_head_generations[key] = generation;
            if (candidate >= 0 && in - candidate <= 255) {
                /* Different bytes can share a key, so the match is compared byte by byte. It may
                   run past in and overlap itself. The limit of 130 is 127 + 3, the longest length
                   the control byte can hold. */
                int n = 0;
                while (in + n < length && n < 130 && rle_input[candidate + n] == rle_input[in + n]) ++n;
                if (n >= 3) {
                    best_length = n;
                    best_distance = in - candidate;
                }
            }
        }
        if (best_length == 0) {
            ++in;
            /* Flushing at 127 keeps the top bit of the count clear, since that bit marks a back
               reference. */
            if (in - literal_start == 127 || in == length) {
                rle_packed[out++] = (unsigned char)(in - literal_start);
                while (literal_start < in) rle_packed[out++] = rle_input[literal_start++] ^ 0x5A;
            }
            continue;
        }
        /* Pending literals come before the match in the input, so they must be written first. */
        if (literal_start < in) {
            rle_packed[out++] = (unsigned char)(in - literal_start);
            while (literal_start < in) rle_packed[out++] = rle_input[literal_start++] ^ 0x5A;
        }
        rle_packed[out++] = (unsigned char)(0x80 | (best_length - 3));
        rle_packed[out++] = (unsigned char)best_distance;
        in += best_length;
        literal_start = in;
    }
    return out;
}

static int decompress(int packed_length) {
    int in = 0, out = 0;
    while (in < packed_length) {
        unsigned char control = rle_packed[in++];
        if (control & 0x80) {
            int n = (control & 0x7F) + 3;
            /* The distance counts back from the current output. Copying must go forwards one byte
               at a time because source and target may overlap: distance 1 with length 5 repeats
               the last byte five times. */
            int from = out - rle_packed[in++];
            while (n-- > 0) rle_output[out++] = rle_output[from++];
        } else {
            /* The same XOR as in compress restores the literal. */
            for (int k = 0; k < control; ++k) rle_output[out++] = rle_packed[in++] ^ 0x5A;
        }
    }
    return out;
}

unsigned ordinary_rle_codec(unsigned seed) {
    unsigned state = ordinary_start(seed);
    for (int i = 0; i < RLE_BYTES;) {
        unsigned r = ordinary_next(&state);
        int run = 1 + (int)((r >> 3) & 15);
        /* The source lies up to 64 bytes back, so copying waits until that many exist. */
        if ((r & 7) < 3 && i >= 64) {
            int from = i - 1 - (int)((r >> 8) & 63);
            for (int k = 0; k < run && i < RLE_BYTES; ++k) rle_input[i++] = rle_input[from + k];
        } else {
            /* The lowest bit of r chooses between a constant run and one rising by 1 per byte. */
            for (int k = 0; k < run && i < RLE_BYTES; ++k) rle_input[i++] = (unsigned char)((r >> 16) + k * (r & 1));
        }
    }
    int packed = compress(RLE_BYTES);
    int unpacked = decompress(packed);
    unsigned sum = (unsigned)packed * 65536u + (unsigned)unpacked;
    for (int i = 0; i < unpacked; ++i) sum = sum * 31u + rle_output[i];
    return sum;
}
