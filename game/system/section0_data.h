#pragma once
// Constants of section 0's data that the library routines read from guest memory. The
// bytes come from the ROM; the code never carries its own copies of them.
#include <cstdint>

namespace game::section0 {

// sinf
inline constexpr std::uint32_t kSinCoefficients = 0x8002D758u;  // doubles P1..P4
inline constexpr std::uint32_t kSinInversePi = 0x8002D778u;     // double
inline constexpr std::uint32_t kSinPiHigh = 0x8002D780u;        // double
inline constexpr std::uint32_t kSinPiLow = 0x8002D788u;         // double
inline constexpr std::uint32_t kSinZero = 0x8002D790u;          // float
// cosf
inline constexpr std::uint32_t kCosCoefficients = 0x8002D7A8u;  // doubles P1..P4
inline constexpr std::uint32_t kCosInversePi = 0x8002D7C8u;     // double
inline constexpr std::uint32_t kCosPiHigh = 0x8002D7D0u;        // double
inline constexpr std::uint32_t kCosPiLow = 0x8002D7D8u;         // double
inline constexpr std::uint32_t kCosZero = 0x8002D7E0u;          // float
// sinf and cosf of a NaN
inline constexpr std::uint32_t kQuietNan = 0x8002D880u;  // float

// Degrees to radians for the perspective projection.
inline constexpr std::uint32_t kDegreesToRadians = 0x8002D7F0u;  // double

// Formatted output
inline constexpr std::uint32_t kBlankPadding = 0x8002D4D0u;            // 16 blanks
inline constexpr std::uint32_t kZeroPadding = 0x8002D4E0u;             // 16 '0'
inline constexpr std::uint32_t kInfinityText = 0x8002D4F0u;            // 3 characters
inline constexpr std::uint32_t kNanText = 0x8002D4F4u;                 // 3 characters
inline constexpr std::uint32_t kPointerDigits = 0x8002D4F8u;           // 16 hex digits
inline constexpr std::uint32_t kNullStringText = 0x8002D50Cu;          // NUL-terminated
inline constexpr std::uint32_t kUpperHexDigits = 0x8002D514u;          // 16 hex digits
inline constexpr std::uint32_t kLowerHexDigits = 0x8002D528u;          // 16 hex digits
inline constexpr std::uint32_t kIntegerDigitBias = 0x8002D6C0u;        // double
inline constexpr std::uint32_t kExponentStyleThreshold = 0x8002D6C8u;  // double

inline constexpr std::uint32_t kPaddingTextLength = 16;

}  // namespace game::section0
