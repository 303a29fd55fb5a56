#pragma once
// Writing every open Controller Pak note whose data is loaded back to its pak, port by port.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// pak_notes_flush_all: a0 passed on to each note's flush.
void pak_notes_flush_all(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows pak_notes_flush_rows();

}  // namespace game
