#pragma once
// The game's viewports: four 72-byte records (ViewportRecord) that say where each player's
// view lies on the screen and how it projects. The system services fill them (viewports.h,
// view_layouts.h, view_projection.h); the frame's view set-up here reads them, so the layout
// lives with rendering, below every user; the records themselves are g_viewport_records.
#include <cstdint>

#include "game/symbols/main_section_globals.h"

namespace game {

inline constexpr std::uint32_t kViewportRecordBytes = 72;
inline constexpr std::uint32_t kViewportRecordCount = 4;
inline constexpr std::uint32_t viewport_record(std::uint32_t view) {
    return g_viewport_records.address + kViewportRecordBytes * view;
}

// ViewportRecord fields.
namespace viewport {
inline constexpr std::uint32_t kTemplate = 0x00;         // 16-byte viewport block
inline constexpr std::uint32_t kRect = 0x04;             // ViewRect: u16 x0, y0, x1, y1
inline constexpr std::uint32_t kProjectionKind = 0x08;   // 1: the fixed angle
inline constexpr std::uint32_t kHorizontalAngle = 0x0C;  // floats from here
inline constexpr std::uint32_t kVerticalAngle = 0x10;
inline constexpr std::uint32_t kFieldOfView = kVerticalAngle;
inline constexpr std::uint32_t kTanHorizontal = 0x14;  // of the half angles
inline constexpr std::uint32_t kTanVertical = 0x18;
inline constexpr std::uint32_t kFactorX = 0x1C;  // 0.5 / the tangent
inline constexpr std::uint32_t kFactorY = 0x20;
inline constexpr std::uint32_t kWidth = 0x24;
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

// ViewRect: u16 x0, y0, x1, y1.
inline constexpr std::uint32_t kViewRectBytes = 8;

// The widths in the address home, checked against the layouts here.
static_assert(g_viewport_records.width == kViewportRecordCount * kViewportRecordBytes);

}  // namespace game
