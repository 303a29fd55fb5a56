/*
 * Checks how D3D12CommandQueue creates queues and lists and how it orders work with semaphores and
 * fences, by reading the calls a recording device logs. Both kinds of sync object wrap a D3D12
 * fence and a counter: a semaphore's counter holds the value last reached, a command fence's the
 * next one to signal. executeCommandLists waits, runs, signals and then arms the fence's event,
 * and waitForCommandFence waits on that event. Events are faked, with 0x100 as the handle, so the
 * tests do not really block.
 */
#include "render-interface/d3d12/d3d12_command_queue.h"

#include "render-interface/d3d12/d3d12_command_list.h"
#include "tests/render-interface/d3d12/d3d12_device_fixture.h"

#include <gtest/gtest.h>

namespace rhi {
namespace {

using recording::DeviceFixture;
using recording::FakeCommandQueue;
using recording::RecordingDevice;
using Calls = std::vector<std::string>;

// An unsupported type still yields a queue object, but its inner queue is empty and the device is
// not asked for one. Counts are compared with the one taken before each case, since queues from
// earlier cases stay in the record.
TEST(D3D12CommandQueue, EachListTypeGetsAQueueOfItsKindAndOthersNone) {
    DeviceFixture fixture;
    struct Case {
        RenderCommandListType type;
        bool made;
        D3D12_COMMAND_LIST_TYPE expected;
    };
    const Case cases[] = {
        {RenderCommandListType::DIRECT, true, D3D12_COMMAND_LIST_TYPE_DIRECT},
        {RenderCommandListType::COMPUTE, true, D3D12_COMMAND_LIST_TYPE_COMPUTE},
        {RenderCommandListType::COPY, true, D3D12_COMMAND_LIST_TYPE_COPY},
        {RenderCommandListType::UNKNOWN, false, D3D12_COMMAND_LIST_TYPE_DIRECT},
        {static_cast<RenderCommandListType>(9), false, D3D12_COMMAND_LIST_TYPE_DIRECT},
    };
    for (const Case& c : cases) {
        const size_t before = fixture.d3d.queues.size();
        const auto queue = fixture.device->createCommandQueue(c.type);
        const auto& d3d12Queue = static_cast<D3D12CommandQueue&>(*queue);
        EXPECT_EQ(static_cast<bool>(d3d12Queue.queue), c.made) << static_cast<int>(c.type);
        if (c.made) {
            ASSERT_EQ(fixture.d3d.queues.size(), before + 1);
            const D3D12_COMMAND_QUEUE_DESC& desc = fixture.d3d.queues.back().desc;
            EXPECT_EQ(desc.Type, c.expected);
            EXPECT_EQ(desc.Priority, 0);
            EXPECT_EQ(desc.Flags, D3D12_COMMAND_QUEUE_FLAG_NONE);
            EXPECT_EQ(desc.NodeMask, 0u);
        } else {
            EXPECT_EQ(fixture.d3d.queues.size(), before);
        }
    }
}

TEST(D3D12CommandQueue, ARefusedQueueSaysSoAndItsListsHaveNothing) {
    DeviceFixture fixture;
    fixture.d3d.queueResult = E_OUTOFMEMORY;
    ::testing::internal::CaptureStderr();
    const auto queue = fixture.device->createCommandQueue(RenderCommandListType::DIRECT);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "CreateCommandQueue failed with error code 0x8007000E.\n");
    const auto list = queue->createCommandList(RenderCommandListType::DIRECT);
    EXPECT_FALSE(static_cast<D3D12CommandList&>(*list).commandList);
    // Nothing is asserted from here on: the test passes when opening and executing a list that has
    // no D3D12 object returns without crashing.
    list->begin();
    const RenderCommandList* lists[] = {list.get()};
    queue->executeCommandLists(lists, 1);
}

// A fence starts at 0 and will signal 1 first. A semaphore starts at 1 with its counter also at 1,
// so a wait on one never signalled is met at once instead of stalling the queue. The inner scope
// destroys both, so that their final releases can be checked.
TEST(D3D12CommandQueue, FencesStartAtZeroWithAnEventAndSemaphoresAtOne) {
    DeviceFixture fixture;
    {
        const auto fence = fixture.device->createCommandFence();
        const auto semaphore = fixture.device->createCommandSemaphore();
        ASSERT_EQ(fixture.d3d.fences.size(), 2u);
        EXPECT_EQ(fixture.d3d.fences[0].initialValue, 0u);
        EXPECT_EQ(fixture.d3d.fences[1].initialValue, 1u);
        EXPECT_EQ(static_cast<D3D12CommandFence&>(*fence).fenceValue, 1u);
        EXPECT_EQ(static_cast<D3D12CommandFence&>(*fence).fenceEvent, reinterpret_cast<HANDLE>(0x100));
        EXPECT_EQ(static_cast<D3D12CommandSemaphore&>(*semaphore).semaphoreValue, 1u);
    }
    EXPECT_EQ(fixture.eventCalls, (Calls{"close 0x100"})) << "the fence closes its event";
    EXPECT_EQ(fixture.d3d.fences[0].references, 0u);
    EXPECT_EQ(fixture.d3d.fences[1].references, 0u);
}

TEST(D3D12CommandQueue, ARefusedFenceSaysSoAndMakesNoEvent) {
    DeviceFixture fixture;
    fixture.d3d.fenceResult = E_OUTOFMEMORY;
    ::testing::internal::CaptureStderr();
    const auto fence = fixture.device->createCommandFence();
    const auto semaphore = fixture.device->createCommandSemaphore();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "CreateFence failed with error code 0x8007000E.\nCreateFence failed with error code 0x8007000E.\n");
    EXPECT_EQ(fixture.eventsMade, 0);
    const auto queue = fixture.device->createCommandQueue(RenderCommandListType::DIRECT);
    RenderCommandSemaphore* semaphores[] = {semaphore.get()};
    // The semaphores and the fence hold no D3D12 object here, so each wait and signal is skipped,
    // and with no lists there is nothing to execute either.
    queue->executeCommandLists(nullptr, 0, semaphores, 1, semaphores, 1, fence.get());
    queue->waitForCommandFence(fence.get());
    EXPECT_TRUE(fixture.d3d.queues.back().calls.empty());
    EXPECT_TRUE(fixture.eventCalls.empty());
}

