#pragma once
// The 64-byte records (PanelEntry) of the front-end screens' 3D models: the save selection's
// preview boards and the game type screen's boards and marker share one layout.
#include <cstdint>

namespace game {

namespace panel_entry {
inline constexpr std::uint32_t kBytes = 64;
inline constexpr std::uint32_t kKind = 0x00;    // s32, index into the screen's definition names
inline constexpr std::uint32_t kNode = 0x04;    // s32 scene node, -1 = none; the node index in the low halfword
inline constexpr std::uint32_t kValue = 0x08;   // float: tilt, spin or depth key
inline constexpr std::uint32_t kMatrix = 0x0C;  // 3x3 floats, followed by the position
inline constexpr std::uint32_t kPosition = 0x30;
inline constexpr std::uint32_t kAlpha = 0x3C;
// The scene-node flags of a raised entry's node.
inline constexpr std::uint32_t kRaisedNodeFlags = 0x42000;
}  // namespace panel_entry

}  // namespace game
