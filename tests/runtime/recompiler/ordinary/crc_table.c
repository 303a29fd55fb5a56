/* The reflected CRC-32 of a buffer through a table of 256 words built for the run, and the
 * 16-bit CCITT CRC of the same bytes computed bit by bit. */
#include "ordinary_random.h"

#define CRC_BYTES 4096

static unsigned crc_table[256];
static unsigned char crc_buffer[CRC_BYTES];

static void build_table(void) {
    for (unsigned n = 0; n < 256; ++n) {
        unsigned c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crc_table[n] = c;
    }
}

static unsigned crc32(const unsigned char* bytes, int length) {
    unsigned c = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i) c = crc_table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

static unsigned crc16(const unsigned char* bytes, int length) {
    unsigned c = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        c ^= (unsigned)bytes[i] << 8;
        for (int k = 0; k < 8; ++k) c = (c & 0x8000) ? ((c << 1) ^ 0x1021) & 0xFFFF : (c << 1) & 0xFFFF;
    }
    return c;
}

unsigned ordinary_crc_table(unsigned seed) {
    unsigned state = ordinary_start(seed);
    build_table();
    for (int i = 0; i < CRC_BYTES; ++i) crc_buffer[i] = (unsigned char)ordinary_next(&state);
    unsigned sum = crc32(crc_buffer, CRC_BYTES);
    for (int i = 0; i < 4; ++i) sum = sum * 7u + crc32(crc_buffer + 500 * i, 2048);
    return sum ^ (crc16(crc_buffer, 1024) << 8);
}
