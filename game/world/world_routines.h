#pragma once
// The routines of other subsystems that the game's start-up, the frame pacer and the frame
// start call, by guest address.
#include <cstdint>

#include "game/main_loop/frame_routines.h"
#include "game/system/system_threads.h"

namespace game::world_routine {

// System layer (boot segment).
inline constexpr std::uint32_t kVideoModeIndexForTv = 0x80001DFCu;
inline constexpr std::uint32_t kVideoModeSelect = 0x80001B44u;
inline constexpr std::uint32_t kVideoModeApply = 0x80001E58u;
inline constexpr std::uint32_t kFrameClockReset = 0x80001350u;
inline constexpr std::uint32_t kMemcpy = 0x80007C68u;
// Core services.
inline constexpr std::uint32_t kHeapInit = 0x800E7D0Cu;
inline constexpr std::uint32_t kMemAlloc = 0x80097470u;
inline constexpr std::uint32_t kMemAllocTop = 0x800CC3C0u;
inline constexpr std::uint32_t kMemBlockRef = 0x800962D4u;
inline constexpr std::uint32_t kMemFreeBlock = 0x80095FD8u;
// System services.
inline constexpr std::uint32_t kStartupDataInit = 0x800CDEECu;
inline constexpr std::uint32_t kInputDefaultsApply = 0x800E7038u;
inline constexpr std::uint32_t kCameraReset = 0x800A5B3Cu;
inline constexpr std::uint32_t kSpriteDescTableInit = 0x800A5488u;
inline constexpr std::uint32_t kViewLayoutSetup = 0x800A6BE4u;
using game::kGfxStateInit;
inline constexpr std::uint32_t kRumbleStopAll = 0x800A13E8u;
// Game flow.
inline constexpr std::uint32_t kGameThreadsStart = 0x800C8B8Cu;  // the sound system's start
inline constexpr std::uint32_t kRecordHeaderInit = 0x800C77C4u;
inline constexpr std::uint32_t kControllerButtonEventsSet = 0x800C9158u;
inline constexpr std::uint32_t kGameStateDefaultsInit = 0x800DE45Cu;
// Text and 2D elements.
inline constexpr std::uint32_t kViewsResetAll = 0x800B82C8u;
inline constexpr std::uint32_t kTextStyleReset = 0x800B6748u;
inline constexpr std::uint32_t kFontSelect = 0x800B4200u;
inline constexpr std::uint32_t kSpriteDescGroupFree = 0x800B358Cu;
inline constexpr std::uint32_t kViewsUpdate = 0x800B811Cu;
inline constexpr std::uint32_t kObjectListRun = 0x800B0868u;
using frame_routine::kGfxFrameRender;
// Game rendering and the sound engine.
inline constexpr std::uint32_t kFrameSubmit = 0x800EDACCu;
inline constexpr std::uint32_t kSoundEngineSetHaltFlag = 0x800205E4u;

// This subsystem's own routines that are reached by address.
using game::kGameStartUp;
using game::kInitThreadHandleMessage;
inline constexpr std::uint32_t kControlMappingsInit = 0x800EE820u;
inline constexpr std::uint32_t kVideoAndBuffersSetup = 0x800EE8B4u;
inline constexpr std::uint32_t kWorldViewsReset = 0x800EE88Cu;
inline constexpr std::uint32_t kTextLockInit = 0x800EE7BCu;
using frame_routine::kModeTransition;  // func_800EDDC0
inline constexpr std::uint32_t kTextStateReset = 0x800EDCE8u;
inline constexpr std::uint32_t kSpriteDescTableRun = 0x800F733Cu;
inline constexpr std::uint32_t kFrameObjectsRunAndRender = 0x800F73FCu;

}  // namespace game::world_routine
