// Parameter commands. Levels and pans are 16.16 values of 0..127. A level curve (128 bytes
// in registry 1) maps an input level to an output level, interpolating between entries. A
// ramp or slide stores its target, its step per millisecond and the time left; the tick
// derives the value from them. A route command's first term for a route, and every term of
// mode 0, replaces the route's default; further terms append, up to four.
//
// Ops 80 with an LFO other than 0 or 1 do nothing: there are only the two LFO records.
#include "game/sound/parameter_commands.h"

#include <algorithm>
#include <cstdlib>

#include "game/shared_facts/runtime_access.h"
#include "game/sound/channel_state.h"
#include "game/sound/engine_instances.h"
#include "game/sound/instance_tick.h"
#include "game/sound/modulation_routes.h"
#include "game/sound/script_flow_commands.h"
#include "game/sound/sequence_tick.h"
#include "game/sound/sound_registries.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

using F = SoundInstanceFlag;
using I = SoundEngineInstance;
using R = SoundRoute;

// Level 127 in 16.16, the top of both levels and pans. Its whole part, 127, is also the last index
// of a 128-byte curve, so a level clamped to it stays inside the table.
constexpr std::uint32_t kFullLevel = 0x7F0000;
// Indexed by route number, not by op, and the bits do not rise with the index: route 2 has
// 0x10000000 while route 3 has 0x800000. A set bit means script terms have taken the place of that
// route's default.
constexpr std::uint32_t kRouteFlags[R::kCount] = {0x200000,  0x400000,  0x10000000, 0x800000, 0x20000000,
                                                  0x1000000, 0x8000000, 0x4000000,  0x2000000};

// The id is split over the command: b0 = 0x12 and b7 = 0x34 give 0x1234. Zero selects no curve.
std::uint16_t curve_of(const ScriptCommand& c) { return static_cast<std::uint16_t>((c.b(0) << 8) | c.b(7)); }

// A duration operand in milliseconds (b6 bit 0 set) or tempo ticks, in the engine clock.
std::uint32_t duration(const std::uint8_t* rdram, const ScriptCommand& c, std::uint32_t instance) {
    // The engine clock counts 1/256 ms, so 500 ms becomes 128000.
    if ((c.b(6) & 1u) != 0) return static_cast<std::uint32_t>(c.h45()) << 8;
    return ticks_to_engine_time(rdram, c.h45(), instance);
}

// Shared by the ramp and the fade-in, which differ only in start. The target is worked out from
// the instance's present level, not from start, so a fade-in from 0 still rises to a level based
// on the one it replaces.
void begin_level_ramp(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance, std::uint32_t command,
                      std::uint32_t start) {
    const ScriptCommand c(rdram, command);
    const std::uint32_t left = duration(rdram, c, instance);
    write_u32(rdram, instance + I::kLevelRampLeft, left);
    // At least 1, so that a zero or sub-millisecond duration does not divide by zero; the step is
    // then the whole distance.
    const std::uint32_t ms = std::max<std::uint32_t>(left >> 8, 1);
    // Offset plus scaled level, with 128 in b2 meaning unchanged: level 100 with b1 = 10 and b2 =
    // 64 gives 10 + 50 = 60.
    std::uint32_t target =
        (static_cast<std::uint32_t>(c.b(1)) << 16) + ((c.b(2) * mem_u32(rdram, instance + I::kLevel)) >> 7);
    // Clamped before the lookup, because map_curve uses the whole part of the level as a table
    // index.
    target = map_curve(rdram, ctx, std::min(target, kFullLevel), curve_of(c));
    write_u32(rdram, instance + I::kLevelRampTarget, target);
    // The unsigned difference is read as signed, so a falling ramp gets a negative step. Rising 50
    // levels in 100 ms gives 3276800 / 100 = 32768, half a level per millisecond.
    const std::int32_t step =
        runtime::guest_div(static_cast<std::int32_t>(target - start), static_cast<std::int32_t>(ms)).quotient;
    write_u32(rdram, instance + I::kLevelRampStep, static_cast<std::uint32_t>(step));
    set_instance_flags(rdram, instance, instance_flags(rdram, instance) | F::kLevelRamp);
    // Has to follow the target calculation, which reads the old level: with start 0 written
    // earlier, the scaled part of the target would be lost.
    write_u32(rdram, instance + I::kLevel, start);
}

