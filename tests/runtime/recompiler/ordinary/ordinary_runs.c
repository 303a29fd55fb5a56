/* Runs one ordinary program ORDINARY_RUNS times, seeded with the run's number, and writes the
 * combined results to standard output as four bytes in the CPU's order. Built with 0 runs, its
 * time is the emulator's start-up alone. */

extern long sys_write(int fd, const void* bytes, unsigned long length);
extern unsigned ORDINARY_PROGRAM(unsigned seed);

int main(void) {
    unsigned sum = 0;
    for (int run = 0; run < ORDINARY_RUNS; ++run) sum = sum * 31u + ORDINARY_PROGRAM((unsigned)run);
    sys_write(1, &sum, sizeof(sum));
    return 0;
}
