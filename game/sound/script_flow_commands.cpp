// Flow commands of instance scripts. A jump to (id, entry) finds the list by id and moves the
// script there; an unknown id leaves the script where it is (a call to one ends the
// instance). Waits count in the engine clock (1/256 ms): in milliseconds from the clock, or
// in tempo ticks from the moment the last wait ended, so that a script stays on its musical
// grid whatever the length of a tick. A wait can also end on a stop request or when the
// voice falls silent; the interpreter watches for those.
#include "game/sound/script_flow_commands.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/engine_instances.h"
#include "game/sound/handle_registry.h"
#include "game/sound/modulation_routes.h"
#include "game/sound/sound_registries.h"
#include "game/sound/synth_voices.h"
#include "game/sound/voice_allocation.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

using F = SoundInstanceFlag;
using I = SoundEngineInstance;

// Multiplier of the engine's random sequence. It is odd, so multiplying modulo 2^32 never turns a
// nonzero seed into 0, while a seed of 0 would yield 0 on every call.
constexpr std::uint32_t kRandomFactor = 0xA8351D63u;
// Wait target that advance_wait never compares with the clock; only an event can end such a wait.
constexpr std::uint32_t kForever = 0xFFFFFFFFu;
// Wait length in a script command that asks for a wait without a time limit; script_wait turns it
// into kForever.
constexpr std::uint16_t kEndlessWait = 0xFFFF;

// Jumps to entry `entry` of the list `id`; false when the list is not registered.
bool jump(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance, std::uint16_t id, std::uint16_t entry) {
    // The list is looked up before anything is written, so a failed jump leaves both fields
    // untouched. The position is an address, not an index: entry 3 of a list is stored as list +
    // 24.
    const std::uint32_t list = find_script(rdram, ctx, id);
    if (list == 0) return false;
    write_u32(rdram, instance + I::kScript, list);
    write_u32(rdram, instance + I::kPosition, list + 8u * entry);
    return true;
}

// The low byte of the instance's handle word is its voice number.
std::uint32_t voice_of(const std::uint8_t* rdram, std::uint32_t instance) {
    return mem_u32(rdram, instance + I::kHandle) & 0xFFu;
}

}  // namespace

// Only sets the flag, and only if the word still names a live instance; a stale word gives -1 and
// changes nothing. The script reacts when it next runs, in its waits, loops and release section.
std::int32_t mark_instance_stop(std::uint8_t* rdram, std::uint32_t word) {
    if (!word_is_current(rdram, word)) return -1;
    const std::uint32_t instance = instance_of_word(word);
    set_instance_flags(rdram, instance, instance_flags(rdram, instance) | F::kStopRequested);
    return 0;
}

// Random waits, random loop counts and random branches draw from this one stored seed, so each
// draw shifts what later callers get. The result is bits 6 to 21 of the new seed, a value from 0
// to 65535.
std::uint32_t next_sound_random(std::uint8_t* rdram) {
    const std::uint32_t seed = mem_u32(rdram, kSoundRandomSeed) * kRandomFactor;
    write_u32(rdram, kSoundRandomSeed, seed);
    return (seed >> 6) & 0xFFFFu;
}

// Picks the tempo by the instance's player code, with slot 8 for the master player. With a tempo
// word of 1024, 48 ticks give (48 << 16) / 1024 = 3072, then 3072 * 1000 >> 5 = 96000, which is
// 375 ms in 1/256 ms units. The shift by 16 keeps only the low 16 bits of the tick count.
std::uint32_t ticks_to_engine_time(const std::uint8_t* rdram, std::uint32_t ticks, std::uint32_t instance) {
    const std::uint32_t code = runtime::mem_u8(rdram, instance + I::kPlayerCode);
    const std::uint32_t slot = code == kSoundMasterPlayerCode ? 8 : code;
    const std::uint32_t tempo = mem_u32(rdram, g_sound_tempo_table.address + 4u * slot);
    return (runtime::guest_divu(ticks << 16, tempo).quotient * 1000u) >> 5;
}

std::uint32_t engine_bsearch(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t key, std::uint32_t base,
                             std::uint32_t count, std::uint32_t size, std::uint32_t compare) {
    // Returns the address of the matching element, or 0. The bounds count from 1 and are signed
    // 64-bit, so high can drop to 0 without wrapping. With 5 elements the first probe is number 3,
    // at base + 2 * size. The elements must be sorted in the order the compare routine defines.
    if (count == 0) return 0;
    std::int64_t low = 1;
    std::int64_t high = count;
    while (low <= high) {
        const std::int64_t middle = (low + high) >> 1;
        const std::uint32_t element = base + size * static_cast<std::uint32_t>(middle - 1);
        // The compare routine is guest code, called with the key first and the element second; a
        // negative result means the key lies before the element.
        const auto order = static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(key).u32(element).call(compare));
        if (order == 0) return element;
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return 0;
}

// Also the way out for a failed call, a return with nowhere to go and a position outside RAM. The
// result 1 stops the interpreter from fetching another command for an instance that no longer
// exists.
std::uint32_t script_end(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t, std::uint32_t) {
    unlink_instance_handle(rdram, instance);
    free_voice(rdram, instance);
    return 1;
}

