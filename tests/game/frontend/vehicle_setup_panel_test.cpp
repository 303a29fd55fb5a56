// The vehicle set-up screen's panel scene against recording fakes of the scene nodes, matrices
// and images, with the real item availability: the nodes made and where the fixed parts stand;
// the snap and proportional scroll; easing bounds; fades at the window's edges; unavailable
// items taking no line; and what a confirmed player and a ready group see. Values are worked out
// by hand from the layout below.
#include "game/frontend/vehicle_setup_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frontend/panel_entry_records.h"
#include "game/frontend/vehicle_setup_items.h"
#include "game/frontend/vehicle_setup_screen.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_setup_panel_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
namespace pe = game::panel_entry;

// The node fake hands out numbers upward from here, so after a test's first create, entry e's node
// is 300 + e.
constexpr std::uint32_t kFirstNode = 300;
constexpr std::uint32_t kRaised = 0x80281000u;
constexpr std::uint32_t kLowered = 0x80282000u;
// Scale 1, step 40, x 10, window 100 .. -100, depths 15 and 11.25.
constexpr float kLayout[8] = {1.0f, 1.0f, 40.0f, 10.0f, 100.0f, -100.0f, 15.0f, 11.25f};
// Spin 6, marker scale 0.4, base tilt 0.25, selected angle 0.75, raise 2, lower 3.
constexpr float kMotion[6] = {6.0f, 0.4f, 0.25f, 0.75f, 2.0f, 3.0f};
// The thirteen items available with tuning on in game type 0.
const std::vector<std::uint32_t> kThirteen = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 14};

