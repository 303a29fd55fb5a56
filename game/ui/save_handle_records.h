#pragma once
// The save handles (SaveHandle): 76-byte records through which the game holds its open
// Controller Pak notes, one list of them per port. The library's note flush walks those lists,
// the system services' pak service keeps them, so the layout lives here, below it; the records
// themselves are g_save_handles, reached through the cells of g_save_handle_cells.
#include <cstdint>

namespace game {

inline constexpr std::uint32_t kSaveHandles = 64;
inline constexpr std::uint32_t kSaveHandleBytes = 76;

// SaveHandle fields.
namespace handle_field {
inline constexpr std::uint32_t kNext = 0;  // the next handle's cell on its port's list
inline constexpr std::uint32_t kPrevious = 4;
inline constexpr std::uint32_t kCloseCallback = 8;
inline constexpr std::uint32_t kRebindCallback = 12;
inline constexpr std::uint32_t kPort = 16;
inline constexpr std::uint32_t kSlot = 17;
inline constexpr std::uint32_t kName = 18;       // 35 bytes
inline constexpr std::uint32_t kExtension = 53;  // 11 bytes
inline constexpr std::uint32_t kSize = 0x40;
inline constexpr std::uint32_t kPages = 0x44;
inline constexpr std::uint32_t kBuffer = 0x48;  // heap handle cell of the loaded note data, 0 = none
}  // namespace handle_field

}  // namespace game
