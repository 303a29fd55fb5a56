// The race settings screen's callbacks: the item texts drawn by the real text library on the
// synthetic font with a text bank in guest memory (value texts per item, the hide and pulse
// bounds, the title and the locked-track line, the text state put back), the value markers'
// frames and bars and the cursor and scroll sprites against recording fakes of the sprite calls,
// and the guest's float-to-unsigned conversion.
#include "game/frontend_handlers/race_settings_labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/frontend/panel_entry_records.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/frontend_handlers/handler_text_machine.h"
#include "tests/support/synthetic_game/font_writer.h"

namespace frontend_handlers_test {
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
namespace bank = game::text_bank_index;
namespace pe = game::panel_entry;

constexpr std::uint32_t kBank = 0x80240000u;
constexpr std::uint32_t kStrings = 0x80242000u;
constexpr std::uint32_t kPulseAtOne = 0x00FF00FFu;
constexpr std::uint32_t kPulseAtZero = 0x0000FFFFu;
constexpr std::int32_t kScreenShift = 160;  // the fake projection's x offset
constexpr std::uint32_t kDesc = 0x80530000u;

// Group g's strings start at table index kGroupFirst[g].
constexpr std::uint32_t kItemGroup = 1, kOnOffGroup = 16, kModeGroup = 18, kKindGroup = 35, kToggleGroup = 36;

std::uint32_t entry(std::uint32_t i) { return game::g_settings_panel.address + pe::kBytes * i; }

class RaceSettingsLabels : public HandlerTextTest {
public:
    RaceSettingsLabels() {
        for (runtime::GuestFunctionRows rows : {game::race_settings_label_rows(), game::formatted_output_rows()}) {
            test_support::GuestMachine::register_rows(rows);
        }
        calls_.add("project", game::routine::project_point_to_screen, 4);
        calls_.on("project", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t point = runtime::arg_u32(rdram, ctx, 1);
            const std::uint32_t out = runtime::arg_u32(rdram, ctx, 4);
            write_u16(rdram, out,
                      static_cast<std::uint16_t>(static_cast<std::int16_t>(mem_f32(rdram, point)) + kScreenShift));
            write_u16(rdram, out + 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(mem_f32(rdram, point + 4))));
        });
        write_u32(rdram(), game::g_text_bank.address + bank::kMessages, kBank + 0x100);
        write_u32(rdram(), game::g_text_bank.address + bank::kList1, kBank);
        write_u32(rdram(), game::g_text_bank.address + bank::kTable2, kBank + 0x800);
        const std::pair<std::uint32_t, const char*> messages[] = {
            {45, "RACE"}, {232, "LOCKED"}, {208, "ON"}, {130, "OFF"}, {12, "MID"}};
        for (const auto& [n, text] : messages) write_u32(rdram(), kBank + 0x100 + 4 * n, next_string(text));
        group(kItemGroup, 0, 21, "I");
        group(kOnOffGroup, 30, 2, "Y");
        group(kModeGroup, 40, 3, "M");
        group(kKindGroup, 50, 3, "K");
        group(kToggleGroup, 60, 2, "G");
        for (std::uint32_t t = 0; t < 19; ++t) {
            write_u32(rdram(), game::kUnlockNamesA + 4 * t, next_string("TRACK" + std::to_string(t)));
        }
        const char* formats[7] = {"L%d", "P%d", "Q%d", "R%d", "S%d", "U%d", "C%d"};
        for (std::uint32_t i = 0; i < 7; ++i)
            write_u32(rdram(), game::kOptionsValueFormats + 4 * i, next_string(formats[i]));
        write_u32(rdram(), game::g_pulse_colors_default.address, kPulseAtOne);
        write_u32(rdram(), game::g_pulse_colors_default.address + 4, kPulseAtZero);
        // Marker hide 0.4..0.6 and frame 0.5; label hide 0.3..0.7, steady 0.2; value hide
        // 0.35..0.65, steady 0.25.
        const float bounds[9] = {0.4f, 0.6f, 0.5f, 0.3f, 0.7f, 0.2f, 0.35f, 0.65f, 0.25f};
        for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram(), game::kOptionsBounds + 4 * i, bounds[i]);
        write_f32(rdram(), game::kSettingsPanelLayout, 2.0f);       // text offset 2 x 35
        write_f32(rdram(), game::kSettingsPanelLayout + 4, 10.0f);  // drop of the locked line
        write_u32(rdram(), game::g_settings_panel_built.address, 1);
        write_u8(rdram(), game::g_ram_expanded.address, 1);
        write_u8(rdram(), game::g_current_track.address, 3);
        for (std::uint32_t k = 0; k < 21; ++k) {
            place(k, 10.0f + static_cast<float>(k), 20.0f + 8.0f * static_cast<float>(k));
            place(21 + k, 90.0f + static_cast<float>(k), 20.0f + 8.0f * static_cast<float>(k));
        }
        place(42, 0.0f, 10.0f);
    }

    std::uint32_t next_string(const std::string& text) {
        const std::uint32_t at = strings_;
        put_text(text, at);
        strings_ += static_cast<std::uint32_t>(text.size() + 4) & ~3u;
        return at;
    }
    void group(std::uint32_t g, std::uint32_t first, std::uint32_t count, const std::string& prefix) {
        write_u16(rdram(), kBank + 2 * g, static_cast<std::uint16_t>(first));
        for (std::uint32_t i = 0; i < count; ++i) {
            write_u32(rdram(), kBank + 0x800 + 4 * (first + i), next_string(prefix + std::to_string(i)));
        }
    }
    void place(std::uint32_t i, float x, float y) {
        write_f32(rdram(), entry(i) + pe::kPosition, x);
        write_f32(rdram(), entry(i) + pe::kPosition + 4, y);
        write_f32(rdram(), entry(i) + pe::kPosition + 8, 300.0f);
        write_u8(rdram(), entry(i) + pe::kAlpha, 255);
        write_f32(rdram(), entry(i) + pe::kValue, 0.0f);
    }
    void list(const std::vector<std::int16_t>& kinds) {
        for (std::uint32_t i = 0; i < kinds.size(); ++i) {
            write_u16(rdram(), game::g_settings_items.address + 2 * i, static_cast<std::uint16_t>(kinds[i]));
        }
        write_u16(rdram(), game::g_settings_item_count.address, static_cast<std::uint16_t>(kinds.size()));
    }
    void setting(std::uint32_t n, std::int32_t v) {
        write_u8(rdram(), game::g_settings.address + n, static_cast<std::uint8_t>(v));
    }
    std::vector<TextRun> draw() { return drawn_by(game::routine::overlay_a_func_803AECE4); }
    std::vector<std::string> texts_of(const std::vector<TextRun>& runs) {
        std::vector<std::string> out;
        for (const TextRun& r : runs) out.push_back(r.text);
        return out;
    }
    void expect_text_state_restored() {
        EXPECT_EQ(mem_f32(rdram(), game::g_text_depth.address), -1.0f);
        EXPECT_LT(mem_f32(rdram(), game::g_text_alpha.address), 0.0f);
        EXPECT_EQ(mem_s32(rdram(), game::g_text_align_h.address), 0);
        EXPECT_EQ(mem_s32(rdram(), game::g_text_align_v.address), 3);
        EXPECT_EQ(result_, 1u);
    }

    std::uint32_t strings_ = kStrings;
};

