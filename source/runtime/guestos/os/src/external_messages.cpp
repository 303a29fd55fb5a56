// Runtime messages for guest queues. Host threads that are not guest threads may not touch
// guest memory, so they post {queue, message} here and the running guest thread delivers
// them into the guest queues: at every send, jam and receive, and in the idle loop.
//
// A message that finds its guest queue full is either dropped or, when its kind's retry
// flag is set, kept for a later delivery. Kept messages wait in a list of their own, in
// arrival order, and are tried first at each delivery; sending them back through the
// external queue would let a consumer pick the same unfit message again and again ahead
// of new ones.
#include "runtime/os/external_messages.h"

#include <atomic>
#include <deque>
#include <utility>
#include <vector>

#include "runtime/base/exit_flag.h"
#include "runtime/os/lockstep_clock.h"
#include "runtime/os/message_queue.h"
#include "runtime/os/ordered_queue.h"
#include "runtime/os/thread_scheduler.h"

namespace guestos {

namespace {

constexpr std::size_t kInitialQueueSlots = 192;
constexpr std::int64_t kExitCheckMicroseconds = 10000;

// In posting order, so that the guest receives the messages of several host threads (a retrace's
// from the "VI Thread", a display list's from the "Gfx Thread") in the order they were posted.
runtime::OrderedQueue<QueuedMessage>& external_queue() {
    static runtime::OrderedQueue<QueuedMessage> queue(kInitialQueueSlots);
    return queue;
}

struct EventPair {
    std::uint32_t queue = 0;
    std::uint32_t message = 0;
};

struct EventTable {
    EventPair sp;
    EventPair si;
    EventPair ai;
    EventPair dp;
};

EventTable g_events;
std::atomic<std::uint32_t> g_retry_flags{0};

std::mutex g_retry_mutex;
std::deque<QueuedMessage> g_retry_list;
// The list's length, kept with it, so that a delivery finds an empty list (the usual case)
// without the lock and without building a list to take.
std::atomic<std::size_t> g_retry_count{0};

EventPair* event_slot(std::uint32_t event) {
    switch (event) {
        case kEventSp:
            return &g_events.sp;
        case kEventSi:
            return &g_events.si;
        case kEventAi:
            return &g_events.ai;
        case kEventDp:
            return &g_events.dp;
        default:
            return nullptr;
    }
}

EventPair read_event(std::uint32_t event) {
    std::lock_guard lock(events_mutex());
    return *event_slot(event);
}

void post_event(std::uint32_t event, EventKind kind) {
    EventPair pair = read_event(event);
    post_event_message(pair.queue, pair.message, false, kind);
}

// True when the message is in its guest queue or has been kept for a retry.
bool deliver(std::uint8_t* rdram, const QueuedMessage& message, std::vector<QueuedMessage>& kept) {
    if (enqueue_guest_message(rdram, message.queue, message.message, message.jam, false)) return true;
    if (message.requeue) kept.push_back(message);
    return false;
}

std::deque<QueuedMessage> take_retry_list() {
    std::lock_guard lock(g_retry_mutex);
    std::deque<QueuedMessage> taken = std::exchange(g_retry_list, {});
    g_retry_count.store(0, std::memory_order_release);
    return taken;
}

// Kept messages stand before any kept while these were being tried.
void keep_for_retry(const std::vector<QueuedMessage>& kept) {
    if (kept.empty()) return;
    std::lock_guard lock(g_retry_mutex);
    g_retry_list.insert(g_retry_list.begin(), kept.begin(), kept.end());
    g_retry_count.store(g_retry_list.size(), std::memory_order_release);
}

// Tries every kept message once; true when at least one reached its guest queue.
bool retry_kept_messages(std::uint8_t* rdram) {
    if (g_retry_count.load(std::memory_order_acquire) == 0) return false;
    std::deque<QueuedMessage> waiting = take_retry_list();
    if (waiting.empty()) return false;
    std::vector<QueuedMessage> kept;
    bool delivered_any = false;
    for (const QueuedMessage& message : waiting) {
        delivered_any = deliver(rdram, message, kept) || delivered_any;
    }
    keep_for_retry(kept);
    return delivered_any;
}

void deliver_one(std::uint8_t* rdram, const QueuedMessage& message) {
    std::vector<QueuedMessage> kept;
    deliver(rdram, message, kept);
    keep_for_retry(kept);
}

}  // namespace

std::mutex& events_mutex() {
    static std::mutex mutex;
    return mutex;
}

void enqueue_external_message(std::uint32_t queue, std::uint32_t message, bool jam, bool requeue) {
    external_queue().enqueue(QueuedMessage{queue, message, jam, requeue});
    if (LockstepClock* clock = lockstep_clock()) clock->message_arrived();
}

void post_event_message(std::uint32_t queue, std::uint32_t message, bool jam, EventKind kind) {
    if (queue == 0) return;
    bool requeue = ((event_retry_flags() >> static_cast<int>(kind)) & 1u) != 0;
    enqueue_external_message(queue, message, jam, requeue);
}

void set_event_message(std::uint32_t event, std::uint32_t queue, std::uint32_t message) {
    std::lock_guard lock(events_mutex());
    if (EventPair* slot = event_slot(event)) *slot = EventPair{queue, message};
}

void post_sp_message() { post_event(kEventSp, EventKind::Sp); }
void post_si_message() { post_event(kEventSi, EventKind::Si); }
void post_ai_message() { post_event(kEventAi, EventKind::Ai); }
void post_dp_message() { post_event(kEventDp, EventKind::Dp); }

void set_event_retry_flags(const bool flags[kEventKindCount]) {
    std::uint32_t word = 0;
    for (int kind = 0; kind < kEventKindCount; ++kind) {
        if (flags[kind]) word |= 1u << kind;
    }
    g_retry_flags.store(word);
}

std::uint32_t event_retry_flags() { return g_retry_flags.load(); }

void deliver_pending_messages(std::uint8_t* rdram) {
    retry_kept_messages(rdram);
    std::vector<QueuedMessage> kept;
    QueuedMessage message;
    while (external_queue().try_dequeue(message)) deliver(rdram, message, kept);
    keep_for_retry(kept);
}

void wait_external_message(std::uint8_t* rdram) {
    // A kept message that now fits counts as the awaited delivery.
    if (retry_kept_messages(rdram)) return;
    if (LockstepClock* clock = lockstep_clock()) clock->wait_while_guest_idle(false);
    QueuedMessage message;
    while (!external_queue().wait_dequeue_timed(message, kExitCheckMicroseconds)) {
        if (runtime::exit_requested()) throw thread_terminated{};
    }
    deliver_one(rdram, message);
}

void wait_external_message_timeout(std::uint8_t* rdram, std::uint64_t microseconds) {
    if (retry_kept_messages(rdram)) return;
    // A polling yield waits for something to happen; under a lockstep clock nothing happens
    // while it polls, so it waits idle until a message comes or time has moved.
    if (LockstepClock* clock = lockstep_clock()) clock->wait_while_guest_idle(true);
    QueuedMessage message;
    if (external_queue().wait_dequeue_timed(message, static_cast<std::int64_t>(microseconds))) {
        deliver_one(rdram, message);
    }
}

std::size_t arrived_message_count() { return external_queue().size_approx(); }

std::size_t pending_external_message_count() {
    std::lock_guard lock(g_retry_mutex);
    return external_queue().size_approx() + g_retry_list.size();
}

void reset_external_messages() {
    QueuedMessage message;
    while (external_queue().try_dequeue(message)) {}
    {
        std::lock_guard lock(g_retry_mutex);
        g_retry_list.clear();
        g_retry_count.store(0, std::memory_order_release);
    }
    {
        std::lock_guard lock(events_mutex());
        g_events = EventTable{};
    }
    g_retry_flags.store(0);
}

}  // namespace guestos
