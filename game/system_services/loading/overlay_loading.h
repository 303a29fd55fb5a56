#pragma once
// Loading the game's two code overlays into the shared overlay area, once each.
#include <cstdint>

#include "game/render/overlay_loader.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/sections.h"
#include "runtime/base/guest_function_row.h"

namespace game {

void overlay_b_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void overlay_a_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void overlay_a_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows overlay_loading_rows();

}  // namespace game
