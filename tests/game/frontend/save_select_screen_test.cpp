// The save selection screen frame by frame for one to four players on fabricated ports and
// notes: the start, the way back, the abort and the return from a race, each way out freeing
// every node, box, group and helper the set-up made; the confirmed, settings-page and message
// states; and bad input (a pak pulled under a confirmed player, a failed load, a damaged list, a
// full pak, names that fill their fields).
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/frontend/save_select_tables.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/sprite_descriptors.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/frontend/save_select_machine.h"
#include "tests/support/synthetic_game/synthetic_game.h"
#include "tests/support/synthetic_game/synthetic_rom.h"

namespace frontend_test {
namespace {

namespace ss = game::save_select;
using Log = std::vector<std::string>;

class SaveSelectScreen : public SaveSelectTest {
protected:
    SaveSelectScreen() {
        runtime::write_u32(rdram(), game::g_game_mode.address, 0x20);
        runtime::write_u32(rdram(), game::g_game_mode_return.address, 1);
        runtime::write_u32(rdram(), game::g_fe_profile_layout.address + 0x0C, 100);
    }
    void frame_with(std::int32_t p, std::uint32_t pressed, std::uint32_t repeat = 0) {
        press(p, pressed, repeat);
        frame();
        release_all();
    }
    bool holds_nothing() {
        return live_nodes_.empty() && live_boxes_.empty() && live_groups_.empty() && live_helpers_ == 0;
    }
    // Whether `expected` appears in the log in this order.
    bool in_order(const Log& expected) {
        auto at = calls_.log().begin();
        for (const std::string& line : expected) {
            at = std::find(at, calls_.log().end(), line);
            if (at == calls_.log().end()) return false;
            ++at;
        }
        return true;
    }
};

TEST_F(SaveSelectScreen, OnePlayerReadyOnANoteLoadsItAndStartsTheGameTypeScreen) {
    const std::uint32_t note = add_note(0, "MINE");
    const std::uint32_t spare = add_note(0, "SPARE");
    frame();
    EXPECT_EQ(live_nodes_.size(), 22u);
    EXPECT_EQ(live_boxes_.size(), 1u);
    EXPECT_EQ(live_groups_.size(), 1u);
    EXPECT_EQ(cursor(0), 0);
    frame_with(0, 0, ss::kDown);
    frame_with(0, 0, ss::kDown);
    EXPECT_EQ(cursor(0), 3);
    calls_.clear();
    frame_with(0, ss::kButtonConfirm);
    EXPECT_TRUE(in_order({"save_data_release(" + std::to_string(static_cast<std::int32_t>(spare)) + ")",
                          "save_data_load(" + std::to_string(static_cast<std::int32_t>(note)) + ")",
                          "settings_sync(" + std::to_string(static_cast<std::int32_t>(note)) + ")",
                          "player_slot_configure(0,1)", "controller_stick_from_buttons_set(2,0)",
                          "controller_stick_from_buttons_set(3,0)", "progress_count_compute", "mode_request(64)"}));
    EXPECT_EQ(mode_requested_, 0x40u);
    EXPECT_TRUE(holds_nothing());
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_save_select_ready.address), 0);
    EXPECT_EQ(runtime::mem_u16(rdram(), game::g_view_count.address), 1);
    EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), game::g_camera_fov.address), 90.0f);
}

TEST_F(SaveSelectScreen, EveryPlayerMustConfirmBeforeTheStart) {
    set_players(2);
    frame();
    frame_with(0, ss::kButtonA);
    EXPECT_EQ(state(0), ss::kConfirmed);
    EXPECT_EQ(mode_requested_, 0u);
    calls_.clear();
    frame_with(1, ss::kButtonA);
    EXPECT_EQ(mode_requested_, 0x40u);
    EXPECT_TRUE(in_order({"player_slot_configure(0,1)", "player_slot_configure(1,1)",
                          "controller_stick_from_buttons_set(2,0)", "controller_stick_from_buttons_set(3,0)"}));
    EXPECT_TRUE(holds_nothing());
}

