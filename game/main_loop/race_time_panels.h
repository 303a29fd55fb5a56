#pragma once
// The race display's times and places: the panel behind the race clock, each view's split time
// with its panel, the race clock's digits and each view's place over the vehicle count. All are
// descriptor routines: a0 their descriptor, v0 1.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

void race_clock_panel_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void view_split_panel_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void view_split_digits_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void race_clock_digits_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void view_places_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_time_panel_rows();

}  // namespace game
