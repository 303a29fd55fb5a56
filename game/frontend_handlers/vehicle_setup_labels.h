#pragma once
// The text of the vehicle set-up screen's panels: names, recorded participants, item labels
// and values, and the waiting texts.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_a_func_803A44FC: a0 descriptor (not read); v0 = 1.
void overlay_a_func_803A44FC(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_setup_label_rows();

}  // namespace game
