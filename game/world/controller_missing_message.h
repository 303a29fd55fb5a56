#pragma once
// The message that scrolls along the screen while a player's controller does not answer:
// which player, in the game's own words from the loaded text bank, drawn each frame a pixel
// further left until it has left the screen and starts again at the right edge.
#include <cstdint>

#include "game/system/guest_global.h"
#include "game/system_services/text_bank.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr GuestGlobal g_scroll_message_x{0x801146F8u, 4, "g_scroll_message_x"};                  // s32
inline constexpr GuestGlobal g_missing_controller_index{0x801613B0u, 4, "g_missing_controller_index"};  // s32
// Word +4 of the bound text bank (g_text_bank) is the message table, an array of string
// addresses.
inline constexpr std::uint32_t kTextBankMessages = text_bank_index::kMessages;
// Game data: the player number's format and the message's format.
inline constexpr std::uint32_t kMissingPlayerFormat = 0x80120308u;
inline constexpr std::uint32_t kMissingMessageFormat = 0x8012030Cu;

inline constexpr std::int32_t kScrollMessageStartX = 320;

// controller_missing_message_update: no arguments.
void controller_missing_message_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows controller_missing_message_rows();
GuestGlobals controller_missing_message_globals();

}  // namespace game