TEST_F(SaveSelectScreen, SetUpFitsTheViewsAndTheListLinesToThePlayerCount) {
    struct Case {
        std::int32_t players;
        std::int32_t views;
        std::uint32_t line_height;
        std::uint8_t lines;
    };
    runtime::write_f32(rdram(), game::kPreviewFloats + 0x74, 0.75f);
    runtime::write_f32(rdram(), game::kPreviewFloats + 0x78, 0.5f);
    for (const Case& c :
         {Case{1, 1, 10, 9}, Case{2, 2, 7, 13}, Case{3, 4, 10, 9}, Case{4, 4, 10, 9}, Case{1, 1, 0, 0}}) {
        set_players(c.players);
        line_height_ = c.line_height;
        const std::uint32_t layout = game::g_fe_profile_layout.address + 96 * static_cast<std::uint32_t>(c.players - 1);
        runtime::write_u32(rdram(), layout + 0x0C, 100);
        calls_.clear();
        frame();
        EXPECT_EQ(runtime::mem_u16(rdram(), game::g_view_count.address), c.views) << c.players;
        EXPECT_EQ(calls_named("menu_view_layout_setup"),
                  (Log{"menu_view_layout_setup(" + std::to_string(c.views) + ")"}));
        for (std::int32_t p = 0; p < c.players; ++p) {
            EXPECT_EQ(runtime::mem_u8(rdram(), ss::byte_of(game::g_save_select_visible_lines, p)), c.lines)
                << c.players << " players, line height " << c.line_height;
            EXPECT_EQ(runtime::mem_u8(rdram(), game::kVehicleSides + static_cast<std::uint32_t>(p)), p);
        }
        const float scale = c.views == 1 ? 1.0f : (c.views == 2 ? 0.75f : 0.5f);
        EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), game::g_save_select_layout.address + 4), scale);
        EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), game::g_save_select_layout.address + 16),
                        c.views == 1 ? 100.0f : 69.0f);
        EXPECT_EQ(live_boxes_.size(), static_cast<std::size_t>(c.players));
        Log fonts;
        for (std::int32_t p = 0; p < c.players; ++p) {
            fonts.push_back(c.players >= 2 ? "font_select_locked(11)" : "font_select_locked(13)");
            fonts.push_back(c.players >= 2 ? "font_select_locked(12)" : "font_select_locked(10)");
        }
        EXPECT_EQ(calls_named("font_select_locked"), fonts);
        frame_with(0, ss::kButtonBack);
        EXPECT_TRUE(holds_nothing());
    }
}

TEST_F(SaveSelectScreen, EveryWayOutFreesWhatTheSetUpMade) {
    struct Case {
        const char* what;
        std::uint32_t mode;
    };
    for (const Case& c : {Case{"back", 0x10}, Case{"abort", 0x4}, Case{"start", 0x40}}) {
        SCOPED_TRACE(c.what);
        set_players(4);
        mode_requested_ = 0;
        runtime::write_u8(rdram(), game::g_screen_abort.address, 0);
        frame();
        EXPECT_EQ(live_nodes_.size(), 88u);
        EXPECT_EQ(live_boxes_.size(), 4u);
        EXPECT_EQ(live_helpers_, 1);
        const std::string what = c.what;
        if (what == "back") {
            frame_with(2, ss::kButtonBack);
            for (std::int32_t p = 0; p < 4; ++p) EXPECT_EQ(save_link(p), 0u);
        } else if (what == "abort") {
            runtime::write_u8(rdram(), game::g_screen_abort.address, 1);
            frame();
        } else {
            for (std::int32_t p = 0; p < 4; ++p) press(p, ss::kButtonA);
            frame();
            release_all();
        }
        EXPECT_EQ(mode_requested_, c.mode);
        EXPECT_TRUE(holds_nothing());
    }
}

TEST_F(SaveSelectScreen, AnAbortKeepsTheStatesOfPlayersNamingAndDeleting) {
    set_players(2);
    add_note(1, "ONE");
    frame();
    set_state(0, ss::kNaming);
    set_state(1, ss::kDeleting);
    runtime::write_u8(rdram(), game::g_screen_abort.address, 1);
    frame();
    EXPECT_EQ(mode_requested_, 0x4u);
    EXPECT_EQ(state(0), ss::kNaming);
    EXPECT_EQ(state(1), ss::kDeleting);
    EXPECT_TRUE(holds_nothing());
}

