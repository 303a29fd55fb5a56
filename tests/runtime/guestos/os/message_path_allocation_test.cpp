// The message path of every send, jam and receive: with no runtime message kept for a retry,
// delivering what waits allocates nothing. This program's operator new counts the calling
// thread's allocations while a test asks it to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

thread_local bool t_counting = false;
thread_local int t_allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
    if (t_counting) ++t_allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
// The replaced operator new takes its blocks from malloc, so freeing them is right; some
// optimisation levels see only the free inside an operator delete and warn.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace {

constexpr std::uint32_t kQueue = 0x80100000u;
constexpr std::uint32_t kSlots = 0x80100100u;

TEST(MessagePath, DeliveringWithNothingKeptForARetryAllocatesNothing) {
    test_support::GuestMachine machine;
    guestos::reset_external_messages();
    guestos::create_message_queue(machine.rdram(), kQueue, kSlots, 4);
    guestos::enqueue_external_message(kQueue, 7, false, false);

    t_allocations = 0;
    t_counting = true;
    guestos::deliver_pending_messages(machine.rdram());                                // delivers the waiting message
    for (int i = 0; i < 100; ++i) guestos::deliver_pending_messages(machine.rdram());  // nothing waits
    t_counting = false;

    EXPECT_EQ(t_allocations, 0);
    EXPECT_EQ(runtime::mem_s32(machine.rdram(), kQueue + guestos::kMesgQueueValidCount), 1);
    guestos::reset_external_messages();
}

}  // namespace
