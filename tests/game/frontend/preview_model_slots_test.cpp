// The preview model slots frame by frame against recording fakes of the loaders and scene
// routines: the resets other loaders rely on, the shared resource entries (reuse, a full table,
// the load's arguments), a model's life from request to release on its second undrawn frame, a
// 17th model waiting for an entry, the spare views' hide bits, and the wheel placement with the
// real matrix routines.
#include "game/frontend/preview_model_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace preview_model_slots_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s32;
using runtime::mem_s8;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
namespace ds = game::display_slot;
namespace mre = game::model_resource_entry;

// Drives the preview routines one model and one frame at a time and compares the logged calls and
// the guest memory left behind. The slot, entry and matrix routines run for real, while loading,
// model creation and scene nodes are fakes with fixed handles and node numbers. Slots and entries
// carry over between frames, so a model needs one drawn frame to be requested and another to be
// created before later behaviour can be tested. The vehicle is the model number modulo 13: model
// 14 is vehicle 1, whose resource is 88 + 1 = 89.
constexpr std::uint32_t kPosition = 0x80600000u;
constexpr std::uint32_t kMatrix = 0x80600010u;
constexpr std::uint32_t kWheelTransforms = 0x80601000u;  // 48 bytes per wheel node
constexpr std::uint32_t kWheelData = 0x80602000u;
constexpr std::int16_t kMainNode = 40;
constexpr std::int16_t kSecondNode = 41;
// The four wheels get nodes 50 to 53, apart from 40 and 41, so a logged node number tells which
// node was meant.
constexpr std::int16_t kFirstWheel = 50;

