/* The mod benchmarks' MIPS program: the test mods' kernels (a CRC, a float matrix product, a
 * byte-code interpreter) run KERNEL_RUNS times on fixed inputs under user-mode emulation, and
 * the sum of their results is written to standard output as four bytes in the CPU's order.
 * Built once with 0 runs, whose time is the emulator's start-up alone. The same program, linked
 * with the mods' sections kept apart and their relocations, is what the benchmarks make mods
 * of. */

extern long sys_write(int fd, const void* bytes, unsigned long length);

extern unsigned kernel_crc32(const unsigned char* data, int length);
extern void kernel_matrix(float* window);
extern int kernel_bytecode(const unsigned char* program, int steps);

/* What the kernels' mod imports; not called by the kernels timed here. */
int game_scale(int value) { return value * 3 - 2; }
void raise_tick(void) {}

#define INPUT_BYTES 256

static unsigned char input[INPUT_BYTES] __attribute__((aligned(16)));
static union {
    float values[48];
    unsigned words[48];
} matrices;

int main(void) {
    unsigned seed = 0x2468ACE1u;
    for (int i = 0; i < INPUT_BYTES; ++i) {
        seed = seed * 1103515245u + 12345u;
        input[i] = (unsigned char)(seed >> 24);
    }
    for (int i = 0; i < 32; ++i) matrices.values[i] = (float)((int)(input[i] % 17u) - 8) / 4.0f;
    unsigned sum = 0;
    for (int run = 0; run < KERNEL_RUNS; ++run) {
        sum += kernel_crc32(input, INPUT_BYTES);
        kernel_matrix(matrices.values);
        sum += (unsigned)kernel_bytecode(input, INPUT_BYTES);
        sum ^= matrices.words[32 + run % 16];
    }
    sys_write(1, &sum, sizeof(sum));
    return 0;
}
