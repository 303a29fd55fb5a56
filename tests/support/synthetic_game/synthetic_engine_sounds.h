#pragma once
// What the synthetic game gives the vehicles' running sounds: the engine sound table of every
// vehicle kind (the same engine for all, as the handling data gives every model the same car)
// and the constants the running sounds scale by. The curves are laid over the engine speeds the
// synthetic circuit's gearbox keeps (it shifts down below 600 and up above 1800), so that a
// vehicle driven round it is heard across the whole of each curve; tests work the pitch and the
// volume out from the values here.
#include <cstdint>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"

namespace test_support::engine_sounds {

// One engine sound layer as the table holds it: the sound, the readout at which the pitch is 1.0
// and the readout per unit of pitch, and the volume curve's three breakpoints and volumes.
struct EngineLayer {
    std::int32_t sound;
    std::uint16_t pitch_one;
    std::uint16_t pitch_step;
    std::uint16_t breakpoints[3];
    float volumes[3];
};

// The body of the engine: the pitch is the readout / 1200 (a = b, so the pitch is 0 at rest and
// 1.0 in the middle of the gearbox's band), and the volume doubles from a quarter at the
// shift-down speed to a half at the middle and doubles again at the shift-up speed.
inline constexpr EngineLayer kEngineBody{61, 1200, 1200, {600, 1200, 1800}, {0.25f, 0.5f, 1.0f}};
// A whine above it that comes in from nothing at 900: its pitch is 2 x readout / 1800 - 1 (0 up
// to 900, 1.0 at the shift-up speed) and its volume rises from 0 at 900 to a half at 1800.
inline constexpr EngineLayer kEngineWhine{62, 1800, 900, {900, 1350, 1800}, {0.0f, 0.25f, 0.5f}};
// The sound numbers follow the impact sounds (48 to 60), apart from every number the running and
// impact sounds play themselves (3 to 36, and the horns 98 to 100).

// The torque factor is ((torque + 200) / 900) x slope + offset: a closed throttle's engine braking
// (-200) leaves half of the curve's volume, full torque (700) all of it.
inline constexpr float kTorqueVolumeSlope = 0.5f;
inline constexpr float kTorqueVolumeOffset = 0.5f;
// A player's layers are scaled by base - players x step: one player's engine keeps the curve's
// volume (1.0), four players sharing the speakers get 0.625 each.
inline constexpr float kPlayerVolumeBase = 1.125f;
inline constexpr float kPlayerVolumeStep = 0.125f;
// A computer vehicle's readout is capped at the shift-up speed: its engine is never heard above
// the top of the band (body pitch 1.5, whine pitch 1.0).
inline constexpr float kComputerReadoutCap = 1800.0f;
// The wheel sound of rough ground plays at its sum (at most 1/2 + 1/4 + 1/8 of one), and the skid
// onset sounds once the sliding wheels' sum passes what one fully sliding wheel gives (1/2).
inline constexpr float kWheelSoundVolume = 1.0f;
inline constexpr float kSkidOnsetThreshold = 0.5f;
// The tyre loop plays at the working tyre's effect value, each wheel weighed alike: its pitch is
// that value + 0.5.
inline constexpr float kTyreLoopVolume = 1.0f;
inline constexpr float kTyreLoopWheelFactor = 1.0f;
// A button sound repeats at most twice a second.
inline constexpr float kButtonRepeat = 0.5f;

// The vehicle kinds the table covers: the rows of the tuning tables (a computer vehicle takes the
// row of its number's low two bits, a player's the model's).
inline constexpr std::uint32_t kVehicleKinds = 9;

std::vector<GuestImage> main_section_data();

}  // namespace test_support::engine_sounds
