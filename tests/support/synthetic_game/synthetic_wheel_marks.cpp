#include "tests/support/synthetic_game/synthetic_wheel_marks.h"

#include "game/symbols/main_section_globals.h"
#include "game/vehicle_simulation/vehicle_wheel_flags.h"

namespace test_support::wheel_marks {

namespace {

// The flag bit each tyre-effect channel raises past its first level (channels 0 and 1: the
// sideways forces, 2 and 3: the lengthways ones); none past the second, so that no tyre-effect
// entity is spawned.
constexpr std::uint32_t kChannelBits[game::kTyreEffectChannels] = {0x01000000u, 0x02000000u, 0x04000000u, 0x08000000u};
// Every wheel lays its mark on channel 2, the front pair's force along the road: the synthetic
// vehicles drive their rear wheels, so only braking works the front pair lengthways.
constexpr std::uint32_t kWheelChannel[4] = {2, 2, 2, 2};
// A mark fixes its direction once it has grown 100 (the squared distance at 10000): past the
// stop's length, so that each wheel lays one mark in a stop. Once fixed, the straightness test
// compares the latest point with the direction times the length, not with the start plus it, and
// ends the mark in the next frame: short marks would fill the pool, whose eviction picks growing
// marks first (their centres are not yet set).
constexpr float kStepThreshold = 10000.0f;
// The second level lies past what the curve reaches: no channel raises its second bit.
constexpr float kNeverLevel = 2.0f;

}  // namespace

std::vector<GuestImage> main_section_data() {
    std::vector<GuestImage> data;
    GuestImage colour(game::kMarkColourA);
    for (const std::uint8_t c : kMarkColour) colour.u8(c);
    colour.u8(0);
    for (const std::uint32_t channel : kWheelChannel) colour.u32(kChannelBits[channel]);
    data.push_back(colour);
    GuestImage road_colour(game::kShadowColour);
    for (const std::uint8_t c : kRoadMarkColour) road_colour.u8(c);
    data.push_back(road_colour);

    // Second masks, the surface-one masks, first masks, then the curves, one after the other.
    GuestImage tyres(game::kTyreEffectSecondMasks);
    for (std::uint32_t k = 0; k < game::kTyreEffectChannels; ++k) tyres.u32(0);
    for (std::uint32_t k = 0; k < game::kTyreEffectChannels; ++k) tyres.u32(0);
    for (const std::uint32_t bit : kChannelBits) tyres.u32(bit);
    for (std::uint32_t k = 0; k < game::kTyreEffectChannels; ++k) {
        for (const std::int32_t b : kCurve) tyres.s32(b);
        tyres.f32(kMarkLevel);
        tyres.f32(kNeverLevel);
    }
    data.push_back(tyres);

    GuestImage mark(game::kMarkHeight);
    mark.f32(kMarkHeight);
    mark.f32(kStepThreshold);
    data.push_back(mark);
    return data;
}

}  // namespace test_support::wheel_marks
