// Posting sound sequences over six real list nodes: the node's fields and its place at the head
// of the pending list, the handle's serial and its wrap, a short list padded with empty
// slots, and a full pool, which posts nothing and gives the lock back. The lock's queue calls
// are recording fakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/guest_lists.h"
#include "game/core_services/sound_sequences.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/vehicle_simulation/sound_sequence_posting.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_simulation_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s32;
using runtime::mem_u32;
using runtime::mem_u8;
namespace ss = game::sound_sequence;

// Guest address of node 0; the others follow it back to back, ss::kSize bytes apart.
constexpr std::uint32_t kNodes = 0x80600000u;
// A handle keeps its node's index in these low bits and the serial above them: serial 7 on node 0
// gives 7 << 8 | 0 = 0x700.
constexpr std::uint32_t kMask = 0xFFu;
constexpr std::uint32_t kShift = 8;

// gtest builds this fixture anew for each test, so each one starts with all six nodes free and the
// serial at 7, whatever an earlier test posted.
class SoundSequencePosting : public ::testing::Test {
protected:
    SoundSequencePosting() {
        test_support::GuestMachine::register_rows(game::sound_sequence_posting_rows());
        test_support::GuestMachine::register_rows(game::guest_list_rows());
        // The lock is a message queue: receiving takes it and sending gives it back, so the order
        // of these two names in the log shows whether a post held it and released it.
        calls_.add("recv", game::os::kRecvMesg);
        calls_.add("send", game::os::kSendMesg);
        std::uint8_t* m = machine_.rdram();
        // Inserted in the order 0 to 5, the nodes leave node 0 at the head of the free list, and
        // the first post takes that one.
        for (std::uint32_t k = 0; k < ss::kCount; ++k) {
            runtime::write_u32(m, node(k) + ss::kHandle, k);
            runtime::write_u8(m, node(k) + ss::kOnFreeList, 1);
            game::guest_list_insert(m, game::g_sound_sequence_free_list.address, node(k), 0);
        }
        runtime::write_u32(m, game::g_sound_handle_mask.address, kMask);
        // The word is 0xE8, and 0xE8 & 0x1F = 8; a post that used the whole word would shift by
        // 232 instead.
        runtime::write_u32(m, game::g_sound_handle_shift.address, 0xE0u | kShift);  // only the low five bits count
        runtime::write_u32(m, game::g_sound_sequence_serial.address, 7);
        runtime::write_f32(m, game::g_game_clock.address, 12.5f);
    }

    static std::uint32_t node(std::uint32_t k) { return kNodes + ss::kSize * k; }

