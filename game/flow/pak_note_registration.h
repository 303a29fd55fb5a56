#pragma once
// The game's view of the Controller Paks kept current: after the pak service rescans the ports,
// the open notes of every new (or forced) pak are walked and the game's own registered: profile
// notes checked, listed by name, their best times ranked and, for the first profile, their
// settings made live; recording notes checked by their header and summarised in the list of
// recordings by time. Each note is registered once, however often its port is walked.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// controller_pak_check: a0, a1 the pak scan's two flags.
void controller_pak_check(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// save_profile_register: the save handle in s0.
void save_profile_register(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// pak_port_flag_1_clear: a0 port; v0 1 when the port holds no pak the service has taken up. The
// poll routine the pak service hands to its error messages, which close when it answers 1.
void pak_port_flag_1_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows pak_note_registration_rows();

}  // namespace game
