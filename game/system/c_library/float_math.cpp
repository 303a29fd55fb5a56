// Sine, cosine, square root and modff as section 0 of the game carries them.
//
// Sine and cosine reduce the argument by multiples of pi (split in a high and a low part
// for precision), then evaluate a short odd polynomial in double precision; every
// coefficient is read from section-0 data so results match the console bit for bit. Huge
// arguments give a stored zero, NaN a stored NaN. The final conversion to float, like all
// float arithmetic here, rounds in the calling guest thread's mode.
#include "game/system/c_library/float_math.h"

#include <array>
#include <cmath>
#include <cstring>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/section0_data.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

struct TrigConstants {
    std::uint32_t coefficients;
    std::uint32_t inverse_pi;
    std::uint32_t pi_high;
    std::uint32_t pi_low;
    std::uint32_t zero;
};

constexpr TrigConstants kSinConstants = {section0::kSinCoefficients, section0::kSinInversePi, section0::kSinPiHigh,
                                         section0::kSinPiLow, section0::kSinZero};
constexpr TrigConstants kCosConstants = {section0::kCosCoefficients, section0::kCosInversePi, section0::kCosPiHigh,
                                         section0::kCosPiLow, section0::kCosZero};

// Bits 22-30 of a float: the exponent and the top mantissa bit.
std::uint32_t exponent_and_top_bit(float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    return (bits >> 22) & 0x1FFu;
}

constexpr std::uint32_t kTinyArgument = 230;    // |x| < 1.5 * 2^-12
constexpr std::uint32_t kNoReduction = 255;     // |x| < 1.5
constexpr std::uint32_t kReducibleLimit = 310;  // |x| < 1.5 * 2^28

// dx + (dx * x^2) * (((P4 x^2 + P3) x^2 + P2) x^2 + P1)
double odd_polynomial(const std::uint8_t* rdram, const TrigConstants& k, double dx) {
    const double p1 = mem_f64(rdram, k.coefficients);
    const double p2 = mem_f64(rdram, k.coefficients + 8);
    const double p3 = mem_f64(rdram, k.coefficients + 16);
    const double p4 = mem_f64(rdram, k.coefficients + 24);
    const double xsq = dx * dx;
    const double poly = ((p4 * xsq + p3) * xsq + p2) * xsq + p1;
    return dx + (dx * xsq) * poly;
}

// The nearest integer of dn, halves away from zero, as the console's truncating convert.
std::int32_t nearest_multiple(double dn) {
    const double shifted = dn >= 0.0 ? dn + 0.5 : dn - 0.5;
    return runtime::guest_convert_to_s32(shifted, runtime::GuestRoundingMode::TowardZero);
}

double reduce_by_pi(const std::uint8_t* rdram, const TrigConstants& k, double dx, double multiple) {
    return (dx - multiple * mem_f64(rdram, k.pi_high)) - multiple * mem_f64(rdram, k.pi_low);
}

float out_of_range_result(const std::uint8_t* rdram, const TrigConstants& k, float x) {
    return std::isnan(x) ? mem_f32(rdram, section0::kQuietNan) : mem_f32(rdram, k.zero);
}

}  // namespace

float guest_sinf(const std::uint8_t* rdram, float x) {
    const std::uint32_t xpt = exponent_and_top_bit(x);
    const double dx = x;
    if (xpt < kNoReduction) {
        if (xpt < kTinyArgument) return x;
        return static_cast<float>(odd_polynomial(rdram, kSinConstants, dx));
    }
    if (xpt < kReducibleLimit) {
        const std::int32_t n = nearest_multiple(dx * mem_f64(rdram, kSinConstants.inverse_pi));
        const double reduced = reduce_by_pi(rdram, kSinConstants, dx, static_cast<double>(n));
        double result = odd_polynomial(rdram, kSinConstants, reduced);
        if ((n & 1) != 0) result = -result;
        return static_cast<float>(result);
    }
    return out_of_range_result(rdram, kSinConstants, x);
}

float guest_cosf(const std::uint8_t* rdram, float x) {
    const std::uint32_t xpt = exponent_and_top_bit(x);
    if (xpt < kReducibleLimit) {
        const double dx = x > 0.0f ? static_cast<double>(x) : -static_cast<double>(x);
        const double dn = dx * mem_f64(rdram, kCosConstants.inverse_pi) + 0.5;
        const std::int32_t n = nearest_multiple(dn);
        const double reduced = reduce_by_pi(rdram, kCosConstants, dx, static_cast<double>(n) - 0.5);
        double result = odd_polynomial(rdram, kCosConstants, reduced);
        if ((n & 1) != 0) result = -result;
        return static_cast<float>(result);
    }
    return out_of_range_result(rdram, kCosConstants, x);
}

float guest_sqrtf(float x) { return std::sqrt(x); }

void sinf(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_f32(ctx, guest_sinf(rdram, runtime::fpr_float(*ctx, 12)));
}

void cosf(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_f32(ctx, guest_cosf(rdram, runtime::fpr_float(*ctx, 12)));
}

void sqrtf(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    runtime::return_f32(ctx, guest_sqrtf(runtime::fpr_float(*ctx, 12)));
}

// f12 = x, a1 = where the integral part goes; f0 = the fraction. Both carry x's sign.
void modff(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    constexpr float kTwoTo23 = 8388608.0f;
    const float x = runtime::fpr_float(*ctx, 12);
    const std::uint32_t integral_address = runtime::guest_address(ctx->r[runtime::kA1]);
    const float magnitude = std::fabs(x);
    if (magnitude >= kTwoTo23) {
        runtime::write_f32(rdram, integral_address, x);
        runtime::return_f32(ctx, 0.0f);
        return;
    }
    float whole = (kTwoTo23 + magnitude) - kTwoTo23;
    if (whole > magnitude) whole = whole - 1.0f;
    const float integral = std::signbit(x) ? -whole : whole;
    runtime::write_f32(rdram, integral_address, integral);
    runtime::return_f32(ctx, x - integral);
}

// a0: the new control and status word; only its rounding-mode bits matter.
void fpu_set_control(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    const auto mode = static_cast<std::uint32_t>(ctx->r[runtime::kA0]) & 3u;
    runtime::set_guest_rounding_mode(static_cast<runtime::GuestRoundingMode>(mode));
}

runtime::GuestFunctionRows float_math_rows() {
    static constexpr std::array<runtime::GuestFunctionRow, 5> kRows = {{
        {routine::sinf, sinf, 0x1C0},
        {routine::cosf, cosf, 0x170},
        {routine::sqrtf, sqrtf, 0x8},
        {routine::modff, modff, 0x18C},
        {routine::fpu_set_control, fpu_set_control, 0x10},
    }};
    return kRows;
}

}  // namespace game
