#pragma once
// Guest message queues (OSMesgQueue) in guest memory: sending, jamming and receiving by
// guest threads, blocking through the scheduler's thread lists. Host threads that are not
// guest threads never write a guest queue; their sends go through the external queue.
#include <cstdint>

namespace guestos {

inline constexpr std::uint32_t kMesgQueueReceivers = 0x00;   // u32: head of threads waiting to receive
inline constexpr std::uint32_t kMesgQueueSenders = 0x04;     // u32: head of threads waiting because it is full
inline constexpr std::uint32_t kMesgQueueValidCount = 0x08;  // s32: messages held
inline constexpr std::uint32_t kMesgQueueFirst = 0x0C;       // s32: index of the oldest message
inline constexpr std::uint32_t kMesgQueueMsgCount = 0x10;    // s32: capacity
inline constexpr std::uint32_t kMesgQueueMsg = 0x14;         // u32: guest address of msgCount words
inline constexpr std::uint32_t kMesgQueueRecordSize = 0x18;

// The `flags` value of a blocking send or receive.
inline constexpr std::int32_t kMessageBlock = 1;
inline constexpr std::int32_t kMessageNoBlock = 0;

// osCreateMesgQueue.
void create_message_queue(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t msg, std::int32_t msg_count);

// Stores one message; with `block` waits while the queue is full, otherwise returns false
// when it is. Wakes the first waiting receiver without switching to it.
bool enqueue_guest_message(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, bool jam, bool block);

// osSendMesg / osJamMesg: 0 when stored, -1 when full and not blocking.
std::int32_t send_message(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, std::int32_t flags);
std::int32_t jam_message(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, std::int32_t flags);

// osRecvMesg: 0 when a message was taken (stored at `out` unless out is 0), -1 when empty
// and not blocking.
std::int32_t receive_message(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t out, std::int32_t flags);

}  // namespace guestos
