// Control of the players as a whole. The engine tick runs every active player's tick and
// frees the players whose song has ended. The per-handle controls act on the playing song,
// or, for a handle with bit 31 set, on the transition queued on that player: a queued
// transition is a copy of the caller's SoundPlayerTransition that waits, armed, for the
// playing song's marker event, and the controls edit it until then. A transition fades the
// playing song out and then resumes a paused song or starts a new one from a group.
//
// Tempo slots 0..7 belong to the players and slot 8 (code 255) to the master block; a slot
// number beyond those names no slot and changes nothing.
#include "game/sound/player_control.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/engine_reset.h"
#include "game/sound/sequence_players.h"
#include "game/sound/sequence_tick.h"
#include "game/sound/sound_data_guard.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_groups.h"
#include "game/sound/sound_lock.h"
#include "game/sound/sound_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using P = SoundEnginePlayer;
using X = SoundPlayerTransition;
using O = SoundStartOptions;

// Routes control of a song to one of two places: the live fields of its player, or the transition
// block embedded in that player's record. Each per-handle control first resolves its handle
// through find, which tells the two cases apart, and silently does nothing for an unknown handle.
// Entries ending in _locked act directly, while most of their sound_engine_ partners go through
// locked, which adds the started check and the sound lock. run_transition builds on the same
// helpers, so a resumed song passes through the same fade, mask and speed code as a direct call.
constexpr std::uint32_t kHandleMask = 0x7FFFFFFFu;
constexpr std::uint32_t kTempoSlots = 9;
constexpr std::uint32_t kMasterTempoSlot = 8;

// A found handle: the player and whether it names the queued transition.
struct Found {
    bool found;
    bool queued;
    std::uint32_t player;
};

// The lookup result carries two things: the player index in the low 31 bits and the queued mark in
// bit 31. A result of 0x80000002 therefore means the transition queued on player 2. kNoPlayer has
// to be ruled out before the value is split, or it would be turned into a player address.
Found find(const std::uint8_t* rdram, std::uint32_t handle) {
    const std::int32_t k = lookup_player(rdram, handle);
    if (k == kNoPlayer) return {false, false, 0};
    const auto value = static_cast<std::uint32_t>(k);
    return {true, (value & kSoundQueuedHandle) != 0, player_address(value & kHandleMask)};
}

// The block lies inside the player record, so a player holds one queued transition at a time and
// queueing another overwrites it.
std::uint32_t transition_of(std::uint32_t player) { return player + P::kTransition; }

// Adds bits and leaves the others as they are, so several edits to one queued transition build up.
void set_transition_flags(std::uint8_t* rdram, std::uint32_t player, std::uint8_t set) {
    const std::uint32_t flags = transition_of(player) + X::kFlags;
    write_u8(rdram, flags, mem_u8(rdram, flags) | set);
}

// Runs `body` under the sound lock unless the caller holds it; the locking entries do
// nothing while the engine is stopped.
template <typename Body>
void locked(std::uint8_t* rdram, GuestCpuContext* ctx, bool lock_held, Body body) {
    // A caller that holds the lock skips the started check as well, so the body runs whatever
    // state the engine is in.
    if (lock_held) {
        body();
        return;
    }
    // The body is skipped without any signal to the caller, so an entry that must return a value
    // cannot rely on the body to set it.
    if (!sound_engine_started(rdram)) return;
    take_sound_lock(rdram, ctx);
    body();
    give_sound_lock(rdram, ctx);
}

void set_speed(std::uint8_t* rdram, std::uint32_t handle, std::uint16_t speed) {
    const Found f = find(rdram, handle);
    if (!f.found) return;
    if (f.queued) {
        write_u16(rdram, transition_of(f.player) + X::kSpeed, speed);
        // The stored speed counts only with this flag: resume_instead and start_instead ignore the
        // field when the flag is clear.
        set_transition_flags(rdram, f.player, X::kSpeedGiven);
    } else {
        write_u16(rdram, f.player + P::kSpeed, speed);
    }
}

