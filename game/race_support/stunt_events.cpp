// In game type 4 a player scores by chaining stunts: every event joins the running combo, and
// the end event scores it (points times a multiplier that grows with each new kind, a class
// for a clean single rotation, a timing bonus, and a variety bonus for many kinds). The records
// exist for the four players only; the game's data has room for no more (the next bytes hold
// other state), so indices 4 and 5 are refused rather than written over it. Kind 10 is counted
// as a kind change but scores nothing and has no counter; kinds above 11 are ignored.
#include "game/race_support/stunt_events.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "game/core_services/vehicle_records.h"
#include "game/race_support/stunt_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Kinds 0 to 9 own a 16-bit counter. Kind 10 passes the checks but has no counter and no points,
// and kind 11 closes the combo.
constexpr std::int32_t kCountedKinds = 10;
constexpr std::int32_t kUnscoredKind = 10;
constexpr std::int32_t kEndKind = 11;
// The ride step is read from game memory, so a step of zero or below would keep the event loop
// running without end. This caps it.
constexpr int kMaxRideEvents = 1000;

// Guards the record addresses below, which are a plain base plus index times size. A negative
// index would turn into a huge unsigned offset.
bool is_player(std::int32_t vehicle) { return vehicle >= 0 && vehicle < kStuntPlayers; }

std::uint32_t event_address(std::int32_t vehicle) { return stunt_event_record(vehicle); }
std::uint32_t aux_address(std::int32_t vehicle) { return stunt_aux_record(vehicle); }

// Adds in unsigned arithmetic, so an overflowing sum wraps around instead of being undefined
// behaviour.
void add_s32(std::uint8_t* rdram, std::uint32_t address, std::int32_t amount) {
    write_u32(rdram, address, mem_u32(rdram, address) + static_cast<std::uint32_t>(amount));
}

// Zeroes the whole aux record and then seeds its flag word, in that order, because the flags lie
// inside the cleared range. The reset flags hold the at-least-0 sign bit of the three axes, so
// sign tracking always has a starting state.
void clear_aux(std::uint8_t* rdram, std::int32_t vehicle) {
    const std::uint32_t aux = aux_address(vehicle);
    for (std::uint32_t i = 0; i < aux_record::kSize; i += 4) write_u32(rdram, aux + i, 0);
    write_u32(rdram, aux + aux_record::kFlags, aux_record::kResetFlags);
}

// Kinds 5 and 6 give 3 points, the other kinds below 10 give 5, and kinds 10 and 11 give nothing.
std::int32_t points_of(std::int32_t kind) {
    if (kind == 5 || kind == 6) return 3;
    return kind < kUnscoredKind ? 5 : 0;
}

