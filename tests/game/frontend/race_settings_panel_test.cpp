// The settings panel of the race settings screen against recording fakes of the scene and
// matrix routines, with hand-worked layouts: the proportional and plain scroll, the band's fade
// with the current rounding mode, the shared easing speed over several frames, the flips and
// their textures, the marker, the build of the nodes and the list the display driver makes.
#include "game/frontend/race_settings_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/frontend/panel_entry_records.h"
#include "game/frontend/race_settings_screen.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace frontend_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u32;
using Log = std::vector<std::string>;
namespace pe = game::panel_entry;

// Entry i starts with node 100 + i, so node 103 in a log line is the label of kind 3 and node 124
// its value tile.
constexpr std::uint32_t kFirstNode = 100;
// Scale 1, spacing 20, left x 10, band 100..40, depth 300, divisor 150.
constexpr float kLayout[7] = {1.0f, 20.0f, 10.0f, 100.0f, 40.0f, 300.0f, 150.0f};
// Spin 6, marker scale 0.5, rest angle 0.25, flip limit 1, rise 2 and fall 4 a second.
constexpr float kMotion[6] = {6.0f, 0.5f, 0.25f, 1.0f, 2.0f, 4.0f};

// A guest word as the recorded calls log it: signed.
std::string s32(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }

// Runs the real panel and display driver on recorded scene and matrix calls. The 48 entries are
// the labels of the 21 kinds at 0 to 20, their value tiles at 21 to 41, the backdrop at 42, the
// marker at 43 and four fixed parts at 44 to 47.
class SettingsPanel : public ::testing::Test {
protected:
    SettingsPanel() {
        test_support::GuestMachine::register_rows(game::race_settings_panel_rows());
        test_support::GuestMachine::register_rows(game::race_settings_screen_rows());
        calls_.add("copy", game::routine::mat3_copy);
        // Logs the angle and the matrix address, so a test can tell which entry was tilted and by
        // how much.
        calls_.add("tilt", game::routine::mat3_post_rotate_x, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "tilt(" + std::to_string(runtime::fpr_float(*ctx, 12)) + "," +
                   std::to_string(runtime::arg_u32(rdram, ctx, 1)) + ")";
        });
        calls_.add("turn", game::routine::mat3_post_rotate_z);
        calls_.add("scale", game::routine::mat3_scale, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "scale(" + std::to_string(runtime::arg_f32_bits(rdram, ctx, 2)) + ")";
        });
        calls_.add("def", game::routine::object_def_find, 1);
        calls_.add("add", game::routine::scene_node_add, 4);
        // Nodes made during a test count up from 500, which keeps them apart from the prepared
        // ones at 100 to 147.
        calls_.on("add",
                  [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, next_node_++); });
        // The routine gets a pointer to the colour, so the log reads the word behind it during the
        // call; the pointer alone would not show the alpha.
        calls_.add("colour", game::routine::scene_node_set_colour,
                   [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                       return "colour(" + std::to_string(runtime::arg_s32(rdram, ctx, 0)) + "," +
                              std::to_string(mem_u32(rdram, runtime::arg_u32(rdram, ctx, 1))) + ")";
                   });
        calls_.add("find", game::routine::image_asset_find, 1);
        // Returns its own argument, so that a texture line in the log shows the image that was
        // asked for.
        calls_.on("find", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, runtime::arg_u32(rdram, ctx, 0));
        });
        calls_.add("texture", game::routine::scene_node_set_texture, 3);
        calls_.add("show", game::routine::scene_node_clear_flags, 3);
        calls_.add("hide", game::routine::scene_node_set_flags, 3);
        calls_.add("views", game::routine::views_reset_all);

        // With frames of 0.1 seconds a speed of 180 moves a tile by 18, and a flip rate of 2 a
        // second raises it by 0.2.
        write_f32(rdram(), game::g_frame_seconds.address, 0.1f);
        runtime::write_u8(rdram(), game::g_resource_slot_count.address, 4);
        runtime::write_u8(rdram(), game::g_ram_expanded.address, 1);
        write_u32(rdram(), game::g_fe_records_allowed.address, 1);
        runtime::write_u16(rdram(), game::g_player_count.address, 2);
        // The panel replaces the lowest byte with a tile's alpha, so only 0x112233 reaches the
        // colour calls.
        write_u32(rdram(), game::kSettingsPanelColour, 0x11223344u);
        for (std::uint32_t i = 0; i < 7; ++i) write_f32(rdram(), game::kSettingsPanelLayout + 4 * i, kLayout[i]);
        for (std::uint32_t i = 0; i < 6; ++i) write_f32(rdram(), game::kSettingsPanelMotion + 4 * i, kMotion[i]);
        for (std::uint32_t i = 0; i < 48; ++i) write_u32(rdram(), entry(i) + pe::kNode, kFirstNode + i);
        write_u32(rdram(), game::g_settings_panel_built.address, 1);
        // Sets all 21 bits. It comes last because the list also depends on the player count and
        // the records flag written above.
        set_offered(0x1FFFFF);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    static std::uint32_t entry(std::uint32_t i) { return game::g_settings_panel.address + pe::kBytes * i; }

    // Game type 1 offers the kinds in `mask` (kind 12 on track 1, 19 with two players, 1 with
    // records allowed), and the display driver lists them.
    void set_offered(std::uint32_t mask) {
        write_u32(rdram(), game::g_game_type.address, 1);
        // Kind 12 follows the track and not its table word, so the track has to change to offer it
        // or leave it out.
        runtime::write_u8(rdram(), game::g_current_track.address, (mask >> 12 & 1) != 0 ? 1 : 8);
        for (std::uint32_t k = 0; k < 21; ++k)
            write_u32(rdram(), game::kSettingsItemTable + 4 * (21 + k), mask >> k & 1);
        // The panel counts as unbuilt while the list is made, since the animation does nothing in
        // that state and leaves the tiles where a test put them. The flag then goes back up for
        // animate().
        write_u32(rdram(), game::g_settings_panel_built.address, 0);
        machine_.call().call(game::routine::fe_race_settings_display_update);
        write_u32(rdram(), game::g_settings_panel_built.address, 1);
    }
    void set_cursor(std::int16_t row) {
        runtime::write_u16(rdram(), game::g_settings_cursor.address, static_cast<std::uint16_t>(row));
    }
    // Runs one frame of the animation. A snap puts tiles and flips at their targets at once;
    // without it they move by one frame's step. The word is written on each call, so an earlier
    // snap never carries over.
    void animate(bool snap) {
        write_u32(rdram(), game::g_settings_panel_snap.address, snap ? 1 : 0);
        machine_.call().call(game::routine::fe_settings_panel_animate);
    }
    float y_of(std::uint32_t i) { return mem_f32(rdram(), entry(i) + pe::kPosition + 4); }
    std::uint8_t alpha_of(std::uint32_t i) { return mem_u8(rdram(), entry(i) + pe::kAlpha); }
    // The whole line has to match, so a test must spell out every logged argument.
    bool logged(const std::string& line) {
        return std::find(calls_.log().begin(), calls_.log().end(), line) != calls_.log().end();
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::uint32_t next_node_ = 500;
};