void resume(std::uint8_t* rdram, std::uint32_t handle) {
    const Found f = find(rdram, handle);
    if (!f.found) return;
    if (f.queued) {
        const std::uint32_t flags = transition_of(f.player) + X::kFlags;
        // For a queued start, resuming means dropping the start-paused mark, so that start_instead
        // no longer asks for a still start.
        write_u8(rdram, flags, mem_u8(rdram, flags) & static_cast<std::uint8_t>(~X::kStartPaused));
    } else {
        // tick_players skips players whose active byte is 0, so setting it is enough to make the
        // song advance again at the next tick.
        write_u8(rdram, f.player + P::kActive, 1);
    }
}

void set_slot_mask(std::uint8_t* rdram, std::uint32_t handle, std::uint32_t word0, std::uint32_t word1) {
    const Found f = find(rdram, handle);
    if (!f.found) return;
    if (f.queued) {
        write_u32(rdram, transition_of(f.player) + X::kMask0, word0);
        write_u32(rdram, transition_of(f.player) + X::kMask1, word1);
        // The flag makes the later start or resume apply both words. A transition marked
        // kAllSlotsDisabled still ends with an all-zero mask when it starts a song, because
        // start_instead writes that last.
        set_transition_flags(rdram, f.player, X::kMaskGiven);
    } else {
        write_u32(rdram, f.player + P::kSlotMask, word0);
        write_u32(rdram, f.player + P::kSlotMask + 4, word1);
    }
}

void ramp(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t level, std::uint32_t time, std::uint32_t code,
          std::uint32_t action, std::uint32_t handle) {
    GuestCall(rdram, ctx).u32(level).u32(time).u32(code).u32(action).u32(handle).call(routine::func_8001B9F8);
}

// For a playing song this ramps the player's fader and the separate slot faders. For a queued
// transition nothing ramps yet: the call only rewrites the level and the flags that shape the
// later start, and time is ignored.
void fade(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint8_t level, std::uint16_t time, std::uint32_t handle,
          std::uint8_t action) {
    const Found f = find(rdram, handle);
    if (!f.found) return;
    if (!f.queued) {
        const std::uint8_t code = mem_u8(rdram, f.player + P::kFaderCode);
        // Only this ramp carries the end action and the handle. The slot ramps below pass 0 for
        // both, so the action is tied to the player's own fader and is not requested once per
        // slot.
        ramp(rdram, ctx, level, time, code, action, handle);
        for (std::uint32_t s = 0; s < P::kSlotCount; ++s) {
            const std::uint8_t slot_code = mem_u8(rdram, f.player + P::kSlotFaders + s);
            // Slots that share the player's fader code are skipped; a second ramp on that fader
            // would be sent with action 0 after the one that carries the real action.
            if (slot_code != code) ramp(rdram, ctx, level, time, slot_code, 0, 0);
        }
        return;
    }
    const std::uint32_t transition = transition_of(f.player);
    // Only the low four bits choose the case here, while a playing song passes the whole action
    // byte on to the ramp.
    switch (action & 0xFu) {
        case 0:
            write_u8(rdram, transition + X::kLevel, level);
            break;
        case 1:
            // With destination 0, run_transition returns after the fade-out, so clearing it
            // cancels the song that was to follow.
            write_u32(rdram, transition + X::kDestination, 0);
            break;
        case 2:
            write_u8(rdram, transition + X::kLevel, level);
            // Fading a song that has not started yet with the pause action makes it start paused.
            set_transition_flags(rdram, f.player, X::kStartPaused);
            break;
        case 3:
            write_u8(rdram, transition + X::kLevel, level);
            // start_instead reads this flag after a successful start and then clears both mask
            // words.
            set_transition_flags(rdram, f.player, X::kAllSlotsDisabled);
            break;
        default:
            break;
    }
}

void write_destination(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t value) {
    // Zero means that the caller wants no handle back; it is not recorded as a fault.
    if (destination == 0) return;
    // The address comes from the guest, so all four bytes are checked before the write. A bad
    // address is recorded and the transition carries on without reporting its handle.
    if (!sound_ram_holds(destination, 4)) {
        record_sound_data_fault("transition handle destination outside RAM", destination);
        return;
    }
    write_u32(rdram, destination, value);
}

