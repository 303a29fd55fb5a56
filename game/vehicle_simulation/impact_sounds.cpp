// An impact is heard once per burst of pushes: each wheel's contact force and the external
// force feed a record that keeps the strongest push until no stronger one came for a settling
// time, and then a sound with a random one of thirteen impact samples plays, balanced by which
// wheels or which direction took the blow. After a burst is sounded the record cools down until
// half a second without a push. Side forces at speed give a short scrape onset and then a
// scrape loop; a rise of the step's bump level gives a bump, at most one per interval.
#include "game/vehicle_simulation/impact_sounds.h"

#include <array>
#include <bit>
#include <cmath>

#include "game/core_services/random_numbers.h"
#include "game/core_services/vec3_values.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ir = impact_record;
namespace ic = impact_sound_constants;

// Index of the external force's record, which follows the four wheel records 0..3.
constexpr std::uint32_t kOuter = 4;
constexpr float kCoolDown = 0.5f;
constexpr float kToggleReset = 1.0f;
// These volume bounds are in 256ths; they are divided by 256 before they reach the sound call.
constexpr float kWheelVolumeLow = 150.0f;
constexpr float kWheelVolumeHigh = 235.0f;
constexpr float kOuterVolumeLow = 180.0f;
constexpr float kOuterVolumeHigh = 235.0f;
constexpr float kScrapeSpeed = 20.0f;
constexpr std::uint32_t kScrapeLoopSound = 19;
constexpr std::int16_t kScrapeOnsetStates = 3;
constexpr std::int16_t kScrapeStates = 6;
constexpr std::uint32_t kNoBumpSounds = 0x200000;
// Indexed by bump level. Entry 0 only fills the place of level 0, since bump() plays levels 1 to
// 3.
constexpr std::array<std::uint32_t, 4> kBumpSounds{0, 9, 5, 3};

