// Once a frame in game type 4, each player's vehicle is looked at as the frame left it: which
// wheels touch, whether each rotation changed sign, and which stunts started or ended. Stunts
// that complete are reported as events into the player's combo; the single-axis rotations and
// the wheelies are judged by the detectors next to the event records, with the per-frame values
// set here. At the end of a game the end flag waits until nobody is in a stunt.
#include "game/race_support/stunt_tracking.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "game/core_services/vehicle_records.h"
#include "game/race_support/stunt_events.h"
#include "game/race_support/stunt_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace aux = aux_record;
namespace sv = stunt_vehicle;

// The wheel surface value that means no contact; any other value counts as a wheel down.
constexpr std::int32_t kOffTheGround = 8;
// Bounds the event loop, because some steps come from game memory and a zero step would never
// finish.
constexpr int kMaxRepeatedEvents = 10000;

// Per axis: the at-least-0 and below-0 bits, and the axis's reversal word.
struct SignBits {
    // One bit of each pair records the axis's last known sign. Neither is part of the activity
    // mask, so a record holding only sign bits counts as idle.
    std::uint32_t positive, negative;
    GuestGlobal reversed;
};
constexpr SignBits kSignBits[3] = {{0x01000000, 0x02000000, g_type4_rotation_reversed_first},
                                   {0x04000000, 0x08000000, g_type4_rotation_reversed_second},
                                   {0x10000000, 0x20000000, g_type4_rotation_reversed_third}};

// Runs a detector with the player index in the register its callers load; s1 is the caller's
// to keep, so it is restored afterwards.
void run_detector(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, int reg, std::int32_t player,
                  std::uint32_t routine) {
    // The full 64-bit register is kept, so its upper half survives the call too.
    const std::uint64_t saved = ctx->r[reg];
    ctx->r[reg] = runtime::sign_extend(static_cast<std::uint32_t>(player));
    runtime::GuestCall(rdram, ctx).call(routine);
    ctx->r[reg] = saved;
}

// Reports `kind` once per started `step` of `t` above 0.
void report_repeated(std::uint8_t* rdram, std::int32_t kind, std::int32_t player, float t, float floor, float step) {
    // The loop counts down to the given floor, not always to 0. With t 7.3, floor 5 and step 1 it
    // reports at 7.3, 6.3 and 5.3, so three events; exactly 5 reports none.
    for (int n = 0; t > floor; ++n) {
        if (n == kMaxRepeatedEvents) {
            std::printf("STUNT_DATA_BOUNDED: more than %d events of kind %d in one frame\n", kMaxRepeatedEvents, kind);
            return;
        }
        record_stunt_event(rdram, kind, player);
        t -= step;
    }
}

