// The retrace thread as a real guest thread on the scheduler, reading pads the test scripts
// through the runtime's controller entries: retraces that queue up collapse into one read, the
// per-port tables (buttons, presses, sticks and their ranges, the stick direction bits), a
// port that stops answering, a refused read and the status query; then the frame's input
// processing on the main thread over those tables, with injected retrace ticks: auto-repeat,
// the menu words and the last-input tick. The race clock is worked by hand on plain memory.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/core_services/service_threads.h"
#include "game/core_services/vehicle_records.h"
#include "game/flow/controller_input.h"
#include "game/main_loop/main_loop_frame.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "game/system_services/pak_saves/startup_data.h"
#include "game/vehicle_simulation/controller_read.h"
#include "game/vehicle_simulation/retrace_thread.h"
#include "runtime/entries/os_entries.h"
#include "runtime/entries/os_services.h"
#include "runtime/hardware/controllers.h"
#include "runtime/os/message_queue.h"
#include "tests/game/system/system_layer_machine.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/guest_thread_runner.h"

namespace vehicle_simulation_test {
namespace {

using runtime::GuestCall;
using runtime::GuestCpuContext;
using runtime::mem_f32;
using runtime::mem_s8;
using runtime::mem_u32;
using runtime::mem_u8;

constexpr std::uint32_t kSc = game::g_scheduler.address;
// A larger number runs first. With the main thread at 5, a retrace that wakes the retrace thread
// at 7 is worked off before the main thread goes on; a script started at 8 instead holds the
// retrace thread back until it blocks.
constexpr std::int32_t kSchedulerPriority = 12;
constexpr std::int32_t kSimPriority = 7;
constexpr std::int32_t kMainPriority = 5;

// Pad buttons of the scripted controllers and what the test's button map makes of them:
// pad bit i is mapped bit i, and the pad's 0x0020 also gives mapped bit 18 (the range reset).
constexpr std::uint16_t kPadStart = 0x0001;  // mapped bit 0: pause, never repeats
constexpr std::uint16_t kPadA = 0x0002;      // mapped bit 1
constexpr std::uint16_t kPadB = 0x0004;      // mapped bit 2
constexpr std::uint16_t kPadReset = 0x0020;  // mapped bits 5 and 18
constexpr std::uint32_t kRangeReset = game::mapped_button::kStickRangeReset;

// --- Scripted pads -------------------------------------------------------------------------

struct ScriptedPad {
    // False by default, so a port that no test sets up is missing both to the pad read and to the
    // status query.
    bool answers = false;
    std::uint16_t buttons = 0;
    // Deflection as a fraction of full, from -1.0 to 1.0. The runtime's gate mapping turns it into
    // the raw stick value, so 1.0 along an axis reads as 82 and 0.5 as 41.
    float x = 0.0f;
    float y = 0.0f;
};

// Shared between the test scripts and the runtime's input callbacks. Both sides take the mutex, so
// a callback sees a pad either before or after a change, not with new buttons and an old stick.
struct ScriptedPads {
    std::mutex mutex;
    std::array<ScriptedPad, 4> pads{};
    int polls = 0;
};
// The callbacks get no context argument, so they find the fixture's pads through this pointer. It
// has to be set before they are installed and may be cleared only after they are gone.
ScriptedPads* g_pads = nullptr;

// A pad that does not answer returns false and leaves the three outputs untouched, so the caller
// must not use them then. The channel is used as an index without a check and must be 0 to 3.
bool scripted_input(int channel, std::uint16_t* buttons, float* x, float* y) {
    std::lock_guard lock(g_pads->mutex);
    const ScriptedPad& pad = g_pads->pads[static_cast<std::size_t>(channel)];
    if (!pad.answers) return false;
    *buttons = pad.buttons;
    *x = pad.x;
    *y = pad.y;
    return true;
}

// Built on the same flag as the input callback, so a pad that drops out is gone for the status
// query as well as for the reads.
std::uint64_t scripted_device(int channel) {
    std::lock_guard lock(g_pads->mutex);
    return g_pads->pads[static_cast<std::size_t>(channel)].answers ? 1u : 0u;  // a standard controller
}

void scripted_poll() {
    std::lock_guard lock(g_pads->mutex);
    ++g_pads->polls;
}

// --- The world: scheduler, retrace thread, main thread --------------------------------------

class RetraceInput : public ::testing::Test {
protected:
    // The order matters: the runtime's entries are registered first and the counting wrappers
    // after them, because the wrappers take over addresses that already have an entry. Built the
    // other way round, the runtime's entries would win and no read or query would be counted.
    RetraceInput() {
        system_layer_test::register_system_layer_rows();
        system_layer_test::register_console_os_entries();
        // The counting wrappers replace the runtime's entries at their addresses.
        read_start_.emplace(game::os::kContStartReadData);
        query_start_.emplace(game::os::kContStartQuery);
        test_support::GuestMachine::register_rows(game::controller_read_rows());
        test_support::GuestMachine::register_rows(game::retrace_thread_rows());
        test_support::GuestMachine::register_rows(game::startup_data_rows());
        test_support::GuestMachine::register_rows(game::controller_input_rows());
        // Calls to the display services end in functions that do nothing, so the scheduler can run
        // in these tests without a display.
        guestos::OsServices& services = guestos::os_services();
        services.set_vi_mode = [](const std::uint8_t*, std::uint32_t) {};
        services.set_vi_black = [](bool) {};
        services.set_vi_event = [](std::uint32_t, std::uint32_t, std::uint32_t) {};
        // Set before the callbacks are installed, since each of them goes through this pointer
        // without checking it for null.
        g_pads = &pads_;
        guestos::set_input_callbacks({scripted_poll, scripted_input, nullptr, scripted_device});

        // Steps are only counted here. A test that has to be woken by a step replaces this hook
        // and must then count the steps itself.
        step_.on_call([this](std::uint8_t*, GuestCpuContext*) { ++steps_; });
        // Counts every attempt, refused ones included. A refusal returns a non-zero result without
        // starting the runtime's read, and the flag clears itself, so setting it refuses exactly
        // one read and the next goes through again.
        read_start_->on_call([this](std::uint8_t* rdram, GuestCpuContext* ctx) {
            ++reads_;
            if (refuse_next_read_) {
                refuse_next_read_ = false;
                runtime::return_s32(ctx, 1);
                return;
            }
            guestos::osContStartReadData(rdram, ctx);
        });
        // Counts the query and then lets the runtime carry it out, so the answer still comes from
        // the scripted pads.
        query_start_->on_call([this](std::uint8_t* rdram, GuestCpuContext* ctx) {
            ++queries_;
            guestos::osContStartQuery(rdram, ctx);
        });

        std::uint8_t* rdram = runner_.rdram();
        // Each entry is the mask of pad buttons that set that mapped bit. Bits 0 to 15 take the
        // pad bit of the same number, bit 18 takes 0x0020 and the rest take none, so a pad word of
        // 0x0020 maps to 0x40020.
        for (std::uint32_t i = 0; i < game::kMappedButtons; ++i) {
            const std::uint32_t mask = i < 16 ? 1u << i : (i == 18 ? kPadReset : 0u);
            runtime::write_u32(rdram, game::g_button_map.address + 4 * i, mask);
        }
        // Puts the controllers back to the state before initialisation, so the retrace thread has
        // to find the answering ports itself. Afterwards the byte reads 0x01 when port 0 alone
        // answers.
        runtime::write_u8(rdram, game::g_controller_bit_pattern.address, game::kControllersNotInitialised);
        // The frame's auto-repeat: every 15 ticks.
        runtime::write_f32(rdram, game::kRepeatSeconds, 0.25f);
        // The 15 is 0.25 seconds times 60 ticks a second. Changing either number moves the ticks
        // at which the repeat test expects a button to fire.
        runtime::write_f32(rdram, game::g_ticks_per_second.address, 60.0f);
        runtime::write_f32(rdram, game::g_seconds_per_tick.address, 1.0f / 60.0f);
    }
    // The guest threads stop first, because they may still call the services, the callbacks and
    // the hooks that point into this fixture. The pads are destroyed before the runner, so leaving
    // the stop to the runner's own destructor would come too late.
    ~RetraceInput() override {
        runner_.shutdown();
        guestos::os_services() = guestos::default_os_services();
        guestos::reset_controllers();
        g_pads = nullptr;
    }