TEST_F(SettingsPanel, ALongListScrollsInProportionAndFadesAtTheBandsEnds) {
    // The offset puts the cursor row at 100 - 15 = 85 and the others 20 apart: row 3 at 85 + 40 =
    // 125, row 9 at 85 - 80 = 5. All kinds are offered, so here row and kind are the same number.
    set_cursor(5);
    animate(true);
    // 20 steps of 20 exceed the band of 60: offset 5 x 60 / 20 = 15, the cursor row at 85.
    struct Row {
        std::uint32_t kind;
        float y;
        std::uint8_t alpha;
    };
    // 255 - 5 x 255 / 20 = 191.25 and 255 - 15 x 255 / 20 = 63.75, rounded to nearest.
    const Row rows[] = {{3, 125.0f, 0},  {4, 105.0f, 191}, {5, 85.0f, 255},
                        {7, 45.0f, 255}, {8, 25.0f, 64},   {9, 5.0f, 0}};
    // A tile fades over one spacing of 20 outside the band. Row 4 is 5 above the top and keeps
    // 191, row 3 is 25 above and is gone. Label and value tile share height and alpha.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(y_of(r.kind), r.y);
        EXPECT_EQ(y_of(21 + r.kind), r.y);
        EXPECT_EQ(alpha_of(r.kind), r.alpha);
        EXPECT_EQ(alpha_of(21 + r.kind), r.alpha);
        const std::string node = std::to_string(kFirstNode + r.kind);
        // An alpha of 0 also hides the node; any other alpha, however small, shows it.
        EXPECT_TRUE(logged((r.alpha != 0 ? "show(" : "hide(") + node + ",0,15)"));
        EXPECT_TRUE(logged("colour(" + node + "," + std::to_string(0x11223300u | r.alpha) + ")"));
    }
    // The labels stand 155 left and the value tiles 50 right of the layout's x of 10.
    EXPECT_EQ(mem_f32(rdram(), entry(0) + pe::kPosition), 10.0f - 155.0f);
    EXPECT_EQ(mem_f32(rdram(), entry(21) + pe::kPosition), 10.0f + 50.0f);
    EXPECT_EQ(mem_f32(rdram(), entry(0) + pe::kPosition + 8), 300.0f);
}

TEST_F(SettingsPanel, TheFadeFollowsTheCurrentRoundingMode) {
    runtime::set_guest_rounding_mode(runtime::GuestRoundingMode::TowardZero);
    set_cursor(5);
    animate(true);
    // The mode is not part of the fixture, so it is put back before the test ends or later tests
    // would round differently.
    runtime::set_guest_rounding_mode(runtime::GuestRoundingMode::Nearest);
    // Row 8 has 63.75, which is cut to 63 here where rounding to nearest gives 64.
    EXPECT_EQ(alpha_of(8), 63);
}

TEST_F(SettingsPanel, AShortListScrollsRowByRowAndRowsOnTheBandsEndsStayOpaque) {
    write_f32(rdram(), game::kSettingsPanelLayout + 16, 60.0f);  // band 100..60
    // Three rows make two steps of 20, which is exactly the band of 40, so the list fits without
    // being squeezed: 100, 80 and 60.
    set_offered(1u << 0 | 1u << 6 | 1u << 20);
    set_cursor(2);
    animate(true);
    EXPECT_EQ(y_of(0), 100.0f);
    EXPECT_EQ(y_of(6), 80.0f);
    EXPECT_EQ(y_of(20), 60.0f);
    // The outer rows lie exactly on the band's ends, and the ends count as inside; the fade starts
    // only beyond them.
    EXPECT_EQ(alpha_of(0), 255);
    EXPECT_EQ(alpha_of(20), 255);
    // Kinds not offered take no row: they wait at the next row's place, hidden and clear.
    EXPECT_EQ(y_of(3), 80.0f);
    EXPECT_EQ(alpha_of(3), 0);
    EXPECT_TRUE(logged("hide(103,0,15)"));
    EXPECT_TRUE(logged("hide(124,0,15)"));
}

TEST_F(SettingsPanel, AKindOfferedAgainEasesOnFromWhereItWas) {
    set_offered(1u << 0 | 1u << 6);
    set_cursor(0);
    animate(true);
    // Moves the label off the place where the snap left it. Starting again from any other height
    // would miss the 68 expected below.
    write_f32(rdram(), entry(3) + pe::kPosition + 4, 50.0f);
    set_offered(1u << 0 | 1u << 3 | 1u << 6);
    calls_.clear();
    animate(false);
    // Its row is at 80: 30 away wants 180, a step of 18.
    EXPECT_FLOAT_EQ(y_of(3), 68.0f);
    // The alpha does not ease: at 68 the tile is inside the band and is opaque in the first frame.
    EXPECT_EQ(alpha_of(3), 255);
    EXPECT_TRUE(logged("show(103,0,15)"));
}