TEST_F(SaveSelectScreen, BackFromARaceWithTheSelectionStillOpenPassesStraightOn) {
    set_players(3);
    const std::uint32_t note = add_note(1, "KEPT");
    runtime::write_u32(rdram(), ss::save_link_address(0), default_cell(0));
    runtime::write_u32(rdram(), ss::save_link_address(1), note);
    runtime::write_u32(rdram(), ss::save_link_address(2), default_cell(2));
    runtime::write_u32(rdram(), game::g_game_mode_return.address, 0x100);
    frame();
    EXPECT_EQ(calls_.log(),
              (Log{"player_slot_configure(0,1)", "player_slot_configure(1,1)", "controller_stick_from_buttons_set(2,1)",
                   "player_slot_configure(2,1)", "controller_stick_from_buttons_set(3,0)", "progress_count_compute",
                   "mode_request(64)"}));
    EXPECT_TRUE(holds_nothing()) << "no set-up";
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_game_mode_return.address), 0x100u);
}

TEST_F(SaveSelectScreen, BackFromARaceToThisScreenOrWithAClosedNoteRunsTheScreen) {
    for (std::uint32_t resume : {0x20u, 0x100u}) {
        set_players(1);
        runtime::write_u32(rdram(), ss::save_link_address(0), resume == 0x20u ? default_cell(0) : kEntryCells + 0x800);
        runtime::write_u32(rdram(), game::g_game_mode_return.address, resume);
        frame();
        EXPECT_EQ(runtime::mem_u32(rdram(), game::g_game_mode_return.address), 1u) << resume;
        EXPECT_EQ(runtime::mem_u8(rdram(), game::g_save_select_ready.address), 1) << resume;
        EXPECT_EQ(mode_requested_, 0u);
        frame_with(0, ss::kButtonBack);
        mode_requested_ = 0;
    }
}

TEST_F(SaveSelectScreen, AFailedLoadSendsEveryPlayerBackToTheList) {
    set_players(2);
    const std::uint32_t note = add_note(0, "BROKEN");
    frame();
    frame_with(0, 0, ss::kDown);
    frame_with(0, 0, ss::kDown);
    frame_with(0, ss::kButtonA);
    ASSERT_EQ(save_link(0), note);
    load_result_ = 0;
    frame_with(1, ss::kButtonA);
    EXPECT_EQ(mode_requested_, 0u);
    EXPECT_EQ(state(0), ss::kChoosing);
    EXPECT_EQ(state(1), ss::kChoosing);
    EXPECT_EQ(cursor(0), 3) << "the note stays under the cursor";
    EXPECT_EQ(note_cell(0), note);
    EXPECT_EQ(cursor(1), 0);
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_save_select_exit.address), 0u);
    EXPECT_EQ(live_nodes_.size(), 44u) << "the screen goes on";
}

TEST_F(SaveSelectScreen, AConfirmedPlayerReturnsToTheListWhenItsPakIsPulledOrItGoesBack) {
    set_players(2);
    add_note(0, "HERE");
    frame();
    frame_with(0, 0, ss::kDown);
    frame_with(0, 0, ss::kDown);
    frame_with(0, ss::kButtonA);
    ASSERT_EQ(state(0), ss::kConfirmed);
    ports_[0].changed = true;
    frame();
    EXPECT_EQ(state(0), ss::kChoosing);
    ports_[0].changed = false;
    frame_with(1, ss::kButtonA);
    ASSERT_EQ(state(1), ss::kConfirmed);
    calls_.clear();
    frame_with(1, ss::kButtonBack);
    EXPECT_EQ(state(1), ss::kChoosing);
    EXPECT_EQ(calls_named("menu_sound_choice"), (Log{"menu_sound_choice(4)"}));
    EXPECT_EQ(mode_requested_, 0u);
}

TEST_F(SaveSelectScreen, TheSettingsPageReturnsToTheListWhenClosed) {
    const std::uint32_t note = add_note(0, "PAGE");
    frame();
    frame_with(0, 0, ss::kDown);
    frame_with(0, 0, ss::kDown);
    frame_with(0, 0, ss::kRight);
    frame_with(0, ss::kButtonConfirm);
    ASSERT_EQ(state(0), ss::kSettingsPage);
    frame();
    EXPECT_EQ(state(0), ss::kSettingsPage) << "the page is still open";
    runtime::write_u8(rdram(), game::g_player_page_state.address, 0);
    calls_.clear();
    frame();
    EXPECT_EQ(state(0), ss::kChoosing);
    const std::string cell = std::to_string(static_cast<std::int32_t>(note));
    const std::string handle = std::to_string(static_cast<std::int32_t>(kHandleCells));
    EXPECT_TRUE(in_order(
        {"pak_notes_flush_all", "pak_note_set_selected(" + handle + ",0)", "save_data_release(" + cell + ")"}));
}

