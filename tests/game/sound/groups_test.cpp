// Sound data groups: pushing a group registers what it names from the directory and the
// sample table, popping releases it, and a kind-0 group starts songs from its tables.
#include <gtest/gtest.h>

#include "game/sound/sequence_players.h"
#include "game/sound/sound_groups.h"
#include "game/sound/sound_registries.h"
#include "game/symbols/boot_segment_globals.h"
#include "tests/game/sound/sound_machine.h"
#include "tests/support/synthetic_game/sound_data_writer.h"

namespace sound_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u16;
using runtime::mem_u32;
using test_support::GuestImage;
using test_support::SoundDataItem;
using test_support::SoundGroup;

// Guest address of the image that holds the directory, the sample table and the group chain.
constexpr std::uint32_t kBank = 0x80280000u;
constexpr std::uint32_t kSampleData = 0x80340000u;

// Four equal bytes, so a 32-bit read of an item shows its tag at once: 0xA0 reads back as
// 0xA0A0A0A0.
std::vector<std::uint8_t> item_bytes(std::uint8_t tag) { return {tag, tag, tag, tag}; }

// Sets just the id, kind and script list; the caller fills in whatever other lists its group
// needs.
SoundGroup group(std::uint16_t id, std::uint16_t kind, std::vector<std::uint16_t> scripts) {
    SoundGroup g;
    g.id = id;
    g.kind = kind;
    g.scripts = std::move(scripts);
    return g;
}

// The constructor lays out three groups in guest memory but pushes none, so each test decides what
// is on the stack and in which order.
class SoundGroups : public ::testing::Test {
protected:
    SoundGroups() : image_(kBank) {
        machine_.start_engine(4);
        // The four lists serve registries 0 to 3 in that order. Id 999 is left out on purpose,
        // because group 1 names it to show that a missing id is skipped.
        directory_ = test_support::write_directory(
            image_,
            {std::vector<SoundDataItem>{{10, item_bytes(0xA0)}, {11, item_bytes(0xA1)}, {70, item_bytes(0xA7)}},
             std::vector<SoundDataItem>{{5, item_bytes(0xB5)}}, std::vector<SoundDataItem>{{7, item_bytes(0xC7)}},
             std::vector<SoundDataItem>{{9, item_bytes(0xD9), 3}}});
        // The second number is an offset into the sample data. The first use of a sample turns it
        // into an address: 0x10 becomes 0x80340000 + 0x10.
        samples_ = test_support::write_sample_table(image_, {{100, 0x10}, {101, 0x20}});
        SoundGroup music = group(1, 0, {10, 70, 999});
        music.samples = {100, 101};
        music.table1 = {5};
        music.table2 = {7};
        music.table3 = {9};
        // The second entry carries channel 2, which is how its reference 0x11110001 reaches that
        // channel when a song starts.
        music.instruments = {{0x11110000u, 255, 0}, {0x11110001u, 2, 1}};
        music.drums = {{0x22220000u, 255, 0}};
        test_support::SongEntry entry{3, {}};
        // Program 0 on channel 9 is looked up among the drums, not the instruments, so it yields
        // 0x22220000.
        entry.channels[9].program = 0;
        entry.channels[2].program = 5;  // no such program: the channel keeps its reference
        music.songs = {entry};
        SoundGroup effects = group(2, 1, {11});
        effects.records = {200, 201};
        // Group 3 is there for the chain search: it is reached by stepping over the two records
        // before it.
        chain_ = test_support::write_group_chain(image_, {music, effects, group(3, 7, {10})});
        // The writers above fill the image only; guest code sees the data after this copy, so it
        // has to come last.
        image_.write_to(machine_.rdram());
    }

