#pragma once
// The game's start-up and its frame pacer: the one-time start-up the game-init thread runs,
// and the message handler it runs for ever, which starts each frame at a retrace, submits
// finished frames and counts the frames in flight.
#include <cstdint>

#include "game/render/frame_memory.h"
#include "game/system/guest_global.h"
#include "game/system_services/pak_ports.h"
#include "game/vehicle_simulation/input_tables.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr GuestGlobal g_option_texture_filter{0x8015F738u, 4, "g_option_texture_filter"};
inline constexpr GuestGlobal g_option_color_dither{0x80161380u, 4, "g_option_color_dither"};
inline constexpr GuestGlobal g_option_vi_dither_filter{0x80161398u, 4, "g_option_vi_dither_filter"};
inline constexpr GuestGlobal g_option_divot{0x801613A4u, 4, "g_option_divot"};
inline constexpr GuestGlobal g_camera_fov{0x80154188u, 4, "g_camera_fov"};  // float, degrees
inline constexpr GuestGlobal g_zbuffer{0x8002EBB0u, 4, "g_zbuffer"};
inline constexpr GuestGlobal g_color_buffer_0{0x80156CECu, 4, "g_color_buffer_0"};
inline constexpr GuestGlobal g_color_buffer_1{0x80157240u, 4, "g_color_buffer_1"};
inline constexpr GuestGlobal g_control_mappings{0x8013C068u, 40, "g_control_mappings"};
inline constexpr GuestGlobal g_control_mapping_default{0x8013C228u, 10, "g_control_mapping_default"};
inline constexpr GuestGlobal g_text_lock_created{0x801147C0u, 1, "g_text_lock_created"};
inline constexpr GuestGlobal g_text_lock_buffer{0x801461FCu, 4, "g_text_lock_buffer"};
inline constexpr GuestGlobal g_text_font_number{0x80149DA0u, 1, "text_font_number"};
inline constexpr GuestGlobal g_frames_in_flight{0x80114730u, 4, "g_frames_in_flight"};
inline constexpr GuestGlobal g_task_done_parity{0x801161CCu, 4, "g_task_done_parity"};
inline constexpr GuestGlobal g_retraces_since_frame{0x80151AE0u, 4, "g_retraces_since_frame"};

inline constexpr std::uint32_t kFrameBufferBytes = 140832;
// The word the frame submit sets to the retrace count: a frame starts a retrace later.
inline constexpr std::uint32_t kLastSubmitTick = 0x8002EB98u;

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
GuestGlobals frame_pacing_globals();

}  // namespace game
