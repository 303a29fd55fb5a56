// The game type menu drawn by the real text library with the synthetic font, a text bank written
// into guest memory and the screen's real offer lookup over its availability table; the progress
// test and the projection onto the first view are recording fakes (the projection puts a point
// at its own x and y). What was drawn is read back from the library list as runs of glyphs.
#include "game/frontend_handlers/game_type_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frontend/game_type_screen.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/frontend_handlers/handler_text_machine.h"
#include "tests/support/synthetic_game/font_writer.h"

namespace frontend_handlers_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s32;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;
namespace bank = game::text_bank_index;
namespace pe = game::panel_entry;

constexpr std::uint32_t kBank = 0x80240000u;
constexpr std::uint32_t kStrings = 0x80241000u;
constexpr std::int32_t kLineHeight = 8 + 2 + 1;
constexpr std::uint32_t kPulseAtOne = 0x00FF00FFu;
constexpr std::uint32_t kPulseAtZero = 0x0000FFFFu;

// Rows of the availability table for one to four players.
constexpr std::uint8_t kTable[4][7] = {
    {1, 1, 1, 1, 1, 1, 0}, {1, 1, 0, 0, 1, 1, 1}, {0, 1, 0, 1, 0, 1, 1}, {0, 1, 0, 0, 0, 1, 1}};

std::uint32_t board(std::uint32_t i) { return game::g_game_type_models.address + pe::kBytes * i; }

class GameTypeMenu : public HandlerTextTest {
public:
    GameTypeMenu() {
        for (runtime::GuestFunctionRows rows : {game::game_type_menu_rows(), game::game_type_screen_rows()}) {
            test_support::GuestMachine::register_rows(rows);
        }
        calls_.add("progress", game::routine::grid_column_any_w19, 1);
        calls_.on("progress", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, progress_ ? 1 : 0);
        });
        calls_.add("project", game::routine::project_point_to_screen, 4);
        calls_.on("project", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t point = runtime::arg_u32(rdram, ctx, 1);
            const std::uint32_t out = runtime::arg_u32(rdram, ctx, 4);
            runtime::write_u16(rdram, out,
                               static_cast<std::uint16_t>(static_cast<std::int16_t>(mem_f32(rdram, point))));
            runtime::write_u16(rdram, out + 2,
                               static_cast<std::uint16_t>(static_cast<std::int16_t>(mem_f32(rdram, point + 4))));
        });
        // Message 40 the title; group 22 the seven type names.
        write_u32(rdram(), game::g_text_bank.address + bank::kMessages, kBank + 0x100);
        write_u32(rdram(), game::g_text_bank.address + bank::kList1, kBank);
        write_u32(rdram(), game::g_text_bank.address + bank::kTable2, kBank + 0x800);
        write_u32(rdram(), kBank + 0x100 + 4 * 40, next_string("TYPES"));
        runtime::write_u16(rdram(), kBank + 2 * 22, 3);
        for (std::uint32_t i = 0; i < 7; ++i) {
            write_u32(rdram(), kBank + 0x800 + 4 * (3 + i), next_string("T" + std::to_string(i)));
        }
        for (std::uint32_t row = 0; row < 4; ++row) {
            for (std::uint32_t t = 0; t < 7; ++t) {
                write_u8(rdram(), game::g_game_type_availability.address + 7 * row + t, kTable[row][t]);
            }
        }
        write_u32(rdram(), game::g_pulse_colors_default.address, kPulseAtOne);
        write_u32(rdram(), game::g_pulse_colors_default.address + 4, kPulseAtZero);
        // Hide range 0.1..0.3, fade range 0.3..0.5, pulse from depth 0.6.
        const float ranges[5] = {0.1f, 0.3f, 0.3f, 0.5f, 0.6f};
        for (std::uint32_t i = 0; i < 5; ++i) write_f32(rdram(), game::kGameTypeMenuHideRange + 4 * i, ranges[i]);
    }

    std::uint32_t next_string(const std::string& text) {
        const std::uint32_t at = strings_;
        put_text(text, at);
        strings_ += static_cast<std::uint32_t>(text.size() + 4) & ~3u;
        return at;
    }
    void set_players(std::int16_t players) {
        runtime::write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(players));
    }
    // The text state every callback must leave behind.
    void expect_text_state_restored() {
        EXPECT_EQ(mem_f32(rdram(), game::g_text_depth.address), -1.0f);
        EXPECT_LT(mem_f32(rdram(), game::g_text_alpha.address), 0.0f);
        EXPECT_EQ(mem_s32(rdram(), game::g_text_align_h.address), 0);
        EXPECT_EQ(mem_s32(rdram(), game::g_text_align_v.address), 3);
        EXPECT_EQ(mem_u32(rdram(), game::g_text_pulse_color_hi.address), kPulseAtOne);
        EXPECT_EQ(mem_u32(rdram(), game::g_text_pulse_color_lo.address), kPulseAtZero);
        EXPECT_EQ(result_, 1u);
    }

    bool progress_ = true;
    std::uint32_t strings_ = kStrings;
};

