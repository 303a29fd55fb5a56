// The instance script interpreter. A started instance carries flag 0x2 (and 0x1 when its
// voice was still sounding); its first call stops that voice, resets its routes and copies
// the start bytes into the working fields, keeping only a stop request of its flags. A stop
// request switches the script, once, to its release section unless the hold switch is on.
// While the instance waits no command runs; the wait ends when the clock reaches its target,
// on a stop request, or when the voice falls silent, as the wait asked. Otherwise up to 32
// commands run, each copied to one shared buffer and handed to its handler; a handler result
// with a non-zero low byte ends the instance's turn. The clock advances by one tick per call.
//
// A script position outside guest RAM ends the instance with one record. Value references
// to variables past the sixteen of each kind, or to controllers past 133, read 0 and write
// nothing.
#include "game/sound/script_interpreter.h"

#include <algorithm>
#include <array>

#include "game/shared_facts/runtime_access.h"
#include "game/sound/channel_state.h"
#include "game/sound/engine_instances.h"
#include "game/sound/instance_start.h"
#include "game/sound/modulation_routes.h"
#include "game/sound/parameter_commands.h"
#include "game/sound/script_flow_commands.h"
#include "game/sound/sound_data_guard.h"
#include "game/sound/synth_voices.h"
#include "game/sound/voice_allocation.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

using F = SoundInstanceFlag;
using I = SoundEngineInstance;

// Must equal the value script_wait stores for an endless wait, since advance_wait recognises such
// a wait by it.
constexpr std::uint32_t kForever = 0xFFFFFFFFu;
// A loop counter with this value is never counted down.
constexpr std::uint16_t kEndlessLoop = 0xFFFF;
// Size of each variable bank, and also the index at which the global bank starts.
constexpr std::uint32_t kVariables = 16;
constexpr std::uint32_t kLastController = 133;
constexpr std::uint32_t kCommandBytes = 8;

// A null handler marks a code without a command, which the interpreter skips. The sub value lets
// one handler serve several codes.
struct Dispatch {
    ScriptHandler handler = nullptr;
    std::uint32_t sub = 0;
};

// The table has 128 entries because ScriptCommand::op() keeps 7 bits, so no command byte can index
// past its end. Codes not assigned here keep a null handler.
constexpr std::array<Dispatch, 128> make_dispatch() {
    std::array<Dispatch, 128> d{};
    d[0] = {script_end};
    d[1] = {script_return};
    d[2] = {script_branch_on_note};
    d[3] = {script_branch_on_level};
    d[4] = {script_wait};
    d[5] = {script_loop};
    d[6] = {script_call};
    d[7] = {script_wait_ms};
    d[8] = {script_note_start};
    d[9] = {script_notes_stop};
    d[10] = {script_branch_on_route5};
    d[11] = {script_pan_keyscale};
    d[12] = {script_envelope};
    d[13] = {script_level_set};
    d[14] = {script_pan_slide};
    d[15] = {script_level_ramp};
    d[16] = {script_sample_start};
    d[17] = {script_voice_release};
    d[18] = {script_voice_stop};
    d[19] = {script_branch_random};
    d[20] = {script_level_fade_in};
    d[23] = {script_note_random};
    d[24] = {script_note_add_wait};
    d[25] = {script_note_set_wait};
    d[26] = {script_note_from_previous_wait};
    d[27] = {script_portamento};
    d[28] = {script_vibrato};
    d[29] = {script_ramp_wait, 0};
    d[30] = {script_ramp_wait, 1};
    d[31] = {script_tune};
    d[40] = {script_set_release};
    d[41] = {script_release_clear};
    d[48] = {script_priority_add};
    d[49] = {script_priority_set};
    d[50] = {script_global_set};
    d[51] = {script_bend_range};
    d[52] = {script_send_scale};
    d[53] = {script_bend_always};
    d[54] = {script_class_set};
    d[55] = {script_class_add};
    d[56] = {script_priority_decay};
    d[57] = {script_priority_from_level};
    // Nine codes share one handler, and the sub value names the route each one feeds.
    for (std::uint32_t op = 64; op <= 72; ++op) d[op] = {script_route_term, kRouteOfTermOp[op - 64]};
    d[80] = {script_lfo_period};
    // Codes 96 to 100 become sub values 0 to 4: add, subtract, multiply, divide and add a
    // constant.
    for (std::uint32_t op = 96; op <= 100; ++op) d[op] = {script_value_operation, op - 96};
    d[101] = {script_value_set};
    // Sub value 0 tests for equality, 1 for less than.
    d[112] = {script_value_branch, 0};
    d[113] = {script_value_branch, 1};
    return d;
}
constexpr std::array<Dispatch, 128> kDispatch = make_dispatch();