    // Replaces the whole pad, so fields left out fall back to no buttons and a centred stick. The
    // guest sees the change at its next pad read, not at once.
    void set_pad(std::size_t port, ScriptedPad pad) {
        std::lock_guard lock(pads_.mutex);
        pads_.pads[port] = pad;
    }

    // Controllers on the first `count` ports, answering from the initialisation on: a port
    // that only starts to answer later reads as missing until the next status query.
    void answering_ports(std::size_t count) {
        for (std::size_t port = 0; port < count; ++port) set_pad(port, {true, 0, 0.0f, 0.0f});
    }

    // Runs `main` on a priority-`main_priority` thread once the scheduler exists and the
    // retrace thread has set itself up and waits for its first retrace.
    bool run_main(std::int32_t main_priority, std::function<void(std::uint8_t*, GuestCpuContext*)> main) {
        // Runs the game's real thread routine, so the queue handling, the reads and the tables in
        // these tests are the game's own code; only the routines it calls are replaced or wrapped.
        const std::uint32_t sim = runner_.create_thread(
            5, kSimPriority, [](std::uint8_t* rdram, GuestCpuContext* ctx) { game::sim_thread_main(rdram, ctx); });
        // Creates the scheduler from a guest thread at 10, above both the retrace thread and the
        // test script, since retraces sent before it exists would have nobody to pass them on.
        const std::uint32_t setup = runner_.create_thread(30, 10, [this](std::uint8_t* rdram, GuestCpuContext* ctx) {
            GuestCall(rdram, ctx)
                .u32(kSc)
                .u32(0x800344E0u)
                .s32(kSchedulerPriority)
                .u32(0)
                .u32(1)
                .call(game::sched_create);
            runner_.park(rdram);
        });
        // The thread keeps its own copy of the function, while the scripts capture the test's
        // locals by reference. That holds because run_main returns only after the run, with those
        // locals still in scope.
        const std::uint32_t driver =
            runner_.create_thread(31, main_priority, [this, main](std::uint8_t* rdram, GuestCpuContext* ctx) {
                main(rdram, ctx);
                runner_.finish_and_park(rdram);
            });
        // Listed in the order they depend on each other: the scheduler, then the retrace thread
        // that waits on it, then the script that sends retraces.
        return runner_.run({setup, sim, driver});
    }