void queue_transition(std::uint8_t* rdram, std::uint32_t transition, std::uint32_t destination, std::uint32_t player) {
    const std::uint32_t block = transition_of(player);
    // The caller may pass the player's own block, which then needs no copy.
    if (block != transition) {
        for (std::uint32_t i = 0; i < X::kCopied; i += 4) write_u32(rdram, block + i, mem_u32(rdram, transition + i));
    }
    // The armed byte, the destination and the cleared flag are written after the copy, so that the
    // copied words cannot overwrite them.
    write_u8(rdram, block + X::kArmed, 1);
    write_u32(rdram, block + X::kDestination, destination);
    // With kQueue still set, running the stored block would queue it again and never perform it.
    write_u8(rdram, block + X::kFlags, mem_u8(rdram, block + X::kFlags) & static_cast<std::uint8_t>(~X::kQueue));
    // The caller gets the playing song's handle with the queued mark added. Passing it to the
    // controls makes find report queued, so they edit this block and leave the song alone.
    write_destination(rdram, destination, mem_u32(rdram, transition + X::kFadeOutHandle) | kSoundQueuedHandle);
}

// Brings back an existing song in a fixed order: activate, fade to the level, then mask and speed
// if given. Unless the caller holds the lock, each step takes and releases it separately, so other
// holders can get in between two steps.
void resume_instead(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t t, std::uint32_t destination,
                    bool lock_held) {
    const std::uint32_t handle = mem_u32(rdram, t + X::kResumeHandle);
    if (!find(rdram, handle).found) {
        // All ones tells the caller that no song came back; sound_engine_handle_not_queued treats
        // that value as not queued.
        write_destination(rdram, destination, 0xFFFFFFFFu);
        return;
    }
    const std::uint8_t flags = mem_u8(rdram, t + X::kFlags);
    locked(rdram, ctx, lock_held, [&] { resume(rdram, handle); });
    locked(rdram, ctx, lock_held,
           [&] { fade(rdram, ctx, mem_u8(rdram, t + X::kLevel), mem_u16(rdram, t + X::kFadeInTime), handle, 0); });
    if ((flags & X::kMaskGiven) != 0) {
        locked(rdram, ctx, lock_held,
               [&] { set_slot_mask(rdram, handle, mem_u32(rdram, t + X::kMask0), mem_u32(rdram, t + X::kMask1)); });
    }
    if ((flags & X::kSpeedGiven) != 0) {
        locked(rdram, ctx, lock_held, [&] { set_speed(rdram, handle, mem_u16(rdram, t + X::kSpeed)); });
    }
    write_destination(rdram, destination, handle);
}

// Translates the transition into the options record that start_group_entry takes, then starts the
// chosen group entry. The optional fields are written only together with their flag, and the fade
// is always given.
void start_instead(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t t, std::uint32_t destination,
                   bool lock_held) {
    const std::uint8_t flags = mem_u8(rdram, t + X::kFlags);
    // The options must lie in guest memory because they are passed by guest address. The frame
    // reserves room on the guest stack and has to stay alive until the start call has returned.
    runtime::GuestStackFrame frame(ctx, O::kSize);
    const std::uint32_t options = frame.address();
    std::uint32_t option_flags = (flags & X::kStartPaused) != 0 ? O::kFadeGiven | O::kStartStill : O::kFadeGiven;
    if ((flags & X::kSpeedGiven) != 0) {
        option_flags |= O::kSpeedGiven;
        write_u16(rdram, options + O::kSpeed, mem_u16(rdram, t + X::kSpeed));
    }
    if ((flags & X::kMaskGiven) != 0) {
        option_flags |= O::kMaskGiven;
        write_u32(rdram, options + O::kMask0, mem_u32(rdram, t + X::kMask0));
        write_u32(rdram, options + O::kMask1, mem_u32(rdram, t + X::kMask1));
    }
    write_u32(rdram, options + O::kFlags, option_flags);
    write_u16(rdram, options + O::kFadeTime, mem_u16(rdram, t + X::kFadeInTime));
    write_u8(rdram, options + O::kFadeLevel, mem_u8(rdram, t + X::kLevel));
    write_u8(rdram, options + O::kFaderCount, 0);
    const std::int32_t handle =
        start_group_entry(rdram, ctx, mem_u16(rdram, t + X::kGroup), mem_u16(rdram, t + X::kEntry),
                          mem_u32(rdram, t + X::kSong), options, lock_held);
    // A failed start returns -1, which reaches the destination as 0xFFFFFFFF, the same value that
    // a failed resume writes.
    write_destination(rdram, destination, static_cast<std::uint32_t>(handle));
    // The mask can only be cleared once the new song has a handle. Doing it after the start also
    // overrides a mask passed in the options.
    if (handle != -1 && (flags & X::kAllSlotsDisabled) != 0) {
        locked(rdram, ctx, lock_held, [&] { set_slot_mask(rdram, static_cast<std::uint32_t>(handle), 0, 0); });
    }
}

