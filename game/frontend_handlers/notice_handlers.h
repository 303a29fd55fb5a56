#pragma once
// Two centred notices drawn by descriptor call-backs: the message block (the front end's
// message text, or the game's two-line message) and the Controller Pak space notice with its
// one or two choices.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Bytes of the pak notice's text: the call-back formats it into its own stack frame.
inline constexpr std::uint32_t kPakNoticeTextBytes = 0x100;

// fe_message_block_draw, fe_pak_full_notice_draw: a0 descriptor (not read); v0 1.
void fe_message_block_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_pak_full_notice_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows notice_handler_rows();

}  // namespace game
