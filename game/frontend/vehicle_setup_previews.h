#pragma once
// The vehicle set-up screen's 3D previews: per player a carousel of the vehicles of the
// player's list, the selected one fading in and turning, a larger second copy in a spare view
// with one or two players, and the highlight colour of a single player's vehicle. Each model is
// drawn through the preview model slots, which load and release the models themselves.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// fe_vehicle_previews_update: no arguments; run once a frame after the screen's set-up.
void fe_vehicle_previews_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_choice_model_colour: a0 1 for the part item's colour, else the normal colour, on the
// nodes of player 0's chosen vehicle.
void fe_choice_model_colour(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_setup_preview_rows();

}  // namespace game
