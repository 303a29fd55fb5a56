/* Prints what the MIPS FPU gives for float-to-word conversions in every rounding mode,
   one result per line:
     <mode> <instruction> <input bits> <result>   (input bits hex: 8 digits for .s, 16 for .d)
   The rounding mode is set in the FCSR; invalid-operation traps stay disabled, so NaN and
   out-of-range inputs give the FPU's default result. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* The low two bits of control register 31 select the rounding: 0 nearest, 1 toward zero, 2 up, 3
   down. The write replaces the whole register, so it also clears the sticky flags and the trap
   enables. */
static void set_rounding_mode(unsigned mode) { __asm__ volatile("ctc1 %0, $31" : : "r"(mode)); }

/* A .w conversion leaves integer bits in a floating-point register, and mfc1 moves them out
   unchanged. scratch is a float only to reserve such a register; reading it as a float would be
   meaningless. The asm depends on the rounding mode, which its operands do not mention, so
   volatile is what keeps it in order after set_rounding_mode. */
#define SINGLE_CONVERSION(name, insn)                                                                \
    static int32_t name(float value) {                                                               \
        float scratch;                                                                               \
        int32_t result;                                                                              \
        __asm__ volatile(insn " %1, %2\n\tmfc1 %0, %1" : "=r"(result), "=&f"(scratch) : "f"(value)); \
        return result;                                                                               \
    }
/* Same steps for a double input; scratch stays a float because the result is still a single word. */
#define DOUBLE_CONVERSION(name, insn)                                                                \
    static int32_t name(double value) {                                                              \
        float scratch;                                                                               \
        int32_t result;                                                                              \
        __asm__ volatile(insn " %1, %2\n\tmfc1 %0, %1" : "=r"(result), "=&f"(scratch) : "f"(value)); \
        return result;                                                                               \
    }

/* cvt rounds by the mode in the FCSR, while trunc, round, ceil and floor ignore it and use their
   own. */
SINGLE_CONVERSION(cvt_w_s, "cvt.w.s")
SINGLE_CONVERSION(trunc_w_s, "trunc.w.s")
SINGLE_CONVERSION(round_w_s, "round.w.s")
SINGLE_CONVERSION(ceil_w_s, "ceil.w.s")
SINGLE_CONVERSION(floor_w_s, "floor.w.s")
DOUBLE_CONVERSION(cvt_w_d, "cvt.w.d")
DOUBLE_CONVERSION(trunc_w_d, "trunc.w.d")
DOUBLE_CONVERSION(round_w_d, "round.w.d")
DOUBLE_CONVERSION(ceil_w_d, "ceil.w.d")
DOUBLE_CONVERSION(floor_w_d, "floor.w.d")

static const uint32_t kSingles[] = {
    0x00000000u,
    0x80000000u,
    0x3F000000u /* 0.5 */,
    0x3FC00000u /* 1.5 */,
    0x40200000u /* 2.5 */,
    0xBF000000u,
    0xBFC00000u,
    0xC0200000u,
    0x3EFFFFFFu /* 0.49999997 */,
    0x406CCCCDu /* 3.7 */,
    0xC06CCCCDu,
    0x00000001u /* smallest denormal */,
    0x4EFFFFFFu /* 2147483520 */,
    0x4F000000u /* 2^31 */,
    0xCF000000u /* -2^31 */,
    0xCF000001u /* below -2^31 */,
    0x501502F9u /* 1e10 */,
    0xD01502F9u,
    0x7F800000u /* inf */,
    0xFF800000u,
    0x7FC00000u /* NaN */,
    0x7FBFFFFFu,
    0xFFC00000u,
};
/* Doubles can hold fractions right at the edge of the 32-bit range, where floats near 2^31 are at
   least 128 apart. 2147483647.5 rounds to 2^31 under nearest and is out of range, but truncates to
   2147483647. -2147483648.5 rounds to the even -2147483648 under nearest and fits, but its floor
   does not. */
static const uint64_t kDoubles[] = {
    0x0000000000000000ull,
    0x8000000000000000ull,
    0x3FE0000000000000ull /* 0.5 */,
    0x3FF8000000000000ull /* 1.5 */,
    0x4004000000000000ull /* 2.5 */,
    0xBFE0000000000000ull,
    0xBFF8000000000000ull,
    0xC004000000000000ull,
    0x41DFFFFFFFE00000ull /* 2147483647.5 */,
    0x41DFFFFFFFD9999Aull /* 2147483647.4 */,
    0x41DFFFFFFFC00000ull /* 2147483647 */,
    0x41E0000000000000ull /* 2^31 */,
    0xC1E0000000000000ull /* -2^31 */,
    0xC1E0000000100000ull /* -2147483648.5 */,
    0xC1E00000000CCCCDull /* -2147483648.4 */,
    0xC1E0000000200000ull /* -2147483649 */,
    0x4330000000000001ull /* 2^52 + 1 */,
    0x7E37E43C8800759Cull /* 1e300 */,
    0x7FF0000000000000ull,
    0xFFF0000000000000ull,
    0x7FF8000000000000ull,
    0x7FF7FFFFFFFFFFFFull,
    0x0000000000000001ull,
};

/* Works on true arrays only; a pointer would give a wrong count. */
#define COUNT(a) (sizeof(a) / sizeof((a)[0]))

int main(void) {
    /* Each mode covers all 46 inputs with five instructions, 230 lines, so the program prints 920
       in total. */
    for (unsigned mode = 0; mode < 4; ++mode) {
        for (unsigned i = 0; i < COUNT(kSingles); ++i) {
            volatile float value;
            float f;
            /* Copies the bits instead of converting the number, since the tables hold encodings,
               among them NaNs and negative zero. */
            memcpy(&f, &kSingles[i], sizeof(f));
            value = f;
            set_rounding_mode(mode);
            /* The order must match names below, because the print loop pairs result and
               instruction by index. */
            int32_t results[5] = {cvt_w_s(value), trunc_w_s(value), round_w_s(value), ceil_w_s(value),
                                  floor_w_s(value)};
            /* Returns to nearest before printf, so the library does not run under the mode being
               tested. */
            set_rounding_mode(0);
            static const char* names[5] = {"cvt.w.s", "trunc.w.s", "round.w.s", "ceil.w.s", "floor.w.s"};
            for (unsigned k = 0; k < 5; ++k)
                printf("%u %s %08x %08x\n", mode, names[k], kSingles[i], (uint32_t)results[k]);
        }
        for (unsigned i = 0; i < COUNT(kDoubles); ++i) {
            volatile double value;
            double d;
            memcpy(&d, &kDoubles[i], sizeof(d));
            value = d;
            set_rounding_mode(mode);
            /* Same order rule as for the singles: results[k] belongs to names[k]. */
            int32_t results[5] = {cvt_w_d(value), trunc_w_d(value), round_w_d(value), ceil_w_d(value),
                                  floor_w_d(value)};
            set_rounding_mode(0);
            static const char* names[5] = {"cvt.w.d", "trunc.w.d", "round.w.d", "ceil.w.d", "floor.w.d"};
            /* The input is printed from the table, not from the converted variable, so the reader
               gets the exact bits. Its 16 digits go with the .d suffix, by which the reader
               chooses the width. */
            for (unsigned k = 0; k < 5; ++k)
                printf("%u %s %016llx %08x\n", mode, names[k], (unsigned long long)kDoubles[i], (uint32_t)results[k]);
        }
    }
    return 0;
}
