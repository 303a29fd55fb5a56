/* Runs every ordinary program on a few seeds and writes one record per call, big-endian words:
 * the program's number, the seed and the result. */

extern long sys_write(int fd, const void* bytes, unsigned long length);

#define ORDINARY_DECLARE(name) extern unsigned ordinary_##name(unsigned seed);
ORDINARY_PROGRAM_LIST(ORDINARY_DECLARE)

#define ORDINARY_ENTRY(name) ordinary_##name,
static unsigned (*const programs[])(unsigned) = {ORDINARY_PROGRAM_LIST(ORDINARY_ENTRY)};

static const unsigned seeds[] = {0u, 1u, 0x12345678u, 0xFFFFFFFFu};

static void write_word(unsigned value) {
    unsigned char bytes[4] = {(unsigned char)(value >> 24), (unsigned char)(value >> 16), (unsigned char)(value >> 8),
                              (unsigned char)value};
    sys_write(1, bytes, sizeof(bytes));
}

int main(void) {
    for (unsigned p = 0; p < sizeof(programs) / sizeof(programs[0]); ++p) {
        for (unsigned s = 0; s < sizeof(seeds) / sizeof(seeds[0]); ++s) {
            write_word(p);
            write_word(seeds[s]);
            write_word(programs[p](seeds[s]));
        }
    }
    return 0;
}
