#pragma once
// The routines of other subsystems that the mode set-ups, the input processing and the
// settings application call, by guest address.
#include <cstdint>

namespace game::flow_routine {

// Core services and system services.
inline constexpr std::uint32_t kMemFreeBlock = 0x80095FD8u;
inline constexpr std::uint32_t kResourceFind = 0x80097694u;
inline constexpr std::uint32_t kResourceLoad = 0x80097798u;
inline constexpr std::uint32_t kResourcePin = 0x8009638Cu;
inline constexpr std::uint32_t kResourceUnpin = 0x800AC840u;
inline constexpr std::uint32_t kResourceUnloadId = 0x800A4AC4u;
inline constexpr std::uint32_t kGameStateReset = 0x800A5BB8u;
inline constexpr std::uint32_t kOverlayLoad = 0x800A11E4u;
inline constexpr std::uint32_t kOverlayBLoad = 0x800A1244u;
// Sound start-up and commands.
inline constexpr std::uint32_t kSoundSystemStart = 0x800C8B8Cu;
inline constexpr std::uint32_t kSoundPoolsInit = 0x800C84FCu;
inline constexpr std::uint32_t kSoundPoolsFree = 0x800C885Cu;
inline constexpr std::uint32_t kSoundCmdPost = 0x800C9194u;
inline constexpr std::uint32_t kSoundCmdPostLevel = 0x800C9210u;
// Game flow routines of other topics.
inline constexpr std::uint32_t kRankingTablesReset = 0x800C9480u;
inline constexpr std::uint32_t kControllerPakCheck = 0x800C813Cu;
inline constexpr std::uint32_t kSaveDataRelease = 0x800C7308u;
// Controller Pak notes.
inline constexpr std::uint32_t kPakNoteSetSelected = 0x800A3424u;
inline constexpr std::uint32_t kPakNotesFlushAll = 0x800B55FCu;
// Text and 2D elements.
inline constexpr std::uint32_t kViewSetFogColor = 0x800A7480u;
inline constexpr std::uint32_t kFontSelect = 0x800B4200u;
inline constexpr std::uint32_t kFrameCallbackTableInit = 0x800B73E4u;
// System layer.
inline constexpr std::uint32_t kFrameTimerStart = 0x800014F0u;
inline constexpr std::uint32_t kFrameClockUpdate = 0x800013F4u;

// This subsystem's routines that are called by address (the per-frame handler is a port
// hook; the others are reached from the set-ups and from other subsystems).
inline constexpr std::uint32_t kUnchangedModeHandler = 0x800C9AE0u;  // func_800C9AE0
inline constexpr std::uint32_t kModeFrameUpdate = 0x800CA3B4u;
inline constexpr std::uint32_t kModeLeave = 0x800CA300u;
inline constexpr std::uint32_t kOverlayASet = 0x800C8FA4u;
inline constexpr std::uint32_t kFontResourcesRelease = 0x800C90E0u;
inline constexpr std::uint32_t kResourceEnsurePinned = 0x800C9334u;
inline constexpr std::uint32_t kFrontendResourcesPin = 0x800C937Cu;
inline constexpr std::uint32_t kFrontendResourcesUnpin = 0x800C70BCu;
inline constexpr std::uint32_t kPlayersInputUpdate = 0x800C997Cu;
inline constexpr std::uint32_t kControllersInputProcess = 0x800C95DCu;
inline constexpr std::uint32_t kStickAxisScale = 0x800C9590u;
inline constexpr std::uint32_t kControllerButtonEventsSet = 0x800C9158u;
inline constexpr std::uint32_t kControllerStickFromButtonsSet = 0x800C84C0u;
inline constexpr std::uint32_t kFrameCallbacksRun = 0x800C9528u;
inline constexpr std::uint32_t kGameStateDefaultsInit = 0x800DE45Cu;
inline constexpr std::uint32_t kInitStateBegin = 0x800C9BE0u;

}  // namespace game::flow_routine

namespace game::flow_routine {

// Settings: the defaults table, the per-player settings, the save data and the sound mode.
inline constexpr std::uint32_t kSettingDefault = 0x800CCB40u;  // func_800CCB40
inline constexpr std::uint32_t kPlayerSettingsApply = 0x800D7E88u;
inline constexpr std::uint32_t kAudioBusMix = 0x800B4818u;
inline constexpr std::uint32_t kSoundCmdPost11 = 0x800D6E00u;

}  // namespace game::flow_routine
