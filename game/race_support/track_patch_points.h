#pragma once
// Moving the packed track points that belong to a track patch (a moving part of the course).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// track_patch_points_move: a0 patch key, a1 offset (three f32); v0 1 when a patch matched.
void track_patch_points_move(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows track_patch_point_rows();

}  // namespace game
