#pragma once
// The routines the main-loop frame and the screen dispatcher call, by guest address. They
// are reached through the function table: several are port hooks, several belong to the
// overlay area that two code overlays share, and the rest belong to other subsystems.
#include <cstdint>

#include "game/flow/flow_routines.h"

namespace game::frame_routine {

// Game flow.
inline constexpr std::uint32_t kUnchangedModeHandler = flow_routine::kUnchangedModeHandler;
inline constexpr std::uint32_t kPlayersInputUpdate = flow_routine::kPlayersInputUpdate;
inline constexpr std::uint32_t kModeFrameUpdate = flow_routine::kModeFrameUpdate;
inline constexpr std::uint32_t kRaceStateMachineUpdate = 0x800DB81Cu;  // RaceStateMachine_Update
inline constexpr std::uint32_t kControllerPakCheck = flow_routine::kControllerPakCheck;
// Game world.
inline constexpr std::uint32_t kModeTransition = 0x800EDDC0u;  // func_800EDDC0
inline constexpr std::uint32_t kRaceStartUpdate = 0x800FBF88u;
inline constexpr std::uint32_t kControllerMissingMessageUpdate = 0x800FBC30u;
inline constexpr std::uint32_t kSpriteDescTableRun = 0x800F733Cu;
inline constexpr std::uint32_t kScreenHelpersAnimate = 0x800FC9F8u;
// Text and 2D elements.
inline constexpr std::uint32_t kSpriteDescGroupCreate = 0x800B37E8u;
inline constexpr std::uint32_t kSpriteDescGroupFree = 0x800B358Cu;
inline constexpr std::uint32_t kViewsUpdate = 0x800B811Cu;
// System services and rendering.
inline constexpr std::uint32_t kObjectListRun = 0x800B0868u;
inline constexpr std::uint32_t kGfxFrameRender = 0x800A04C4u;
// Core services.
inline constexpr std::uint32_t kResourceFind = flow_routine::kResourceFind;
inline constexpr std::uint32_t kResourceRefreshObjects = 0x800965BCu;
// This subsystem.
inline constexpr std::uint32_t kMainLoopFrame = 0x800FD464u;  // func_800FD464
inline constexpr std::uint32_t kFrontendDispatch = 0x800FD238u;

}  // namespace game::frame_routine
