#pragma once
// The records screen's objects: its 23 models, frame box, descriptor group and screen helpers,
// made on the screen's first frame and freed when it is left.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

void fe_records_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_records_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows records_screen_setup_rows();

}  // namespace game
