// The console's OS keeps a list of timers against its count register and posts each timer's
// message from the count-compare interrupt. Here the "Timer Thread" sleeps until the earliest
// timer is due, or until a guest thread hands it a newly armed timer, whichever comes first.
// A timer record is shared by design: the thread rewrites a periodic timer's value each time
// it fires while the game may arm the same record again, so every access to a record, on
// either side, is a shared-memory access.
#include "runtime/os/timers.h"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <variant>

#include <concurrentqueue/blockingconcurrentqueue.h>

#include "runtime/base/shared_guest_memory.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/service_thread_setup.h"

namespace guestos {

namespace {

constexpr int kTimerThreadPriority = 3;

struct AddTimerAction {
    std::uint32_t timer;
};
// Ends the thread at shutdown.
struct StopTimerAction {};
using TimerAction = std::variant<AddTimerAction, StopTimerAction>;

moodycamel::BlockingConcurrentQueue<TimerAction>& timer_actions() {
    static moodycamel::BlockingConcurrentQueue<TimerAction> queue;
    return queue;
}

std::thread g_timer_thread;

// Host order: the low word first on the little-endian hosts we build for.
void write_host_order_u64(std::uint8_t* rdram, std::uint32_t address, std::uint64_t value) {
    runtime::shared_write_u32(rdram, address, static_cast<std::uint32_t>(value));
    runtime::shared_write_u32(rdram, address + 4, static_cast<std::uint32_t>(value >> 32));
}
std::uint64_t read_host_order_u64(const std::uint8_t* rdram, std::uint32_t address) {
    return runtime::shared_mem_u32(rdram, address) |
           static_cast<std::uint64_t>(runtime::shared_mem_u32(rdram, address + 4)) << 32;
}

// Applies one action; false for the stop action.
bool apply_action(TimerSchedule& schedule, const TimerAction& action) {
    if (std::holds_alternative<StopTimerAction>(action)) return false;
    schedule.add(std::get<AddTimerAction>(action).timer);
    return true;
}

void timer_thread_func(std::uint8_t* rdram) {
    enter_service_thread("Timer Thread", kTimerThreadPriority);
    keep_punctual_sleeps();
    RuntimeClock& clock = runtime_clock();
    TimerSchedule schedule(rdram, clock);
    auto& actions = timer_actions();
    for (;;) {
        TimerAction action;
        if (actions.try_dequeue(action)) {
            if (!apply_action(schedule, action)) return;
            continue;
        }
        if (schedule.empty()) {
            actions.wait_dequeue(action);
            if (!apply_action(schedule, action)) return;
            continue;
        }
        std::uint64_t due = schedule.next_due_nanoseconds();
        std::uint64_t now = clock.elapsed_nanoseconds();
        if (due > now) {
            auto microseconds = static_cast<std::int64_t>(std::min<std::uint64_t>((due - now) / 1000, INT64_MAX));
            if (actions.wait_dequeue_timed(action, microseconds)) {
                if (!apply_action(schedule, action)) return;
                continue;
            }
        }
        schedule.fire_earliest_if_due();
    }
}

}  // namespace

void arm_timer_record(std::uint8_t* rdram, std::uint32_t timer, std::uint64_t countdown, std::uint64_t interval,
                      std::uint32_t queue, std::uint32_t message, std::uint64_t now_count) {
    std::uint64_t value = (countdown != 0 ? countdown : interval) + now_count;
    write_host_order_u64(rdram, timer + kTimerValue, value);
    write_host_order_u64(rdram, timer + kTimerInterval, interval);
    runtime::shared_write_u32(rdram, timer + kTimerQueue, queue);
    runtime::shared_write_u32(rdram, timer + kTimerMessage, message);
}

std::uint64_t timer_value(const std::uint8_t* rdram, std::uint32_t timer) {
    return read_host_order_u64(rdram, timer + kTimerValue);
}
std::uint64_t timer_interval(const std::uint8_t* rdram, std::uint32_t timer) {
    return read_host_order_u64(rdram, timer + kTimerInterval);
}

std::int32_t set_timer(std::uint8_t* rdram, std::uint32_t timer, std::uint64_t countdown, std::uint64_t interval,
                       std::uint32_t queue, std::uint32_t message) {
    arm_timer_record(rdram, timer, countdown, interval, queue, message, get_count());
    timer_actions().enqueue(AddTimerAction{timer});
    return 0;
}

void TimerSchedule::add(std::uint32_t timer) {
    std::erase_if(active_, [timer](const auto& entry) { return entry.second == timer; });
    active_.emplace(timer_value(rdram_, timer), timer);
}

std::uint64_t TimerSchedule::next_due_nanoseconds() const { return nanoseconds_from_counts(active_.begin()->first); }

bool TimerSchedule::fire_earliest_if_due() {
    if (active_.empty() || clock_.elapsed_nanoseconds() < next_due_nanoseconds()) return false;
    std::uint32_t timer = active_.begin()->second;
    active_.erase(active_.begin());
    post_event_message(runtime::shared_mem_u32(rdram_, timer + kTimerQueue),
                       runtime::shared_mem_u32(rdram_, timer + kTimerMessage), false, EventKind::Timer);
    std::uint64_t interval = timer_interval(rdram_, timer);
    if (interval != 0) {
        std::uint64_t value = counts_from_nanoseconds(clock_.elapsed_nanoseconds()) + interval;
        write_host_order_u64(rdram_, timer + kTimerValue, value);
        active_.emplace(value, timer);
    }
    return true;
}

void start_timer_thread(std::uint8_t* rdram) {
    TimerAction leftover;
    while (timer_actions().try_dequeue(leftover)) {}
    g_timer_thread = std::thread(timer_thread_func, rdram);
}

void stop_timer_thread() {
    if (!g_timer_thread.joinable()) return;
    timer_actions().enqueue(StopTimerAction{});
    g_timer_thread.join();
}

}  // namespace guestos
