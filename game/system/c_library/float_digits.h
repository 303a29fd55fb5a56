#pragma once
// The floating-point side of formatted output: the digit generator, its rounding of the
// digit text, the exponent writer and the double helpers they stand on.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Conversion flags of one formatted field.
namespace format_flags {
inline constexpr std::uint32_t kLong = 0x01;
inline constexpr std::uint32_t kLongDouble = 0x02;
inline constexpr std::uint32_t kShort = 0x04;
inline constexpr std::uint32_t kAlternate = 0x08;
inline constexpr std::uint32_t kLeftJustify = 0x10;
inline constexpr std::uint32_t kZeroPad = 0x20;
inline constexpr std::uint32_t kHexPrefix = 0x40;
}  // namespace format_flags

// Guest functions.
void fcvt_float_digits(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fcvt_round(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fcvt_exponent(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void modf(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void double_is_nan(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void double_is_inf(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// The same for resident code. Texts live in guest memory between guest addresses.
double guest_modf(double value, double& integral);
bool guest_double_is_nan(double value);
bool guest_double_is_inf(double value);

// Writes the digits of |value| for conversion `conversion` (e, E, f, g, G) into
// [start, end); returns the text length. The text begins at start + 1, or at start when
// rounding added a leading digit. `sign` becomes '-' for a negative value that does not
// print as zero, else 0. Nothing is written at or past `end`.
std::uint32_t format_float_digits(std::uint8_t* rdram, double value, std::int32_t precision, std::uint32_t flags,
                                  std::uint8_t& sign, std::uint8_t conversion, std::uint32_t start, std::uint32_t end);

// Rounds the digit text [start, last_digit] by the next digit (from `fraction`, or
// `next_digit` when the fraction is 0); returns the new start. With an exponent, a carry
// out of the first digit raises it instead of adding a digit.
std::uint32_t round_digit_text(std::uint8_t* rdram, double fraction, std::int32_t* exponent, std::uint32_t start,
                               std::uint32_t last_digit, std::uint8_t next_digit, std::uint8_t& sign);

// Writes `letter`, the exponent's sign and at least two digits at `at`; returns the
// address after them.
std::uint32_t write_exponent(std::uint8_t* rdram, std::uint32_t at, std::int32_t exponent, std::uint8_t letter);

runtime::GuestFunctionRows float_digit_rows();

}  // namespace game