std::uint32_t voice_of(const std::uint8_t* rdram, std::uint32_t instance) {
    return mem_u32(rdram, instance + I::kHandle) & 0xFFu;
}

// The address of a script variable: instance variables 0..15, global variables 16..31.
std::uint32_t variable_address(std::uint32_t instance, std::uint8_t index) {
    // Only the low five bits count, so an index wraps instead of leaving the two banks: 18 is
    // global variable 2, at byte offset 4, and 35 is instance variable 3.
    const std::uint32_t k = index & 0x1Fu;
    if ((k & 0x10u) != 0) return g_sound_script_vars.address + 2u * (k - kVariables);
    return instance + I::kVariables + 2u * k;
}

// Puts an instance's working fields into their starting state, since the slot may still hold
// values from earlier use. Level and pan are stored with 16 fraction bits, so a start level of 127
// becomes 0x7F0000.
void first_run(std::uint8_t* rdram, std::uint32_t instance) {
    reset_routes(rdram, instance);
    const std::uint32_t level = static_cast<std::uint32_t>(mem_u8(rdram, instance + I::kStartLevel)) << 16;
    write_u32(rdram, instance + I::kLevel, level);
    write_u32(rdram, instance + I::kBaseLevel, level);
    write_u32(rdram, instance + I::kPan, static_cast<std::uint32_t>(mem_u8(rdram, instance + I::kStartPan)) << 16);
    const std::uint8_t row = mem_u8(rdram, instance + I::kStartRow);
    const std::uint8_t code = mem_u8(rdram, instance + I::kStartPlayerCode);
    write_u8(rdram, instance + I::kRow, row);
    write_u8(rdram, instance + I::kPlayerCode, code);
    write_u8(rdram, instance + I::kCategory, mem_u8(rdram, instance + I::kStartCategory));
    const auto start_note = static_cast<std::uint8_t>(mem_u16(rdram, instance + I::kStartNote));
    // The channel's last note must be read before this note replaces it. 255 means there was none,
    // and the instance then takes its own note as the previous one, so the two do not differ.
    const std::uint8_t last = channel_last_note(rdram, row, code);
    write_u8(rdram, instance + I::kPreviousNote, last == 255 ? start_note : last);
    set_channel_last_note(rdram, row, code, start_note);
    // claim_channel receives only the instance, so the row and player code are written before this
    // call.
    claim_channel(rdram, instance);
    write_u16(rdram, instance + I::kLoopCounter, 0);
    for (std::uint32_t k = 0; k < 2; ++k) {
        const std::uint32_t lfo = instance + I::kLfos + SoundLfo::kSize * k;
        write_u16(rdram, lfo + SoundLfo::kOutput, 0);
        write_u32(rdram, lfo + SoundLfo::kPeriod, 0);
    }
    // 0x2000 is the middle of a 14-bit range, meaning no bend.
    write_u16(rdram, instance + I::kBend, 0x2000);
    write_u16(rdram, instance + I::kLastGain, 0x2000);
    write_u32(rdram, instance + I::kGlideElapsed, 0);
    write_u32(rdram, instance + I::kGlideTime, 100);
    write_u8(rdram, instance + I::kBendDown, 2);
    write_u8(rdram, instance + I::kBendUp, 2);
    write_u32(rdram, instance + I::kReleaseScript, 0);
    write_u32(rdram, instance + I::kReleasePosition, 0);
    write_u32(rdram, instance + I::kSampleTuning, 0x4000AC44u);
    write_u8(rdram, instance + I::kGlideMode, 0);
    write_u8(rdram, instance + I::kSendBScale, 128);
    write_u8(rdram, instance + I::kSendBOffset, 0);
    write_u8(rdram, instance + I::kRamp0Period, 0);
    write_u8(rdram, instance + I::kRamp1Period, 0);
    write_u32(rdram, instance + I::kRamp0, 0);
    write_u32(rdram, instance + I::kRamp1, 0);
    write_u8(rdram, instance + I::kFaderCode, mem_u8(rdram, instance + I::kStartFaderCode));
    for (std::uint32_t k = 0; k < kVariables; ++k) write_u16(rdram, instance + I::kVariables + 2 * k, 0);
    // Clock and last wake start together at 0, so the first tempo wait is measured from the start
    // of the script.
    write_u32(rdram, instance + I::kLastWake, 0);
    write_u32(rdram, instance + I::kClock, 0);
    // Masking drops the first-run flag, so this set-up is not repeated, along with any leftover
    // wait flags. A stop requested before the first call survives and is handled in the same call.
    set_instance_flags(rdram, instance, instance_flags(rdram, instance) & F::kStopRequested);
}

