#pragma once
// Messages from the runtime's own host threads (video interface, timers, task threads, DMA,
// controllers) to guest queues. They wait in one process-wide queue until the running guest
// thread delivers them: at every send, jam and receive, and in the idle loop. The event
// table names the guest queue and message of the SP, SI, AI and DP events.
#include <cstdint>
#include <mutex>

namespace guestos {

struct QueuedMessage {
    std::uint32_t queue;
    std::uint32_t message;
    bool jam;      // put at the head instead of the tail
    bool requeue;  // retry at a later delivery when the guest queue is full
};

enum class EventKind : int { Timer = 0, Sp = 1, Si = 2, Ai = 3, Vi = 4, Pi = 5, Dp = 6 };
inline constexpr int kEventKindCount = 7;

// osSetEventMesg event numbers the table keeps.
inline constexpr std::uint32_t kEventSp = 4;
inline constexpr std::uint32_t kEventSi = 5;
inline constexpr std::uint32_t kEventAi = 6;
inline constexpr std::uint32_t kEventDp = 9;

void enqueue_external_message(std::uint32_t queue, std::uint32_t message, bool jam, bool requeue);
// Nothing when queue is 0; otherwise requeue follows the retry flag of `kind`.
void post_event_message(std::uint32_t queue, std::uint32_t message, bool jam, EventKind kind);

// osSetEventMesg: keeps the pair for events 4, 5, 6 and 9; ignores other numbers.
void set_event_message(std::uint32_t event, std::uint32_t queue, std::uint32_t message);
void post_sp_message();
void post_si_message();
void post_ai_message();
void post_dp_message();

// Bit i set: a message of kind i that meets a full guest queue is kept for a later delivery.
void set_event_retry_flags(const bool flags[kEventKindCount]);
std::uint32_t event_retry_flags();

// Guards the event table; the video-interface state shares it.
std::mutex& events_mutex();

// Delivers every waiting runtime message (a running guest thread calls this).
void deliver_pending_messages(std::uint8_t* rdram);
// Blocks until one runtime message has arrived and delivers it; unwinds at exit.
void wait_external_message(std::uint8_t* rdram);
// Waits at most `microseconds` for one runtime message and delivers it if one came.
void wait_external_message_timeout(std::uint8_t* rdram, std::uint64_t microseconds);

// Runtime messages that arrived and wait for their first delivery, without those kept for a
// retry (approximate while producers post).
std::size_t arrived_message_count();
// Runtime messages not yet delivered (approximate while producers post).
std::size_t pending_external_message_count();
// Empties the external queue and the event table and clears the retry flags (tests).
void reset_external_messages();

}  // namespace guestos
