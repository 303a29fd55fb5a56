// The per-player settings pages through the recording text library, with the game's own string
// routines: the flat list of one view worked out by hand (first row, row 8 left out, the row
// limit, the selected row, the rumble row with and without a pak), pages that draw nothing,
// the race hint, and drum rows on and inside the limits of the hidden depth band.
#include "game/main_loop/player_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core_services/pak_port_records.h"
#include "game/core_services/player_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "game/system_services/pak_saves/save_records.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_strings.h"
#include "tests/game/main_loop/text_library_fake.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace main_loop_test::player_pages_cases {
namespace {

using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// The save data sits behind two pointers: the player record's save context holds kCell, and the
// word at kCell holds kProfile. The fixture has to write both links before a name or flag in the
// profile can be reached.
constexpr std::uint32_t kCell = 0x80310000u;
constexpr std::uint32_t kProfile = 0x80310100u;
// Port 1 is used for player 0 on purpose of contrast: a lookup that took the player number for the
// port would read another port's controller and pak records than the ones filled here.
constexpr std::uint32_t kPort = 1;

// The fixture holds one complete flat page for player 0, and the tests then overwrite only the
// words they are about. The defaults are page state 1, up to 12 rows, row 2 selected and a rumble
// pak present.
class PlayerPages : public ::testing::Test {
protected:
    PlayerPages() : text_(machine_) {
        test_support::GuestMachine::register_rows(game::player_pages_rows());
        test_support::GuestMachine::register_rows(game::text_string_rows());
        test_support::GuestMachine::register_rows(game::formatted_output_rows());
        // Copies the source string to the destination whole, so titles come through unshortened
        // and the log keeps just the width that was asked for.
        calls_.add("fit", game::routine::text_fit_width, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            place_string(r, runtime::arg_u32(r, c, 0), guest_string(r, runtime::arg_u32(r, c, 1)));
            return "fit(" + std::to_string(runtime::arg_s32(r, c, 2)) + ")";
        });
        add_projection_fake(calls_);
        // The curve's input arrives in floating-point register f12. The cast cuts it to a whole
        // number, so 20.0 is logged as "depth curve(20)".
        calls_.add("depth curve", game::routine::depth_curve_apply, [](std::uint8_t*, runtime::GuestCpuContext* c) {
            return "depth curve(" + std::to_string(static_cast<int>(runtime::fpr_float(*c, 12))) + ")";
        });
        TestTextBank bank(rdram());
        // Message 37 wraps the profile's name, giving "<ANNA>". The title of a silent controller
        // joins message 233 to the player number plus one through the "%d %s" format, giving "1
        // PLAYER".
        bank.message(37, "<%s>");
        bank.message(38, "PRESS START");
        bank.message(233, "PLAYER");
        // The second argument is where the group starts in the choices list below: group 16 at 0
        // (NONE), group 17 at 1 (OFF, ON) and group 19 at 3 (R0). The label of row r is therefore
        // choice 3 + r, and inserting a choice shifts the groups after it.
        bank.group(16, 0);
        bank.group(17, 1);
        bank.group(19, 3);
        std::vector<std::string> choices = {"NONE", "OFF", "ON"};
        for (int r = 0; r < 12; ++r) choices.push_back("R" + std::to_string(r));
        bank.choices(choices);
        place_string(rdram(), game::kPlayerPageTitleFormat, "%d %s");
        // One view at (100, 20), 120 wide and 80 high, second y 60.
        const std::int32_t layout[6] = {0, 20, 120, 80, 100, 60};
        // The page's x is the fifth word, not the first. The expected places follow from these
        // numbers: the title is at y = 20 + 10, the first row at 20 + 24, and the hint at the
        // second y, 60.
        for (std::uint32_t k = 0; k < 6; ++k) {
            write_u32(rdram(), game::kPlayerPageLayouts + 4 * k, static_cast<std::uint32_t>(layout[k]));
        }
        write_u16(rdram(), game::g_view_count.address, 1);
        const std::uint32_t player = game::player_record(0);
        write_u8(rdram(), player + game::player_field::kPort, kPort);
        write_u32(rdram(), player + game::player_field::kSaveContext, kCell);
        write_u32(rdram(), kCell, kProfile);
        place_string(rdram(), kProfile + game::save_profile::kName, "ANNA");
        write_u8(rdram(), kProfile + game::save_profile::kControlsFlag, 1);
        write_u8(rdram(), game::g_controller_states.address + 16 * kPort, 1);
        write_u8(rdram(), game::port_record(kPort) + game::port_field::kRumblePak, 1);
        // Colour 5 appears nowhere else in the expected flat texts, so a 5 there can only be the
        // title taking the player's colour.
        write_u32(rdram(), game::g_player_colour_index.address, 5);
        write_u8(rdram(), game::g_player_page_state.address, 1);
        write_u16(rdram(), game::g_player_page_row_limit.address, 12);
        write_u16(rdram(), game::g_player_page_selected.address, 2);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Argument 0 is the view to draw, and the result is the routine's return value.
    std::uint32_t draw() { return machine_.call().u32(0).call(game::routine::player_pages_draw); }
    // Drops fonts, colours and places, for cases where only the choice and order of the texts
    // matter.
    std::vector<std::string> texts() {
        std::vector<std::string> t;
        for (const DrawnText& d : text_.drawn()) t.push_back(d.text);
        return t;
    }