// Scores the combo that the end event closes (unless the record says not to), keeps it as the
// last combo and starts afresh.
void close_combo(std::uint8_t* rdram, std::int32_t vehicle) {
    namespace er = event_record;
    const std::uint32_t e = event_address(vehicle);
    // With the no-score mark set, only the scoring is skipped. The combo is still copied to the
    // last-combo fields and cleared below, with its points left unmultiplied, and the mark itself
    // stays as it is.
    if (runtime::mem_u16(rdram, e + er::kNoScore) == 0) {
        std::array<std::int32_t, kCountedKinds> c{};
        std::int32_t kinds = 0;
        for (std::uint32_t j = 0; j < kCountedKinds; ++j) {
            c[j] = mem_s16(rdram, e + er::kCounts + 2 * j);
            if (c[j] > 0) ++kinds;
            // The race's counters grow here, inside the scored branch, so a combo closed without
            // scoring adds nothing to them.
            write_s16(rdram, e + er::kRaceCounts + 2 * j, mem_s16(rdram, e + er::kRaceCounts + 2 * j) + c[j]);
        }
        // Seconds the tracker added up during air and rotation states while the race record's air
        // control field was non-zero.
        const float t = mem_f32(rdram, e + er::kTimer);
        // Kinds 0 to 4 are the single-axis rotations reported by rotation_detector.
        const bool rotation = c[0] != 0 || c[1] != 0 || c[2] != 0 || c[3] != 0 || c[4] != 0;
        std::int32_t multiplier = mem_s32(rdram, e + er::kMultiplier);
        std::uint8_t combo_class = 0;
        std::uint8_t bonus = 0;
        // A clean rotation is one rotation kind alone, or together with the air-time kind 9,
        // within one second on the timer. Example: kind 0 then kind 9 gives 5 + 5 points and a
        // multiplier of 2; the clean bonus makes it 27, so the score is 270.
        if (rotation && t <= 1.0f && (kinds == 1 || (kinds == 2 && c[9] != 0))) {
            if (c[4] != 0) {
                combo_class = 11;
                multiplier += 15;
            } else {
                // Kinds 2 and 3 give class 12, kinds 0 and 1 give class 13, and both earn the same
                // 25.
                combo_class = c[0] == 0 && c[1] == 0 ? 12 : 13;
                multiplier += 25;
            }
        } else if (c[9] != 0 || c[5] != 0 || rotation) {
            // The exact comparison with zero works because the timer is set to 0.0 outright and
            // then grows by frame times. The clean branch above excludes this bonus, so a combo
            // never gets both.
            if (t == 0.0f) {
                bonus = 1;
                multiplier += 7;
            } else if (t <= 3.0f) {
                bonus = 2;
                multiplier += 2;
            }
        }
        // The lowest index is 0 for 3 kinds and the highest is 7 for all 10, which is exactly the
        // table's length; a new counted kind would need a new entry. Class values 3 to 10 stay
        // apart from 11 to 13, and a clean combo has at most two kinds, so no class is
        // overwritten.
        if (kinds >= 3) {
            static constexpr std::int32_t kVariety[] = {10, 20, 40, 60, 80, 100, 500, 1000};
            combo_class = static_cast<std::uint8_t>(kinds);
            multiplier += kVariety[kinds - 3];
        }
        runtime::write_u8(rdram, e + er::kClass, combo_class);
        runtime::write_u8(rdram, e + er::kBonus, bonus);
        write_u32(rdram, e + er::kMultiplier, static_cast<std::uint32_t>(multiplier));
        // A freshly zeroed record holds multiplier 0, and multiplying by it would wipe out the
        // points. With 0 or 1 the points are left alone.
        if (multiplier > 1) {
            write_u32(rdram, e + er::kPoints, mem_u32(rdram, e + er::kPoints) * static_cast<std::uint32_t>(multiplier));
        }
        // Read back from the record, so it holds the points whether or not they were multiplied.
        const std::int32_t score = mem_s32(rdram, e + er::kPoints);
        add_s32(rdram, e + er::kTotal, score);
        if (mem_s32(rdram, e + er::kBest) < score) write_u32(rdram, e + er::kBest, static_cast<std::uint32_t>(score));
    }
    // The copies to the last-combo fields have to come before the clearing below, which reuses the
    // same running fields.
    runtime::write_u8(rdram, e + er::kLastClass, runtime::mem_u8(rdram, e + er::kClass));
    write_u32(rdram, e + er::kLastScore, mem_u32(rdram, e + er::kPoints));
    runtime::write_u8(rdram, e + er::kLastBonus, runtime::mem_u8(rdram, e + er::kBonus));
    for (std::uint32_t j = 0; j < kCountedKinds; ++j) {
        write_s16(rdram, e + er::kLastCounts + 2 * j, mem_s16(rdram, e + er::kCounts + 2 * j));
        write_s16(rdram, e + er::kCounts + 2 * j, 0);
    }
    runtime::write_u8(rdram, e + er::kClass, 0);
    runtime::write_u8(rdram, e + er::kBonus, 0);
    // The next combo starts at 1, so its points count once if no bonus is earned. The previous
    // kind is not cleared: it still holds the end kind, which makes the next stunt count as a
    // change.
    write_u32(rdram, e + er::kMultiplier, 1);
    write_u32(rdram, e + er::kNewKinds, 0);
    write_u32(rdram, e + er::kChanges, 0);
    write_u32(rdram, e + er::kPoints, 0);
    write_f32(rdram, e + er::kTimer, 0.0f);
    // Also drops the stunts in progress, including their start times and rotation sums. The
    // landing time becomes 0 here, not the -1 that marks it as unset elsewhere.
    clear_aux(rdram, vehicle);
}

