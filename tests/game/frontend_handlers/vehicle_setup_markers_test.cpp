// The vehicle set-up screen's item markers and one-player legend against recording fakes of the
// sprite calls, the projection, the image look-up and the text calls: hiding with the board
// (strict range bounds), hiding for good, placement with halves toward zero, swatch colours,
// frames and bars (worked out by hand), legend layout, fills and the lines' heights, and the
// panels' labels, values, participants and waiting texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/core_services/sprite_desc_records.h"
#include "game/frontend/panel_entry_records.h"
#include "game/frontend/vehicle_setup_items.h"
#include "game/frontend_handlers/vehicle_setup_labels.h"
#include "game/frontend_handlers/vehicle_setup_legend.h"
#include "game/frontend_handlers/vehicle_setup_markers.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_setup_markers_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
namespace sd = game::sprite_desc;
namespace pe = game::panel_entry;

// Guest addresses picked by the tests for the descriptor, image and text tables. Each block starts
// far enough from the next that the writes below stay inside it; the 400 strings at kStrings, for
// example, take 6400 bytes of a 0xE000 byte gap.
constexpr std::uint32_t kDesc = 0x80500000u;
// The projection fake answers with this one point, so an expected position is 160 or 100 plus the
// routine's own offset: a Y of 80 means 20 rows above the projected point.
constexpr std::int16_t kScreenX = 160;
constexpr std::int16_t kScreenY = 100;
constexpr std::uint32_t kLineImage = 0x80510000u;
constexpr std::uint32_t kGroupTable = 0x80520000u;
constexpr std::uint32_t kStringTable = 0x80521000u;
constexpr std::uint32_t kStrings = 0x80522000u;

