// The guest compiler's float-to-unsigned sequence: a value below 2^31 is truncated as a signed
// word, a value from 2^31 is truncated after taking 2^31 off and gets the top bit back, and what
// the hardware cannot convert reads as the all-ones word it produces.
#include "game/system/c_library/float_to_unsigned.h"

#include "runtime/base/float_conversion.h"

namespace game {

std::uint32_t guest_float_to_unsigned(float value) {
    constexpr float kTwo31 = 2147483648.0f;
    constexpr std::uint32_t kTopBit = 1u << 31;
    if (value != value) return 0xFFFFFFFFu;
    if (value >= kTwo31) {
        const float rest = value - kTwo31;
        if (rest >= kTwo31) return 0xFFFFFFFFu;
        return static_cast<std::uint32_t>(runtime::guest_convert_to_s32(rest, runtime::GuestRoundingMode::TowardZero)) |
               kTopBit;
    }
    if (value <= -kTwo31) return 0xFFFFFFFFu;
    const std::int32_t truncated = runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
    return truncated < 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(truncated);
}

}  // namespace game
