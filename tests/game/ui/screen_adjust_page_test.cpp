// The screen-adjustment page against recording fakes of the matrix, image and scene routines:
// the items' slides and heights by snapping and by easing, worked by hand; which nodes show;
// the marker following the selected item; and the release, done once.
#include "game/ui/screen_adjust_page.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace ui_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
namespace ae = game::adjust_entry;

// Image addresses that serve only to tell the two textures apart in the log.
constexpr std::uint32_t kRaised = 0x80281000u;
constexpr std::uint32_t kLowered = 0x80282000u;

std::uint32_t entry(std::uint32_t k) { return game::g_adjust_items.address + game::kAdjustEntryBytes * k; }

// The page's entries share one array: 0 to 3 are the items' left nodes, 4 to 7 their right nodes,
// and 8 is the marker. The constructor sets up a half-finished slide, and each test then changes a
// few words and runs the real update or release against recorded scene calls.
class ScreenAdjustPage : public ::testing::Test {
protected:
    ScreenAdjustPage() {
        test_support::GuestMachine::register_rows(game::screen_adjust_page_rows());
        calls_.add("copy", game::routine::mat3_copy);
        calls_.add("tilt", game::routine::mat3_post_rotate_x);
        calls_.add("spin", game::routine::mat3_post_rotate_z);
        calls_.add("scale", game::routine::mat3_scale);
        calls_.add("find", game::routine::image_asset_find);
        // Answers by the name asked for: the raised image's name gives kRaised, any other name
        // kLowered.
        calls_.on("find", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, runtime::arg_u32(rdram, ctx, 0) == game::kAdjustImageRaised ? kRaised : kLowered);
        });
        calls_.add("texture", game::routine::scene_node_set_texture, 2);
        calls_.add("hide", game::routine::scene_node_set_flags, 3);
        calls_.add("show", game::routine::scene_node_clear_flags, 3);
        // Constants: tilt 0.3, slide speed 1 a second, slid-out 0.8, spin period 6.
        const float constants[4] = {0.3f, 1.0f, 0.8f, 6.0f};
        // The four constants are consecutive floats starting at kAdjustTilt, so the array's order
        // has to match their order in memory.
        for (std::uint32_t i = 0; i < 4; ++i) write_f32(rdram(), game::kAdjustTilt + 4 * i, constants[i]);
        // Nodes 20 to 28 belong to entries 0 to 8. A slide of 0.5 lies between both targets, so
        // the selected item must move up and the others down.
        for (std::uint32_t k = 0; k < 9; ++k) {
            write_u32(rdram(), entry(k) + ae::kNode, 20 + k);
            write_f32(rdram(), entry(k) + ae::kSlide, 0.5f);
        }
        // The marker uses its slide field as its spin angle. This has to follow the loop, which
        // has just written 0.5 there.
        write_f32(rdram(), entry(ae::kMarker) + ae::kSlide, 0.0f);
        write_u32(rdram(), game::g_adjust_selected.address, 1);
        // Item 2 is the hidden one, with a shown item after it to reveal whether the gap closes.
        for (std::uint32_t i = 0; i < 4; ++i) write_u8(rdram(), game::g_adjust_item_shown.address + i, i == 2 ? 0 : 1);
        write_f32(rdram(), game::g_frame_seconds.address, 0.1f);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    float at(std::uint32_t k, std::uint32_t offset) { return mem_f32(rdram(), entry(k) + offset); }
    // Runs one frame and returns only the texture, hide and show calls. The matrix calls are
    // recorded too but left out of the result.
    Log update() {
        calls_.clear();
        machine_.call().call(game::routine::screen_adjust_items_update);
        Log picked;
        std::copy_if(calls_.log().begin(), calls_.log().end(), std::back_inserter(picked), [](const std::string& c) {
            return c.rfind("hide", 0) == 0 || c.rfind("show", 0) == 0 || c.rfind("texture", 0) == 0;
        });
        return picked;
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(ScreenAdjustPage, SnappingReachesEveryTargetInOneFrame) {
    write_u32(rdram(), game::g_adjust_snap.address, 1);
    const Log shown = update();
    // Slides: the selected item out at 0.8, the others in at 0; heights 100, 60, then 20 for the
    // hidden item and the one after it (a hidden item takes no room).
    const float slides[4] = {0.0f, 0.8f, 0.0f, 0.0f};
    // Each shown item takes 40 units, so item 3 has two shown items above it and lands at 100 - 2
    // x 40 = 20.
    const float heights[4] = {100.0f, 60.0f, 20.0f, 20.0f};
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(at(i, ae::kSlide), slides[i]) << i;
        EXPECT_EQ(at(i + 4, ae::kSlide), slides[i]) << i;
        EXPECT_EQ(at(i, ae::kPosition), -90.0f);
        EXPECT_EQ(at(i, ae::kPosition + 4), heights[i]) << i;
        EXPECT_EQ(at(i, ae::kPosition + 8), 300.0f);
        EXPECT_EQ(at(i + 4, ae::kPosition), 150.0f);
        EXPECT_EQ(at(i + 4, ae::kPosition + 4), heights[i]) << i;
    }
    EXPECT_EQ(at(8, ae::kPosition + 4), 60.0f) << "the marker at the selected item";
    EXPECT_EQ(at(8, ae::kPosition), -160.0f);
    // The request lasts one frame: the update clears it, and later frames ease again.
    EXPECT_EQ(mem_u32(rdram(), game::g_adjust_snap.address), 0u);
    // The recorder prints arguments as signed numbers, so addresses from 0x80000000 up appear
    // negative and the expected text needs the same cast.
    const std::string lowered = std::to_string(static_cast<std::int32_t>(kLowered));
    const std::string raised = std::to_string(static_cast<std::int32_t>(kRaised));
    // Each item sets both textures before it shows or hides its nodes, and a hidden item still
    // gets its textures. Only the selected item's nodes, 21 and 25, get the raised image. The last
    // item shows its left node 23 while its right node 27 stays hidden.
    EXPECT_EQ(shown,
              (Log{"texture(20," + lowered + ")", "texture(24," + lowered + ")", "show(20,0,15)", "show(24,0,15)",
                   "texture(21," + raised + ")", "texture(25," + raised + ")", "show(21,0,15)", "show(25,0,15)",
                   "texture(22," + lowered + ")", "texture(26," + lowered + ")", "hide(22,1,15)", "hide(26,1,15)",
                   "texture(23," + lowered + ")", "texture(27," + lowered + ")", "show(23,0,15)", "hide(27,1,15)"}));
}

