#pragma once
// The float matrices of the view being drawn: the camera (look-at) matrix, the camera
// rotation that turns billboards to face the camera, its vertical-axis form, and a scratch
// copy scaled for one node. 4 x 4 floats, rows of 16 bytes.
#include "game/system/guest_global.h"

namespace game {

inline constexpr GuestGlobal g_view_camera_mtxf{0x801613F0u, 64, "g_view_camera_mtxf"};
inline constexpr GuestGlobal g_billboard_mtx{0x80124EF0u, 64, "g_billboard_mtx"};
inline constexpr GuestGlobal g_billboard_y_mtx{0x80124F30u, 64, "g_billboard_y_mtx"};
inline constexpr GuestGlobal g_billboard_scaled_mtx{0x801403D8u, 64, "g_billboard_scaled_mtx"};

GuestGlobals view_matrix_globals();

}  // namespace game