// A semaphore's counter goes up before its signal, hence 2 on fence1, while the command fence
// signals its current value 1 and then moves to 2. SetEventOnCompletion is checked before
// waitForCommandFence runs: arming belongs to the execution, and the wait touches just the event.
TEST(D3D12CommandQueue, ExecutionWaitsRunsSignalsAndArmsTheFenceInThatOrder) {
    DeviceFixture fixture;
    const auto queue = fixture.device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto first = queue->createCommandList(RenderCommandListType::DIRECT);
    const auto second = queue->createCommandList(RenderCommandListType::DIRECT);
    const auto waited = fixture.device->createCommandSemaphore();     // fence0
    const auto signalled = fixture.device->createCommandSemaphore();  // fence1
    const auto fence = fixture.device->createCommandFence();          // fence2
    const RenderCommandList* lists[] = {first.get(), second.get()};
    RenderCommandSemaphore* waits[] = {waited.get()};
    RenderCommandSemaphore* signals[] = {signalled.get()};
    queue->executeCommandLists(lists, 2, waits, 1, signals, 1, fence.get());
    const FakeCommandQueue& d3d12Queue = fixture.d3d.queues.back();
    EXPECT_EQ(d3d12Queue.calls, (Calls{"Wait fence0 1", "ExecuteCommandLists 2", "Signal fence1 2", "Signal fence2 1"}))
        << "a never-signalled semaphore is waited for at its first value, which it already has";
    ASSERT_EQ(d3d12Queue.executed.size(), 2u);
    EXPECT_EQ(d3d12Queue.executed[0], &fixture.d3d.lists[0]);
    EXPECT_EQ(d3d12Queue.executed[1], &fixture.d3d.lists[1]);
    EXPECT_EQ(fixture.d3d.fences[2].calls, (Calls{"SetEventOnCompletion 1 0x100"}));
    EXPECT_EQ(static_cast<D3D12CommandFence&>(*fence).fenceValue, 2u);
    queue->waitForCommandFence(fence.get());
    EXPECT_EQ(fixture.eventCalls, (Calls{"wait 0x100"}));
}

