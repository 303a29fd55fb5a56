#pragma once
// The camera director: once a frame it chooses each view's camera mode (the player's
// change-camera button, the demonstration race's random shots, the orbit of a finished
// player), runs that mode, and places the computer vehicles' scene nodes; and the reset of a
// vehicle's camera to the standard chase camera.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Camera modes (VehicleRecord +0x35D) the other camera routines set.
inline constexpr std::uint8_t kCameraModeCockpit = 0;
inline constexpr std::uint8_t kCameraModeSway = 1;
inline constexpr std::uint8_t kCameraModeChase = 2;
inline constexpr std::uint8_t kCameraModeNearChase = 3;
inline constexpr std::uint8_t kCameraModeHighChase = 4;
inline constexpr std::uint8_t kCameraModeOrbit = 5;
inline constexpr std::uint8_t kCameraModeFixedPoint = 6;
inline constexpr std::uint8_t kCameraModeFlyIn = 7;
inline constexpr std::uint8_t kCameraModeLookBack = 10;
// g_game_mode bit of the demonstration race behind the title screens.
inline constexpr std::uint32_t kGameModeDemonstration = 0x8;

// Whether the player's profile link leads to loaded save data.
bool camera_save_loaded(const std::uint8_t* rdram, std::uint32_t player_record);

void guest_view_camera_reset(std::uint8_t* rdram, std::uint32_t vehicle_record);
void guest_vehicle_camera_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t vehicle_record);
void guest_cameras_direct(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// func_800EB90C: no arguments.
void func_800EB90C(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// func_800EB028: a0 vehicle record.
void func_800EB028(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// view_camera_reset: a0 vehicle record.
void view_camera_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows camera_director_rows();

}  // namespace game
