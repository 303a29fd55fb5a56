// 64-bit integer <-> float conversions of the guest's support library.
//
// Float to integer truncates; a value outside the signed 64-bit range (and NaN) gives the
// most negative value, which the unsigned forms then turn into all ones, as does any
// negative result. Integer to float rounds in the calling thread's mode. The unsigned
// forms convert as signed and, when the top bit is set, add 2^32 (not 2^64): that is what
// the console computes, and the port keeps its results.
#include "game/system/c_library/integer_float_conversion.h"

#include <array>
#include <cmath>
#include <limits>

#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::int64_t kOutOfRangeS64 = std::numeric_limits<std::int64_t>::min();
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr std::uint64_t kAllOnes = ~0ull;

std::int64_t truncate_to_s64(double value) {
    if (std::isnan(value)) return kOutOfRangeS64;
    const double whole = std::trunc(value);
    if (whole < -kTwoTo63 || whole >= kTwoTo63) return kOutOfRangeS64;
    return static_cast<std::int64_t>(whole);
}

std::uint64_t truncate_to_u64(double value) {
    const std::int64_t converted = truncate_to_s64(value);
    return converted < 0 ? kAllOnes : static_cast<std::uint64_t>(converted);
}

std::int64_t pair_argument(const runtime::GuestCpuContext* ctx) {
    const auto high = static_cast<std::uint32_t>(ctx->r[runtime::kA0]);
    const auto low = static_cast<std::uint32_t>(ctx->r[runtime::kA1]);
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

bool top_bit_set(std::int64_t value) { return value < 0; }

}  // namespace

void double_to_s64(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    runtime::return_u64(ctx, static_cast<std::uint64_t>(truncate_to_s64(runtime::fpr_double(*ctx, 12))));
}

void float_to_s64(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    runtime::return_u64(ctx, static_cast<std::uint64_t>(truncate_to_s64(runtime::fpr_float(*ctx, 12))));
}

// The console flips the rounding mode to toward-zero around a signed conversion and puts
// it back; converting with truncation directly leaves the mode untouched just the same.
void double_to_u64(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    runtime::return_u64(ctx, truncate_to_u64(runtime::fpr_double(*ctx, 12)));
}

void float_to_u64(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    runtime::return_u64(ctx, truncate_to_u64(runtime::fpr_float(*ctx, 12)));
}

void s64_to_double(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    runtime::return_f64(ctx, static_cast<double>(pair_argument(ctx)));
}

void s64_to_float(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    runtime::return_f32(ctx, static_cast<float>(pair_argument(ctx)));
}

void u64_to_double(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    const std::int64_t value = pair_argument(ctx);
    double result = static_cast<double>(value);
    if (top_bit_set(value)) result = result + 4294967296.0;
    runtime::return_f64(ctx, result);
}

void u64_to_float(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    const std::int64_t value = pair_argument(ctx);
    float result = static_cast<float>(value);
    if (top_bit_set(value)) result = result + 4294967296.0f;
    runtime::return_f32(ctx, result);
}

runtime::GuestFunctionRows integer_float_conversion_rows() {
    static constexpr std::array<runtime::GuestFunctionRow, 8> kRows = {{
        {routine::double_to_s64, double_to_s64, 0x1C},
        {routine::float_to_s64, float_to_s64, 0x1C},
        {routine::double_to_u64, double_to_u64, 0xA0},
        {routine::float_to_u64, float_to_u64, 0x9C},
        {routine::s64_to_double, s64_to_double, 0x18},
        {routine::s64_to_float, s64_to_float, 0x18},
        {routine::u64_to_double, u64_to_double, 0x34},
        {routine::u64_to_float, u64_to_float, 0x34},
    }};
    return kRows;
}

}  // namespace game