    // Posts with fixed leading arguments, which the first test looks for in the node: 0x1234
    // (priority), 2.0 (timeout), 1 (mode) and 9 (owner). The number of sounds goes before the
    // sounds themselves. Returns the handle, or -1 when no node is free.
    std::int32_t post(std::vector<std::int32_t> sounds) {
        auto call = machine_.call();
        call.u32(0x1234u).f32(2.0f).u32(1).u32(9).u32(static_cast<std::uint32_t>(sounds.size()));
        for (const std::int32_t s : sounds) call.s32(s);
        return static_cast<std::int32_t>(call.call(game::routine::sound_sequence_post));
    }
    std::uint32_t pending_head() {
        return mem_u32(machine_.rdram(), game::g_sound_sequence_list.address + game::guest_list::kHead);
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(SoundSequencePosting, AFilledNodeGoesToTheHeadOfThePendingListUnderTheLock) {
    const std::int32_t first = post({81, 80});
    const std::int32_t second = post({74});
    std::uint8_t* m = machine_.rdram();
    const std::uint32_t newest = pending_head();
    EXPECT_EQ(mem_u32(m, newest + ss::kHandle), static_cast<std::uint32_t>(second));
    EXPECT_EQ(mem_u32(m, mem_u32(m, newest + game::guest_list::kNext) + ss::kHandle),
              static_cast<std::uint32_t>(first));
    EXPECT_EQ(static_cast<std::uint32_t>(first) & kMask, 0u) << "the free list's head, node 0";
    // The serial is used first and raised afterwards: the posts carry 7 and 8, and 9 is left for
    // the next.
    EXPECT_EQ(static_cast<std::uint32_t>(first) >> kShift, 7u);
    EXPECT_EQ(static_cast<std::uint32_t>(second) >> kShift, 8u);
    EXPECT_EQ(mem_u32(m, game::g_sound_sequence_serial.address), 9u);

    // The older node is the one examined because its two sounds leave two slots to pad, and
    // because a second post has gone in ahead of it since.
    const std::uint32_t older = mem_u32(m, newest + game::guest_list::kNext);
    EXPECT_EQ(mem_u8(m, older + ss::kPriorityBase), 0x34u) << "the low byte of a0";
    EXPECT_EQ(mem_f32(m, older + ss::kStartTime), 12.5f);
    EXPECT_EQ(mem_f32(m, older + ss::kTimeout), 2.0f);
    EXPECT_EQ(mem_u32(m, older + ss::kMode), 1u);
    EXPECT_EQ(mem_u32(m, older + ss::kOwner), 9u);
    EXPECT_EQ(mem_u8(m, older + ss::kOnFreeList), 0u);
    EXPECT_EQ(mem_u8(m, older + ss::kActive), 1u);
    EXPECT_EQ(mem_u8(m, older + ss::kNextSlot), 0u);
    EXPECT_EQ(mem_s32(m, older + ss::kCurrent), -1);
    const std::int32_t expected[] = {81, 80, -1, -1};
    for (std::uint32_t k = 0; k < 4; ++k) EXPECT_EQ(mem_s32(m, older + ss::kSounds + 4 * k), expected[k]) << k;
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"recv", "send", "recv", "send"}));
}

TEST_F(SoundSequencePosting, TheSerialWrapsToOneAtTheLargestTheHandleHolds) {
    // With a shift of 8 the serial has 32 - 8 = 24 bits, so 0xFFFFFF is the last that fits.
    runtime::write_u32(machine_.rdram(), game::g_sound_sequence_serial.address, 0xFFFFFFu);
    const std::int32_t handle = post({1});
    // This handle is 0xFFFFFF00, negative as a signed number; without the cast the right shift
    // would carry the sign down and the comparison would fail.
    EXPECT_EQ(static_cast<std::uint32_t>(handle) >> kShift, 0xFFFFFFu);
    EXPECT_EQ(mem_u32(machine_.rdram(), game::g_sound_sequence_serial.address), 1u);
}

TEST_F(SoundSequencePosting, WithAllSixPendingNothingIsPostedAndTheAnswerIsMinusOne) {
    // The serials run from 7 to 12 here, so good handles stay positive and cannot be mistaken for
    // the -1 of a full pool.
    for (std::uint32_t k = 0; k < ss::kCount; ++k) ASSERT_GE(post({1, 2}), 0);
    const std::uint32_t head = pending_head();
    // Drops the six earlier recv and send pairs, leaving just the refused post in the log.
    calls_.clear();
    EXPECT_EQ(post({3}), game::kNoSoundSequence);
    EXPECT_EQ(pending_head(), head);
    EXPECT_EQ(mem_u32(machine_.rdram(), game::g_sound_sequence_free_list.address + game::guest_list::kHead), 0u);
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"recv", "send"})) << "the lock is given back";
}

TEST_F(SoundSequencePosting, MoreThanFourSoundsKeepTheFirstFour) {
    // One sound more than the node has slots for.
    post({1, 2, 3, 4, 5});
    const std::uint32_t n = pending_head();
    for (std::uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(mem_s32(machine_.rdram(), n + ss::kSounds + 4 * k), static_cast<std::int32_t>(k + 1));
    EXPECT_EQ(mem_s32(machine_.rdram(), n + ss::kCurrent), -1) << "the fifth is not written over the next field";
}

}  // namespace
}  // namespace vehicle_simulation_test
