#pragma once
// Sound sequences: up to four sounds played one after another, each starting when the one
// before has ended (a spoken message made of several samples). The race code fills a free
// record and puts it on the active list; the per-retrace update starts the sounds in turn and
// gives the record back after the last, after a stop request, or when the first sound could
// not start within the sequence's time-out.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// SoundSequence (60 bytes).
namespace sound_sequence {
inline constexpr std::uint32_t kSize = 60;
inline constexpr std::uint32_t kCount = 6;
inline constexpr std::uint32_t kHandle = 0x08;      // (serial << shift) | index; the bare index while free
inline constexpr std::uint32_t kOnFreeList = 0x0C;  // byte
inline constexpr std::uint32_t kActive = 0x0D;      // byte
inline constexpr std::uint32_t kStop = 0x0E;        // byte
inline constexpr std::uint32_t kStartTime = 0x10;   // float, the game clock at the start
inline constexpr std::uint32_t kTimeout = 0x14;     // float seconds, for the first sound only
inline constexpr std::uint32_t kNextSlot = 0x18;    // byte, 0..4
inline constexpr std::uint32_t kSounds = 0x1C;      // 4 words, -1 = empty slot
inline constexpr std::uint32_t kSlots = 4;
inline constexpr std::uint32_t kOwner = 0x2C;
inline constexpr std::uint32_t kMode = 0x30;
inline constexpr std::uint32_t kPriorityBase = 0x34;  // byte
inline constexpr std::uint32_t kCurrent = 0x38;       // handle of the sound now playing, -1 before the first
}  // namespace sound_sequence

// For resident code: gives a sequence back to the free list; its handle stops being valid.
void release_sound_sequence(std::uint8_t* rdram, std::uint32_t sequence);

// Guest routines, run on thread 10 without the sound lock.
// sound_sequences_update: no arguments.
void sound_sequences_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_sequence_release: s0 the sequence.
void sound_sequence_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sound_sequence_rows();

}  // namespace game