    // Has to stay declared ahead of text_, since members are built in declaration order and text_
    // is constructed from the machine.
    test_support::GuestMachine machine_;
    TextLibraryFake text_;
    test_support::RecordedCalls calls_;
};

// With first row 5 and limit 5 the list is 5, 6, 7, 9, 10: the skipped row 8 uses up neither a
// place in the limit nor a line on the page. The lines are 16 apart, so the fifth lies at 44 + 4 *
// 16 = 108.
TEST_F(PlayerPages, TheFlatListStartsAtTheFirstRowLeavesOutRowEightAndStopsAtTheLimit) {
    write_u16(rdram(), game::g_player_page_first_row.address, 5);
    write_u16(rdram(), game::g_player_page_row_limit.address, 5);
    // The selection is a row number, not a place in the list: 7 highlights the third line drawn,
    // at y = 76, with colour 22.
    write_u16(rdram(), game::g_player_page_selected.address, 7);
    EXPECT_EQ(draw(), 1u);
    // Title at (100, 30) in the player's colour; rows from y = 44 at the right edge 110.
    const std::vector<DrawnText> expected = {
        {11, 5, 1, 3, 0.0f, -1.0f, 100, 30, "<ANNA>"}, {11, 1, 2, 3, 0.0f, -1.0f, 110, 44, "R5"},
        {11, 1, 2, 3, 0.0f, -1.0f, 110, 60, "R6"},     {11, 22, 2, 3, 0.0f, -1.0f, 110, 76, "R7"},
        {11, 1, 2, 3, 0.0f, -1.0f, 110, 92, "R9"},     {11, 1, 2, 3, 0.0f, -1.0f, 110, 108, "R10"},
        {11, 1, 0, 3, 0.0f, -1.0f, 130, 108, "ON"},
    };
    EXPECT_EQ(text_.drawn(), expected);
    // The text settings are shared state, so the page must put depth and horizontal alignment back
    // for whatever draws next, and release the lock as often as it takes it.
    EXPECT_EQ(text_.depth(), -1.0f);
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_h.address), 0);
    EXPECT_TRUE(text_.lock_balanced());
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"fit(69)"}));
}

// Row 10 is also the selected row here, yet its label and value both come out in colour 3, so the
// grey of a missing pak wins over the highlight. The list ends with row 11 although the limit of
// 12 would allow more, and that row is centred on the page's x instead of right-aligned.
TEST_F(PlayerPages, WithoutARumblePakTheRumbleRowIsGreyAndShowsNone) {
    write_u8(rdram(), game::port_record(kPort) + game::port_field::kRumblePak, 0);
    write_u16(rdram(), game::g_player_page_first_row.address, 10);
    write_u16(rdram(), game::g_player_page_selected.address, 10);
    draw();
    const std::vector<DrawnText> expected = {
        {11, 5, 1, 3, 0.0f, -1.0f, 100, 30, "<ANNA>"},
        {11, 3, 2, 3, 0.0f, -1.0f, 110, 44, "R10"},
        {11, 3, 0, 3, 0.0f, -1.0f, 130, 44, "NONE"},
        {11, 1, 1, 3, 0.0f, -1.0f, 100, 60, "R11"},
    };
    EXPECT_EQ(text_.drawn(), expected);
}

