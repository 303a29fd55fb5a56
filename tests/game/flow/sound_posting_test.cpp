// Posting a sound command when the server's queue is full: the refused node goes back to the
// pool under the sound lock, so the stop that waits for every node to come back can end.
#include <gtest/gtest.h>

#include "game/flow/sound_start_up.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace flow_test {
namespace {

using Log = std::vector<std::string>;
namespace os = game::os;

// The node lies 120 bytes past 0x80142DD8, at 0x80142E50, so a result of zero or the pool's first
// node cannot pass for it.
constexpr std::uint32_t kNode = 0x80142DD8u + 24 * 5;

// The lock is a message queue too: receiving from it takes the lock and sending to it gives the
// lock back. Another queue shows as a number and fails the comparison.
std::string queue_name(std::uint32_t queue) {
    if (queue == game::g_sound_lock.address) return "lock";
    if (queue == game::g_sound_cmd_queue.address) return "server";
    return std::to_string(queue);
}

class SoundPosting : public ::testing::Test {
protected:
    SoundPosting() {
        test_support::GuestMachine::register_rows(game::sound_start_up_rows());
        calls_.add("recv", os::kRecvMesg, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "recv(" + queue_name(runtime::arg_u32(rdram, ctx, 0)) + ")";
        });
        calls_.add("send", os::kSendMesg, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "send(" + queue_name(runtime::arg_u32(rdram, ctx, 0)) + ")";
        });
        calls_.add("alloc", game::routine::sound_cmd_alloc).returns({kNode});
        // Marks the node as taken, as the pool would; the tests then see whether posting clears
        // the mark again.
        calls_.on("alloc", [](std::uint8_t* rdram, runtime::GuestCpuContext*) {
            runtime::write_u8(rdram, kNode + game::kSoundCommandInUse, 1);
        });
    }

    // Posts one command and returns its calls in order. Only a send to the server can fail with
    // -1; the send that releases the lock succeeds in both cases.
    Log post(bool server_queue_full) {
        calls_.clear();
        // The flag is captured by value because the handler stays in calls_ after this method has
        // returned.
        calls_.on("send", [server_queue_full](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const bool refused =
                server_queue_full && runtime::arg_u32(rdram, ctx, 0) == game::g_sound_cmd_queue.address;
            runtime::return_s32(ctx, refused ? -1 : 0);
        });
        machine_.call().u32(6).u32(1).call(0x800C9194u);  // sound_cmd_post
        return calls_.log();
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(SoundPosting, ANodeTheFullQueueRefusesGoesBackToThePoolUnderTheLock) {
    // The lock is released before the server is tried, so giving the node back needs a second recv
    // and send on it.
    EXPECT_EQ(post(true), (Log{"recv(lock)", "alloc", "send(lock)", "send(server)", "recv(lock)", "send(lock)"}));
    EXPECT_EQ(runtime::mem_u8(machine_.rdram(), kNode + game::kSoundCommandInUse), 0u);
    EXPECT_EQ(runtime::mem_u32(machine_.rdram(), kNode + game::kSoundCommandArgument), 6u) << "the command was filled";
}

TEST_F(SoundPosting, ANodeTheServerTakesStaysInUseForIt) {
    // Once the send succeeds the node belongs to the server, so the poster neither takes the lock
    // again nor clears the mark.
    EXPECT_EQ(post(false), (Log{"recv(lock)", "alloc", "send(lock)", "send(server)"}));
    EXPECT_EQ(runtime::mem_u8(machine_.rdram(), kNode + game::kSoundCommandInUse), 1u);
}

}  // namespace
}  // namespace flow_test
