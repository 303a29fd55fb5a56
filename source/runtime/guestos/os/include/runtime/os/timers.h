#pragma once
// Guest timers (osSetTimer): a timer posts its message when its value, in console counts,
// is reached, and a timer with an interval re-arms itself from the moment it fired. The
// "Timer Thread" alone keeps the set of active timers; guest threads only arm a record and
// hand it over.
#include <cstdint>
#include <set>
#include <utility>

#include "runtime/os/runtime_clock.h"

namespace guestos {

// OSTimer fields the runtime uses. Interval and value are written as host-order 64-bit
// values in counts; the guest does not read them back.
inline constexpr std::uint32_t kTimerInterval = 0x08;
inline constexpr std::uint32_t kTimerValue = 0x10;
inline constexpr std::uint32_t kTimerQueue = 0x18;
inline constexpr std::uint32_t kTimerMessage = 0x1C;
inline constexpr std::uint32_t kTimerRecordSize = 0x20;

// Writes value = (countdown, or interval when countdown is 0) + now_count, the interval, the
// queue and the message into the record.
void arm_timer_record(std::uint8_t* rdram, std::uint32_t timer, std::uint64_t countdown, std::uint64_t interval,
                      std::uint32_t queue, std::uint32_t message, std::uint64_t now_count);
std::uint64_t timer_value(const std::uint8_t* rdram, std::uint32_t timer);
std::uint64_t timer_interval(const std::uint8_t* rdram, std::uint32_t timer);

// osSetTimer: arms the record and hands it to the "Timer Thread". Returns 0.
std::int32_t set_timer(std::uint8_t* rdram, std::uint32_t timer, std::uint64_t countdown, std::uint64_t interval,
                       std::uint32_t queue, std::uint32_t message);

// The active timers, earliest first (ties by guest address).
class TimerSchedule {
public:
    TimerSchedule(std::uint8_t* rdram, RuntimeClock& clock) : rdram_(rdram), clock_(clock) {}

    // Takes an armed record in. A record that is already active is re-armed, not doubled.
    void add(std::uint32_t timer);
    bool empty() const { return active_.empty(); }
    std::size_t size() const { return active_.size(); }
    // Nanoseconds since the clock origin at which the earliest timer is due.
    std::uint64_t next_due_nanoseconds() const;
    // Fires the earliest timer if it is due: posts its message and re-arms it from now when it
    // has an interval, else drops it. True when it fired.
    bool fire_earliest_if_due();

private:
    std::uint8_t* rdram_;
    RuntimeClock& clock_;
    std::set<std::pair<std::uint64_t, std::uint32_t>> active_;  // (value, timer)
};

// Starts the "Timer Thread" over guest memory `rdram`.
void start_timer_thread(std::uint8_t* rdram);
// Stops and joins the "Timer Thread" if it runs. It rewrites timer records in guest memory,
// so it must be joined before guest memory is released.
void stop_timer_thread();

}  // namespace guestos
