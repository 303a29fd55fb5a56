// The race HUD of game types 4 and 6: set-up once per race with the icon records reset in all
// four views, game type 4's frame boxes, release of the views in play, and the hit-point bars'
// length and colours at the thresholds, worked by hand.
#include <gtest/gtest.h>

#include "game/core_services/sprite_desc_records.h"
#include "game/gametype_overlay/hud_display.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/score_events.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace oi = game::overlay_icon;
namespace sd = game::sprite_desc;

// Runs the HUD's set-up, release and bar update with the sprite, text, box and node calls logged,
// and checks both that log and the records left in guest memory. Set-up acts once and then does
// nothing until a release has run; release frees the nodes that exist and puts the records of the
// views in play back to their empty values. The bar tests work on a single sprite record at kBar,
// whose parameter word picks the player and the part before each update.
constexpr std::uint32_t kGroup = 0x80600000u;
constexpr std::uint32_t kBar = core_services_test::kScratch + 0x2000;

// Matches the log's signed 32-bit printing: kGroup, 0x80600000, appears there as -2141192192.
std::string signed_text(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }

class HudDisplay : public OverlayTest {
protected:
    HudDisplay() {
        // Makes the display routines callable by their guest addresses; the calls added below are
        // the ones they make in turn.
        test_support::GuestMachine::register_rows(game::hud_display_rows());
        calls_.add("group", game::routine::sprite_desc_group_create, 4).returns({kGroup});
        calls_.add("ungroup", game::routine::sprite_desc_group_free, 1);
        calls_.add("free", game::routine::scene_node_free_single, 1);
        calls_.add("font", game::routine::font_select_locked, 1);
        // Text width and line height are fixed at 41 and 9, from which the frame boxes' corners
        // can be worked out by hand.
        calls_.add("width", game::routine::text_width, 2).returns({41});
        calls_.add("height", game::routine::text_line_height).returns({9});
        // The two addresses are handed out in turn, so the first argument of a colours call tells
        // which box it belongs to.
        calls_.add("box", game::routine::ui_box_create, 8).returns({0x80610000u, 0x80610100u});
        calls_.add("colours", game::routine::ui_box_set_colors, 3);
        calls_.add("set", game::routine::sprite_set, 1);
        calls_.add("hide", game::routine::sprite_set_hidden, 2).returns({1});
        // Two views in play, while the records exist for four: this is what separates the set-up's
        // reset of all views from the release of some.
        write_u16(rdram(), game::g_view_count.address, 2);
    }
    std::uint32_t item_icon(std::uint32_t view) { return game::g_overlay_b_player_slots.address + 52 * view; }
    std::uint32_t flag_icon(std::uint32_t view) { return game::g_overlay_b_flag_icons.address + 52 * view; }
    std::uint32_t score_icon(std::uint32_t view) { return game::g_overlay_b_score_icons.address + 52 * view; }
    // Ten event icons of 72 bytes make up one view's 720.
    std::uint32_t event_icon(std::uint32_t view, std::uint32_t j) {
        return game::g_overlay_b_event_icons.address + 720 * view + 72 * j;
    }
    // Each node number is different, so a free in the log names its icon: item 10 to 13, flag 20
    // to 23, score 30 to 33, events 100 to 139. The node is the low half of the word; the high
    // half is given a value other than the reset one for the item, flag and event icons. The score
    // icon's node is a halfword by itself.
    void give_every_icon_a_node() {
        for (std::uint32_t view = 0; view < 4; ++view) {
            write_u32(rdram(), item_icon(view), 0x00030000u | (10 + view));
            write_u32(rdram(), flag_icon(view), 0x00010000u | (20 + view));
            write_u16(rdram(), score_icon(view), static_cast<std::uint16_t>(30 + view));
            for (std::uint32_t j = 0; j < 10; ++j)
                write_u32(rdram(), event_icon(view, j), 0x00020000u | (100 + 10 * view + j));
        }
    }
};