TEST_F(SettingsPanel, OneListedRowScrollsWithoutDividingByZero) {
    // One row means zero steps between rows, and the scroll in proportion divides by that number
    // of steps.
    set_offered(1u << 6);
    set_cursor(0);
    animate(true);
    EXPECT_EQ(y_of(6), 100.0f);
    EXPECT_EQ(alpha_of(6), 255);
}

TEST_F(SettingsPanel, TilesEaseWithOneSharedSpeedThatSettlesToZero) {
    set_offered(1u << 0);
    set_cursor(0);
    animate(true);
    // Only the label is displaced. Its value tile and the tiles of kinds not offered are at rest,
    // and they share the speed that the label uses.
    write_f32(rdram(), entry(0) + pe::kPosition + 4, 0.0f);
    // Far off: 60 x 100 / 10 = 600 is held to 540, a step of 54; the tiles at rest then set the
    // shared speed back to 180.
    animate(false);
    EXPECT_FLOAT_EQ(y_of(0), 54.0f);
    EXPECT_EQ(mem_f32(rdram(), game::g_settings_row_speed.address), 180.0f);
    // 46 away wants 276, a step of 27.6; then 18.4 away wants less than 180 and steps 18.
    animate(false);
    EXPECT_FLOAT_EQ(y_of(0), 81.6f);
    // 81.6 + 18 = 99.6. The sum has passed through several float steps, hence the tolerance; the
    // last frame arrives on the target itself and is compared exactly.
    animate(false);
    EXPECT_NEAR(y_of(0), 99.6f, 1e-4);
    EXPECT_EQ(mem_f32(rdram(), game::g_settings_row_speed.address), 180.0f);
    animate(false);
    EXPECT_EQ(y_of(0), 100.0f);
    EXPECT_EQ(y_of(21), 100.0f);
    EXPECT_EQ(mem_f32(rdram(), game::g_settings_row_speed.address), 0.0f);
}

TEST_F(SettingsPanel, TheCursorRowFlipsUpAndTheOthersFallBack) {
    set_cursor(3);
    // Row 2 starts fully raised although the cursor is on row 3, so one frame shows both
    // directions: up by 2 x 0.1 = 0.2 and down by 4 x 0.1 = 0.4.
    write_f32(rdram(), entry(2) + pe::kValue, 1.0f);
    animate(false);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), entry(3) + pe::kValue), 0.2f);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), entry(2) + pe::kValue), 0.6f);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), entry(24) + pe::kValue), 0.2f);
    // Six frames in all would give 1.2 on the way up and -1.4 on the way down; the values are held
    // at 1 and 0.
    for (int i = 0; i < 5; ++i) animate(false);
    EXPECT_EQ(mem_f32(rdram(), entry(3) + pe::kValue), 1.0f);
    EXPECT_EQ(mem_f32(rdram(), entry(2) + pe::kValue), 0.0f);
    // Raised past the rest angle shows the raised images.
    calls_.clear();
    animate(false);
    EXPECT_TRUE(logged("texture(103," + s32(game::kLabelRaisedImage) + ",-1)"));
    EXPECT_TRUE(logged("texture(124," + s32(game::kValueRaisedImage) + ",-1)"));
    EXPECT_TRUE(logged("texture(102," + s32(game::kLabelLoweredImage) + ",-1)"));
    // The tilt is the flip value less the rest angle, 1 - 0.25 = 0.75. Row 2 at 0 lies below the
    // rest angle and so shows the lowered image.
    EXPECT_TRUE(logged("tilt(" + std::to_string(0.75f) + "," + std::to_string(entry(3) + pe::kMatrix) + ")"));
}

