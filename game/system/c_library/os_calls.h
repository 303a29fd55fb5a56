#pragma once
// The console OS calls that the game makes: their guest addresses, by the names of the
// runtime's one list of them, and the values they take. Every call is reached through the
// function table, where a runtime entry or a port hook stands for it.
#include <cstdint>

#include "runtime/entries/os_entry_addresses.h"
#include "runtime/os/message_queue.h"

namespace game::os {

// The OS routines, by the names of the one list of their addresses.
using namespace guestos::os_address;

inline constexpr std::int32_t kNoBlock = guestos::kMessageNoBlock;
inline constexpr std::int32_t kBlock = guestos::kMessageBlock;
inline constexpr std::int32_t kQueueEmpty = -1;

// Event numbers of osSetEventMesg.
inline constexpr std::uint32_t kEventSw1 = 0;
inline constexpr std::uint32_t kEventSp = 4;
inline constexpr std::uint32_t kEventDp = 9;
inline constexpr std::uint32_t kEventPreNmi = 14;

}  // namespace game::os
