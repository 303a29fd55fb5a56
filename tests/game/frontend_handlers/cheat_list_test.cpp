// The cheat menu's list drawn with the real text library and the synthetic font: the lines
// round the cursor, the highlighted cursor line, locked entries, the numeric entry, and the text
// state the callback leaves. Each expectation is the Part's list of draws, rendered by the same
// library for comparison.
#include "game/frontend_handlers/cheat_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/frontend_handlers/menu_handler_machine.h"

namespace handler_test {
namespace {

constexpr std::int32_t kListLineHeight = 8 + 1 + 1;       // font 12
constexpr std::int32_t kHighlightLineHeight = 8 + 5 + 1;  // font 11

// The entry number is part of both strings, so a value drawn beside the wrong label cannot match:
// entry 16 holding 2 reads "V2#16".
std::string label_of(std::uint32_t e) { return "E" + std::to_string(e); }
std::string value_of(std::uint32_t e, std::int32_t v) { return "V" + std::to_string(v) + "#" + std::to_string(e); }

class CheatList : public MenuHandlerTest {
protected:
    CheatList() {
        message(54, "CHEATS");
        for (std::uint32_t e = 0; e < 21; ++e) {
            list_string(e, 0, label_of(e));
            // List string 0 is the label and strings 1 to 4 are the values 0 to 3, so a test must
            // keep a stored value within 0..3 to have a text for it.
            for (std::int32_t v = 0; v < 4; ++v) list_string(e, 1 + v, value_of(e, v));
        }
        bind_text_bank();
        put_text("x%d!", game::kCheatValueFormat);
        set_default_text_state();
    }
    void set_cursor(std::int32_t cursor) { runtime::write_u32(rdram(), game::g_cheat_cursor.address, cursor); }
    void unlock(std::uint32_t e) { runtime::write_u8(rdram(), game::kCheatAvailableBytes + e, 1); }
    void set_value(std::uint32_t e, std::int16_t v) {
        runtime::write_u16(rdram(), game::kCheatValueHalfwords + 2 * e, static_cast<std::uint16_t>(v));
    }
    // Selects the font before measuring, since the position depends on it, and leaves that font
    // selected and the text in guest memory at 0x802E0000. The result is cut to a signed halfword.
    std::int32_t measured(std::uint32_t routine, std::int32_t font, const std::string& text, std::int32_t at) {
        call().s32(font).call(game::routine::font_select_locked);
        return static_cast<std::int16_t>(call().u32(put_text(text, 0x802E0000u)).s32(at).call(routine));
    }

    // The Part's draws for the cursor, from the shown values and unlock bytes.
    std::vector<Draw> expected(std::int32_t cursor) {
        std::vector<Draw> draws;
        draws.push_back(
            {10, 12, 0, -1.0f, measured(game::routine::text_center_x, 10, "CHEATS", 151), (18 - 8) / 2 + 6, "CHEATS"});
        std::int32_t y = 47;
        for (std::int32_t i = 0; i < 13; ++i) {
            std::int32_t e = cursor + i - 6;
            // For cursors 0..20 the sum runs from -6 to 26, so one correction by 21 is enough:
            // cursor 0 starts at entry 15, cursor 20 ends at entry 5.
            if (e < 0) e += 21;
            if (e >= 21) e -= 21;
            const bool c = e == cursor;
            const std::uint32_t k = static_cast<std::uint32_t>(e);
            const bool on = runtime::mem_u8(rdram(), game::kCheatAvailableBytes + k) != 0;
            const std::string value =
                k == 18 ? "x" + std::to_string(runtime::mem_s8(rdram(), game::g_body_scale_setting.address)) + "!"
                        : value_of(k, runtime::mem_s16(rdram(), game::kCheatValueHalfwords + 2 * k));
            // The cursor's label takes font 11 and rises a pixel even when the entry is locked;
            // its value does so only when unlocked.
            const std::int32_t label_font = c ? 11 : 12;
            draws.push_back({label_font, c ? 22 : 1, 0, -1.0f,
                             measured(game::routine::text_right_x, label_font, label_of(k), 150), y - (c ? 1 : 0),
                             label_of(k)});
            const bool highlighted = on && c;
            draws.push_back(
                {highlighted ? 11 : 12, !on ? 4 : (c ? 11 : 1), 0, -1.0f, 166, y - (highlighted ? 1 : 0), value});
            // The advance follows the value's font, so a locked cursor entry leaves the spacing at
            // 10 while an unlocked one pushes the lines below it down by 14.
            y += highlighted ? kHighlightLineHeight : kListLineHeight;
        }
        return draws;
    }
    std::vector<std::string> drawn() {
        std::int32_t result = 0;
        std::vector<std::string> words = run_callback(game::routine::fe_toggle_list_draw, &result);
        EXPECT_EQ(result, 1);
        return words;
    }
};

TEST_F(CheatList, CursorZeroShowsTheEndOfTheListFirst) {
    set_cursor(0);
    set_value(0, 1);
    // Entry 16 is the second line here (0 + 1 - 6 + 21), so its value 2 shows that wrapped lines
    // read their own entry.
    set_value(16, 2);
    const std::vector<std::string> words = drawn();
    expect_same_words(words, model(expected(0), 0, 3));
    // Two empty lists would compare equal, so the draw must also yield something.
    EXPECT_FALSE(words.empty());
}

TEST_F(CheatList, CursorTwentyShowsTheStartOfTheListLast) {
    set_cursor(20);
    expect_same_words(drawn(), model(expected(20), 0, 3));
}

TEST_F(CheatList, AnUnlockedCursorEntryIsRaisedInTheBiggerFontAndSpreadsTheLines) {
    set_cursor(7);
    unlock(7);
    // Entries 8 and 3 are unlocked away from the cursor: their values lose the grey but keep font
    // 12 and the normal spacing.
    unlock(8);
    unlock(3);
    set_value(7, 1);
    const std::vector<Draw> draws = expected(7);
    // These two checks pin the expected list itself, at 106 and 121, before the drawn words are
    // compared with it.
    EXPECT_EQ(draws[2 * 6 + 2].y, 47 + 6 * kListLineHeight - 1) << "the cursor's value, raised";
    EXPECT_EQ(draws[2 * 7 + 1].y, 47 + 6 * kListLineHeight + kHighlightLineHeight) << "the line below";
    expect_same_words(drawn(), model(draws, 0, 3));
}

TEST_F(CheatList, ALockedCursorEntryKeepsItsValueGreyAndLevel) {
    set_cursor(5);
    unlock(4);
    const std::vector<Draw> draws = expected(5);
    EXPECT_EQ(draws[2 * 6 + 2].index, 4);
    EXPECT_EQ(draws[2 * 6 + 2].font, 12);
    expect_same_words(drawn(), model(draws, 0, 3));
}

TEST_F(CheatList, TheFrameScaleShowsItsNumberThroughTheFormat) {
    set_cursor(18);
    unlock(18);
    runtime::write_u8(rdram(), game::g_body_scale_setting.address, 3);
    const std::vector<Draw> draws = expected(18);
    EXPECT_EQ(draws[2 * 6 + 2].text, "x3!");
    expect_same_words(drawn(), model(draws, 0, 3));
}

TEST_F(CheatList, LeavesTheTextStateAsItFoundIt) {
    // The default state is set once, in the constructor, so the second and third passes start from
    // whatever the previous draw left.
    for (std::int32_t cursor : {0, 9, 20}) {
        set_cursor(cursor);
        unlock(static_cast<std::uint32_t>(cursor));
        drawn();
        expect_default_text_state();
    }
}

}  // namespace
}  // namespace handler_test
