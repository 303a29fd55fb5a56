/*
 * Rounds guest doubles and converts them to integers, either in a mode given by the caller or in
 * the calling thread's current mode. Setting that mode also sets the host's rounding, so ordinary
 * host arithmetic follows it. The conversions round explicitly first, then check the range, and
 * answer NaN or a value that does not fit with the invalid-conversion constant.
 */
#include "runtime/base/float_conversion.h"

#include <cfenv>
#include <cmath>

namespace runtime {

namespace {

thread_local GuestRoundingMode t_rounding_mode = GuestRoundingMode::Nearest;

int host_rounding(GuestRoundingMode mode) {
    switch (mode) {
        case GuestRoundingMode::TowardZero:
            return FE_TOWARDZERO;
        case GuestRoundingMode::TowardPlus:
            return FE_UPWARD;
        case GuestRoundingMode::TowardMinus:
            return FE_DOWNWARD;
        case GuestRoundingMode::Nearest:
            break;
    }
    return FE_TONEAREST;
}

double round_to_nearest_even(double value) {
    double below = std::floor(value);
    double fraction = value - below;  // exact: both are within one binade step
    if (fraction > 0.5) return below + 1.0;
    if (fraction < 0.5) return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

}  // namespace

void set_guest_rounding_mode(GuestRoundingMode mode) {
    t_rounding_mode = mode;
    std::fesetround(host_rounding(mode));
}

GuestRoundingMode guest_rounding_mode() { return t_rounding_mode; }

double round_in_mode(double value, GuestRoundingMode mode) {
    switch (mode) {
        case GuestRoundingMode::TowardZero:
            return std::trunc(value);
        case GuestRoundingMode::TowardPlus:
            return std::ceil(value);
        case GuestRoundingMode::TowardMinus:
            return std::floor(value);
        case GuestRoundingMode::Nearest:
            break;
    }
    return round_to_nearest_even(value);
}

std::int32_t guest_convert_to_s32(double value, GuestRoundingMode mode) {
    if (std::isnan(value)) return kInvalidConversionS32;
    double rounded = round_in_mode(value, mode);
    // Checked after rounding: in Nearest mode 2147483647.4 becomes 2147483647 and fits, while
    // 2147483647.5 becomes 2147483648 and does not.
    if (rounded < -2147483648.0 || rounded > 2147483647.0) return kInvalidConversionS32;
    return static_cast<std::int32_t>(rounded);
}

std::int64_t guest_convert_to_s64(double value, GuestRoundingMode mode) {
    if (std::isnan(value)) return kInvalidConversionS64;
    double rounded = round_in_mode(value, mode);
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0) return kInvalidConversionS64;
    return static_cast<std::int64_t>(rounded);
}

std::int32_t guest_convert_to_s32(double value) { return guest_convert_to_s32(value, t_rounding_mode); }
std::int64_t guest_convert_to_s64(double value) { return guest_convert_to_s64(value, t_rounding_mode); }

}  // namespace runtime
