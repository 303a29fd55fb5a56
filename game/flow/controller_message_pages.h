#pragma once
// The Controller Pak message pages: a page per controller that tells the player about their
// pak (a numbered title, a text from the text bank) and, for questions, lets them pick one of
// two or three answers. Each controller has room for two pages, the newer shown over the
// older. Opening, one frame of the top page, closing from outside, and the modal loop the pak
// service runs when a pak operation fails; while a page shows, only its controller (or every
// controller, for the two notices about any pak) drives the menus.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kControlPageBytes = 44;
inline constexpr std::uint32_t kControlPagesPerController = 2;
inline constexpr std::uint32_t kControlPageControllers = 4;

// ControlPage fields.
namespace control_page {
inline constexpr std::uint32_t kDone = 0x00;          // u8: 1 once finished, and for a free page
inline constexpr std::uint32_t kChoiceA = 0x01;       // u8
inline constexpr std::uint32_t kChoiceB = 0x02;       // u8
inline constexpr std::uint32_t kOwner = 0x03;         // u8 controller
inline constexpr std::uint32_t kButtonEvents = 0x04;  // u8 per controller, as found at opening
inline constexpr std::uint32_t kStickFlags = 0x08;    // u8 per controller, as found at opening
inline constexpr std::uint32_t kCleared = 0x0C;       // u8 per controller
inline constexpr std::uint32_t kRumblePak = 0x10;     // u8
inline constexpr std::uint32_t kKind = 0x14;          // u32 ControlPageKind, 0 = not showing
inline constexpr std::uint32_t kX = 0x18;             // s16
inline constexpr std::uint32_t kY = 0x1A;             // s16
inline constexpr std::uint32_t kWidth = 0x1C;         // s16
inline constexpr std::uint32_t kHeight = 0x1E;        // s16
inline constexpr std::uint32_t kPressed = 0x20;       // u32 RaceButtonBits of this frame
inline constexpr std::uint32_t kHeld = 0x24;          // u32
inline constexpr std::uint32_t kDeadline = 0x28;      // u32 retrace tick
}  // namespace control_page

inline constexpr std::uint32_t control_page_record(std::uint32_t controller, std::uint32_t page) {
    return g_control_pages.address + kControlPageBytes * (kControlPagesPerController * controller + page);
}

// control_page_open: a0 controller, a1 kind, a2 x, a3 y, sp+16 width, sp+20 height.
void control_page_open(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// control_settings: a0 controller, a1/a2 addresses of the answer bytes, a3 address of the done
// byte, sp+16 poll routine or 0 (called with the same a0..a3; non-zero closes the top page).
void control_settings(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// control_page_close: a0 controller.
void control_page_close(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// control_message_run: a0 controller, a1 kind, sp+16/sp+20 answer bytes, sp+24 poll routine.
void control_message_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// controller_button_events_get, controller_stick_from_buttons_get: a0 controller, or -1 for
// "all four on".
void controller_button_events_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void controller_stick_from_buttons_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// control_page_input_dismiss: a1 controller, a2 page; control_page_input_yes_no: a0, a1.
void control_page_input_dismiss(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void control_page_input_yes_no(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The drawing routines take their inputs in the caller's registers and stack (see the
// routine list in the symbols).
void control_page_draw_text(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void control_page_draw_yes_no(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void control_page_draw_three_choice(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void control_page_draw_mode_notice(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows controller_message_page_rows();

static_assert(g_control_pages.width == kControlPageControllers * kControlPagesPerController * kControlPageBytes);

}  // namespace game
