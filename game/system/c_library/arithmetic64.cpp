// 64-bit shifts, products, quotients and remainders for 32-bit guest code. Results wrap
// modulo 2^64; a shift counts only the low six bits of the second operand's low word.
//
// Division by zero is not tested for by the console's routines and no caller does it;
// here it gives the console's divide-instruction results (see guest_division.h) rather
// than a host fault. The one overflowing signed case, the most negative value over -1,
// stops the program at the guest's own break, as on the console.
#include "game/system/c_library/arithmetic64.h"

#include <array>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/fatal_exit.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

constexpr std::int64_t kMostNegative = static_cast<std::int64_t>(0x8000000000000000ull);

std::uint64_t register_pair(const GuestCpuContext* ctx, int high_register) {
    const auto high = static_cast<std::uint32_t>(ctx->r[high_register]);
    const auto low = static_cast<std::uint32_t>(ctx->r[high_register + 1]);
    return (static_cast<std::uint64_t>(high) << 32) | low;
}
std::uint64_t first_operand(const GuestCpuContext* ctx) { return register_pair(ctx, runtime::kA0); }
std::uint64_t second_operand(const GuestCpuContext* ctx) { return register_pair(ctx, runtime::kA2); }
std::int64_t as_signed(std::uint64_t value) { return static_cast<std::int64_t>(value); }
std::uint64_t as_unsigned(std::int64_t value) { return static_cast<std::uint64_t>(value); }

unsigned shift_count(const GuestCpuContext* ctx) { return static_cast<unsigned>(ctx->r[runtime::kA3]) & 63u; }

void break_on_overflow(std::int64_t dividend, std::int64_t divisor, std::uint32_t break_address) {
    if (dividend == kMostNegative && divisor == -1) runtime::do_break(break_address);
}

// The remainder takes the divisor's sign: -7 mod 3 = 2, 7 mod -3 = -2.
std::int64_t remainder_with_divisor_sign(std::int64_t remainder, std::int64_t divisor) {
    if ((remainder < 0 && divisor > 0) || (remainder > 0 && divisor < 0)) {
        return as_signed(as_unsigned(remainder) + as_unsigned(divisor));
    }
    return remainder;
}

}  // namespace

void s64_shift_left(std::uint8_t*, GuestCpuContext* ctx) {
    runtime::return_u64(ctx, first_operand(ctx) << shift_count(ctx));
}

void s64_shift_right(std::uint8_t*, GuestCpuContext* ctx) {
    runtime::return_u64(ctx, as_unsigned(as_signed(first_operand(ctx)) >> shift_count(ctx)));
}

void u64_shift_right(std::uint8_t*, GuestCpuContext* ctx) {
    runtime::return_u64(ctx, first_operand(ctx) >> shift_count(ctx));
}

void s64_multiply(std::uint8_t*, GuestCpuContext* ctx) {
    runtime::return_u64(ctx, first_operand(ctx) * second_operand(ctx));
}

void u64_divide(std::uint8_t*, GuestCpuContext* ctx) {
    runtime::return_u64(ctx, runtime::guest_divu64(first_operand(ctx), second_operand(ctx)).quotient);
}

void u64_remainder(std::uint8_t*, GuestCpuContext* ctx) {
    runtime::return_u64(ctx, runtime::guest_divu64(first_operand(ctx), second_operand(ctx)).remainder);
}

void s64_divide(std::uint8_t*, GuestCpuContext* ctx) {
    const std::int64_t dividend = as_signed(first_operand(ctx));
    const std::int64_t divisor = as_signed(second_operand(ctx));
    break_on_overflow(dividend, divisor, kSignedDivideBreak);
    runtime::return_u64(ctx, as_unsigned(runtime::guest_div64(dividend, divisor).quotient));
}

void s64_modulo(std::uint8_t*, GuestCpuContext* ctx) {
    const std::int64_t dividend = as_signed(first_operand(ctx));
    const std::int64_t divisor = as_signed(second_operand(ctx));
    break_on_overflow(dividend, divisor, kSignedModuloBreak);
    const std::int64_t remainder = runtime::guest_div64(dividend, divisor).remainder;
    runtime::return_u64(ctx, as_unsigned(remainder_with_divisor_sign(remainder, divisor)));
}

// a0 where the quotient goes, a1 where the remainder goes, a2:a3 the dividend; the divisor
// is the halfword at sp+18 (the low half of the fifth argument word), sign-extended.
void u64_divide_remainder_u16(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto halfword = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 4) & 0xFFFFu);
    const auto divisor = as_unsigned(static_cast<std::int64_t>(halfword));
    const auto result = runtime::guest_divu64(second_operand(ctx), divisor);
    runtime::write_u64(rdram, runtime::guest_address(ctx->r[runtime::kA0]), result.quotient);
    runtime::write_u64(rdram, runtime::guest_address(ctx->r[runtime::kA1]), result.remainder);
}

runtime::GuestFunctionRows arithmetic64_rows() {
    static constexpr std::array<runtime::GuestFunctionRow, 10> kRows = {{
        {routine::s64_shift_left, s64_shift_left, 0x2C},
        {routine::s64_shift_right, s64_shift_right, 0x2C},
        {routine::u64_shift_right, u64_shift_right, 0x2C},
        {routine::s64_multiply, s64_multiply, 0x30},
        {routine::u64_divide, u64_divide, 0x3C},
        {routine::u64_remainder, u64_remainder, 0x3C},
        {routine::u64_remainder_8000D9C0, u64_remainder, 0x3C},
        {routine::s64_divide, s64_divide, 0x5C},
        {routine::s64_modulo, s64_modulo, 0x9C},
        {routine::u64_divide_remainder_u16, u64_divide_remainder_u16, 0x60},
    }};
    return kRows;
}

}  // namespace game