// The cases cross four inputs: the player's port, the page state, whether the controller answers,
// and the game mode. A closed page draws only in the race mode, where the hint replaces the list.
TEST_F(PlayerPages, PagesThatShowNothingAndTheRaceHint) {
    struct Row {
        const char* shows;
        std::uint8_t port, state, answers;
        std::uint32_t mode;
        std::vector<std::string> texts;
    };
    // The last case has eleven labels, because row 8 is missing, plus the value "ON", which is
    // drawn straight after its own label R10 and before R11.
    const std::vector<Row> rows = {
        {"no controller: no page", 5, 1, 1, 0, {}},
        {"page not open outside the race: nothing", kPort, 0, 1, 0x400, {}},
        {"page not open in the race: title and hint", kPort, 0, 1, 0x200000, {"<ANNA>", "PRESS START"}},
        {"a silent controller: the numbered title", kPort, 0, 0, 0x200000, {"1 PLAYER", "PRESS START"}},
        {"page state 2 in the race: title and list",
         kPort,
         2,
         1,
         0x200000,
         {"<ANNA>", "R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R9", "R10", "ON", "R11"}},
    };
    // The cases share one machine, so the recorded texts are cleared and all four inputs are
    // written anew each time; otherwise a case would inherit values from the one before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        text_.clear();
        write_u8(rdram(), game::player_record(0) + game::player_field::kPort, row.port);
        write_u8(rdram(), game::g_player_page_state.address, row.state);
        // Written for kPort even in the case where the player has port 5, which leaves that case
        // to depend on the port number alone.
        write_u8(rdram(), game::g_controller_states.address + 16 * kPort, row.answers);
        write_u32(rdram(), game::g_game_mode.address, row.mode);
        draw();
        EXPECT_EQ(texts(), row.texts);
        // Exactly two texts means a title and the hint. The hint is centred on the layout's x at
        // its second y, and its block is 120 / 2 = 60 wide and 80 high.
        if (row.texts.size() == 2) {
            EXPECT_EQ(text_.drawn()[1], (DrawnText{11, 1, 1, 3, 0.0f, -1.0f, 100, 60, "PRESS START"}));
            // Half the view's width, its height.
            const auto& calls = text_.calls();
            EXPECT_NE(std::find(calls.begin(), calls.end(), "block 60x80 page -1 skip 0"), calls.end());
        }
    }
}