TEST_F(HudDisplay, TypeSixSetUpMakesTheGroupAndResetsEveryViewOnce) {
    write_u32(rdram(), game::g_game_type.address, 6);
    // The events and the next index start out nonzero, since a reset to 0 would not show on memory
    // that was 0 already.
    for (std::uint32_t i = 0; i < 4; ++i) write_u8(rdram(), game::g_overlay_b_score_events.address + 24 * i, 1);
    write_u8(rdram(), game::g_overlay_b_score_event_next.address, 3);
    EXPECT_EQ(run(game::routine::overlay_b_display_setup),
              (Log{"group(0,0," + signed_text(game::kOverlayBHudTemplatesTypeSix) + ",10)"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_overlay_b_hud_group.address), kGroup);
    EXPECT_EQ(mem_u8(rdram(), game::g_overlay_b_score_event_next.address), 0);
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(mem_u8(rdram(), game::g_overlay_b_score_events.address + 24 * i), 0);
    for (std::uint32_t view = 0; view < 4; ++view) {
        SCOPED_TRACE(view);
        // A low half of 0xFFFF, or -1, means no node. The high half differs by record: 8 for the
        // item icon, 0 for the flag icon and 0xB for the event icons.
        EXPECT_EQ(mem_u32(rdram(), item_icon(view)), 0x0008FFFFu);
        EXPECT_EQ(mem_u32(rdram(), flag_icon(view)), 0x0000FFFFu);
        EXPECT_EQ(mem_s16(rdram(), score_icon(view)), -1);
        for (std::uint32_t j = 0; j < 10; ++j) EXPECT_EQ(mem_u32(rdram(), event_icon(view, j)), 0x000BFFFFu) << j;
    }
    // Before the release, a second set-up changes nothing, the reset included.
    write_u8(rdram(), game::g_overlay_b_score_event_next.address, 2);
    EXPECT_EQ(run(game::routine::overlay_b_display_setup), Log{});
    // The 2 written just before is still there, so the guard covers the reset and not only the
    // group.
    EXPECT_EQ(mem_u8(rdram(), game::g_overlay_b_score_event_next.address), 2);
}

TEST_F(HudDisplay, TypeFourSetUpFramesEachPlayersScore) {
    write_u32(rdram(), game::g_game_type.address, 4);
    set_players(2);
    // With two players the places are read 32 bytes into the table, as x and y words: (60, 40) for
    // the first player and (260, 40) for the second.
    write_u32(rdram(), game::kOverlayBBoxPlaces + 32 + 0, 60);
    write_u32(rdram(), game::kOverlayBBoxPlaces + 32 + 4, 40);
    write_u32(rdram(), game::kOverlayBBoxPlaces + 32 + 8, 260);
    write_u32(rdram(), game::kOverlayBBoxPlaces + 32 + 12, 40);
    // Width 41 + 8 = 49, half 24; height 9 + 4 = 13, half 6.
    const Log log = run(game::routine::overlay_b_display_setup);
    // The text is measured once and serves both boxes. The first spans 60 - 24 = 36 to 60 + 24 =
    // 84 and 40 - 6 = 34 to 40 + 6 = 46. Each player has two colour words, so the second player's
    // start 8 bytes on. The group comes after the boxes.
    EXPECT_EQ(log, (Log{"font(11)", "width(" + signed_text(game::kOverlayBBoxText) + ",-1)", "height",
                        "box(36,34,84,46,128,0,0,1)",
                        "colours(" + signed_text(0x80610000u) + "," + signed_text(game::kOverlayBBoxColours) + "," +
                            signed_text(game::kOverlayBBoxColours + 4) + ")",
                        "box(236,34,284,46,128,0,16,1)",
                        "colours(" + signed_text(0x80610100u) + "," + signed_text(game::kOverlayBBoxColours + 8) + "," +
                            signed_text(game::kOverlayBBoxColours + 12) + ")",
                        "group(0,0," + signed_text(game::kOverlayBHudTemplatesTypeFour) + ",17)"}));
}

TEST_F(HudDisplay, OtherGameTypesGetNoGroupButTheReset) {
    write_u32(rdram(), game::g_game_type.address, 1);
    EXPECT_EQ(run(game::routine::overlay_b_display_setup), Log{});
    // View 3 lies beyond the two in play and is reset all the same.
    EXPECT_EQ(mem_u32(rdram(), item_icon(3)), 0x0008FFFFu);
}

TEST_F(HudDisplay, ReleaseFreesTheGroupAndOnlyTheViewsInPlay) {
    write_u32(rdram(), game::g_overlay_b_hud_group.address, kGroup);
    give_every_icon_a_node();
    // One event icon in a view in play has no node. It must be passed over, not freed as node
    // 0xFFFF.
    write_u32(rdram(), event_icon(1, 4), 0x0002FFFFu);
    const Log log = run(game::routine::overlay_b_display_release);
    // The order is part of the expectation: the group first, then view by view the item, the flag,
    // the score and the ten events.
    Log expected{"ungroup(" + signed_text(kGroup) + ")"};
    for (std::uint32_t view = 0; view < 2; ++view) {
        expected.push_back("free(" + std::to_string(10 + view) + ")");
        expected.push_back("free(" + std::to_string(20 + view) + ")");
        expected.push_back("free(" + std::to_string(30 + view) + ")");
        for (std::uint32_t j = 0; j < 10; ++j) {
            if (view == 1 && j == 4) continue;
            expected.push_back("free(" + std::to_string(100 + 10 * view + j) + ")");
        }
    }
    EXPECT_EQ(log, expected);
    EXPECT_EQ(mem_u32(rdram(), game::g_overlay_b_hud_group.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), item_icon(1)), 0x0008FFFFu);
    EXPECT_EQ(mem_u32(rdram(), flag_icon(1)), 0x0000FFFFu);
    EXPECT_EQ(mem_s16(rdram(), score_icon(1)), -1);
    EXPECT_EQ(mem_u32(rdram(), event_icon(1, 9)), 0x000BFFFFu);
    // The low half is still node 12, that is 10 + 2, and the high half still 3, so the record was
    // neither freed nor reset.
    EXPECT_EQ(mem_u32(rdram(), item_icon(2)), 0x0003000Cu) << "view 2 is not in play";
    // The first release cleared the group and set the nodes to -1, so a repeat frees nothing
    // twice.
    EXPECT_EQ(run(game::routine::overlay_b_display_release), Log{}) << "nothing left to free";
}

