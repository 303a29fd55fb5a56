// Tyre effects (smoke, skid marks, squeal) follow how hard each tyre works: a channel's level
// rises along a curve of breakpoints once its force passes the curve's start (scaled per
// vehicle), and fades by an eighth each frame once it drops below, so an effect does not flicker
// off between two hard frames. A vehicle in the air or with its controls frozen shows none.
#include "game/vehicle_simulation/vehicle_wheel_flags.h"

#include <array>
#include <cmath>

#include "game/core_services/vehicle_records.h"
#include "game/race_support/vehicle_parameter_blocks.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Surface one sets a wheel's own flag, while surface two suppresses effects just as being off the
// ground does.
constexpr std::int16_t kSurfaceOne = 1;
constexpr std::int16_t kSurfaceTwo = 2;
constexpr std::int16_t kOffGround = 8;
constexpr float kArenaEffectScale = 3.0f;
constexpr float kFadePerFrame = 0.125f;
constexpr std::uint32_t kBreakpoints = 5;
constexpr std::uint32_t kFirstThreshold = 0x14;
constexpr std::uint32_t kSecondThreshold = 0x18;

// The sign is dropped, so a force to either side or in either direction counts alike.
float wheel_force(const std::uint8_t* rdram, std::uint32_t r, std::uint32_t k, std::uint32_t field) {
    return std::fabs(mem_f32(rdram, r + race::kWheelRecords + race::kWheelRecordSize * k + field));
}

// Channels 0 to 2 take the harder working of two wheels, but channel 3 adds its two. Two wheels at
// 100 give 100 on channel 2 and 200 on channel 3, so the curves are not interchangeable.
float intensity(const std::uint8_t* rdram, std::uint32_t r, std::uint32_t channel) {
    switch (channel) {
        case 0:
            return std::fmax(wheel_force(rdram, r, 1, race::kWheelLateralForce),
                             wheel_force(rdram, r, 3, race::kWheelLateralForce));
        case 1:
            return std::fmax(wheel_force(rdram, r, 0, race::kWheelLateralForce),
                             wheel_force(rdram, r, 2, race::kWheelLateralForce));
        case 2:
            return std::fmax(wheel_force(rdram, r, 0, race::kWheelLongitudinalForce),
                             wheel_force(rdram, r, 1, race::kWheelLongitudinalForce));
        default:
            return wheel_force(rdram, r, 2, race::kWheelLongitudinalForce) +
                   wheel_force(rdram, r, 3, race::kWheelLongitudinalForce);
    }
}

}  // namespace

