#pragma once
// The progress screen: the active player continues the game in progress, picks the number to
// start from, starts anew at a chosen level (after a yes/no question when a game is running) or
// types a code on an on-screen keyboard; a finished game first shows a turning model until a
// button closes it. Its cards tilt and slide like the other front-end menus.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kProgressModels = 12;
inline constexpr std::uint32_t kProgressRows = 4;
// Where the progress record sits in a player's save data.
inline constexpr std::uint32_t kProgressRecordOffset = 0x6F4;

// Fields of the progress record.
namespace progress_record {
inline constexpr std::uint32_t kInProgress = 4;  // u8, a game is running
inline constexpr std::uint32_t kLevel = 8;       // s8, level reached 0..3
inline constexpr std::uint32_t kCompleted = 9;   // s8, count completed
}  // namespace progress_record

// What the screen does at the end of the frame (g_progress_leave).
namespace progress_leave {
inline constexpr std::int32_t kStay = 0;
inline constexpr std::int32_t kStart = 1;
inline constexpr std::int32_t kBack = 2;
}  // namespace progress_leave

// The scene constants, floats at these offsets from kProgressSceneConstants.
namespace progress_constant {
inline constexpr std::uint32_t kTiltRest = 0x00;
inline constexpr std::uint32_t kTiltMax = 0x04;
inline constexpr std::uint32_t kTiltUpRate = 0x08;
inline constexpr std::uint32_t kTiltDownRate = 0x0C;
inline constexpr std::uint32_t kPointerSpin = 0x10;
inline constexpr std::uint32_t kPointerSize = 0x14;
inline constexpr std::uint32_t kDecorTilt = 0x18;
inline constexpr std::uint32_t kDecorY = 0x1C;
inline constexpr std::uint32_t kModel8X = 0x20;
inline constexpr std::uint32_t kModel9Turn = 0x24;
inline constexpr std::uint32_t kModel9X = 0x28;
inline constexpr std::uint32_t kDecorLowY = 0x2C;
inline constexpr std::uint32_t kModel10X = 0x30;
inline constexpr std::uint32_t kModel11X = 0x34;
inline constexpr std::uint32_t kPreviewDetail = 0x38;
inline constexpr std::uint32_t kPreviewTurn = 0x3C;
}  // namespace progress_constant

// The layout floats at these offsets from kProgressLayout.
namespace progress_layout {
inline constexpr std::uint32_t kScale = 0x00;
inline constexpr std::uint32_t kSpacing = 0x04;
inline constexpr std::uint32_t kColumnX = 0x08;
inline constexpr std::uint32_t kWindowTop = 0x0C;
inline constexpr std::uint32_t kWindowBottom = 0x10;
inline constexpr std::uint32_t kDepth = 0x14;
inline constexpr std::uint32_t kPointerDepth = 0x18;
}  // namespace progress_layout

inline constexpr std::int32_t kCodeKeys = 32;
inline constexpr std::int32_t kCodeDeleteKey = -2;
inline constexpr std::int32_t kCodeCharacters = 20;

// fe_progress_screen: one frame of the screen.
void fe_progress_screen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_progress_row_enabled: a0 row 0..3 -> v0 1 when the cursor may rest on it.
void fe_progress_row_enabled(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_progress_rows_update: the rows' availability, and the levels the record has opened.
void fe_progress_rows_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_progress_code_keyboard: one frame of the code keyboard.
void fe_progress_code_keyboard(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_progress_setup, fe_progress_models_setup, fe_progress_release: the screen's lifetime.
void fe_progress_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_progress_models_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_progress_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_progress_scene_update: the cards, companions and pointer for this frame.
void fe_progress_scene_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The text line builders: destination in s0, player in s1 (msg80) or s2 (msg77); s0..s2 kept.
void fe_text_line_msg80(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_text_line_msg77(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_text_count_line_msg72(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_text_count_line_msg74(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_progress_text_layout: the text panel's width, height and top.
void fe_progress_text_layout(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// The address of the progress record the screen shows (g_progress_record), 0 when none.
std::uint32_t progress_record_address(const std::uint8_t* rdram);

runtime::GuestFunctionRows progress_screen_rows();
runtime::GuestFunctionRows progress_keys_rows();
runtime::GuestFunctionRows progress_setup_rows();
runtime::GuestFunctionRows progress_scene_rows();
runtime::GuestFunctionRows progress_text_rows();

}  // namespace game
