#pragma once
// Taking an asset instance (UiElement) of the 200 the frame's view set-up draws: the first free
// record is set up from the asset the caller names.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// ui_element_create: a0 kind (the part count; 4 for a quad), a1 positions, a2 image handle, a3
// colour address, sp+16 flags, sp+20 store the handle; v0 the instance, 0 when all 200 are taken.
void ui_element_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows ui_element_creation_rows();

}  // namespace game
