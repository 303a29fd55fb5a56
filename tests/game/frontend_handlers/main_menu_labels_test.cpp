// The main menu's labels drawn with the real text library and the synthetic font: the flat
// list (shown entries only, the player-count numbers with the cursor on entry 0 and elsewhere),
// no entry at all, the labels on the 3D signs (hidden, translucent and plain by the depth key,
// the numbers beyond the controllers dimmed), and the text state each leaves. Each expectation
// is the Part's list of draws, rendered by the same library for comparison.
#include "game/frontend_handlers/main_menu_labels.h"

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

constexpr std::uint32_t kLightGrey = 0xE0E0E0FFu;
constexpr std::uint32_t kDarkGrey = 0x404040FFu;
constexpr std::uint32_t kBlack = 0x000000FFu;
// Fills a Draw's colour index slot when the packed colour in the next slot is meant, where other
// draws hold an index such as 22 or 3.
constexpr std::int32_t kRgb = -1;
// B1..B5: fade between 5 and 8, hide between 10 and 20, plain in front of 3.
constexpr float kBounds[5] = {8.0f, 5.0f, 20.0f, 10.0f, 3.0f};

std::string name_of(std::uint32_t t) { return "N" + std::to_string(t) + "!"; }

class MainMenuLabels : public MenuHandlerTest {
protected:
    // Starts each test with all ten entries marked shown and one player, so a test states just
    // what differs. The two number formats are kept different, which makes the flat list's "2" and
    // the signs' "(2)" tell which one the menu used.
    MainMenuLabels() {
        message(39, "MENU");
        for (std::uint32_t t = 0; t < 10; ++t) group_string(20, t, name_of(t));
        bind_text_bank();
        put_text("%d", game::kTrackListNumberFormat);
        put_text("(%d)", game::kTrackMapNumberFormat);
        for (std::uint32_t t = 0; t < 10; ++t) show(t, true);
        for (std::uint32_t i = 0; i < 5; ++i) runtime::write_f32(rdram(), game::kTrackMapBounds + 4 * i, kBounds[i]);
        set_players(1);
        set_default_text_state();
    }
    // A set byte is needed but not sufficient: with all ten set, the flat list still leaves out
    // entries 6 and 7, which have conditions of their own.
    void show(std::uint32_t t, bool shown) {
        runtime::write_u8(rdram(), game::kMainMenuAvailability + t, shown ? 1 : 0);
    }
    void set_cursor(std::int32_t t) { runtime::write_u32(rdram(), game::g_main_menu_cursor.address, t); }
    void set_players(std::int16_t n) { runtime::write_u16(rdram(), game::g_player_count.address, n); }
    void set_map_view(bool on) { runtime::write_u32(rdram(), game::g_main_menu_models_live.address, on ? 1 : 0); }
    // Each entry has a 12-byte record with its key as a float at offset 8, so entry 2's key is at
    // offset 32.
    void set_depth_key(std::uint32_t t, float key) {
        runtime::write_f32(rdram(), game::g_main_menu_models.address + 12 * t + 8, key);
    }
    // The font is selected first because the centred start depends on the text's width in that
    // font. The string goes to a scratch address that the next call overwrites, and the result is
    // read as a signed 16-bit x.
    std::int32_t centred(std::int32_t font, const std::string& text, std::int32_t centre) {
        call().s32(font).call(game::routine::font_select_locked);
        return static_cast<std::int16_t>(
            call().u32(put_text(text, 0x802E0000u)).s32(centre).call(game::routine::text_center_x));
    }
    std::vector<std::string> drawn() {
        std::int32_t result = 0;
        std::vector<std::string> words = run_callback(game::routine::fe_track_list_draw, &result);
        // Checked here so that every test also covers the callback's return value.
        EXPECT_EQ(result, 1);
        return words;
    }