// The fixture swaps the routines' callees for recording fakes, then fills guest memory so that
// player 1, with vehicle choice 6, has visible boards. A test changes the few values it cares
// about, calls run() with the descriptor's parameter word and reads the result from descriptor
// fields and from the call log. The log grows until calls_.clear(), so a test with several runs
// clears it before checking that a call is absent.
class VehicleSetupMarkers : public ::testing::Test {
protected:
    VehicleSetupMarkers() {
        test_support::GuestMachine::register_rows(game::vehicle_setup_marker_rows());
        test_support::GuestMachine::register_rows(game::vehicle_setup_legend_rows());
        test_support::GuestMachine::register_rows(game::vehicle_setup_label_rows());
        calls_.add("hidden", game::routine::sprite_set_hidden, 2);
        // Hands back the requested hidden flag, so a caller that goes by the result sees 1 after
        // hiding and 0 after showing.
        calls_.on("hidden", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, runtime::arg_u32(rdram, ctx, 1));
        });
        calls_.add("set", game::routine::sprite_set, 1);
        calls_.add("image", game::routine::sprite_set_image, 3);
        calls_.add("project", game::routine::project_point_to_screen, 1);
        // Argument 4 is the output pointer; X goes to its first halfword and Y to the next.
        calls_.on("project", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t out = runtime::arg_u32(rdram, ctx, 4);
            write_u16(rdram, out, static_cast<std::uint16_t>(kScreenX));
            write_u16(rdram, out + 2, static_cast<std::uint16_t>(kScreenY));
        });
        calls_.add("find", game::routine::image_asset_find, 1).returns({kLineImage});
        calls_.add("depth", game::routine::text_set_depth);
        calls_.add("font", game::routine::font_select_locked, 1);
        calls_.add("colour", game::routine::text_set_color_index, 1);
        // A line height of 9 shows up in the expected Y values: 109 is one line below the
        // projected 100, 91 one line above it.
        calls_.add("line", game::routine::text_line_height).returns({9});
        calls_.add("draw", game::routine::text_draw, 3);

        // With two players, indices 0 and 1 exist and index 2 is the first missing one.
        write_u16(rdram(), game::g_player_count.address, 2);
        // Hide ranges (colour 1..2, frame 3..4), frame threshold 0.5, bar divisors 0.05, 0.1.
        const float constants[7] = {1.0f, 2.0f, 3.0f, 4.0f, 0.5f, 0.05f, 0.1f};
        // The routines read these as consecutive floats from one base, so the order of the array
        // matters. The label fixture goes on at offset 0x1C, directly after these seven.
        for (std::uint32_t i = 0; i < 7; ++i) write_f32(rdram(), game::kFeMarkerConstants + 4 * i, constants[i]);
        // One choice byte per player. The 6 for player 1 is the second index in the item_byte_at
        // and item_float_at calls of the tests.
        write_u8(rdram(), game::g_fe_vehicle_choice.address + 1, 6);
        // An alpha of 0 hides a marker, so player 1's 44 boards get a nonzero one, and 200 is
        // distinctive enough to recognise when it is copied on.
        for (std::uint32_t e = 0; e < 44; ++e) write_u8(rdram(), board(1, e) + pe::kAlpha, 200);
        // An odd width makes rounding visible and gives 16 as the last column; a height of 40
        // divides into four frames of 10 rows.
        write_u16(rdram(), kDesc + sd::kWidth, 17);
        write_u16(rdram(), kDesc + sd::kHeight, 40);
        // Hiding for good is seen as this word turning 0, so it has to start out nonzero.
        write_u32(rdram(), kDesc + sd::kUpdate, game::routine::fe_marker_color_update);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // A board entry is 64 bytes and a player's block 2816 bytes, which is 44 entries; an index of
    // 44 would already be the next player's first board.
    static std::uint32_t board(std::uint32_t player, std::uint32_t index) {
        return game::g_fe_panel_scenes.address + 2816 * player + 64 * index;
    }
    // Overwrites the whole parameter word before the call. State that a routine keeps in that word
    // is lost unless the caller passes the stored value back in. The result is expected to be 1 on
    // the hiding paths as well.
    void run(std::uint32_t routine, std::uint32_t flags) {
        write_u32(rdram(), kDesc + sd::kParameter, flags);
        EXPECT_EQ(machine_.call().u32(kDesc).call(routine), 1u);
    }
    std::int16_t field(std::uint32_t offset) { return mem_s16(rdram(), kDesc + offset); }
    // Picks one fake's calls in the order they were made. The name must be followed by a bracket
    // or end the line, so one fake's name being the start of another's does not mix them up.
    Log logged(const std::string& name) const {
        Log found;
        for (const std::string& line : calls_.log())
            if (line.rfind(name + "(", 0) == 0 || line == name) found.push_back(line);
        return found;
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(VehicleSetupMarkers, AMarkerForAMissingPlayerHidesForGoodAndADonePlayersStaysHidden) {
    // The colour routine takes the player from the low bits and the item from bit 16 up. Player 2
    // is out of range for two players.
    run(game::routine::fe_marker_color_update, 2 | (7u << 16));
    EXPECT_EQ(mem_u32(rdram(), kDesc + sd::kUpdate), 0u);
    // Arguments are logged as signed 32-bit numbers, so a guest address from 0x80000000 up appears
    // as a negative one, hence the cast.
    EXPECT_EQ(logged("hidden").back(), "hidden(" + std::to_string(static_cast<std::int32_t>(kDesc)) + ",1)");

    // A marker value of 1: if the routine wrongly hid for good, it would be overwritten with 0.
    // Hiding for a player who is done must leave the update in place.
    write_u32(rdram(), kDesc + sd::kUpdate, 1);
    write_u8(rdram(), game::g_fe_player_ready.address + 1, 1);
    // The frame routine packs its word differently: mode in the lowest bits, player from bit 4,
    // item from bit 16.
    run(game::routine::fe_marker_frame_update, (1u << 4) | (13u << 16));
    EXPECT_EQ(mem_u32(rdram(), kDesc + sd::kUpdate), 1u);
    EXPECT_TRUE(logged("set").empty());
}

TEST_F(VehicleSetupMarkers, TheHideRangeIsStrictAndAnInvisibleBoardHidesTheMarker) {
    struct Case {
        float key;
        std::uint8_t alpha;
        bool hidden;
    };
    // The colour bounds are 1 and 2. Exactly 1.0 and 2.0 still show and 1.5 hides; the last case
    // has a key outside the range, so only its alpha of 0 can be the cause.
    const Case cases[] = {{1.0f, 200, false}, {1.5f, 200, true}, {2.0f, 200, false}, {0.0f, 0, true}};
    for (const Case& c : cases) {
        // Without this, a "set" call from an earlier visible case would make a later hidden one
        // look visible.
        calls_.clear();
        write_f32(rdram(), board(1, 8) + pe::kValue, c.key);
        write_u8(rdram(), board(1, 8) + pe::kAlpha, c.alpha);
        run(game::routine::fe_marker_color_update, 1 | (8u << 16));
        EXPECT_EQ(logged("set").empty(), c.hidden) << c.key;
    }
}

TEST_F(VehicleSetupMarkers, TheSwatchTakesThePaletteColourOfThePlayersValueAndTheBoardsAlpha) {
    // The value 5 selects the palette entry at 5 * 4 = 20, where the next loop writes the bytes
    // 0x10, 0x11 and 0x12.
    write_u8(rdram(), game::item_byte_at(game::kRowDefaultsColumn6, 1, 6), 5);
    for (std::uint32_t b = 0; b < 3; ++b)
        write_u8(rdram(), game::kFePalette + 20 + b, static_cast<std::uint8_t>(0x10 + b));
    // A negative odd width tells truncation from an arithmetic shift: -3 / 2 gives -1 and X = 160
    // + 1 = 161, while a shift would give -2 and 162.
    write_u16(rdram(), kDesc + sd::kWidth, -3);
    run(game::routine::fe_marker_color_update, 1 | (8u << 16) | 0x30000000u);
    EXPECT_EQ(field(sd::kX), 161) << "-3 / 2 is -1";
    // Half of the height 40 above the projected point: 100 - 20.
    EXPECT_EQ(field(sd::kY), 80);
    const std::uint32_t colour = game::g_fe_marker_colors.address + 12 + 4;
    EXPECT_EQ(mem_u32(rdram(), kDesc + sd::kWord04), colour);
    // Three palette bytes followed by the board's alpha, 200 = 0xC8, in place of the palette's
    // fourth byte.
    EXPECT_EQ(mem_u32(rdram(), colour), 0x101112C8u);
    // The run changes the top digit of the word from 3 to 5; the player and item bits below must
    // survive, because the next run reads them again.
    EXPECT_EQ(mem_u32(rdram(), kDesc + sd::kParameter), 1 | (8u << 16) | 0x50000000u);
    EXPECT_EQ(logged("set").size(), 1u);
}

// One run of the frame routine: key goes into the board and is compared with the threshold, value
// is the tyre scale behind the bar, and the last two are the expected crop.
struct FrameCase {
    const char* name;
    std::uint32_t mode;
    std::uint32_t item;
    float key;
    float value;
    std::int16_t first_row;
    std::int16_t last_column;
};

TEST_F(VehicleSetupMarkers, FramesShiftPastTheThresholdAndTheBarsFollowTheTyreScales) {
    // Height 40: frames of 10 rows; width 17: bars over 16 columns.
    const FrameCase cases[] = {
        {"plain", 0, 13, 0.0f, 1.5f, 0, 16},
        {"past the threshold", 2, 13, 0.75f, 1.5f, 20, 16},
        {"next frame, empty bar", 1, 13, 0.0f, 0.75f, 10, 0},
        {"both shifts, full bar", 1, 13, 0.75f, 0.9f, 30, 3},
        {"rear bar", 1, 14, 0.0f, 1.05f, 10, 3},
        {"below the bottom: stored unchanged", 1, 13, 0.0f, 0.6f, 10, -3},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_f32(rdram(), board(1, c.item) + pe::kValue, c.key);
        // Items 13 and 14 read different tables, so the value must go into the one that belongs to
        // the item under test.
        const std::uint32_t table = c.item == 13 ? game::kFrontScales : game::kRearScales;
        write_f32(rdram(), game::item_float_at(table, 1, 6), c.value);
        run(game::routine::fe_marker_frame_update, c.mode | (1u << 4) | (c.item << 16));
        // Centred on one frame, not on the whole image: 100 - 10 / 2 = 95. Half of the full height
        // would give 80.
        EXPECT_EQ(field(sd::kY), 95);
        EXPECT_EQ(field(sd::kFirstRow), c.first_row);
        EXPECT_EQ(field(sd::kLastRow), c.first_row + 9);
        EXPECT_EQ(field(sd::kLastColumn), c.last_column);
        EXPECT_EQ(mem_u8(rdram(), kDesc + sd::kAlpha), 200u);
    }
}

// The first run lays the icon out and records that in the top bit of the parameter word; later
// runs only refresh the bar. The player count is checked on a first run, which is why the later
// parts start again from a parameter of 0.
TEST_F(VehicleSetupMarkers, LegendIconsLayOutOnceAndHideForGoodWithMorePlayersOrRecords) {
    write_u16(rdram(), game::g_player_count.address, 1);
    write_u16(rdram(), kDesc + sd::kWidth, 50);
    write_u16(rdram(), kDesc + sd::kHeight, 64);
    // Mode 1 (bar), line 2, player 0.
    write_f32(rdram(), game::g_fe_stats.address + 8, 0.5f);
    run(game::routine::fe_legend_icon_update, 1 | (2u << 4));
    EXPECT_EQ(field(sd::kX), 10);
    EXPECT_EQ(field(sd::kY), 2 * 2 * 8 + 48);
    EXPECT_EQ(field(sd::kFirstRow), 32);
    EXPECT_EQ(field(sd::kLastRow), 39);
    EXPECT_EQ(field(sd::kLastColumn), 24);
    EXPECT_NE(mem_u32(rdram(), kDesc + sd::kParameter) & 0x80000000u, 0u);
    // A fill of 0 still shows the smallest bar; the layout is not redone.
    write_f32(rdram(), game::g_fe_stats.address + 8, 0.0f);
    // A trap for a repeated layout: the first row was worked out from height 64, and working it
    // out again from 8 would no longer give 32.
    write_u16(rdram(), kDesc + sd::kHeight, 8);
    // Passes the stored word back, since run() overwrites it; a fresh 1 | (2u << 4) would drop the
    // top bit and start the layout over.
    run(game::routine::fe_legend_icon_update, mem_u32(rdram(), kDesc + sd::kParameter));
    EXPECT_EQ(field(sd::kLastColumn), 2);
    EXPECT_EQ(field(sd::kFirstRow), 32);

    // Mode 0 (plain frame) with two players: hidden for good on the first run.
    write_u16(rdram(), game::g_player_count.address, 2);
    calls_.clear();
    run(game::routine::fe_legend_icon_update, 0);
    EXPECT_EQ(mem_u32(rdram(), kDesc + sd::kUpdate), 0u);
    EXPECT_TRUE(logged("set").empty());

    // Three players: the icon image is swapped first.
    write_u16(rdram(), game::g_player_count.address, 3);
    calls_.clear();
    run(game::routine::fe_legend_icon_update, 0);
    EXPECT_EQ(logged("image"), Log{"image(" + std::to_string(static_cast<std::int32_t>(kDesc)) + "," +
                                   std::to_string(static_cast<std::int32_t>(game::kFeLegendIconImage)) + ",0)"});
}

TEST_F(VehicleSetupMarkers, LegendTextsDrawFourLinesForOnePlayerAndRestoreTheDepth) {
    write_u16(rdram(), game::g_player_count.address, 1);
    // The image height of 80 is shared by four lines, which gives the spacing of 20.
    write_u16(rdram(), kLineImage + 0x12, 80);  // lines 20 apart
    // Text group 13: strings 40..43.
    write_u32(rdram(), game::g_text_bank.address + 0x0C, kGroupTable);
    write_u32(rdram(), game::g_text_bank.address + 0x10, kStringTable);
    write_u16(rdram(), game::g_text_bank.address + 0x08, 20);
    write_u16(rdram(), game::g_text_bank.address + 0x0A, 60);
    // Group starts are halfwords, so offset 26 is group 13 and 28 is group 14. The start of group
    // 14, 44, also bounds group 13, leaving strings 40 to 43.
    write_u16(rdram(), kGroupTable + 26, 40);
    write_u16(rdram(), kGroupTable + 28, 44);
    for (std::uint32_t i = 0; i < 60; ++i) {
        write_u32(rdram(), kStringTable + 4 * i, kStrings + 16 * i);
        write_u8(rdram(), kStrings + 16 * i, 'A');
    }
    EXPECT_EQ(machine_.call().u32(0).call(game::routine::fe_legend_text_draw), 1u);
    // The first line stands at 48 less the line height of 9, so the Y values are 39, 59, 79 and
    // 99.
    Log expected;
    for (std::int32_t i = 0; i < 4; ++i)
        expected.push_back("draw(10," + std::to_string(20 * i + 48 - 9) + "," +
                           std::to_string(static_cast<std::int32_t>(kStrings + 16 * (40 + i))) + ")");
    EXPECT_EQ(logged("draw"), expected);
    EXPECT_EQ(logged("font"), Log{"font(12)"});
    EXPECT_EQ(logged("depth").size(), 2u);

    calls_.clear();
    // Still one player, so the game type alone must suppress the texts.
    write_u32(rdram(), game::g_game_type.address, 2);
    machine_.call().u32(0).call(game::routine::fe_legend_text_draw);
    EXPECT_TRUE(logged("draw").empty());
}

// The labels' text calls and a text bank of 20 groups of 20 strings ("g.i" at kStrings + 16 *
// (20g + i)) and the messages the waiting and participant texts use.
class VehicleSetupLabels : public VehicleSetupMarkers {
protected:
    static constexpr std::uint32_t kMessages = 0x80530000u;
    static constexpr std::uint32_t kProfiles = 0x80540000u;
    // Runs after the base constructor, so the marker fakes and the seeded boards of player 1 are
    // already there and this only adds to them.
    VehicleSetupLabels() {
        calls_.add("align", game::routine::text_set_align, 2);
        calls_.add("alpha", game::routine::text_set_alpha);
        calls_.add("pulse", game::routine::text_set_pulse_colors);
        calls_.add("centre", game::routine::text_center_x, 2);
        // A centred text starts 5 left of its centre, so text centred on the projected 160 is
        // expected at 155.
        calls_.on("centre", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, runtime::arg_u32(rdram, ctx, 1) - 5);
        });
        // The formatter is only recorded and writes nothing to its buffer. Tests therefore check
        // its arguments, and for the later draw only the position.
        calls_.add("format", game::routine::text_sprintf, 5);
        calls_.add("wrapped", game::routine::text_draw_fitted, 3);
        calls_.add("curve", game::routine::depth_curve_apply);
        write_u32(rdram(), game::g_text_bank.address + 0x04, kMessages);
        write_u32(rdram(), game::g_text_bank.address + 0x0C, kGroupTable);
        write_u32(rdram(), game::g_text_bank.address + 0x10, kStringTable);
        write_u16(rdram(), game::g_text_bank.address + 0x08, 20);
        write_u16(rdram(), game::g_text_bank.address + 0x0A, 400);
        for (std::uint32_t g = 0; g < 20; ++g)
            write_u16(rdram(), kGroupTable + 2 * g, static_cast<std::uint16_t>(20 * g));
        for (std::uint32_t i = 0; i < 400; ++i) {
            write_u32(rdram(), kStringTable + 4 * i, kStrings + 16 * i);
            write_u8(rdram(), kStrings + 16 * i, 'S');
        }
        for (std::uint32_t n : {31u, 151u, 224u, 225u}) {
            // The messages start 0x2000 past kStrings, beyond the 400 group strings, which end at
            // 0x1900, so a message address can't be mistaken for a group string.
            write_u32(rdram(), kMessages + 4 * n, kStrings + 0x2000 + 16 * n);
            write_u8(rdram(), kStrings + 0x2000 + 16 * n, 'M');
        }
        write_u16(rdram(), game::g_view_count.address, 1);
        write_f32(rdram(), game::g_fe_panel_layout.address + 4, 1.0f);     // a
        write_f32(rdram(), game::g_fe_panel_layout.address + 24, 300.0f);  // F
        // Pulse depth 0.5; item labels hidden between 1 and 2.
        write_f32(rdram(), game::kFeMarkerConstants + 0x1C, 0.5f);
        // The upper bound comes first and the lower one after it, the reverse of the marker ranges
        // in the base fixture.
        write_f32(rdram(), game::kFeMarkerConstants + 0x20, 2.0f);
        write_f32(rdram(), game::kFeMarkerConstants + 0x24, 1.0f);
        for (std::uint32_t p = 0; p < 4; ++p) {
            // A name is reached in two steps: the player record points to a word, that word points
            // to the profile, and the name starts at 0x14 in it. Names are 'A' to 'D' and colours
            // 30 to 33, so a mix-up of players shows.
            write_u32(rdram(), game::player_record(p) + 0x48, kProfiles + 64 * p);
            write_u32(rdram(), kProfiles + 64 * p, kProfiles + 64 * p + 16);
            write_u8(rdram(), kProfiles + 64 * p + 16 + 0x14, static_cast<std::uint8_t>('A' + p));
            write_u32(rdram(), game::g_player_colour_index.address + 4 * p, 30 + p);
        }
        write_u32(rdram(), game::g_fe_panel_active.address + 4, 1);
    }
    static std::string word(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }
    static std::string group_string(std::uint32_t g, std::uint32_t i) { return word(kStrings + 16 * (20 * g + i)); }
    static std::string message(std::uint32_t n) { return word(kStrings + 0x2000 + 16 * n); }
    void draw_labels() { EXPECT_EQ(machine_.call().u32(kDesc).call(game::routine::overlay_a_func_803A44FC), 1u); }
    // Fills a player's item list and its separate count. A player's list is 76 bytes, so more than
    // 19 items would run into the next player's.
    void list(std::uint32_t player, const std::vector<std::uint32_t>& items) {
        for (std::uint32_t i = 0; i < items.size(); ++i)
            write_u32(rdram(), game::g_fe_item_lists.address + 76 * player + 4 * i, items[i]);
        write_u32(rdram(), game::g_fe_item_count.address + 4 * player, static_cast<std::uint32_t>(items.size()));
    }
};

