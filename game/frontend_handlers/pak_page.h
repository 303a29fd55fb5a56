#pragma once
// The Controller Pak screen's page: its title every frame and, while the screen's own pages run,
// the port list, the note list of the chosen port, the delete question or a notice about the pak
// in the port, drawn from the screen's globals with the text library.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_a_func_803A7918: sprite descriptor callback, a0 the descriptor (not read); v0 1.
void overlay_a_func_803A7918(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The page's drawing subroutines: no arguments; they leave font, colour and alignment changed.
void fe_pak_port_list_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_record_list_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_confirm_dialog_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows pak_page_rows();

}  // namespace game