float clamp(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

std::uint32_t impact_at(std::uint32_t u, std::uint32_t c) {
    // Records lie vehicle by vehicle, 120 bytes each: vehicle 2, contact 4 is at 2 * 120 + 4 * 24
    // = 336 bytes from the start.
    return g_impact_records.address + ir::kPerVehicle * u + ir::kSize * c;
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

std::int32_t play(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sound, std::uint32_t u, std::uint32_t mode,
                  float volume, float first, float second) {
    // The floats travel as raw bits in integer argument slots. The result matters for the scrape
    // loop, whose handle is kept so that it can be stopped.
    return static_cast<std::int32_t>(GuestCall(rdram, ctx)
                                         .u32(sound)
                                         .u32(u)
                                         .u32(1)
                                         .u32(mode)
                                         .u32(bits(volume))
                                         .u32(bits(first))
                                         .u32(bits(second))
                                         .call(routine::sound_play_ex));
}

// One of the thirteen impact samples, 48..60.
std::uint32_t impact_sound(std::uint8_t* rdram) {
    const auto r = static_cast<float>(guest_rand_step(rdram));
    // Truncation keeps the top of the range at 60: r = 32767 gives 60.9996, which rounding to
    // nearest would turn into 61. r = 16384 gives 54.5 and so sample 54.
    return static_cast<std::uint32_t>(
        runtime::guest_convert_to_s32(48.0f + 13.0f * r / 32768.0f, runtime::GuestRoundingMode::TowardZero));
}

float balance(const std::uint8_t* rdram, std::uint32_t table, std::uint32_t mask) {
    return static_cast<float>(mem_s16(rdram, table + 2 * mask));
}

// Handle, state and time are reset together, so scrape() finds state 0 and the next side force
// begins a new onset.
void stop_scrape(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t u) {
    GuestCall(rdram, ctx)
        .s32(runtime::mem_s32(rdram, g_scrape_sound_handles.address + 4 * u))
        .call(routine::sound_stop);
    write_u32(rdram, g_scrape_sound_handles.address + 4 * u, 0xFFFFFFFFu);
    write_u16(rdram, g_scrape_state.address + 2 * u, 0);
    write_f32(rdram, g_scrape_time.address + 4 * u, 0.0f);
}

// The wheel records settled this update: the mask of those above half the strongest, and that
// strongest; every settled wheel record is consumed.
std::uint32_t wheel_impacts(std::uint8_t* rdram, std::uint32_t u, float& strongest) {
    strongest = 0.0f;
    // The strongest must be known before any wheel is compared with it, hence two passes. Settled
    // strengths of 10, 6, 5 and 0 give mask 3: wheel 2 is exactly at half and stays out.
    for (std::uint32_t c = 0; c < kWheels; ++c) {
        const std::uint32_t record = impact_at(u, c);
        if (mem_u32(rdram, record + ir::kSettled) == 1 && mem_f32(rdram, record + ir::kStrength) > strongest) {
            strongest = mem_f32(rdram, record + ir::kStrength);
        }
    }
    std::uint32_t mask = 0;
    for (std::uint32_t c = 0; c < kWheels; ++c) {
        const std::uint32_t record = impact_at(u, c);
        if (mem_u32(rdram, record + ir::kSettled) != 1) continue;
        if (mem_f32(rdram, record + ir::kStrength) > 0.5f * strongest) mask |= 1u << c;
        // The weaker settled wheels are consumed too. Their clock is left running, and a nonzero
        // clock with zero strength is what guest_vehicle_impact_collect treats as cooling down.
        write_f32(rdram, record + ir::kStrength, 0.0f);
        write_u32(rdram, record + ir::kSettled, 0);
    }
    return mask;
}

// The external force's blow: its direction by the components above half the largest.
std::uint32_t outer_impact(std::uint8_t* rdram, std::uint32_t u, float& volume) {
    const std::uint32_t record = impact_at(u, kOuter);
    const Vec3 push = read_vec3(rdram, record + ir::kPush);
    const float largest = std::fmax(std::fmax(std::fabs(push.x), std::fabs(push.y)), std::fabs(push.z));
    // The result lies between 180 / 256 (about 0.70) and 235 / 256 (about 0.92), however weak or
    // strong the push.
    volume = clamp(largest * mem_f32(rdram, ic::kOuterVolumeScale), kOuterVolumeLow, kOuterVolumeHigh) / 256.0f;
    // Components at or below half the largest are ignored. A push of (-8, 5, 1) has half = 4, so x
    // gives 1 and y adds 8, for a mask of 9.
    const float half = 0.5f * largest;
    std::uint32_t mask = 0;
    if (std::fabs(push.x) > half) mask = push.x < 0.0f ? 1 : 2;
    if (std::fabs(push.y) > half) mask += push.y < 0.0f ? 4 : 8;
    if (std::fabs(push.z) > half) mask += 1;
    write_f32(rdram, record + ir::kStrength, 0.0f);
    write_u32(rdram, record + ir::kSettled, 0);
    return mask;
}

void scrape(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r, std::uint32_t u, float now) {
    // The test is negated so that a NaN speed stops the scrape as well.
    if (!(mem_f32(rdram, r + race::kSpeed) > kScrapeSpeed)) {
        stop_scrape(rdram, ctx, u);
        return;
    }
    const auto side = [&](std::uint32_t wheel) {
        return mem_f32(rdram, r + race::kWheelContactForces + 12 * wheel) != 0.0f;
    };
    // Value 1 stands for a sideways force on wheel 0 or 2, value 2 for wheel 1 or 3, and 3 for
    // both. Only the first component of each contact force is looked at.
    const std::int16_t s = static_cast<std::int16_t>((side(0) || side(2) ? 1 : 0) + (side(1) || side(3) ? 2 : 0));
    const std::uint32_t state_address = g_scrape_state.address + 2 * u;
    const std::int16_t state = mem_s16(rdram, state_address);
    std::int16_t onset = 0;
    // State 0 is idle, 1 to 3 the onset with the side value, 4 to 6 the loop with that value plus
    // 3. With no side force the state written here is 0 again and no sound follows.
    if (state == 0) {
        write_f32(rdram, g_scrape_time.address + 4 * u, now);
        write_u16(rdram, state_address, static_cast<std::uint16_t>(s));
        onset = s;
    } else if (s == 0) {
        stop_scrape(rdram, ctx, u);
    } else if (state <= kScrapeOnsetStates) {
        const float start = mem_f32(rdram, g_scrape_time.address + 4 * u);
        // A clock that has gone back counts as the onset time having passed, so a reset clock
        // cannot hold the scrape in its onset. The loop keeps the side stored at the onset, not
        // the present one: state 2 becomes 5 even if s is now 1.
        if (now - start > mem_f32(rdram, ic::kScrapeOnsetTime) || now < start) {
            onset = static_cast<std::int16_t>(state + kScrapeOnsetStates);
            write_u16(rdram, state_address, static_cast<std::uint16_t>(onset));
        }
    }
    // In states 4 to 6 with a side force still present, onset stays 0 and the loop already playing
    // is left alone.
    if (onset <= 0 || onset > kScrapeStates) return;
    const float volume = mem_f32(rdram, ic::kImpactVolume);
    const std::int16_t side_of =
        onset > kScrapeOnsetStates ? static_cast<std::int16_t>(onset - kScrapeOnsetStates) : onset;
    const float pan = side_of == 1 ? 1.0f : (side_of == 2 ? -1.0f : 0.0f);
    if (onset <= kScrapeOnsetStates) {
        play(rdram, ctx, impact_sound(rdram), u, 1, volume, pan, 0.0f);
    } else {
        write_u32(rdram, g_scrape_sound_handles.address + 4 * u,
                  static_cast<std::uint32_t>(play(rdram, ctx, kScrapeLoopSound, u, 2, volume, pan, 0.0f)));
    }
}

void bump(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r, std::uint32_t u, float now) {
    const std::uint32_t time_address = g_bump_sound_time.address + 4 * u;
    float b = mem_f32(rdram, time_address);
    // From here b == 0 means that a bump may sound. A clock that has gone back also ends the
    // interval.
    if (b != 0.0f && (now - b > mem_f32(rdram, ic::kBumpInterval) || now < b)) b = 0.0f;
    const std::int8_t level = mem_s8(rdram, r + race::kBumpLevel);
    // A falling level lowers the seen level silently, so the next rise counts again: from seen
    // level 3, a drop to 1 is silent and a later 2 is a new bump.
    if (level < mem_s8(rdram, r + race::kSeenBumpLevel))
        write_u8(rdram, r + race::kSeenBumpLevel, static_cast<std::uint8_t>(level));
    if (level != mem_s8(rdram, r + race::kSeenBumpLevel)) {
        // The level is marked as seen even when the interval keeps it silent, so a suppressed bump
        // is not played late.
        write_u8(rdram, r + race::kSeenBumpLevel, static_cast<std::uint8_t>(level));
        if (b == 0.0f) {
            // The interval starts with the rise itself, also when the game mode or a level above 3
            // keeps it silent.
            b = now;
            if ((mem_u32(rdram, g_game_mode.address) & kNoBumpSounds) == 0 && level >= 1 && level <= 3) {
                const std::uint32_t wheels = static_cast<std::uint16_t>(mem_s16(rdram, r + race::kBumpWheels)) & 0xF;
                play(rdram, ctx, kBumpSounds[static_cast<std::uint32_t>(level)], u, 2, 1.0f,
                     balance(rdram, kDirectionPans, wheels), balance(rdram, kDirectionBalances, wheels));
            }
        }
    }
    write_f32(rdram, time_address, b);
}

}  // namespace

// Clock and strength together hold the record's phase: clock 0 is idle, both nonzero is a burst
// being gathered, and a nonzero clock with zero strength is the cool-down. A settled record stays
// as it is until the handler consumes it.
void guest_vehicle_impact_collect(std::uint8_t* rdram, std::uint32_t u, std::uint32_t c, std::uint32_t push,
                                  float least) {
    if (u >= kSoundVehicles || c > kOuter) return;
    const std::uint32_t record = impact_at(u, c);
    const float now = mem_f32(rdram, g_frame_elapsed.address);
    if (mem_u32(rdram, record + ir::kSettled) != 0) return;
    const Vec3 v = read_vec3(rdram, push);
    const bool none = v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
    const float clock = mem_f32(rdram, record + ir::kClock);
    // During the cool-down any push, however weak, restarts the half second. A contact that lasts
    // therefore sounds once and not again until it has let go.
    if (clock != 0.0f && mem_f32(rdram, record + ir::kStrength) == 0.0f) {
        if (!none) {
            write_f32(rdram, record + ir::kClock, now);
        } else if (now - clock > kCoolDown) {
            write_f32(rdram, record + ir::kClock, 0.0f);
        }
        return;
    }
    if (none) {
        if (clock == 0.0f) return;
    } else {
        const float s = vec3_value_length(v);
        // Only a push stronger than the kept one restarts the settling time: with 5, 9 and then 7,
        // the 9 is kept and the wait runs from its moment.
        if (s > least && s > mem_f32(rdram, record + ir::kStrength)) {
            write_f32(rdram, record + ir::kStrength, s);
            write_vec3(rdram, record + ir::kPush, v);
            write_f32(rdram, record + ir::kClock, now);
        }
        // The clock is still 0 when an idle record got a push no stronger than the least; no burst
        // has begun.
        if (mem_f32(rdram, record + ir::kClock) == 0.0f) return;
    }
    if (now - mem_f32(rdram, record + ir::kClock) > mem_f32(rdram, ic::kSettlingTime)) {
        write_u32(rdram, record + ir::kSettled, 1);
        // The clock is set to now so that the cool-down, which begins once the strength is
        // consumed, is measured from the settling.
        write_f32(rdram, record + ir::kClock, now);
    }
}

void guest_mode_select_handler(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    // The cast through 16 unsigned bits turns a negative number into a large one, which the range
    // test then rejects.
    const auto u = static_cast<std::uint32_t>(static_cast<std::uint16_t>(mem_s16(rdram, r + race::kVehicleNumber)));
    // Only the four vehicles players drive have impact and scrape state.
    if (u >= kSoundVehicles) return;
    if (mem_u8(rdram, r + race::kCrashed) != 0) {
        // vehicle_sound_reset is given its vehicle in s2, not in an argument register.
        ctx->r[runtime::kS2] = u;
        GuestCall(rdram, ctx).call(routine::vehicle_sound_reset);
        return;
    }
    const float least = mem_f32(rdram, ic::kLeastPush);
    for (std::uint32_t c = 0; c < kWheels; ++c)
        guest_vehicle_impact_collect(rdram, u, c, r + race::kWheelContactForces + 12 * c, least);
    guest_vehicle_impact_collect(rdram, u, kOuter, r + race::kPreviousExternalForce, least);

    const float now = mem_f32(rdram, g_frame_elapsed.address);
    const std::uint32_t toggle_address = g_impact_toggle_time.address + 4 * u;
    float toggle = mem_f32(rdram, toggle_address);
    if (toggle != 0.0f && (now - toggle > kToggleReset || now < toggle)) toggle = 0.0f;

    float strongest = 0.0f;
    std::uint32_t mask = wheel_impacts(rdram, u, strongest);
    float volume = mem_f32(rdram, ic::kImpactVolume) * (1.0f / 256.0f) *
                   clamp(strongest * mem_f32(rdram, ic::kWheelVolumeScale), kWheelVolumeLow, kWheelVolumeHigh);
    const bool wheels = mask != 0;
    // Wheels take precedence. When both have settled, the external record is not consumed and can
    // still sound on a later update.
    if (!wheels && mem_u32(rdram, impact_at(u, kOuter) + ir::kSettled) == 1) mask = outer_impact(rdram, u, volume);
    if (mask != 0) {
        play(rdram, ctx, impact_sound(rdram), u, 1, volume, balance(rdram, kDirectionPans, mask),
             balance(rdram, kDirectionBalances, mask));
        // Successive wheel impacts switch the stored time between now and 0; impacts of the
        // external force leave it alone.
        if (wheels) toggle = toggle == 0.0f ? now : 0.0f;
        // An impact replaces the scrape for this update. Since the state is reset, a side force
        // that goes on begins with a new onset at the next update without an impact.
        stop_scrape(rdram, ctx, u);
    } else {
        scrape(rdram, ctx, r, u, now);
    }
    write_f32(rdram, toggle_address, toggle);
    bump(rdram, ctx, r, u, now);
}

void mode_select_handler(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_mode_select_handler(rdram, ctx, static_cast<std::uint32_t>(ctx->r[runtime::kS1]));
}

void vehicle_impact_collect(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_impact_collect(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                                 runtime::fpr_float(*ctx, 18));
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 2> kImpactSoundRows{{
    {routine::vehicle_impact_collect, vehicle_impact_collect, 0},
    {routine::mode_select_handler, mode_select_handler, 0},
}};
}  // namespace

runtime::GuestFunctionRows impact_sound_rows() { return kImpactSoundRows; }

}  // namespace game