// The two-wheel rides: `pair` 0 is the front pair raised (kind 7), 1 the rear pair (kind 8).
void two_wheel_ride(std::uint8_t* rdram, std::int32_t vehicle, int pair) {
    // Starts, holds or ends one ride per call. The contact counts are globals that the tracker
    // fills for the vehicle it is looking at, so they must be set for this same vehicle before the
    // call.
    if (!is_player(vehicle)) return;
    const std::uint32_t aux = aux_address(vehicle);
    const std::uint32_t race = vehicle_race_record(static_cast<std::uint32_t>(vehicle));
    std::array<float, 4> w{};
    for (std::uint32_t i = 0; i < 4; ++i) w[i] = mem_f32(rdram, race + stunt_vehicle::kRaceWheelHeights + 4 * i);
    // The raised pair's heights, the grounded pair's, and the contacts of each.
    const float up0 = pair == 0 ? w[0] : w[2], up1 = pair == 0 ? w[1] : w[3];
    const float down0 = pair == 0 ? w[2] : w[0], down1 = pair == 0 ? w[3] : w[1];
    const std::int32_t contacts = mem_s32(rdram, g_type4_wheels_down.address);
    const std::int32_t raised_contacts =
        mem_s32(rdram, (pair == 0 ? g_type4_front_wheels_down : g_type4_rear_wheels_down).address);
    const std::int32_t grounded_contacts =
        mem_s32(rdram, (pair == 0 ? g_type4_rear_wheels_down : g_type4_front_wheels_down).address);
    const std::uint32_t flag = pair == 0 ? 0x4u : 0x2u;
    const std::uint32_t start = aux + (pair == 0 ? aux_record::kFrontStart : aux_record::kRearStart);
    const std::uint32_t end = aux + (pair == 0 ? aux_record::kFrontEnd : aux_record::kRearEnd);
    const float clock = mem_f32(rdram, g_race_clock.address);
    const std::uint32_t flags = mem_u32(rdram, aux + aux_record::kFlags);
    // A running ride holds while fewer than three wheels touch, the raised pair is clear of the
    // ground and at 1.0 or higher, and the other pair is at 0.75 or lower. Starting by height asks
    // for 2.5, so small dips do not end a ride.
    if ((flags & flag) != 0) {
        if (contacts < 3 && raised_contacts < 1 && down0 <= 0.75f && down1 <= 0.75f && up0 >= 1.0f && up1 >= 1.0f)
            return;
        // The flag is cleared from the word read at the top. Nothing in between changes that word,
        // so no other state is lost.
        write_u32(rdram, aux + aux_record::kFlags, flags & ~flag);
        write_f32(rdram, end, clock);
        float d = clock - mem_f32(rdram, start);
        // The first quarter second earns nothing; after it, one event is recorded per started
        // step. With a step of 0.5, a ride of 1.0 seconds leaves 0.75 and records two events.
        if (d > 0.25f) {
            d -= 0.25f;
            const float step = mem_f32(rdram, kTwoWheelEventSteps + 4 * static_cast<std::uint32_t>(pair));
            for (int n = 0; d > 0.0f; ++n) {
                if (n == kMaxRideEvents) {
                    std::printf("STUNT_DATA_BOUNDED: two-wheel ride step %g gives more than %d events\n", step,
                                kMaxRideEvents);
                    break;
                }
                record_stunt_event(rdram, pair == 0 ? 7 : 8, vehicle);
                d -= step;
            }
        }
        return;
    }
    // The rear pair also starts on the rear-right height alone, as the game does.
    const bool starts = pair == 0 ? (contacts == 2 && grounded_contacts == 2) ||
                                        ((down0 < 0.75f || down1 < 0.75f) && up0 > 2.5f && up1 > 2.5f)
                                  : (contacts == 2 && grounded_contacts == 2) ||
                                        ((down0 < 0.75f || down1 < 0.75f) && up0 > 2.5f) || up1 > 2.5f;
    // A ride starts when exactly two wheels touch and both belong to the grounded pair, or when
    // the heights alone show the vehicle tilted far enough.
    if (!starts) return;
    write_u32(rdram, aux + aux_record::kFlags, flags | flag);
    write_f32(rdram, start, clock);
    // An end time of -1 marks the ride as still running.
    write_f32(rdram, end, -1.0f);
}

