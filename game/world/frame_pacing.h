#pragma once
// The game's start-up and its frame pacer: the one-time start-up the game-init thread runs,
// and the message handler it runs for ever, which starts each frame at a retrace, submits
// finished frames and counts the frames in flight.
#include <cstdint>

#include "game/render/frame_memory.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kFrameBufferBytes = 140832;

// Message types on the game-init thread's queue.
namespace init_message {
inline constexpr std::int16_t kRetrace = 1;
inline constexpr std::int16_t kTaskDone = 2;
inline constexpr std::int16_t kPreNmi = 4;
inline constexpr std::int16_t kFrameReady = 2750;
}  // namespace init_message

// game_start_up, init_thread_handle_message, control_mappings_init, video_and_buffers_setup,
// world_views_reset, text_lock_init: no arguments.
void game_start_up(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void init_thread_handle_message(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void control_mappings_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void video_and_buffers_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void world_views_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void text_lock_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows frame_pacing_rows();

}  // namespace game