std::uint32_t add_route_term(std::uint8_t* rdram, std::uint32_t instance, std::uint32_t route, std::uint32_t command,
                             std::uint32_t flag) {
    const ScriptCommand c(rdram, command);
    const std::uint32_t mode = c.b(7);
    std::uint32_t flags = instance_flags(rdram, instance);
    // Emptying the list here makes the new term the first one. The flag must be tested before it
    // is set, or the first term would be appended to whatever count the route held.
    if ((flags & flag) == 0 || mode == 0) {
        set_instance_flags(rdram, instance, flags | flag);
        write_u8(rdram, route + R::kTermsUsed, 0);
    }
    const std::uint32_t used = mem_u8(rdram, route + R::kTermsUsed);
    // With the list full, a further term is dropped and the command still returns 0. A mode 0 term
    // has just emptied the list, so it finds room.
    if (used < R::kTermsMax) {
        const std::uint32_t term = route + R::kTermSize * used;
        write_u8(rdram, route + R::kTermsUsed, static_cast<std::uint8_t>(used + 1));
        write_u8(rdram, term + R::kTermSource, static_cast<std::uint8_t>(map_source(c.b(2))));
        write_u8(rdram, term + R::kTermMode, static_cast<std::uint8_t>(mode));
        // Hundredths become 8.8 fixed point, truncated toward zero: 100 gives 256, 150 gives 384
        // and -50 gives -128. Operands from -12800 to 12799 fit the signed 16-bit range.
        const std::int32_t amount = static_cast<std::int16_t>(c.h01()) * 256 / 100;
        runtime::write_u16(rdram, term + R::kTermAmount, static_cast<std::uint16_t>(amount));
    }
    return 0;
}

}  // namespace

// The level comes back unchanged if the id is 0 or the registry has no such curve. Callers should
// pass at most kFullLevel, since the index is not clamped here.
std::uint32_t map_curve(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t level, std::uint16_t curve_id) {
    if (curve_id == 0) return level;
    const std::uint32_t curve = find_registry_item(rdram, ctx, 1, curve_id);
    if (curve == 0) return level;
    const std::uint32_t i = level >> 16;
    const std::uint32_t low = mem_u8(rdram, curve + i);
    // Entry 127 has no successor to interpolate towards; going on would read one byte past the
    // curve.
    if (level >= kFullLevel) return low << 16;
    // Signed, because a curve may fall between two entries. Entries 40 and 44 at level fraction
    // 0x8000 give 40 + 0.5 * 4 = 42.
    const std::int32_t rise = static_cast<std::int32_t>(mem_u8(rdram, curve + i + 1)) - static_cast<std::int32_t>(low);
    return (low << 16) + static_cast<std::uint32_t>(static_cast<std::int32_t>(level & 0xFFFFu) * rise);
}

std::uint32_t script_level_set(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance, std::uint32_t command,
                               std::uint32_t) {
    const ScriptCommand c(rdram, command);
    // b6 decides whether repeats build up. With b1 = 20, b2 = 64, no curve and both levels at 80,
    // the first command gives 60; a second gives 50 from the current level but 60 again from the
    // base level.
    const std::uint32_t x = mem_u32(rdram, instance + (c.b(6) != 0 ? I::kBaseLevel : I::kLevel));
    std::uint32_t level = ((x * c.b(2)) >> 7) + (static_cast<std::uint32_t>(c.b(1)) << 16);
    level = std::min(level, kFullLevel);
    write_u32(rdram, instance + I::kLevel, map_curve(rdram, ctx, level, curve_of(c)));
    return 0;
}

std::uint32_t script_level_ramp(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance,
                                std::uint32_t command, std::uint32_t) {
    begin_level_ramp(rdram, ctx, instance, command, mem_u32(rdram, instance + I::kLevel));
    return 0;
}

std::uint32_t script_level_fade_in(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance,
                                   std::uint32_t command, std::uint32_t) {
    begin_level_ramp(rdram, ctx, instance, command, 0);
    return 0;
}