    // Returns 1 when the group went on the stack and 0 when the push was refused.
    std::uint32_t push(std::uint32_t id) {
        return machine_.call()
            .u32(chain_)
            .u32(id)
            .u32(kSampleData)
            .u32(samples_)
            .u32(directory_)
            .call(game::sound_engine_group_push);
    }
    std::uint32_t pop() { return machine_.call().call(game::sound_engine_group_pop); }
    // The second argument is a guest word for a result. It is discarded here, so a test that wants
    // registry 3's parameter makes the call itself with a word of its own.
    std::uint32_t find(runtime::RecompiledFunction routine, std::uint32_t id) {
        return machine_.call().u32(id).u32(machine_.allocate(4)).call(routine);
    }
    // The cast to signed lets a refused start compare equal to -1; a started song gives its
    // handle.
    std::int32_t start_song(std::uint32_t group, std::uint32_t entry) {
        return static_cast<std::int32_t>(
            machine_.call().u32(group).u32(entry).u32(song()).u32(0).call(game::sound_engine_group_start_entry));
    }
    // Builds an empty song at the first call and returns the same address afterwards, so a test
    // can compare a player's song pointer with it. Zero marks it as not built yet.
    std::uint32_t song() {
        if (song_ == 0) {
            GuestImage image(machine_.allocate(0x400));
            song_ = test_support::write_song(image, {});
            image.write_to(machine_.rdram());
        }
        return song_;
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    SoundMachine machine_;
    GuestImage image_;
    std::uint32_t directory_ = 0;
    std::uint32_t samples_ = 0;
    std::uint32_t chain_ = 0;
    std::uint32_t song_ = 0;
};

TEST_F(SoundGroups, APushRegistersEverythingTheGroupNames) {
    EXPECT_EQ(push(1), 1u);
    EXPECT_EQ(mem_s16(rdram(), game::g_sound_group_count.address), 1);
    EXPECT_EQ(mem_u32(rdram(), find(game::sound_registry0_find, 10)), 0xA0A0A0A0u);
    EXPECT_EQ(mem_u32(rdram(), find(game::sound_registry0_find, 70)), 0xA7A7A7A7u);
    EXPECT_EQ(find(game::sound_registry0_find, 999), 0u) << "an id the directory lacks is skipped";
    EXPECT_EQ(find(game::sound_registry0_find, 11), 0u) << "not named by this group";
    EXPECT_EQ(mem_u32(rdram(), find(game::sound_registry1_find, 5)), 0xB5B5B5B5u);
    EXPECT_EQ(mem_u32(rdram(), find(game::sound_registry2_find, 7)), 0xC7C7C7C7u);
    const std::uint32_t parameter = machine_.allocate(4);
    // This lookup has two results: the returned address of the keymap data and the parameter 3,
    // written through the second argument.
    const std::uint32_t keymap = machine_.call().u32(9).u32(parameter).call(game::sound_registry3_find);
    EXPECT_EQ(mem_u32(rdram(), keymap), 0xD9D9D9D9u) << "keymap data after its parameter";
    EXPECT_EQ(mem_u16(rdram(), parameter), 3u);
    // Sample 100 is the first entry of the table, with its address word at +8; sample 101 starts
    // 28 bytes in, with its use count at +2.
    EXPECT_EQ(mem_u32(rdram(), samples_ + 8), kSampleData + 0x10) << "absolute address at the first use";
    EXPECT_EQ(mem_u16(rdram(), samples_ + 28 + 2), 1u) << "sample 101 in use once";
}

// Pushing the same group twice separates counted entries from uncounted ones. Script 11 goes from
// two references to one to none, while record 201 is gone after the first pop, although group 2 is
// still on the stack.
TEST_F(SoundGroups, AKindOneGroupRegistersItsSoundRecordsOnce) {
    EXPECT_EQ(push(2), 1u);
    EXPECT_EQ(push(2), 1u);
    const std::uint32_t record = find(game::sound_record_find, 201);
    ASSERT_NE(record, 0u);
    EXPECT_EQ(runtime::mem_u8(rdram(), record + 9), 31u);
    EXPECT_EQ(pop(), 1u);
    EXPECT_EQ(find(game::sound_record_find, 201), 0u) << "the table keeps no count: one pop removes it";
    EXPECT_NE(find(game::sound_registry0_find, 11), 0u) << "the script keeps its second reference";
    EXPECT_EQ(pop(), 1u);
    EXPECT_EQ(find(game::sound_registry0_find, 11), 0u);
}

// Script 11 belongs to group 2 alone and script 10 to group 1 alone among the groups pushed, so
// what is still registered tells which group was popped.
TEST_F(SoundGroups, GroupsComeOffTheStackLastInFirstOut) {
    push(1);
    push(2);
    EXPECT_EQ(pop(), 1u);
    EXPECT_EQ(find(game::sound_registry0_find, 11), 0u) << "group 2 went first";
    EXPECT_NE(find(game::sound_registry0_find, 10), 0u);
    EXPECT_EQ(pop(), 1u);
    EXPECT_EQ(find(game::sound_registry0_find, 10), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_sample_bank_count.address), 0u) << "no sample in use: the bank goes";
    EXPECT_EQ(pop(), 0u) << "an empty stack";
}