    // One retrace through the scheduler. From the main thread it returns once the retrace
    // thread has read the pads and blocked again.
    static void retrace(std::uint8_t* rdram, GuestCpuContext* ctx) {
        // The word goes to the scheduler's interrupt queue, and the scheduler at priority 12
        // passes it on to the retrace thread's queue. A caller at 5 is then overtaken by the
        // retrace thread; a caller at 8 goes on at once and the retrace stays queued.
        GuestCall(rdram, ctx)
            .u32(kSc + game::kSchedInterruptQueue)
            .u32(game::kSchedRetrace)
            .s32(game::os::kBlock)
            .call(game::os::kSendMesg);
    }

    // The frame's input processing as the main thread runs it, at retrace tick `tick`.
    static void frame_input(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t tick) {
        // Written right before the call, so the frame sees exactly this tick whatever the word
        // held before. That lets a test jump from tick 120 to 140 without sending twenty retraces.
        runtime::write_u32(rdram, game::g_retrace_ticks.address, tick);
        GuestCall(rdram, ctx).call(game::controllers_input_process);
    }

    // For the tables with one 32-bit word per port, 4 bytes apart. The stick tables hold signed
    // bytes or floats in x, y pairs and are addressed by hand in the tests.
    static std::uint32_t word(const std::uint8_t* rdram, game::GuestGlobal table, std::uint32_t port) {
        return mem_u32(rdram, table.address + 4 * port);
    }
    static std::uint32_t state(std::uint32_t port) {
        return game::g_controller_states.address + game::kControllerStateSize * port;
    }

    test_support::GuestThreadRunner runner_;
    ScriptedPads pads_;
    // Replaces the simulation step, so the retrace thread's decision to step can be counted
    // without any vehicles set up.
    test_support::FakeGuestFunction step_{game::routine::simulation_step};
    test_support::FakeGuestFunction presence_{game::routine::pak_presence_update};
    // Optional because members are built before the constructor's body runs. The wrappers must
    // wait until the runtime's entries are registered, and the body creates them at that point.
    std::optional<test_support::FakeGuestFunction> read_start_;
    std::optional<test_support::FakeGuestFunction> query_start_;
    // Raised by the hooks on guest threads. A script may compare them right after a retrace only
    // because the retrace thread has blocked again by then; from priority 8 it must first wait on
    // a queue.
    int steps_ = 0;
    int reads_ = 0;
    int queries_ = 0;
    bool refuse_next_read_ = false;
};

TEST_F(RetraceInput, ThreeQueuedRetracesGiveOneReadAndOneStep) {
    set_pad(0, {true, kPadA, 0.0f, 0.0f});
    const std::uint32_t wake = runner_.create_queue(4);
    // Each step posts to the wake queue, which is how a script above the retrace thread learns
    // that the step was reached. The send does not block, so a full queue could not stall the
    // retrace thread inside its step.
    step_.on_call([&](std::uint8_t* rdram, GuestCpuContext* ctx) {
        ++steps_;
        GuestCall(rdram, ctx).u32(wake).u32(0).s32(game::os::kNoBlock).call(game::os::kSendMesg);
    });
    std::vector<int> reads_after, steps_after;
    std::int32_t left_in_queue = -1;
    // Above the retrace thread: the three retraces queue up while it cannot run.
    ASSERT_TRUE(run_main(8, [&](std::uint8_t* rdram, GuestCpuContext* ctx) {
        // Has to be on before the script waits. With the simulation off there is no step and so no
        // wake message, and the blocking receive below would never return.
        runtime::write_u16(rdram, game::g_sim_enabled.address, 1);
        for (int i = 0; i < 3; ++i) retrace(rdram, ctx);
        // Still 0, because the script outranks the retrace thread and has not blocked yet. This
        // shows that the three retraces really are queued together.
        reads_after.push_back(reads_);
        // Blocking here is what lets the retrace thread run. It wakes, reads the pads once and
        // steps, and the step's message brings the script back.
        GuestCall(rdram, ctx).u32(wake).u32(0).s32(game::os::kBlock).call(game::os::kRecvMesg);
        reads_after.push_back(reads_);
        steps_after.push_back(steps_);
        // Taken as soon as the first step wakes the script. A count of 0 means the two extra
        // retraces were already removed before that step, not left over to cause reads of their
        // own.
        left_in_queue = runtime::mem_s32(rdram, game::g_sim_retrace_queue.address + guestos::kMesgQueueValidCount);
        // A single retrace after the queue was emptied must give its own read and step, which
        // rules out a thread that lost track of later retraces while collapsing the earlier ones.
        retrace(rdram, ctx);
        GuestCall(rdram, ctx).u32(wake).u32(0).s32(game::os::kBlock).call(game::os::kRecvMesg);
        reads_after.push_back(reads_);
        steps_after.push_back(steps_);
    }));
    EXPECT_EQ(reads_after, (std::vector<int>{0, 1, 2}))
        << "three queued retraces, one read; the next retrace, one more";
    EXPECT_EQ(steps_after, (std::vector<int>{1, 2}));
    EXPECT_EQ(left_in_queue, 0);
    EXPECT_EQ(word(runner_.rdram(), game::g_input_buttons, 0), 1u << 1);
}

TEST_F(RetraceInput, TheStepRunsOnlyWhileTheSimulationIsOnAndARefusedReadKeepsTheTables) {
    set_pad(0, {true, kPadA, 0.0f, 0.0f});
    struct After {
        int steps;
        std::uint32_t buttons;
    };
    std::vector<After> after;
    ASSERT_TRUE(run_main(kMainPriority, [&](std::uint8_t* rdram, GuestCpuContext* ctx) {
        // The read is independent of the simulation switch: the buttons already show 0x2 here
        // while the step count is still 0.
        retrace(rdram, ctx);  // the thread starts with the simulation off
        after.push_back({steps_, word(rdram, game::g_input_buttons, 0)});
        runtime::write_u16(rdram, game::g_sim_enabled.address, 1);
        retrace(rdram, ctx);
        after.push_back({steps_, word(rdram, game::g_input_buttons, 0)});
        // The pad changes to B together with the refusal. Had the refused read touched the tables,
        // the word would show 0x4; it stays at 0x2 until the next retrace, which reads normally
        // and steps again.
        set_pad(0, {true, kPadB, 0.0f, 0.0f});
        refuse_next_read_ = true;
        retrace(rdram, ctx);
        after.push_back({steps_, word(rdram, game::g_input_buttons, 0)});
        retrace(rdram, ctx);
        after.push_back({steps_, word(rdram, game::g_input_buttons, 0)});
    }));
    ASSERT_EQ(after.size(), 4u);
    const std::vector<std::pair<int, std::uint32_t>> expected = {
        {0, 1u << 1}, {1, 1u << 1}, {1, 1u << 1} /* refused: no step, tables as they were */, {2, 1u << 2}};
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].steps, expected[i].first) << "retrace " << i;
        EXPECT_EQ(after[i].buttons, expected[i].second) << "retrace " << i;
    }
    const std::uint8_t* rdram = runner_.rdram();
    EXPECT_EQ(mem_u8(rdram, game::g_input_defaults_applied.address), 1) << "the first read applied the defaults";
    EXPECT_EQ(mem_u8(rdram, game::g_controller_bit_pattern.address), 0x01) << "port 0 answered at the initialisation";
    // The step is replaced in this test, and across its two calls the race ticks stay at 0.
    EXPECT_EQ(runtime::mem_s32(rdram, game::g_race_ticks.address), 0);
}

