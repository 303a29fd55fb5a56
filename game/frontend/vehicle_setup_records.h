#pragma once
// The record slots of the vehicle set-up screen: in the single-participant game type the player
// races against up to three stored results of the current track, taken from the loaded records
// and the track's three built-in ones. Slots 1 to 3 of g_player_save_handles hold their handles
// (a handle is a word holding the record's address); 0 is an empty slot.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace game {

// RecordEntry fields used here.
namespace record_entry {
inline constexpr std::uint32_t kNext = 0x00;     // the next handle of the record list, 0 = end
inline constexpr std::uint32_t kPakLink = 0x04;  // 0 = built in; else the Controller Pak reference
inline constexpr std::uint32_t kTrack = 0x08;    // u8
inline constexpr std::uint32_t kVariant = 0x09;  // u8
inline constexpr std::uint32_t kName = 0x0A;     // text string
inline constexpr std::uint32_t kOwnerA = 0x18;
inline constexpr std::uint32_t kOwnerB = 0x1C;
inline constexpr std::uint32_t kResult = 0x20;    // float, smaller is better
inline constexpr std::uint32_t kOffered = 0x24;   // non-zero: the step may offer it
inline constexpr std::uint32_t kDefaults = 0x28;  // non-zero: a built-in record the defaults may use
inline constexpr std::uint32_t kBytes = 0x2C;
}  // namespace record_entry

// fe_record_slots_default: no arguments; the slots' defaults for the current track.
void fe_record_slots_default(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_record_slot_step: the current handle in the caller's s1, the direction in the low byte of
// s2 (> 0 forward); v0 = the next candidate handle, 0 = empty. Leaves s1 = v0, s2 = the direction.
void fe_record_slot_step(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// Empties every slot whose record has gone (its pak removed, or no longer on the list).
void vehicle_setup_record_slots_check(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Closes the gaps between the slots in use, as the race start wants them.
void vehicle_setup_record_slots_compact(std::uint8_t* rdram);

}  // namespace game
