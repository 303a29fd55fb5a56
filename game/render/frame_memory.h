#pragma once
// The memory one frame is drawn into. Two areas of 72128 bytes alternate with the two
// graphics task records; the area of the frame being built holds the views' viewports,
// vertices and matrices, the LookAt slots of reflection mapping, the shared modelview
// matrix, the pool of node matrices and the frame display list. Node vertices of free-
// standing quads go to one of two vertex buffers, also one per task.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"

namespace game {

inline constexpr std::uint32_t kFrameMemoryBytes = 72128;

// Offsets inside a frame memory area.
namespace frame_memory {
inline constexpr std::uint32_t kViewports = 0x000;     // 16-byte Vp per view
inline constexpr std::uint32_t kViewVertices = 0x040;  // 16-byte Vtx per view
inline constexpr std::uint32_t kProjections = 0x080;   // Mtx per view
inline constexpr std::uint32_t kViewings = 0x180;      // Mtx per view
inline constexpr std::uint32_t kLookAtSlots = 0x280;   // 32 bytes per slot
inline constexpr std::uint32_t kModelview = 0x680;     // Mtx shared by the views
inline constexpr std::uint32_t kMatrixPool = 0x6C0;    // 64-byte Mtx each
inline constexpr std::uint32_t kDisplayList = 0x9CC0;  // up to the area's end
inline constexpr std::uint32_t kViewportBytes = 16;
inline constexpr std::uint32_t kViewVertexBytes = 16;
inline constexpr std::uint32_t kLookAtBytes = 32;
inline constexpr std::uint32_t kLookAtSlotCount = (kModelview - kLookAtSlots) / kLookAtBytes;  // 32
inline constexpr std::uint32_t kMatrixPoolCount = (kDisplayList - kMatrixPool) / 64;           // 600
}  // namespace frame_memory

inline constexpr std::uint32_t kMaxViews = 4;

// The vertex buffers of the free-standing quads: 3200 vertices each, one per task.
inline constexpr std::uint32_t kVertexBufferBytes = 51200;
inline constexpr std::uint32_t kVertexBytes = 16;

// The two graphics task records and the one being built.
inline constexpr std::uint32_t kFrameGfxTaskBytes = 128;
inline constexpr std::uint32_t frame_gfx_task(std::uint32_t index) {
    return g_frame_gfx_tasks.address + kFrameGfxTaskBytes * index;
}

// FrameGfxTask: the scheduler's task record with its embedded OS task, then the game's fields.
namespace frame_task {
inline constexpr std::uint32_t kNext = 0x00;
inline constexpr std::uint32_t kFlags = 0x08;
inline constexpr std::uint32_t kFramebuffer = 0x0C;
inline constexpr std::uint32_t kType = 0x10;
inline constexpr std::uint32_t kTaskFlags = 0x14;
inline constexpr std::uint32_t kBootCode = 0x18;
inline constexpr std::uint32_t kBootCodeSize = 0x1C;
inline constexpr std::uint32_t kMicrocode = 0x20;
inline constexpr std::uint32_t kMicrocodeData = 0x28;
inline constexpr std::uint32_t kMicrocodeDataSize = 0x2C;
inline constexpr std::uint32_t kDramStack = 0x30;
inline constexpr std::uint32_t kDramStackSize = 0x34;
inline constexpr std::uint32_t kOutputBuffer = 0x38;
inline constexpr std::uint32_t kOutputBufferEnd = 0x3C;
inline constexpr std::uint32_t kDisplayList = 0x40;
inline constexpr std::uint32_t kDisplayListSize = 0x44;
inline constexpr std::uint32_t kYieldBuffer = 0x48;
inline constexpr std::uint32_t kYieldBufferSize = 0x4C;
inline constexpr std::uint32_t kReplyQueue = 0x50;
inline constexpr std::uint32_t kReplyMessage = 0x54;
inline constexpr std::uint32_t kFrameMemory = 0x58;
inline constexpr std::uint32_t kReplyType = 0x5C;  // u16
inline constexpr std::uint32_t kFrameBufferBlock = 0x7C;
}  // namespace frame_task

// The widths in the address home, checked against the layouts here.
static_assert(g_frame_gfx_tasks.width == 2 * kFrameGfxTaskBytes);
static_assert(g_frame_vertex_buffers.width == 2 * kVertexBufferBytes);

}  // namespace game
