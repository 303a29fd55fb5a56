#pragma once
// Small fixtures shared by the event-thread tests: a clock driven by hand, a guest message queue
// whose delivered runtime messages a test can read back in order, and two host threads that take
// turns.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/base/guest_memory.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "runtime/os/runtime_clock.h"

namespace event_test {

// Time moves only when a test advances it, or to exactly the requested deadline on a sleep.
class ManualClock final : public guestos::RuntimeClock {
public:
    explicit ManualClock(std::uint64_t start_nanoseconds = 0) : now_(start_nanoseconds) {}
    std::uint64_t elapsed_nanoseconds() override { return now_; }
    void sleep_until(std::uint64_t nanoseconds) override {
        if (nanoseconds > now_) now_ = nanoseconds;
        slept_until.push_back(nanoseconds);
    }
    void advance(std::uint64_t nanoseconds) { now_ += nanoseconds; }
    void set(std::uint64_t nanoseconds) { now_ = nanoseconds; }

    std::vector<std::uint64_t> slept_until;  // the deadline of each sleep, in order

private:
    std::uint64_t now_;
};

// A guest OSMesgQueue at `queue` with its message array right behind it.
inline std::uint32_t make_guest_queue(std::uint8_t* rdram, std::uint32_t queue, std::int32_t capacity) {
    guestos::create_message_queue(rdram, queue, queue + guestos::kMesgQueueRecordSize, capacity);
    return queue;
}

// Delivers the waiting runtime messages, then takes every message the queue holds, oldest
// first, leaving it empty. Only for queues no guest thread waits on.
inline std::vector<std::uint32_t> take_delivered_messages(std::uint8_t* rdram, std::uint32_t queue) {
    using runtime::mem_s32;
    guestos::deliver_pending_messages(rdram);
    std::int32_t count = mem_s32(rdram, queue + guestos::kMesgQueueMsgCount);
    std::int32_t valid = mem_s32(rdram, queue + guestos::kMesgQueueValidCount);
    std::int32_t first = mem_s32(rdram, queue + guestos::kMesgQueueFirst);
    std::uint32_t array = runtime::mem_u32(rdram, queue + guestos::kMesgQueueMsg);
    std::vector<std::uint32_t> messages;
    for (std::int32_t i = 0; i < valid; ++i) {
        messages.push_back(runtime::mem_u32(rdram, array + 4u * static_cast<std::uint32_t>((first + i) % count)));
    }
    runtime::write_u32(rdram, queue + guestos::kMesgQueueValidCount, 0);
    runtime::write_u32(rdram, queue + guestos::kMesgQueueFirst, 0);
    return messages;
}

// Two host threads that take turns, each call made after the other thread's call returned:
// `first`(0) on one thread, then `second`(0) on the other, then `first`(1), and so on, `rounds`
// times each. Returns once both threads are done.
inline void take_turns(int rounds, const std::function<void(int)>& first, const std::function<void(int)>& second) {
    std::mutex turn_mutex;
    std::condition_variable turn_changed;
    int turn = 0;  // even: `first`'s turn, odd: `second`'s
    auto play = [&](int parity, const std::function<void(int)>& call) {
        for (int round = 0; round < rounds; ++round) {
            std::unique_lock lock(turn_mutex);
            turn_changed.wait(lock, [&] { return turn % 2 == parity; });
            call(round);
            ++turn;
            turn_changed.notify_all();
        }
    };
    std::thread one(play, 0, std::cref(first)), other(play, 1, std::cref(second));
    one.join();
    other.join();
}

}  // namespace event_test
