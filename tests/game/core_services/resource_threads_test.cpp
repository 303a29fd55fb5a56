// Resources on real guest threads: two background loads served by the resource-loading
// thread in the order they were requested, and an unload that waits, yielding, while
// graphics tasks are pending until the thread that completes them has run.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "game/core_services/heap.h"
#include "game/core_services/resource_slots.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/system_threads.h"
#include "game/system_services/loading/resource_loader.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "runtime/start/game_start.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/core_services/resource_world.h"
#include "tests/support/guest_harness/guest_thread_runner.h"

namespace core_services_test {
namespace {

using runtime::GuestCall;
namespace rs = game::resource_slot;

// The two requests differ in storage, DEFLATE then plain, but unpack to the same image. Both ways
// of reading therefore run on the loader thread, and one expected image serves for either slot.
constexpr std::uint32_t kDeflateId = 30;
constexpr std::uint32_t kPlainId = 31;
// The runner keeps its records and stacks from 0x80200000 up: the heap ends below.
constexpr std::uint32_t kThreadTestRam = 0x200000u;

class ResourceThreads : public ::testing::Test {
protected:
    ResourceThreads() {
        register_core_service_rows();
        register_runtime_entries();
        register_decoder_rows();
        // Registered after the runtime's entries: the loader sets the priority of the game's own
        // thread record, which these tests do not have.
        set_thread_priority_ = std::make_unique<test_support::FakeGuestFunction>(game::os::kSetThreadPri);
        std::uint8_t* rdram = runner_.rdram();
        write_game_constants(rdram);
        // RAM starts at 0x80000000, so a size of 0x200000 ends it at 0x80200000, exactly where the
        // runner's own records begin. A larger size would let the heap grow into them.
        runtime::write_u32(rdram, runtime::kBootMemorySizeWord, kThreadTestRam);
        resources_ = {{kDeflateId, 2, 0x400000u, make_test_resource(false).bytes, true},
                      {kPlainId, 0, 0x410000u, make_test_resource(false).bytes, true}};
        install_resources(rom_, resources_);
        prepare_resource_world(rdram, resources_);
        // One player gives level-of-detail flags 0x0A, the value the expected image of the loader
        // test is built with.
        runtime::write_u16(rdram, game::g_player_count.address, 1);
    }

    // The second argument asks for a new slot on every call. With `background` set the slot number
    // comes back before the data has been read; without it the load finishes before returning, so
    // no loader thread has to exist.
    static std::int32_t load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t id, bool background) {
        return static_cast<std::int32_t>(
            GuestCall(rdram, ctx).u32(id).u32(1).u32(background ? 1 : 0).u32(0).u32(0).call(game::resource_load));
    }
    static std::uint8_t linked(const std::uint8_t* rdram, std::int32_t slot) {
        return runtime::mem_u8(rdram, game::resource_slot_address(static_cast<std::uint32_t>(slot)) + rs::kLinked);
    }

