#pragma once
// Routines of the game's other subsystems that the system services reach by guest address: a
// thread entry, a routine handed to the error dialog, the core services' heap, list and
// resource routines, the guest math library, and those not translated yet.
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

// Core services: heap, lists and resource slots.
inline constexpr std::uint32_t kMemAlloc = 0x80097470u;
inline constexpr std::uint32_t kMemBlockRef = 0x800962D4u;
inline constexpr std::uint32_t kMemFreeBlock = 0x80095FD8u;
inline constexpr std::uint32_t kListInsert = 0x80091FBCu;
inline constexpr std::uint32_t kResourceFind = 0x80097694u;
inline constexpr std::uint32_t kResourceUnload = 0x80096130u;
inline constexpr std::uint32_t kResourceMarkReady = 0x800972C4u;
inline constexpr std::uint32_t kResourceRead = 0x80097164u;  // the slot in s8
inline constexpr std::uint32_t kAtanf = 0x8008C720u;
// System layer: the float integral/fraction split (f12 x, a1 where the integral part goes).
inline constexpr std::uint32_t kModff = 0x80002A64u;
// The heap sweep and compaction between modes (a0 heap, 0 = default).
inline constexpr std::uint32_t kHeapSweepCompact = 0x800A51E0u;

}  // namespace game::neighbour