TEST_F(RetraceInput, PressesHeldButtonsAndPendingPressesPerRead) {
    answering_ports(1);
    struct Read {
        std::uint16_t pad;
        bool reader_clears;  // the frame takes the pending presses after this read
        std::uint32_t held, pressed, pending;
    };
    // Pressed holds the buttons down now but not at the read before, and pending collects presses
    // until the frame takes them. In the third read the held word goes from 0x2 to 0x6, so pressed
    // is 0x4 and pending becomes 0x2 | 0x4 = 0x6.
    const std::vector<Read> reads = {
        {kPadA, false, 0x2, 0x2, 0x2},
        {kPadA, false, 0x2, 0x0, 0x2},  // held on: pressed only after the first read, pending kept
        {kPadA | kPadB, true, 0x6, 0x4, 0x6},
        {kPadA | kPadB, false, 0x6, 0x0, 0x0},  // the reader cleared them
        {0, false, 0x0, 0x0, 0x0},
        {kPadB, false, 0x4, 0x4, 0x4},
    };
    std::vector<std::array<std::uint32_t, 3>> seen;
    ASSERT_TRUE(run_main(kMainPriority, [&](std::uint8_t* rdram, GuestCpuContext* ctx) {
        for (const Read& read : reads) {
            set_pad(0, {true, read.pad, 0.0f, 0.0f});
            retrace(rdram, ctx);
            seen.push_back({word(rdram, game::g_input_buttons, 0), word(rdram, game::g_input_pressed, 0),
                            word(rdram, game::g_input_pressed_pending, 0)});
            // Cleared after the values are recorded, so the row still shows 0x6 and the effect
            // appears one read later. A and B are still held then, and holding alone puts nothing
            // back into pending.
            if (read.reader_clears) runtime::write_u32(rdram, game::g_input_pressed_pending.address, 0);
        }
    }));
    ASSERT_EQ(seen.size(), reads.size());
    for (std::size_t i = 0; i < reads.size(); ++i) {
        EXPECT_EQ(seen[i], (std::array<std::uint32_t, 3>{reads[i].held, reads[i].pressed, reads[i].pending}))
            << "read " << i;
    }
}

