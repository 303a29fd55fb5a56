// More requests than voices: the allocator's free list, class limits, same-sound limit and
// stealing of the oldest voice of the lowest priority group; the priority groups' chain; and
// the handle registry's serials, 32 nodes and instance chains. The test files each taken
// voice as the engine's start code does (stamp, sound id, class, group).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/sound/engine_instances.h"
#include "game/sound/handle_registry.h"
#include "game/sound/voice_allocation.h"
#include "game/symbols/boot_segment_globals.h"
#include "tests/game/sound/sound_machine.h"

namespace sound_test {
namespace {

using game::SoundEngineInstance;
using I = game::SoundEngineInstance;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

class Voices : public ::testing::Test {
protected:
    explicit Voices(std::uint32_t voices = 4) {
        machine_.start_engine(voices);
        game::init_voice_lists(rdram());
        game::init_handle_pool(rdram());
        limits(voices, voices);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void limits(std::uint8_t class0, std::uint8_t class1) {
        write_u8(rdram(), game::g_sound_engine_option_a.address, class0);
        write_u8(rdram(), game::g_sound_engine_option_b.address, class1);
    }
    // Asks for a voice; a voice given is filed as the start code files it.
    std::int32_t take(std::uint8_t priority, std::uint8_t same, std::uint16_t id, std::uint8_t voice_class = 0,
                      std::uint32_t flags = 0) {
        const std::int32_t index = game::allocate_voice(rdram(), priority, same, id, voice_class);
        if (index < 0) return index;
        const std::uint32_t instance = game::engine_instance(static_cast<std::uint32_t>(index));
        write_u32(rdram(), instance + I::kScript, 0x80300000u);
        write_u32(rdram(), instance + I::kStealPriority, ++stamp_);
        write_u16(rdram(), instance + I::kOwner, id);
        write_u8(rdram(), instance + I::kVoiceClass, voice_class);
        write_u32(rdram(), instance + I::kFlags, flags);
        write_u32(rdram(), instance + I::kHandle, static_cast<std::uint32_t>(index));
        game::insert_priority(rdram(), instance, priority);
        return index;
    }
    std::uint32_t used(int voice_class) {
        return mem_u8(rdram(),
                      voice_class == 0 ? game::g_sound_used_class0.address : game::g_sound_used_class1.address);
    }
    std::uint32_t free_head() { return mem_u8(rdram(), game::g_sound_free_head.address); }

    SoundMachine machine_;
    std::uint32_t stamp_ = 100;
};

// A class at its limit steals its own oldest voice of the lowest group at or below the
// request's priority, even with voices free.
TEST_F(Voices, AClassAtItsLimitStealsItsOldestVoiceThoughVoicesAreFree) {
    limits(2, 4);
    ASSERT_EQ(take(5, 255, 1), 0);
    ASSERT_EQ(take(5, 255, 2), 1);
    ASSERT_EQ(take(3, 255, 3, 1), 2) << "class 1 has room of its own";
    EXPECT_EQ(used(0), 2u);
    EXPECT_EQ(used(1), 1u);
    EXPECT_EQ(take(4, 255, 9), -1) << "no class-0 voice at or below priority 4";
    EXPECT_EQ(take(5, 255, 9), 0) << "the oldest of group 5";
    EXPECT_EQ(used(0), 2u) << "a stolen voice of the same class leaves the count";
    EXPECT_EQ(free_head(), 3u) << "the free voice was not taken";
}

TEST_F(Voices, RefusalsChangeNothing) {
    for (std::uint16_t id = 1; id <= 4; ++id) ASSERT_GE(take(6, 255, id), 0);
    const std::uint32_t before = used(0);
    struct Case {
        const char* name;
        std::uint8_t priority, same;
        std::uint16_t id;
        bool busy;
    };
    for (const Case& c : {Case{"priority below every group", 5, 255, 9, false},
                          Case{"same-sound limit 0", 9, 0, 9, false}, Case{"engine busy", 9, 255, 9, true}}) {
        SCOPED_TRACE(c.name);
        write_u8(rdram(), game::g_sound_engine_busy.address, c.busy ? 1 : 0);
        EXPECT_EQ(game::allocate_voice(rdram(), c.priority, c.same, c.id, 0), -1);
        EXPECT_EQ(used(0), before);
    }
    write_u8(rdram(), game::g_sound_engine_busy.address, 0);
}

// With its same-sound limit reached, a sound takes the oldest of its own copies; a copy that
// is being started is not taken, and a voice being started is never stolen.
TEST_F(Voices, TheSameSoundLimitReusesTheOldestCopy) {
    ASSERT_EQ(take(5, 255, 7), 0);
    ASSERT_EQ(take(5, 255, 7), 1);
    ASSERT_EQ(take(5, 255, 8), 2);
    EXPECT_EQ(take(5, 2, 7), 0) << "two copies play: the older one is reused";
    write_u32(rdram(), game::engine_instance(1) + I::kFlags, 0x2);
    EXPECT_EQ(take(5, 2, 7), 0) << "the copy being started is no candidate";
    EXPECT_EQ(take(5, 3, 7), 3) << "below the limit a free voice is taken";
    write_u32(rdram(), game::engine_instance(2) + I::kFlags, 0x2);
    for (std::uint32_t i : {0u, 3u}) write_u32(rdram(), game::engine_instance(i) + I::kFlags, 0x2);
    EXPECT_EQ(take(9, 255, 11), -1) << "every voice is being started";
}

// Freeing gives a voice back once; a second free changes no list or count. Inserting into the
// same group changes nothing; another group moves the instance, and the chain stays sorted.
TEST_F(Voices, FreesAndGroupMovesKeepListsConsistent) {
    ASSERT_EQ(take(9, 255, 1), 0);
    ASSERT_EQ(take(3, 255, 2), 1);
    ASSERT_EQ(take(6, 255, 3), 2);
    EXPECT_EQ(mem_u16(rdram(), game::g_sound_priority_first.address), 3u);
    const std::uint32_t b = game::engine_instance(1);
    game::insert_priority(rdram(), b, 3);
    EXPECT_EQ(mem_u8(rdram(), b + I::kPriorityGroup), 3u);
    game::insert_priority(rdram(), b, 12);
    EXPECT_EQ(mem_u16(rdram(), game::g_sound_priority_first.address), 6u) << "group 3 emptied and left the chain";
    EXPECT_EQ(take(7, 255, 4), 3);
    EXPECT_EQ(take(7, 255, 5), 2) << "the lowest group is 6 now";

    const std::uint32_t a = game::engine_instance(0);
    game::free_voice(rdram(), a);
    EXPECT_EQ(used(0), 3u);
    EXPECT_EQ(mem_u32(rdram(), a + I::kHandle), kNone);
    write_u32(rdram(), a + I::kHandle, 0);
    game::free_voice(rdram(), a);
    EXPECT_EQ(used(0), 3u) << "a voice already free changes nothing";
    EXPECT_EQ(free_head(), 0u);
    EXPECT_EQ(take(1, 255, 6), 0) << "the one free voice";
    EXPECT_EQ(take(0, 255, 6), -1) << "no free voice and no group at or below 0";
}

class Handles : public Voices {
protected:
    Handles() : Voices(32) {}
    std::uint32_t assign(std::uint32_t index, std::uint32_t serial) {
        write_u32(rdram(), game::g_sound_engine_handle_serial.address, serial);
        const std::uint32_t instance = game::engine_instance(index);
        write_u32(rdram(), instance + I::kHandle, 0x10000u | index);
        return game::assign_instance_handle(rdram(), instance);
    }
    std::uint32_t serial() { return mem_u32(rdram(), game::g_sound_engine_handle_serial.address); }
};

TEST_F(Handles, SerialsSkipHandlesInUseAndWrapPastMinusOne) {
    EXPECT_EQ(assign(0, 5), 5u);
    EXPECT_EQ(assign(1, 6), 6u);
    EXPECT_EQ(assign(2, 8), 8u);
    EXPECT_EQ(assign(3, 5), 7u);
    EXPECT_EQ(serial(), 8u);
    EXPECT_EQ(assign(4, kNone), 0u) << "-1 is never handed out";
    EXPECT_EQ(serial(), 1u);
    EXPECT_EQ(game::find_handle_node(rdram(), 7), mem_u32(rdram(), game::engine_instance(3) + I::kHandleNode));
    EXPECT_EQ(game::find_handle_node(rdram(), 4), 0u);
    EXPECT_EQ(game::find_handle_node(rdram(), 9), 0u);
}

TEST_F(Handles, The33rdHandleIsRefusedButItsSerialIsUsed) {
    for (std::uint32_t i = 0; i < 32; ++i) ASSERT_EQ(assign(i, 100 + i), 100 + i);
    EXPECT_EQ(assign(0, 500), kNone);
    EXPECT_EQ(serial(), 501u);
}

// Unlinking the middle of three keeps the node; unlinking the first moves the node's word to
// the next; unlinking the last frees the node; an instance without a word changes nothing.
TEST_F(Handles, UnlinkingKeepsTheChainAndItsNode) {
    const std::uint32_t handle = assign(0, 40);
    const std::uint32_t node = game::find_handle_node(rdram(), handle);
    const std::uint32_t word[3] = {0x10000u, 0x10001u, 0x10002u};
    for (std::uint32_t k = 1; k < 3; ++k) write_u32(rdram(), game::engine_instance(k) + I::kHandle, word[k]);
    auto link = [&](std::uint32_t k, std::uint32_t next, std::uint32_t previous) {
        write_u32(rdram(), game::engine_instance(k) + I::kNextLink, next);
        write_u32(rdram(), game::engine_instance(k) + I::kPreviousLink, previous);
    };
    link(0, word[1], kNone);
    link(1, word[2], word[0]);
    link(2, kNone, word[1]);
    game::unlink_instance_handle(rdram(), game::engine_instance(1));
    EXPECT_EQ(mem_u32(rdram(), game::engine_instance(0) + I::kNextLink), word[2]);
    EXPECT_EQ(mem_u32(rdram(), game::engine_instance(2) + I::kPreviousLink), word[0]);
    EXPECT_EQ(game::find_handle_node(rdram(), handle), node);
    game::unlink_instance_handle(rdram(), game::engine_instance(0));
    EXPECT_EQ(mem_u32(rdram(), node + 0xC), word[2]) << "the node now names the second";
    EXPECT_EQ(mem_u32(rdram(), game::engine_instance(2) + I::kPreviousLink), kNone);
    EXPECT_EQ(mem_u32(rdram(), game::engine_instance(2) + I::kHandleNode), node);
    game::unlink_instance_handle(rdram(), game::engine_instance(2));
    EXPECT_EQ(game::find_handle_node(rdram(), handle), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_handle_free.address), node) << "first of the free list";
    write_u32(rdram(), game::engine_instance(5) + I::kHandle, kNone);
    const std::uint32_t free_head = mem_u32(rdram(), game::g_sound_handle_free.address);
    game::unlink_instance_handle(rdram(), game::engine_instance(5));
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_handle_free.address), free_head);
}

}  // namespace
}  // namespace sound_test