// Pan moves away from b0 by b2/128 for each note above or below the reference note b1. With b0 =
// 64, b1 = 60 and b2 = 64, note 72 gives 64 + 12 * 64 / 128 = 70; a negative b2 reverses the
// direction.
std::uint32_t script_pan_keyscale(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                                  std::uint32_t) {
    const ScriptCommand c(rdram, command);
    const std::int32_t note = runtime::mem_u16(rdram, instance + I::kNote);
    const std::int32_t offset = ((note << 16) - (static_cast<std::int32_t>(c.b(1)) << 16)) * c.s8(2);
    const std::int32_t pan = (static_cast<std::int32_t>(c.b(0)) << 16) + (offset >> 7);
    // The sign is tested before the unsigned cast; otherwise a pan below 0 would look huge and be
    // clamped to 127 instead of 0.
    write_u32(rdram, instance + I::kPan, pan < 0 ? 0u : std::min(static_cast<std::uint32_t>(pan), kFullLevel));
    return 0;
}

// Starts from the pan in b2, not from the instance's present one, and travels by the signed
// distance in b7. The time is always in milliseconds, with no tempo option.
std::uint32_t script_pan_slide(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                               std::uint32_t) {
    const ScriptCommand c(rdram, command);
    set_instance_flags(rdram, instance, instance_flags(rdram, instance) | F::kPanSlide);
    const std::uint32_t ms = c.h01();
    write_u32(rdram, instance + I::kPanSlideLeft, ms << 8);
    const std::int32_t pan = static_cast<std::int32_t>(c.b(2)) << 16;
    const std::int32_t delta = static_cast<std::int32_t>(c.s8(7)) * 65536;
    write_u32(rdram, instance + I::kPan, static_cast<std::uint32_t>(pan));
    write_u32(rdram, instance + I::kPanSlideTarget, static_cast<std::uint32_t>(pan + delta));
    // Zero time takes the whole distance as one step, avoiding a division by zero. Otherwise the
    // step is truncated: 32 levels in 1000 ms give 2097152 / 1000 = 2097, so the steps add up to
    // slightly less than the distance and only the stored target holds the exact end.
    const std::int32_t step = ms != 0 ? delta / static_cast<std::int32_t>(ms) : delta;
    write_u32(rdram, instance + I::kPanSlideStep, static_cast<std::uint32_t>(step));
    return 0;
}

// Stores the depth as a magnitude and expresses a negative depth as a start half a period in. Each
// command with a non-zero period also restarts the vibrato clock.
std::uint32_t script_vibrato(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                             std::uint32_t) {
    const ScriptCommand c(rdram, command);
    std::uint32_t flags = instance_flags(rdram, instance);
    flags = (c.b(0) & 3u) != 0 ? flags | F::kVibratoFromRoute : flags & ~F::kVibratoFromRoute;
    const std::uint32_t period = duration(rdram, c, instance);
    // A zero period switches vibrato off and leaves the old depth, period and clock in place. The
    // route flag chosen above is still stored.
    if (period == 0) {
        set_instance_flags(rdram, instance, flags & ~F::kVibrato);
        return 0;
    }
    set_instance_flags(rdram, instance, flags | F::kVibrato);
    write_u32(rdram, instance + I::kVibratoPeriod, period);
    const std::int32_t semitones = c.s8(2);
    const std::int32_t cents = c.s8(1);
    std::int32_t depth_semitones = semitones;
    std::int32_t depth_cents = cents;
    std::uint32_t phase = 0;
    // The semitones' sign governs the whole depth, so the cents count by magnitude only: -2 and 30
    // become 2 semitones 30 cents, half a period in.
    if (semitones < 0) {
        depth_semitones = -semitones;
        depth_cents = std::abs(cents);
        phase = period >> 1;
    } else if (cents < 0) {
        // With no semitones the cents carry the sign: 0 and -50 become 50 cents, half a period in.
        if (semitones == 0) {
            depth_cents = -cents;
            phase = period >> 1;
        } else {
            // Positive semitones with negative cents are still a positive depth, so one semitone
            // is borrowed: 2 and -30 become 1 semitone 70 cents, which is 200 - 30 = 170 cents,
            // and the phase stays 0.
            depth_semitones = semitones - 1;
            depth_cents = 100 + cents;
        }
    }
    write_u8(rdram, instance + I::kVibratoSemitones, static_cast<std::uint8_t>(depth_semitones));
    write_u8(rdram, instance + I::kVibratoCents, static_cast<std::uint8_t>(depth_cents));
    write_u32(rdram, instance + I::kVibratoClock, phase);
    return 0;
}