    test_support::GuestThreadRunner runner_;
    std::unique_ptr<test_support::FakeGuestFunction> set_thread_priority_;
    test_support::SyntheticRom rom_;
    std::vector<StoredResource> resources_;
};

TEST_F(ResourceThreads, TheLoaderThreadServesTwoRequestsInOrder) {
    std::int32_t first = -1, second = -1;
    // The starting values are ones the checks reject: 1 is expected where 0 is stored, and 0 where
    // 9 is stored. A sample that was never taken therefore fails the test.
    std::uint8_t first_linked_at_second_request = 0, second_linked_at_return = 9, first_linked_at_return = 9;
    const std::uint32_t loader = runner_.create_thread(
        8, 3, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { game::resource_load_thread(rdram, ctx); });
    const std::uint32_t requester =
        runner_.create_thread(20, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // The heap has to exist before the first load takes a block from it. This runs inside
            // the guest thread, ahead of both requests.
            GuestCall(rdram, ctx).u32(50).u32(10).call(game::heap_init);
            first = load(rdram, ctx, kDeflateId, true);
            first_linked_at_return = linked(rdram, first);
            second = load(rdram, ctx, kPlainId, true);
            // Sampled after the second call returned. The loader's queue holds a single token, so
            // the second request cannot go ahead until the first read has given it back, and by
            // then slot 0 is linked.
            first_linked_at_second_request = linked(rdram, first);
            second_linked_at_return = linked(rdram, second);
            // Wait for the loader to be idle: take its token and give it back.
            GuestCall(rdram, ctx)
                .u32(game::kLoadDoneQueue.queue)
                .u32(0)
                .s32(game::os::kBlock)
                .call(game::os::kRecvMesg);
            // The queue has one slot and the receive above has just emptied it, so a send that
            // does not block finds room. Keeping the token would leave any later load waiting for
            // it.
            GuestCall(rdram, ctx)
                .u32(game::kLoadDoneQueue.queue)
                .u32(0)
                .s32(game::os::kNoBlock)
                .call(game::os::kSendMesg);
            runner_.finish_and_park(rdram);
        });
    // The locals filled in by the requester mean nothing unless its body ran to the end, so a
    // failed run stops the test here.
    ASSERT_TRUE(runner_.run({loader, requester}));
    std::uint8_t* rdram = runner_.rdram();
    // Both loads start from an empty slot table, so they take the lowest slots in the order of the
    // requests.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first_linked_at_return, 0) << "a background load returns before the data is there";
    EXPECT_EQ(first_linked_at_second_request, 1) << "the second request waited for the first read";
    EXPECT_EQ(second_linked_at_return, 0);
    EXPECT_EQ(linked(rdram, first), 1);
    EXPECT_EQ(linked(rdram, second), 1);
    // One raw image is enough for both slots, but the expected words are built per slot, because
    // every relocated word depends on the address of that slot's block.
    const ResourceImage raw = make_test_resource(false);
    for (std::int32_t slot : {first, second}) {
        const std::uint32_t data =
            runtime::mem_u32(rdram, game::resource_slot_address(static_cast<std::uint32_t>(slot)) + rs::kData);
        EXPECT_EQ(read_bytes(rdram, data, raw.size()), linked_test_resource(raw, data, 0x0A, false, false).bytes);
    }
    // The check for an empty list comes first because the next lines index the first recorded
    // call.
    ASSERT_FALSE(set_thread_priority_->calls().empty());
    EXPECT_EQ(set_thread_priority_->calls()[0].args[0], game::kResourceLoaderThreadRecord);
    EXPECT_EQ(set_thread_priority_->calls()[0].args[1], 3u);
}

TEST_F(ResourceThreads, UnloadingWaitsWhileGraphicsTasksArePending) {
    // This queue stands in for the one on which finished graphics tasks are announced. The host
    // thread below is its one sender.
    const std::uint32_t completions = runner_.create_queue(2);
    const std::uint32_t scheduler =
        runner_.create_thread(4, 12, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // The receive call stores the message through a guest address, so the receiver needs a
            // place on its guest stack, not a host variable.
            runtime::GuestStackFrame slot(ctx, 8);
            for (;;) {
                GuestCall(rdram, ctx)
                    .u32(completions)
                    .u32(slot.address())
                    .s32(game::os::kBlock)
                    .call(game::os::kRecvMesg);
                // Recorded before the flag is cleared, so "tasks done" is in the trace before the
                // unloader can see zero and go on.
                runner_.record("tasks done");
                runtime::write_u16(rdram, game::g_gfx_tasks_pending.address, 0);
            }
        });
    // Starts at a nonzero value, so the final check for 0 shows that the slot's data word was
    // really read back after the unload.
    std::uint32_t data_after = 1;
    const std::uint32_t unloader = runner_.create_thread(7, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        GuestCall(rdram, ctx).u32(50).u32(10).call(game::heap_init);
        const std::int32_t slot = load(rdram, ctx, kPlainId, false);
        // Raised after the load has finished, so it is the unload that meets a pending task.
        runtime::write_u16(rdram, game::g_gfx_tasks_pending.address, 1);
        runner_.record("unloading");
        // This call returns once the flag is back to 0. Its waiting has to yield: the scheduler
        // thread clears the flag, and it can't do so while this thread keeps the processor.
        GuestCall(rdram, ctx).u32(static_cast<std::uint32_t>(slot)).call(game::resource_unload);
        runner_.record("unloaded");
        data_after = runtime::mem_u32(rdram, game::resource_slot_address(static_cast<std::uint32_t>(slot)) + rs::kData);
        runner_.finish_and_park(rdram);
    });
    std::thread completer([&] {
        // Once the waiting thread has started to wait, the completion arrives.
        wait_for_trace_entry(runner_, "unloading");
        // The trace entry is written just before the unload is called. The pause lets the unloader
        // get from there into its wait; a completion sent at once could clear the flag before the
        // unload had looked at it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        guestos::enqueue_external_message(completions, 1, false, false);
    });
    const bool finished = runner_.run({scheduler, unloader});
    // Joined before the result is asserted. A failed ASSERT returns from the test, and destroying
    // a std::thread that is still joinable ends the whole process.
    completer.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(runner_.trace(), (std::vector<std::string>{"unloading", "tasks done", "unloaded"}));
    EXPECT_EQ(data_after, 0u);
}

}  // namespace
}  // namespace core_services_test
