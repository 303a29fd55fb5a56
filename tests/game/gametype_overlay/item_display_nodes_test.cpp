// The vehicle's item display frame by frame on the real scene-node table, matrix routines and
// random generator: the records the table holds after each frame are what is judged (which
// records are live, their kinds, colours, transforms and view-hide bits), not the calls made.
// The vehicle is reset by the real per-vehicle reset and its extra object made by the real attach
// through the real model part node creation.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/gametype_overlay/item_display.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/render/trigonometry.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system_services/scene/transform_slots.h"
#include "game/system_services/scene/vehicle_part_nodes.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
// Named, not anonymous: the test sources are built as one unit beside the call-log tests.
namespace item_display_on_scene_nodes {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace ov = game::overlay_vehicle;
namespace sn = game::scene_node;

// Puts a body node and the vehicle's item node into an emptied scene-node table, runs display
// frames and reads the result back from the table, the part rows and the built-kind byte. A test
// picks the held kind, and where needed the fire counter, camera or out-of-play flag, before it
// runs a frame. The built kind records which parts were made last, so what a frame frees or makes
// depends on the frames before it.
constexpr std::uint32_t kVehicle = 1;
// A transform is nine matrix floats followed by the position at byte 36, 48 bytes in all.
constexpr std::uint32_t kBodyTransform = core_services_test::kScratch;
constexpr std::uint32_t kDefinitionBase = 0x0D0;  // part n is made from definition handle 0xD0 + n
constexpr std::uint32_t kItemHandleBase = 0x500;  // the item model of kind k has handle 0x500 + k
constexpr std::uint32_t kPartColour = 0x808080A0u;
// One hide bit for each of four views. A node counts as hidden everywhere only when all four are
// set.
constexpr std::uint32_t kAllHidden = 0xFu << sn::kViewHideShift;

class ItemDisplayOnSceneNodes : public OverlayTest {
protected:
    ItemDisplayOnSceneNodes() {
        for (runtime::GuestFunctionRows rows :
             {game::item_display_rows(), game::transform_slot_rows(), game::trigonometry_rows()})
            test_support::GuestMachine::register_rows(rows);
        runtime::register_function(game::routine::model_part_node_create, game::model_part_node_create);
        // An empty table with no root, so that the number of live records is exactly what the
        // fixture and the test have made.
        write_u32(rdram(), game::g_scene_node_count.address, 0);
        write_u16(rdram(), game::g_scene_root.address, 0xFFFFu);
        set_players(2);
        // Two frames of 0.25 s make up the 0.5 s flash set below; the flash test counts its frames
        // on this.
        write_f32(rdram(), game::g_frame_seconds.address, 0.25f);
        for (std::uint32_t k = 0; k < 7; ++k)
            write_u32(rdram(), game::g_overlay_b_object_defs_b.address + 4 * k, kDefinitionBase + k);
        // Handles are 16-bit entries starting at number 216, one for each of the kinds 0 to 7.
        // Kind 8, the basic item, is given none.
        for (std::uint32_t k = 0; k < 8; ++k)
            write_u16(rdram(), game::g_object_handle_table.address + 2 * (216 + k),
                      static_cast<std::uint16_t>(kItemHandleBase + k));
        write_u32(rdram(), game::kOverlayBFlashPartColour, kPartColour);
        write_u32(rdram(), v() + ov::kColour, 0x11223344u);
        // 0xFF reads as view -1, no own view, so no view bit is set on the item unless a test asks
        // for it.
        write_u8(rdram(), v() + game::vehicle::kOwnView, 0xFF);
        write_f32(rdram(), game::kOverlayBKind1FlashTime, 0.5f);
        write_f32(rdram(), game::kOverlayBKind0FlashTime, 0.5f);
        write_f32(rdram(), game::kOverlayBKind0StepTime, 0.25f);
        write_f32(rdram(), game::kOverlayBKind0FirstStep, 0.25f);
        write_f32(rdram(), game::kOverlayBKind1FirstScale, 1.0f);
        write_f32(rdram(), game::kOverlayBKind1SecondScale, 1.0f);
        write_f32(rdram(), game::kOverlayBKind0PartScale, 1.0f);
        // The body: a node of its own whose transform is the identity at (10, 20, 30).
        for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram(), kBodyTransform + 4 * k, k % 4 == 0 ? 1.0f : 0.0f);
        set_vec(kBodyTransform + 36, {10, 20, 30});
        // The body has to exist and be entered in the model record before the attach below, which
        // hangs the item node under it.
        body_ = game::guest_scene_node_create(rdram(), 0x77, kBodyTransform, game::kNoNode, 0);
        write_u32(rdram(), game::model_record(kVehicle), static_cast<std::uint32_t>(body_));
        // Starts the object with no node, so a nonnegative number read back afterwards must come
        // from the attach.
        write_u16(rdram(), object() + 0x06, 0xFFFF);
        call().u32(kVehicle).call(game::routine::overlay_b_vehicle_object_attach);
        item_ = mem_s16(rdram(), object() + 0x06);
        call().u32(kVehicle).call(game::routine::overlay_b_vehicle_reset);
    }
    std::uint32_t v() const { return vehicle(kVehicle); }
    std::uint32_t object() const { return v() + 0x2F0; }
    void hold(std::uint8_t kind) { write_u8(rdram(), v() + ov::kItemKind, kind); }
    void fire_counter(std::uint8_t value) { write_u8(rdram(), v() + ov::kCountdown, value); }
    // The routine takes the object inside the vehicle record, at 0x2F0, and not the vehicle
    // itself.
    void frame(std::uint32_t run = 1) { call().u32(object()).u32(run).call(game::routine::overlay_b_func_8038AA8C); }
    std::uint8_t built() { return mem_u8(rdram(), game::g_overlay_b_kind_built.address + kVehicle); }

