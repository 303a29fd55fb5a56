// The start-up services' waits on real guest threads: each polls guest memory that another
// guest thread changes, so it must give that thread the processor. The channel release waits
// for the sound side, which may run at a lower priority; the game reset and the text bank
// replace wait for graphics tasks that a higher-priority thread completes once the runtime's
// messages get in.
#include <gtest/gtest.h>

#include <thread>

#include "game/core_services/guest_lists.h"
#include "game/core_services/heap.h"
#include "game/core_services/resource_slots.h"
#include "game/core_services/sound_channels.h"
#include "game/core_services/sound_controls.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/system_threads.h"
#include "game/system_services/loading/text_bank.h"
#include "game/system_services/sound_start/game_sound_start.h"
#include "game/system_services/sound_start/sound_channel_pool.h"
#include "game/system_services/views/game_state_reset.h"
#include "game/system_services/views/view_layouts.h"
#include "game/system_services/views/view_projection.h"
#include "game/system_services/views/viewports.h"
#include "runtime/entries/os_entries.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "runtime/os/thread_scheduler.h"
#include "tests/game/system_services/startup_services_machine.h"
#include "tests/support/guest_harness/guest_thread_runner.h"

namespace startup_test {
namespace {

using Trace = std::vector<std::string>;
using test_support::FakeGuestFunction;
using test_support::GuestThreadRunner;

// The OS entries and the services under test, in the function table of a fresh runner.
void register_services(GuestThreadRunner& runner) {
    // Guest code reaches the queues through the function table, so the real receive and send go in
    // beside the services; they are what can block one guest thread and let another run.
    runtime::register_function(game::os::kRecvMesg, guestos::osRecvMesg);
    runtime::register_function(game::os::kSendMesg, guestos::osSendMesg);
    for (runtime::GuestFunctionRows rows :
         {game::float_math_rows(), game::sound_channel_pool_rows(), game::game_state_reset_rows(),
          game::text_bank_rows(), game::view_layout_rows(), game::view_projection_rows(), game::viewport_rows()}) {
        test_support::GuestMachine::register_rows(rows);
    }
    // The table holds routines and no data, so the constants have to be written into this runner's
    // own memory as well.
    write_tangent_constants(runner.rdram());
}

// A one-message lock queue holding its token.
void make_lock(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t buffer) {
    guestos::create_message_queue(rdram, queue, buffer, 1);
    // The queue was just created empty, so this send finds room and need not block. The message is
    // the token: whoever receives it holds the lock, and without it the first taker would wait for
    // good.
    guestos::send_message(rdram, queue, 0, guestos::kMessageNoBlock);
}

// The waiting thread runs at priority 5 and the sound thread at 3. A poll that merely spins would
// keep the lower one off the processor for ever, so the trace reaches "released" only if the
// release gives way while it waits.
TEST(StartupWaits, TheChannelReleaseHandsTheProcessorToALowerPrioritySoundThread) {
    GuestThreadRunner runner_;
    register_services(runner_);
    FakeGuestFunction stop_all_(game::routine::sound_channels_stop_all);
    FakeGuestFunction free_(game::routine::mem_free_block);
    std::uint32_t sound_side = 0;
    // Clears the two values the release waits on, the stop flag and then the head of the request
    // list. Each step is recorded before its write, because the write may let the waiter go on and
    // "released" must not get ahead of it in the trace.
    sound_side = runner_.spawn(11, 3, [&](std::uint8_t* rdram) {
        runner_.record("the sound side finishes the stop");
        runtime::write_u8(rdram, game::g_sound_stop_all.address, 0);
        runner_.record("the sound side empties the requests");
        runtime::write_u32(rdram, game::g_sound_request_list.address + game::guest_list::kHead, 0);
        runner_.park(rdram);
    });
    std::uint32_t game_side = runner_.create_thread(10, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        make_lock(rdram, game::g_heap_lock.address, game::g_heap_lock_message.address);
        runtime::write_u8(rdram, game::g_sound_stop_all.address, 1);
        // A head other than zero stands for a request still in the list, so clearing the stop flag
        // alone does not end the waits.
        runtime::write_u32(rdram, game::g_sound_request_list.address + game::guest_list::kHead, 0x80200000u);
        // Starting a thread of lower priority does not take the processor from this one, which is
        // why "release" comes first in the trace.
        guestos::start_guest_thread(rdram, sound_side);
        runner_.record("release");
        runtime::GuestCall(rdram, ctx).call(game::routine::sound_channels_release);
        runner_.record("released");
        runner_.finish_and_park(rdram);
    });
    // Just the game side is started here; it starts the sound side itself once both values are
    // set. The time limit turns a wait that never ends into a failed test.
    ASSERT_TRUE(runner_.run({game_side}, std::chrono::seconds(60)));
    EXPECT_EQ(runner_.trace(), (Trace{"release", "the sound side finishes the stop",
                                      "the sound side empties the requests", "released"}));
    // Two freed blocks show that the release went on with its work after the waits.
    EXPECT_EQ(free_.calls().size(), 2u);
}

// Here the completing thread has the higher priority, 12 against 5, but it sleeps on a queue until
// a message comes from a host thread. The waiter must keep entering the runtime while it polls, or
// that message is never delivered and the pending count stays at 1.
TEST(StartupWaits, GraphicsTaskWaitsLetTheCompletingThreadIn) {
    struct Case {
        const char* name;
        std::function<void(std::uint8_t*, runtime::GuestCpuContext*)> wait;
    };
    const Case cases[] = {
        {"game reset",
         [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
             // With this flag set a text bank init returns without loading anything, so the case
             // depends on the graphics wait alone.
             runtime::write_u8(rdram, game::g_text_bank_init_done.address, 1);
             runtime::GuestCall(rdram, ctx).call(0x800A5BB8u);
         }},
        {"text bank replace",
         [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
             // Slot 1 holds bank 40, matching what the fake find answers, so the replace of 40 by
             // 41 has an old slot to read over.
             runtime::write_u32(rdram, game::resource_slot_address(1) + game::resource_slot::kData, 0x80300000u);
             runtime::write_u8(rdram, game::resource_slot_address(1) + game::resource_slot::kId, 40);
             runtime::GuestCall(rdram, ctx).u32(40).u32(41).call(0x800A501Cu);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuestThreadRunner runner;
        register_services(runner);
        FakeGuestFunction sweep(game::routine::heap_sweep_compact);
        FakeGuestFunction atanf(game::routine::atanf);
        FakeGuestFunction find(game::routine::resource_find);
        // Bank 40 is found in slot 1 and any other id is not found. The -1 for bank 41 matters: a
        // new bank that is already in a slot would need no read and so no wait.
        find.on_call([](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const bool old_bank = runtime::arg_u32(rdram, ctx, 0) == 40;
            runtime::return_s32(ctx, old_bank ? 1 : -1);
        });
        FakeGuestFunction touch(game::routine::resource_touch_stub);
        FakeGuestFunction mark_ready(game::routine::resource_mark_ready);
        FakeGuestFunction read(game::routine::resource_read);
        const std::uint32_t tasks_done = runner.create_queue(1);
        // Being the highest in priority, this thread runs first, blocks on the empty queue and so
        // leaves the processor to the waiter.
        const std::uint32_t scheduler = runner.spawn(4, 12, [&](std::uint8_t* rdram) {
            guestos::receive_message(rdram, tasks_done, 0, guestos::kMessageBlock);
            runner.record("the scheduler completes the tasks");
            runtime::write_u16(rdram, game::g_gfx_tasks_pending.address, 0);
            runner.park(rdram);
        });
        const std::uint32_t waiter =
            runner.create_thread(7, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                make_lock(rdram, game::kLoadDoneQueue.queue, game::kLoadDoneQueue.buffer);
                // The count is set before the first trace line, because the host thread below
                // takes that line as its sign to send.
                runtime::write_u16(rdram, game::g_gfx_tasks_pending.address, 1);
                runner.record("wait");
                c.wait(rdram, ctx);
                runner.record("done");
                runner.finish_and_park(rdram);
            });
        // Holds the message back until the waiter has recorded "wait". Sent earlier, it could make
        // the scheduler clear the count before the waiter sets it to 1, and nothing would clear it
        // again.
        std::thread completion([&] {
            while (runner.trace().empty()) std::this_thread::yield();
            guestos::send_message(nullptr, tasks_done, 1, guestos::kMessageBlock);
        });
        const bool finished = runner.run({scheduler, waiter}, std::chrono::seconds(60));
        // Joined before the assertion: a failed ASSERT returns from the test, and destroying a
        // std::thread that is still joinable terminates the program.
        completion.join();
        ASSERT_TRUE(finished);
        EXPECT_EQ(runner.trace(), (Trace{"wait", "the scheduler completes the tasks", "done"}));
        runner.shutdown();
        // The external messages outlive the runner, so they are reset once its threads are shut
        // down and the next case starts with none left over.
        guestos::reset_external_messages();
    }
}

}  // namespace
}  // namespace startup_test