TEST_F(RaceSettingsLabels, EachItemShowsItsNameAndItsValueText) {
    write_u16(rdram(), game::g_race_laps.address, 7);
    write_u8(rdram(), game::g_record_selection_kind.address, 2);
    write_u16(rdram(), game::g_cpu_entrant_request.address, 12);
    write_u8(rdram(), game::g_model_variant_option.address, 1);
    write_u8(rdram(), game::g_race_skip_ready_test.address, 0);
    setting(0x21, 4);
    setting(0x22, 9);
    setting(0x23, -3);
    setting(0x24, 50);
    setting(0x25, 1);
    setting(0x26, 15);
    setting(0x27, 2);
    setting(0x28, 0);
    struct Case {
        std::int16_t item;
        std::string value;  // "" = no value text
    };
    const std::vector<Case> cases = {
        {0, "TRACK3"}, {1, "K2"},   {2, "L7"},  {4, "G1"},  {5, "P9"},  {6, "Q-3"}, {7, "R50"},
        {8, "ON"},     {9, "S15"},  {10, "U2"}, {11, "Y0"}, {12, "Y1"}, {14, ""},   {15, ""},
        {16, ""},      {17, "C12"}, {18, ""},   {19, ""},   {20, "Y0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        list({c.item});
        const std::vector<TextRun> runs = draw();
        ASSERT_EQ(runs.size(), c.value.empty() ? 2u : 3u) << testing::PrintToString(texts_of(runs));
        EXPECT_EQ(runs[0].text, "RACE");
        EXPECT_EQ(runs[1].text, "I" + std::to_string(c.item));
        // Both texts start 2 x 35 left of their tile's projected point.
        EXPECT_EQ(runs[1].x0, 10 + c.item + kScreenShift - 70);
        if (!c.value.empty()) {
            EXPECT_EQ(runs[2].text, c.value);
            EXPECT_EQ(runs[2].x0, 90 + c.item + kScreenShift - 70);
            EXPECT_EQ(runs[2].y, runs[1].y);
            EXPECT_EQ(runs[2].font, 11);
        }
        expect_text_state_restored();
    }
}

TEST_F(RaceSettingsLabels, ValueTextsThatDependOnTheirSettingsAndGameType) {
    struct Case {
        const char* name;
        std::int16_t item;
        std::uint32_t setting_number;
        std::int32_t value;
        std::int32_t game_type;
        std::string shown;
    };
    const Case cases[] = {
        {"item 3 at 0", 3, 0x20, 0, 0, "ON"},       {"item 3 at 1", 3, 0x20, 1, 0, "OFF"},
        {"item 3 otherwise", 3, 0x20, 5, 0, "MID"}, {"item 8 otherwise", 8, 0x25, 2, 0, "OFF"},
        {"item 13 set", 13, 0x1C, 1, 0, "Y1"},      {"item 13 at 2", 13, 0x1C, 2, 0, "M2"},
        {"item 13 clear", 13, 0x1C, 0, 0, "Y0"},    {"item 13 in type 3", 13, 0x1C, 2, 3, "Y1"},
        {"item 4 clear", 4, 0x21, 0, 0, "G0"},
    };
    write_u8(rdram(), game::kCourseEntryIndex, 1);
    write_u8(rdram(), game::kCourseEntries + 2 + 5, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        setting(c.setting_number, c.value);
        list({c.item});
        const std::vector<TextRun> runs = draw();
        ASSERT_EQ(runs.size(), 3u);
        EXPECT_EQ(runs[2].text, c.shown);
    }
}

TEST_F(RaceSettingsLabels, TilesTurnedEdgeOnOrFadedOutAreNotLabelledAndTurnedOnesPulse) {
    struct Case {
        const char* name;
        float key;
        std::uint8_t alpha;
        bool drawn;
        bool pulsing;
    };
    const Case cases[] = {
        {"facing", 0.0f, 255, true, false},
        {"past the steady bound", 0.25f, 255, true, true},
        {"on the hide range's lower bound", 0.3f, 255, true, true},
        {"inside the hide range", 0.5f, 255, false, false},
        {"on the hide range's upper bound", 0.7f, 255, true, true},
        {"a NaN key", std::numeric_limits<float>::quiet_NaN(), 255, false, false},
        {"faded out", 0.0f, 0, false, false},
        {"faded half", 0.0f, 128, true, false},
    };
    list({6});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_f32(rdram(), entry(6) + pe::kValue, c.key);
        write_u8(rdram(), entry(6) + pe::kAlpha, c.alpha);
        const std::vector<TextRun> runs = draw();
        std::vector<std::string> expected{"RACE"};
        if (c.drawn) expected.push_back("I6");
        expected.push_back("Q0");
        EXPECT_EQ(texts_of(runs), expected);
        if (c.drawn) {
            EXPECT_EQ((runs[1].colour | 0xFF) != white(), c.pulsing) << std::hex << runs[1].colour;
            EXPECT_EQ(runs[1].colour & 0xFF, c.alpha) << std::hex << runs[1].colour;
        }
        expect_text_state_restored();
    }
}

