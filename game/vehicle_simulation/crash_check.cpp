// A crash cuts the vehicle's controls from the next step on and lets the reset logic put it
// back on the track. An impact carried by three or four wheels counts less, since landing on
// the wheels is not a crash. A player may be made immune to impact, speed and spin crashes, but
// never to lying on the roof or side. Game types 4 and 6 score the roof and roll crashes.
#include "game/vehicle_simulation/crash_check.h"

#include <array>

#include "game/core_services/vec3_values.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system/c_library/float_math.h"
#include "game/vehicle_simulation/race_record_parts.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr float kCrashSpeed = 400.0f;
constexpr float kCrashSpin = 10.0f;
// A force along y, so harder landings are more negative: -800 counts, -700 exactly does not.
constexpr float kHardLanding = -700.0f;
constexpr float kHangLow = 3.0f;
constexpr float kHangHigh = 5.0f;
constexpr float kRoofSpeed = 5.0f;
constexpr float kSideSpeed = 40.0f;
constexpr float kRollSpeed = 100.0f;

// True when the wheel's clearance lies strictly between the two bounds; 4.0 hangs, while 3.0 and
// 5.0 do not.
bool hangs(const std::uint8_t* rdram, std::uint32_t r, std::uint32_t k) {
    const float c = mem_f32(rdram, r + race::kClearances + 4 * k);
    return c > kHangLow && c < kHangHigh;
}

// Sets the crashed flag, reporting the crash to the game type's scoring where it scores.
void crash_with_report(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    // The flag guards the scoring: while it stands, later steps of the same crash report nothing
    // more.
    if (mem_s8(rdram, r + race::kCrashed) != 0) return;
    const std::int32_t game_type = mem_s32(rdram, g_game_type.address);
    if (game_type == kGameTypeEvents || game_type == kGameTypeSides) {
        const auto index = static_cast<std::int8_t>(mem_s16(rdram, r + race::kVehicleNumber));
        GuestCall(rdram, ctx).s32(index).s32(index).s32(-1).call(routine::overlay_b_score_event);
    }
    write_u8(rdram, r + race::kCrashed, 1);
}

}  // namespace

void guest_vehicle_impact_update(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    const std::uint32_t vehicle = vehicle_record_of_race(rdram, r);
    // A vehicle in any other state is left entirely alone: its bump level and its crashed and
    // tipped flags keep their values.
    if (mem_s8(rdram, vehicle + vehicle::kState) != 0) return;

    std::int8_t level = 0;
    // Finds the highest level any wheel reaches; the "level <" tests keep a softer wheel from
    // lowering it. With thresholds of, say, 1, 2 and 3, compressions 2.5, 0.5, 3.5 and 1.5 take
    // the level through 2, 2, 3 and 3.
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        const float x = mem_f32(rdram, r + race::kCarriedCompressions + 4 * k);
        if (x > mem_f32(rdram, kBumpThresholds + 8) && level < 3) {
            level = 3;
        } else if (x > mem_f32(rdram, kBumpThresholds + 4) && level < 2) {
            level = 2;
        } else if (x > mem_f32(rdram, kBumpThresholds) && level < 1) {
            level = 1;
        }
    }
    write_u8(rdram, r + race::kBumpLevel, static_cast<std::uint8_t>(level));

    float impact = vec3_value_length(read_vec3(rdram, r + race::kNetForce));
    const float threshold = mem_f32(rdram, r + race::kImpactThreshold);
    if (impact > threshold) {
        int carried = 0;
        float sum = 0.0f;
        for (std::uint32_t k = 0; k < kWheels; ++k) {
            const float tyre = vec3_value_length(read_vec3(rdram, r + race::kTyreForces + 12 * k));
            // Only tyres bearing a real share count. Say the threshold is 100 and the terms are
            // 0.5, 0.3 and 0.2: tyres of 60, 70, 80 and 20 give three carriers with sum 210, so an
            // impact of 130 drops by 42 to 88 and is no crash. With two carriers or fewer it stays
            // at 130.
            if (tyre > threshold * mem_f32(rdram, kImpactTyreTerms)) {
                ++carried;
                sum += tyre;
            }
        }
        if (carried == 4) {
            impact -= mem_f32(rdram, kImpactTyreTerms + 4) * sum;
        } else if (carried == 3) {
            impact -= mem_f32(rdram, kImpactTyreTerms + 8) * sum;
        }
    }

    const float speed = mem_f32(rdram, r + race::kSpeed);
    // This game type skips the impact, speed and spin test, but the landing checks further down
    // still apply to it.
    if (mem_s32(rdram, g_game_type.address) != kGameTypeSides) {
        const float yaw_rate = mem_f32(rdram, r + race::kAngularVelocity + 4);
        // Written as what must hold, not what must fail: a NaN in any of the values makes this
        // false and so counts as a crash. Turning the comparisons round would lose that.
        const bool calm =
            impact <= threshold && speed <= kCrashSpeed && yaw_rate >= -kCrashSpin && yaw_rate <= kCrashSpin;
        const bool immune =
            mem_s8(rdram, r + race::kDriverKind) == 2 && mem_s8(rdram, g_invulnerable_players.address) != 0;
        // Sets the flag directly, without a scoring report. The flag is never cleared in this
        // function.
        if (!calm && mem_s8(rdram, r + race::kCrashed) == 0 && !immune) write_u8(rdram, r + race::kCrashed, 1);
    }

    // Cleared before the early return below, so the tipped flag describes the current step only,
    // unlike the crashed flag.
    write_u8(rdram, r + race::kTipped, 0);
    bool hard_landing = false;
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        if (mem_f32(rdram, r + race::kWheelContactForces + 12 * k + 4) < kHardLanding) hard_landing = true;
    }
    // One hard-hit wheel is enough to go on; without one, neither the roof nor the side is tested
    // in this step.
    if (!hard_landing) return;

    // Starts at one, so "at least 2" below means that at least one of the wheel pairs 1 and 2 or 0
    // and 3 hangs as a whole. One wheel from each pair does not count.
    int hanging = 1;
    if (hangs(rdram, r, 1) && hangs(rdram, r, 2)) ++hanging;
    if (hangs(rdram, r, 0) && hangs(rdram, r, 3)) ++hanging;
    const float up_y = mem_f32(rdram, r + race::kOrientation + 16);
    // The order of the cases carries meaning. The roof case needs no hanging pair. The last case
    // is reached only from 40 upwards, as the side case takes the slower ones. With a pair
    // hanging, up_y between the two limits and the first limit the lower, speed 30 crashes without
    // tipping, 60 crashes and tips, and 120 only tips.
    if (up_y < mem_f32(rdram, kUpAxisLimits) && speed < kRoofSpeed) {
        crash_with_report(rdram, ctx, r);
    } else if (hanging >= 2 && speed < kSideSpeed) {
        crash_with_report(rdram, ctx, r);
    } else if (hanging >= 2 && up_y < mem_f32(rdram, kUpAxisLimits + 4)) {
        if (speed < kRollSpeed) crash_with_report(rdram, ctx, r);
        write_u8(rdram, r + race::kTipped, 1);
    }
}

void vehicle_impact_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_impact_update(rdram, ctx, arg_u32(rdram, ctx, 0));
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 1> kCrashCheckRows{{
    {routine::vehicle_impact_update, vehicle_impact_update, 0},
}};
}  // namespace

runtime::GuestFunctionRows crash_check_rows() { return kCrashCheckRows; }

}  // namespace game
