#pragma once
// Queuing a sequence of up to four sounds, played one after another by the sound command
// thread (the lap announcements use it).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// What sound_sequence_post answers when every sequence node is pending.
inline constexpr std::int32_t kNoSoundSequence = -1;

// sound_sequence_node_alloc: no arguments, the caller holds the sound lock; v0 a node taken
// from the free list with a new handle, 0 when every node is pending.
void sound_sequence_node_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_sequence_post: a0 the byte for a3 of sound_play, a1 the time-out (float bits), a2 the
// value for a2 of sound_play, a3 the value for a1 of sound_play, sp+16 the sound count n (up
// to four), sp+20 on the n sound numbers; v0 the sequence's handle, kNoSoundSequence when none
// is free.
void sound_sequence_post(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sound_sequence_posting_rows();

}  // namespace game
