// The vehicle's item display frame by frame, with recording fakes for the scene-node and matrix
// routines and the real node frees of the overlay: the extra object made once, kind changes that
// free the old parts and build the new ones in the same call, the basic item hidden, the flashes
// that start on fire counters 6 and 5, kind 0's image steps, the own-view rule, and the drop to the
// basic item when the vehicle goes out of play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "game/core_services/game_objects.h"
#include "game/gametype_overlay/item_display.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
namespace {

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

// Nine matrix floats stand here, then the translation at +36. The body lookup is faked to return
// this address, so parts that follow the body must end up at the translation written there.
constexpr std::uint32_t kBody = core_services_test::kScratch;  // the body node's transform
constexpr std::uint32_t kItemNode = 33;
constexpr std::uint32_t kBodyNode = 12;
constexpr std::uint32_t kVehicle = 1;
// Nodes made by a build are numbered upwards from here, so part k of a build is node 100 + k and
// the tests can name a part by its node number.
constexpr std::uint32_t kFirstPartNode = 100;

// Sets up guest memory for vehicle 1 as if its object were already attached and no parts were
// built. A test picks a kind with hold(), runs the display routine once with frame(), then checks
// the log of that single call together with the vehicle's row in guest memory.
class ItemDisplay : public OverlayTest {
protected:
    ItemDisplay() {
        test_support::GuestMachine::register_rows(game::item_display_rows());
        set_players(2);
        set_frame_seconds(0.25f);
        record_node_calls(kFirstPartNode);
        calls_.add("body", game::routine::scene_node_get_transform, 1).returns({kBody});
        calls_.add("kind", game::routine::scene_node_set_kind, 2);
        calls_.add("place", game::routine::scene_node_set_transform, 3);
        calls_.add("texture", game::routine::scene_node_set_texture, 3);
        calls_.add("turn", game::routine::mat3_rotate_z, 0);
        calls_.add("scale", game::routine::mat3_scale, 0);
        // The range arrives in f12 and the result goes back in f0. The fake reads fraction_ at
        // each call, so a test can change the draw between frames. It logs an empty string, which
        // frame() strips.
        calls_.add("rand", game::routine::rand_float, [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::set_fpr_float(*ctx, 0, runtime::fpr_float(*ctx, 12) * fraction_);
            return std::string();
        });
        calls_.add("create", game::routine::model_part_node_create, 4).returns({kItemNode});
        // Seven definitions valued 0xD0 to 0xD6. Each has its own value so that the log shows
        // which one a node came from: the seventh is 0xD6 = 214, the "add(214," of the kind change
        // test.
        for (std::uint32_t k = 0; k < 7; ++k)
            write_u32(rdram(), game::g_overlay_b_object_defs_b.address + 4 * k, 0xD0 + k);
        // Entry 216 holds 0x500 = 1280, which is the number expected both when the object is
        // created and when its node is set to kind 0.
        for (std::uint32_t k = 0; k < 8; ++k)
            write_u16(rdram(), game::g_object_handle_table.address + 2 * (216 + k),
                      static_cast<std::uint16_t>(0x500 + k));
        write_u32(rdram(), game::kOverlayBFlashPartColour, 0x808080A0u);
        write_u32(rdram(), v() + ov::kColour, 0x11223344u);
        // 0xFF reads as -1 in a signed byte: no view counts as the vehicle's own, so the own-view
        // rule stays out of the other tests.
        write_u8(rdram(), v() + game::vehicle::kOwnView, 0xFF);
        write_u32(rdram(), game::model_record(kVehicle), kBodyNode);
        write_u32(rdram(), game::model_record(kVehicle) + 0x18, kItemNode);
        // The object's half-words at +0x06 and +0x08 are its node and its vehicle number. A node
        // of -1 there means that nothing is attached yet.
        write_u16(rdram(), object() + 0x06, kItemNode);
        write_u16(rdram(), object() + 0x08, kVehicle);
        // Identity rotation: elements 0, 4 and 8 of the nine are 1.
        for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram(), kBody + 4 * k, k % 4 == 0 ? 1.0f : 0.0f);
        set_vec(kBody + 36, {10, 20, 30});
        // These times are whole multiples of the 0.25 frame, so timers add up exactly in floats: a
        // flash of 0.5 lasts two frames and an image step takes one.
        write_f32(rdram(), game::kOverlayBKind1FlashTime, 0.5f);
        write_f32(rdram(), game::kOverlayBKind0FlashTime, 0.5f);
        write_f32(rdram(), game::kOverlayBKind0StepTime, 0.25f);
        write_f32(rdram(), game::kOverlayBKind0FirstStep, 0.25f);
        // As the vehicle reset leaves them: nothing built, no nodes.
        write_u8(rdram(), game::g_overlay_b_kind_built.address + kVehicle, 9);
        // A row starts with five node words (0x14 bytes), then five 48-byte matrices, which end at
        // 0x14 + 0xF0 = 0x104. Kind 0 keeps its sixth node there, with that node's matrix at
        // 0x108. Kind 1 has its flash flag and timer at 0x104 and 0x108 instead.
        for (std::uint32_t n = 0; n < 5; ++n) {
            write_u32(rdram(), game::overlay_b_kind1_row(kVehicle) + 4 * n, 0xFFFFFFFFu);
            write_u32(rdram(), game::overlay_b_kind0_row(kVehicle) + 4 * n, 0xFFFFFFFFu);
        }
        write_u32(rdram(), game::overlay_b_kind0_row(kVehicle) + 0x104, 0xFFFFFFFFu);
    }
    std::uint32_t v() const { return vehicle(kVehicle); }
    std::uint32_t object() const { return v() + 0x2F0; }
    void hold(std::uint8_t kind) { write_u8(rdram(), v() + ov::kItemKind, kind); }
    // Clearing first makes the log cover this one call. The routine is called directly with the
    // object, not through the pointer stored in the object, which the attach test checks.
    Log frame(std::uint32_t run_flag = 1) {
        calls_.clear();
        call().u32(object()).u32(run_flag).call(game::routine::overlay_b_func_8038AA8C);
        Log log = calls_.log();
        log.erase(std::remove(log.begin(), log.end(), std::string()), log.end());
        return log;
    }
    // Counts by prefix, so the text chosen sets the scope: "free(" takes in every free, "show(10"
    // nodes 100 to 109, and "free(100)" a single node.
    static std::size_t lines(const Log& log, const std::string& prefix) {
        return static_cast<std::size_t>(
            std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    std::uint8_t built() { return mem_u8(rdram(), game::g_overlay_b_kind_built.address + kVehicle); }

    float fraction_ = 0.5f;
};

TEST_F(ItemDisplay, TheExtraObjectIsAttachedOnce) {
    // Undoes the constructor's attached state; with a node already in place the routine would
    // return without making anything.
    write_u16(rdram(), object() + 0x06, 0xFFFF);
    write_u8(rdram(), race(kVehicle) + game::overlay_race::kModel, 2);
    write_f32(rdram(), game::g_frame_elapsed.address, 7.5f);
    calls_.clear();
    call().u32(kVehicle).call(game::routine::overlay_b_vehicle_object_attach);
    // The offset address is 156 + 24 bytes into the table: one 156-byte row on, then model 2 times
    // 12 bytes per vector. The logged call shows four arguments, so the rest are read from the
    // recorded call below.
    EXPECT_EQ(calls_.log(),
              (Log{"create(1280,15," + std::to_string(kBodyNode) + ",8192)",
                   "place(" + std::to_string(kItemNode) + "," +
                       std::to_string(static_cast<std::int32_t>(game::kOverlayBItemOffsets + 156 + 24)) + ",0)"}));
    const auto& made = calls_["create"].calls().back();
    EXPECT_EQ(made.args[4], kVehicle);  // model number, part -1, race flag 1
    EXPECT_EQ(made.args[5], 0xFFFFFFFFu);
    EXPECT_EQ(made.args[6], 1u);
    EXPECT_EQ(mem_s16(rdram(), object() + 0x06), static_cast<std::int16_t>(kItemNode));
    EXPECT_EQ(mem_s16(rdram(), object() + 0x08), static_cast<std::int16_t>(kVehicle));
    // The attach stores the display routine in the object, so this must stay the same routine that
    // frame() calls.
    EXPECT_EQ(mem_u32(rdram(), object() + 0x14), game::routine::overlay_b_func_8038AA8C);
    EXPECT_EQ(mem_f32(rdram(), object() + 0x10), 7.5f);
    EXPECT_EQ(mem_u32(rdram(), game::model_record(kVehicle) + 0x18), kItemNode);
    // The first call has stored node 33 in the object, so a second one must find it and call
    // nothing.
    calls_.clear();
    call().u32(kVehicle).call(game::routine::overlay_b_vehicle_object_attach);
    EXPECT_TRUE(calls_.log().empty());
}

TEST_F(ItemDisplay, TheBasicItemAfterAResetHidesTheNodeAndBuildsNothing) {
    hold(8);
    const Log log = frame();
    // The whole log is compared, so an extra free, add or show would fail here. The last argument,
    // 15, has the low four bits set, one for each view.
    EXPECT_EQ(log, (Log{"colour(33,11223344)", "body(12)", "hide(33,1,15)"}));
    EXPECT_EQ(built(), 8);
}

TEST_F(ItemDisplay, AChangeFromKindOneToZeroFreesFiveAndBuildsSixNodesInOneCall) {
    hold(1);
    // This frame builds kind 1 as nodes 100 to 104, the five that the change must free.
    frame();
    EXPECT_EQ(built(), 1);
    EXPECT_EQ(mem_s32(rdram(), game::overlay_b_kind1_row(kVehicle)), static_cast<std::int32_t>(kFirstPartNode));
    hold(0);
    const Log log = frame();
    EXPECT_EQ(lines(log, "free("), 5u);
    // Checked node by node, since a count of five alone would also pass if one node were freed
    // twice and another left.
    for (std::uint32_t n = 0; n < 5; ++n) EXPECT_EQ(lines(log, "free(" + std::to_string(kFirstPartNode + n) + ")"), 1u);
    EXPECT_EQ(lines(log, "add("), 6u);
    EXPECT_EQ(lines(log, "add(214,"), 1u);  // part 5 from the seventh definition
    // Part 5 is node 105 although kind 1 had already used 100 to 104: the numbers start again at
    // 100 for this build.
    EXPECT_EQ(lines(log, "colour(" + std::to_string(kFirstPartNode + 5) + ",808080A0)"), 1u);
    EXPECT_EQ(lines(log, "kind(33,1280)"), 1u);
    EXPECT_EQ(built(), 0);
    // The freed row must go back to -1, or a later change would free the same nodes again.
    EXPECT_EQ(mem_s32(rdram(), game::overlay_b_kind1_row(kVehicle)), -1);
    // Animated in the same call: part 5 is scaled by its size, and every part follows the body.
    EXPECT_EQ(lines(log, "scale"), 1u);
    // Translations of part 0 (matrix at +0x14) and part 5 (matrix at +0x108), each 36 bytes into
    // its matrix. Both equal the body's position, so the new parts are placed in the frame that
    // builds them.
    expect_vec(get_vec(game::overlay_b_kind0_row(kVehicle) + 0x14 + 36), {10, 20, 30});
    expect_vec(get_vec(game::overlay_b_kind0_row(kVehicle) + 0x108 + 36), {10, 20, 30});
    EXPECT_EQ(mem_f32(rdram(), game::overlay_b_kind0_row(kVehicle) + 0x13C), 2.25f);  // 1.5 + half of 1.5
}

TEST_F(ItemDisplay, KindOneFlashesStartOnFireCountersSixAndFiveAndEndByTheirTimer) {
    hold(1);
    frame();
    const std::uint32_t row = game::overlay_b_kind1_row(kVehicle);
    // The second pass starts while the first flash is still running, so it also shows that counter
    // 5 restarts a flash instead of letting it go on.
    for (std::uint8_t counter : {6, 5}) {
        SCOPED_TRACE(static_cast<int>(counter));
        write_u8(rdram(), v() + ov::kCountdown, counter);
        // A timer that is not zero beforehand, so that the 0 expected below proves a reset. It
        // also shows that the starting frame does not add its own 0.25.
        write_f32(rdram(), row + 0x108, 0.125f);
        const Log log = frame();
        EXPECT_EQ(mem_u32(rdram(), row + 0x104), 1u);
        EXPECT_EQ(mem_f32(rdram(), row + 0x108), 0.0f);
        // The first flash part, then part n = 2 + 1 and the one after it.
        EXPECT_EQ(lines(log, "show(10"), 3u);
        EXPECT_EQ(lines(log, "show(100,"), 1u);
        EXPECT_EQ(lines(log, "show(103,"), 1u);
        EXPECT_EQ(lines(log, "show(104,"), 1u);
        EXPECT_EQ(lines(log, "turn"), 2u);
    }
    // Counter 4 starts nothing, so the running flash just ages from 0 to 0.25.
    write_u8(rdram(), v() + ov::kCountdown, 4);
    EXPECT_EQ(lines(frame(), "show(10"), 0u);
    EXPECT_EQ(mem_f32(rdram(), row + 0x108), 0.25f);
    // The timer reaches 0.25 + 0.25 = 0.5, equal to the flash time, and equality already ends the
    // flash. All five parts are hidden, not just the three that were shown.
    const Log ended = frame();  // 0.5: the flash ends
    EXPECT_EQ(mem_u32(rdram(), row + 0x104), 0u);
    EXPECT_EQ(lines(ended, "hide(10"), 5u);
    // With n = 4 the second part is part 1.
    fraction_ = 0.9f;
    write_u8(rdram(), v() + ov::kCountdown, 5);
    const Log wrapped = frame();
    // The pair is taken from parts 1 to 4, so the part after 4 wraps to 1. Part 0 is not in that
    // cycle; it is shown at each start.
    EXPECT_EQ(lines(wrapped, "show(104,"), 1u);
    EXPECT_EQ(lines(wrapped, "show(101,"), 1u);
}

TEST_F(ItemDisplay, KindZerosSixthPartStepsThroughItsImagesAndIsThenHidden) {
    hold(0);
    frame();
    // Set after the building frame, so that the flash starts on parts that already exist.
    write_u8(rdram(), v() + ov::kCountdown, 6);
    for (std::uint32_t k = 0; k < 5; ++k) write_u16(rdram(), game::g_overlay_b_images_b.address + 2 * k, 0x0400 + k);
    write_u32(rdram(), game::g_texture_tables.address + 8, 0x80680000u);
    Log log = frame();
    const std::uint32_t row = game::overlay_b_kind0_row(kVehicle);
    // The log prints arguments as signed 32-bit numbers, so an address above 0x7FFFFFFF has to be
    // cast before it is compared.
    EXPECT_EQ(lines(log, "texture(105," + std::to_string(static_cast<std::int32_t>(0x80680000u)) + ",-1)"), 1u);
    EXPECT_EQ(runtime::mem_s8(rdram(), row + 0x138), 0);
    EXPECT_EQ(runtime::mem_s8(rdram(), row + 0x139), 2);  // integer part of half of 5
    // A counter left at 6 would restart the flash in each of the frames below.
    write_u8(rdram(), v() + ov::kCountdown, 0);
    std::string frames;
    // One step per frame, as the step time equals the frame time. From image 2 the index goes 3,
    // 4, 0, 1; the fifth step hides the node and leaves the index at 1. After the loop, log holds
    // that fifth frame.
    for (int f = 0; f < 5; ++f) {
        log = frame();
        frames += std::to_string(runtime::mem_s8(rdram(), row + 0x139));
        if (f < 4) {
            EXPECT_EQ(lines(log, "texture(105,"), 1u);
        }
    }
    EXPECT_EQ(frames, "34011");  // wrapping after the fifth image; the fifth step hides it
    // The step count at +0x138 began at 0 and is -1 once the sequence is over.
    EXPECT_EQ(runtime::mem_s8(rdram(), row + 0x138), -1);
    EXPECT_EQ(lines(log, "hide(105,1,15)"), 1u);
}

TEST_F(ItemDisplay, ThePlayersOwnViewHidesTheItemUnlessItsCameraIsOutside) {
    hold(4);
    struct Case {
        std::int8_t view;
        std::uint8_t camera;
        bool hidden_in_own_view;
    };
    // Cameras 0 and 1 hide the item in the player's own view and camera 2 does not. The last row
    // has camera 0 but no own view, so the camera alone hides nothing.
    for (const Case& c : {Case{1, 0, true}, Case{1, 1, true}, Case{1, 2, false}, Case{-1, 0, false}}) {
        SCOPED_TRACE(c.view * 10 + c.camera);
        write_u8(rdram(), v() + game::vehicle::kOwnView, static_cast<std::uint8_t>(c.view));
        write_u8(rdram(), v() + game::vehicle::kCameraMode, c.camera);
        const Log log = frame();
        EXPECT_EQ(lines(log, "show(33,0,15)"), 1u);
        // The hide is limited to the own view: view 1 is bit 1, hence mask 2, while the show above
        // goes to all four views with mask 15.
        EXPECT_EQ(lines(log, "hide(33,1,2)"), c.hidden_in_own_view ? 1u : 0u);
    }
}

TEST_F(ItemDisplay, AVehicleOutOfPlayDropsToTheBasicItemAndLosesItsParts) {
    hold(0);
    write_u8(rdram(), v() + ov::kItemUses, 3);
    // Builds kind 0's six parts first, so that there is something to lose.
    frame();
    write_u8(rdram(), race(kVehicle) + game::overlay_race::kOutOfPlay, 1);
    const Log log = frame();
    EXPECT_EQ(lines(log, "free("), 6u);
    // The second argument is 0 here, whereas the basic item's own hide passes 1.
    EXPECT_EQ(lines(log, "hide(33,0,15)"), 1u);
    EXPECT_EQ(mem_u8(rdram(), v() + ov::kItemKind), 8);
    EXPECT_EQ(runtime::mem_s8(rdram(), v() + ov::kItemUses), -1);
    EXPECT_EQ(built(), 0);  // left; the next change frees only -1 nodes
    // Back in play, the held kind 8 differs from the built kind 0, so the change path runs again.
    // It logs no free because the drop left the row's nodes at -1.
    write_u8(rdram(), race(kVehicle) + game::overlay_race::kOutOfPlay, 0);
    EXPECT_EQ(lines(frame(), "free("), 0u);
    EXPECT_EQ(lines(frame(0), "free("), 0u);
}

}  // namespace
}  // namespace gametype_overlay_test