TEST_F(ScreenAdjustPage, WithoutSnappingItemsAndTheMarkerEaseTowardTheirTargets) {
    update();
    // A tenth of a second: slides move by 0.1, heights by 18 from 0, the marker by six times its
    // distance to the selected item (18) a second: 10.8; the spin by 0.6.
    EXPECT_FLOAT_EQ(at(1, ae::kSlide), 0.6f);
    EXPECT_FLOAT_EQ(at(0, ae::kSlide), 0.4f);
    EXPECT_FLOAT_EQ(at(0, ae::kPosition + 4), 18.0f);
    // The marker follows the height that item 1 reached in this same frame: 18 x 6 x 0.1 = 10.8.
    // The items must be moved before the marker, as the old height of 0 would leave it still.
    EXPECT_FLOAT_EQ(at(8, ae::kPosition + 4), 10.8f);
    EXPECT_FLOAT_EQ(at(8, ae::kSlide), 0.6f);
    // Near its end the marker's spin wraps by one period.
    write_f32(rdram(), entry(8) + ae::kSlide, 5.9f);
    update();
    // 5.9 + 0.6 = 6.5, less one period of 6, is 0.5.
    EXPECT_FLOAT_EQ(at(8, ae::kSlide), 0.5f);
    // Close to the target the items stop on it.
    for (int frame = 0; frame < 40; ++frame) update();
    // Forty frames are ample: item 0 rises 18 a frame and needs six. The marker covers 0.6 of its
    // remaining distance each frame, so the exact comparisons below also check that it settles on
    // the target and not just near it.
    EXPECT_EQ(at(0, ae::kPosition + 4), 100.0f);
    EXPECT_EQ(at(1, ae::kSlide), 0.8f);
    EXPECT_EQ(at(0, ae::kSlide), 0.0f);
    EXPECT_EQ(at(8, ae::kPosition + 4), 60.0f);
}

TEST_F(ScreenAdjustPage, TheReleaseRunsOnceWhileThePageIsOpen) {
    calls_.add("flush", game::routine::pak_notes_flush_all, 1);
    calls_.add("free", game::routine::scene_node_free_recursive, 3);
    calls_.add("boxes", game::routine::ui_boxes_release, 1);
    calls_.add("helpers", game::routine::screen_helpers_release);
    // Twelve entries are released, more than the nine the update test fills. Entries 0, 3, 6 and 9
    // hold 0xFFFFFFFF, meaning no node, and must be passed over, which leaves eight nodes to free.
    for (std::uint32_t k = 0; k < 12; ++k) write_u32(rdram(), entry(k) + ae::kNode, k % 3 == 0 ? 0xFFFFFFFFu : 40 + k);
    write_u8(rdram(), game::g_adjust_page_open.address, 1);
    write_u8(rdram(), game::g_adjust_setup_done.address, 1);
    write_u32(rdram(), game::g_adjust_active.address, 1);
    write_u32(rdram(), game::g_header_box.address, 0x80116DE4u);
    machine_.call().call(game::routine::screen_adjust_release);
    Log expected{"flush(1)"};
    for (std::uint32_t k = 0; k < 12; ++k)
        if (k % 3 != 0) expected.push_back("free(" + std::to_string(40 + k) + ",0,0)");
    expected.insert(expected.end(), {"boxes(0)", "helpers"});
    // The whole log is compared, so the order counts: flush, nodes in entry order, boxes, then
    // helpers.
    EXPECT_EQ(calls_.log(), expected);
    // Freed entries are marked empty, so no later pass can free the same node twice.
    for (std::uint32_t k = 0; k < 12; ++k) EXPECT_EQ(mem_u32(rdram(), entry(k) + ae::kNode), 0xFFFFFFFFu);
    EXPECT_EQ(mem_u32(rdram(), game::g_adjust_active.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_header_box.address), 0u);
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_adjust_setup_done.address), 0u);
    calls_.clear();
    // After the first release a second call reaches none of the recorded routines, not even the
    // flush.
    machine_.call().call(game::routine::screen_adjust_release);
    EXPECT_TRUE(calls_.log().empty());
}

}  // namespace
}  // namespace ui_test