TEST_F(RaceSettingsLabels, TheLockedTrackLineHangsBelowTheFirstTileWithoutTheMemoryExpansion) {
    write_u8(rdram(), game::g_ram_expanded.address, 0);
    write_u8(rdram(), game::g_current_track.address, 5);
    place(0, 10.0f, 40.0f);
    list({0});
    const std::vector<TextRun> runs = draw();
    ASSERT_EQ(texts_of(runs), (std::vector<std::string>{"RACE", "LOCKED", "I0", "TRACK5"}));
    EXPECT_TRUE(centred_on(runs[0], kScreenShift)) << runs[0];
    // The point (0, 40 - 2 x 10, 300): centred on the screen's x, 20 above the first tile.
    EXPECT_TRUE(centred_on(runs[1], kScreenShift)) << runs[1];
    EXPECT_EQ(runs[2].y - runs[1].y, 20);
    EXPECT_NE(runs[1].colour | 0xFF, white());
    EXPECT_EQ(runs[0].font, 13);
    EXPECT_EQ(runs[1].font, 11);
    expect_text_state_restored();
}

TEST_F(RaceSettingsLabels, NothingIsDrawnWhileTheTilesAreOff) {
    write_u32(rdram(), game::g_settings_panel_built.address, 0);
    list({0, 1});
    EXPECT_TRUE(draw().empty());
    EXPECT_EQ(result_, 1u);
}