// Adds a bar sprite, the colour thresholds and a place for the second of two players to the HUD
// fixture. An update writes the parameter word and runs the bar routine; the tests then read the
// position, columns, image and colours from memory.
class HealthBars : public HudDisplay {
protected:
    HealthBars() {
        set_players(2);
        const float thresholds[4] = {0.8f, 0.6f, 0.4f, 0.2f};
        for (std::uint32_t k = 0; k < 4; ++k) write_f32(rdram(), game::kOverlayBBarThresholds + 4 * k, thresholds[k]);
        write_u32(rdram(), game::kOverlayBBarPlaces + 32 + 8, 200);
        write_u32(rdram(), game::kOverlayBBarPlaces + 32 + 12, 30);
        write_u16(rdram(), kBar + sd::kWidth, 117);
        write_u16(rdram(), kBar + sd::kHeight, 10);
        write_u32(rdram(), kBar + sd::kUpdate, 0x80392FE4u);
    }
    Log update(std::uint32_t player, std::uint32_t part) {
        // The low four bits are the part, 0 for the frame and 1 for the bar, and the next four the
        // player: player 1, part 1 gives 0xA11. The bits above are set too and must not disturb
        // either.
        write_u32(rdram(), kBar + sd::kParameter, 0xA00u | player << 4 | part);
        calls_.clear();
        // The result has to be nonzero after every update, including the one that hides the bar.
        EXPECT_NE(call().u32(kBar).call(game::routine::overlay_b_health_bar_update), 0u);
        return calls_.log();
    }
    // Each player has 8 bytes holding two colours of four. Bytes 3 and 7 are left out of the
    // comparison.
    std::vector<int> colours(std::uint32_t player) {
        std::vector<int> c;
        for (std::uint32_t k : {0u, 1u, 2u, 4u, 5u, 6u})
            c.push_back(mem_u8(rdram(), game::kOverlayBBarColours + 8 * player + k));
        return c;
    }
};