class PreviewModelSlots : public ::testing::Test {
protected:
    PreviewModelSlots() {
        test_support::GuestMachine::register_rows(game::preview_model_slot_rows());
        test_support::GuestMachine::register_rows(game::vector_math_rows());
        calls_.add("load", game::routine::resource_load, 5);
        // The fixed handle 7 can be followed through the logs: ready(7), unload(7) and the third
        // argument of the parts asset call.
        calls_["load"].returns({7});
        calls_.add("bind", game::routine::model_slot_bind, 3);
        calls_.add("ready", game::routine::resource_slot_state_get, 1);
        // Reads the member at the time of the call, so a test can change ready_ between frames.
        calls_.on("ready", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, ready_); });
        calls_.add("unload", game::routine::resource_unload, 1);
        calls_.add("asset release", game::routine::asset_slot_release, 1);
        calls_.add("parts asset", game::routine::asset_name_format_load, 3);
        calls_.add("create", game::routine::vehicle_model_create, 3);
        // Stands in for creation by filling the model record: the main node at +0, the second at
        // +16 and the wheels as 16-bit values at +30, +34, +38 and +42. Code that runs after
        // creation finds its nodes through this record.
        calls_.on("create", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t record = game::model_record(runtime::arg_s32(rdram, ctx, 0));
            write_u32(rdram, record + 0, static_cast<std::uint16_t>(kMainNode));
            write_u32(rdram, record + 16, static_cast<std::uint16_t>(kSecondNode));
            for (std::uint32_t k = 0; k < 4; ++k) write_u16(rdram, record + 30 + 4 * k, kFirstWheel + k);
        });
        calls_.add("set flags", game::routine::scene_node_set_flags, 3);
        calls_.add("clear flags", game::routine::scene_node_clear_flags, 3);
        calls_.add("parts", game::routine::model_parts_apply_by_name, 3);
        calls_.add("palette", game::routine::vehicle_palette_build, 5);
        // The second argument is a pointer, so the log shows the low byte of the colour it points
        // to. That byte is the alpha given to update(): an alpha of 200 for model 14 is logged as
        // colour(14,200).
        calls_.add("colour", game::routine::model_set_colour, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "colour(" + std::to_string(runtime::arg_s32(rdram, ctx, 0)) + "," +
                   std::to_string(mem_u32(rdram, runtime::arg_u32(rdram, ctx, 1)) & 0xFF) + ")";
        });
        calls_.add("transform", game::routine::scene_node_set_transform, 1);
        calls_.add("texture", game::routine::scene_node_set_texture, 3);
        calls_.add("free", game::routine::scene_node_free, 2);
        calls_.add("get transform", game::routine::scene_node_get_transform);
        calls_.on("get transform", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // As the node table answers: no node (-1) has no transform.
            const std::int32_t node = runtime::arg_s32(rdram, ctx, 0);
            // Each wheel node has its own 48-byte transform: node 52 gives kWheelTransforms + 96.
            // The formula fits nodes from kFirstWheel upwards and no others.
            runtime::return_u32(
                ctx, node < 0 ? 0 : kWheelTransforms + 48 * (static_cast<std::uint32_t>(node) - kFirstWheel));
        });
        game::fe_display_slots_reset(rdram(), &machine_.ctx());
        game::fe_model_entries_reset(rdram(), &machine_.ctx());
        // With four views open, views 2 and 3 have hide bits of their own; the spare view test
        // lowers this.
        write_u16(rdram(), game::g_view_count.address, 4);
        write_u8(rdram(), game::g_ram_expanded.address, 1);
        write_u32(rdram(), game::kPreviewModelColour, 0x11223344u);
        // All thirteen vehicles point to the same block of wheel data, so a test can fill it
        // without regard to the vehicle.
        for (std::uint32_t v = 0; v < 13; ++v) write_u32(rdram(), game::kWheelData + 4 * v, kWheelData);
        // Five rows of thirteen scales, all 1, so one changed cell stands out. A view uses row
        // view + 1: view 2 with vehicle 5 reads cell 13 * 3 + 5 = 44.
        for (std::uint32_t i = 0; i < 5 * 13; ++i) {
            write_f32(rdram(), game::kFrontScales + 4 * i, 1.0f);
            write_f32(rdram(), game::kRearScales + 4 * i, 1.0f);
        }
        for (std::uint32_t i = 0; i < 9; ++i) {
            write_f32(rdram(), kMatrix + 4 * i, static_cast<float>(i + 1));
            write_f32(rdram(), game::kIdentityMatrix + 4 * i, i % 4 == 0 ? 1.0f : 0.0f);  // the game's own identity
        }
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    // The arguments go in the order the routine expects. The fixed 1, 2 and 3 come back as the
    // last three arguments of the palette call, and an alpha of 0 means the model is not drawn
    // this frame.
    void update(std::int32_t model, std::int32_t view, std::uint8_t alpha, std::int16_t parts = 0) {
        machine_.call()
            .s32(model)
            .s32(view)
            .u32(1)
            .u32(2)
            .u32(3)
            .s32(parts)
            .u32(kPosition)
            .u32(kMatrix)
            .u32(alpha)
            .call(game::routine::fe_preview_model_update);
    }
    // The log is cleared first, so the result holds the calls of this one frame.
    Log frame(std::int32_t model, std::int32_t view, std::uint8_t alpha) {
        calls_.clear();
        update(model, view, alpha);
        return calls_.log();
    }
    std::uint32_t slot(std::uint32_t model) { return game::display_slot_address(model); }
    std::uint32_t entry(std::uint32_t e) { return game::model_resource_entry_address(e); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    // The state reported for every resource: 0 keeps a model waiting for its read, 1 lets it be
    // created.
    std::uint32_t ready_ = 1;
};