std::uint32_t tempo_slot_address(std::uint32_t slot) { return g_sound_tempo_table.address + 4u * slot; }
// Code 255 becomes slot 8 and every other code passes through unchanged, so a result of 9 or more
// is possible; set_tempo_slot checks for that before it writes.
std::uint32_t tempo_slot_of(std::uint32_t code) { return code == kSoundMasterPlayerCode ? kMasterTempoSlot : code; }

std::uint32_t handle_arg(const std::uint8_t* rdram, const GuestCpuContext* ctx) { return arg_u32(rdram, ctx, 0); }

}  // namespace

void tick_players(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // With no samples to advance in this tick, no player runs and none is freed.
    if (mem_u32(rdram, g_sound_tick_samples.address) == 0) return;
    for (std::uint32_t k = 0; k < kSoundPlayers; ++k) {
        const std::uint32_t player = player_address(k);
        // The active byte is read when a player's turn comes, so a change made during the tick of
        // a lower-numbered player takes effect in the same pass. An inactive player is passed over
        // without being freed, which lets a paused song keep its place.
        if (mem_u8(rdram, player + P::kActive) == 0) continue;
        // tick_current_player takes no player argument, so the current player, its index and the
        // falling-fader flag have to be in these globals before the call.
        write_u32(rdram, g_sound_player_current.address, player);
        write_u32(rdram, g_sound_player_current_index.address, k);
        write_u8(rdram, g_sound_player_note_flag.address,
                 fader_is_falling(rdram, mem_u8(rdram, player + P::kFaderCode)) ? 1 : 0);
        // A false result means that the song has ended: the player leaves the tick loop and is
        // marked free for another song.
        if (!tick_current_player(rdram, ctx)) {
            write_u8(rdram, player + P::kActive, 0);
            write_u8(rdram, player + P::kFree, 1);
        }
    }
}

// Marks the players free without stopping their songs one by one, then rebuilds the note pool and
// restarts the handle serial, the state the players share.
void reset_players(std::uint8_t* rdram) {
    for (std::uint32_t k = 0; k < kSoundPlayers; ++k) {
        write_u8(rdram, player_address(k) + P::kActive, 0);
        write_u8(rdram, player_address(k) + P::kFree, 1);
    }
    init_note_pool(rdram);
    reset_handle_serial(rdram);
}

std::uint32_t set_tempo_slot(std::uint8_t* rdram, std::uint32_t bpm, std::uint32_t slot_code) {
    // Multiplying before dividing keeps the fraction of 51.2 per beat: 120 gives 6144 and 121
    // gives 6195, where dividing first would give 6171. The 32-bit product wraps for a bpm above
    // 349525.
    const std::uint32_t value = bpm * 0x3000u / 240u;
    const std::uint32_t slot = tempo_slot_of(slot_code & 0xFFu);
    // An unknown slot leaves the table as it was, yet the caller still gets the computed value.
    // Only the low byte of the code counts, so 0x1FF also names slot 8.
    if (slot < kTempoSlots) write_u32(rdram, tempo_slot_address(slot), value);
    return value;
}

// Fades out the song named in t and then resumes or starts another, or queues all of this for
// later. An unknown fade-out handle ends the call at once with the destination left unwritten.
void run_transition(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t t, std::uint32_t destination,
                    bool lock_held) {
    const std::uint32_t handle = mem_u32(rdram, t + X::kFadeOutHandle);
    const Found f = find(rdram, handle);
    if (!f.found) return;
    const std::uint8_t flags = mem_u8(rdram, t + X::kFlags);
    // This test comes before the fade, because a queued transition must leave the playing song
    // untouched for now.
    if ((flags & X::kQueue) != 0) {
        queue_transition(rdram, t, destination, f.player);
        return;
    }
    // Pause wins over slots-off when both flags are set; with neither, action 1 is used. These are
    // the same numbers that fade tells apart for a queued transition.
    const std::uint8_t action = (flags & X::kPause) != 0 ? 2 : ((flags & X::kSlotsOff) != 0 ? 3 : 1);
    locked(rdram, ctx, lock_held, [&] { fade(rdram, ctx, 0, mem_u16(rdram, t + X::kFadeOutTime), handle, action); });
    // Destination 0 means fade-out only, even if the transition names a song to resume or start.
    if (destination == 0) return;
    if ((flags & X::kResume) != 0) {
        resume_instead(rdram, ctx, t, destination, lock_held);
    } else {
        start_instead(rdram, ctx, t, destination, lock_held);
    }
}

