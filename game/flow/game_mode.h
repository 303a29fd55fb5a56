#pragma once
// The mode words: what the game is doing (one bit per mode, GameModeBits), what a screen or
// the race code has asked for next, and the masks through which the main loop, the screen
// dispatcher and the race start-up each pick out their own bits.
#include <cstdint>

#include "game/symbols/guest_global.h"
#include "game/symbols/main_section_globals.h"

namespace game {

namespace mode_bit {

inline constexpr std::uint32_t kStartUp = 0x00000001u;
inline constexpr std::uint32_t kStartupScreen = 0x00000002u;
inline constexpr std::uint32_t kTitleScreen = 0x00000004u;
inline constexpr std::uint32_t kDemoRace = 0x00000008u;
inline constexpr std::uint32_t kMainMenu = 0x00000010u;
inline constexpr std::uint32_t kPlayerControls = 0x00000020u;
inline constexpr std::uint32_t kFrontEnd40 = 0x00000040u;
inline constexpr std::uint32_t kTextInput = 0x00000080u;
inline constexpr std::uint32_t kOptionsControls = 0x00000100u;
inline constexpr std::uint32_t kOptionsPage = 0x00000200u;
inline constexpr std::uint32_t kRaceMenuPage4 = 0x00000400u;
inline constexpr std::uint32_t kRaceMenuPage2 = 0x00000800u;
inline constexpr std::uint32_t kScreenAdjust = 0x00001000u;
inline constexpr std::uint32_t kPakNotes = 0x00002000u;
inline constexpr std::uint32_t kPreview3d = 0x00004000u;
inline constexpr std::uint32_t kRaceEntry = 0x00040000u;
inline constexpr std::uint32_t kRacing = 0x00200000u;
inline constexpr std::uint32_t kRacingSecond = 0x00400000u;
inline constexpr std::uint32_t kPakCheck = 0x00800000u;
inline constexpr std::uint32_t kRaceEnd = 0x01000000u;
inline constexpr std::uint32_t kDemoKeepsRace = 0x02000000u;
inline constexpr std::uint32_t kControlSettings = 0x04000000u;
inline constexpr std::uint32_t kCheatMenu = 0x08000000u;
inline constexpr std::uint32_t kFontsHeld = 0x10000000u;
inline constexpr std::uint32_t kOwnResource55 = 0x20000000u;
inline constexpr std::uint32_t kOverlayEntry = 0x40000000u;

}  // namespace mode_bit

namespace mode_mask {

// Modes whose screen the dispatcher runs (and which set the fog colour on entry).
inline constexpr std::uint32_t kFrontEnd = 0x7C03FFFEu;
// Modes run by the race start-up.
inline constexpr std::uint32_t kRaceStartUp = 0x03FC0000u;
// Modes in which the race state machine runs.
inline constexpr std::uint32_t kRaceStateMachine = mode_bit::kRacing | mode_bit::kRacingSecond;
// Modes in which a race is set up or runs: the pages then watch the controlling player's controller.
inline constexpr std::uint32_t kRaceModes = 0x007C0000u;
// Modes that never show the idle overlay.
inline constexpr std::uint32_t kNoIdleOverlay = 0x4000000Fu;

}  // namespace mode_mask

}  // namespace game
