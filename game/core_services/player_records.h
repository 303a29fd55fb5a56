#pragma once
// The four players' records: which player and controller port each is, its port's input of
// the frame, its scene node and the keyed element that holds its save context. Game flow
// fills them; the core services' keyed lists and sprite routines read them too, so the
// layout lives here, below every user; the records themselves are g_player_records.
#include <cstdint>

#include "game/symbols/main_section_globals.h"

namespace game {

inline constexpr std::uint32_t kPlayerRecordSize = 76;
inline constexpr std::uint32_t kPlayerRecordCount = 4;
inline constexpr std::uint32_t player_record(std::uint32_t player) {
    return g_player_records.address + kPlayerRecordSize * player;
}

// PlayerRecord fields.
namespace player_field {
inline constexpr std::uint32_t kIndex = 0x00;  // u8
inline constexpr std::uint32_t kPort = 0x01;   // u8: controller port, 5 = no controller
inline constexpr std::uint32_t kPressed = 0x04;
inline constexpr std::uint32_t kHeld = 0x08;
inline constexpr std::uint32_t kRepeat = 0x0C;
inline constexpr std::uint32_t kStickX = 0x10;
inline constexpr std::uint32_t kStickY = 0x14;
inline constexpr std::uint32_t kPatienceButtons = 0x2C;  // u32: held, they double a stuck vehicle's wait
inline constexpr std::uint32_t kCameraButton = 0x34;     // u32: button mask of the change-camera action
inline constexpr std::uint32_t kSoundButton = 0x38;      // u32: button mask of the button sound
inline constexpr std::uint32_t kRespawnCount = 0x40;     // u16
inline constexpr std::uint32_t kByte42 = 0x42;
inline constexpr std::uint32_t kNode = 0x44;         // scene node, -1 = none
inline constexpr std::uint32_t kSaveContext = 0x48;  // the keyed element of the player's save context
}  // namespace player_field

// The widths in the address home, checked against the layout here.
static_assert(g_player_records.width == kPlayerRecordCount * kPlayerRecordSize);

}  // namespace game
