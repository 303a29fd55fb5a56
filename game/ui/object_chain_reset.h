#pragma once
// Putting the objects of the object chain back into their waiting state: one object, or every
// object of the chain.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// object_chain_entry_reset: a0 object.
void object_chain_entry_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// object_chain_reset_all: no arguments; v0 0.
void object_chain_reset_all(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows object_chain_reset_rows();

}  // namespace game
