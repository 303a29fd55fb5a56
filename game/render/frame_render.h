#pragma once
// The frame: gfx_frame_render fills the frame list with the lights, the views and (on the
// library list) the sprite table; frame_gfx_submit closes both lists and hands the frame's
// graphics task to the scheduler; framebuffer_clear fills the frame buffer.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Boot-segment memory the graphics task names.
namespace frame_task_memory {
inline constexpr std::uint32_t kBootCodeBytes = 208;
inline constexpr std::uint32_t kMicrocodeDataBytes = 2048;
inline constexpr std::uint32_t kDramStackBytes = 1024;
inline constexpr std::uint32_t kYieldBufferBytes = 3072;
}  // namespace frame_task_memory

// Task flags: RSP, RDP, last task of the frame, swap the frame buffer.
inline constexpr std::uint32_t kFrameTaskFlags = 0x63;
// The reply message's type: graphics task done.
inline constexpr std::uint16_t kFrameTaskDone = 2;

// gfx_frame_render: a0 0 draws the sprite table too, non-zero stops after the scene.
void gfx_frame_render(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// frame_gfx_submit: closes the frame and sends its task to the scheduler.
void frame_gfx_submit(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// framebuffer_clear: a0 the RGBA 5551 fill colour (low 16 bits).
void framebuffer_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows frame_render_rows();

}  // namespace game