TEST_F(SettingsPanel, ValueTilesOfFixedRowsStayFlat) {
    struct Case {
        std::int32_t type;
        std::uint8_t course_entry;
        std::int16_t kind;
        bool flat;
    };
    // Whether a value tile is flat depends on the game type and the kind together, and for kind 20
    // in game type 3 also on the course entry index: it can flip at 0 and is fixed at 1.
    const Case cases[] = {{2, 0, 2, true}, {2, 0, 3, false}, {3, 0, 20, false}, {3, 1, 20, true}, {3, 0, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.kind));
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.type));
        runtime::write_u8(rdram(), game::kCourseEntryIndex, c.course_entry);
        // Writes a list of one kind directly, without the display driver, so a kind can be tried
        // whether or not its game type would offer it.
        runtime::write_u16(rdram(), game::g_settings_items.address, static_cast<std::uint16_t>(c.kind));
        runtime::write_u16(rdram(), game::g_settings_item_count.address, 1);
        set_cursor(0);
        animate(true);
        // The label rises in every case; only the value tile tells a fixed row from one that can
        // change.
        EXPECT_EQ(mem_f32(rdram(), entry(static_cast<std::uint32_t>(c.kind)) + pe::kValue), 1.0f);
        EXPECT_EQ(mem_f32(rdram(), entry(21 + static_cast<std::uint32_t>(c.kind)) + pe::kValue), c.flat ? 0.0f : 1.0f);
    }
}

TEST_F(SettingsPanel, TheMarkerSpinsAndFollowsTheCursorRowInItsOwnDepth) {
    write_f32(rdram(), entry(43) + pe::kValue, 5.5f);
    set_cursor(5);
    animate(true);
    // 5.5 + 0.6 passes 6 and wraps once.
    EXPECT_NEAR(mem_f32(rdram(), entry(43) + pe::kValue), 0.1f, 1e-6);
    // The marker stands at depth 150 instead of 300, so the row's x and y are scaled by 150 / 300:
    // x is -180 + 5 = -175 and y is 85 / 2 = 42.5.
    EXPECT_EQ(mem_f32(rdram(), entry(43) + pe::kPosition), -180.0f + 10.0f * 150.0f / 300.0f);
    EXPECT_EQ(mem_f32(rdram(), entry(43) + pe::kPosition + 4), 85.0f * 150.0f / 300.0f);
    EXPECT_EQ(mem_f32(rdram(), entry(43) + pe::kPosition + 8), 150.0f);
    EXPECT_TRUE(logged("scale(" + std::to_string(0.5f) + ")"));
    // Row 6 shifts the list by 6 x 60 / 20 = 18 and stands at 82, which is 41 at the marker's
    // depth, 1.5 below the 42.5 it had.
    set_cursor(6);
    animate(false);
    // 1.5 away wants 9, below the slowest 180: the step of 18 passes it, so it arrives and keeps
    // the slowest speed.
    EXPECT_EQ(mem_f32(rdram(), entry(43) + pe::kPosition + 4), 41.0f);
    EXPECT_EQ(mem_f32(rdram(), game::g_settings_marker_speed.address), 180.0f);
}

TEST_F(SettingsPanel, NothingMovesBeforeThePanelIsBuilt) {
    write_u32(rdram(), game::g_settings_panel_built.address, 0);
    calls_.clear();
    animate(true);
    EXPECT_TRUE(calls_.log().empty());
    // The snap request stays set, so it still holds for the first animation after the build.
    EXPECT_EQ(mem_u32(rdram(), game::g_settings_panel_snap.address), 1u);
}