// The scripted stick reaches the guest on the controller's gate (full deflection along an axis
// is 82); port 0 moves along x, port 1 along y. The scaled value is the raw value over the
// range, at most 1.0 in size.
TEST_F(RetraceInput, SticksScaleByTheirRangeWhichGrowsToTheDeflectionAndResets) {
    answering_ports(2);
    struct Read {
        float deflection;
        std::uint16_t pad;
        std::int8_t raw, range;
        float stick;
    };
    // Taken from the runtime's own mapping and then pinned to 82 and 41, because the range rows
    // below are worked out from those numbers and would be meaningless if the gate changed.
    const std::int8_t full = guestos::map_stick_to_gate(1.0f, 0.0f).x;
    const std::int8_t half = guestos::map_stick_to_gate(0.5f, 0.0f).x;
    ASSERT_EQ(full, 82);
    ASSERT_EQ(half, 41);
    std::vector<Read> reads;
    // Held at full deflection: the range climbs one a read from 70 to 82, the value stays 1.0.
    for (int range = 71; range <= 82; ++range) reads.push_back({1.0f, 0, full, static_cast<std::int8_t>(range), 1.0f});
    reads.push_back({1.0f, 0, full, 82, 1.0f});  // no further than the deflection
    // A smaller push does not shrink the range: 41 / 82 gives 0.5, and the mirrored push in the
    // next row gives -0.5.
    reads.push_back({0.5f, 0, half, 82, 0.5f});
    reads.push_back({-0.5f, 0, static_cast<std::int8_t>(-half), 82, -0.5f});
    // The reset happens before the scaling of the same read. The range falls from 82 to 70 and
    // does not grow, as 41 is below it, so the value is already 41 / 70 and not 41 / 82.
    reads.push_back({0.5f, kPadReset, half, 70, 41.0f / 70.0f});              // mapped bit 18 resets the range first
    // Growth goes by size without the sign: 82 is beyond 70, so the range becomes 71, and -82 / 71
    // is cut to -1.0.
    reads.push_back({-1.0f, 0, static_cast<std::int8_t>(-full), 71, -1.0f});  // a negative push grows it too
    // One pair per read, with port 0's x axis first and port 1's y axis second. Both must follow
    // the same rows, which checks the two axes and the table offsets together.
    std::vector<std::array<Read, 2>> seen;
    ASSERT_TRUE(run_main(kMainPriority, [&](std::uint8_t* rdram, GuestCpuContext* ctx) {
        retrace(rdram, ctx);  // the first read applies the defaults, which switch the direction bits on
        // Switches the direction bits off for all four ports with one word, a byte each. It must
        // follow the first read, because the defaults applied there would switch them on again.
        runtime::write_u32(rdram, game::g_controller_stick_to_buttons.address, 0);
        for (const Read& read : reads) {
            set_pad(0, {true, read.pad, read.deflection, 0.0f});
            set_pad(1, {true, read.pad, 0.0f, read.deflection});
            retrace(rdram, ctx);
            // Raw values and ranges are byte pairs per port, so port 1's y is at offset 3. The
            // scaled values are pairs of floats, which puts the same axis at offset 12.
            const std::uint32_t raw = game::g_input_stick_raw.address, range = game::g_input_stick_range.address;
            const std::uint32_t stick = game::g_input_stick.address;
            seen.push_back({Read{0, 0, mem_s8(rdram, raw), mem_s8(rdram, range), mem_f32(rdram, stick)},
                            Read{0, 0, mem_s8(rdram, raw + 3), mem_s8(rdram, range + 3), mem_f32(rdram, stick + 12)}});
            EXPECT_EQ(mem_s8(rdram, raw + 1), 0);
            EXPECT_EQ(mem_s8(rdram, range + 1), 70) << "an axis at rest keeps its range";
        }
    }));
    ASSERT_EQ(seen.size(), reads.size());
    for (std::size_t i = 0; i < reads.size(); ++i) {
        for (std::size_t axis = 0; axis < 2; ++axis) {
            EXPECT_EQ(seen[i][axis].raw, reads[i].raw) << "read " << i << " axis " << axis;
            EXPECT_EQ(seen[i][axis].range, reads[i].range) << "read " << i << " axis " << axis;
            // Compared exactly, so a result even one rounding step away from 41.0f / 70.0f fails.
            EXPECT_EQ(seen[i][axis].stick, reads[i].stick) << "read " << i << " axis " << axis;
        }
    }
}