// Describes one axis for the shared detector. The three instances differ in flag bit, sums, limits
// and event kinds, and their sums take up separate triples in the aux record, just ahead of the
// jump sums.
struct RotationDetector {
    std::uint32_t flag;
    std::uint32_t sums;  // three f32 in the aux record
    std::uint32_t component;
    GuestGlobal reversal;
    std::uint32_t limits;  // the off-axis limit(s), window low, high, landing, adjust +, adjust -
    bool separate_limits;  // component 2's detector has one limit per off-axis component
    // The kinds reported for a positive and a negative sum. They may be equal when direction does
    // not matter.
    std::int32_t positive_event, negative_event;
};

// Sums one axis's rotation from its start and reports an event when the sum fits the window, or
// passes the landing limit once the motion stops. It relies on the magnitudes, reversal words and
// contact counts that the tracker wrote for this vehicle in the same frame.
void rotation_detector(std::uint8_t* rdram, std::int32_t vehicle, const RotationDetector& d) {
    if (!is_player(vehicle)) return;
    const std::uint32_t aux = aux_address(vehicle);
    const std::uint32_t sums = aux + d.sums;
    const std::uint32_t v = vehicle_record(static_cast<std::uint32_t>(vehicle));
    const std::uint32_t c = d.component;
    // The two other axes: for component 0 they are 1 and 2, for component 2 they are 0 and 1.
    const std::uint32_t o1 = (c + 1) % 3, o2 = (c + 2) % 3;
    std::uint32_t flags = mem_u32(rdram, aux + aux_record::kFlags);
    if ((flags & d.flag) == 0) {
        const float m = mem_f32(rdram, g_type4_abs_rotation.address + 4 * c);
        // The axis must turn strictly faster than both others, so a tie starts nothing. The sums
        // are seeded with this frame's rotation, and judging begins on the next call.
        if (mem_u32(rdram, g_type4_off_ground.address) != 0 &&
            m > mem_f32(rdram, g_type4_abs_rotation.address + 4 * o1) &&
            m > mem_f32(rdram, g_type4_abs_rotation.address + 4 * o2)) {
            write_u32(rdram, aux + aux_record::kFlags, flags | d.flag);
            for (std::uint32_t i = 0; i < 3; ++i)
                write_f32(rdram, sums + 4 * i, mem_f32(rdram, v + stunt_vehicle::kRotation + 4 * i));
        }
        return;
    }
    const bool reversed = mem_u32(rdram, d.reversal.address) != 0;
    const std::int32_t contacts = mem_s32(rdram, g_type4_wheels_down.address);
    // After a reversal, or with three wheels down, the flag is dropped and this frame's rotation
    // is not added. The checks below still run once on the sums so far, which lets a rotation
    // count at the moment it ends.
    if (!reversed && contacts < 3) {
        for (std::uint32_t i = 0; i < 3; ++i) {
            write_f32(rdram, sums + 4 * i,
                      mem_f32(rdram, sums + 4 * i) + mem_f32(rdram, v + stunt_vehicle::kRotation + 4 * i));
        }
    } else {
        flags &= ~d.flag;
        write_u32(rdram, aux + aux_record::kFlags, flags);
    }
    // The window begins after the off-axis limits: two floats in when each other axis has its own
    // limit, one float in when they share one.
    const std::uint32_t window = d.limits + (d.separate_limits ? 8 : 4);
    for (const std::uint32_t o : {o1, o2}) {
        // Component 2's limits are in component order (0, then 1); the others share one.
        const std::uint32_t limit = d.separate_limits ? d.limits + 4 * o : d.limits;
        // Too much turning about another axis abandons the rotation without an event.
        if (std::fabs(mem_f32(rdram, sums + 4 * o)) > mem_f32(rdram, limit)) {
            write_u32(rdram, aux + aux_record::kFlags, flags & ~d.flag);
            return;
        }
    }
    const float sum = mem_f32(rdram, sums + 4 * c);
    const float m = std::fabs(sum);
    // Outside the window, a vehicle still fully airborne and turning the same way keeps summing.
    // Once it has reversed, touched a wheel or been marked as landed, passing the landing limit is
    // enough.
    if (!(m > mem_f32(rdram, window) && m < mem_f32(rdram, window + 4))) {
        const bool grounded = (mem_u32(rdram, v + stunt_vehicle::kFlags) & stunt_vehicle::kLanded) != 0;
        if (!reversed && contacts == 0 && !grounded) return;
        if (!(m > mem_f32(rdram, window + 8))) return;
    }
    // Ends the jump's own summing, so rotation already reported here does not also count towards
    // kind 5. If the vehicle is still off the ground, the tracker begins new jump sums.
    write_u32(rdram, aux + aux_record::kFlags, mem_u32(rdram, aux + aux_record::kFlags) & ~aux_record::kJumpRotation);
    const bool positive = sum > 0.0f;
    record_stunt_event(rdram, positive ? d.positive_event : d.negative_event, vehicle);
    // The adjustment for the direction is added to the sum instead of setting it to zero, so the
    // remainder carries into the next turn. While the flag stays set, a long spin can report
    // several events.
    write_f32(rdram, sums + 4 * c, sum + mem_f32(rdram, window + (positive ? 12 : 16)));
    // Drift about the other axes is measured afresh for the next turn.
    write_f32(rdram, sums + 4 * o1, 0.0f);
    write_f32(rdram, sums + 4 * o2, 0.0f);
}

