#pragma once
// The game's sound start: at the first call the two service threads (chunk DMA and retrace
// callback), the game's three sound resources and the sound engine with its audio thread at
// 22050 Hz; at later calls a restart of the engine without its thread; in both cases the
// four resident sound data groups, the master fades and the game-side sound channels. Also
// the sound stop that waits for the engine to fall idle.
#include <cstdint>

#include "game/core_services/sound_banks.h"
#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kGameSoundStart = 0x800A5D34u;
inline constexpr std::uint32_t kSoundStopAndWait = 0x800A4C54u;

inline constexpr GuestGlobal g_sound_started{0x8011EAA4u, 1, "g_sound_started"};
inline constexpr GuestGlobal g_rsp_task_done_buffer{0x8015276Cu, 4, "g_rsp_task_done_buffer"};

// Game data: the engine's configuration record and the four resident groups (halfword +2
// of each entry is a group id).
inline constexpr std::uint32_t kSoundEngineConfigRecord = 0x8011EAACu;
inline constexpr std::uint32_t kSoundStartGroups = 0x8011F0A0u;
inline constexpr std::uint32_t kSoundStartGroupCount = 4;
inline constexpr std::uint32_t kSoundGroupParam = 236352;
inline constexpr std::uint32_t kGameSoundRate = 22050;

// The service threads the first start creates.
struct ServiceThread {
    std::int32_t id;
    std::uint32_t record;
    std::uint32_t entry;
    std::int32_t priority;
    std::uint32_t stack_top;
};
inline constexpr std::uint32_t kChunkDmaThread = 0x8008AC74u;
inline constexpr std::uint32_t kRetraceCallbackThread = 0x8008AA40u;
inline constexpr ServiceThread kChunkDmaServiceThread{3, 0x80035260u, kChunkDmaThread, 10, 0x80033EA0u};
inline constexpr ServiceThread kRetraceCallbackServiceThread{9, 0x800350B0u, kRetraceCallbackThread, 9, 0x8002F660u};

// Routines of other subsystems, by guest address.
inline constexpr std::uint32_t kResourceLoad = 0x80097798u;
inline constexpr std::uint32_t kResourcePin = 0x8009638Cu;
inline constexpr std::uint32_t kResourceTouchStub = 0x80096288u;
inline constexpr std::uint32_t kResourceSlots = 0x80156D38u;  // 64 ResourceSlot records of 20 bytes
inline constexpr std::uint32_t kGameStateReset = 0x800A5BB8u;
inline constexpr std::uint32_t kSoundChannelsInit = 0x800A4CB8u;
inline constexpr std::uint32_t kSoundChannelsRelease = 0x800A4B6Cu;
inline constexpr std::uint32_t kSoundBankUnload = 0x80096238u;

// a0 voices (low byte), a1 channel count, a2 bank setting.
void game_sound_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stop_and_wait(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_bank_release: unloads the current sound bank. sound_bank_id_clear: no bank loaded.
void sound_bank_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_bank_id_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows game_sound_start_rows();
GuestGlobals game_sound_start_globals();

}  // namespace game