class RaceSettingsSprites : public HandlerTextTest {
public:
    RaceSettingsSprites() {
        test_support::GuestMachine::register_rows(game::race_settings_label_rows());
        calls_.add("project", game::routine::project_point_to_screen, 4);
        calls_.on("project", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t point = runtime::arg_u32(rdram, ctx, 1);
            const std::uint32_t out = runtime::arg_u32(rdram, ctx, 4);
            write_u16(rdram, out, static_cast<std::uint16_t>(static_cast<std::int16_t>(mem_f32(rdram, point))));
            write_u16(rdram, out + 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(mem_f32(rdram, point + 4))));
        });
        calls_.add("hidden", game::routine::sprite_set_hidden, 2);
        calls_.on("hidden", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, runtime::arg_u32(rdram, ctx, 1));
        });
        calls_.add("set", game::routine::sprite_set, 1);
        calls_.add("image", game::routine::sprite_set_image, 3);
        calls_.add("pulse", game::routine::ui_pulse_get);
        calls_.on("pulse",
                  [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_f32(ctx, pulse_value_); });
        // Marker hide 0.4..0.6, second frame beyond 0.3.
        const float bounds[3] = {0.4f, 0.6f, 0.3f};
        for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram(), game::kOptionsBounds + 4 * i, bounds[i]);
        write_u16(rdram(), kDesc + 0x14, 40);
        write_u16(rdram(), kDesc + 0x16, 32);
        write_u16(rdram(), kDesc + 0x34, 9);
    }
    void value_tile(std::uint32_t n, float x, float y, float key, std::uint8_t alpha) {
        write_f32(rdram(), entry(21 + n) + pe::kPosition, x);
        write_f32(rdram(), entry(21 + n) + pe::kPosition + 4, y);
        write_f32(rdram(), entry(21 + n) + pe::kValue, key);
        write_u8(rdram(), entry(21 + n) + pe::kAlpha, alpha);
    }
    std::uint32_t run(std::uint32_t vram, std::uint32_t flags) {
        write_u32(rdram(), kDesc + 0x2C, flags);
        calls_.clear();
        return machine_.call().u32(kDesc).call(vram);
    }
    std::int32_t field(std::uint32_t offset) { return mem_s16(rdram(), kDesc + offset); }
    // Whether the last run published the descriptor (the log holds that run's calls only).
    bool published() {
        const std::string line = "set(" + std::to_string(static_cast<std::int32_t>(kDesc)) + ")";
        return std::find(calls_.log().begin(), calls_.log().end(), line) != calls_.log().end();
    }

    float pulse_value_ = 0.5f;
};

