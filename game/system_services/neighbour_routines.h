#pragma once
// Routines of the game's other subsystems that the pak service reaches by guest address: a
// thread entry, a routine handed to the error dialog, and those not translated yet.
#include <cstdint>

namespace game::neighbour {

// The core services' rumble thread, the entry pak_service_start starts.
inline constexpr std::uint32_t kRumbleThread = 0x8008A77Cu;
// The poll routine handed to the error dialog: v0 1 while the port has no open pak.
inline constexpr std::uint32_t kPakPortNotOpen = 0x8008A6A4u;
// The error dialog the start screen hands to pak_service_start.
inline constexpr std::uint32_t kPakErrorDialog = 0x800DE20Cu;
// Overlay loading (inputs in callee-saved registers).
inline constexpr std::uint32_t kOverlayLoad = 0x800A11E4u;

}  // namespace game::neighbour
