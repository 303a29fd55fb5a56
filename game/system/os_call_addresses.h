#pragma once
// The console OS calls that the game system layer makes, by guest
// address. Every one of them is reached through the function table, where a runtime entry or
// a port hook stands for it.
#include <cstdint>

#include "runtime/entries/os_entry_addresses.h"
#include "runtime/os/message_queue.h"

namespace game::os {

// The OS routines, by the names of the one list of their addresses.
using namespace guestos::os_address;

// The code loader (the ROM inflater behind the port's load check) and the memory clear
// (behind the port's main-section check).
inline constexpr std::uint32_t kCodeLoader = 0x80006814u;
inline constexpr std::uint32_t kMemoryClear = 0x80008590u;

inline constexpr std::int32_t kNoBlock = guestos::kMessageNoBlock;
inline constexpr std::int32_t kBlock = guestos::kMessageBlock;
inline constexpr std::int32_t kQueueEmpty = -1;

// Event numbers of osSetEventMesg.
inline constexpr std::uint32_t kEventSw1 = 0;
inline constexpr std::uint32_t kEventSp = 4;
inline constexpr std::uint32_t kEventDp = 9;
inline constexpr std::uint32_t kEventPreNmi = 14;

}  // namespace game::os