    // The live records of the table.
    std::set<std::int32_t> live() {
        std::set<std::int32_t> nodes;
        // A freed record keeps its place in the table with kind -1, so the table's count alone
        // would be too high after a kind change.
        for (std::int32_t n = 0; n < mem_s32(rdram(), game::g_scene_node_count.address); ++n)
            if (game::guest_scene_node_kind(rdram(), n) != -1) nodes.insert(n);
        return nodes;
    }
    // Part rows hold node numbers as signed words, with -1 for no node.
    std::vector<std::int32_t> row_nodes(std::uint32_t row, std::uint32_t count) {
        std::vector<std::int32_t> nodes;
        for (std::uint32_t n = 0; n < count; ++n) nodes.push_back(mem_s32(rdram(), row + 4 * n));
        return nodes;
    }
    std::vector<std::int32_t> kind0_nodes() {
        std::vector<std::int32_t> nodes = row_nodes(game::overlay_b_kind0_row(kVehicle), 5);
        // The sixth node does not follow the first five: five node words (0x14 bytes) and five
        // transforms of 48 (0xF0) come first, which gives 0x104. Its transform follows at 0x108.
        nodes.push_back(mem_s32(rdram(), game::overlay_b_kind0_row(kVehicle) + 0x104));
        return nodes;
    }
    std::uint32_t flags(std::int32_t node) { return game::guest_scene_node_flags(rdram(), node); }
    bool hidden_everywhere(std::int32_t node) { return (flags(node) & kAllHidden) == kAllHidden; }
    // Not the opposite of hidden_everywhere: a node hidden in one view, or flagged as not drawn,
    // satisfies neither.
    bool shown_everywhere(std::int32_t node) { return (flags(node) & (kAllHidden | sn::kNotDrawn)) == 0; }
    std::uint32_t node_word(std::int32_t node, std::uint32_t field) {
        return mem_u32(rdram(), game::scene_node_address(node) + field);
    }

    std::int32_t body_ = -1;
    std::int32_t item_ = -1;
};

TEST_F(ItemDisplayOnSceneNodes, TheItemNodeHangsUnderTheBodyAndTheBasicItemHidesItWithNoParts) {
    ASSERT_GE(item_, 0);
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(body_) + sn::kFirstChild), item_);
    // The attach makes the item with kind 0's model, before any kind is held.
    EXPECT_EQ(game::guest_scene_node_kind(rdram(), item_), static_cast<std::int16_t>(kItemHandleBase));
    EXPECT_EQ(built(), game::kNoKindBuilt);
    const std::set<std::int32_t> before = live();
    hold(8);
    frame();
    EXPECT_EQ(built(), 8);
    EXPECT_EQ(live(), before) << "the basic item builds nothing";
    // The item is hidden by its view bits and its record stays, since the same node is used again
    // for the next kind.
    EXPECT_TRUE(hidden_everywhere(item_));
    // The item takes the vehicle's colour, unlike the parts, which are coloured from the part
    // colour.
    EXPECT_EQ(node_word(item_, sn::kColour), 0x11223344u);
}

