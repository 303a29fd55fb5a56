#pragma once
// The request for a new game mode: a screen that decides to leave stores the mode it wants, and
// the main-loop frame makes it current at its next start.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// mode_request: a0 the requested mode word.
void mode_request(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows mode_request_rows();

}  // namespace game
