#pragma once
// Locks made of one-message guest queues: the queue holds its one message while the lock is
// free; taking it is a blocking receive, giving it back a non-blocking send of message 0.
// None of them is re-entrant.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace game {

// Creates the queue with its one-message buffer and puts the token in.
void create_queue_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue, std::uint32_t buffer);
// Blocking receive; the message is not kept.
void take_queue_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue);
// Non-blocking send of message 0.
void give_queue_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue);

}  // namespace game