// Judges one player for one frame. The order matters: contacts and signs first, then the detectors
// that read them, then the longer stunts, and last the decision whether the combo is over.
void evaluate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t k) {
    const auto index = static_cast<std::uint32_t>(k);
    const std::uint32_t a = stunt_aux_record(k);
    const std::uint32_t v = vehicle_record(index);
    const std::uint32_t r = vehicle_race_record(index);
    const std::uint32_t e = stunt_event_record(k);
    const float clock = mem_f32(rdram, g_race_clock.address);
    // The flag word is read from memory at each use because the detectors and recorded events
    // change it. Writing back an older copy would undo their changes.
    const auto flags = [&] { return mem_u32(rdram, a + aux::kFlags); };
    const auto set_flags = [&](std::uint32_t value) { write_u32(rdram, a + aux::kFlags, value); };

    // Runs before the flags are updated, so the frame's time is credited to the state the previous
    // frame left.
    if ((flags() & aux::kAirControlled) != 0 && mem_s16(rdram, r + sv::kRaceAirControl) != 0) {
        write_f32(rdram, e + event_record::kTimer,
                  mem_f32(rdram, e + event_record::kTimer) + mem_f32(rdram, g_frame_seconds.address));
    }
    const bool resetting =
        runtime::mem_u8(rdram, v + sv::kResetStage) != 0 || mem_s16(rdram, r + sv::kRaceRespawn) != -1;
    // A vehicle being reset loses its stunts in progress without an event. The early return also
    // leaves the shared contact and rotation values untouched for this player.
    if ((flags() & aux::kActivity) != 0 && resetting) {
        set_flags(aux::kResetFlags);
        return;
    }

    std::int32_t wheels = 0, left = 0, right = 0, front = 0, rear = 0;
    for (std::uint32_t w = 0; w < 4; ++w) {
        // Wheels 0 and 1 are the front pair and 2 and 3 the rear; even numbers are on the left.
        if (mem_s16(rdram, r + sv::kRaceWheelSurfaces + 2 * w) == kOffTheGround) continue;
        ++wheels;
        ++(w % 2 == 0 ? left : right);
        ++(w < 2 ? front : rear);
    }
    // These globals exist once for all players, so they describe the current one only until the
    // next evaluation overwrites them.
    write_u32(rdram, g_type4_wheels_down.address, static_cast<std::uint32_t>(wheels));
    write_u32(rdram, g_type4_left_wheels_down.address, static_cast<std::uint32_t>(left));
    write_u32(rdram, g_type4_right_wheels_down.address, static_cast<std::uint32_t>(right));
    write_u32(rdram, g_type4_front_wheels_down.address, static_cast<std::uint32_t>(front));
    write_u32(rdram, g_type4_rear_wheels_down.address, static_cast<std::uint32_t>(rear));
    // Up to two touching wheels still count as off the ground here, while the air-time stunt below
    // requires none.
    const bool off_ground = wheels < 3 && !resetting;
    write_u32(rdram, g_type4_off_ground.address, off_ground ? 1 : 0);

    std::array<float, 3> rotation{}, magnitude{};
    for (std::uint32_t i = 0; i < 3; ++i) {
        rotation[i] = mem_f32(rdram, v + sv::kRotation + 4 * i);
        magnitude[i] = std::fabs(rotation[i]);
        write_f32(rdram, g_type4_abs_rotation.address + 4 * i, magnitude[i]);
        // Cleared each time, so a reversal is visible only in the frame where the sign changes.
        write_u32(rdram, kSignBits[i].reversed.address, 0);
    }
    std::uint32_t f = flags();
    for (std::uint32_t i = 0; i < 3; ++i) {
        const SignBits& bits = kSignBits[i];
        // Zero counts as positive. With the positive bit set, a rotation of -0.2 swaps the bits
        // and raises the reversal word, while 0.0 changes nothing.
        if ((f & bits.positive) != 0 && rotation[i] < 0.0f) {
            f = (f & ~bits.positive) | bits.negative;
            write_u32(rdram, bits.reversed.address, 1);
        } else if ((f & bits.negative) != 0 && rotation[i] >= 0.0f) {
            f = (f & ~bits.negative) | bits.positive;
            write_u32(rdram, bits.reversed.address, 1);
        }
    }
    // Stored before the detectors run, because they read and rewrite the flag word in memory
    // themselves.
    set_flags(f);
    run_detector(rdram, ctx, runtime::kT1, k, routine::rotation_z_event_update);
    run_detector(rdram, ctx, runtime::kT1, k, routine::rotation_y_event_update);
    run_detector(rdram, ctx, runtime::kT1, k, routine::rotation_x_event_update);

    // The rotation of a whole jump about two axes.
    if ((flags() & aux::kJumpRotation) == 0) {
        // The sums start from this frame's magnitudes. Being unsigned amounts, turns in opposite
        // directions add up instead of cancelling.
        if (off_ground) {
            set_flags(flags() | aux::kJumpRotation);
            for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram, a + aux::kJumpSums + 4 * i, magnitude[i]);
        }
    } else {
        if (wheels < 3) {
            // With one or two wheels touching, the sums are held but not increased.
            if (wheels == 0) {
                for (std::uint32_t i = 0; i < 3; ++i) {
                    write_f32(rdram, a + aux::kJumpSums + 4 * i,
                              mem_f32(rdram, a + aux::kJumpSums + 4 * i) + magnitude[i]);
                }
            }
        } else {
            // Three wheels down end the jump, yet the test below still runs once on its final
            // sums.
            set_flags(flags() & ~aux::kJumpRotation);
        }
        const float s0 = mem_f32(rdram, a + aux::kJumpSums), s1 = mem_f32(rdram, a + aux::kJumpSums + 4),
                    s2 = mem_f32(rdram, a + aux::kJumpSums + 8);
        const float limit = mem_f32(rdram, kJumpRotationLimit);
        const int above =
            (s0 > limit ? 1 : 0) + (s1 > limit ? 1 : 0) + (s2 > mem_f32(rdram, kJumpRotationLimitThird) ? 1 : 0);
        // At least two axes must pass their limits, the third having a limit of its own, and the
        // total must reach the sum limit as well.
        if (above >= 2 && (s0 + s1) + s2 >= mem_f32(rdram, kJumpRotationSumLimit)) {
            // Drops the single-axis rotations in progress, so the same motion is not reported a
            // second time by a detector.
            set_flags(flags() & ~aux::kRotations);
            record_stunt_event(rdram, 5, k);
            // If the vehicle is still airborne, summing continues from zero and the same jump can
            // earn kind 5 again.
            for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram, a + aux::kJumpSums + 4 * i, 0.0f);
        }
    }

    // Air time: one event per second beyond five.
    if ((flags() & aux::kAir) == 0) {
        // Air time begins with no wheel touching. The landing time goes to -1, which also stops a
        // combo from closing on an earlier landing.
        if (wheels == 0) {
            set_flags(flags() | aux::kAir);
            write_f32(rdram, a + aux::kTakeOff, clock);
            write_f32(rdram, a + aux::kLanding, -1.0f);
        }
    } else if (wheels != 0 || (mem_u32(rdram, v + sv::kFlags) & sv::kLanded) != 0) {
        write_f32(rdram, a + aux::kLanding, clock);
        set_flags(flags() & ~aux::kAir);
        // Five seconds or less report nothing; 7.3 seconds report three events.
        report_repeated(rdram, 9, k, clock - mem_f32(rdram, a + aux::kTakeOff), 5.0f, 1.0f);
    }

    // Two-wheel driving on one side.
    if ((flags() & aux::kTwoSide) == 0) {
        // Starts on both wheels of one side. Once started, any two wheels keep it going, and any
        // other count ends it.
        if (wheels == 2 && (left == 2 || right == 2)) {
            set_flags(flags() | aux::kTwoSide);
            write_f32(rdram, a + aux::kTwoSideStart, clock);
            write_f32(rdram, a + aux::kTwoSideEnd, -1.0f);
        }
    } else if (wheels != 2) {
        write_f32(rdram, a + aux::kTwoSideEnd, clock);
        set_flags(flags() & ~aux::kTwoSide);
        const float t = clock - mem_f32(rdram, a + aux::kTwoSideStart);
        if (t > 0.25f) {
            // The first player's step is read from a different place than the one used for the
            // other players.
            const float step = mem_f32(rdram, k == 0 ? kTwoSideEventStepFirst : kTwoSideEventStepLater);
            report_repeated(rdram, 6, k, t - 0.25f, 0.0f, step);
        }
    }

    // The rear pair is judged before the front pair, and both take the player in s1, unlike the
    // rotation detectors.
    run_detector(rdram, ctx, runtime::kS1, k, routine::raised_pair_b_event_update);
    run_detector(rdram, ctx, runtime::kS1, k, routine::raised_pair_a_event_update);

    // Read after the stunts above, so events recorded in this frame are included.
    const std::int32_t pending = mem_s32(rdram, e + event_record::kChanges);
    if ((flags() & aux::kInStunt) != 0) {
        write_f32(rdram, a + aux::kRest, -1.0f);
    } else if (wheels >= 3) {
        // On the ground with no combo running, the timer goes back to exactly zero, which the
        // close compares against for its best timing bonus.
        if (pending == 0) write_f32(rdram, e + event_record::kTimer, 0.0f);
        // Stores the time when rest began. The -1 test keeps later frames from moving it.
        if (mem_f32(rdram, a + aux::kRest) == -1.0f && pending != 0) write_f32(rdram, a + aux::kRest, clock);
    }
    const float landing = mem_f32(rdram, a + aux::kLanding);
    // The combo closes more than one second after landing, with three wheels down. Taking off
    // again within that second sets the landing time to -1 and keeps the combo alive. After a
    // close the landing time is 0, which passes the -1 test, so a later stunt without a jump need
    // not wait for a new landing.
    if (wheels >= 3 && mem_s32(rdram, e + event_record::kChanges) != 0 && landing != -1.0f && clock - landing > 1.0f) {
        write_f32(rdram, a + aux::kLanding, -1.0f);
        record_stunt_event(rdram, 11, k);
    }
    // Cleared last, since the rotation detectors and the air-time check read the bit earlier in
    // the frame.
    write_u32(rdram, v + sv::kFlags, mem_u32(rdram, v + sv::kFlags) & ~sv::kLanded);
}