TEST_F(SaveSelectScreen, MessagesCloseOnAnyOfTheThreeButtons) {
    for (std::uint32_t button : {ss::kButtonA, ss::kButtonConfirm, ss::kButtonBack}) {
        frame();
        set_state(0, ss::kMessageB);
        frame_with(0, 0x10);
        EXPECT_EQ(state(0), ss::kMessageB);
        frame_with(0, button);
        EXPECT_EQ(state(0), ss::kChoosing) << button;
        runtime::write_u8(rdram(), game::g_screen_abort.address, 1);
        frame();
        runtime::write_u8(rdram(), game::g_screen_abort.address, 0);
    }
}

TEST_F(SaveSelectScreen, ADamagedListOfOpenNotesEndsEveryWalk) {
    set_players(2);
    const std::uint32_t cell = add_note(0, "LOOP");
    runtime::write_u32(rdram(), runtime::mem_u32(rdram(), cell), cell);      // next is itself
    runtime::write_u32(rdram(), runtime::mem_u32(rdram(), cell) + 4, cell);  // and so is previous
    frame();
    for (std::uint32_t direction : {ss::kDown, ss::kDown, ss::kDown, ss::kUp, ss::kUp, ss::kUp}) {
        frame_with(0, 0, direction);
    }
    frame_with(0, ss::kButtonA);
    frame_with(1, ss::kButtonA);
    EXPECT_EQ(mode_requested_, 0x40u);
    EXPECT_TRUE(holds_nothing());
}

// Bad input, frame by frame through the whole screen: a note whose name fills its 16 bytes with
// no terminator near, four names typed to the keyboard's twelve characters, a pak that fills while
// a name is typed, and a pak pulled (its note closed) while its player is confirmed. The screen
// goes on taking presses to its normal end (every player starts), every frame returns, and the
// other screens' globals around the screen's tables, and the bytes after its last table, keep
// what they held.
class SaveSelectBadInput;
struct BadInputCase {
    const char* what;
    void (SaveSelectBadInput::*drive)();
};
void PrintTo(const BadInputCase& c, std::ostream* out) { *out << c.what; }

class SaveSelectBadInput : public SaveSelectScreen, public ::testing::WithParamInterface<BadInputCase> {
public:
    void a_note_name_filling_its_sixteen_bytes() {
        const std::uint32_t note = add_note(0, "ABCDEFGHIJKLMNOP");
        runtime::write_guest_string(rdram(), runtime::mem_u32(rdram(), note) + game::save_entry::kName + 16,
                                    "QRSTUVWXYZ");
        frame();
        for (int i = 0; i < 4; ++i) frame_with(0, 0, ss::kDown);  // past the note and "new note"
        ASSERT_EQ(cursor(0), ss::kDeleteEntry);
        frame_with(0, ss::kButtonConfirm);
        ASSERT_EQ(state(0), ss::kDeleting);
        frame_with(0, ss::kButtonConfirm);  // asks about the only note
        EXPECT_EQ(runtime::read_guest_string(rdram(), game::g_save_delete_name.address, 64), "ABCDEFGHIJKL");
        frame_with(0, ss::kButtonBack);  // the question closes
        frame_with(0, ss::kButtonBack);  // and the deletion
        ASSERT_EQ(state(0), ss::kChoosing);
        frame_with(0, 0, ss::kUp);  // "new note"
        frame_with(0, 0, ss::kUp);  // the note
        ASSERT_EQ(cursor(0), ss::kFirstNoteEntry);
        frame_with(0, ss::kButtonA);
        EXPECT_EQ(calls_named("save_data_load"), (Log{"save_data_load(" + signed_text(note) + ")"}));
        EXPECT_EQ(note_name(note), "ABCDEFGHIJKLMNOPQRSTUVWXYZ") << "the note's record as the save layer left it";
    }

