// The sound channel pool: zeroed channels and three request nodes per channel from the default
// heap, referenced so the sweep keeps them, every node on the free list in front of the one
// before; a heap without room writes nothing; the release stops every channel and frees both
// blocks under the heap lock. The slot poll, find and unpin routines ride along.
#include <gtest/gtest.h>

#include "game/core_services/guest_lists.h"
#include "game/core_services/heap.h"
#include "game/core_services/resource_slots.h"
#include "game/core_services/sound_channels.h"
#include "game/core_services/sound_controls.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system_services/loading/resource_loader.h"
#include "game/system_services/sound_start/game_sound_start.h"
#include "game/system_services/sound_start/sound_channel_pool.h"
#include "tests/game/system_services/startup_services_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace startup_test {
namespace {

using Log = std::vector<std::string>;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
namespace gl = game::guest_list;

// The two addresses the faked allocator answers, 0x10000 bytes apart. For two channels the blocks
// take 48 and 192 bytes, so they cannot overlap.
constexpr std::uint32_t kChannels = 0x80300000u;
constexpr std::uint32_t kNodes = 0x80310000u;

class SoundChannelPool : public ::testing::Test {
protected:
    SoundChannelPool() {
        test_support::GuestMachine::register_rows(game::sound_channel_pool_rows());
        test_support::GuestMachine::register_rows(game::resource_loader_rows());
        // The last number is how many arguments the log prints: two for alloc gives "alloc(0,48)",
        // three for free gives "free(0,address,0)", and none for stop_all leaves the bare name.
        // The expected logs below depend on these counts.
        calls_.add("alloc", game::routine::mem_alloc, 2);
        calls_.add("ref", game::routine::mem_block_ref, 2);
        calls_.add("free", game::routine::mem_free_block, 3);
        calls_.add("stop_all", game::routine::sound_channels_stop_all);
        // Receive and send are logged by the queue in their first argument, so taking and giving
        // the heap lock shows up by name and in order among the heap calls. A message on another
        // queue logs as plain "recv" or "send".
        calls_.add("recv", game::os::kRecvMesg, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            return runtime::arg_u32(r, c, 0) == game::g_heap_lock.address ? "take heap" : "recv";
        });
        calls_.add("send", game::os::kSendMesg, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            return runtime::arg_u32(r, c, 0) == game::g_heap_lock.address ? "give heap" : "send";
        });
        calls_.add("find", game::routine::resource_find, 2).returns({4});
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // The log prints arguments as signed decimals, so a guest address has to be cast before it is
    // put into an expected string: 0x80300000 appears as -2144337920.
    std::int32_t s32(std::uint32_t value) { return static_cast<std::int32_t>(value); }
    StartupServicesMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(SoundChannelPool, InitBuildsZeroedChannelsAndChainsEveryNode) {
    // The answers are handed out in call order, so the channels must be allocated before the nodes
    // for the two addresses to end up in the right globals.
    calls_["alloc"].returns({kChannels, kNodes});
    // The pattern covers 0x20000 bytes, which is both blocks, so a zero found afterwards was
    // written by the init and a surviving 0x5A5A5A5A was left alone.
    for (std::uint32_t offset = 0; offset < 0x20000u; offset += 4) write_u32(rdram(), kChannels + offset, 0x5A5A5A5Au);
    // The history word and the stop-all flag start out non-zero; otherwise the checks for 0 at the
    // end would pass without any reset.
    write_u32(rdram(), game::g_sound_voice_release_history.address + 16, 9);
    runtime::write_u8(rdram(), game::g_sound_stop_all.address, 1);
    machine_.call().u32(2).call(game::routine::sound_channels_init);
    // Two channels of 24 bytes make 48; three nodes for each make 6 nodes of 32 bytes, 192. Each
    // block is referenced right after its allocation, before the next one is asked for.
    EXPECT_EQ(calls_.log(), (Log{"alloc(0,48)", "ref(" + std::to_string(s32(kChannels)) + ",0)", "alloc(0,192)",
                                 "ref(" + std::to_string(s32(kNodes)) + ",0)"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_channels.address), kChannels);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_channel_requests.address), kNodes);
    // The word at 44 is the last one of the second channel (bytes 24 to 47) and the word at 48 is
    // the first one past it, so the pair pins the exact end of the clearing.
    EXPECT_EQ(mem_u32(rdram(), kChannels + 44), 0u);
    EXPECT_EQ(mem_u32(rdram(), kChannels + 48), 0x5A5A5A5Au) << "only the channels are cleared";
    const std::uint32_t free_list = game::g_sound_request_free_list.address;
    // Putting each node in front of the one before reverses the order: node 0 goes in first and
    // ends as the tail, node 5 goes in last and is the head at kNodes + 160.
    EXPECT_EQ(mem_u32(rdram(), free_list + gl::kCount), 6u);
    EXPECT_EQ(mem_u32(rdram(), free_list + gl::kHead), kNodes + 5 * 32) << "the last node in front";
    EXPECT_EQ(mem_u32(rdram(), free_list + gl::kTail), kNodes);
    EXPECT_EQ(mem_u32(rdram(), kNodes + 5 * 32 + gl::kNext), kNodes + 4 * 32);
    EXPECT_EQ(mem_u8(rdram(), free_list + gl::kDoubly), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_request_list.address + gl::kCount), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_channel_count.address), 2u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_voice_budget.address), 2u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_voice_release_history.address + 16), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_stop_all.address), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_channels_ready.address), 1u);
}