// Sets up guest memory for two players sharing one view and leaves the game type unwritten, so
// tests that don't set it rely on a fresh machine reading 0. Tests change single words after
// construction and before the call that reads them.
class VehicleSetupPanel : public ::testing::Test {
protected:
    VehicleSetupPanel() {
        test_support::GuestMachine::register_rows(game::vehicle_setup_screen_rows());
        test_support::GuestMachine::register_rows(game::vehicle_setup_item_rows());
        calls_.add("def", game::routine::object_def_find, 1).returns({0x401});
        calls_.add("node", game::routine::scene_node_add, 4);
        // Replaces the plain recorder's result with a running number, so the node stored in an
        // entry can be traced back to the order of creation.
        calls_.on("node",
                  [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, next_node_++); });
        // The colour comes by pointer, so the fake reads the word at the moment of the call.
        // Logging the address would not show which alpha had been put into the colour.
        calls_.add("colour", game::routine::scene_node_set_colour,
                   [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                       // The node number is the low 16 bits of the first argument register;
                       // masking drops whatever the upper half holds.
                       return "colour(" + std::to_string(ctx->r[runtime::kA0] & 0xFFFF) + "," +
                              std::to_string(runtime::mem_u32(rdram, runtime::arg_u32(rdram, ctx, 1))) + ")";
                   });
        calls_.add("hide", game::routine::scene_node_set_flags, 3);
        calls_.add("show", game::routine::scene_node_clear_flags, 3);
        calls_.add("copy", game::routine::mat3_copy);
        calls_.add("tilt", game::routine::mat3_post_rotate_x);
        calls_.add("turn", game::routine::mat3_post_rotate_z);
        calls_.add("scale", game::routine::mat3_scale);
        calls_.add("find", game::routine::image_asset_find, 1);
        // Tells the two board images apart by the name asked for: the raised name gets kRaised,
        // any other name gets kLowered.
        calls_.on("find", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, runtime::arg_u32(rdram, ctx, 0) == game::kFePanelRaisedImage ? kRaised : kLowered);
        });
        calls_.add("texture", game::routine::scene_node_set_texture, 2);
        calls_.add("views", game::routine::views_reset_all);

        write_u16(rdram(), game::g_player_count.address, 2);
        write_u16(rdram(), game::g_view_count.address, 1);
        write_u8(rdram(), game::g_ram_expanded.address, 1);
        write_u8(rdram(), game::g_tuning_items_enabled.address, 1);
        write_u8(rdram(), game::g_resource_slot_count.address, 4);
        write_f32(rdram(), game::g_frame_seconds.address, 0.1f);
        for (std::uint32_t v = 0; v < 13; ++v) write_u8(rdram(), game::kFeVehicleFeatures + v, 7);
        for (std::uint32_t i = 0; i < 8; ++i) write_f32(rdram(), game::g_fe_panel_layout.address + 4 * i, kLayout[i]);
        for (std::uint32_t i = 0; i < 6; ++i) write_f32(rdram(), game::kFePanelMotion + 4 * i, kMotion[i]);
        // Ten distinct values, so an expected number points to its slot: 80 can only be slot 7,
        // the eighth.
        for (std::uint32_t i = 0; i < 10; ++i) write_f32(rdram(), game::kFePanelPlacement + 4 * i, 10.0f * (i + 1));
        for (std::uint32_t k = 0; k < 9; ++k)
            write_u32(rdram(), game::kFePanelObjectNames + 4 * k, 0x80290000u + 16 * k);
        write_u32(rdram(), game::kFePanelColour, 0x11223344u);
        write_u32(rdram(), game::kFePanelItemColour, 0xAABBCCFFu);
        // Starts at 2 so that both outcomes show: creation with one view must overwrite it with 1,
        // while four views must leave it and halve the depths.
        write_f32(rdram(), game::g_fe_panel_depth_divisor.address, 2.0f);
        for (std::uint32_t p = 0; p < 4; ++p) {
            for (std::uint32_t e = 0; e < 44; ++e) {
                // Entries 0 to 18 get kinds 0 to 2 and entries 19 to 43 get kinds 3 to 7; entry
                // 19, for example, gets 3 + 19 % 5 = 7. The creation test depends on this split at
                // kind 3.
                write_u32(rdram(), entry(p, e) + pe::kKind, e < 19 ? e % 3 : 3 + e % 5);
                // Reads as -1 when signed, which marks an entry that has no node yet.
                write_u32(rdram(), entry(p, e) + pe::kNode, 0xFFFFFFFFu);
            }
        }
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // A player's scene is 44 entries of 64 bytes, 2816 in all. Entries 0 to 18 are the item boards
    // and 19 to 37 their second parts (19 + item), followed by the picture at 38, the marker at 39
    // and the fixed parts at 40 to 43. So entry(1, 38) is 2816 + 2432 = 5248 bytes past the base.
    static std::uint32_t entry(std::uint32_t player, std::uint32_t index) {
        return game::g_fe_panel_scenes.address + 2816 * player + 64 * index;
    }
    // The position is three floats, x, y and z, so y is 4 bytes in and z 8.
    float y_of(std::uint32_t player, std::uint32_t index) {
        return mem_f32(rdram(), entry(player, index) + pe::kPosition + 4);
    }
    std::uint8_t alpha_of(std::uint32_t player, std::uint32_t index) {
        return mem_u8(rdram(), entry(player, index) + pe::kAlpha);
    }
    std::int32_t node_of(std::uint32_t player, std::uint32_t index) {
        return mem_s32(rdram(), entry(player, index) + pe::kNode);
    }

    // Each player has 19 words of list (76 bytes); a longer list would run into the next player's.
    // The cursor is an index into the list and not an item number: in kThirteen, index 10 is item
    // 11. Slots past the new count keep their old contents.
    void set_list(std::uint32_t player, const std::vector<std::uint32_t>& items, std::int32_t cursor) {
        for (std::uint32_t i = 0; i < items.size(); ++i)
            write_u32(rdram(), game::g_fe_item_lists.address + 76 * player + 4 * i, items[i]);
        write_u32(rdram(), game::g_fe_item_count.address + 4 * player, static_cast<std::uint32_t>(items.size()));
        write_u32(rdram(), game::g_fe_item_cursor.address + 4 * player, static_cast<std::uint32_t>(cursor));
    }
    void create(std::uint32_t player) { game::vehicle_setup_panel_create(rdram(), &machine_.ctx(), player); }
    void animate(std::uint32_t player) { game::vehicle_setup_panel_animate(rdram(), &machine_.ctx(), player); }
    // Matches the name together with its opening bracket at the start of the line, so a fake whose
    // name merely begins with the same letters is not picked up.
    Log logged(const std::string& name) const {
        Log found;
        for (const std::string& line : calls_.log())
            if (line.rfind(name + "(", 0) == 0) found.push_back(line);
        return found;
    }
    // Compares the whole line, arguments included, but says nothing about order or how often it
    // occurs.
    bool logged_line(const std::string& line) const {
        for (const std::string& l : calls_.log())
            if (l == line) return true;
        return false;
    }

    // Declared before the fakes, so it is built first and destroyed last.
    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    // Not reset between calls: a second create in the same test goes on from 344.
    std::uint32_t next_node_ = kFirstNode;
};