std::uint32_t script_return(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance, std::uint32_t command,
                            std::uint32_t sub) {
    // Goes back to the caller only if byte 2 asks for it and a call has saved a script; otherwise
    // the return ends the instance. The saved position is already that of the command after the
    // call, because the interpreter advances the position before it runs a handler.
    const std::uint32_t saved = mem_u32(rdram, instance + I::kReturnScript);
    if (ScriptCommand(rdram, command).b(2) != 0 && saved != 0) {
        write_u32(rdram, instance + I::kScript, saved);
        write_u32(rdram, instance + I::kPosition, mem_u32(rdram, instance + I::kReturnPosition));
        return 0;
    }
    return script_end(rdram, ctx, instance, command, sub);
}

// Jumps when the note is at or above byte 2. As in the other conditional jumps, the result of jump
// is ignored: an unknown list simply lets the script go on with the next command.
std::uint32_t script_branch_on_note(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance,
                                    std::uint32_t command, std::uint32_t) {
    const ScriptCommand c(rdram, command);
    if (runtime::mem_u16(rdram, instance + I::kNote) >= c.b(2)) jump(rdram, ctx, instance, c.h01(), c.h67());
    return 0;
}

// The level keeps its whole part in the upper 16 bits, so the shift compares whole steps and
// ignores the fraction.
std::uint32_t script_branch_on_level(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance,
                                     std::uint32_t command, std::uint32_t) {
    const ScriptCommand c(rdram, command);
    if ((mem_u32(rdram, instance + I::kLevel) >> 16) >= c.b(2)) jump(rdram, ctx, instance, c.h01(), c.h67());
    return 0;
}

// An instance without a row never branches here. The shift by 7 brings the route value to the
// scale of the command's byte: 0x2000 becomes 64.
std::uint32_t script_branch_on_route5(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance,
                                      std::uint32_t command, std::uint32_t) {
    const ScriptCommand c(rdram, command);
    if (runtime::mem_u8(rdram, instance + I::kRow) == kSoundNoRow) return 0;
    const std::uint32_t depth = (route_value(rdram, instance, Route::kModulation) >> 7) & 0xFFu;
    if (depth >= c.b(2)) jump(rdram, ctx, instance, c.h01(), c.h67());
    return 0;
}

// Compares a random byte with byte 2: 0 always jumps, 64 jumps for 192 of the 256 possible bytes,
// and 255 for just one.
std::uint32_t script_branch_random(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance,
                                   std::uint32_t command, std::uint32_t) {
    const ScriptCommand c(rdram, command);
    if ((next_sound_random(rdram) & 0xFFu) >= c.b(2)) jump(rdram, ctx, instance, c.h01(), c.h67());
    return 0;
}

// There is one pair of return fields, not a stack, so a call made inside a called script replaces
// the outer return point.
std::uint32_t script_call(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance, std::uint32_t command,
                          std::uint32_t sub) {
    const ScriptCommand c(rdram, command);
    const std::uint32_t list = find_script(rdram, ctx, c.h01());
    if (list == 0) return script_end(rdram, ctx, instance, command, sub);
    write_u32(rdram, instance + I::kReturnScript, mem_u32(rdram, instance + I::kScript));
    write_u32(rdram, instance + I::kReturnPosition, mem_u32(rdram, instance + I::kPosition));
    write_u32(rdram, instance + I::kScript, list);
    write_u32(rdram, instance + I::kPosition, list + 8u * c.h67());
    return 0;
}

// Only stores where to go; run_instance_script makes the switch once a stop is requested. An
// unknown list keeps the release section set before.
std::uint32_t script_set_release(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance,
                                 std::uint32_t command, std::uint32_t) {
    const ScriptCommand c(rdram, command);
    const std::uint32_t list = find_script(rdram, ctx, c.h01());
    if (list != 0) {
        write_u32(rdram, instance + I::kReleaseScript, list);
        write_u32(rdram, instance + I::kReleasePosition, list + 8u * c.h67());
    }
    return 0;
}

