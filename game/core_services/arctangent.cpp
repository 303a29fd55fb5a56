// Arctangents in single precision, each operation in the game's order. atan2 treats an x too
// small to change y as zero, and -0.0 for y as not negative.
#include "game/core_services/arctangent.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace k = arctangent_constants;

float coefficient(const std::uint8_t* rdram, std::uint32_t index) {
    return mem_f32(rdram, arctangent_constants::kCoefficients + 4 * index);
}

// The result is x times a ratio of two polynomials in x squared, which makes the function odd.
// Both polynomials start with K(0), so near zero the ratio tends to 1 and the result to x. The
// denominator's highest term has an implied coefficient of 1. Regrouping the nested sums would
// change the rounding.
float atan_rational(const std::uint8_t* rdram, float x) {
    const float t = x * x;
    auto K = [rdram](std::uint32_t i) { return coefficient(rdram, i); };
    const float numerator = K(0) + t * (K(4) + t * (K(3) + t * (K(2) + t * K(1))));
    const float denominator = K(0) + t * (K(8) + t * (K(7) + t * (K(6) + t * (K(5) + t))));
    return x * (numerator / denominator);
}

}  // namespace

float guest_atanf_nonnegative(const std::uint8_t* rdram, float x) {
    if (mem_f32(rdram, arctangent_constants::kLowLimit) > x) return atan_rational(rdram, x);
    // An argument equal to either limit belongs to the middle range below, and so does a NaN,
    // which fails both comparisons.
    if (x > mem_f32(rdram, arctangent_constants::kHighLimit))
        return mem_f32(rdram, arctangent_constants::kHalfPi) - atan_rational(rdram, 1.0f / x);
    // The middle range is reduced around 1: x = 1 gives a reduced argument of 0, so the result is
    // exactly the quarter-pi constant.
    return mem_f32(rdram, arctangent_constants::kQuarterPi) + atan_rational(rdram, (x - 1.0f) / (x + 1.0f));
}

float guest_atanf(const std::uint8_t* rdram, float x) {
    if (x > 0.0f) return guest_atanf_nonnegative(rdram, x);
    // Zero also comes this way; the two negations cancel.
    return -guest_atanf_nonnegative(rdram, -x);
}

float guest_atan2f(const std::uint8_t* rdram, float y, float x) {
    // With y = 1.0 and x = 1e-9 the sum rounds back to 1.0, so a constant is returned and y / x is
    // never formed. If y is zero, x must be zero too.
    if (y + x == y) {
        if (y == 0.0f) return 0.0f;
        return mem_f32(rdram, y > 0.0f ? arctangent_constants::kAtan2PositiveY : arctangent_constants::kAtan2NegativeY);
    }
    if (!(x < 0.0f)) {
        if (y > 0.0f) return guest_atanf(rdram, y / x);
        return -guest_atanf(rdram, -y / x);
    }
    // In both remaining cases the quotient is not negative, so the non-negative routine is enough.
    // For x = -1, y = 1 gives pi - pi/4 and y = -1 gives -pi + pi/4.
    if (y >= 0.0f) return mem_f32(rdram, arctangent_constants::kAtan2Pi) - guest_atanf_nonnegative(rdram, -y / x);
    return mem_f32(rdram, arctangent_constants::kAtan2MinusPi) + guest_atanf_nonnegative(rdram, y / x);
}

void atanf_poly(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, atan_rational(rdram, runtime::fpr_float(*ctx, 12)));
}

void atanf_nonnegative(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, guest_atanf_nonnegative(rdram, runtime::fpr_float(*ctx, 12)));
}

void atanf(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, guest_atanf(rdram, runtime::fpr_float(*ctx, 12)));
}

void atan2f(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, guest_atan2f(rdram, runtime::fpr_float(*ctx, 12), runtime::fpr_float(*ctx, 14)));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kArctangentRows[] = {
    {routine::atanf_poly, atanf_poly, 0},
    {routine::atanf_nonnegative, atanf_nonnegative, 0},
    {routine::atanf, atanf, 0},
    {routine::atan2f, atan2f, 0},
};

}  // namespace

runtime::GuestFunctionRows arctangent_rows() { return kArctangentRows; }

}  // namespace game
