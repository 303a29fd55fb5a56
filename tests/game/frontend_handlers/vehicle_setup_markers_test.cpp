// The vehicle set-up screen's item markers and one-player legend against recording fakes of the
// sprite calls, the projection, the image look-up and the text calls: hiding with the board
// (strict range bounds), hiding for good, placement with halves toward zero, swatch colours,
// frames and bars (worked out by hand), legend layout, fills and the lines' heights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/sprite_desc_records.h"
#include "game/frontend/panel_entry_records.h"
#include "game/frontend/vehicle_setup_items.h"
#include "game/frontend_handlers/vehicle_setup_legend.h"
#include "game/frontend_handlers/vehicle_setup_markers.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_machine.h"
#include "tests/support/recorded_calls.h"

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

constexpr std::uint32_t kDesc = 0x80500000u;
constexpr std::int16_t kScreenX = 160;
constexpr std::int16_t kScreenY = 100;
constexpr std::uint32_t kLineImage = 0x80510000u;
constexpr std::uint32_t kGroupTable = 0x80520000u;
constexpr std::uint32_t kStringTable = 0x80521000u;
constexpr std::uint32_t kStrings = 0x80522000u;

class VehicleSetupMarkers : public ::testing::Test {
protected:
    VehicleSetupMarkers() {
        test_support::GuestMachine::register_rows(game::vehicle_setup_marker_rows());
        test_support::GuestMachine::register_rows(game::vehicle_setup_legend_rows());
        calls_.add("hidden", game::routine::sprite_set_hidden, 2);
        calls_.on("hidden", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, runtime::arg_u32(rdram, ctx, 1));
        });
        calls_.add("set", game::routine::sprite_set, 1);
        calls_.add("image", game::routine::sprite_set_image, 3);
        calls_.add("project", game::routine::project_point_to_screen, 1);
        calls_.on("project", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t out = runtime::arg_u32(rdram, ctx, 4);
            write_u16(rdram, out, static_cast<std::uint16_t>(kScreenX));
            write_u16(rdram, out + 2, static_cast<std::uint16_t>(kScreenY));
        });
        calls_.add("find", game::routine::image_asset_find, 1).returns({kLineImage});
        calls_.add("depth", game::routine::text_set_depth);
        calls_.add("font", game::routine::font_select_locked, 1);
        calls_.add("colour", game::routine::text_set_color_index, 1);
        calls_.add("line", game::routine::text_line_height).returns({9});
        calls_.add("draw", game::routine::text_draw, 3);

        write_u16(rdram(), game::g_player_count.address, 2);
        // Hide ranges (colour 1..2, frame 3..4), frame threshold 0.5, bar divisors 0.05, 0.1.
        const float constants[7] = {1.0f, 2.0f, 3.0f, 4.0f, 0.5f, 0.05f, 0.1f};
        for (std::uint32_t i = 0; i < 7; ++i) write_f32(rdram(), game::kFeMarkerConstants + 4 * i, constants[i]);
        write_u8(rdram(), game::g_fe_vehicle_choice.address + 1, 6);
        for (std::uint32_t e = 0; e < 44; ++e) write_u8(rdram(), board(1, e) + pe::kAlpha, 200);
        write_u16(rdram(), kDesc + sd::kWidth, 17);
        write_u16(rdram(), kDesc + sd::kHeight, 40);
        write_u32(rdram(), kDesc + sd::kUpdate, game::routine::fe_marker_color_update);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    static std::uint32_t board(std::uint32_t player, std::uint32_t index) {
        return game::g_fe_panel_scenes.address + 2816 * player + 64 * index;
    }
    void run(std::uint32_t routine, std::uint32_t flags) {
        write_u32(rdram(), kDesc + sd::kParameter, flags);
        EXPECT_EQ(machine_.call().u32(kDesc).call(routine), 1u);
    }
    std::int16_t field(std::uint32_t offset) { return mem_s16(rdram(), kDesc + offset); }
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
    run(game::routine::fe_marker_color_update, 2 | (7u << 16));
    EXPECT_EQ(mem_u32(rdram(), kDesc + sd::kUpdate), 0u);
    EXPECT_EQ(logged("hidden").back(), "hidden(" + std::to_string(static_cast<std::int32_t>(kDesc)) + ",1)");

    write_u32(rdram(), kDesc + sd::kUpdate, 1);
    write_u8(rdram(), game::g_fe_player_ready.address + 1, 1);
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
    const Case cases[] = {{1.0f, 200, false}, {1.5f, 200, true}, {2.0f, 200, false}, {0.0f, 0, true}};
    for (const Case& c : cases) {
        calls_.clear();
        write_f32(rdram(), board(1, 8) + pe::kValue, c.key);
        write_u8(rdram(), board(1, 8) + pe::kAlpha, c.alpha);
        run(game::routine::fe_marker_color_update, 1 | (8u << 16));
        EXPECT_EQ(logged("set").empty(), c.hidden) << c.key;
    }
}