TEST_F(VehicleSetupPanel, CreationMakesFortyFourNodesShownOnlyInThePlayersViewAndPlacesTheFixedParts) {
    create(1);
    const Log nodes = logged("node");
    ASSERT_EQ(nodes.size(), 44u);
    // 1025 is the 0x401 returned by the definition fake. The log prints arguments as signed
    // decimals, so the guest address of the entry's field at offset 12 has to be cast to signed to
    // match.
    EXPECT_EQ(nodes[0], "node(1025," +
                            std::to_string(static_cast<std::int32_t>(game::g_fe_panel_scenes.address + 2816 + 12)) +
                            ",-1,270336)");
    // Cuts from the last comma to compare the final argument alone; the address in the middle
    // differs for each entry.
    EXPECT_EQ(nodes[19].substr(nodes[19].rfind(',')), ",0)") << "kinds from 3 on are not raised";
    EXPECT_TRUE(logged_line("colour(300," + std::to_string(0x11223344u) + ")"));
    // Hidden with mask 15, the bits of four views, then shown with mask 2, which is 1 << 1 for
    // player 1. Player 0's mask in the later tests is 1 << 0 = 1.
    EXPECT_TRUE(logged_line("hide(300,1,15)"));
    EXPECT_TRUE(logged_line("show(300,0,2)"));
    EXPECT_EQ(node_of(1, 43), static_cast<std::int32_t>(kFirstNode + 43));
    // The active and snap flags are one word per player, so player 1's are 4 bytes in.
    EXPECT_EQ(mem_u32(rdram(), game::g_fe_panel_active.address + 4), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_fe_panel_snap.address + 4), 1u);
    // One view: the depth divisor becomes 1; the picture at (0, 115, 200).
    EXPECT_EQ(mem_f32(rdram(), game::g_fe_panel_depth_divisor.address), 1.0f);
    EXPECT_EQ(y_of(1, 38), 115.0f);
    EXPECT_EQ(mem_f32(rdram(), entry(1, 38) + pe::kPosition + 8), 200.0f);
    // Placement values are 10, 20, ... from the back tilt on: parts' y is the fifth (50).
    EXPECT_EQ(mem_f32(rdram(), entry(1, 40) + pe::kPosition), 20.0f);
    EXPECT_EQ(y_of(1, 40), 50.0f);
    EXPECT_EQ(mem_f32(rdram(), entry(1, 41) + pe::kPosition), 80.0f);
    EXPECT_EQ(mem_f32(rdram(), entry(1, 42) + pe::kPosition), 90.0f);
    EXPECT_EQ(mem_f32(rdram(), entry(1, 43) + pe::kPosition + 8), 100.0f);
}

// With four views the divisor stays at the fixture's 2, so the picture's depth of 200 becomes 100.
// In game type 2 the picture is shown with mask 15 instead of the player's own bit.
TEST_F(VehicleSetupPanel, WithMoreViewsTheFixedPartsKeepTheDepthDivisorAndTheRecordTypeShowsThePictureEverywhere) {
    write_u16(rdram(), game::g_view_count.address, 4);
    write_u32(rdram(), game::g_game_type.address, 2);
    create(0);
    EXPECT_EQ(y_of(0, 38), 52.5f);
    EXPECT_EQ(mem_f32(rdram(), entry(0, 38) + pe::kPosition + 8), 100.0f);
    EXPECT_EQ(y_of(0, 42), 15.0f) << "parts' y is the third placement value (30), halved";
    EXPECT_TRUE(logged_line("show(" + std::to_string(kFirstNode + 38) + ",0,15)"));
}