TEST_F(RaceSettingsSprites, AMarkerCoversItsValueTileWithTheFrameOfItsTurn) {
    struct Case {
        const char* name;
        float key;
        std::uint8_t alpha;
        std::uint32_t mode;
        bool hidden;
        std::int32_t first_row, last_row;
        std::uint8_t shown_alpha;
    };
    const Case cases[] = {
        {"facing", 0.0f, 255, 0, false, 0, 7, 254},
        {"turned past the frame bound", 0.35f, 200, 0, false, 16, 23, 200},
        {"on the hide range's bound", 0.6f, 200, 0, false, 16, 23, 200},
        {"inside the hide range", 0.55f, 200, 0, true, 0, 0, 0},
        {"faded out", 0.0f, 0, 0, true, 0, 0, 0},
        {"second mode", 0.0f, 100, 1, false, 8, 15, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value_tile(6, 120.0f, 50.0f, c.key, c.alpha);
        EXPECT_EQ(run(game::routine::fe_options_marker_update, 6u << 16 | c.mode), 1u);
        EXPECT_EQ(published(), !c.hidden);
        if (c.hidden) continue;
        EXPECT_EQ(field(0x0E), 100);
        EXPECT_EQ(field(0x10), 46);
        EXPECT_EQ(field(0x1C), c.first_row);
        EXPECT_EQ(field(0x1E), c.last_row);
        EXPECT_EQ(field(0x20), 0);
        EXPECT_EQ(field(0x22), 39);
        EXPECT_EQ(mem_u8(rdram(), kDesc + 0x18), c.shown_alpha);
    }
}

TEST_F(RaceSettingsSprites, BarItemsCutTheMarkerToTheirValueRoundingTowardZero) {
    struct Case {
        std::uint32_t item;
        std::uint32_t source;
        std::int8_t value;
        std::int32_t last_column;
    };
    const Case cases[] = {{14, game::g_part_b_race_hide.address, 2, 26},
                          {15, game::g_wind_x.address, 3, 29},
                          {18, game::g_pace_level.address, 4, 31},
                          {19, game::g_setting_26.address, -1, -19},
                          {6, game::g_settings.address, 3, 39}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        write_u8(rdram(), c.source, static_cast<std::uint8_t>(c.value));
        value_tile(c.item, 60.0f, 60.0f, 0.0f, 255);
        run(game::routine::fe_options_marker_update, c.item << 16 | 1);
        EXPECT_EQ(field(0x22), c.last_column);
    }
}

TEST_F(RaceSettingsSprites, TheCursorShowsOnlyWithoutTheTilesAndFollowsTheCursorRow) {
    // Row 0 of the positions: the cursor (p1 0) at (100, 40), the arrows (p1 2, 3).
    const std::int16_t positions[4][2] = {{100, 40}, {150, 40}, {160, 20}, {160, 200}};
    for (std::uint32_t p = 0; p < 4; ++p) {
        write_u16(rdram(), game::kOptionsCursorPositions + 4 * p, static_cast<std::uint16_t>(positions[p][0]));
        write_u16(rdram(), game::kOptionsCursorPositions + 4 * p + 2, static_cast<std::uint16_t>(positions[p][1]));
    }
    write_u32(rdram(), game::kOptionsCursorImages + 8 * 2, 0x1111u);
    write_u32(rdram(), game::kOptionsCursorImages + 8 * 2 + 4, 0x2222u);
    write_u16(rdram(), game::g_settings_item_count.address, 6);
    write_u16(rdram(), game::g_settings_cursor.address, 3);
    write_u16(rdram(), game::g_settings_first_row.address, 1);
    write_u16(rdram(), game::g_settings_items.address + 6, 0);
    write_u32(rdram(), game::g_settings_panel_built.address, 1);
    EXPECT_EQ(run(game::routine::fe_options_cursor_update, 0x2000), 1u);
    EXPECT_FALSE(published());

    write_u32(rdram(), game::g_settings_panel_built.address, 0);
    run(game::routine::fe_options_cursor_update, 0x2001);  // the cursor, pulsing
    ASSERT_TRUE(published());
    EXPECT_EQ(calls_["image"].calls().back().args[1], 0x1111u);
    EXPECT_EQ(mem_u8(rdram(), kDesc + 0x18), 127);
    // No item names in the bank yet, so only the row offset moves it: 13 per row.
    EXPECT_EQ(field(0x0E), 100 - 20);
    EXPECT_EQ(field(0x10), 40 - 16 + 13 * 2);

    // With item names in the bank the cursor stands left of the name of the item under it.
    write_u32(rdram(), game::g_text_bank.address + bank::kList1, kBank);
    write_u32(rdram(), game::g_text_bank.address + bank::kTable2, kBank + 0x800);
    write_u16(rdram(), kBank + 2 * kItemGroup, 0);
    put_text("WIDE", kStrings);
    write_u32(rdram(), kBank + 0x800, kStrings);
    run(game::routine::fe_options_cursor_update, 0x2001);
    runtime::GuestCall(rdram(), &ctx()).s32(11).call(game::routine::font_select_locked);
    const auto width = static_cast<std::int32_t>(
        runtime::GuestCall(rdram(), &ctx()).u32(kStrings).s32(-1).call(game::routine::text_width));
    ASSERT_GT(width, 0);
    EXPECT_EQ(field(0x0E), 100 - 20 - width);

    write_u8(rdram(), game::g_settings_adjustable.address, 1);
    run(game::routine::fe_options_cursor_update, 0x2010);
    EXPECT_EQ(calls_["image"].calls().back().args[1], 0x2222u);
    EXPECT_EQ(mem_u8(rdram(), kDesc + 0x19), 1);

    // The up arrow hides on the first row, the down arrow when fewer than five rows follow.
    write_u16(rdram(), game::g_settings_first_row.address, 0);
    run(game::routine::fe_options_cursor_update, 0x2020);
    EXPECT_FALSE(published());
    write_u16(rdram(), game::g_settings_first_row.address, 2);
    run(game::routine::fe_options_cursor_update, 0x2030);
    EXPECT_FALSE(published());
    write_u16(rdram(), game::g_settings_first_row.address, 1);
    run(game::routine::fe_options_cursor_update, 0x2030);
    ASSERT_TRUE(published());
    EXPECT_EQ(field(0x10), 200 - 16) << "the arrows do not follow the row";
    EXPECT_EQ(mem_u8(rdram(), game::g_sprite_slot_table.address + 32 * 9 + 0x15) & 8, 8);
    // Row 1 of the positions hides its p1 = 2 sprite whatever the list.
    run(game::routine::fe_options_cursor_update, 0x2120);
    EXPECT_FALSE(published());
}

TEST(GuestFloatToUnsigned, FollowsTheGuestSequence) {
    const struct {
        float value;
        std::uint32_t expected;
    } cases[] = {
        {0.0f, 0u},
        {127.5f, 127u},
        {254.99f, 254u},
        {3000000000.0f, 3000000000u},
        {-1.0f, 0xFFFFFFFFu},
        {5e9f, 0xFFFFFFFFu},
        {std::numeric_limits<float>::quiet_NaN(), 0xFFFFFFFFu},
    };
    for (const auto& c : cases) EXPECT_EQ(game::guest_float_to_unsigned(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace frontend_handlers_test