TEST_F(VehicleSetupLabels, ItemLabelsAndValuesStandBesideTheirBoardsAndSkipHiddenOnes) {
    // Player 1 (player 0's state word is not 1: nothing of it is drawn).
    list(1, {3, 7, 15, 4, 5});
    write_u8(rdram(), game::item_byte_at(game::kRowDefaultsColumn1, 1, 6), 2);  // item 3: group 6, string 2
    // The choice is a halfword per player, so offset 2 is player 1. It is stored from 0 and shown
    // from 1: the 4 here is formatted as 5.
    write_u16(rdram(), game::g_fe_part_choice.address + 2, 4);
    write_f32(rdram(), board(1, 4) + pe::kValue, 1.5f);  // inside the hide range: skipped
    write_f32(rdram(), board(1, 5) + pe::kValue, 2.0f);  // on its bound: drawn, pulsing
    write_f32(rdram(), board(1, 3) + pe::kValue, 0.25f);
    draw_labels();
    // a = 1, F = 300: labels 45 left of the point (160 - 45), values 50 left.
    const Log expected{"draw(115,100," + group_string(2, 3) + ")",
                       "draw(110,100," + group_string(6, 2) + ")",
                       "draw(115,100," + group_string(2, 7) + ")",
                       "draw(115,100," + group_string(2, 15) + ")",
                       "draw(110,100,",  // the part choice, formatted into the stack buffer

                       "draw(115,100," + group_string(2, 5) + ")",
                       "draw(110,100," + group_string(8, 0) + ")"};
    // Fatal on a wrong size, as the lines below index the log directly.
    ASSERT_EQ(logged("draw").size(), expected.size());
    EXPECT_EQ(logged("draw")[0], expected[0]);
    EXPECT_EQ(logged("draw")[1], expected[1]);
    EXPECT_EQ(logged("draw")[2], expected[2]);
    EXPECT_EQ(logged("draw")[3], expected[3]);
    // The first 13 characters end after the second comma; what follows is a stack address that the
    // test does not fix.
    EXPECT_EQ(logged("draw")[4].substr(0, 13), expected[4]);
    EXPECT_EQ(logged("draw")[5], expected[5]);
    EXPECT_EQ(logged("draw")[6], expected[6]);
    // Cuts off the first argument, the stack buffer, and compares the format and its values.
    EXPECT_EQ(logged("format").back().substr(logged("format").back().find(',') + 1),
              word(game::kFePartChoiceFormat) + ",5,0,0)");
    EXPECT_EQ(logged("colour"), (Log{"colour(1)", "colour(1)", "colour(1)", "colour(1)", "colour(22)"}));
    EXPECT_EQ(logged("wrapped"), Log{"wrapped(160,100,140)"});
    EXPECT_EQ(logged("depth").size(), 2u) << "0 for the player, -1 after the list";
    EXPECT_EQ(logged("align").back(), "align(0,3)");
}