    // One after another (the keyboard is one player's at a time), player p types the character of
    // cell p twelve times, which takes the cursor to the finish key, and finishes: a note of that
    // name on the player's own port. Then all four choose their new notes.
    void four_names_of_twelve_characters() {
        set_players(4);
        frame();
        const std::string characters = keyboard_characters();
        for (std::int32_t p = 0; p < 4; ++p) {
            frame_with(p, 0, ss::kDown);
            frame_with(p, 0, ss::kDown);
            ASSERT_EQ(cursor(p), ss::kCreateEntry) << p;
            frame_with(p, ss::kButtonConfirm);
            ASSERT_EQ(state(p), ss::kNaming) << p;
            for (std::int32_t i = 0; i < p; ++i) frame_with(p, 0, ss::kRight);
            for (int i = 0; i < 12; ++i) frame_with(p, ss::kButtonConfirm);
            EXPECT_EQ(key_cursor(p), -1) << p;
            frame_with(p, ss::kButtonConfirm);
            ASSERT_EQ(state(p), ss::kChoosing) << p;
            EXPECT_EQ(cursor(p), ss::kFirstNoteEntry) << p;
        }
        Log saved;
        for (std::int32_t p = 0; p < 4; ++p) {
            saved.push_back("save_file_save(" + std::to_string(p) + "," + std::string(12, characters[std::size_t(p)]) +
                            ")");
        }
        EXPECT_EQ(calls_named("save_file_save"), saved);
        for (std::int32_t p = 0; p < 4; ++p) press(p, ss::kButtonA);
        frame();
        release_all();
        EXPECT_EQ(calls_named("save_data_load").size(), 4u);
    }

    // The pak fills while its player types; in the frame the keyboard ends A finishes the name
    // too, and the pak refuses the note. Back on the list "new note" cannot be chosen: the cursor
    // moves up to the note the pak holds, which the player chooses.
    void a_pak_filling_while_a_name_is_typed() {
        const std::uint32_t held = add_note(0, "HELD");
        frame();
        for (int i = 0; i < 3; ++i) frame_with(0, 0, ss::kDown);
        ASSERT_EQ(cursor(0), ss::kCreateEntry);
        frame_with(0, ss::kButtonConfirm);
        frame_with(0, ss::kButtonConfirm);
        ASSERT_EQ(typed_name(0), "A");
        ports_[0].free_notes = 0;
        frame();  // its end finds the pak full
        EXPECT_TRUE(port_full(0));
        frame_with(0, ss::kButtonA);
        EXPECT_EQ(state(0), ss::kChoosing);
        EXPECT_EQ(calls_named("save_file_save"), (Log{"save_file_save(0,A)"}));
        EXPECT_EQ(listed_cells(), (std::vector<std::uint32_t>{held}));
        EXPECT_EQ(enabled_row(0), "11010000000010");
        EXPECT_EQ(shown_row(0), "11110000000010") << "the status line tells of the full pak";
        frame();
        EXPECT_EQ(cursor(0), ss::kFirstNoteEntry);
        frame_with(0, ss::kButtonA);
        EXPECT_EQ(calls_named("save_data_load"), (Log{"save_data_load(" + signed_text(held) + ")"}));
    }

    // Player 0 is confirmed on its note when the pak is pulled: the port reports the change and
    // the save layer closes the note. Player 0 is back on the list without the note (cursor on
    // "no pak note", the port without a pak), so player 1's confirmation starts nothing; once the
    // change is taken, player 0 confirms without a pak and both start, the closed note never
    // loaded.
    void a_pak_pulled_while_its_player_is_confirmed() {
        set_players(2);
        const std::uint32_t note = add_note(0, "HERE");
        frame();
        frame_with(0, 0, ss::kDown);
        frame_with(0, 0, ss::kDown);
        frame_with(0, ss::kButtonA);
        ASSERT_EQ(state(0), ss::kConfirmed);
        ports_[0].pak = false;
        ports_[0].changed = true;
        remove_note(note);
        frame();
        EXPECT_EQ(state(0), ss::kChoosing);
        EXPECT_EQ(save_link(0), 0u);
        EXPECT_EQ(cursor(0), ss::kNoPakEntry);
        EXPECT_EQ(port_status(0), ss::kNoPak);
        frame_with(1, ss::kButtonA);
        EXPECT_EQ(mode_requested_, 0u);
        ports_[0].changed = false;
        frame_with(0, ss::kButtonA);
        EXPECT_EQ(calls_named("save_data_load"), (Log{"save_data_load(" + signed_text(default_cell(0)) + ")",
                                                      "save_data_load(" + signed_text(default_cell(1)) + ")"}));
    }

protected:
    static std::string signed_text(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }
};