void sound_players_stop_all(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t k = 0; k < kSoundPlayers; ++k) {
        // Every player's stored handle is passed on, whether or not the player is active, and no
        // lock is taken here.
        stop_player_locked(rdram, ctx, mem_u32(rdram, player_address(k) + P::kHandle));
    }
}

void sound_engine_player_set_loop(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const Found f = sound_engine_started(rdram) ? find(rdram, handle_arg(rdram, ctx)) : Found{false, false, 0};
    if (!f.found || f.queued) {
        runtime::return_u32(ctx, 0);
        return;
    }
    // The field has the opposite sense of the argument: a zero byte sets kNoLoop to 1. Only the
    // low byte counts, so 0x100 switches looping off.
    write_u8(rdram, f.player + P::kNoLoop, (arg_u32(rdram, ctx, 1) & 0xFFu) == 0 ? 1 : 0);
    runtime::return_u32(ctx, 1);
}

void sound_player_speed_set_locked(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_speed(rdram, handle_arg(rdram, ctx), static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1)));
}

void sound_engine_player_set_speed(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The arguments are copied first because the lock call is handed the same register context.
    // The other locking entries read theirs early as well.
    const std::uint32_t handle = handle_arg(rdram, ctx);
    const auto speed = static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1));
    locked(rdram, ctx, false, [&] { set_speed(rdram, handle, speed); });
}

void sound_player_resume_locked(std::uint8_t* rdram, GuestCpuContext* ctx) { resume(rdram, handle_arg(rdram, ctx)); }

void sound_engine_player_resume(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = handle_arg(rdram, ctx);
    locked(rdram, ctx, false, [&] { resume(rdram, handle); });
}

void sound_player_slot_mask_set_locked(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_slot_mask(rdram, handle_arg(rdram, ctx), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

void sound_engine_player_set_slot_mask(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = handle_arg(rdram, ctx);
    const std::uint32_t word0 = arg_u32(rdram, ctx, 1);
    const std::uint32_t word1 = arg_u32(rdram, ctx, 2);
    locked(rdram, ctx, false, [&] { set_slot_mask(rdram, handle, word0, word1); });
}

void sound_player_fade_locked(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The handle is the third argument here, not the first as in the other controls.
    fade(rdram, ctx, static_cast<std::uint8_t>(arg_u32(rdram, ctx, 0)),
         static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1)), arg_u32(rdram, ctx, 2),
         static_cast<std::uint8_t>(arg_u32(rdram, ctx, 3)));
}

void sound_engine_player_fade(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto level = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 0));
    const auto time = static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1));
    const std::uint32_t handle = arg_u32(rdram, ctx, 2);
    const auto action = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 3));
    locked(rdram, ctx, false, [&] { fade(rdram, ctx, level, time, handle, action); });
}

void sound_engine_player_fader_code(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const Found f = sound_engine_started(rdram) ? find(rdram, handle_arg(rdram, ctx)) : Found{false, false, 0};
    // A queued handle gives the code of the player it is queued on. Zero is returned for an
    // unknown handle or a stopped engine, so it does not by itself prove that a player was found.
    runtime::return_u32(ctx, f.found ? mem_u8(rdram, f.player + P::kFaderCode) : 0);
}

void sound_engine_player_slot_fader_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const Found f = sound_engine_started(rdram) ? find(rdram, handle_arg(rdram, ctx)) : Found{false, false, 0};
    if (!f.found) return;
    const std::uint32_t slot = arg_u32(rdram, ctx, 1) & 0xFFu;
    const auto code = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2));
    // The bound keeps the write inside the slot fader array. The group call below uses only the
    // code, so it happens for any slot number.
    if (slot < P::kSlotCount) write_u8(rdram, f.player + P::kSlotFaders + slot, code);
    set_fader_group(rdram, code, 2);
}

