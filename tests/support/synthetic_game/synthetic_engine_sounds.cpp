/*
 * Builds the running sounds' data as three images: the engine tables, the scale constants and the
 * tyre loop's wheel factors. Each vehicle kind gets the same body layer and whine layer, written
 * back to back by one helper. Static assertions tie the table and constant sizes to the game's
 * addresses, so a wrong count stops the build.
 */
#include "tests/support/synthetic_game/synthetic_engine_sounds.h"

#include <initializer_list>

#include "game/symbols/main_section_globals.h"
#include "game/vehicle_simulation/engine_sounds.h"

namespace test_support::engine_sounds {

namespace {

namespace ec = game::engine_sound_constants;
namespace es = game::engine_sound;

constexpr std::uint32_t kTableBytes = 64;
constexpr std::uint32_t kWheels = 4;

void layer(GuestImage& image, const EngineLayer& l) {
    image.s32(l.sound);
    image.u16(l.pitch_one);
    image.u16(l.pitch_step);
    for (const std::uint16_t c : l.breakpoints) image.u16(c);
    // The three halfword breakpoints take 6 bytes; zeros fill the rest up to the volumes' offset.
    image.zeros(es::kVolumes - es::kBreakpoints - 6);
    for (const float v : l.volumes) image.f32(v);
    image.zeros(es::kLayerSize - es::kVolumes - 12);
}

}  // namespace

std::vector<GuestImage> main_section_data() {
    // The tables fill the section's data up to the sound effects' switch.
    static_assert(game::kVehicleSoundTables + kVehicleKinds * kTableBytes == game::g_sound_effects_enabled.address);
    // Two layers fill a table exactly, so the loop needs no padding between kinds.
    static_assert(2 * es::kLayerSize == kTableBytes);
    std::vector<GuestImage> data;
    GuestImage tables(game::kVehicleSoundTables);
    for (std::uint32_t kind = 0; kind < kVehicleKinds; ++kind) {
        layer(tables, kEngineBody);
        layer(tables, kEngineWhine);
    }
    data.push_back(tables);
    // From the wheel sound's volume to the button sound's repeat, one float after another.
    GuestImage scales(ec::kWheelSoundVolume);
    for (const float value :
         {kWheelSoundVolume, kSkidOnsetThreshold, kComputerReadoutCap, kTorqueVolumeSlope, kTorqueVolumeOffset,
          kPlayerVolumeStep, kPlayerVolumeBase, kTyreLoopVolume, kButtonRepeat})
        scales.f32(value);
    // Nine floats put the last 8 x 4 = 32 bytes after the first; this checks the count, not the
    // order of the values.
    static_assert(ec::kWheelSoundVolume + 4 * 8 == ec::kButtonRepeat);
    data.push_back(scales);
    GuestImage wheels(ec::kTyreLoopWheelFactors);
    for (std::uint32_t w = 0; w < kWheels; ++w) wheels.f32(kTyreLoopWheelFactor);
    data.push_back(wheels);
    return data;
}

}  // namespace test_support::engine_sounds
