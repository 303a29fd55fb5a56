#pragma once
// The game's viewports: four 72-byte records that say where each player's view lies on the
// screen and how it projects, with the number of views drawn. The layouts that fill them
// belong to the system services; the frame's view set-up reads them every frame.
#include <cstdint>

#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kViewportRecordBytes = 72;
inline constexpr std::uint32_t kViewportRecordCount = 4;
inline constexpr GuestGlobal g_viewport_records{0x8017A510u, kViewportRecordCount* kViewportRecordBytes,
                                                "g_viewport_records"};
inline constexpr GuestGlobal g_viewport_count{0x80146204u, 1, "g_viewport_count"};
inline constexpr std::uint32_t viewport_record(std::uint32_t view) {
    return g_viewport_records.address + kViewportRecordBytes * view;
}

// ViewportRecord fields.
namespace viewport {
inline constexpr std::uint32_t kTemplate = 0x00;  // 16-byte viewport block
inline constexpr std::uint32_t kRect = 0x04;      // ViewRect: u16 x0, y0, x1, y1
inline constexpr std::uint32_t kProjectionKind = 0x08;
inline constexpr std::uint32_t kFieldOfView = 0x10;  // float
inline constexpr std::uint32_t kWidth = 0x24;        // floats from here
inline constexpr std::uint32_t kHeight = 0x28;
inline constexpr std::uint32_t kCentreX = 0x2C;
inline constexpr std::uint32_t kCentreY = 0x30;
inline constexpr std::uint32_t kAspect = 0x34;
inline constexpr std::uint32_t kNear = 0x38;
inline constexpr std::uint32_t kFar = 0x3C;
inline constexpr std::uint32_t kFogStart = 0x40;   // u16
inline constexpr std::uint32_t kFogEnd = 0x42;     // u16
inline constexpr std::uint32_t kFogColour = 0x44;  // R, G, B, A
}  // namespace viewport

// views_rescale: f12 x factor, f14 y factor; v0 the number of views rescaled.
void views_rescale(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows viewport_rows();
GuestGlobals viewport_globals();

}  // namespace game