TEST_F(HealthBars, LengthAndColourByHitPoints) {
    struct Case {
        std::int16_t hit_points;
        int length;
        std::vector<int> colours;
    };
    // Length f x (117 - 17) + 8 truncated; colours (C1 r, g, b, C2 r, g, b).
    const Case cases[] = {
        {1000, 133, {0, 224, 0, 0, 112, 0}},    // above full: the bar is longer still
        {800, 108, {0, 224, 0, 0, 112, 0}},     // green
        {640, 88, {0, 224, 0, 0, 112, 0}},      // at the first threshold: g = 0
        {600, 83, {56, 224, 0, 28, 112, 0}},    // g = 5 x (0.8 - 0.75) = 0.25
        {480, 68, {224, 224, 0, 112, 112, 0}},  // at the second threshold: yellow
        {400, 58, {224, 224, 0, 112, 112, 0}},  // yellow
        {240, 38, {224, 112, 0, 112, 56, 0}},   // g = 5 x (0.3 - 0.2) = 0.5
        {160, 28, {224, 0, 0, 112, 0, 0}},      // at the last threshold: red
        {100, 20, {224, 0, 0, 112, 0, 0}},      // 12.5 + 8 truncated
        {0, 8, {224, 0, 0, 112, 0, 0}},
    };
    // Full is 800 hit points, so 600 gives f = 0.75 and a length of 75 + 8 = 83. Nothing limits f
    // at 1: 1000 gives 1.25 and a length of 133, more than the sprite's width of 117.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit_points);
        write_u16(rdram(), vehicle(1) + game::overlay_vehicle::kHitPoints, static_cast<std::uint16_t>(c.hit_points));
        EXPECT_EQ(update(1, 1), (Log{"set(" + signed_text(kBar) + ")"}));
        EXPECT_EQ(mem_s16(rdram(), kBar + sd::kX), 150) << "200 - 58, inset by 8";
        // The place's y of 30 less half the height of 10.
        EXPECT_EQ(mem_s16(rdram(), kBar + sd::kY), 25);
        EXPECT_EQ(mem_s16(rdram(), kBar + sd::kFirstColumn), 8);
        EXPECT_EQ(mem_s16(rdram(), kBar + sd::kLastColumn), c.length);
        // The parts run up to 224 and the second colour is half the first. At 600 red is 0.25 x
        // 224 = 56, halved to 28; at 240 green is 0.5 x 224 = 112, halved to 56.
        EXPECT_EQ(colours(1), c.colours);
        // Image records are 24 bytes apart, so this is player 1's. Its word at 0x14 points at that
        // player's own colours, which keeps one player's bar from recolouring another's.
        const std::uint32_t image = game::g_overlay_b_bar_images.address + 24;
        EXPECT_EQ(mem_u32(rdram(), kBar + sd::kWord04), image);
        EXPECT_EQ(mem_u32(rdram(), image + 0x14), game::kOverlayBBarColours + 8);
    }
}

TEST_F(HealthBars, TheFrameMarksItsSlotAndABarOfNoPlayerIsHidden) {
    write_u16(rdram(), kBar + sd::kSlot, 7);
    const std::uint32_t slot_flags = game::g_sprite_slot_table.address + 32 * 7 + 0x15;
    // A bit that is already set shows that the update adds bit 0 to the flags and keeps the rest:
    // 0x40 becomes 0x41.
    write_u8(rdram(), slot_flags, 0x40);
    write_u32(rdram(), kBar + sd::kWord04, 0x1234u);
    EXPECT_EQ(update(1, 0), (Log{"set(" + signed_text(kBar) + ")"}));
    EXPECT_EQ(mem_u8(rdram(), slot_flags), 0x41);
    // 200 - 58 without the inset of 8 that the bar has.
    EXPECT_EQ(mem_s16(rdram(), kBar + sd::kX), 142);
    EXPECT_EQ(mem_u32(rdram(), kBar + sd::kWord04), 0x1234u) << "the frame keeps its image";

    // With two players the valid numbers are 0 and 1, so player 2 has no bar.
    EXPECT_EQ(update(2, 1), (Log{"hide(" + signed_text(kBar) + ",1)"}));
    EXPECT_EQ(mem_u32(rdram(), kBar + sd::kUpdate), 0u) << "stopped, but its group is kept (v0 nonzero)";
}

}  // namespace
}  // namespace gametype_overlay_test
