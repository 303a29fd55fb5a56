// The engine's public calls. The common frame: while the engine is stopped a call returns
// its stopped result without touching the lock; otherwise it takes the sound lock (which the
// thread that holds it may take again), does its work and gives the lock back. The idle
// query takes no lock: it only reads the voices' active bytes, and keeps the allocator from
// handing out voices meanwhile.
#include "game/sound/engine_calls.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/engine_handles.h"
#include "game/sound/engine_instances.h"
#include "game/sound/engine_reset.h"
#include "game/sound/fader_ramps.h"
#include "game/sound/positional_listeners.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_lock.h"
#include "game/sound/sound_registries.h"
#include "game/sound/synth_voices.h"
#include "game/sound/voice_allocation.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Not a real slot: sound_engine_set_sound_fader takes it as a request to go back to the default
// fader code.
constexpr std::uint8_t kDefaultSlot = 254;
constexpr std::uint8_t kSoundFaderGroup = 3;

// Runs `body` under the sound lock when the engine is started.
template <typename Body>
void locked_call(std::uint8_t* rdram, GuestCpuContext* ctx, Body body) {
    // On a stopped engine the body does not run and the caller gets no sign of it. The entries
    // that use this helper return nothing either way.
    if (!sound_engine_started(rdram)) return;
    take_sound_lock(rdram, ctx);
    // The body is a lambda, so a `return` inside it leaves only the body and the lock is still
    // given back below.
    body();
    give_sound_lock(rdram, ctx);
}

// The mask wraps the number into the 16 two-byte variables, so 17 means variable 1 and no argument
// can reach outside them.
std::uint32_t variable_address(std::uint32_t a0) { return g_sound_script_vars.address + 2u * (a0 & 15u); }

}  // namespace

// Holds the lock for the whole start of the sound and returns the handle after releasing it.
// kNoHandle is the result while the engine is stopped.
std::uint32_t engine_play(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t id, std::uint8_t volume,
                          std::uint8_t pan) {
    if (!sound_engine_started(rdram)) return kNoHandle;
    take_sound_lock(rdram, ctx);
    const std::uint32_t handle = play_sound_by_id(rdram, ctx, id, volume, pan);
    give_sound_lock(rdram, ctx);
    return handle;
}

// The id is cut to 16 bits, volume and pan to 8, before engine_play sees them.
void sound_engine_play(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, engine_play(rdram, ctx, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0)),
                                         static_cast<std::uint8_t>(arg_u32(rdram, ctx, 1)),
                                         static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2))));
}

// A single 16-bit load, made without the lock or a started check. The value is sign-extended, so a
// stored 0xFFFF is returned as -1.
void sound_engine_get_var(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, runtime::mem_s16(rdram, variable_address(arg_u32(rdram, ctx, 0))));
}

// Swaps in the new value and returns the old one. The lock keeps the read and the write together,
// so two callers that exchange the same variable cannot both get the same old value. It is taken
// whether or not the engine is started.
void sound_engine_set_var(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Both arguments are read before the lock call, which may leave other values in the argument
    // registers.
    const std::uint32_t at = variable_address(arg_u32(rdram, ctx, 0));
    const auto value = static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1));
    take_sound_lock(rdram, ctx);
    const std::int16_t old = runtime::mem_s16(rdram, at);
    runtime::write_u16(rdram, at, value);
    give_sound_lock(rdram, ctx);
    runtime::return_s32(ctx, old);
}

// Stops the players, removes the emitters and stops the instances under one hold of the lock, so
// no other thread's locked call can start a sound between the steps.
void sound_engine_stop_all(std::uint8_t* rdram, GuestCpuContext* ctx) {
    locked_call(rdram, ctx, [&] {
        GuestCall(rdram, ctx).call(routine::sound_players_stop_all);
        remove_all_emitters(rdram);
        stop_all_instances(rdram, false);
    });
}

void sound_engine_is_idle(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (!sound_engine_started(rdram)) {
        // A stopped engine counts as idle, so code that waits for silence does not hang on it.
        runtime::return_u32(ctx, 1);
        return;
    }
    // Set before the first voice is looked at and cleared after the last, so that the allocator
    // hands out no voice that the scan has already passed. Every path from here on must reach the
    // clear.
    runtime::write_u8(rdram, g_sound_engine_busy.address, 1);
    bool active = false;
    for (std::uint32_t v = 0; v < runtime::mem_u8(rdram, g_sound_voice_count.address); ++v) {
        // Once one voice is active the rest are no longer queried, though the loop still runs to
        // the end. With a voice count of 0 the engine is reported idle.
        active = active || voice_is_active(rdram, v);
    }
    runtime::write_u8(rdram, g_sound_engine_busy.address, 0);
    runtime::return_u32(ctx, active ? 0 : 1);
}

