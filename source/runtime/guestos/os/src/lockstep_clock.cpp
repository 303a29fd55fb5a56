// The lockstep clock's own thread moves time. It waits until the machine is idle, lets the
// program's step hook run (which may hold the run for a harness, or start the game), and then
// moves time to the earliest deadline a thread sleeps for, taking that deadline off the list
// itself: the woken sleeper counts as busy until it sleeps again, so the clock never moves twice
// for one retrace. Every state change happens under one mutex, and a runtime message counts as
// waiting from the moment it is queued until the guest machine has left its idle wait under that
// mutex, so an idle machine is never mistaken for one with nothing to do.
#include "runtime/os/lockstep_clock.h"

#include <atomic>
#include <chrono>

#include "runtime/base/exit_flag.h"
#include "runtime/os/external_messages.h"

namespace guestos {

namespace {

// How often a waiting clock looks at the exit flag, which nothing signals.
constexpr auto kExitCheckInterval = std::chrono::milliseconds(5);

std::atomic<LockstepClock*> g_lockstep{nullptr};

}  // namespace

LockstepClock::LockstepClock(BeforeStep before_step)
    : before_step_(std::move(before_step)), thread_([this] { run(); }) {}

LockstepClock::~LockstepClock() {
    stop();
    if (thread_.joinable()) thread_.join();
}

std::uint64_t LockstepClock::elapsed_nanoseconds() {
    std::lock_guard lock(mutex_);
    return now_;
}

void LockstepClock::sleep_until(std::uint64_t nanoseconds) {
    std::unique_lock lock(mutex_);
    if (now_ >= nanoseconds) return;
    deadlines_.insert(nanoseconds);
    changed_.notify_all();
    changed_.wait(lock, [&] { return now_ >= nanoseconds || stopped_; });
    if (stopped_) {
        if (auto left = deadlines_.find(nanoseconds); left != deadlines_.end()) deadlines_.erase(left);
    }
}

std::uint64_t LockstepClock::steps() {
    std::lock_guard lock(mutex_);
    return steps_;
}

void LockstepClock::work_begun() {
    std::lock_guard lock(mutex_);
    ++work_;
}

void LockstepClock::work_done() {
    std::lock_guard lock(mutex_);
    if (work_ > 0) --work_;
    changed_.notify_all();
}

void LockstepClock::guest_busy() {
    std::lock_guard lock(mutex_);
    guest_idle_ = false;
}

void LockstepClock::message_arrived() {
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

void LockstepClock::wait_while_guest_idle(bool until_moved) {
    std::unique_lock lock(mutex_);
    const std::uint64_t steps_then = steps_;
    const auto woken = [&] {
        return stopped_ || arrived_message_count() != 0 || (until_moved && steps_ != steps_then);
    };
    if (woken()) return;
    guest_idle_ = true;
    guest_polls_ = until_moved;
    changed_.notify_all();
    changed_.wait(lock, woken);
    guest_idle_ = false;
    guest_polls_ = false;
}

void LockstepClock::stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}

bool LockstepClock::stopped() {
    std::lock_guard lock(mutex_);
    return stopped_;
}

bool LockstepClock::machine_idle() const {
    return !deadlines_.empty() && work_ == 0 && guest_idle_ && arrived_message_count() == 0;
}

void LockstepClock::run() {
    std::unique_lock lock(mutex_);
    while (!stopped_) {
        if (runtime::exit_requested()) {
            stopped_ = true;
            changed_.notify_all();
            break;
        }
        if (!machine_idle()) {
            changed_.wait_for(lock, kExitCheckInterval);
            continue;
        }
        const std::uint64_t target = *deadlines_.begin();
        const std::uint64_t step = steps_ + 1;
        lock.unlock();
        const bool ready = before_step_(step, target);
        lock.lock();
        // The hook may have given the machine work, a message may have come meanwhile, or a
        // thread may have come to sleep for an earlier deadline.
        if (!ready || stopped_ || !machine_idle() || *deadlines_.begin() != target) continue;
        now_ = target;
        steps_ = step;
        deadlines_.erase(deadlines_.begin(), deadlines_.upper_bound(now_));
        // A guest polling for time to pass is woken by the move: it is busy until it has looked.
        if (guest_polls_) guest_idle_ = false;
        changed_.notify_all();
    }
}

LockstepClock* lockstep_clock() { return g_lockstep.load(std::memory_order_acquire); }

void set_lockstep_clock(LockstepClock* clock) {
    g_lockstep.store(clock, std::memory_order_release);
    set_runtime_clock(clock);
}

void note_work_begun() {
    if (LockstepClock* clock = lockstep_clock()) clock->work_begun();
}

void note_work_done() {
    if (LockstepClock* clock = lockstep_clock()) clock->work_done();
}

}  // namespace guestos
