/*
 * Gives the synthetic game its two angle factors, each as a guest image at the address its game
 * symbol names.
 */
#include "tests/support/synthetic_game/synthetic_angles.h"

#include <cstring>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"

namespace test_support::angles {

void place_section0_data(SyntheticRom& rom) {
    std::uint64_t bits;
    std::memcpy(&bits, &kDegreesToRadians, sizeof(bits));
    GuestImage factor(game::section0::kDegreesToRadians);
    // Upper word first, the order in which a big-endian machine holds the halves of a double.
    factor.u32(static_cast<std::uint32_t>(bits >> 32));
    factor.u32(static_cast<std::uint32_t>(bits));
    rom.place_section0(factor.base(), factor.bytes());
}

std::vector<GuestImage> main_section_data() {
    GuestImage factor(game::kFieldOfViewFactor);
    factor.f32(kRadiansToDegrees);
    return {factor};
}

}  // namespace test_support::angles