// Takes the low 32 bits of a guest register as a signed index.
std::int32_t register_s32(const runtime::GuestCpuContext* ctx, int reg) {
    return static_cast<std::int32_t>(ctx->r[reg]);
}

}  // namespace

// Adds one event to the running combo. The end kind goes through the same steps and then closes
// it.
void record_stunt_event(std::uint8_t* rdram, std::int32_t kind, std::int32_t vehicle) {
    namespace er = event_record;
    if (!is_player(vehicle) || kind < 0 || kind > kEndKind) return;
    const std::uint32_t e = event_address(vehicle);
    // Cleared by any accepted event and set again below for the end kind alone, so it tells
    // whether the latest event ended a combo.
    write_u32(rdram, e + er::kEnded, 0);
    runtime::write_u16(rdram, e + er::kTouched, 1);
    // Copies the clock's bits unchanged; no float conversion is involved.
    write_u32(rdram, e + er::kClock, mem_u32(rdram, g_race_clock.address));
    if (kind < kCountedKinds) {
        const std::uint32_t count = e + er::kCounts + 2 * static_cast<std::uint32_t>(kind);
        // Must run before the change count is raised below, because a count of 0 identifies the
        // opening event, which earns no multiplier. The sequence 0, 0, 9 takes the multiplier from
        // 1 to 2 at the last event.
        if (mem_s16(rdram, count) == 0 && mem_s32(rdram, e + er::kChanges) > 0) {
            add_s32(rdram, e + er::kMultiplier, 1);
            add_s32(rdram, e + er::kNewKinds, 1);
        }
        write_s16(rdram, count, mem_s16(rdram, count) + 1);
    }
    // Repeats of one kind count as a single change, while 0, 9, 0 counts as three.
    if (kind != mem_s32(rdram, e + er::kPreviousKind)) {
        write_u32(rdram, e + er::kPreviousKind, static_cast<std::uint32_t>(kind));
        add_s32(rdram, e + er::kChanges, 1);
    }
    if (kind == kEndKind) write_u32(rdram, e + er::kEnded, 1);
    add_s32(rdram, e + er::kPoints, points_of(kind));
    // Saved before the close, so it holds the multiplier from new kinds without the class, timing
    // and variety bonuses.
    write_u32(rdram, e + er::kLastMultiplier, mem_u32(rdram, e + er::kMultiplier));
    // Must come last: closing sets the change count back to 0, and the end event itself has just
    // raised it.
    if (kind == kEndKind) close_combo(rdram, vehicle);
}