TEST_F(PreviewModelSlots, ResetsGiveEverySlotAndEntryItsEmptyValuesAndNumberTheModelEntries) {
    // Every byte starts as 0x5A, so a field the resets fail to write keeps a value that none of
    // the checks for empty fields accept.
    for (std::uint32_t b = 0; b < game::g_display_slots.width; ++b)
        write_u8(rdram(), game::g_display_slots.address + b, 0x5A);
    for (std::uint32_t b = 0; b < game::g_model_resources.width; ++b) {
        write_u8(rdram(), game::g_model_resources.address + b, 0x5A);
    }
    for (std::uint32_t b = 0; b < 52; ++b) write_u8(rdram(), game::g_model_flags.address + b, 0x5A);
    for (std::uint32_t b = 0; b < game::g_model_entries.width; ++b)
        write_u8(rdram(), game::g_model_entries.address + b, 0x5A);
    const std::uint32_t after_flags = game::g_model_flags.address + 52;
    // The word straight after the 52 model flags; it must survive, which shows that the clearing
    // stops at the last flag.
    const std::uint32_t guard = mem_u32(rdram(), after_flags);
    machine_.call().call(game::routine::fe_display_slots_reset);
    machine_.call().call(game::routine::fe_model_entries_reset);

    for (std::uint32_t m = 0; m < 52; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(mem_u8(rdram(), slot(m) + ds::kCreated), 0);
        EXPECT_EQ(mem_u8(rdram(), slot(m) + ds::kHidden), 1);
        EXPECT_EQ(mem_u8(rdram(), slot(m) + ds::kPartsLoaded), 0);
        EXPECT_EQ(mem_u8(rdram(), slot(m) + ds::kRequested), 0);
        EXPECT_EQ(mem_s32(rdram(), slot(m) + ds::kHandle), -1);
        for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem_u8(rdram(), slot(m) + ds::kColours + i), 0xFF);
        EXPECT_EQ(mem_s32(rdram(), slot(m) + ds::kTexture), -1);
        EXPECT_EQ(mem_f32(rdram(), slot(m) + ds::kFrontScale), -1.0f);
        EXPECT_EQ(mem_f32(rdram(), slot(m) + ds::kRearScale), -1.0f);
        EXPECT_EQ(mem_u8(rdram(), game::g_model_flags.address + m), 0);
    }
    EXPECT_EQ(mem_u32(rdram(), after_flags), guard);
    for (std::uint32_t e = 0; e < 16; ++e) {
        EXPECT_EQ(mem_s32(rdram(), entry(e) + mre::kHandle), -1);
        EXPECT_EQ(mem_u8(rdram(), entry(e) + mre::kRequested), 0);
        EXPECT_EQ(mem_s8(rdram(), entry(e) + mre::kOwner), -1);
    }
    // In these 8-byte records the reset writes just byte 1, the record's own number. The other
    // seven bytes have to keep their 0x5A.
    for (std::uint32_t k = 0; k < 13; ++k) {
        const std::uint32_t record = game::g_model_entries.address + 8 * k;
        EXPECT_EQ(mem_u8(rdram(), record + 1), k);
        for (std::uint32_t b : {0u, 2u, 3u, 4u, 5u, 6u, 7u})
            EXPECT_EQ(mem_u8(rdram(), record + b), 0x5A) << k << "+" << b;
    }
}

TEST_F(PreviewModelSlots, RequestsShareSixteenEntriesAndReuseTheOneAModelAlreadyHolds) {
    const std::uint32_t out = 0x80603000u;
    auto request = [&](std::int32_t model, std::int32_t vehicle) {
        calls_.clear();
        // A marker that shows whether the routine wrote a handle: a refused request must leave it
        // as it is.
        write_u32(rdram(), out, 0xDEADu);
        return machine_.call().s32(model).s32(vehicle).u32(out).call(game::routine::fe_preview_resource_request);
    };
    EXPECT_EQ(request(27, 1), 1u);
    EXPECT_EQ(calls_.log(), (Log{"load(89,1,1,0,0)", "bind(27,1,0)"}));
    EXPECT_EQ(mem_u32(rdram(), out), 7u);
    EXPECT_EQ(mem_s8(rdram(), entry(0) + mre::kOwner), 27);
    EXPECT_EQ(mem_s16(rdram(), game::g_model_resource_handles.address + 2 * 27), 7);

    // A second load would now hand out 9, so the 7 read below proves that the handle came from the
    // entry.
    calls_["load"].returns({9});
    EXPECT_EQ(request(27, 1), 1u);
    EXPECT_EQ(calls_.log(), Log{}) << "a model whose entry has its request made loads nothing again";
    EXPECT_EQ(mem_u32(rdram(), out), 7u);

    // Model 27 holds entry 0, so models 0 to 14 take entries 1 to 15 and fill the table. Model 51
    // then finds neither an entry of its own nor a free one and gets 0.
    for (std::int32_t m = 0; m < 15; ++m) EXPECT_EQ(request(m, m % 13), 1u);
    EXPECT_EQ(request(51, 12), 0u);
    EXPECT_EQ(calls_.log(), Log{}) << "with every entry taken nothing is loaded";
    EXPECT_EQ(mem_u32(rdram(), out), 0xDEADu);

    // Entry 5 is model 4's, one further on than its number because model 27 came first. With the
    // table still full, the request can succeed only by taking this entry again, and vehicle 4
    // loads resource 88 + 4 = 92.
    write_u8(rdram(), entry(5) + mre::kRequested, 0);  // owned but not requested: taken again by its owner
    EXPECT_EQ(request(4, 4), 1u);
    EXPECT_EQ(calls_.log(), (Log{"load(92,1,1,0,0)", "bind(4,4,0)"}));
}