TEST_F(RetraceInput, StickDeflectionsSetTheDirectionBitsOnlyPastTheirThresholds) {
    answering_ports(2);
    using namespace game::mapped_button;
    struct Row {
        float x, y;
        std::int8_t raw_x, raw_y;
        std::uint32_t bits;
    };
    // The rows sit on both sides of the limit in each direction: 0.7 of 82 is 57 and sets the bit,
    // 0.685 of 82 is 56 and does not. The limit is therefore past 56 for either sign.
    const std::vector<Row> rows = {
        {-0.7f, 0.0f, -57, 0, kLeft}, {-0.685f, 0.0f, -56, 0, 0}, {0.7f, 0.0f, 57, 0, kRight},
        {0.685f, 0.0f, 56, 0, 0},     {0.0f, 0.7f, 0, 57, kUp},   {0.0f, -0.7f, 0, -57, kDown},
        {0.0f, -0.685f, 0, -56, 0},   {0.0f, 0.685f, 0, 56, 0},
    };
    // The raw x, the raw y and the button word of port 0. The word is cast to signed only so that
    // the three fit one array and are compared together.
    std::vector<std::array<std::int32_t, 3>> seen;
    std::uint32_t port_1_bits = 0xFFFFFFFFu;
    ASSERT_TRUE(run_main(kMainPriority, [&](std::uint8_t* rdram, GuestCpuContext* ctx) {
        for (const Row& row : rows) {
            set_pad(0, {true, 0, row.x, row.y});
            set_pad(1, {true, 0, row.x, row.y});
            retrace(rdram, ctx);
            // Port 1 stops taking its stick as buttons after the first read.
            runtime::write_u8(rdram, game::g_controller_stick_to_buttons.address + 1, 0);
            seen.push_back({mem_s8(rdram, game::g_input_stick_raw.address),
                            mem_s8(rdram, game::g_input_stick_raw.address + 1),
                            static_cast<std::int32_t>(word(rdram, game::g_input_buttons, 0))});
        }
        port_1_bits = word(rdram, game::g_input_buttons, 1);
    }));
    ASSERT_EQ(seen.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(seen[i],
                  (std::array<std::int32_t, 3>{rows[i].raw_x, rows[i].raw_y, static_cast<std::int32_t>(rows[i].bits)}))
            << "row " << i;
    }
    EXPECT_EQ(port_1_bits, 0u) << "a port with the switch off keeps its stick out of the buttons";
}

TEST_F(RetraceInput, APortThatStopsAnsweringReadsAsDisconnectedWhileTheOthersKeepWorking) {
    set_pad(0, {true, kPadA, 1.0f, 0.0f});
    set_pad(1, {true, kPadB, 1.0f, 0.0f});
    struct Port {
        std::uint8_t connected;
        std::uint32_t mapped, buttons;
        std::int8_t raw_x, range_x, range_y;
        float stick_x;
    };
    // Takes a copy of everything the tables hold for one port, so that the states before, during
    // and after the drop can be compared once the run is over. Bytes for x and y are 2 apart per
    // port, float pairs 8.
    auto port = [](const std::uint8_t* rdram, std::uint32_t p) {
        return Port{mem_u8(rdram, state(p) + game::controller_state::kConnected),
                    mem_u32(rdram, state(p) + game::controller_state::kButtons),
                    word(rdram, game::g_input_buttons, p),
                    mem_s8(rdram, game::g_input_stick_raw.address + 2 * p),
                    mem_s8(rdram, game::g_input_stick_range.address + 2 * p),
                    mem_s8(rdram, game::g_input_stick_range.address + 2 * p + 1),
                    mem_f32(rdram, game::g_input_stick.address + 8 * p)};
    };
    Port before{}, dropped{}, other{}, back{};
    std::int32_t query_after_drop = -1;
    ASSERT_TRUE(run_main(kMainPriority, [&](std::uint8_t* rdram, GuestCpuContext* ctx) {
        // Both sticks are held fully right, so each read adds one to the x range: 70 plus 5 is 75.
        // It has to differ from 70, or the reset at the drop could not be seen.
        for (int i = 0; i < 5; ++i) retrace(rdram, ctx);  // ranges grow to 75
        before = port(rdram, 1);
        set_pad(1, {false});
        // Compared across the single retrace of the drop. The whole test makes only seven reads,
        // well short of the thirtieth, so no status query can help to find the missing pad.
        const int queries = queries_;
        retrace(rdram, ctx);
        query_after_drop = queries_ - queries;
        dropped = port(rdram, 1);
        other = port(rdram, 0);
        // Port 1 answered at the initialisation, so it works again with the very next read. A port
        // that was missing then would have to wait for a status query.
        set_pad(1, {true, kPadB, 1.0f, 0.0f});
        retrace(rdram, ctx);
        back = port(rdram, 1);
    }));
    EXPECT_EQ(before.connected, 1);
    EXPECT_EQ(before.range_x, 75);
    EXPECT_EQ(query_after_drop, 0) << "the pad read alone shows the drop, before the next status query";
    EXPECT_EQ(dropped.connected, 0);
    EXPECT_EQ(dropped.mapped, 0u);
    EXPECT_EQ(dropped.buttons, 0u);
    EXPECT_EQ(dropped.raw_x, 0);
    EXPECT_EQ(dropped.range_x, 70);
    EXPECT_EQ(dropped.range_y, 70);
    EXPECT_EQ(dropped.stick_x, 0.0f);
    EXPECT_EQ(before.stick_x, 1.0f);
    EXPECT_EQ(other.connected, 1) << "port 0 goes on";
    EXPECT_EQ(other.buttons, (1u << 1) | game::mapped_button::kRight) << "its full stick also pushes right";
    // Port 0's sixth read, so its range went on from 75 to 76 while port 1 was reset.
    EXPECT_EQ(other.range_x, 76);
    EXPECT_EQ(back.connected, 1);
    EXPECT_EQ(back.buttons, (1u << 2) | game::mapped_button::kRight);
    // Starts over from the 70 set at the drop and grows by one, instead of going back to the
    // earlier 75.
    EXPECT_EQ(back.range_x, 71);
    EXPECT_EQ(mem_u8(runner_.rdram(), state(2) + game::controller_state::kConnected), 0) << "no controller on port 2";
}

