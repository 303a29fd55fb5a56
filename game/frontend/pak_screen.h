#pragma once
// The Controller Pak screen: the player picks a controller port, looks through the 16 note
// slots of the pak in it and deletes one of the game's own notes after a two-button press and a
// yes/no question; a port without a controller or without a pak shows that port's message
// until the situation changes. Every controller steers it together.
#include <cstdint>

#include "game/symbols/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// The screen's pages (g_pak_screen_page).
namespace pak_screen_page {
inline constexpr std::int32_t kPorts = 0;
inline constexpr std::int32_t kNotes = 1;
inline constexpr std::int32_t kQuestion = 2;
inline constexpr std::int32_t kRumblePak = 3;
inline constexpr std::int32_t kUnusablePak = 4;
inline constexpr std::int32_t kCount = 5;
}  // namespace pak_screen_page

// The port messages (g_pak_screen_message), also the kinds control_page_open takes.
namespace pak_screen_message {
inline constexpr std::uint32_t kNone = 0;
inline constexpr std::uint32_t kNoController = 1;
inline constexpr std::uint32_t kNoPak = 2;
}  // namespace pak_screen_message

inline constexpr std::int32_t kPakScreenSlots = 16;
inline constexpr std::int32_t kPakScreenRowsMax = 8;

// overlay_a_func_803990D0: one frame of the screen; no arguments.
void overlay_a_func_803990D0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_pak_screen_set_state: the new page in s0.
void fe_pak_screen_set_state(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_pak_screen_port_page(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_pak_screen_notes_page(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_list_find_by_id: a0 note slot; v0 the cell of the shown port's save handle in that slot, 0
// when the slot holds none of the game's notes.
void fe_list_find_by_id(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_pak_port_message_done: a0 port; v0 1 when the port's message may end.
void fe_pak_port_message_done(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows pak_screen_rows();

}  // namespace game
