// The sprite-descriptor table's run over descriptors set up by hand, with the library's real
// group release and recording update routines: the order routines run in when releases move
// entries, the entries skipped; the image change the update routines use; and the small frame
// routine that runs the table and the object list on request before the views and the render.
#include "game/world/sprite_desc_table.h"

#include <gtest/gtest.h>

#include "game/core_services/sprite_desc_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/sprite_descriptors.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace {

using runtime::mem_u32;
using runtime::write_u32;
using Log = std::vector<std::string>;
namespace sd = game::sprite_desc;

// Routine addresses lie 0x100 apart, so descriptor A's is 0x80290000, B's 0x80290100 and F's
// 0x80290500.
constexpr std::uint32_t kRoutines = 0x80290000u;  // one recording routine per descriptor
// An image id with all bits set marks a descriptor that the run passes over.
constexpr std::uint32_t kNoImage = 0xFFFFFFFFu;

// Fixture whose table, records and release code are real, while the update routines are recorded
// fakes. The log therefore shows which descriptors ran and in what order.
class SpriteDescTableRun : public ::testing::Test {
protected:
    SpriteDescTableRun() {
        test_support::GuestMachine::register_rows(game::sprite_desc_table_rows());
        test_support::GuestMachine::register_rows(game::sprite_descriptor_rows());
        // At the start entry i points at record i, for the full capacity. Tests read any later
        // reordering of the entries as the work of a release.
        for (std::uint32_t i = 0; i < game::kSpriteDescCapacity; ++i)
            write_u32(rdram(), game::g_sprite_desc_table.address + 4 * i, record(i));
        // Six letters are enough for the largest case. The default return of 1 keeps a descriptor
        // alive; a test makes its routine return 0 to have it released.
        for (std::uint32_t k = 0; k < 6; ++k) {
            const std::string name(1, static_cast<char>('A' + k));
            calls_.add(name, kRoutines + 0x100 * k).returns({1});
        }
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    static std::uint32_t record(std::uint32_t i) {
        return game::g_sprite_desc_records.address + game::kSpriteDescRecordBytes * i;
    }
    // Descriptors A, B, ... live in entries 0, 1, ..., each with its own routine.
    void live(std::uint32_t count) {
        // The count alone decides which entries the run looks at, since the table itself is
        // already filled.
        write_u32(rdram(), game::g_sprite_desc_count.address, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            // Zero is simply an id other than kNoImage, so the descriptor is eligible to run.
            write_u32(rdram(), record(i) + sd::kImageId, 0);
            write_u32(rdram(), record(i) + sd::kUpdate, kRoutines + 0x100 * i);
            // A zero link ends the chain, so each descriptor starts as a group of its own.
            write_u32(rdram(), record(i) + sd::kNext, 0);
            // The slot number has to agree with the record's place in the table, here the identity
            // order set by the constructor.
            runtime::write_u16(rdram(), record(i) + sd::kSlot, static_cast<std::uint16_t>(i));
        }
    }
    Log run() {
        calls_.clear();
        machine_.call().call(game::routine::sprite_desc_table_run);
        return calls_.log();
    }
    // Reads past the live count on purpose: a released record stays in the table just beyond the
    // live ones, and the tests check that too.
    std::vector<std::uint32_t> entries(std::uint32_t n) {
        std::vector<std::uint32_t> e;
        for (std::uint32_t i = 0; i < n; ++i) e.push_back(mem_u32(rdram(), game::g_sprite_desc_table.address + 4 * i));
        return e;
    }
    std::uint32_t count() { return mem_u32(rdram(), game::g_sprite_desc_count.address); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(SpriteDescTableRun, NothingRunsWithNoLiveDescriptors) {
    // Three runnable descriptors are set up first, so an empty log can only come from the count.
    live(3);
    write_u32(rdram(), game::g_sprite_desc_count.address, 0);
    EXPECT_TRUE(run().empty());
    // As a signed number this count is -1, which must also mean no entries; read as unsigned it
    // would send the run through the whole table and beyond.
    write_u32(rdram(), game::g_sprite_desc_count.address, 0xFFFFFFFFu);
    EXPECT_TRUE(run().empty());
}

TEST_F(SpriteDescTableRun, AReleasedFirstEntryIsFilledByTheLastWhichRunsNext) {
    live(3);
    // A's release swaps it with the last live entry: C lands in entry 0 and A in entry 2. Entry 0
    // is then visited again, so C runs before B and no descriptor is missed.
    calls_["A"].returns({0});
    EXPECT_EQ(run(), (Log{"A", "C", "B"}));
    EXPECT_EQ(count(), 2u);
    EXPECT_EQ(entries(3), (std::vector<std::uint32_t>{record(2), record(1), record(0)}));
}

TEST_F(SpriteDescTableRun, ReleasingALaterMemberOfAGroupReleasesOnlyItsOwnChain) {
    live(4);
    // Only the tail of the group is released when C returns 0, because the release follows links
    // forward from C and never reaches A. D moves from entry 3 into C's entry 2 and still runs in
    // this pass.
    write_u32(rdram(), record(0) + sd::kNext, record(2));  // A and C form a group, A first
    calls_["C"].returns({0});
    EXPECT_EQ(run(), (Log{"A", "B", "C", "D"}));
    EXPECT_EQ(count(), 3u);
    EXPECT_EQ(entries(4), (std::vector<std::uint32_t>{record(0), record(1), record(3), record(2)}));
}

TEST_F(SpriteDescTableRun, HoldersAndDescriptorsWithoutARoutineAreSkipped) {
    live(4);
    write_u32(rdram(), record(1) + sd::kImageId, kNoImage);
    write_u32(rdram(), record(2) + sd::kUpdate, 0);
    EXPECT_EQ(run(), (Log{"A", "D"}));
    // Skipping is not releasing: B and C stay in the table and in the count.
    EXPECT_EQ(count(), 4u);
}

TEST_F(SpriteDescTableRun, DescriptorsAddedByARoutineRunInTheSamePass) {
    live(2);
    calls_.on("A", [this](std::uint8_t*, runtime::GuestCpuContext*) {
        // With two live descriptors the new one is record 2, given routine 2 + 2 = 4, which is E.
        // The count is written last because the lines before it use the old count to find the
        // record.
        if (count() < 4) {
            write_u32(rdram(), record(count()) + sd::kImageId, 0);
            write_u32(rdram(), record(count()) + sd::kUpdate, kRoutines + 0x100 * (count() + 2));
            write_u32(rdram(), game::g_sprite_desc_count.address, count() + 1);
        }
    });
    EXPECT_EQ(run(), (Log{"A", "B", "E"}));
}

// The third argument picks the path: 1 looks the image up and stores the result in the descriptor,
// 0 hands the descriptor to the bind routine. Both end with the set routine.
TEST_F(SpriteDescTableRun, TheImageChangeBindsOrOnlyLooksTheNameUp) {
    test_support::RecordedCalls image;
    image.add("find", game::routine::image_asset_find, 4).returns({0x80281000u});
    image.add("bind", game::routine::sprite_desc_bind_image, 1);
    image.add("set", game::routine::sprite_set, 1);
    // The lookup's expected last argument, 4, is one less than this count.
    runtime::write_u8(rdram(), game::g_resource_slot_count.address, 5);
    const std::uint32_t d = record(7);
    // The log prints arguments as signed decimals, so addresses from 0x80000000 up appear as
    // negative numbers.
    const auto id = std::to_string(static_cast<std::int32_t>(d));
    machine_.call().u32(d).u32(0x80280000u).u32(1).call(game::routine::sprite_set_image);
    EXPECT_EQ(mem_u32(rdram(), d + sd::kImageId), 0x80280000u);
    EXPECT_EQ(mem_u32(rdram(), d + sd::kWord08), 0x80281000u);
    EXPECT_EQ(image.log(), (Log{"find(" + std::to_string(static_cast<std::int32_t>(0x80280000u)) + "," +
                                    std::to_string(static_cast<std::int32_t>(d + sd::kHandle)) + ",0,4)",
                                "set(" + id + ")"}));
    image.clear();
    machine_.call().u32(d).u32(kNoImage).u32(0).call(game::routine::sprite_set_image);
    EXPECT_EQ(mem_u32(rdram(), d + sd::kImageId), kNoImage);
    EXPECT_EQ(image.log(), (Log{"bind(" + id + ")", "set(" + id + ")"}));
}

TEST(FrameObjectsRunAndRender, RunsWhatItIsAskedThenUpdatesTheViewsAndRenders) {
    test_support::GuestMachine machine;
    test_support::GuestMachine::register_rows(game::sprite_desc_table_rows());
    test_support::RecordedCalls calls;
    calls.add("descriptors", game::routine::sprite_desc_table_run);
    calls.add("objects", game::routine::object_list_run);
    calls.add("views", game::routine::views_update);
    calls.add("render", game::routine::gfx_frame_render, 1);
    struct Case {
        std::uint32_t descriptors, objects;
        Log calls;
    };
    // The values 2 and 3 show that any nonzero argument is a request, not just 1. With both
    // arguments zero the views and the render still run, in that order.
    for (const Case& c :
         {Case{1, 1, {"descriptors", "objects", "views", "render(0)"}}, Case{0, 2, {"objects", "views", "render(0)"}},
          Case{3, 0, {"descriptors", "views", "render(0)"}}, Case{0, 0, {"views", "render(0)"}}}) {
        calls.clear();
        machine.call().u32(c.descriptors).u32(c.objects).call(game::routine::frame_objects_run_and_render);
        EXPECT_EQ(calls.log(), c.calls) << c.descriptors << " " << c.objects;
    }
}

}  // namespace
}  // namespace world_test