TEST_F(VehicleSetupMarkers, TheSwatchTakesThePaletteColourOfThePlayersValueAndTheBoardsAlpha) {
    write_u8(rdram(), game::item_byte_at(game::kRowDefaultsColumn6, 1, 6), 5);
    for (std::uint32_t b = 0; b < 3; ++b)
        write_u8(rdram(), game::kFePalette + 20 + b, static_cast<std::uint8_t>(0x10 + b));
    write_u16(rdram(), kDesc + sd::kWidth, -3);
    run(game::routine::fe_marker_color_update, 1 | (8u << 16) | 0x30000000u);
    EXPECT_EQ(field(sd::kX), 161) << "-3 / 2 is -1";
    EXPECT_EQ(field(sd::kY), 80);
    const std::uint32_t colour = game::g_fe_marker_colors.address + 12 + 4;
    EXPECT_EQ(mem_u32(rdram(), kDesc + sd::kWord04), colour);
    EXPECT_EQ(mem_u32(rdram(), colour), 0x101112C8u);
    EXPECT_EQ(mem_u32(rdram(), kDesc + sd::kParameter), 1 | (8u << 16) | 0x50000000u);
    EXPECT_EQ(logged("set").size(), 1u);
}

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
        const std::uint32_t table = c.item == 13 ? game::kFrontScales : game::kRearScales;
        write_f32(rdram(), game::item_float_at(table, 1, 6), c.value);
        run(game::routine::fe_marker_frame_update, c.mode | (1u << 4) | (c.item << 16));
        EXPECT_EQ(field(sd::kY), 95);
        EXPECT_EQ(field(sd::kFirstRow), c.first_row);
        EXPECT_EQ(field(sd::kLastRow), c.first_row + 9);
        EXPECT_EQ(field(sd::kLastColumn), c.last_column);
        EXPECT_EQ(mem_u8(rdram(), kDesc + sd::kAlpha), 200u);
    }
}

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
    write_u16(rdram(), kDesc + sd::kHeight, 8);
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
    write_u16(rdram(), kLineImage + 0x12, 80);  // lines 20 apart
    // Text group 13: strings 40..43.
    write_u32(rdram(), game::g_text_bank.address + 0x0C, kGroupTable);
    write_u32(rdram(), game::g_text_bank.address + 0x10, kStringTable);
    write_u16(rdram(), game::g_text_bank.address + 0x08, 20);
    write_u16(rdram(), game::g_text_bank.address + 0x0A, 60);
    write_u16(rdram(), kGroupTable + 26, 40);
    write_u16(rdram(), kGroupTable + 28, 44);
    for (std::uint32_t i = 0; i < 60; ++i) {
        write_u32(rdram(), kStringTable + 4 * i, kStrings + 16 * i);
        write_u8(rdram(), kStrings + 16 * i, 'A');
    }
    EXPECT_EQ(machine_.call().u32(0).call(game::routine::fe_legend_text_draw), 1u);
    Log expected;
    for (std::int32_t i = 0; i < 4; ++i)
        expected.push_back("draw(10," + std::to_string(20 * i + 48 - 9) + "," +
                           std::to_string(static_cast<std::int32_t>(kStrings + 16 * (40 + i))) + ")");
    EXPECT_EQ(logged("draw"), expected);
    EXPECT_EQ(logged("font"), Log{"font(12)"});
    EXPECT_EQ(logged("depth").size(), 2u);

    calls_.clear();
    write_u32(rdram(), game::g_game_type.address, 2);
    machine_.call().u32(0).call(game::routine::fe_legend_text_draw);
    EXPECT_TRUE(logged("draw").empty());
}

}  // namespace
}  // namespace vehicle_setup_markers_test