TEST_F(SoundChannelPool, AHeapWithoutRoomGetsNothingWrittenThroughAddressZero) {
    calls_["alloc"].returns({0});
    // Eight channels would chain 24 nodes, so a count of 0 shows that the chaining was left out
    // altogether.
    machine_.call().u32(8).call(game::routine::sound_channels_init);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_channels.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_request_free_list.address + gl::kCount), 0u) << "no node chained";
}

TEST_F(SoundChannelPool, ReleaseStopsEveryChannelAndFreesBothBlocksUnderTheHeapLock) {
    // The release finds its blocks through these two globals, so the test can fill them in by hand
    // without running the init first.
    write_u32(rdram(), game::g_sound_channels.address, kChannels);
    write_u32(rdram(), game::g_sound_channel_requests.address, kNodes);
    runtime::write_u8(rdram(), game::g_sound_channels_ready.address, 1);
    machine_.call().call(game::routine::sound_channels_release);
    // The channels are stopped before any block goes, and the lock is taken and given back around
    // each free separately, not held across both.
    EXPECT_EQ(calls_.log(),
              (Log{"stop_all", "take heap", "free(0," + std::to_string(s32(kChannels)) + ",0)", "give heap",
                   "take heap", "free(0," + std::to_string(s32(kNodes)) + ",0)", "give heap"}));
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_channels_ready.address), 0u);
}

TEST_F(SoundChannelPool, SlotPollFindAndUnpin) {
    machine_.set_slot(3, kChannels, 9, true);
    // 0xFF separates a signed from an unsigned read: sign-extended it is -1, zero-extended it
    // would be 255.
    runtime::write_u8(rdram(), game::resource_slot_address(3) + game::resource_slot::kLinked, 0xFF);
    EXPECT_EQ(s32(machine_.call().u32(3).call(0x800AC898u)), -1) << "the usable byte, sign-extended";
    EXPECT_EQ(machine_.call().u32(64).call(0x800AC898u), 0u) << "no such slot";
    // The 9 is an id, not a slot index. The routine passes it to the faked find with -1 as second
    // argument and hands back the answer, 4.
    EXPECT_EQ(machine_.call().u32(9).call(0x800AC820u), 4u);
    // Unpinning references the block again with 1, where the pool's init passes 0 for blocks that
    // must stay, and clears the slot's pinned byte.
    machine_.call().u32(3).call(0x800AC840u);
    EXPECT_EQ(calls_.log(), (Log{"find(9,-1)", "ref(" + std::to_string(s32(kChannels)) + ",1)"}));
    EXPECT_EQ(mem_u8(rdram(), game::resource_slot_address(3) + game::resource_slot::kPinned), 0u);
}

}  // namespace
}  // namespace startup_test
