/*
 * Patches the part tables and light sets into a state image the caller owns, and builds the
 * anchor's text as an image of its own. The two belong together: every name format patched in is a
 * pointer to the address where that text is built.
 */
#include "tests/support/synthetic_game/synthetic_vehicle_parts.h"

#include "game/symbols/first_overlay_globals.h"

namespace test_support::vehicle_parts {

namespace {

constexpr std::uint32_t kPartKinds = 5;
// 8 bytes of ambient and two lights of 16 bytes each; also the step from the first set to the
// second.
constexpr std::uint32_t kLightSetBytes = 40;
// A light set: the ambient colour (and its copy), then two lights of colour, copy and direction.
constexpr std::uint32_t kAmbient = 0;
constexpr std::uint32_t kFirstLight = 8;

void light_set(GuestImage& state, std::uint32_t at, std::uint8_t ambient) {
    for (std::uint32_t copy = 0; copy < 2; ++copy)
        for (std::uint32_t c = 0; c < 3; ++c) state.patch_u8(at + kAmbient + 4 * copy + c, ambient);
    // Writes bytes 8 to 10 and 12 to 14 only, so the direction and the second light keep what the
    // state already holds.
    for (std::uint32_t copy = 0; copy < 2; ++copy)
        for (std::uint32_t c = 0; c < 3; ++c) state.patch_u8(at + kFirstLight + 4 * copy + c, 0xFF);
}

}  // namespace

void patch_part_tables(GuestImage& state) {
    // The shared text has no conversion in it, so formatting it gives the same name for every
    // kind.
    for (std::uint32_t kind = 0; kind < kPartKinds; ++kind)
        state.patch_u32(game::kFePartNameFormats + 4 * kind, game::kFePartAnchorName);
    for (std::uint32_t slot = 0; slot < std::size(kSlotKinds); ++slot)
        state.patch_u16(game::kFePartSlotKinds + 2 * slot, static_cast<std::uint16_t>(kSlotKinds[slot]));
    light_set(state, game::g_fe_part_lights.address, 0x40);
    light_set(state, game::g_fe_part_lights.address + kLightSetBytes, 0x80);
}

GuestImage anchor_name() {
    GuestImage image(game::kFePartAnchorName);
    for (const char* c = kPieceName; *c != 0; ++c) image.u8(static_cast<std::uint8_t>(*c));
    image.u8(0);
    return image;
}

}  // namespace test_support::vehicle_parts