    // The flat list's draws: heading, then the shown entries 22.5 apart from y 40.
    std::vector<Draw> flat(const std::vector<std::uint32_t>& shown, std::int32_t cursor, std::int32_t players) {
        std::vector<Draw> draws{{13, 1, 0, -1.0f, 160, 10, "MENU"}};
        // Kept as a float and truncated at each draw, so the rows fall at 40, 62, 85, 107 and 130;
        // adding a truncated step would drift. It advances per shown entry, so a hidden one leaves
        // no gap.
        float y = 40.0f;
        for (std::uint32_t t : shown) {
            const bool on_cursor = static_cast<std::int32_t>(t) == cursor;
            draws.push_back(
                {10, on_cursor ? 22 : kRgb, kLightGrey, -1.0f, 160, static_cast<std::int32_t>(y), name_of(t)});
            // The test on t lets the loop run for entry 0 alone, which carries the numbers 1 to 4
            // on its own line at x 230, 246, 262 and 278.
            for (std::int32_t k = 1; t == 0 && k <= 4; ++k) {
                const std::int32_t x = 230 + 16 * (k - 1);
                const std::string number = std::to_string(k);
                if (cursor == 0) {
                    draws.push_back(
                        {10, k == players ? 22 : kRgb, kDarkGrey, -1.0f, x, static_cast<std::int32_t>(y), number});
                } else if (k == players) {
                    // The black copy, one pixel right and down, must come before the light grey
                    // one: the draws are compared in order, and the later one lies on top.
                    draws.push_back({10, kRgb, kBlack, -1.0f, x + 1, static_cast<std::int32_t>(y + 1.0f), number});
                    draws.push_back({10, kRgb, kLightGrey, -1.0f, x, static_cast<std::int32_t>(y), number});
                } else {
                    draws.push_back({10, kRgb, kDarkGrey, -1.0f, x, static_cast<std::int32_t>(y), number});
                }
            }
            y += 22.5f;
        }
        return draws;
    }
};

TEST_F(MainMenuLabels, FlatListWithTheCursorOnEntryZeroPulsesTheChosenCount) {
    set_map_view(false);
    set_cursor(0);
    set_players(2);
    show(3, false);
    show(7, false);
    const std::vector<Draw> expected = flat({0, 1, 2, 4, 5, 8, 9}, 0, 2);  // 6: the cheat menu is locked
    // Index 8 is entry 4 because the heading, entry 0, its four numbers and entries 1 and 2 take
    // indices 0 to 7.
    EXPECT_EQ(expected[8].y, 107) << "entry 4 right below entry 2: 40 + 3 x 22.5, truncated";
    expect_same_words(drawn(), model(expected, 1, 3));
}

TEST_F(MainMenuLabels, FlatListWithTheCursorElsewhereShadowsTheChosenCount) {
    set_map_view(false);
    set_cursor(5);
    set_players(2);
    // Entry 7 needs button 0x100 held, entry 6 the cheat menu unlocked.
    expect_same_words(drawn(), model(flat({0, 1, 2, 3, 4, 5, 8, 9}, 5, 2), 1, 3));
}

TEST_F(MainMenuLabels, NoEntryShownDrawsOnlyTheHeading) {
    set_map_view(false);
    for (std::uint32_t t = 0; t < 10; ++t) show(t, false);
    // The player numbers vanish along with entry 0. With no entries the loop in flat never runs,
    // so the cursor and count passed here have no effect.
    expect_same_words(drawn(), model(flat({}, 0, 1), 1, 3));
}