TEST_F(ItemDisplayOnSceneNodes, KindOneToZeroFreesFiveRecordsAndFillsSixWithTheNewParts) {
    hold(1);
    frame();
    const std::vector<std::int32_t> kind1 = row_nodes(game::overlay_b_kind1_row(kVehicle), 5);
    const std::set<std::int32_t> with_kind1 = live();
    // The body and the item, plus five parts.
    EXPECT_EQ(with_kind1.size(), 2u + 5u);
    for (std::uint32_t n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(with_kind1.count(kind1[n]));
        EXPECT_EQ(game::guest_scene_node_kind(rdram(), kind1[n]), static_cast<std::int16_t>(kDefinitionBase + n));
        // The low byte A0 comes from kPartColour, the three colour bytes do not.
        EXPECT_EQ(node_word(kind1[n], sn::kColour), 0xFFFF2BA0u) << "yellow with the part colour's alpha";
        EXPECT_TRUE(hidden_everywhere(kind1[n]));
    }
    // The item changes its model in place; the node number is the one from the attach.
    EXPECT_EQ(game::guest_scene_node_kind(rdram(), item_), static_cast<std::int16_t>(kItemHandleBase + 1));
    EXPECT_TRUE(shown_everywhere(item_));

    hold(0);
    frame();
    EXPECT_EQ(built(), 0);
    // The old row has to go back to -1, because its node numbers now belong to the new parts and a
    // second free would remove those.
    for (std::int32_t w : row_nodes(game::overlay_b_kind1_row(kVehicle), 5)) EXPECT_EQ(w, -1);
    const std::vector<std::int32_t> kind0 = kind0_nodes();
    const std::set<std::int32_t> with_kind0 = live();
    EXPECT_EQ(with_kind0.size(), 2u + 6u) << "five freed, six made";
    // The five freed records are taken again first, then one more.
    std::set<std::int32_t> reused(kind0.begin(), kind0.begin() + 5);
    EXPECT_EQ(reused, std::set<std::int32_t>(kind1.begin(), kind1.end()));
    const std::uint32_t row = game::overlay_b_kind0_row(kVehicle);
    for (std::uint32_t n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(with_kind0.count(kind0[n]));
        // The first five parts use definitions 0 to 4 and the sixth uses 6, so 0xD5 is not
        // expected here.
        EXPECT_EQ(game::guest_scene_node_kind(rdram(), kind0[n]),
                  static_cast<std::int16_t>(kDefinitionBase + (n < 5 ? n : 6)));
        EXPECT_EQ(node_word(kind0[n], sn::kColour), kPartColour);
        EXPECT_TRUE(hidden_everywhere(kind0[n]));
        // The node points at the transform inside the row, so animating the row moves the node
        // with no further copy.
        const std::uint32_t transform = n < 5 ? row + 0x14 + 48 * n : row + 0x108;
        EXPECT_EQ(node_word(kind0[n], sn::kTransform), transform);
        expect_vec(get_vec(transform + 36), {10, 20, 30});  // animated in the same call: on the body
    }
    EXPECT_EQ(game::guest_scene_node_kind(rdram(), item_), static_cast<std::int16_t>(kItemHandleBase));
}