TEST_F(PreviewModelSlots, ReleaseWaitsForTheReadThenUnloadsAndFreesTheEntry) {
    int polls = 0;
    // Replaces the fixture's answer: two polls say not yet and the third says done, so exactly
    // three ready calls must come before the unload.
    calls_.on("ready", [&polls](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        runtime::return_u32(ctx, ++polls == 3 ? 1 : 0);
    });
    // The entry is filled by hand with different numbers for handle and owner, so the log shows
    // that the unload takes the handle (12) and the asset release the model (30).
    write_u32(rdram(), entry(3) + mre::kHandle, 12);
    write_u8(rdram(), entry(3) + mre::kRequested, 1);
    write_u8(rdram(), entry(3) + mre::kOwner, 30);
    calls_.clear();
    machine_.call().s32(29).call(game::routine::fe_preview_resource_release);
    EXPECT_EQ(calls_.log(), Log{}) << "a model without an entry releases nothing";

    machine_.call().s32(30).call(game::routine::fe_preview_resource_release);
    EXPECT_EQ(calls_.log(), (Log{"ready(12)", "ready(12)", "ready(12)", "unload(12)", "asset release(30)"}));
    EXPECT_EQ(mem_s32(rdram(), entry(3) + mre::kHandle), -1);
    EXPECT_EQ(mem_u8(rdram(), entry(3) + mre::kRequested), 0);
    EXPECT_EQ(mem_s8(rdram(), entry(3) + mre::kOwner), -1);
}

TEST_F(PreviewModelSlots, AModelIsRequestedCreatedShownHiddenOnceAndReleasedOnTheSecondUndrawnFrame) {
    // Holds the read open, which separates the frame that requests the model from the frame that
    // creates it.
    ready_ = 0;
    EXPECT_EQ(frame(14, 1, 200), (Log{"load(89,1,1,0,0)", "bind(14,1,0)"}));
    EXPECT_EQ(frame(14, 1, 200), (Log{"ready(7)"})) << "nothing is made before the loader's read is done";
    ready_ = 1;
    // Creation and the first showing happen in one frame. View 1 has bit 1 << 1 = 2, which is
    // passed to the creation, cleared on node 40 and set on node 41. The two groups of four
    // transform lookups are two placements of the wheels, one before and one after the parts,
    // palette, colour and texture are applied.
    EXPECT_EQ(frame(14, 1, 200),
              (Log{"ready(7)", "parts asset(14,1,7)", "create(14,2,0)", "clear flags(40,1,2)", "set flags(41,1,2)",
                   "get transform", "get transform", "get transform", "get transform", "parts(1,1,0)",
                   "palette(14,1,1,2,3)", "colour(14,200)", "transform(40)", "texture(50,0,-1)", "get transform",
                   "get transform", "get transform", "get transform"}));
    // Once the model is set up, a drawn frame just checks the resource and renews colour and
    // transform; the wheels are not placed again.
    EXPECT_EQ(frame(14, 1, 90), (Log{"ready(7)", "colour(14,90)", "transform(40)"}));
    EXPECT_EQ(frame(14, 1, 0), (Log{"set flags(40,0,2)"})) << "the first undrawn frame only hides";
    // The state is read twice although the read is long done, then the resource is unloaded before
    // the node is freed.
    EXPECT_EQ(frame(14, 1, 0), (Log{"ready(7)", "ready(7)", "unload(7)", "asset release(14)", "free(40,1)"}));
    EXPECT_EQ(mem_u8(rdram(), slot(14) + ds::kHidden), 1);
    EXPECT_EQ(mem_u8(rdram(), slot(14) + ds::kCreated), 0);
    EXPECT_EQ(mem_u8(rdram(), slot(14) + ds::kRequested), 0);
    // The record must be cleared as well, since a node number left in it would point to a node
    // that has been freed.
    EXPECT_EQ(mem_u32(rdram(), game::model_record(14)), 0u);
    EXPECT_EQ(frame(14, 1, 0), Log{}) << "a released model stays released";
    // Compares the first call alone, which is enough to show that the release left the model ready
    // to be requested again.
    EXPECT_EQ(frame(14, 1, 255).front(), "load(89,1,1,0,0)") << "drawn again, it is loaded again";
}

