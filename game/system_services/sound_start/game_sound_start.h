#pragma once
// The game's sound start: at the first call the two service threads (chunk DMA and retrace
// callback), the game's three sound resources and the sound engine with its audio thread at
// 22050 Hz; at later calls a restart of the engine without its thread; in both cases the
// four resident sound data groups, the master fades and the game-side sound channels. Also
// the sound stop that waits for the engine to fall idle.
#include <cstdint>

#include "game/core_services/sound_banks.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Game data: the engine's configuration record and the four resident groups (halfword +2
// of each entry is a group id).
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
inline constexpr ServiceThread kChunkDmaServiceThread{3, g_chunk_dma_thread.address, routine::chunk_dma_thread, 10,
                                                      kChunkDmaThreadStackTop};
inline constexpr ServiceThread kRetraceCallbackServiceThread{
    9, g_retrace_callback_thread.address, routine::retrace_callback_thread, 9, kRetraceCallbackThreadStackTop};

// a0 voices (low byte), a1 channel count, a2 bank setting.
void game_sound_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stop_and_wait(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_bank_release: unloads the current sound bank. sound_bank_id_clear: no bank loaded.
void sound_bank_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_bank_id_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows game_sound_start_rows();

}  // namespace game