// Changes the fader code in the sound's definition, not in a playing instance. The arguments are
// copied out first because the body runs after the lock call.
void sound_engine_set_sound_fader(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto id = static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0));
    const auto slot = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 1));
    locked_call(rdram, ctx, [&] {
        const std::uint32_t definition = find_sound_record(rdram, ctx, id);
        // An unknown id changes nothing, and the fader's group is not touched either.
        if (definition == 0) return;
        // The default code is stored without assigning a group, so 254 never reaches
        // set_fader_group as a slot number.
        if (slot == kDefaultSlot) {
            runtime::write_u8(rdram, definition + SoundDefinition::kFaderCode, kSoundDefaultFaderCode);
            return;
        }
        runtime::write_u8(rdram, definition + SoundDefinition::kFaderCode, slot);
        set_fader_group(rdram, slot, kSoundFaderGroup);
    });
}

// Level is cut to 8 bits, time to 16 and the fader code to 8. The ramp is only set up here, under
// the lock.
void sound_engine_fade_second(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t level = arg_u32(rdram, ctx, 0) & 0xFFu;
    const std::uint32_t time = arg_u32(rdram, ctx, 1) & 0xFFFFu;
    const auto code = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2));
    locked_call(rdram, ctx, [&] { ramp_second_level(rdram, level, time, code); });
}

void sound_engine_fade(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t level = arg_u32(rdram, ctx, 0) & 0xFFu;
    const std::uint32_t time = arg_u32(rdram, ctx, 1) & 0xFFFFu;
    const auto code = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2));
    locked_call(rdram, ctx, [&] { ramp_main_level(rdram, level, time, code, 0, 0); });
}

// Starts the same ramp on fader 21, 22, both or neither, within one hold of the lock so that both
// start together.
void sound_engine_fade_21_22(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t level = arg_u32(rdram, ctx, 0) & 0xFFu;
    const std::uint32_t time = arg_u32(rdram, ctx, 1) & 0xFFFFu;
    // Only the low byte decides: 1 selects the fader, but 0x100 does not.
    const bool slot21 = (arg_u32(rdram, ctx, 2) & 0xFFu) != 0;
    const bool slot22 = (arg_u32(rdram, ctx, 3) & 0xFFu) != 0;
    locked_call(rdram, ctx, [&] {
        if (slot21) ramp_main_level(rdram, level, time, 21, 0, 0);
        if (slot22) ramp_main_level(rdram, level, time, 22, 0, 0);
    });
}

// One byte is stored, with neither a lock nor a started check, so the option can be set before the
// engine starts.
void sound_engine_set_option_byte(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::write_u8(rdram, g_sound_engine_option_byte.address, static_cast<std::uint8_t>(arg_u32(rdram, ctx, 0)));
}

// Takes no lock around the call, because the delay routine takes it itself for the final switch to
// the new effect. The allocation and the clearing of the line thus run outside it.
void sound_engine_set_effect(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (!sound_engine_started(rdram)) return;
    GuestCall(rdram, ctx).u32(arg_u32(rdram, ctx, 0)).call(routine::sound_delay_effect_set_entry);
}

// Here the lock is needed, unlike in sound_engine_set_effect: the clear routine takes none of its
// own while it frees the record and resets the pointer.
void sound_engine_clear_effect(std::uint8_t* rdram, GuestCpuContext* ctx) {
    locked_call(rdram, ctx, [&] { GuestCall(rdram, ctx).call(routine::sound_delay_effect_clear_entry); });
}

// Copies the configuration word by word for the full width of the global, so the caller's block
// must be at least that long. There is no lock, and a reader running at the same time could see a
// mix of old and new words.
void sound_engine_config_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t source = arg_u32(rdram, ctx, 0);
    for (std::uint32_t i = 0; i < g_sound_engine_config_data.width; i += 4) {
        write_u32(rdram, g_sound_engine_config_data.address + i, mem_u32(rdram, source + i));
    }
}

void sound_engine_set_halt_flag(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).call(routine::sound_halt_flag_set);
}

namespace {

constexpr runtime::GuestFunctionRow kEngineCallRows[] = {
    {routine::sound_engine_play, sound_engine_play, 0},
    {routine::sound_engine_get_var, sound_engine_get_var, 0},
    {routine::sound_engine_set_var, sound_engine_set_var, 0},
    {routine::sound_engine_stop_all, sound_engine_stop_all, 0},
    {routine::sound_engine_is_idle, sound_engine_is_idle, 0},
    {routine::sound_engine_set_sound_fader, sound_engine_set_sound_fader, 0},
    {routine::sound_engine_fade_second, sound_engine_fade_second, 0},
    {routine::sound_engine_fade, sound_engine_fade, 0},
    {routine::sound_engine_fade_21_22, sound_engine_fade_21_22, 0},
    {routine::sound_engine_set_option_byte, sound_engine_set_option_byte, 0},
    {routine::sound_engine_set_effect, sound_engine_set_effect, 0},
    {routine::sound_engine_clear_effect, sound_engine_clear_effect, 0},
    {routine::sound_engine_config_set, sound_engine_config_set, 0},
    {routine::sound_engine_set_halt_flag, sound_engine_set_halt_flag, 0},
};

}  // namespace

runtime::GuestFunctionRows engine_call_rows() { return kEngineCallRows; }

}  // namespace game