TEST_F(PreviewModelSlots, AModelWhoseCreationMadeNoNodesNeverTouchesNodeZero) {
    // Creation now leaves the model record at 0, and a main node of 0 counts as no node. The
    // frames below therefore show no flag, colour, transform or free call, while the resource is
    // still polled and unloaded as usual.
    calls_.on("create", [](std::uint8_t*, runtime::GuestCpuContext*) {});
    update(20, 0, 255);
    EXPECT_EQ(frame(20, 0, 255), (Log{"ready(7)", "parts asset(20,7,7)", "create(20,1,0)", "parts(7,0,0)"}));
    EXPECT_EQ(frame(20, 0, 255), (Log{"ready(7)"}));
    EXPECT_EQ(frame(20, 0, 0), Log{});
    EXPECT_EQ(frame(20, 0, 0), (Log{"ready(7)", "ready(7)", "unload(7)", "asset release(20)"}));
}

TEST_F(PreviewModelSlots, ASeventeenthModelStaysUnrequestedUntilAnEntryIsFreed) {
    // Two drawn frames per model, the first to request it and the second to create it, so all
    // sixteen entries are taken by finished models.
    for (std::int32_t m = 0; m < 16; ++m) {
        update(m, 0, 255);
        update(m, 0, 255);
    }
    EXPECT_EQ(frame(16, 0, 255), Log{});
    EXPECT_EQ(mem_u8(rdram(), slot(16) + ds::kRequested), 0);
    EXPECT_EQ(frame(16, 0, 255), Log{}) << "retried on the next drawn frame";
    // The first undrawn frame hides model 3 and the second releases it, which frees one entry.
    // Model 16 can then take it: 16 - 13 = 3, so it loads resource 88 + 3 = 91.
    update(3, 0, 0);
    update(3, 0, 0);
    EXPECT_EQ(frame(16, 0, 255), (Log{"load(91,1,1,0,0)", "bind(16,3,0)"}));
    EXPECT_EQ(mem_u8(rdram(), slot(16) + ds::kRequested), 1);
}

TEST_F(PreviewModelSlots, SpareViewsUseTheHideBitsOfTheFirstTwoWhenFewerThanThreeViewsAreOpen) {
    struct Case {
        std::int16_t views;
        std::int32_t view;
        std::string hide;
    };
    // With four views open, view 2 hides with 1 << 2 = 4 and view 3 with 1 << 3 = 8. With two open
    // they take the bits of views 0 and 1, which are 1 and 2. The last case shows that view 1
    // keeps its own bit when a single view is open.
    for (const Case& c :
         {Case{2, 2, "set flags(40,0,1)"}, Case{2, 3, "set flags(40,0,2)"}, Case{4, 2, "set flags(40,0,4)"},
          Case{4, 3, "set flags(40,0,8)"}, Case{1, 1, "set flags(40,0,2)"}}) {
        SCOPED_TRACE(c.hide);
        write_u16(rdram(), game::g_view_count.address, static_cast<std::uint16_t>(c.views));
        // Model 5 is used in every case, so its slot and entry are emptied to make it go through
        // request and creation again under the new view count.
        game::fe_display_slots_reset(rdram(), &machine_.ctx());
        game::fe_model_entries_reset(rdram(), &machine_.ctx());
        update(5, c.view, 255);
        update(5, c.view, 255);
        EXPECT_EQ(frame(5, c.view, 0), Log{c.hide});
    }
}

// A wheel whose model had no object definition has no node (-1, refused by the node table) and
// so no transform: it is skipped, and the wheels that have nodes are still placed.
TEST_F(PreviewModelSlots, AWheelWithoutANodeIsSkippedAndTheOthersArePlaced) {
    for (std::uint32_t k = 0; k < 4; ++k) {
        // Wheel k's position is three floats at +112 + 12 * k. The values 10 * k + i differ for
        // every wheel and axis, so a mix-up would show.
        for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram(), kWheelData + 112 + 12 * k + 4 * i, 10.0f * k + i);
        // Wheels 0 and 2 get nodes 50 and 52; wheels 1 and 3 get 0xFFFF, which is -1 as a signed
        // 16-bit node number.
        const std::uint16_t node = k % 2 == 0 ? static_cast<std::uint16_t>(kFirstWheel + k) : 0xFFFFu;
        write_u16(rdram(), game::model_record(18) + 30 + 4 * k, node);
    }
    // Without a main node in the record the routine would place no wheel at all, and the skipped
    // ones would prove nothing.
    write_u32(rdram(), game::model_record(18), static_cast<std::uint16_t>(kMainNode));
    // The view reaches this routine in the saved register s3, not as an argument, so it has to be
    // set before the call.
    machine_.ctx().r[runtime::kS3] = 2;
    machine_.call().s32(18).call(game::routine::fe_preview_wheels_place);
    for (std::uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Offset 36 is the x position, after the nine floats of the 3x3 part. The skipped wheels 1
        // and 3 keep 0 where 10 and 30 would have been written.
        EXPECT_EQ(mem_f32(rdram(), kWheelTransforms + 48 * k + 36), k % 2 == 0 ? 10.0f * k : 0.0f);
    }
}