void func_800C1B60(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    record_stunt_event(rdram, runtime::arg_s32(rdram, ctx, 0), register_s32(ctx, runtime::kT1));
}

// Ends a combo without scoring it and drops the stunts in progress.
void vehicle_event_record_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t vehicle = runtime::arg_s32(rdram, ctx, 0);
    if (!is_player(vehicle)) return;
    const std::uint32_t e = event_address(vehicle);
    // Has to be set before the end event, since close_combo reads it to decide whether to score.
    runtime::write_u16(rdram, e + event_record::kNoScore, 1);
    if (mem_s32(rdram, e + event_record::kChanges) != 0) record_stunt_event(rdram, kEndKind, vehicle);
    // Needed when no combo was running, as close_combo has then not cleared the aux record.
    clear_aux(rdram, vehicle);
}

void raised_pair_a_event_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    two_wheel_ride(rdram, register_s32(ctx, runtime::kS1), 0);
}

void raised_pair_b_event_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    two_wheel_ride(rdram, register_s32(ctx, runtime::kS1), 1);
}

void rotation_x_event_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Kind 0 for a positive sum, kind 1 for a negative one. The leading values are the flag bit
    // and the offset of the sums in the aux record.
    rotation_detector(rdram, register_s32(ctx, runtime::kT1),
                      {0x40, 0x10, 0, g_type4_rotation_reversed_first, kRotationXEventLimits, false, 0, 1});
}

void rotation_y_event_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Both directions report kind 4.
    rotation_detector(rdram, register_s32(ctx, runtime::kT1),
                      {0x10, 0x1C, 1, g_type4_rotation_reversed_second, kRotationYEventLimits, false, 4, 4});
}

void rotation_z_event_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // The one detector with separate off-axis limits. Its positive direction reports the higher
    // kind, 3, and its negative one kind 2.
    rotation_detector(rdram, register_s32(ctx, runtime::kT1),
                      {0x20, 0x04, 2, g_type4_rotation_reversed_third, kRotationZEventLimits, true, 3, 2});
}

namespace {

// Ties each guest routine to its function here. The array size must match the number of rows.
constexpr std::array<runtime::GuestFunctionRow, 7> kStuntEventRows{{
    {routine::func_800C1B60, func_800C1B60, 0},
    {routine::raised_pair_a_event_update, raised_pair_a_event_update, 0},
    {routine::raised_pair_b_event_update, raised_pair_b_event_update, 0},
    {routine::rotation_x_event_update, rotation_x_event_update, 0},
    {routine::rotation_y_event_update, rotation_y_event_update, 0},
    {routine::rotation_z_event_update, rotation_z_event_update, 0},
    {routine::vehicle_event_record_reset, vehicle_event_record_reset, 0},
}};

}  // namespace

runtime::GuestFunctionRows stunt_event_rows() { return kStuntEventRows; }

}  // namespace game