// Limits the count to 0 to 4, which keeps the record addresses within the four players.
std::int32_t players(const std::uint8_t* rdram) {
    const std::int32_t count = mem_s16(rdram, g_player_count.address);
    return count < 0 ? 0 : count > kStuntPlayers ? kStuntPlayers : count;
}

}  // namespace

// Handles the end-of-game wait first, using the flags left by the previous frame, and then
// evaluates the players. Evaluation goes on after the game has ended, so a running stunt can still
// finish.
void game_type4_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t count = players(rdram);
    // The game's controls are frozen once it has ended (g_parts_not_wanted holds that byte).
    if (runtime::mem_u8(rdram, g_parts_not_wanted.address) != 0) {
        bool in_stunt = false;
        for (std::int32_t k = 0; k < count; ++k) {
            const std::uint32_t a = stunt_aux_record(k);
            in_stunt = in_stunt || (mem_u32(rdram, a + aux::kFlags) & aux::kInStunt) != 0;
        }
        float timer = 0.0f;
        // A stunt by any player sets the wait back to zero, so the delay has to pass in one
        // unbroken stretch with nobody in a stunt.
        if (!in_stunt) timer = mem_f32(rdram, g_type4_end_timer.address) + mem_f32(rdram, g_frame_seconds.address);
        write_f32(rdram, g_type4_end_timer.address, timer);
        if (!in_stunt && timer >= mem_f32(rdram, kType4EndDelay)) write_u32(rdram, g_type4_end_flag.address, 1);
    }
    for (std::int32_t k = 0; k < count; ++k) evaluate(rdram, ctx, k);
}

