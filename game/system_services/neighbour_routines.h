#pragma once
// Routines of the game's other subsystems that the pak service calls through the function
// table, by guest address.
#include <cstdint>

namespace game::neighbour {

// Core services: lists, heap, the controller I/O lock and the rumble thread.
inline constexpr std::uint32_t kListInsert = 0x80091FBCu;
inline constexpr std::uint32_t kListRemove = 0x8009211Cu;
inline constexpr std::uint32_t kMemAllocHandle = 0x800974ECu;
inline constexpr std::uint32_t kMemFreeBlock = 0x80095FD8u;
inline constexpr std::uint32_t kRenderLock = 0x8008A704u;
inline constexpr std::uint32_t kRumbleThread = 0x8008A77Cu;
// The poll routine handed to the error dialog: v0 1 while the port has no open pak.
inline constexpr std::uint32_t kPakPortNotOpen = 0x8008A6A4u;
// The error dialog the start screen hands to pak_service_start.
inline constexpr std::uint32_t kPakErrorDialog = 0x800DE20Cu;
// Overlay loading (inputs in callee-saved registers).
inline constexpr std::uint32_t kOverlayLoad = 0x800A11E4u;

}  // namespace game::neighbour