// Counts down a wait; the wait may end on a stop request, with the voice, or at its target.
void advance_wait(std::uint8_t* rdram, std::uint32_t instance, std::uint32_t clock) {
    // Checks the events before the target. A wait ended by an event takes the present clock as its
    // wake time, because it ended off the grid and later tempo waits must count from that moment.
    // The hold switch keeps a stop request from ending the wait.
    std::uint32_t flags = instance_flags(rdram, instance);
    if ((flags & F::kWaitEndsOnStop) != 0 && (flags & F::kStopRequested) != 0 && (flags & F::kHold) == 0) {
        flags &= ~F::kWaitEndsOnStop;
        set_instance_flags(rdram, instance, flags);
        write_u32(rdram, instance + I::kWaitTarget, 0);
        write_u32(rdram, instance + I::kLastWake, clock);
    }
    // Works on the local flags, which already lack the stop bit if the block above cleared it, so
    // neither change undoes the other.
    if ((flags & F::kWaitEndsWithVoice) != 0 && !voice_is_active(rdram, voice_of(rdram, instance))) {
        set_instance_flags(rdram, instance, flags & ~F::kWaitEndsWithVoice);
        write_u32(rdram, instance + I::kWaitTarget, 0);
        write_u32(rdram, instance + I::kLastWake, clock);
    }
    // Read again because the blocks above may have set it to 0. A wait that runs its full length
    // records the target, not the clock, as its wake time, which keeps tempo waits free of drift.
    const std::uint32_t target = mem_u32(rdram, instance + I::kWaitTarget);
    if (target != 0 && target != kForever && clock >= target) {
        write_u32(rdram, instance + I::kLastWake, target);
        write_u32(rdram, instance + I::kWaitTarget, 0);
    }
}