// Collects all changes in a local copy of the flags and stores it once on either way out. The
// order matters: surface flags first, then the no-effects exit, then the channels, which may set
// first-effect flags that the surface loop has just cleared.
void guest_vehicle_wheel_flags_update(std::uint8_t* rdram, std::int16_t vehicle) {
    const std::uint32_t r = vehicle_race_record(static_cast<std::uint32_t>(vehicle));
    std::uint32_t flags = mem_u32(rdram, r + race::kHandlingFlags);
    const auto code = [&](std::uint32_t k) { return mem_s16(rdram, r + race::kSurfaceCodes + 2 * k); };
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        if (code(k) == kSurfaceOne) {
            flags |= mem_u32(rdram, kSurfaceOneMasks + 4 * k);
        } else {
            // Off surface one, the first-effect flag with the wheel's index is dropped on every
            // call and survives only if the channel loop below sets it again. The second-effect
            // flags are not touched here.
            flags &= ~(mem_u32(rdram, kSurfaceOneMasks + 4 * k) | mem_u32(rdram, kTyreEffectFirstMasks + 4 * k));
        }
    }
    const auto no_effects = [&](std::uint32_t k) { return code(k) == kOffGround || code(k) == kSurfaceTwo; };
    // Only wheels 1 and 2 are tested; the codes of wheels 0 and 3 do not suppress effects.
    if (no_effects(1) || no_effects(2) || mem_u8(rdram, g_parts_not_wanted.address) != 0) {
        for (std::uint32_t k = 0; k < kTyreEffectChannels; ++k) {
            // Zeroing the level as well as the flags means no fade carries on after landing.
            write_f32(rdram, r + race::kTyreEffectLevels + 4 * k, 0.0f);
            flags &= ~(mem_u32(rdram, kTyreEffectFirstMasks + 4 * k) | mem_u32(rdram, kTyreEffectSecondMasks + 4 * k));
        }
        write_u32(rdram, r + race::kHandlingFlags, flags);
        return;
    }

    // The scale moves only the force at which an effect starts, not the rest of the curve. With a
    // first breakpoint of 100 and a scale of 3, the effect starts at 300.
    const float scale = mem_s32(rdram, g_game_type.address) == kGameTypeSides
                            ? kArenaEffectScale
                            : mem_f32(rdram, mem_u32(rdram, r + race::kTuning) + vehicle_tuning::kTyreEffectScale);
    for (std::uint32_t k = 0; k < kTyreEffectChannels; ++k) {
        const std::uint32_t curve = kTyreEffectCurves + kTyreEffectCurveBytes * k;
        std::array<std::int32_t, kBreakpoints> b{};
        for (std::uint32_t i = 0; i < kBreakpoints; ++i) b[i] = mem_s32(rdram, curve + 4 * i);
        const std::uint32_t first = mem_u32(rdram, kTyreEffectFirstMasks + 4 * k);
        const std::uint32_t second = mem_u32(rdram, kTyreEffectSecondMasks + 4 * k);
        const float first_threshold = mem_f32(rdram, curve + kFirstThreshold);
        const float second_threshold = mem_f32(rdram, curve + kSecondThreshold);
        const std::uint32_t level_address = r + race::kTyreEffectLevels + 4 * k;
        std::int32_t n = runtime::guest_convert_to_s32(intensity(rdram, r, k), runtime::GuestRoundingMode::TowardZero);
        if (static_cast<float>(b[0]) * scale <= static_cast<float>(n)) {
            // The cap keeps the level at 1.0 or below.
            if (n > b[4]) n = b[4];
            // Finds the curve segment holding n; stopping at 3 keeps m + 1 within the five
            // breakpoints. With 100, 200, 300, 400, 500 and n at 350, m is 2 and the level 0.25 *
            // (2 + 0.5) = 0.625. Breakpoints must differ, since each segment's width is a divisor.
            std::uint32_t m = 0;
            while (m < 3 && b[m + 1] < n) ++m;
            const float level =
                0.25f * (static_cast<float>(m) + static_cast<float>(n - b[m]) / static_cast<float>(b[m + 1] - b[m]));
            write_f32(rdram, level_address, level);
            // This branch only sets flags. If the level falls below a threshold while the force
            // stays high, a flag already set is not cleared here.
            if (level > first_threshold) flags |= first;
            if (level > second_threshold) flags |= second;
        } else {
            float level = mem_f32(rdram, level_address);
            // The thresholds are tested before the subtraction, so the flags follow the level of
            // the previous call. At level 0 nothing is done.
            if (level != 0.0f) {
                if (level > first_threshold) flags |= first;
                if (level > second_threshold) flags |= second;
                // A fixed step, not a share of the current level: 1.0 takes eight calls to fade
                // out, and 0.3 goes to 0.175, 0.05 and then 0. Reaching zero clears both flags.
                level -= kFadePerFrame;
                if (level <= 0.0f) {
                    level = 0.0f;
                    flags &= ~(first | second);
                }
                write_f32(rdram, level_address, level);
            }
        }
    }
    write_u32(rdram, r + race::kHandlingFlags, flags);
}

void vehicle_wheel_flags_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Narrowed to a signed 16-bit index; no range check follows, so the caller must pass a valid
    // vehicle.
    guest_vehicle_wheel_flags_update(rdram, static_cast<std::int16_t>(arg_s32(rdram, ctx, 0)));
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 1> kVehicleWheelFlagRows{{
    {routine::vehicle_wheel_flags_update, vehicle_wheel_flags_update, 0},
}};
}  // namespace

runtime::GuestFunctionRows vehicle_wheel_flag_rows() { return kVehicleWheelFlagRows; }

}  // namespace game