// Sets up one of the instance's two frequency ramps, picked by the low bit of sub, then ends in
// script_wait, whose result becomes this command's own.
std::uint32_t script_ramp_wait(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance, std::uint32_t command,
                               std::uint32_t sub) {
    const ScriptCommand c(rdram, command);
    const std::uint32_t r = sub & 1u;
    write_u32(rdram, instance + I::kRamp0 + 4 * r, 0);
    write_u8(rdram, instance + I::kRamp0Period + r, c.b(2));
    write_u8(rdram, instance + I::kRamp0Countdown + r, c.b(2));
    const std::int32_t frequency = static_cast<std::int16_t>(c.h01());
    // The conversion takes an unsigned value, so it gets the magnitude and the sign is put back
    // afterwards.
    std::int32_t step = rate_scale_4096(rdram, static_cast<std::uint32_t>(std::abs(frequency)));
    if (frequency < 0) step = -step;
    write_u32(rdram, instance + I::kRamp0Step + 4 * r, static_cast<std::uint32_t>(step) << 16);
    // The wait is handed the same command with its first word cleared, so the ramp's frequency and
    // period are not taken for wait operands. The second word is kept for it.
    write_command(rdram, command, 0, c.word1());
    return script_wait(rdram, ctx, instance, command, 0);
}

std::uint32_t script_lfo_period(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                                std::uint32_t) {
    const ScriptCommand c(rdram, command);
    const std::uint32_t k = c.b(2);
    // A larger number would address memory beyond the second LFO record.
    if (k > 1) return 0;
    const std::uint32_t lfo = instance + I::kLfos + SoundLfo::kSize * k;
    // Tests the old period, so it must come before the new one is stored. An LFO that already had
    // a period restarts its cycle; one with period 0 keeps its clock as it is.
    if (mem_u32(rdram, lfo + SoundLfo::kPeriod) != 0) write_u32(rdram, lfo + SoundLfo::kClock, 0);
    write_u32(rdram, lfo + SoundLfo::kPeriod, static_cast<std::uint32_t>(c.h01()) << 8);
    return 0;
}

std::uint32_t script_route_term(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                                std::uint32_t sub) {
    // The remainder keeps both the record address and the flag index within the nine routes.
    const std::uint32_t route = sub % R::kCount;
    return add_route_term(rdram, instance, instance + I::kRoutes + R::kSize * route, command, kRouteFlags[route]);
}

std::uint32_t script_bend_range(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                                std::uint32_t) {
    const ScriptCommand c(rdram, command);
    write_u8(rdram, instance + I::kBendDown, c.b(1));
    write_u8(rdram, instance + I::kBendUp, c.b(2));
    return 0;
}

std::uint32_t script_send_scale(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                                std::uint32_t) {
    const ScriptCommand c(rdram, command);
    write_u8(rdram, instance + I::kSendBScale, c.b(2));
    write_u8(rdram, instance + I::kSendBOffset, c.b(1));
    return 0;
}

// Only sets the flag; no handler here clears it again.
std::uint32_t script_bend_always(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t,
                                 std::uint32_t) {
    set_instance_flags(rdram, instance, instance_flags(rdram, instance) | F::kBendAlways);
    return 0;
}