// A D3D12 fence wait is met by its value or anything above, so each signal needs a higher one. The
// counter runs 1, 2, 3 and a wait reads it without changing it, so the consumer waits for the
// latest signal, not the first.
TEST(D3D12CommandQueue, ASemaphoreSignalledTwiceIsWaitedForAtThree) {
    DeviceFixture fixture;
    const auto producer = fixture.device->createCommandQueue(RenderCommandListType::COMPUTE);
    const auto consumer = fixture.device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto semaphore = fixture.device->createCommandSemaphore();
    RenderCommandSemaphore* semaphores[] = {semaphore.get()};
    producer->executeCommandLists(nullptr, 0, nullptr, 0, semaphores, 1);
    producer->executeCommandLists(nullptr, 0, nullptr, 0, semaphores, 1);
    consumer->executeCommandLists(nullptr, 0, semaphores, 1);
    EXPECT_EQ(static_cast<D3D12CommandSemaphore&>(*semaphore).semaphoreValue, 3u);
    // Index 0 is a queue that exists before the test makes its own two.
    EXPECT_EQ(fixture.d3d.queues[1].calls, (Calls{"Signal fence0 2", "Signal fence0 3"}));
    EXPECT_EQ(fixture.d3d.queues[2].calls, (Calls{"Wait fence0 3"}));
}

// Reusing one value would let the second wait succeed on the first execution's signal. One event
// serves all three rounds; only the value differs.
TEST(D3D12CommandQueue, EverySignalledExecutionHasItsOwnFenceValue) {
    DeviceFixture fixture;
    const auto queue = fixture.device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto fence = fixture.device->createCommandFence();
    for (int i = 0; i < 3; i++) {
        queue->executeCommandLists(nullptr, 0, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
    }
    EXPECT_EQ(fixture.d3d.fences[0].calls,
              (Calls{"SetEventOnCompletion 1 0x100", "SetEventOnCompletion 2 0x100", "SetEventOnCompletion 3 0x100"}));
    EXPECT_EQ(fixture.eventCalls, (Calls{"wait 0x100", "wait 0x100", "wait 0x100"}));
}

// The last value signalled is fenceValue - 1. Before any execution that is 0, and the wait returns
// without a call. After one it is 1, and SetEventOnCompletion with a null event blocks until the
// fence gets there, as D3D12 defines it.
TEST(D3D12CommandQueue, WithoutEventsAFenceIsWaitedForByAskingItForTheLastValue) {
    DeviceFixture fixture;
    const auto queue = fixture.device->createCommandQueue(RenderCommandListType::DIRECT);
    // Empty FenceEvents leave the fence without an event, so the execution arms nothing and the
    // single logged call comes from the wait.
    D3D12CommandFence fence(fixture.device->d3d(), FenceEvents{});
    queue->waitForCommandFence(&fence);
    EXPECT_TRUE(fixture.d3d.fences[0].calls.empty()) << "nothing was ever signalled";
    queue->executeCommandLists(nullptr, 0, nullptr, 0, nullptr, 0, &fence);
    queue->waitForCommandFence(&fence);
    EXPECT_EQ(fixture.d3d.fences[0].calls, (Calls{"SetEventOnCompletion 1 0x0"}));
}

}  // namespace
}  // namespace rhi