TEST_F(SoundGroups, PushesAreRefusedForUnknownIdsAFullStackAndAStoppedEngine) {
    EXPECT_EQ(push(42), 0u);
    // Writing the count makes the stack look full without 128 real pushes. The refused push must
    // leave it at 128.
    runtime::write_u16(rdram(), game::g_sound_group_count.address, 128);
    EXPECT_EQ(push(1), 0u);
    EXPECT_EQ(mem_s16(rdram(), game::g_sound_group_count.address), 128);
    // The count goes back to 0 so that the next push can be refused only for the stopped engine.
    runtime::write_u16(rdram(), game::g_sound_group_count.address, 0);
    runtime::write_u8(rdram(), game::g_sound_engine_started.address, 0);
    EXPECT_EQ(push(1), 0u);
    EXPECT_EQ(pop(), 0u);
    EXPECT_EQ(start_song(1, 3), -1);
}

// The search has to test for the -1 marker before it compares an id, since the bytes behind the
// marker hold a matching 1.
TEST_F(SoundGroups, TheEndRecordOfAChainIsNeverMatched) {
    GuestImage image(machine_.allocate(0x20));
    const std::uint32_t end = image.s32(-1);
    image.u16(1);  // bytes after the end marker that look like an id
    image.write_to(rdram());
    EXPECT_EQ(machine_.call().u32(1).u32(end).call(game::sound_chain_find), 0u);
    // The first word of a group record is the distance to the next one, so group 3 lies at the
    // chain's start plus the lengths of groups 1 and 2.
    EXPECT_EQ(machine_.call().u32(3).u32(chain_).call(game::sound_chain_find),
              chain_ + 0u + mem_u32(rdram(), chain_) + mem_u32(rdram(), chain_ + mem_u32(rdram(), chain_)));
}

TEST_F(SoundGroups, SampleIdsAreReleasedFromTheLastToTheFirst) {
    // Stands in for the guest routine at this address and records its calls. The second argument
    // is the sample's table offset, not its absolute address.
    test_support::FakeGuestFunction release_hook(0x80014D08u);
    push(1);
    pop();
    ASSERT_EQ(release_hook.calls().size(), 2u);
    EXPECT_EQ(release_hook.calls()[0].args[1], 0x20u) << "sample 101 first";
    EXPECT_EQ(release_hook.calls()[1].args[1], 0x10u);
}

TEST_F(SoundGroups, SongsStartFromTheOldestGroupOfTheirIdAndOnlyFromKindZero) {
    push(1);
    push(2);
    const std::int32_t handle = start_song(1, 3);
    EXPECT_EQ(handle, 0);
    // Handle 0 resolves to player 0, which is why the reads below use the start of the player
    // array without adding an index.
    EXPECT_EQ(machine_.call().u32(static_cast<std::uint32_t>(handle)).call(game::sound_engine_player_lookup), 0u);
    const std::uint32_t player = game::g_sound_engine_players.address;
    EXPECT_EQ(mem_u32(rdram(), player + game::SoundEnginePlayer::kSong), song());
    EXPECT_EQ(mem_u32(rdram(), player + game::SoundEnginePlayer::kReferences + 4 * 2), 0x11110001u)
        << "instrument 1 takes channel 2 at start, and program 5 changes nothing";
    EXPECT_EQ(mem_u32(rdram(), player + game::SoundEnginePlayer::kReferences + 4 * 9), 0x22220000u)
        << "channel 9's program comes from the drum table";
    EXPECT_EQ(start_song(1, 4), -1) << "no such entry";
    EXPECT_EQ(start_song(2, 3), -1) << "a kind-1 group";
    EXPECT_EQ(start_song(9, 3), -1) << "no such group";
}

}  // namespace
}  // namespace sound_test