// b2 = 1 turns the glide on and 0 turns it off; another value only updates the mode and time. Both
// are stored first, so that start_glide finds the new settings in the instance.
std::uint32_t script_portamento(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                                std::uint32_t) {
    const ScriptCommand c(rdram, command);
    write_u8(rdram, instance + I::kGlideMode, c.b(1));
    write_u32(rdram, instance + I::kGlideTime, duration(rdram, c, instance));
    const std::uint32_t flags = instance_flags(rdram, instance);
    if (c.b(2) == 1) {
        // A glide already active is not started afresh; it only gets the new mode and time.
        if ((flags & F::kGlideActive) == 0) start_glide(rdram, instance);
        // The flags are read again because start_glide works on the same instance; writing back
        // the earlier copy would undo any change it made to them.
        set_instance_flags(rdram, instance, instance_flags(rdram, instance) | F::kGlideActive | F::kGlideByScript);
    } else if (c.b(2) == 0) {
        set_instance_flags(rdram, instance, (flags & ~F::kGlideActive) | F::kGlideByScript);
        const std::uint8_t row = mem_u8(rdram, instance + I::kRow);
        // Switching off also clears the channel's own switch, which switching on leaves alone. An
        // instance with no row has no channel to update.
        if (row != kSoundNoRow) set_channel_switch(rdram, row, mem_u8(rdram, instance + I::kPlayerCode), 0);
    }
    return 0;
}

void sound_curve_map(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(
        ctx, map_curve(rdram, ctx, arg_u32(rdram, ctx, 0), static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1))));
}

// The caller picks the start level here: the current level gives the plain ramp, 0 the fade-in.
void sound_level_ramp_begin(std::uint8_t* rdram, GuestCpuContext* ctx) {
    begin_level_ramp(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

// The route record and the flag bit arrive separately and must belong to the same route, as
// nothing here checks them against each other.
void sound_routing_entry_add(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, add_route_term(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1),
                                            arg_u32(rdram, ctx, 2), arg_u32(rdram, ctx, 3)));
}

namespace {

// The op number is fixed at compile time because these guest routines receive only an instance and
// a command. Op must be 64..72 to stay inside kRouteOfTermOp: op 66 reads entry 2, which is route
// 3 with flag 0x800000.
template <std::uint32_t Op>
void route_term_op(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(
        ctx, script_route_term(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), kRouteOfTermOp[Op - 64]));
}

// Binds each guest routine to its host function. In the routing rows the template argument alone
// picks the route, so a routine paired with the wrong op would add its terms to another route.
constexpr runtime::GuestFunctionRow kParameterCommandRows[] = {
    {routine::sound_script_bend_range, guest_script_handler<script_bend_range>, 0},
    {routine::sound_script_vibrato, guest_script_handler<script_vibrato>, 0},
    {routine::sound_script_lfo_period, guest_script_handler<script_lfo_period>, 0},
    {routine::sound_script_ramp_wait, guest_script_handler<script_ramp_wait>, 0},
    {routine::sound_script_pan_slide, guest_script_handler<script_pan_slide>, 0},
    {routine::sound_script_pan_keyscale, guest_script_handler<script_pan_keyscale>, 0},
    {routine::sound_curve_map, sound_curve_map, 0},
    {routine::sound_script_level_set, guest_script_handler<script_level_set>, 0},
    {routine::sound_level_ramp_begin, sound_level_ramp_begin, 0},
    {routine::sound_script_level_ramp, guest_script_handler<script_level_ramp>, 0},
    {routine::sound_script_level_fade_in, guest_script_handler<script_level_fade_in>, 0},
    {routine::sound_script_bend_always, guest_script_handler<script_bend_always>, 0},
    {routine::sound_script_send_scale, guest_script_handler<script_send_scale>, 0},
    {routine::sound_routing_entry_add, sound_routing_entry_add, 0},
    {routine::sound_script_routing_c7, route_term_op<64>, 0},
    {routine::sound_script_routing_c10, route_term_op<65>, 0},
    {routine::sound_script_routing_c128, route_term_op<66>, 0},
    {routine::sound_script_routing_c1, route_term_op<67>, 0},
    {routine::sound_script_routing_c64, route_term_op<68>, 0},
    {routine::sound_script_routing_c65, route_term_op<69>, 0},
    {routine::sound_script_routing_c91, route_term_op<70>, 0},
    {routine::sound_script_routing_c131, route_term_op<71>, 0},
    {routine::sound_script_routing_c132, route_term_op<72>, 0},
    {routine::sound_script_portamento, guest_script_handler<script_portamento>, 0},
};

}  // namespace

runtime::GuestFunctionRows parameter_command_rows() { return kParameterCommandRows; }

}  // namespace game