void game_type4_records_reset(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    // Clears the four event records as one block of 480 bytes, which also sets the multiplier to 0
    // instead of the 1 left by a closed combo.
    for (std::uint32_t i = 0; i < event_record::kSize * kStuntPlayers; i += 4) {
        write_u32(rdram, g_vehicle_event_records.address + i, 0);
    }
    for (std::uint32_t k = 0; k < kStuntPlayers; ++k) {
        const std::uint32_t a = stunt_aux_record(static_cast<std::int32_t>(k));
        for (std::uint32_t i = 0; i < aux::kSize; i += 4) write_u32(rdram, a + i, 0);
        // Written after the zeroing, because the flags are the record's first word. Without a sign
        // bit, the evaluation would never detect a reversal for that axis.
        write_u32(rdram, a + aux::kFlags, aux::kResetFlags);
    }
    write_f32(rdram, g_type4_end_timer.address, 0.0f);
    write_u32(rdram, g_type4_end_flag.address, 0);
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 2> kStuntTrackingRows{{
    {routine::game_type4_update, game_type4_update, 0},
    {routine::game_type4_records_reset, game_type4_records_reset, 0},
}};

}  // namespace

runtime::GuestFunctionRows stunt_tracking_rows() { return kStuntTrackingRows; }

}  // namespace game