// In the drum form the places come from 64-byte row records instead of the layout. The hidden band
// is open at both ends: depths -40 and -10 are drawn, while -25 between them is not.
TEST_F(PlayerPages, DrumRowsOnTheHiddenBandsLimitsAreDrawnAndRowsInsideItAreNot) {
    write_u32(rdram(), game::g_player_page_form.address, 1);
    write_f32(rdram(), game::kPlayerPageScale, 2.0f);
    write_f32(rdram(), game::kPlayerPageDivisor, 100.0f);
    write_f32(rdram(), game::kPlayerDrumHiddenLower, -40.0f);
    write_f32(rdram(), game::kPlayerDrumHiddenUpper, -10.0f);
    write_f32(rdram(), game::kPlayerDrumHighlight, 5.0f);
    // Fills the fields of one record that the cases vary: depth at 0x08, the position at 0x30 to
    // 0x38, and an alpha byte at 0x3C. Drawn rows carry that byte as a float, so alpha 200 is
    // expected as 200.0f.
    auto row = [this](std::uint32_t r, float x, float y, float z, float depth, std::uint8_t alpha) {
        const std::uint32_t record = game::g_player_page_drum_rows.address + 64 * r;
        write_f32(rdram(), record + 0x08, depth);
        write_f32(rdram(), record + 0x30, x);
        write_f32(rdram(), record + 0x34, y);
        write_f32(rdram(), record + 0x38, z);
        write_u8(rdram(), record + 0x3C, alpha);
    };
    // Gives all 17 records alpha 0 and a depth inside the hidden band, so a row appears only if a
    // line below brings it into view. This must run before those lines, as it overwrites the same
    // fields.
    for (std::uint32_t r = 0; r < 17; ++r) row(r, 0, 0, 0, -20.0f, 0);
    // Record 13 places the title, which is drawn at the record's own x and y, as the bare name
    // without the brackets of the flat form.
    row(13, 150, 10, 0, 0, 255);
    row(0, 400, 40, 30, -40.0f, 200);  // on the lower limit: drawn, x = 400 - 300 * 2 * 45 / 100 = 130
    row(1, 400, 60, 30, -25.0f, 200);  // inside the band: left out
    row(2, 400, 80, 30, -10.0f, 255);  // on the upper limit: drawn
    // Depth 0 lies outside the hidden band, so alpha is the only thing that keeps this row off the
    // page.
    row(3, 400, 90, 30, 0.0f, 0);      // alpha 0: left out
    // Depth 9 is above the highlight limit of 5, which gives colour 22. The fixture still has row
    // 2 selected, but R2 stays in colour 1: in this form the highlight follows depth, not the
    // selected row.
    row(10, 400, 100, 50, 9.0f, 128);  // the rumble row: x = 400 - 210 = 190, highlighted
    // Only the position is taken from this record. Its own alpha is 0, yet the value is drawn with
    // the 128 and the highlight of the rumble row.
    row(12, 500, 100, 0, 0, 0);        // its value: x = 500 - 150 = 350
    write_u32(rdram(), game::g_game_mode.address, 0);
    EXPECT_EQ(draw(), 1u);
    const std::vector<DrawnText> expected = {
        {13, 1, 1, 1, 0.0f, -1.0f, 150, 10, "ANNA"},  {11, 1, 1, 1, 0.0f, 200.0f, 130, 40, "R0"},
        {11, 1, 1, 1, 0.0f, 255.0f, 130, 80, "R2"},   {11, 22, 1, 1, 0.0f, 128.0f, 190, 100, "R10"},
        {11, 22, 1, 1, 0.0f, 128.0f, 350, 100, "ON"},
    };
    EXPECT_EQ(text_.drawn(), expected);
    // One projection is made per text drawn, five in all, so the rows left out never reach that
    // step. The curve's input is the row's z less 10: 30 gives 20 and 50 gives 40. The value is
    // projected without a curve call of its own.
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"project(0,0,0)", "fit(150)", "depth curve(20)", "project(0,0,0)",
                                                      "depth curve(20)", "project(0,0,0)", "depth curve(40)",
                                                      "project(0,0,0)", "project(0,0,0)"}));
    EXPECT_EQ(text_.alpha(), -1.0f);
    EXPECT_EQ(text_.depth(), -1.0f);
    EXPECT_TRUE(text_.lock_balanced());
}

}  // namespace
}  // namespace main_loop_test::player_pages_cases

