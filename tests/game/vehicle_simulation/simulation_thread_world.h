#pragma once
// The simulation as it runs in the game: thread 5 created and started at its own record with
// its own stack and priority, woken by the retraces of the real scheduler, reading a pad
// through the runtime and running the real simulation step; a test body plays the main
// thread, one priority below. The per-vehicle step is a stand-in that logs every call (tick,
// vehicle, step time, which thread ran it) before the test's own action.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/base/guest_cpu_context.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_thread_runner.h"

namespace vehicle_simulation_test {

class SimulationThreadWorld : public ::testing::Test {
protected:
    using Body = std::function<void(std::uint8_t* rdram, runtime::GuestCpuContext* ctx)>;
    using VehicleStep = std::function<void(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t vehicle)>;

    // Seconds of one tick: a power of two keeps step times exact.
    static constexpr float kTick = 0.25f;

    struct Step {
        std::int32_t tick;
        std::uint32_t vehicle;
        float seconds;  // race record +0x718 as the step found it
        bool thread_5;  // run on the game's thread 5
    };

    SimulationThreadWorld();
    ~SimulationThreadWorld() override;

    std::uint8_t* rdram() { return runner_.rdram(); }

    // Runs `main` on the main thread's priority once the scheduler runs and thread 5 waits for
    // its first retrace; the simulation is switched on first (thread 5 clears it as it starts).
    bool run_main(Body main);
    // One retrace through the scheduler: thread 5 preempts the sender and steps before this
    // returns.
    static void retrace(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
    // `count` retraces while thread 5 is stopped, as the frame stops it: it wakes once when
    // started again.
    static void retraces_while_stopped(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, int count);

    // Race set-up: player 0 drives vehicle 0; `computers` in the schedule's list, cursor 0;
    // `rows` written over the schedule table, the step starting at `row` (also the base row).
    void race(const std::vector<std::int16_t>& computers, const std::vector<std::int16_t>& rows, std::int16_t row);
    void on_vehicle_step(VehicleStep action) { vehicle_step_action_ = std::move(action); }
    const std::vector<Step>& steps() const { return steps_; }

    test_support::GuestThreadRunner runner_;

private:
    std::optional<test_support::FakeGuestFunction> vehicle_step_;
    std::optional<test_support::FakeGuestFunction> controls_;
    std::optional<test_support::FakeGuestFunction> poses_;
    std::optional<test_support::FakeGuestFunction> pak_presence_;
    VehicleStep vehicle_step_action_;
    std::vector<Step> steps_;
};

}  // namespace vehicle_simulation_test