TEST_F(RetraceInput, TheStatusQueryRunsOnEveryThirtiethReadPastOtherMessagesAndUpdatesThePakPresence) {
    set_pad(0, {true, 0, 0.0f, 0.0f});
    std::vector<int> queries_at;
    ASSERT_TRUE(run_main(kMainPriority, [&](std::uint8_t* rdram, GuestCpuContext* ctx) {
        for (int read = 1; read <= 61; ++read) {
            // The read number can be told by comparing around the call, because the retrace thread
            // has finished the read and any query it started by the time retrace returns.
            const int before = queries_;
            retrace(rdram, ctx);
            if (queries_ != before) queries_at.push_back(read);
            // Placed just before the read that makes a query. The retrace thread is waiting for a
            // retrace at this point and not on the event queue, so both words are still there when
            // read 30 begins.
            if (read == 29) {
                // Other words on the event queue: the next read drops one as stale, the query's
                // wait passes the other, which is no address to read an event mark through.
                for (std::uint32_t other : {0x51u, 0x52u}) {
                    GuestCall(rdram, ctx)
                        .u32(game::g_motor_queue.address)
                        .u32(other)
                        .s32(game::os::kNoBlock)
                        .call(game::os::kSendMesg);
                }
            }
        }
    }));
    EXPECT_EQ(queries_at, (std::vector<int>{30, 60}));
    EXPECT_EQ(presence_.calls().size(), 2u);
    // The count starts again with each query: after the one at read 60, read 61 leaves it at 1.
    EXPECT_EQ(mem_u8(runner_.rdram(), game::g_controller_query_count.address), 1);
}

// --- The frame's input over the thread's tables ---------------------------------------------

TEST_F(RetraceInput, TheFrameRepeatsHeldButtonsByTicksButNeverPauseAndKeepsTheLastInputTick) {
    answering_ports(1);
    constexpr std::uint32_t kPause = 1u << 0, kA = 1u << 1, kB = 1u << 2;
    struct Frame {
        std::uint32_t tick;
        std::uint16_t pad;
        std::uint32_t repeat, pressed, last_input;
    };
    // Each button keeps its own repeat time. A fires at 100, is 15 ticks on at 115 and fires at
    // 116 with 16; at 120 B fires as newly held while A is only 4 ticks on and stays out.
    // Releasing A clears its time, so it fires at once at 141.
    const std::vector<Frame> frames = {
        {100, kPadStart | kPadA, kA, kPause | kA, 100},  // first seen held: fires at once, pause does not
        {110, kPadStart | kPadA, 0, 0, 110},
        {115, kPadStart | kPadA, 0, 0, 115},  // 15 ticks on: not yet past the interval
        {116, kPadStart | kPadA, kA, 0, 116},
        {120, kPadStart | kPadA | kPadB, kB, kB, 120},
        {140, 0, 0, 0, 120},  // nothing held: the last input stays
        {141, kPadA, kA, kA, 141},
    };
    std::vector<std::array<std::uint32_t, 3>> seen;
    ASSERT_TRUE(run_main(kMainPriority, [&](std::uint8_t* rdram, GuestCpuContext* ctx) {
        for (const Frame& frame : frames) {
            set_pad(0, {true, frame.pad, 0.0f, 0.0f});
            // The retrace fills the thread's tables from the new pad state and must come before
            // the frame, which works on those tables and does not read the pads itself.
            retrace(rdram, ctx);
            frame_input(rdram, ctx, frame.tick);
            seen.push_back({word(rdram, game::g_port_repeat, 0), word(rdram, game::g_port_pressed, 0),
                            mem_u32(rdram, game::g_last_input_tick.address)});
        }
    }));
    ASSERT_EQ(seen.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(seen[i], (std::array<std::uint32_t, 3>{frames[i].repeat, frames[i].pressed, frames[i].last_input}))
            << "frame at tick " << frames[i].tick;
    }
}

TEST_F(RetraceInput, TheMenuWordsCombineThePortsThatDriveTheMenus) {
    answering_ports(2);
    struct Frame {
        std::uint16_t pad0, pad1;
        bool port1_drives_menus;
        std::uint32_t menu_held, menu_pressed;
    };
    // The words are the ports' bits joined: 0x2 from port 0 and 0x4 from port 1 give 0x6. In the
    // last frame port 1 presses B anew, so if it still counted, held would be 0x6 and pressed 0x4.
    const std::vector<Frame> frames = {
        {kPadA, kPadB, true, 0x6, 0x6},  // both ports drive the menus (the defaults)
        {kPadA, kPadB, true, 0x6, 0x0},  // held on: no new press
        {kPadA, 0, false, 0x2, 0x0},
        {kPadA, kPadB, false, 0x2, 0x0},  // port 1 presses again but no longer drives the menus
    };
    std::vector<std::array<std::uint32_t, 2>> seen;
    ASSERT_TRUE(run_main(kMainPriority, [&](std::uint8_t* rdram, GuestCpuContext* ctx) {
        std::uint32_t tick = 200;
        for (const Frame& frame : frames) {
            set_pad(0, {true, frame.pad0, 0.0f, 0.0f});
            set_pad(1, {true, frame.pad1, 0.0f, 0.0f});
            retrace(rdram, ctx);
            // Written between the read and the frame: the first read applies the defaults and
            // would overwrite an earlier value, and the frame must already see the new one.
            runtime::write_u8(rdram, game::g_controller_button_events.address + 1, frame.port1_drives_menus ? 1 : 0);
            frame_input(rdram, ctx, tick++);
            seen.push_back({mem_u32(rdram, game::g_menu_buttons_held.address),
                            mem_u32(rdram, game::g_menu_buttons_pressed.address)});
        }
    }));
    ASSERT_EQ(seen.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(seen[i], (std::array<std::uint32_t, 2>{frames[i].menu_held, frames[i].menu_pressed}))
            << "frame " << i;
    }
}