TEST_F(SettingsPanel, TheBuildMakesTheMissingNodesAndPlacesTheFixedParts) {
    for (std::uint32_t i = 0; i < 48; ++i) {
        // Entry 7 already has a node and must keep it; -1 marks the others as missing.
        write_u32(rdram(), entry(i) + pe::kNode, i == 7 ? 77u : static_cast<std::uint32_t>(-1));
        write_u32(rdram(), entry(i) + pe::kKind, i % 4);
    }
    write_u32(rdram(), entry(47) + pe::kKind, 9);  // outside the name table
    // The name table has nine words, so kinds 0 to 8 have a name and the 9 given to entry 47 is
    // the first one past the end.
    for (std::uint32_t k = 0; k < 9; ++k) write_u32(rdram(), game::kSettingsPanelNames + 4 * k, 0x80290000u + 16 * k);
    const float placement[8] = {0.3f, -60.0f, -120.0f, 0.7f, -100.0f, -80.0f, 120.0f, 100.0f};
    for (std::uint32_t i = 0; i < 8; ++i) write_f32(rdram(), game::kSettingsPanelPlacement + 4 * i, placement[i]);
    write_u32(rdram(), game::g_settings_panel_built.address, 0);
    calls_.clear();
    machine_.call().call(game::routine::fe_settings_panel_build);
    EXPECT_EQ(mem_u32(rdram(), entry(7) + pe::kNode), 77u);
    EXPECT_EQ(mem_u32(rdram(), entry(0) + pe::kNode), 500u);
    // An entry without a name gets no node. With entry 7 already filled that leaves 48 - 2 = 46
    // nodes to add.
    EXPECT_EQ(mem_u32(rdram(), entry(47) + pe::kNode), 0xFFFFFFFFu);
    EXPECT_EQ(std::count_if(calls_.log().begin(), calls_.log().end(),
                            [](const std::string& s) { return s.rfind("add(", 0) == 0; }),
              46);
    // The node flags depend on the entry's kind: entry 2 is of kind 2 and gets 270336, entry 3 is
    // of kind 3 and gets 0.
    EXPECT_TRUE(logged("add(" + std::to_string(0) + "," + s32(entry(2) + pe::kMatrix) + ",-1,270336)"));
    EXPECT_TRUE(logged("add(" + std::to_string(0) + "," + s32(entry(3) + pe::kMatrix) + ",-1,0)"));
    const struct {
        std::uint32_t index;
        float x, y, z;
    } places[] = {{42, 0.0f, 115.0f, 200.0f},
                  {44, -120.0f, -60.0f, 100.0f},
                  {45, -100.0f, -60.0f, 100.0f},
                  {46, 120.0f, -80.0f, 100.0f},
                  {47, 100.0f, -80.0f, 100.0f}};
    for (const auto& p : places) {
        EXPECT_EQ(mem_f32(rdram(), entry(p.index) + pe::kPosition), p.x) << p.index;
        EXPECT_EQ(mem_f32(rdram(), entry(p.index) + pe::kPosition + 4), p.y) << p.index;
        EXPECT_EQ(mem_f32(rdram(), entry(p.index) + pe::kPosition + 8), p.z) << p.index;
    }
    // Nodes are numbered in entry order from 500 and entry 7 takes no number, so entry 42 has 500
    // + 42 - 1 = 541.
    EXPECT_TRUE(logged("texture(" + std::to_string(500 + 42 - 1) + "," + s32(game::kPanelBackdropImage) + ",-1)"));
    EXPECT_EQ(mem_u32(rdram(), game::g_settings_panel_built.address), 1u);
    // The build asks for a snap, so the new tiles appear in place instead of easing in from
    // wherever their entries stood.
    EXPECT_EQ(mem_u32(rdram(), game::g_settings_panel_snap.address), 1u);
    EXPECT_TRUE(logged("views"));
}

TEST_F(SettingsPanel, TheDisplayDriverListsTheOfferedKindsInOrder) {
    // Kind 17 is listed here because the fixture has two players. The list holds 16-bit kinds in
    // rising order, two bytes apart.
    set_offered(1u << 2 | 1u << 9 | 1u << 17);
    EXPECT_EQ(mem_s16(rdram(), game::g_settings_item_count.address), 3);
    EXPECT_EQ(mem_s16(rdram(), game::g_settings_items.address), 2);
    EXPECT_EQ(mem_s16(rdram(), game::g_settings_items.address + 2), 9);
    EXPECT_EQ(mem_s16(rdram(), game::g_settings_items.address + 4), 17);
}

}  // namespace
}  // namespace frontend_test