// Runs commands until a handler ends the turn, the instance ends or the limit is reached. The
// count lives in guest memory and is raised before the test, so the command over the limit is not
// fetched; the next call resumes at the stored position.
void run_commands(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance) {
    const std::uint32_t copy = g_sound_script_cmd.address;
    write_u8(rdram, g_sound_script_count.address, 0);
    for (;;) {
        const std::uint32_t count = mem_u8(rdram, g_sound_script_count.address) + 1u;
        write_u8(rdram, g_sound_script_count.address, static_cast<std::uint8_t>(count));
        if (count > kScriptCommandsPerTick) return;
        const std::uint32_t position = mem_u32(rdram, instance + I::kPosition);
        // All 8 bytes must lie in RAM before either word is read. A bad position ends the
        // instance, so the fault is recorded once and not on every tick.
        if (!sound_ram_holds(position, kCommandBytes)) {
            record_sound_data_fault("sound script runs outside RAM", position);
            script_end(rdram, ctx, instance, copy, 0);
            return;
        }
        // Handlers get the shared copy, not the script, because some rewrite their operands, as
        // script_wait_ms does.
        write_u32(rdram, copy, mem_u32(rdram, position));
        write_u32(rdram, copy + 4, mem_u32(rdram, position + 4));
        // Must come before the handler runs: a jump then simply overwrites the position, and a
        // call saves the address of the command that follows it.
        write_u32(rdram, instance + I::kPosition, position + kCommandBytes);
        const Dispatch& d = kDispatch[ScriptCommand(rdram, copy).op()];
        // Skipped codes still count towards the limit, so a run of them cannot hold the loop for
        // ever.
        if (d.handler == nullptr) continue;
        // Only the low byte of the result decides; higher bits are ignored.
        if ((d.handler(rdram, ctx, instance, copy, d.sub) & 0xFFu) != 0) return;
    }
}

}  // namespace

// Runs one tick of one instance in a fixed order: start-up, switch to the release section, then
// either a wait or commands. A tick that finds a wait pending runs no command, even if the wait
// ends in it; the script resumes on the next call.
void run_instance_script(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance) {
    std::uint32_t flags = instance_flags(rdram, instance);
    if ((flags & (F::kVoiceWasBusy | F::kFirstRun)) != 0) {
        if ((flags & F::kVoiceWasBusy) != 0) {
            set_instance_flags(rdram, instance, flags & ~F::kVoiceWasBusy);
            stop_voice_now(rdram, voice_of(rdram, instance));
            // Read again because stop_voice_now may have changed the instance's flags.
            flags = instance_flags(rdram, instance);
        }
        // An instance marked for discard before its first run gives up its voice without executing
        // a command.
        if ((flags & F::kDiscard) != 0) {
            set_instance_flags(rdram, instance, 0);
            free_voice(rdram, instance);
            return;
        }
        first_run(rdram, instance);
        flags = instance_flags(rdram, instance);
    }
    // The stored position doubles as the sign that a release section exists. Clearing it makes the
    // switch happen only once, and clearing the wait target lets the release section start in this
    // same call, even out of an endless wait.
    if (mem_u32(rdram, instance + I::kReleasePosition) != 0 && (flags & F::kStopRequested) != 0 &&
        (flags & F::kHold) == 0) {
        write_u32(rdram, instance + I::kScript, mem_u32(rdram, instance + I::kReleaseScript));
        write_u32(rdram, instance + I::kPosition, mem_u32(rdram, instance + I::kReleasePosition));
        write_u32(rdram, instance + I::kReleaseScript, 0);
        write_u32(rdram, instance + I::kReleasePosition, 0);
        write_u32(rdram, instance + I::kWaitTarget, 0);
    }
    const std::uint32_t step = mem_u32(rdram, g_sound_tick_step.address);
    if (mem_u32(rdram, instance + I::kWaitTarget) != 0) {
        // The clock moves before the wait is checked. With a step of 1280, a 10 ms wait set at
        // clock 0 has target 2560: the call that sets it leaves the clock at 1280, the next
        // reaches 2560 and ends the wait, and the one after runs commands.
        const std::uint32_t clock = mem_u32(rdram, instance + I::kClock) + step;
        write_u32(rdram, instance + I::kClock, clock);
        advance_wait(rdram, instance, clock);
        return;
    }
    run_commands(rdram, ctx, instance);
    // Commands see the clock as it stood at the start of the tick; the step is added after they
    // finish.
    write_u32(rdram, instance + I::kClock, mem_u32(rdram, instance + I::kClock) + step);
}

