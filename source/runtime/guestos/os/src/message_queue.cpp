// Guest message queues. A queue is a ring of 32-bit messages in guest memory with two thread
// lists: receivers waiting for a message and senders waiting for room. Only the running
// guest thread touches a queue; a woken thread is made runnable and runs when the
// scheduler reaches it, so a send or receive switches only to a strictly higher priority.
// Runtime messages waiting on the external queue are let in first at every operation.
#include "runtime/os/message_queue.h"

#include "runtime/base/exit_flag.h"
#include "runtime/base/guest_memory.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/thread_queue.h"
#include "runtime/os/thread_scheduler.h"

namespace guestos {

namespace {

using runtime::mem_s32;
using runtime::write_u32;

// Signed on purpose: a guest word with its top bit set reads as negative, which is_empty treats as
// empty.
std::int32_t valid_count(const std::uint8_t* rdram, std::uint32_t q) {
    return mem_s32(rdram, q + kMesgQueueValidCount);
}
std::int32_t first_index(const std::uint8_t* rdram, std::uint32_t q) { return mem_s32(rdram, q + kMesgQueueFirst); }
std::int32_t capacity(const std::uint8_t* rdram, std::uint32_t q) { return mem_s32(rdram, q + kMesgQueueMsgCount); }

void set_valid_count(std::uint8_t* rdram, std::uint32_t q, std::int32_t n) {
    write_u32(rdram, q + kMesgQueueValidCount, static_cast<std::uint32_t>(n));
}
void set_first_index(std::uint8_t* rdram, std::uint32_t q, std::int32_t n) {
    write_u32(rdram, q + kMesgQueueFirst, static_cast<std::uint32_t>(n));
}

// A ring index in [0, count): the guest's fields are plain words and must not lead a write
// outside the message array, whatever they hold.
std::int32_t ring_index(std::int64_t index, std::int32_t count) {
    // Avoids a remainder by zero, which a queue with no capacity would otherwise cause.
    if (count <= 0) return 0;
    // The C++ remainder keeps the sign of the dividend: index -1 with count 8 gives -1, which the
    // next line turns into slot 7.
    std::int64_t wrapped = index % count;
    return static_cast<std::int32_t>(wrapped < 0 ? wrapped + count : wrapped);
}

std::uint32_t slot_address(const std::uint8_t* rdram, std::uint32_t q, std::int32_t slot) {
    return runtime::mem_u32(rdram, q + kMesgQueueMsg) + 4u * static_cast<std::uint32_t>(slot);
}

// A queue of capacity 0 is full and empty at once, so a send that may not block fails on it.
bool is_full(const std::uint8_t* rdram, std::uint32_t q) { return valid_count(rdram, q) >= capacity(rdram, q); }
bool is_empty(const std::uint8_t* rdram, std::uint32_t q) { return valid_count(rdram, q) <= 0; }

// The exception unwinds the guest code up to the thread's host entry, which catches it.
void unwind_if_exiting() {
    if (runtime::exit_requested()) throw thread_terminated{};
}

// The thread must be on the list before it gives up the processor, since yielding does not requeue
// it: only a pop from this list makes it runnable again. Among equal priorities the latest to wait
// stands first.
void wait_on_list(std::uint8_t* rdram, std::uint32_t list) {
    thread_queue_insert(rdram, list, require_current_guest_thread());
    yield_and_wait(rdram);
}

// Popped before it is scheduled, because a thread record has a single next field and can be on one
// list only. No switch happens here; that is left to the caller's reschedule.
void wake_first_waiting(std::uint8_t* rdram, std::uint32_t list) {
    if (!thread_queue_empty(rdram, list)) schedule_thread(rdram, thread_queue_pop(rdram, list));
}

// The caller must have made sure there is room; in a full ring this would overwrite an unread
// message.
void store_message(std::uint8_t* rdram, std::uint32_t q, std::uint32_t message, bool jam) {
    std::int32_t count = capacity(rdram, q);
    std::int32_t slot;
    if (jam) {
        // A jammed message goes in front of the oldest one: with first 0 and count 8 it lands in
        // slot 7, which becomes the new first.
        slot = ring_index(std::int64_t{first_index(rdram, q)} + count - 1, count);
        set_first_index(rdram, q, slot);
    } else {
        // The slot after the newest message: first 6 with 3 valid and count 8 gives 9, so slot 1.
        // The sum is 64-bit because arbitrary guest values could overflow 32 bits.
        slot = ring_index(std::int64_t{first_index(rdram, q)} + valid_count(rdram, q), count);
    }
    write_u32(rdram, slot_address(rdram, q, slot), message);
    set_valid_count(rdram, q, valid_count(rdram, q) + 1);
}

std::uint32_t take_oldest_message(std::uint8_t* rdram, std::uint32_t q) {
    std::int32_t count = capacity(rdram, q);
    std::int32_t first = ring_index(first_index(rdram, q), count);
    std::uint32_t message = runtime::mem_u32(rdram, slot_address(rdram, q, first));
    set_valid_count(rdram, q, valid_count(rdram, q) - 1);
    set_first_index(rdram, q, ring_index(std::int64_t{first} + 1, count));
    return message;
}

std::int32_t send_from_guest(std::uint8_t* rdram, std::uint32_t q, std::uint32_t message, bool jam,
                             std::int32_t flags) {
    deliver_pending_messages(rdram);
    bool stored = enqueue_guest_message(rdram, q, message, jam, flags == kMessageBlock);
    // Needed even when nothing was stored, as the delivery above may have made a more urgent
    // thread runnable.
    reschedule(rdram);
    return stored ? 0 : -1;
}

std::int32_t send(std::uint8_t* rdram, std::uint32_t q, std::uint32_t message, bool jam, std::int32_t flags) {
    // Other host threads must not touch guest queues, so the message is handed over; 0 then says
    // nothing about whether the queue had room.
    if (!is_game_thread()) {
        enqueue_external_message(q, message, jam, false);
        return 0;
    }
    return send_from_guest(rdram, q, message, jam, flags);
}

}  // namespace

void create_message_queue(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t msg, std::int32_t msg_count) {
    write_u32(rdram, queue + kMesgQueueReceivers, 0);
    write_u32(rdram, queue + kMesgQueueSenders, 0);
    set_valid_count(rdram, queue, 0);
    set_first_index(rdram, queue, 0);
    write_u32(rdram, queue + kMesgQueueMsgCount, static_cast<std::uint32_t>(msg_count));
    write_u32(rdram, queue + kMesgQueueMsg, msg);
}

// Does not reschedule, so a caller that wants a woken receiver to run at once must do so itself.
bool enqueue_guest_message(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, bool jam, bool block) {
    unwind_if_exiting();
    // Checked again after each wake-up, since another thread may have taken the free slot before
    // this one ran.
    while (is_full(rdram, queue)) {
        if (!block) return false;
        wait_on_list(rdram, queue + kMesgQueueSenders);
    }
    store_message(rdram, queue, message, jam);
    wake_first_waiting(rdram, queue + kMesgQueueReceivers);
    return true;
}

std::int32_t send_message(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, std::int32_t flags) {
    return send(rdram, queue, message, false, flags);
}

std::int32_t jam_message(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, std::int32_t flags) {
    return send(rdram, queue, message, true, flags);
}

std::int32_t receive_message(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t out, std::int32_t flags) {
    deliver_pending_messages(rdram);
    unwind_if_exiting();
    if (is_empty(rdram, queue)) {
        if (flags != kMessageBlock) {
            reschedule(rdram);
            return -1;
        }
        while (is_empty(rdram, queue)) wait_on_list(rdram, queue + kMesgQueueReceivers);
    }
    std::uint32_t message = take_oldest_message(rdram, queue);
    // With a zero address the message is still consumed, only not copied out.
    if (out != 0) write_u32(rdram, out, message);
    wake_first_waiting(rdram, queue + kMesgQueueSenders);
    reschedule(rdram);
    return 0;
}

}  // namespace guestos