void sound_player_transition_run(std::uint8_t* rdram, GuestCpuContext* ctx) {
    run_transition(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), (arg_u32(rdram, ctx, 2) & 0xFFu) != 0);
}

void sound_engine_player_transition(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t transition = arg_u32(rdram, ctx, 0);
    const std::uint32_t destination = arg_u32(rdram, ctx, 1);
    locked(rdram, ctx, false, [&] { run_transition(rdram, ctx, transition, destination, false); });
}

void sound_engine_handle_not_queued(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = mem_u32(rdram, arg_u32(rdram, ctx, 0));
    // 0xFFFFFFFF has bit 31 set too, but it is the failure value that transitions write, so it
    // must not count as queued.
    const bool queued = (handle & kSoundQueuedHandle) != 0 && handle != 0xFFFFFFFFu;
    runtime::return_u32(ctx, queued ? 0 : 1);
}

void sound_players_tick(std::uint8_t* rdram, GuestCpuContext* ctx) { tick_players(rdram, ctx); }
void sound_players_reset(std::uint8_t* rdram, GuestCpuContext*) { reset_players(rdram); }

void sound_tempo_slot_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, set_tempo_slot(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1)));
}

void sound_instance_tempo_get(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // An instance stores a player code, not a slot number, so it goes through the same mapping as
    // the setter and code 255 reads the master tempo.
    const std::uint32_t code = mem_u8(rdram, arg_u32(rdram, ctx, 0) + SoundEngineInstance::kPlayerCode);
    runtime::return_u32(ctx, mem_u32(rdram, tempo_slot_address(tempo_slot_of(code))));
}

void sound_dcache_range_walk(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t line = arg_u32(rdram, ctx, 0);
    const std::uint32_t end = arg_u32(rdram, ctx, 1);
    // The pointer moves at least once, even for an empty range: start 0x100 with end 0x105 returns
    // 0x110, and so does end 0x100. No memory is touched; the final pointer is the whole result.
    do {
        line += 16;
    } while (line < end);
    runtime::return_u32(ctx, line);
}

namespace {

// Binds each guest routine to its host function. The _locked and sound_engine_ forms need separate
// rows because they differ in who takes the lock.
constexpr runtime::GuestFunctionRow kPlayerControlRows[] = {
    {routine::sound_players_stop_all, sound_players_stop_all, 0},
    {routine::sound_engine_player_set_loop, sound_engine_player_set_loop, 0},
    {routine::sound_player_speed_set_locked, sound_player_speed_set_locked, 0},
    {routine::sound_engine_player_set_speed, sound_engine_player_set_speed, 0},
    {routine::sound_player_resume_locked, sound_player_resume_locked, 0},
    {routine::sound_engine_player_resume, sound_engine_player_resume, 0},
    {routine::sound_player_slot_mask_set_locked, sound_player_slot_mask_set_locked, 0},
    {routine::sound_engine_player_set_slot_mask, sound_engine_player_set_slot_mask, 0},
    {routine::sound_player_fade_locked, sound_player_fade_locked, 0},
    {routine::sound_engine_player_fade, sound_engine_player_fade, 0},
    {routine::sound_engine_player_fader_code, sound_engine_player_fader_code, 0},
    {routine::sound_engine_player_slot_fader_set, sound_engine_player_slot_fader_set, 0},
    {routine::sound_player_transition_run, sound_player_transition_run, 0},
    {routine::sound_engine_player_transition, sound_engine_player_transition, 0},
    {routine::sound_engine_handle_not_queued, sound_engine_handle_not_queued, 0},
    {routine::sound_players_tick, sound_players_tick, 0},
    {routine::sound_players_reset, sound_players_reset, 0},
    {routine::sound_tempo_slot_set, sound_tempo_slot_set, 0},
    {routine::sound_instance_tempo_get, sound_instance_tempo_get, 0},
    {routine::sound_dcache_range_walk, sound_dcache_range_walk, 0},
};

}  // namespace

runtime::GuestFunctionRows player_control_rows() { return kPlayerControlRows; }

}  // namespace game