TEST_F(GameTypeMenu, FlatLayoutListsTheOfferedTypesWithoutGapsUnderTheTitle) {
    struct Case {
        std::int16_t players;
        bool progress;
        std::int32_t cursor;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {1, true, 0, {"T0", "T1", "T2", "T3", "T4", "T5"}},
        {1, false, 3, {"T0", "T1", "T2", "T3", "T4"}},
        {2, true, 5, {"T0", "T1", "T4", "T5", "T6"}},
        {3, true, 6, {"T1", "T3", "T5", "T6"}},
        {4, false, 1, {"T1", "T6"}},
        {0, true, 0, {}},  // no row for this count: nothing offered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        set_players(c.players);
        progress_ = c.progress;
        write_u32(rdram(), game::g_game_type_cursor.address, static_cast<std::uint32_t>(c.cursor));
        // The flat layout pulses with the colours in force (the previous case left the defaults).
        write_u32(rdram(), game::g_text_pulse_color_hi.address, test_support::kSyntheticPulseHigh);
        write_u32(rdram(), game::g_text_pulse_color_lo.address, test_support::kSyntheticPulseLow);
        const std::vector<TextRun> runs = drawn_by(game::routine::fe_mode_menu_draw);
        ASSERT_EQ(runs.size(), c.entries.size() + 1) << testing::PrintToString(runs);
        EXPECT_EQ(runs[0].text, "TYPES");
        EXPECT_EQ(runs[0].font, 13);
        EXPECT_EQ(runs[0].colour, white());
        EXPECT_TRUE(centred_on(runs[0], 160)) << runs[0];
        for (std::size_t k = 0; k < c.entries.size(); ++k) {
            const TextRun& entry = runs[k + 1];
            EXPECT_EQ(entry.text, c.entries[k]);
            EXPECT_EQ(entry.font, 10);
            EXPECT_EQ(entry.x0, 160);
            EXPECT_EQ(entry.y, runs[0].y + 4 * kLineHeight + static_cast<std::int32_t>(k) * kLineHeight) << entry;
            const bool under_cursor = entry.text == "T" + std::to_string(c.cursor);
            EXPECT_EQ(entry.colour, under_cursor ? pulse_ : white()) << entry;
        }
        expect_text_state_restored();
    }
}

TEST_F(GameTypeMenu, ThreeDLayoutPlacesEachNameAtItsBoardAndFadesHidesAndPulsesByDepth) {
    set_players(1);
    write_u32(rdram(), game::g_game_type_models_ready.address, 1);
    write_u32(rdram(), game::g_game_type_cursor.address, 2);
    struct Board {
        float depth;
        const char* shown;  // nullptr: not drawn
        bool faded, pulsing;
    };
    // Type 6 is not offered to one player. Bounds of the ranges are drawn and opaque.
    const Board boards[7] = {
        {0.0f, "T0", false, false},    {0.2f, nullptr, false, false}, {0.1f, "T2", false, false},
        {0.3f, "T3", false, false},    {0.4f, "T4", true, false},     {0.7f, "T5", false, true},
        {0.0f, nullptr, false, false},
    };
    for (std::uint32_t i = 0; i < 7; ++i) {
        write_f32(rdram(), board(i) + pe::kValue, boards[i].depth);
        write_f32(rdram(), board(i) + pe::kPosition, 100.0f + 2.0f * static_cast<float>(i));
        write_f32(rdram(), board(i) + pe::kPosition + 4, 30.0f + 20.0f * static_cast<float>(i));
    }
    write_f32(rdram(), board(12) + pe::kPosition, 200.0f);
    write_f32(rdram(), board(12) + pe::kPosition + 4, 12.0f);
    const std::vector<TextRun> runs = drawn_by(game::routine::fe_mode_menu_draw);
    std::vector<std::string> texts;
    for (const TextRun& run : runs) texts.push_back(run.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"TYPES", "T0", "T2", "T3", "T4", "T5"}));
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_TRUE(centred_on(runs[0], 200)) << runs[0];
    // Every name starts 45 left of its board's point and stands at the same height relative to
    // it as the title does to its own (both vertically centred).
    const std::int32_t centring = 12 - runs[0].y;
    std::size_t k = 1;
    for (std::uint32_t i = 0; i < 7; ++i) {
        if (boards[i].shown == nullptr) continue;
        const TextRun& run = runs[k++];
        SCOPED_TRACE(run.text);
        EXPECT_EQ(run.x0, 100 + 2 * static_cast<std::int32_t>(i) - 45);
        EXPECT_EQ(run.y, 30 + 20 * static_cast<std::int32_t>(i) - centring);
        EXPECT_EQ(run.font, 10);
        // The cursor (type 2) does not pulse; depth decides. Half alpha inside the fade range.
        const std::uint32_t alpha = run.colour & 0xFF;
        EXPECT_EQ(alpha, boards[i].faded ? 0x80u : 0xFFu) << std::hex << run.colour;
        if (boards[i].pulsing) {
            EXPECT_NE(run.colour | 0xFF, white());
        } else {
            EXPECT_EQ(run.colour | 0xFF, white());
        }
    }
    expect_text_state_restored();
}

}  // namespace
}  // namespace frontend_handlers_test
