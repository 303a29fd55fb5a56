#pragma once
// The sound command server, guest thread 10: the only place where sound commands take effect.
// It owns the command queue, joins the scheduler so that retrace notices arrive in the same
// queue, and takes one message at a time: a retrace notice runs the per-retrace sound update,
// a command is handled under the sound lock and its record freed before the lock goes back.
#include <cstdint>

#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// The bank made current by a load command; -1 when none (its first value comes with the
// game's data).
inline constexpr GuestGlobal g_sound_bank_current{0x80110240u, 4, "g_sound_bank_current"};
// Game data: the scale of the level that goes to master fader 21.
inline constexpr std::uint32_t kSoundFadeScale = 0x80123A6Cu;

// Routines of the layer's other parts, by guest address.
inline constexpr std::uint32_t kSoundBankLoadRoutine = 0x800979A0u;
inline constexpr std::uint32_t kSoundBankUnloadRoutine = 0x80096238u;
inline constexpr std::uint32_t kSoundChannelStart = 0x80095D04u;
inline constexpr std::uint32_t kSoundChannelStop = 0x80095924u;
inline constexpr std::uint32_t kSoundChannelSetVolume = 0x80095BFCu;
inline constexpr std::uint32_t kSoundChannelSetPan = 0x80095B10u;
inline constexpr std::uint32_t kSoundChannelSetBalance = 0x80095A24u;
inline constexpr std::uint32_t kSoundChannelSetPitch = 0x8009570Cu;
inline constexpr std::uint32_t kSoundChannelPostOption = 0x800954A8u;
inline constexpr std::uint32_t kSoundRetraceUpdate = 0x80098FB8u;

inline constexpr std::uint32_t kSoundCommandServerEntry = 0x800992ACu;
inline constexpr std::uint32_t kSoundMasterFade = 0x80095528u;

// Guest routines.
// entity_ai_pathfind: the thread entry of the server; never returns.
void entity_ai_pathfind(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_master_fade: f12 level 0..1, a1 time in ms (low 16 bits), a2 fader-21 selector, a3
// fader-22 selector.
void sound_master_fade(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For resident code: handles one command record; the caller holds the sound lock.
void handle_sound_command(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t command);

runtime::GuestFunctionRows sound_command_server_rows();
GuestGlobals sound_command_server_globals();

}  // namespace game