TEST_F(PreviewModelSlots, WheelsSitOnTheVehiclesWheelDataAndScaleByTheViewsRow) {
    for (std::uint32_t k = 0; k < 4; ++k) {
        for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram(), kWheelData + 112 + 12 * k + 4 * i, 10.0f * k + i);
    }
    const std::uint32_t vehicle = 5;
    write_f32(rdram(), game::kFrontScales + 4 * (13 * 3 + vehicle), 1.5f);  // view 2's row
    // Row 2 belongs to view 1. If the routine picked it for view 2, the rear wheels would come out
    // at 0.75 instead of 1.
    write_f32(rdram(), game::kRearScales + 4 * (13 * 2 + vehicle), 0.75f);  // another view's row: unused
    // The wheels have nodes but the main node is still missing, so the first call below must do
    // nothing and the second, after the main node is set, must place them.
    for (std::uint32_t k = 0; k < 4; ++k) write_u16(rdram(), game::model_record(18) + 30 + 4 * k, kFirstWheel + k);
    machine_.ctx().r[runtime::kS3] = 2;
    machine_.call().s32(18).call(game::routine::fe_preview_wheels_place);
    EXPECT_EQ(mem_f32(rdram(), kWheelTransforms + 36), 0.0f) << "a record without nodes is left alone";
    write_u32(rdram(), game::model_record(18), static_cast<std::uint16_t>(kMainNode));
    machine_.call().s32(18).call(game::routine::fe_preview_wheels_place);
    for (std::uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const std::uint32_t t = kWheelTransforms + 48 * k;
        EXPECT_EQ(mem_f32(rdram(), t + 36), 10.0f * k);
        // The height is raised by 1.25 over the wheel data while x and z are taken as they are:
        // wheel 2 has 21 and ends at 22.25.
        EXPECT_EQ(mem_f32(rdram(), t + 40), (10.0f * k + 1.0f) + 1.25f);
        EXPECT_EQ(mem_f32(rdram(), t + 44), 10.0f * k + 2.0f);
        // Wheels 0 and 1 use the front scale and wheels 2 and 3 the rear one. The 3x3 part must be
        // the identity times that scale, so 1.5 or 1 stands at elements 0, 4 and 8.
        const float scale = k < 2 ? 1.5f : 1.0f;
        for (std::uint32_t i = 0; i < 9; ++i) {
            EXPECT_EQ(mem_f32(rdram(), t + 4 * i), i % 4 == 0 ? scale : 0.0f) << "element " << i;
        }
    }
}

TEST_F(PreviewModelSlots, ATyreScaleChangeOfTheViewsRowReplacesTheWheelsInTheSameFrame) {
    update(9, 1, 255);
    update(9, 1, 255);
    // The steady frame to compare with: three calls and no transform lookup, so the wheels are
    // left where they are.
    EXPECT_EQ(frame(9, 1, 255), (Log{"ready(7)", "colour(9,255)", "transform(40)"}));
    // Changes the cell of view 1 and vehicle 9, 13 * 2 + 9 = 35. The very next frame has to look
    // up all four wheel transforms again, and afterwards rear wheel 3 has the scale 2 while front
    // wheel 1 stays at 1.
    write_f32(rdram(), game::kRearScales + 4 * (13 * 2 + 9), 2.0f);
    EXPECT_EQ(frame(9, 1, 255), (Log{"ready(7)", "colour(9,255)", "transform(40)", "get transform", "get transform",
                                     "get transform", "get transform"}));
    EXPECT_EQ(mem_f32(rdram(), kWheelTransforms + 48 * 3), 2.0f);
    EXPECT_EQ(mem_f32(rdram(), kWheelTransforms + 48 * 1), 1.0f);
    write_f32(rdram(), game::kRearScales + 4 * (13 * 3 + 9), 3.0f);  // another view's row
    // Three calls are the steady frame again: a change in view 2's row does not move the wheels of
    // a model shown in view 1.
    EXPECT_EQ(frame(9, 1, 255).size(), 3u);
}

}  // namespace
}  // namespace preview_model_slots_test