TEST_F(MainMenuLabels, LabelsOnTheSignsFollowTheirDepthKeys) {
    set_map_view(true);
    set_cursor(0);
    set_players(2);
    runtime::write_u32(rdram(), game::g_controllers_present.address, 2);
    for (std::uint32_t t = 0; t < 10; ++t) show(t, t <= 3);
    set_depth_key(0, 1.0f);   // plain
    set_depth_key(1, 15.0f);  // inside the hide range: left out
    set_depth_key(2, 6.0f);   // inside the fade range: translucent, pulsing
    set_depth_key(3, 9.0f);   // pulsing, opaque
    project(game::kTrackTitleAnchor, 150, 12);
    // Each anchor gets its own x and y, so a label placed at another entry's anchor would change
    // the words compared.
    for (std::uint32_t t = 0; t < 4; ++t) project(game::kTrackLabelAnchors + 12 * t, 100 + t, 50 + 20 * t);
    project(game::kTrackNumberRowAnchor, 240, 50);

    std::vector<Draw> expected{{13, 1, 0, -1.0f, centred(13, "MENU", 150), 12, "MENU"},
                               {10, kRgb, kLightGrey, -1.0f, 100 - 35, 50, name_of(0)}};
    // Colour indices for the counts 1 to 4: the chosen 2 pulses (22) because the cursor is on
    // entry 0, while 3 and 4 exceed the two controllers and take index 3.
    const std::int32_t number_colours[4] = {0, 22, 3, 3};  // 2 players of 2 controllers
    for (std::int32_t k = 1; k <= 4; ++k) {
        const std::string number = "(" + std::to_string(k) + ")";
        expected.push_back(
            {10, number_colours[k - 1], 0, -1.0f, centred(10, number, 240 - 18 + 16 * (k - 1)), 50, number});
    }
    // Entries 2 and 3 pulse although the cursor is on entry 0, whose own label stays plain: on the
    // signs the key decides. Key 6 lies between 5 and 8 and gives alpha 128; key 9 is past the
    // fade range but short of the hide range at 10, so it stays opaque.
    expected.push_back({10, 22, 0, 128.0f, 102 - 35, 90, name_of(2)});
    expected.push_back({10, 22, 0, -1.0f, 103 - 35, 110, name_of(3)});
    expect_same_words(drawn(), model(expected, 0, 1));
}

TEST_F(MainMenuLabels, SignNumbersWithTheCursorElsewhereDimOnlyThoseBeyondTheControllers) {
    set_map_view(true);
    set_cursor(2);
    set_players(1);
    runtime::write_u32(rdram(), game::g_controllers_present.address, 3);
    // Starts at 1 because the fixture left entry 0 shown, and the numbers are drawn with that
    // entry.
    for (std::uint32_t t = 1; t < 10; ++t) show(t, false);
    set_depth_key(0, 1.0f);
    project(game::kTrackTitleAnchor, 150, 12);
    project(game::kTrackLabelAnchors, 100, 50);
    project(game::kTrackNumberRowAnchor, 240, 50);
    std::vector<Draw> expected{{13, 1, 0, -1.0f, centred(13, "MENU", 150), 12, "MENU"},
                               {10, kRgb, kLightGrey, -1.0f, 65, 50, name_of(0)}};
    // The chosen count 1 has the same index 0 as 2 and 3, since nothing pulses here while the
    // cursor is off entry 0; just 4 exceeds the three controllers.
    const std::int32_t number_colours[4] = {0, 0, 0, 3};
    for (std::int32_t k = 1; k <= 4; ++k) {
        const std::string number = "(" + std::to_string(k) + ")";
        expected.push_back(
            {10, number_colours[k - 1], 0, -1.0f, centred(10, number, 240 - 18 + 16 * (k - 1)), 50, number});
    }
    expect_same_words(drawn(), model(expected, 0, 1));
}

TEST_F(MainMenuLabels, BothViewsLeaveTheTextStateAsItFoundIt) {
    // Both views run on one fixture without resetting the text state, so the map pass starts from
    // whatever the flat pass left.
    for (bool map : {false, true}) {
        SCOPED_TRACE(map ? "map" : "flat");
        set_map_view(map);
        set_depth_key(2, 6.0f);  // a translucent label on the map
        drawn();
        expect_default_text_state();
    }
}

}  // namespace
}  // namespace handler_test