// The other screens' globals beside the screen's tables, and the bytes from the end of its last
// table to the end of the overlay's data.
constexpr game::GuestGlobal kNeighbours[] = {
    game::g_game_type_marker_speed,
    game::g_main_menu_pointer_speed,
    game::g_map_model_transform,
    game::g_map_track,
    game::g_preview_track,
    game::g_map_blend,
    game::g_progress_box,
    game::g_progress_cursor,
    game::g_progress_level,
    game::g_progress_record,
    game::g_progress_code_text,
    game::g_progress_answer,
    {game::g_save_delete_name.end(), game::kOverlayABssEnd - game::g_save_delete_name.end(), "after the tables"},
};
constexpr std::uint8_t kGuardByte = 0xA5;

TEST_P(SaveSelectBadInput, TheScreenGoesOnToTheStartAndLeavesItsNeighboursAsTheyWere) {
    for (const game::GuestGlobal& g : kNeighbours) runtime::fill_guest(rdram(), g.address, kGuardByte, g.width);
    (this->*GetParam().drive)();
    EXPECT_EQ(mode_requested_, 0x40u) << "the screen stopped taking presses";
    EXPECT_TRUE(holds_nothing());
    for (const game::GuestGlobal& g : kNeighbours) {
        for (std::uint32_t i = 0; i < g.width; ++i)
            EXPECT_EQ(runtime::mem_u8(rdram(), g.address + i), kGuardByte) << g.name << " byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveSelectBadInput,
    ::testing::Values(
        BadInputCase{"ANoteNameFillingItsSixteenBytes", &SaveSelectBadInput::a_note_name_filling_its_sixteen_bytes},
        BadInputCase{"FourNamesOfTwelveCharacters", &SaveSelectBadInput::four_names_of_twelve_characters},
        BadInputCase{"APakFillingWhileANameIsTyped", &SaveSelectBadInput::a_pak_filling_while_a_name_is_typed},
        BadInputCase{"APakPulledWhileItsPlayerIsConfirmed",
                     &SaveSelectBadInput::a_pak_pulled_while_its_player_is_confirmed}),
    [](const ::testing::TestParamInfo<BadInputCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace frontend_test

namespace frontend_test {
namespace {

// The synthetic game's first overlay carries the screen's data: the screen sets up over it,
// makes a node for every preview record, names its panels' call-back and types from its
// keyboard's characters.
TEST_F(SaveSelectScreen, TheSyntheticOverlayCarriesTheScreensData) {
    const test_support::SyntheticGame& game = test_support::synthetic_game();
    runtime::copy_to_guest(rdram(), test_support::SyntheticRom::kFirstOverlay.destination, game.first_overlay.data(),
                           game.first_overlay.size());
    runtime::copy_to_guest(rdram(), test_support::SyntheticRom::kMainSection.destination, game.main_section.data(),
                           game.main_section.size());
    set_players(4);
    frame();
    EXPECT_EQ(live_nodes_.size(), 88u);
    EXPECT_EQ(calls_named("sprite_desc_group_create"),
              (Log{"sprite_desc_group_create(0,0," +
                   std::to_string(static_cast<std::int32_t>(game::kSaveSelectTemplates)) + ",1)"}));
    EXPECT_EQ(runtime::mem_u32(rdram(), game::kSaveSelectTemplates + game::sprite_template::kUpdate),
              game::routine::overlay_a_func_803A9EEC);
    for (std::int32_t p = 0; p < 4; ++p) {
        EXPECT_GT(runtime::mem_u8(rdram(), ss::byte_of(game::g_save_select_visible_lines, p)), 0) << p;
    }
    set_state(0, ss::kNaming);
    frame_with(0, ss::kButtonConfirm);
    EXPECT_EQ(typed_name(0), "A");
    frame_with(0, ss::kButtonBack);
    frame_with(0, ss::kButtonBack);
    frame_with(1, ss::kButtonBack);
    EXPECT_TRUE(holds_nothing());
}

}  // namespace
}  // namespace frontend_test