TEST_F(ItemDisplayOnSceneNodes, AFlashShowsTheFirstPartAndTwoNeighboursOnFireCountersSixAndFive) {
    hold(1);
    frame();
    const std::vector<std::int32_t> parts = row_nodes(game::overlay_b_kind1_row(kVehicle), 5);
    for (std::uint8_t counter : {6, 5}) {
        SCOPED_TRACE(static_cast<int>(counter));
        // Hides all parts again in all four views, so that those shown after counter 5 were shown
        // by that frame and not left from counter 6.
        for (std::int32_t p : parts) game::guest_scene_node_set_flags(rdram(), p, 1, 15);
        fire_counter(counter);
        frame();
        std::vector<std::uint32_t> shown;
        for (std::uint32_t n = 0; n < 5; ++n)
            if (shown_everywhere(parts[n])) shown.push_back(n);
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0], 0u);
        // Parts n and the one after it in 1, 2, 3, 4, 1.
        const bool neighbours = shown[2] == shown[1] + 1 || (shown[1] == 1 && shown[2] == 4);
        EXPECT_TRUE(neighbours) << shown[1] << " and " << shown[2];
        for (std::uint32_t n : shown) {
            // Part 0 is shown in every flash and is left out of the check that a part's matrix has
            // changed.
            if (n == 0) continue;
            // Turned and sized: the matrix is no longer the body's.
            EXPECT_NE(mem_f32(rdram(), game::overlay_b_kind1_row(kVehicle) + 0x14 + 48 * n), 1.0f);
        }
    }
    // A counter of 4 starts no new flash, so the one begun at counter 5 runs out: its first frame
    // adds no time, and the next two bring it to 0.25 and 0.5 s.
    fire_counter(4);
    frame();  // 0.25 s into the flash
    EXPECT_TRUE(shown_everywhere(parts[0]));
    frame();  // 0.5 s: the flash ends
    for (std::int32_t p : parts) EXPECT_TRUE(hidden_everywhere(p));
}

TEST_F(ItemDisplayOnSceneNodes, TheOwnViewHidesTheItemInThatViewOnlyUnlessTheCameraIsOutside) {
    hold(4);
    struct Case {
        std::int8_t view;
        std::uint8_t camera;
        std::uint32_t hidden_views;
    };
    // The hidden bit is 1 shifted by the view: view 1 gives 0x2 and view 3 gives 0x8. The cases
    // share one item, so each also proves that the bit from the case before was cleared.
    for (const Case& c : {Case{1, 0, 0x2}, Case{3, 1, 0x8}, Case{1, 2, 0}, Case{-1, 0, 0}}) {
        // Makes a different label for each case: 10, 31, 12 and -10.
        SCOPED_TRACE(c.view * 10 + c.camera);
        write_u8(rdram(), v() + game::vehicle::kOwnView, static_cast<std::uint8_t>(c.view));
        write_u8(rdram(), v() + game::vehicle::kCameraMode, c.camera);
        frame();
        EXPECT_EQ(flags(item_) & (kAllHidden | sn::kNotDrawn), c.hidden_views << sn::kViewHideShift);
    }
}

TEST_F(ItemDisplayOnSceneNodes, OutOfPlayFreesThePartsDropsToTheBasicItemAndStopsDrawingTheItem) {
    hold(0);
    // A count other than -1, so that the drop to the basic item is seen to change it.
    write_u8(rdram(), v() + ov::kItemUses, 3);
    frame();
    // Body, item and the six parts of kind 0.
    ASSERT_EQ(live().size(), 8u);
    write_u8(rdram(), race(kVehicle) + game::overlay_race::kOutOfPlay, 1);
    frame();
    EXPECT_EQ(live(), (std::set<std::int32_t>{body_, item_}));
    for (std::int32_t w : kind0_nodes()) EXPECT_EQ(w, -1);
    // Out of play uses the not-drawn flag, which applies to all views at once, and keeps the
    // item's record for the return.
    EXPECT_NE(flags(item_) & sn::kNotDrawn, 0u);
    EXPECT_EQ(mem_u8(rdram(), v() + ov::kItemKind), 8);
    EXPECT_EQ(runtime::mem_s8(rdram(), v() + ov::kItemUses), -1);
    // Back in play, the basic item: the built kind was left at 0, whose nodes are all gone.
    write_u8(rdram(), race(kVehicle) + game::overlay_race::kOutOfPlay, 0);
    frame();
    // This frame changes from built kind 0 to 8 with a row that is already all -1, and must not
    // take the body or the item for one of the old parts.
    EXPECT_EQ(live(), (std::set<std::int32_t>{body_, item_}));
    EXPECT_EQ(built(), 8);
}

}  // namespace item_display_on_scene_nodes
}  // namespace gametype_overlay_test
