/* Prints 64-bit products, quotients, remainders and shifts as a 32-bit MIPS program
   computes them, one result per line:
     <op> <a> <b> <result>       (hex, 16 digits each)
   The operands come from one table; volatile reads keep the compiler's own support
   routines doing the work at run time. Division by zero and the most negative value over
   -1 are left out: their results are not the support routines' to define. */
#include <stdint.h>
#include <stdio.h>

static const uint64_t kValues[] = {
    0x0000000000000000ull, 0x0000000000000001ull, 0x0000000000000002ull, 0x0000000000000003ull, 0x0000000000000007ull,
    0x000000000000000Aull, 0x0000000000000BB8ull, 0x000000000000001Full, 0x0000000000000020ull, 0x0000000000000021ull,
    0x000000000000003Full, 0x0000000000000040ull, 0x000000000000007Full, 0x000000007FFFFFFFull, 0x0000000080000000ull,
    0x00000000FFFFFFFFull, 0x0000000100000000ull, 0x0000000100000001ull, 0x123456789ABCDEF0ull, 0x7FFFFFFFFFFFFFFFull,
    0x8000000000000000ull, 0x8000000000000001ull, 0xFFFFFFFF00000000ull, 0xDEADBEEFCAFEBABEull, 0xFFFFFFFFFFFFFFF9ull,
    0xFFFFFFFFFFFFFFFDull, 0xFFFFFFFFFFFFFFFEull, 0xFFFFFFFFFFFFFFFFull,
};
static const uint16_t kHalfwordDivisors[] = {0x0001, 0x0003, 0x000A, 0x0BB8, 0x7FFF, 0x8000, 0xFFFF, 0xFFFD};

#define COUNT(a) (sizeof(a) / sizeof((a)[0]))

static void line(const char* op, uint64_t a, uint64_t b, uint64_t r) {
    printf("%s %016llx %016llx %016llx\n", op, (unsigned long long)a, (unsigned long long)b, (unsigned long long)r);
}

int main(void) {
    volatile uint64_t va, vb;
    for (unsigned i = 0; i < COUNT(kValues); ++i) {
        for (unsigned j = 0; j < COUNT(kValues); ++j) {
            va = kValues[i];
            vb = kValues[j];
            uint64_t a = va, b = vb;
            unsigned shift = (unsigned)b & 63u;
            line("mul", a, b, a * b);
            line("shl", a, b, a << shift);
            line("lshr", a, b, a >> shift);
            line("ashr", a, b, (uint64_t)((int64_t)a >> shift));
            if (b == 0) continue;
            line("udiv", a, b, a / b);
            line("urem", a, b, a % b);
            if ((int64_t)a == INT64_MIN && (int64_t)b == -1) continue;
            line("sdiv", a, b, (uint64_t)((int64_t)a / (int64_t)b));
            line("srem", a, b, (uint64_t)((int64_t)a % (int64_t)b));
        }
        for (unsigned j = 0; j < COUNT(kHalfwordDivisors); ++j) {
            va = kValues[i];
            vb = (uint64_t)(int64_t)(int16_t)kHalfwordDivisors[j];
            uint64_t a = va, d = vb;
            line("udivh", a, kHalfwordDivisors[j], a / d);
            line("uremh", a, kHalfwordDivisors[j], a % d);
        }
    }
    return 0;
}