TEST_F(VehicleSetupLabels, RecordedParticipantsShowNameAndTimeOrTheEmptyText) {
    write_u32(rdram(), game::g_game_type.address, 2);
    write_u8(rdram(), game::g_fe_record_slot_count.address, 2);
    write_u8(rdram(), game::g_fe_player_ready.address + 1, 1);
    constexpr std::uint32_t kHandle = 0x80560000u;
    constexpr std::uint32_t kRecord = 0x80561000u;
    // The save is reached through a handle: the table holds kHandle, which holds the record's
    // address. No other player gets a handle here, so the other entry has to fall back to message
    // 224.
    write_u32(rdram(), kHandle, kRecord);
    write_u8(rdram(), kRecord + 0x0A, 'R');
    write_f32(rdram(), kRecord + 0x20, 83.5f);
    write_u32(rdram(), game::g_player_save_handles.address + 4, kHandle);
    write_u32(rdram(), game::g_fe_records_allowed.address, 1);
    draw_labels();
    const Log formats = logged("format");
    ASSERT_EQ(formats.size(), 3u);
    // 83.5 seconds split into 1 minute, 23 seconds and 500 thousandths.
    EXPECT_EQ(formats[1].substr(formats[1].find(',') + 1), word(game::kFeTimeFormat) + ",1,23,500)");
    const Log draws = logged("draw");
    EXPECT_EQ(draws[1], "draw(155,100," + word(kRecord + 0x0A) + ")");
    EXPECT_EQ(draws[2].substr(0, 13), "draw(155,109,");
    EXPECT_EQ(draws[4], "draw(155,100," + message(224) + ")");
    EXPECT_EQ(logged("colour")[2], "colour(31)") << "participant 1's colour";
}

TEST_F(VehicleSetupLabels, AConfirmedPlayerIsToldWhoIsStillChoosing) {
    // Raised to three so that player 2 counts. Being confirmed, player 2 must be left out of the
    // names, with player 0 the only one remaining.
    write_u16(rdram(), game::g_player_count.address, 3);
    write_u8(rdram(), game::g_fe_player_ready.address + 1, 1);
    write_u8(rdram(), game::g_fe_player_ready.address + 2, 1);
    draw_labels();
    // One other (player 0): message 151, then player 0's name in player 0's colour.
    EXPECT_EQ(logged("draw"),
              (Log{"draw(155,91," + message(151) + ")", "draw(155,100," + word(kProfiles + 16 + 0x14) + ")"}));
    EXPECT_EQ(logged("colour").back(), "colour(30)");

    calls_.clear();
    // Now nobody is left, and one fixed text on the projected line replaces both the message and
    // the name.
    write_u8(rdram(), game::g_fe_player_ready.address, 1);
    draw_labels();
    EXPECT_EQ(logged("draw"), (Log{"draw(155,100," + word(game::kFeNobodyChoosingText) + ")"}));
}

}  // namespace
}  // namespace vehicle_setup_markers_test