namespace main_loop_test::player_icon_cases {
namespace {

using runtime::mem_s16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

constexpr std::uint32_t kIcon = 0x80320000u;
constexpr std::uint32_t kIconPort = 1;

// Packs an icon's parameter word: the position, counted from 1, in the low bits, the arrow flag in
// bit 4, the place flag in bit 8, the view from bit 12 and the cell already shown from bit 16. For
// example, position 3 with the arrow flag and shown 28 is 0x1C0013. Nothing is masked, so the
// caller must keep the fields within their bits.
std::uint32_t parameter(std::uint32_t position, bool arrow, bool place, std::uint32_t view, std::uint32_t shown) {
    return position | (arrow ? 1u << 4 : 0) | (place ? 1u << 8 : 0) | (view << 12) | (shown << 16);
}

// Runs the icon routine on a descriptor at kIcon. The first row is 6 and row 8 is not counted, so
// position 3 stands for row 9 unless a test moves the first row.
class PlayerPageIcon : public ::testing::Test {
protected:
    PlayerPageIcon() {
        test_support::GuestMachine::register_rows(game::player_pages_rows());
        calls_.add("set", game::routine::sprite_set);
        calls_.add("image", game::routine::sprite_set_image, 3);
        calls_.add("cell", game::routine::sprite_desc_select_cell, 4);
        add_projection_fake(calls_);
        const std::int32_t layout[6] = {0, 20, 120, 80, 100, 60};
        for (std::uint32_t k = 0; k < 6; ++k) {
            write_u32(rdram(), game::kPlayerPageLayouts + 4 * k, static_cast<std::uint32_t>(layout[k]));
        }
        write_u16(rdram(), game::g_view_count.address, 1);
        write_u8(rdram(), game::player_record(0) + game::player_field::kPort, kIconPort);
        write_u8(rdram(), game::g_player_page_state.address, 1);
        write_u16(rdram(), game::g_player_page_row_limit.address, 8);
        write_u16(rdram(), game::g_player_page_first_row.address, 6);
        write_u16(rdram(), kIcon + 0x16, 12);  // height
        // Value v maps to cell 100 + v, so the value behind a choice can be read off the log; the
        // arrow's 77 lies outside that range.
        for (std::uint32_t v = 0; v < 30; ++v) write_u32(rdram(), game::kPlayerValueCells + 4 * v, 100 + v);
        write_u32(rdram(), game::kPlayerArrowCell, 77);
        for (std::uint32_t r = 0; r < 10; ++r) write_u8(rdram(), game::g_player_page_arrows.address + r, 1);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void setting(std::uint32_t row, std::uint8_t value) {
        write_u8(rdram(), game::g_control_mappings.address + 10 * kIconPort + row, value);
    }
    // Writes the parameter, drops the earlier log and runs one frame. The routine stores its
    // progress back into the same word, so a following frame is made by passing in what was left
    // at 0x2C.
    std::uint32_t run(std::uint32_t p) {
        write_u32(rdram(), kIcon + 0x2C, p);
        calls_.clear();
        return machine_.call().u32(kIcon).call(game::routine::player_page_icon_update);
    }
    std::uint8_t hidden() { return mem_u8(rdram(), kIcon + 0x1A); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// The place flag works once. The first run publishes twice, for the placing and for the ordinary
// frame, and clears the flag; the next run publishes once.
TEST_F(PlayerPageIcon, AFlatValueIconIsPlacedBesideItsRowAndShowsTheValuesCell) {
    setting(9, 4);
    // Position 3 from row 6: rows 6, 7, 9 (row 8 not counted).
    EXPECT_EQ(run(parameter(3, false, true, 0, 0)), 1u);
    EXPECT_EQ(mem_s16(rdram(), kIcon + 0x0E), 120);
    // This is 76, the same height as the third line of the flat list: 44 + 2 * 16.
    EXPECT_EQ(mem_s16(rdram(), kIcon + 0x10), 20 + 48 + 8);
    EXPECT_EQ(mem_u8(rdram(), kIcon + 0x18), 254);
    // Arguments are logged as signed 32-bit numbers, so the address 0x80320000 appears as
    // -2144206848; taking off 2^32 gives the same figure.
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{
                                "set", "set", "cell(" + std::to_string(kIcon - 0x100000000ll) + ",104,12,12)"}));
    // The shown field holds the value plus one, here 4 + 1 = 5, which leaves 0 free to mean that
    // no cell has been chosen yet.
    EXPECT_EQ(mem_u32(rdram(), kIcon + 0x2C), parameter(3, false, false, 0, 5));
    // The same value again: no new cell.
    run(mem_u32(rdram(), kIcon + 0x2C));
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"set"}));
    // Value 25 on rows 0 and 1 uses cell 26; elsewhere its own.
    write_u16(rdram(), game::g_player_page_first_row.address, 0);
    setting(1, 25);
    // Position 2 from row 0 is row 1. Passing 0 as the shown field makes the routine choose a cell
    // again.
    run(parameter(2, false, false, 0, 0));
    EXPECT_EQ(calls_.log().back(), "cell(" + std::to_string(kIcon - 0x100000000ll) + ",126,12,12)");
    setting(2, 25);
    run(parameter(3, false, false, 0, 0));
    EXPECT_EQ(calls_.log().back(), "cell(" + std::to_string(kIcon - 0x100000000ll) + ",125,12,12)");
}

