// The ROM-transfer lock between real guest threads on the runtime's scheduler and queues.
#include "game/system/decoders/rom_transfer_lock.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/os/message_queue.h"
#include "runtime/os/thread_scheduler.h"
#include "tests/game/system/rom_decoder_machine.h"
#include "tests/support/guest_harness/guest_thread_runner.h"

namespace decoder_test {
namespace {

using runtime::GuestCall;

constexpr std::uint32_t kRomLockTake = game::routine::rom_lock_take;
constexpr std::uint32_t kRomLockGive = game::routine::rom_lock_give;

// Calls through the guest address, as game code would. A wait of 1 sleeps until the lock is free,
// while 0 only tries; the result is 1 when the lock was taken and 0 when it was held.
std::uint32_t take(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t wait) {
    return GuestCall(rdram, ctx).u32(wait).call(kRomLockTake);
}
void give(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { GuestCall(rdram, ctx).call(kRomLockGive); }

class RomTransferLock : public ::testing::Test {
protected:
    // runner_ is a member, so it is already built when this body registers the services.
    RomTransferLock() { register_decoder_services(); }
    test_support::GuestThreadRunner runner_;
};

TEST_F(RomTransferLock, FirstTakeCreatesTheLockFreeAndTakesIt) {
    // Neither result can be 9, so a thread body that never ran fails the checks below.
    std::uint32_t first = 9;
    std::uint32_t second = 9;
    std::uint32_t t = runner_.create_thread(10, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        first = take(rdram, ctx, 1);
        // This has to be a try: a waiting take would sleep for good, as the only thread that could
        // give the lock is the one asking.
        second = take(rdram, ctx, 0);
        runner_.finish_and_park(rdram);
    });
    ASSERT_TRUE(runner_.run({t}));
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 0u) << "a try on the held lock";
    EXPECT_EQ(runtime::mem_u8(runner_.rdram(), game::kRomLockCreated), 1u);
    // This field is the queue's capacity, not the number of messages waiting: the lock is a queue
    // with one slot.
    EXPECT_EQ(runtime::mem_s32(runner_.rdram(), game::kRomLockQueue + guestos::kMesgQueueMsgCount), 1);
}

TEST_F(RomTransferLock, WaitingTakeSucceedsAfterTheHoldersGive) {
    // Both ids are declared up front because the holder's body captures waiter by reference, and
    // its value is filled in before run() starts anything.
    std::uint32_t holder = 0;
    std::uint32_t waiter = 0;
    holder = runner_.create_thread(10, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        runner_.record(take(rdram, ctx, 1) == 1 ? "holder took" : "holder failed");
        runner_.record("holder starts waiter");
        // The waiter has priority 7 against the holder's 5, so it runs at once. Its try fails, its
        // waiting take puts it to sleep, and only then does the holder reach "holder gives".
        guestos::start_guest_thread(rdram, waiter);
        runner_.record("holder gives");
        give(rdram, ctx);
        runner_.park(rdram);
    });
    waiter = runner_.create_thread(11, 7, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        runner_.record(take(rdram, ctx, 0) == 0 ? "try found it held" : "try took it");
        runner_.record(take(rdram, ctx, 1) == 1 ? "waiter took" : "waiter failed");
        runner_.finish_and_park(rdram);
    });
    // Only the holder is started here; the waiter starts from inside the holder, which fixes the
    // order of the trace.
    ASSERT_TRUE(runner_.run({holder}));
    EXPECT_EQ(runner_.trace(), (std::vector<std::string>{"holder took", "holder starts waiter", "try found it held",
                                                         "holder gives", "waiter took"}));
}

}  // namespace
}  // namespace decoder_test
