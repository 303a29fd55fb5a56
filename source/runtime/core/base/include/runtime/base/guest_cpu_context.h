#pragma once
// The MIPS register file that every translated guest function receives, and the one
// signature all of them share.
#include <cstdint>
#include <cstring>

namespace runtime {

struct GuestCpuContext {
    std::uint64_t r[32];
    std::uint64_t f[32];
    // Two further words the translated code does not use; kept so the layout matches.
    std::uint64_t hi;
    std::uint64_t lo;
    // Storage of the odd-numbered single-precision registers: odd register n lives at
    // f_odd + 8 * (n - 1). With the FR bit clear this is the upper half of slot 0, so
    // register 2k+1 is the upper half of slot 2k; with FR set it is slot 1.
    std::uint8_t* f_odd;
    std::uint32_t status;
    std::uint8_t fr_mode;
};

using RecompiledFunction = void (*)(std::uint8_t* rdram, GuestCpuContext* ctx);

// Register numbers of the o32 convention.
enum GuestRegister : int {
    kZero = 0,
    kAt = 1,
    kV0 = 2,
    kV1 = 3,
    kA0 = 4,
    kA1 = 5,
    kA2 = 6,
    kA3 = 7,
    kT0 = 8,
    kT1 = 9,
    kT2 = 10,
    kT3 = 11,
    kT4 = 12,
    kT5 = 13,
    kT6 = 14,
    kT7 = 15,
    kS0 = 16,
    kS1 = 17,
    kS2 = 18,
    kS3 = 19,
    kS4 = 20,
    kS5 = 21,
    kS6 = 22,
    kS7 = 23,
    kT8 = 24,
    kT9 = 25,
    kK0 = 26,
    kK1 = 27,
    kGp = 28,
    kSp = 29,
    kFp = 30,
    kRa = 31,
};

inline std::uint8_t* fr_clear_odd_view(GuestCpuContext& ctx) { return reinterpret_cast<std::uint8_t*>(&ctx.f[0]) + 4; }
inline std::uint8_t* fr_set_odd_view(GuestCpuContext& ctx) { return reinterpret_cast<std::uint8_t*>(&ctx.f[1]); }

// A context as a new guest thread gets it: all zero, odd view at the FR-clear position.
inline void reset_context(GuestCpuContext& ctx) {
    std::memset(&ctx, 0, sizeof(ctx));
    ctx.f_odd = fr_clear_odd_view(ctx);
    ctx.fr_mode = 0;
}

// Single-precision register n as raw bits, honouring the odd-register view.
inline std::uint32_t fpr_bits(const GuestCpuContext& ctx, int n) {
    std::uint32_t bits;
    if ((n & 1) != 0) {
        std::memcpy(&bits, ctx.f_odd + 8 * (n - 1), sizeof(bits));
    } else {
        std::memcpy(&bits, &ctx.f[n], sizeof(bits));
    }
    return bits;
}
inline void set_fpr_bits(GuestCpuContext& ctx, int n, std::uint32_t bits) {
    if ((n & 1) != 0) {
        std::memcpy(ctx.f_odd + 8 * (n - 1), &bits, sizeof(bits));
    } else {
        std::memcpy(&ctx.f[n], &bits, sizeof(bits));
    }
}
inline float fpr_float(const GuestCpuContext& ctx, int n) {
    std::uint32_t bits = fpr_bits(ctx, n);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
inline void set_fpr_float(GuestCpuContext& ctx, int n, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    set_fpr_bits(ctx, n, bits);
}

// Double-precision register n (even). With FR clear a double spans the pair n, n+1
// (low word in n); with FR set it is slot n.
inline double fpr_double(const GuestCpuContext& ctx, int n) {
    std::uint64_t bits;
    if (ctx.fr_mode != 0) {
        bits = ctx.f[n];
    } else {
        bits = (static_cast<std::uint64_t>(fpr_bits(ctx, n + 1)) << 32) | fpr_bits(ctx, n);
    }
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
inline void set_fpr_double(GuestCpuContext& ctx, int n, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    if (ctx.fr_mode != 0) {
        ctx.f[n] = bits;
    } else {
        set_fpr_bits(ctx, n, static_cast<std::uint32_t>(bits));
        set_fpr_bits(ctx, n + 1, static_cast<std::uint32_t>(bits >> 32));
    }
}

}  // namespace runtime