// --- Race clock ------------------------------------------------------------------------------

class RaceClock : public ::testing::Test {
protected:
    RaceClock() { test_support::GuestMachine::register_rows(game::retrace_thread_rows()); }

    void set(std::uint32_t vehicle, std::uint32_t field, float value) {
        runtime::write_f32(machine_.rdram(), game::vehicle_race_record(vehicle) + field, value);
    }
    std::int32_t tick(std::uint32_t vehicle) {
        return runtime::mem_s32(machine_.rdram(), game::vehicle_race_record(vehicle) + game::race::kLastStepTick);
    }
    float clock(std::uint32_t vehicle) {
        return mem_f32(machine_.rdram(), game::vehicle_race_record(vehicle) + game::race::kLastStepClock);
    }
    float step(std::uint32_t vehicle) {
        return mem_f32(machine_.rdram(), game::vehicle_race_record(vehicle) + game::race::kStepSeconds);
    }

    test_support::GuestMachine machine_;
};

TEST_F(RaceClock, TheStartCountPresetsTheTicksTheClockAndEveryVehicle) {
    std::uint8_t* rdram = machine_.rdram();
    runtime::write_f32(rdram, game::g_seconds_per_tick.address, 1.0f / 60.0f);
    // With game type 0 no vehicle is played back, so the 0.5 given to vehicle 3 has to give way to
    // the game's own tick length.
    runtime::write_u32(rdram, game::g_game_type.address, 0);
    set(3, game::race::kStepSeconds, 0.5f);  // replaced outside playback
    machine_.call().u32(210).call(0x800E762Cu);
    EXPECT_EQ(runtime::mem_s32(rdram, game::g_race_ticks.address), -210);
    // Worked in single precision like the guest's value, so the clock can be compared exactly. The
    // check against -3.5 below only ties it to the readable figure, 210 ticks at 60 a second.
    const float expected = -210.0f * (1.0f / 60.0f);
    EXPECT_EQ(mem_f32(rdram, game::g_race_clock.address), expected);
    EXPECT_NEAR(expected, -3.5f, 1e-5f);
    for (std::uint32_t v = 0; v < game::kVehicleCount; ++v) {
        EXPECT_EQ(tick(v), -210) << v;
        EXPECT_EQ(clock(v), expected) << v;
        EXPECT_EQ(step(v), 1.0f / 60.0f) << v;
    }
}

TEST_F(RaceClock, PlayedBackVehiclesKeepTheirTickLengthAndRoundHalvesAwayFromZero) {
    std::uint8_t* rdram = machine_.rdram();
    // With half a second per tick, a start count of 5 puts the clock at -2.5 seconds, a value
    // whose division by 1.0 ends in an exact half.
    runtime::write_f32(rdram, game::g_seconds_per_tick.address, 0.5f);
    // Game type 2 is the playback case, in which vehicles other than 0 may keep a tick length of
    // their own. Each one's start tick is then the clock divided by that length and rounded.
    runtime::write_u32(rdram, game::g_game_type.address, 2);
    set(0, game::race::kStepSeconds, 1.0f);  // vehicle 0 always takes the game's tick
    set(1, game::race::kStepSeconds, 1.0f);  // -2.5 / 1.0: -3, not the even -2
    set(2, game::race::kStepSeconds, 2.0f);  // -2.5 / 2.0: -1.25 -> -1
    set(3, game::race::kStepSeconds, 0.0f);  // no tick length of its own: the game's
    machine_.call().u32(5).call(0x800E762Cu);
    EXPECT_EQ(mem_f32(rdram, game::g_race_clock.address), -2.5f);
    // -2.5 / 0.5 is -5. The 1.0 stored beforehand is ignored and overwritten with 0.5; keeping it
    // would have given -3 as for vehicle 1.
    EXPECT_EQ(tick(0), -5);
    EXPECT_EQ(step(0), 0.5f);
    EXPECT_EQ(tick(1), -3);
    EXPECT_EQ(step(1), 1.0f);
    // The clock is the same -2.5 seconds as the game's; only the number of ticks it amounts to
    // depends on the vehicle's tick length.
    EXPECT_EQ(clock(1), -2.5f);
    EXPECT_EQ(tick(2), -1);
    EXPECT_EQ(step(2), 2.0f);
    // A stored length of 0 is replaced before the division, so the result is -2.5 / 0.5 = -5 and
    // not a division by zero.
    EXPECT_EQ(tick(3), -5);
    EXPECT_EQ(step(3), 0.5f);
}

}  // namespace
}  // namespace vehicle_simulation_test
