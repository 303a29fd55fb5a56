#pragma once
// Integer division as the console performs it.
//
// The console's divide instructions never trap: a zero divisor and the one overflowing
// signed case leave defined values in lo (quotient) and hi (remainder), where the host
// would raise a fault or hit undefined behaviour. Every integer division of guest code
// whose divisor is not a known non-zero constant goes through these helpers.
//
// 32-bit (div / divu):
//   x / 0           -> quotient (x >= 0 ? -1 : 1) signed, 0xFFFFFFFF unsigned; remainder x
//   INT32_MIN / -1  -> quotient INT32_MIN, remainder 0
// 64-bit values follow the same rules widened to 64 bits.
#include <cstdint>
#include <limits>

namespace runtime {

template <typename T>
struct GuestQuotient {
    T quotient;   // lo
    T remainder;  // hi
};

template <typename T>
constexpr GuestQuotient<T> guest_divide_signed(T dividend, T divisor) {
    if (divisor == 0) return {static_cast<T>(dividend >= 0 ? -1 : 1), dividend};
    if (dividend == std::numeric_limits<T>::min() && divisor == -1) return {dividend, 0};
    return {static_cast<T>(dividend / divisor), static_cast<T>(dividend % divisor)};
}

template <typename T>
constexpr GuestQuotient<T> guest_divide_unsigned(T dividend, T divisor) {
    if (divisor == 0) return {std::numeric_limits<T>::max(), dividend};
    return {static_cast<T>(dividend / divisor), static_cast<T>(dividend % divisor)};
}

// div
constexpr GuestQuotient<std::int32_t> guest_div(std::int32_t dividend, std::int32_t divisor) {
    return guest_divide_signed(dividend, divisor);
}
// divu
constexpr GuestQuotient<std::uint32_t> guest_divu(std::uint32_t dividend, std::uint32_t divisor) {
    return guest_divide_unsigned(dividend, divisor);
}
// ddiv, and 64-bit division of 32-bit code
constexpr GuestQuotient<std::int64_t> guest_div64(std::int64_t dividend, std::int64_t divisor) {
    return guest_divide_signed(dividend, divisor);
}
// ddivu
constexpr GuestQuotient<std::uint64_t> guest_divu64(std::uint64_t dividend, std::uint64_t divisor) {
    return guest_divide_unsigned(dividend, divisor);
}

}  // namespace runtime
