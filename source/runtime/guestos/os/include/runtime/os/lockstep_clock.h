#pragma once
// A clock for runs that must compute the same frames on any host: virtual time that moves to
// the next deadline a thread sleeps for only once the machine has finished everything the
// present moment asked of it. The machine is idle when the guest machine waits in its idle loop
// (or in a polling yield) with no runtime message waiting, no service thread holds work whose
// end posts a message (a graphics action, a signal-processor task), and a thread sleeps on the
// clock. A slow host then runs the same frames more slowly, never different ones. Chosen by the
// program for test runs only; without it the host's clock paces everything.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "runtime/os/runtime_clock.h"

namespace guestos {

class LockstepClock final : public RuntimeClock {
public:
    // Called on the clock's own thread while the machine is idle, before the clock moves to
    // `target_nanoseconds` (the earliest deadline a thread sleeps for); `step` counts the moves
    // from 1. It may block (a harness holding the run). It returns false when it gave the machine
    // work (starting the game, messages to take) that must be done before the move: the clock then
    // waits for the machine to be idle again and calls it again for the same step. The work may
    // be done before the clock looks, so only the answer says so.
    using BeforeStep = std::function<bool(std::uint64_t step, std::uint64_t target_nanoseconds)>;

    explicit LockstepClock(BeforeStep before_step);
    ~LockstepClock() override;
    LockstepClock(const LockstepClock&) = delete;
    LockstepClock& operator=(const LockstepClock&) = delete;

    std::uint64_t elapsed_nanoseconds() override;
    // Returns once the clock has reached `nanoseconds`, or the clock has stopped.
    void sleep_until(std::uint64_t nanoseconds) override;

    // The moves made so far.
    std::uint64_t steps();

    // Work handed to a service thread whose end posts a runtime message.
    void work_begun();
    void work_done();
    // The guest machine runs code until it next waits idle (the game's start).
    void guest_busy();
    // A runtime message has arrived for the guest machine.
    void message_arrived();
    // The guest machine's idle wait: returns once a runtime message has arrived, the clock has
    // stopped, or (for a polling yield, which waits for time to pass) the clock has moved.
    void wait_while_guest_idle(bool until_moved);

    // Wakes every waiter for good; called by the clock's thread once the exit flag is set.
    void stop();
    bool stopped();

private:
    bool machine_idle() const;
    void run();

    BeforeStep before_step_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t now_ = 0;
    std::uint64_t steps_ = 0;
    std::multiset<std::uint64_t> deadlines_;
    std::uint64_t work_ = 0;
    // No guest code runs before the game starts.
    bool guest_idle_ = true;
    bool guest_polls_ = false;  // the idle guest waits for the clock to move
    bool stopped_ = false;
    std::thread thread_;  // last: started once everything it reads is in place
};

// The lockstep clock in force, or null while the host's clock paces the machine.
LockstepClock* lockstep_clock();
// Puts `clock` in place as the runtime clock too; null restores the host's clock.
void set_lockstep_clock(LockstepClock* clock);

// What the service threads tell a lockstep clock; nothing while the host's clock paces.
void note_work_begun();
void note_work_done();

}  // namespace guestos
