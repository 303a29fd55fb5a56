#pragma once
// Sound data comes from the game's banks and is followed by address: chains, id lists, sample
// tables, songs. Data that points outside the console's RAM, a chain that does not move on or
// a song that loops inside one tick would make the engine read stray memory or never return.
// The engine checks each address it follows against the RAM and ends such a walk with one
// diagnostic record instead (printed once per place); valid data never comes near these checks.
#include <cstdint>

#include "runtime/base/guest_memory.h"

namespace game {

inline constexpr std::uint32_t kGuestRamEnd = runtime::kGuestMemoryBase + runtime::kGuestRamSize;

// Whether the `bytes` bytes from `address` lie in the console's RAM.
constexpr bool sound_ram_holds(std::uint32_t address, std::uint32_t bytes = 1) {
    return address >= runtime::kGuestMemoryBase && address < kGuestRamEnd && bytes <= kGuestRamEnd - address;
}

// Counts a refusal and, the first time this `what` is refused at this address, prints
// "SOUND_DATA_FAULT: <what> at 0x<address>" on standard output.
void record_sound_data_fault(const char* what, std::uint32_t address);
// Refusals counted since the process started, repeats included.
std::uint64_t sound_data_fault_count();

}  // namespace game
