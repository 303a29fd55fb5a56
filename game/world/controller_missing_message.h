#pragma once
// The message that scrolls along the screen while a player's controller does not answer:
// which player, in the game's own words from the loaded text bank, drawn each frame a pixel
// further left until it has left the screen and starts again at the right edge.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "game/system_services/loading/text_bank.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Word +4 of the bound text bank (g_text_bank) is the message table, an array of string
// addresses.
inline constexpr std::uint32_t kTextBankMessages = text_bank_index::kMessages;

inline constexpr std::int32_t kScrollMessageStartX = 320;

// controller_missing_message_update: no arguments.
void controller_missing_message_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows controller_missing_message_rows();

}  // namespace game