// One list with the height its cursor item must reach after a snapped frame; name labels a
// failure.
struct ScrollCase {
    const char* name;
    std::vector<std::uint32_t> items;
    std::int32_t cursor;
    float cursor_y;
};

TEST_F(VehicleSetupPanel, SnapPlacesTheCursorItemStillWhileTheListFitsAndInProportionWhenItDoesNot) {
    // Four items span 3 * 40 = 120, which fits the 200 high window, so the first stays at 100 and
    // item 3 stands at 100 - 120 = -20. Thirteen span 480, so the cursor item travels the window
    // in twelfths of 200: index 6 gives 100 - 6 * 16.67 = 0.
    const ScrollCase cases[] = {
        {"one item", {0}, 0, 100.0f},
        {"fits: the list stays, the cursor moves", {0, 1, 2, 3}, 3, -20.0f},
        {"too tall, first", kThirteen, 0, 100.0f},
        {"too tall, last", kThirteen, 12, -100.0f},
        {"too tall, middle", kThirteen, 6, 0.0f},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_list(0, c.items, c.cursor);
        // Runs again for each case over the same player's scene, so node numbers grow from case to
        // case; the checks below use positions and flags instead.
        create(0);
        write_u32(rdram(), game::g_fe_panel_snap.address, 1);
        animate(0);
        EXPECT_EQ(y_of(0, c.items[static_cast<std::size_t>(c.cursor)]), c.cursor_y);
        EXPECT_EQ(y_of(0, 19 + c.items[static_cast<std::size_t>(c.cursor)]), c.cursor_y);
        // The marker stands at depth 11.25 while the boards are at 15, so its y is scaled by 0.75
        // to line up with the board: 100 becomes 75 and -20 becomes -15.
        EXPECT_EQ(y_of(0, 39), c.cursor_y * 11.25f / 15.0f);
        // A snapped frame sets the selected board's angle to its end value at once, without
        // easing.
        EXPECT_EQ(mem_f32(rdram(), entry(0, c.items[static_cast<std::size_t>(c.cursor)]) + pe::kValue), 0.75f);
        // The snap lasts one frame; the next animate eases again unless the flag is set anew.
        EXPECT_EQ(mem_u32(rdram(), game::g_fe_panel_snap.address), 0u);
    }
}

TEST_F(VehicleSetupPanel, BoardsFadeOverOneLinePastTheWindowAndUnavailableItemsTakeNoLine) {
    // Thirteen items, cursor 1: the list scrolls by 200/12, so item 0 stands at 123.33, 23.33
    // above the window: 255 - 23.33 * 255 / 40 = 106.2 -> 106.
    set_list(0, kThirteen, 1);
    // Creation leaves the snap flag set, so the single animate below puts the boards straight at
    // their final places.
    create(0);
    animate(0);
    EXPECT_EQ(alpha_of(0, 0), 106u);
    EXPECT_EQ(alpha_of(0, 19), 106u);
    EXPECT_EQ(alpha_of(0, 1), 255u);
    // Item 11 follows 9 directly: 10 is not offered in game type 0 and is hidden.
    EXPECT_FLOAT_EQ(y_of(0, 9) - y_of(0, 11), 40.0f);
    EXPECT_EQ(alpha_of(0, 10), 0u);
    EXPECT_TRUE(logged_line("hide(" + std::to_string(kFirstNode + 10) + ",1,15)"));
    // Item 14 stands at 83.33 - 480 + 40 = -356.67, far below: invisible.
    EXPECT_EQ(alpha_of(0, 14), 0u);
    // The alpha replaces the low byte of the colour word: 106 is 0x6A, giving 0xAABBCC6A.
    EXPECT_TRUE(logged_line("colour(" + std::to_string(kFirstNode) + "," + std::to_string(0xAABBCC00u | 106u) + ")"));
    EXPECT_TRUE(logged_line("show(" + std::to_string(kFirstNode + 1) + ",0,1)"));
    EXPECT_EQ(mem_u32(rdram(), game::kFePanelItemColour), 0xAABBCCFFu) << "the colour word itself stays";
}

