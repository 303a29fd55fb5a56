/* Substring search with a bad-character table (Horspool), over text drawn from a small alphabet
 * so that partial matches are common, for patterns of several lengths. */
#include "ordinary_random.h"

#define SEARCH_BYTES 8192

static unsigned char search_text[SEARCH_BYTES];
static unsigned char search_pattern[32];
static int search_shift[256];

static unsigned count_matches(int pattern_length) {
    for (int c = 0; c < 256; ++c) search_shift[c] = pattern_length;
    for (int i = 0; i < pattern_length - 1; ++i) search_shift[search_pattern[i]] = pattern_length - 1 - i;
    unsigned matches = 0, first = 0xFFFFFFFFu;
    int at = 0;
    while (at + pattern_length <= SEARCH_BYTES) {
        unsigned char last = search_text[at + pattern_length - 1];
        if (last == search_pattern[pattern_length - 1]) {
            int i = pattern_length - 2;
            while (i >= 0 && search_text[at + i] == search_pattern[i]) --i;
            if (i < 0) {
                ++matches;
                if (first == 0xFFFFFFFFu) first = (unsigned)at;
            }
        }
        at += search_shift[last];
    }
    return matches * 65536u + (first & 0xFFFF);
}

unsigned ordinary_text_search(unsigned seed) {
    unsigned state = ordinary_start(seed);
    for (int i = 0; i < SEARCH_BYTES; ++i) search_text[i] = (unsigned char)('a' + ordinary_next(&state) % 4u);
    unsigned sum = 0;
    for (int length = 3; length <= 24; length += 3) {
        int from = (int)(ordinary_next(&state) % (SEARCH_BYTES - 32));
        /* The text's letters already have the lower-case bit. */
        for (int i = 0; i < length; ++i) search_pattern[i] = search_text[from + i] | 0x20;
        if (length > 12) search_pattern[length / 2] = (unsigned char)('a' + (search_pattern[length / 2] - 'a' + 1) % 4);
        sum = sum * 37u + count_matches(length);
    }
    return sum;
}