// Kind 0 names a script variable, any other kind a controller. The range test applies to
// controllers alone, since variable_address wraps its index.
std::int16_t read_script_value(const std::uint8_t* rdram, std::uint32_t instance, std::uint8_t kind,
                               std::uint8_t index) {
    if (kind != 0) {
        if (index > kLastController) return 0;
        return static_cast<std::int16_t>(read_source(rdram, instance, index));
    }
    return mem_s16(rdram, variable_address(instance, index));
}

// Uses the same addressing as read_script_value, so a command can read and write back through one
// kind and index pair.
void write_script_value(std::uint8_t* rdram, std::uint32_t instance, std::uint8_t kind, std::uint8_t index,
                        std::int16_t value) {
    if (kind != 0) {
        if (index <= kLastController) write_source(rdram, instance, index, value);
        return;
    }
    write_u16(rdram, variable_address(instance, index), static_cast<std::uint16_t>(value));
}

// A counter of 0 means no loop is under way, and the command then loads its count. A count of 3
// jumps with 3, 2 and 1 left and falls through on the fourth arrival, so a body placed before the
// command plays four times. The instance has a single counter, which loops inside one another
// would share.
std::uint32_t script_loop(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                          std::uint32_t) {
    const ScriptCommand c(rdram, command);
    const std::uint16_t counter = mem_u16(rdram, instance + I::kLoopCounter);
    bool jump = false;
    if (counter == kEndlessLoop) {
        jump = true;
    } else if (counter != 0) {
        const auto left = static_cast<std::uint16_t>(counter - 1);
        write_u16(rdram, instance + I::kLoopCounter, left);
        jump = left != 0;
    } else {
        std::uint16_t n = c.h45();
        // The random count lies between 0 and one less than the operand; drawing 0 means no jump
        // at all.
        if ((c.b(1) & 1u) != 0)
            n = static_cast<std::uint16_t>(runtime::guest_divu(next_sound_random(rdram), c.h45()).remainder);
        write_u16(rdram, instance + I::kLoopCounter, n);
        jump = n != 0;
    }
    if (!jump) return 0;
    const std::uint32_t flags = instance_flags(rdram, instance);
    // With bit 0 of byte 2 set, a stop request leaves the loop unless the instance is held.
    // Setting the counter to 0 makes the next loop command load its own count.
    if ((c.b(2) & 1u) != 0 && (flags & F::kHold) == 0 && (flags & F::kStopRequested) != 0) {
        write_u16(rdram, instance + I::kLoopCounter, 0);
        return 0;
    }
    // With bit 0 of byte 0 set, the loop ends once the voice is silent. A pending key-on counts as
    // sounding, so a loop around a sample start is not cut short.
    if ((c.b(0) & 1u) != 0 && (flags & F::kKeyOnRequest) == 0 && !voice_is_active(rdram, voice_of(rdram, instance))) {
        write_u16(rdram, instance + I::kLoopCounter, 0);
        return 0;
    }
    // Jumps within the current script, so no list lookup is needed and the jump cannot fail.
    write_u32(rdram, instance + I::kPosition, mem_u32(rdram, instance + I::kScript) + 8u * c.h67());
    return 0;
}

// With the position at 0, a later stop request no longer moves the script to a release section.
std::uint32_t script_release_clear(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t,
                                   std::uint32_t) {
    write_u32(rdram, instance + I::kReleaseScript, 0);
    write_u32(rdram, instance + I::kReleasePosition, 0);
    return 0;
}

// Stores byte 1 as an unsigned value from 0 to 255 in a global variable; an index of 16 or more is
// ignored.
std::uint32_t script_global_set(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t, std::uint32_t command,
                                std::uint32_t) {
    const ScriptCommand c(rdram, command);
    if (c.b(2) < kVariables) write_u16(rdram, g_sound_script_vars.address + 2u * c.b(2), c.b(1));
    return 0;
}