std::uint32_t script_wait(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                          std::uint32_t) {
    // A length of 0 returns before any flag changes. The low bits of bytes 2, 0, 1 and 6 select,
    // in that order, ending on a stop request, ending with the voice, a random length, and
    // milliseconds instead of tempo ticks.
    const ScriptCommand c(rdram, command);
    std::uint32_t length = c.h45();
    if (length == 0) return 0;
    std::uint32_t flags = instance_flags(rdram, instance);
    if ((c.b(2) & 1u) != 0) {
        if ((flags & F::kStopRequested) != 0) return 0;
        flags |= F::kWaitEndsOnStop;
    } else {
        flags &= ~F::kWaitEndsOnStop;
    }
    if ((c.b(0) & 1u) != 0) {
        // A pending key-on counts as sounding. Without that test, a wait placed right after a
        // sample start would end at once, before the voice had begun.
        if ((flags & F::kKeyOnRequest) == 0 && !voice_is_active(rdram, voice_of(rdram, instance))) {
            set_instance_flags(rdram, instance, flags);
            return 0;
        }
        flags |= F::kWaitEndsWithVoice;
    } else {
        flags &= ~F::kWaitEndsWithVoice;
    }
    set_instance_flags(rdram, instance, flags);
    // The remainder lies between 0 and length - 1, so 500 gives 0 to 499. It can never be 65535,
    // so a random wait is never endless.
    if ((c.b(1) & 1u) != 0) length = runtime::guest_divu(next_sound_random(rdram), length).remainder;
    if (length == kEndlessWait) {
        write_u32(rdram, instance + I::kWaitTarget, kForever);
        return 1;
    }
    const std::uint32_t clock = mem_u32(rdram, instance + I::kClock);
    // Milliseconds count from the present clock: 500 adds 128000. A target of 0 means "not
    // waiting", so in that case the handler returns 0 and the script goes on.
    if ((c.b(6) & 1u) != 0) {
        const std::uint32_t target = (length << 8) + clock;
        write_u32(rdram, instance + I::kWaitTarget, target);
        return target != 0 ? 1 : 0;
    }
    // Tick waits count from the last wake time, not from the clock. If the last wait was due at
    // 96000 and the clock now stands at 97000, a wait of 96000 units still ends at 192000, so the
    // overshoot does not add up.
    const std::uint32_t target =
        mem_u32(rdram, instance + I::kLastWake) + ticks_to_engine_time(rdram, length, instance);
    write_u32(rdram, instance + I::kWaitTarget, target);
    // A target that has already passed becomes the new wake time and the next command runs in the
    // same turn, which lets a late script catch up with its grid.
    if (clock < target) return target != 0 ? 1 : 0;
    write_u32(rdram, instance + I::kLastWake, target);
    write_u32(rdram, instance + I::kWaitTarget, 0);
    return 0;
}

// Sets the millisecond bit in the command copy and reuses script_wait. The script in memory keeps
// its own byte 6.
std::uint32_t script_wait_ms(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance, std::uint32_t command,
                             std::uint32_t sub) {
    runtime::write_u8(rdram, command + 6, 1);
    return script_wait(rdram, ctx, instance, command, sub);
}

void sound_instance_mark_stop(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, mark_instance_stop(rdram, arg_u32(rdram, ctx, 0)));
}

void sound_random(std::uint8_t* rdram, GuestCpuContext* ctx) { runtime::return_u32(ctx, next_sound_random(rdram)); }

// Converts the word in place and returns it as well, so a second call on the same word would scale
// it by 256 again.
void sound_ms_to_fixed(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t word = arg_u32(rdram, ctx, 0);
    const std::uint32_t value = mem_u32(rdram, word) << 8;
    write_u32(rdram, word, value);
    runtime::return_u32(ctx, value);
}

// Also overwrites its input word; the instance is needed only to choose the tempo.
void sound_time_to_fixed(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t word = arg_u32(rdram, ctx, 0);
    const std::uint32_t value = ticks_to_engine_time(rdram, mem_u32(rdram, word), arg_u32(rdram, ctx, 1));
    write_u32(rdram, word, value);
    runtime::return_u32(ctx, value);
}

// Drops the fraction of an engine time: 128000 gives 500 ms.
void sound_fixed_to_int(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, arg_u32(rdram, ctx, 0) >> 8);
}

void sound_bsearch(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, engine_bsearch(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1),
                                            arg_u32(rdram, ctx, 2), arg_u32(rdram, ctx, 3), arg_u32(rdram, ctx, 4)));
}

namespace {

// Command handlers go through guest_script_handler, which unpacks the guest registers; the plain
// routines read their own arguments. The interpreter calls the same handlers directly through its
// dispatch table.
constexpr runtime::GuestFunctionRow kScriptFlowCommandRows[] = {
    {routine::sound_random, sound_random, 0},
    {routine::sound_bsearch, sound_bsearch, 0},
    {routine::sound_ms_to_fixed, sound_ms_to_fixed, 0},
    {routine::sound_time_to_fixed, sound_time_to_fixed, 0},
    {routine::sound_fixed_to_int, sound_fixed_to_int, 0},
    {routine::sound_instance_mark_stop, sound_instance_mark_stop, 0},
    {routine::sound_script_wait, guest_script_handler<script_wait>, 0},
    {routine::sound_script_wait_ms, guest_script_handler<script_wait_ms>, 0},
    {routine::sound_script_end, guest_script_handler<script_end>, 0},
    {routine::sound_script_return, guest_script_handler<script_return>, 0},
    {routine::sound_script_branch_note, guest_script_handler<script_branch_on_note>, 0},
    {routine::sound_script_branch_level, guest_script_handler<script_branch_on_level>, 0},
    {routine::sound_script_branch_modulation, guest_script_handler<script_branch_on_route5>, 0},
    {routine::sound_script_branch_random, guest_script_handler<script_branch_random>, 0},
    {routine::sound_script_call, guest_script_handler<script_call>, 0},
    {routine::sound_script_release_set, guest_script_handler<script_set_release>, 0},
};

}  // namespace

runtime::GuestFunctionRows script_flow_command_rows() { return kScriptFlowCommandRows; }

}  // namespace game