TEST_F(PlayerPageIcon, IconsHideForMissingControllersClosedPagesAndRowsPastTheList) {
    struct Row {
        const char* shows;
        std::uint32_t p;
        std::uint8_t port, state, arrow_allowed;
        std::int16_t limit;
        std::uint8_t hidden;
    };
    // Each hidden case differs from a shown one in a single input. Position 4 counts rows 6, 7, 9,
    // 10 and is within the limit of 8, so it is hidden for its row number; position 3 with limit 2
    // is hidden for the limit.
    const std::vector<Row> rows = {
        {"shown", parameter(3, false, false, 0, 0), kIconPort, 1, 1, 8, 0},
        {"no controller", parameter(3, false, false, 0, 0), 5, 1, 1, 8, 1},
        {"page not open", parameter(3, false, false, 0, 0), kIconPort, 0, 1, 8, 1},
        {"row 10 is past the icons", parameter(4, false, false, 0, 0), kIconPort, 1, 1, 8, 1},
        {"position past the row limit", parameter(3, false, false, 0, 0), kIconPort, 1, 1, 2, 1},
        {"an arrow the row does not allow", parameter(3, true, false, 0, 0), kIconPort, 1, 0, 8, 1},
        {"an arrow the row allows", parameter(3, true, false, 0, 0), kIconPort, 1, 1, 8, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // Starts each case visible, so a 1 afterwards must have been written by this run.
        write_u8(rdram(), kIcon + 0x1A, 0);
        write_u8(rdram(), game::player_record(0) + game::player_field::kPort, row.port);
        write_u8(rdram(), game::g_player_page_state.address, row.state);
        write_u8(rdram(), game::g_player_page_arrows.address + 9, row.arrow_allowed);
        write_u16(rdram(), game::g_player_page_row_limit.address, static_cast<std::uint16_t>(row.limit));
        EXPECT_EQ(run(row.p), 1u);
        EXPECT_EQ(hidden(), row.hidden);
        if (row.hidden) {
            // A hidden icon is still published once, so that the hiding takes effect, but no cell
            // is chosen for it.
            EXPECT_EQ(calls_.log(), (std::vector<std::string>{"set"}));
        }
    }
}

// Placing and the frame's own move happen in one run, so the 380 of the first step is overwritten
// and only 520 can be read afterwards. The y is the record's 70 less half the icon's height of 12,
// giving 64.
TEST_F(PlayerPageIcon, ADrumIconFollowsItsRowAndAnArrowTakesItsCellOnce) {
    write_u32(rdram(), game::g_player_page_form.address, 1);
    write_f32(rdram(), game::kPlayerPageScale, 2.0f);
    write_f32(rdram(), game::kPlayerPageDivisor, 100.0f);
    const std::uint32_t record = game::g_player_page_drum_rows.address + 64 * 9;
    write_f32(rdram(), record + 0x30, 50.0f);
    write_f32(rdram(), record + 0x34, 70.0f);
    write_u8(rdram(), record + 0x3C, 255);
    run(parameter(3, true, true, 0, 0));
    // Placed: x = 50 + 300 x 2 x 55 / 100 = 380; then each frame x = 50 + 450 + 20 = 520.
    EXPECT_EQ(mem_s16(rdram(), kIcon + 0x0E), 520);
    EXPECT_EQ(mem_s16(rdram(), kIcon + 0x10), 64);
    EXPECT_EQ(runtime::mem_u16(rdram(), kIcon + 0x12), 0x7F00);
    EXPECT_EQ(mem_u8(rdram(), kIcon + 0x18), 254);
    // The place flag is gone and 28 fills the shown field, recording that the arrow's cell has
    // been taken.
    EXPECT_EQ(mem_u32(rdram(), kIcon + 0x2C), parameter(3, true, false, 0, 28));
    const std::string cell = "cell(" + std::to_string(kIcon - 0x100000000ll) + ",77,12,12)";
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"project(0,0,0)", "set", cell, "project(0,0,0)", "set"}));
    // A row turned out of sight hides the icon.
    write_u8(rdram(), record + 0x3C, 0);
    // Continues from the word the first run left, as the next frame would.
    run(mem_u32(rdram(), kIcon + 0x2C));
    EXPECT_EQ(hidden(), 1);
}

}  // namespace
}  // namespace main_loop_test::player_icon_cases