TEST_F(VehicleSetupPanel, EasedBoardsMoveAtLeastTheSlowestAndAtMostTheFastestSpeed) {
    set_list(0, {0, 1, 2, 3}, 0);
    create(0);
    animate(0);                                                    // snapped: item 0 at 100, item 3 at -20
    // 1000 above its place, times 6, is capped at 540 per second, so 0.1 s moves it 54 down to
    // 1046.
    write_f32(rdram(), entry(0, 0) + pe::kPosition + 4, 1100.0f);  // far: wants 6000, gets 540
    // One unit from its place at 60, while the frame's step is far larger; it must land on 60
    // exactly and not overshoot.
    write_f32(rdram(), entry(0, 1) + pe::kPosition + 4, 61.0f);    // near: wants 6, gets 540 kept
    animate(0);
    EXPECT_EQ(y_of(0, 0), 1046.0f);
    EXPECT_EQ(y_of(0, 1), 60.0f);
    EXPECT_EQ(mem_f32(rdram(), game::g_fe_list_speed.address), 540.0f) << "a board still on its way keeps the speed";
    // Once every board has arrived the speed drops back to 0; alone, a near board moves at 180.
    for (int i = 0; i < 30; ++i) animate(0);
    EXPECT_EQ(y_of(0, 0), 100.0f);
    EXPECT_EQ(mem_f32(rdram(), game::g_fe_list_speed.address), 0.0f);
    // Item 2 rests at 100 - 2 * 40 = 20. From 50 it is 30 away and moves 180 * 0.1 = 18, to 32.
    write_f32(rdram(), entry(0, 2) + pe::kPosition + 4, 50.0f);
    animate(0);
    EXPECT_EQ(y_of(0, 2), 32.0f);
    // The marker's height eases the same way, the trigger scaled by S.
    write_f32(rdram(), entry(0, 39) + pe::kPosition + 4, 75.0f + 1000.0f);
    animate(0);
    EXPECT_EQ(y_of(0, 39), 1075.0f - 54.0f);
}

TEST_F(VehicleSetupPanel, AConfirmedPlayerSeesNoBoardsAndTheMarkerGoesFarBack) {
    set_list(0, {0, 1, 2, 3}, 0);
    create(0);
    write_u8(rdram(), game::g_fe_player_ready.address, 1);
    // Creation hides nodes with the same arguments, so without clearing the log the hide checks
    // could pass on its lines.
    calls_.clear();
    animate(0);
    EXPECT_FALSE(logged_line("show(" + std::to_string(kFirstNode) + ",0,1)"));
    EXPECT_TRUE(logged_line("hide(" + std::to_string(kFirstNode) + ",1,15)"));
    EXPECT_TRUE(logged_line("hide(" + std::to_string(kFirstNode + 40) + ",1,15)"));
    EXPECT_TRUE(logged_line("hide(" + std::to_string(kFirstNode + 41) + ",1,15)"));
    EXPECT_TRUE(logged_line("show(" + std::to_string(kFirstNode + 42) + ",0,1)"));
    EXPECT_EQ(mem_f32(rdram(), entry(0, 39) + pe::kPosition + 8), 2000.0f);

    // Entry 42 stays visible while one player has confirmed and is hidden once the whole group is
    // ready, hence the second frame with a fresh log.
    write_u8(rdram(), game::g_fe_all_ready.address, 1);
    calls_.clear();
    animate(0);
    EXPECT_TRUE(logged_line("hide(" + std::to_string(kFirstNode + 42) + ",1,15)"));
    EXPECT_TRUE(logged_line("hide(" + std::to_string(kFirstNode + 43) + ",1,15)"));
}

// The list is valid but create has not run, so the nodes are still -1 and the active flag is
// unset; not one scene call may be made.
TEST_F(VehicleSetupPanel, APanelWithoutNodesIsNotAnimated) {
    set_list(0, {0}, 0);
    animate(0);
    EXPECT_TRUE(calls_.log().empty());
}

}  // namespace
}  // namespace vehicle_setup_panel_test