// Operand a is also the destination, named by bytes 2 and 1, and b comes from bytes 0 and 7.
// Subtraction is b - a: with 5 in the destination and 20 in the other operand, the result is 15.
// Sub value 4 takes a from the signed constant in bytes 5 and 6.
std::uint32_t script_value_operation(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance,
                                     std::uint32_t command, std::uint32_t sub) {
    const ScriptCommand c(rdram, command);
    const std::int32_t b = read_script_value(rdram, instance, c.b(0), c.b(7));
    const std::int32_t a =
        sub == 4 ? static_cast<std::int16_t>(c.half(5)) : read_script_value(rdram, instance, c.b(2), c.b(1));
    std::int32_t r = 0;
    switch (sub) {
        case 0:
        case 4:
            r = b + a;
            break;
        case 1:
            r = b - a;
            break;
        case 2:
            r = b * a;
            break;
        case 3:
            // Dividing by 0 gives 0. The division is done in 32 bits, so -32768 / -1 yields 32768,
            // which the clamp below brings to 32767.
            r = a == 0 ? 0 : b / a;
            break;
        default:
            return 0;
    }
    // Results saturate instead of wrapping: 300 * 200 is stored as 32767, not as a negative
    // number.
    write_script_value(rdram, instance, c.b(2), c.b(1), static_cast<std::int16_t>(std::clamp(r, -32768, 32767)));
    return 0;
}

std::uint32_t script_value_set(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                               std::uint32_t) {
    const ScriptCommand c(rdram, command);
    write_script_value(rdram, instance, c.b(2), c.b(1), static_cast<std::int16_t>(c.h67()));
    return 0;
}

std::uint32_t script_value_branch(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                                  std::uint32_t sub) {
    const ScriptCommand c(rdram, command);
    const std::int16_t a = read_script_value(rdram, instance, c.b(2), c.b(1));
    const std::int16_t b = read_script_value(rdram, instance, c.b(0), c.b(7));
    // Both values are signed. A nonzero byte 6 inverts the test, so the two codes also cover "not
    // equal" and "greater or equal". The target is an entry of the current script.
    bool condition = sub == 0 ? a == b : a < b;
    if (c.b(6) != 0) condition = !condition;
    if (condition) write_u32(rdram, instance + I::kPosition, mem_u32(rdram, instance + I::kScript) + 8u * c.h45());
    return 0;
}

void func_80023E9C(std::uint8_t* rdram, GuestCpuContext* ctx) {
    run_instance_script(rdram, ctx, arg_u32(rdram, ctx, 0));
}

// Kind and index are cut to bytes, and the 16-bit value is sign-extended into the result register.
void sound_script_value_read(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(
        ctx, read_script_value(rdram, arg_u32(rdram, ctx, 0), static_cast<std::uint8_t>(arg_u32(rdram, ctx, 1)),
                               static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2))));
}

void sound_script_value_write(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_script_value(rdram, arg_u32(rdram, ctx, 0), static_cast<std::uint8_t>(arg_u32(rdram, ctx, 1)),
                       static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2)),
                       static_cast<std::int16_t>(arg_u32(rdram, ctx, 3)));
}

namespace {

// Rows for the handlers defined here, the two value accessors and the entry point that runs an
// instance.
constexpr runtime::GuestFunctionRow kScriptInterpreterRows[] = {
    {routine::sound_script_release_clear, guest_script_handler<script_release_clear>, 0},
    {routine::sound_script_loop, guest_script_handler<script_loop>, 0},
    {routine::sound_script_global_set, guest_script_handler<script_global_set>, 0},
    {routine::sound_script_value_read, sound_script_value_read, 0},
    {routine::sound_script_value_write, sound_script_value_write, 0},
    {routine::func_80023BDC, guest_script_handler<script_value_operation>, 0},
    {routine::sound_script_value_set, guest_script_handler<script_value_set>, 0},
    {routine::sound_script_value_branch, guest_script_handler<script_value_branch>, 0},
    {routine::func_80023E9C, func_80023E9C, 0},
};

}  // namespace

runtime::GuestFunctionRows script_interpreter_rows() { return kScriptInterpreterRows; }

}  // namespace game
