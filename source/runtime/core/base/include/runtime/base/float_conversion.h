#pragma once
// Float-to-integer conversion of guest code, and the per-thread rounding mode.
//
// The rounding mode belongs to each guest thread. Every guest thread runs on its own host
// thread, so the mode is kept per host thread and is also applied to the host's floating
// point environment, which makes guest arithmetic (compiled with -frounding-math) round the
// same way. Conversions never hit C++ undefined behaviour: NaN and values outside the
// target range give the console's default result, the largest positive value.
#include <cstdint>

namespace runtime {

// The FCSR rounding-mode field (bits 0-1).
enum class GuestRoundingMode : std::uint32_t {
    Nearest = 0,  // to nearest, ties to even
    TowardZero = 1,
    TowardPlus = 2,
    TowardMinus = 3,
};

void set_guest_rounding_mode(GuestRoundingMode mode);
GuestRoundingMode guest_rounding_mode();

inline constexpr std::int32_t kInvalidConversionS32 = 0x7FFFFFFF;
inline constexpr std::int64_t kInvalidConversionS64 = 0x7FFFFFFFFFFFFFFFll;

// Rounds `value` to an integral double in the given mode.
double round_in_mode(double value, GuestRoundingMode mode);

// cvt.w.s / cvt.w.d: rounds in the calling thread's mode.
std::int32_t guest_convert_to_s32(double value);
// cvt.l.s / cvt.l.d.
std::int64_t guest_convert_to_s64(double value);
// trunc.w / round.w / ceil.w / floor.w: an explicit mode regardless of the thread's.
std::int32_t guest_convert_to_s32(double value, GuestRoundingMode mode);
std::int64_t guest_convert_to_s64(double value, GuestRoundingMode mode);

}  // namespace runtime
