// The sound settings page frame by frame, with every command it posts read back from the sound
// server's queue in order: levels as they are edited, the unload before each new selection, the
// loads as the cursor comes onto the rows that play, selection 12 by context, the switch command
// (and a full command pool that posts nothing), the build, the layout, the title on a
// controller pull and the way out.
#include "game/flow/sound_settings_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/core_services/sound_layer.h"
#include "game/flow/game_mode.h"
#include "game/flow/sound_start_up.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/ui/text_bank_records.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace sound_settings_page_test {
namespace {

using Log = std::vector<std::string>;
namespace routine = game::routine;
using runtime::mem_s32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;

// The layout test divides this area: list starts at +0, text pointers at +0x100, messages at
// +0x300 and the strings from +0x400.
constexpr std::uint32_t kTexts = 0x80402000u;

// %g keeps six significant digits and drops trailing zeros, so a float 0.4 reads as 0.4 and 0 as 0
// in the expected logs.
std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The page and the command posting run for real on guest memory, while the drawing, menu and queue
// calls around them are recorded. A test sets mode, cursor and settings, runs a frame and compares
// the log.
class SoundSettingsPage : public ::testing::Test {
protected:
    SoundSettingsPage() {
        test_support::GuestMachine::register_rows(game::sound_settings_page_rows());
        // With the posting routines registered as well, a command travels from the page through
        // the pool to the queue send, where it is logged.
        test_support::GuestMachine::register_rows(game::sound_start_up_rows());
        calls_.add("choice", routine::menu_sound_choice, 1);
        calls_.add("move", routine::menu_sound_move, 1);
        calls_.add("adjust", routine::menu_sound_adjust, 1);
        calls_.add("animate", routine::sound_page_animate);
        calls_.add("title", routine::race_message_box_show);
        calls_.add("layout", routine::sound_page_layout);
        // The value is read from register t0, not from an argument register.
        calls_.add("race_levels", routine::race_sound_levels_post, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "race_levels(" + std::to_string(ctx->r[runtime::kT0]) + ")";
        });
        calls_.add("group", routine::sprite_desc_group_create, 4);
        // The fixed group address lets the way out be checked: 0x80180000 is the -2145910784 that
        // group_free must receive.
        calls_.on("group", [](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0x80180000u); });
        calls_.add("group_free", routine::sprite_desc_group_free, 1);
        calls_.add("helpers", routine::screen_helpers_create);
        calls_.add("helpers_release", routine::screen_helpers_release);
        calls_.add("clear_input", routine::players_clear_input);
        calls_.add("boxes_release", routine::ui_boxes_release, 1);
        calls_.add("state", routine::race_state_set, 1);
        calls_.add("alloc", routine::sound_cmd_alloc);
        calls_.on("alloc", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // A full pool marks no node and sets no result.
            if (pool_full_) return;
            // No server runs here to free nodes, so each request takes the next of 128 and then
            // starts over. Reuse does no harm to the log, since a node is turned into text when it
            // is sent.
            const std::uint32_t node = game::g_sound_cmd_pool.address + game::kSoundCommandSize * (nodes_++ % 128);
            write_u8(rdram, node + game::kSoundCommandInUse, 1);
            runtime::return_u32(ctx, node);
        });
        // The sound server's queue: each node that reaches it is logged as its command.
        calls_.add("send", game::os::kSendMesg, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // Sends to other queues, such as the lock, give an empty entry that frame() drops.
            if (runtime::arg_u32(rdram, ctx, 0) != game::g_sound_cmd_queue.address) return std::string();
            const std::uint32_t node = runtime::arg_u32(rdram, ctx, 1);
            const std::uint8_t command = mem_u8(rdram, node + game::kSoundCommandNumber);
            // Only the fields that belong to the command are printed: a signed number for 0, two
            // floats and two flag bytes for 10, one byte for 11. Others, such as cmd1, show the
            // number alone.
            std::string text = "cmd" + std::to_string(command);
            if (command == 0) {
                text += "(" + std::to_string(mem_s32(rdram, node + game::kSoundCommandArgument)) + ")";
            } else if (command == 10) {
                text += "(" + number(runtime::mem_f32(rdram, node + game::kSoundCommandArgument)) + "," +
                        number(runtime::mem_f32(rdram, node + game::kSoundCommandSecond)) + "," +
                        std::to_string(mem_u8(rdram, node + game::kSoundCommandFlagA)) + "," +
                        std::to_string(mem_u8(rdram, node + game::kSoundCommandFlagB)) + ")";
            } else if (command == 11) {
                text += "(" + std::to_string(mem_u8(rdram, node + game::kSoundCommandArgument)) + ")";
            }
            return text;
        });
        // The first pair fixes the element type, which the braced entries after it take over.
        // These calls are logged by name only, which is enough to count them.
        for (const auto& [name, address] : {std::pair{"def", routine::object_def_find},
                                            {"node", routine::scene_node_create},
                                            {"image", routine::image_asset_find},
                                            {"texture", routine::scene_node_set_texture},
                                            {"rotx", routine::mat3_post_rotate_x},
                                            {"rotz", routine::mat3_post_rotate_z},
                                            {"scale", routine::mat3_scale},
                                            {"views", routine::views_reset_all},
                                            {"node_free", routine::scene_node_free_recursive}}) {
            calls_.add(name, address);
        }
        calls_.add("recv", game::os::kRecvMesg, [](std::uint8_t*, runtime::GuestCpuContext*) { return std::string(); });
        for (std::uint32_t k = 0; k < 6; ++k) {
            // Each fade gets its own value, 0.5 to 5.5, so the second number of a cmd10 tells
            // which step posted it.
            runtime::write_f32(rdram(), game::kSoundPageFades + 4 * k, 0.5f + static_cast<float>(k));
        }
        // The states are 16 bytes apart; a 1 in the first byte stands for a controller that is
        // plugged in, which the title test clears for one port.
        for (std::uint32_t i = 0; i < 4; ++i) write_u8(rdram(), game::g_controller_states.address + 16 * i, 1);
        for (std::uint32_t k = 0; k < 12; ++k) {
            write_u32(rdram(), game::g_sound_page_drum_rows.address + 64 * k + 4, 0xFFFFFFFFu);
        }
        // The front end is the starting mode; a test that needs the race calls race() afterwards.
        front_end();
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void front_end() { write_u32(rdram(), game::g_game_mode.address, game::mode_bit::kRaceMenuPage2); }
    void race(std::uint32_t player) {
        write_u32(rdram(), game::g_game_mode.address, game::mode_bit::kRacingSecond);
        write_u32(rdram(), game::g_race_control_player.address, player);
    }
    // Sets the page up as already built, so the next frame handles input without the build's own
    // calls in its log. The close request is cleared so that an earlier one cannot end the page.
    void built(std::int32_t cursor, std::int32_t selection) {
        write_u8(rdram(), game::g_sound_page_built.address, 1);
        write_u32(rdram(), game::g_sound_page_cursor.address, static_cast<std::uint32_t>(cursor));
        write_u32(rdram(), game::g_sound_page_bank_choice.address, static_cast<std::uint32_t>(selection));
        write_u32(rdram(), game::g_sound_page_close.address, 0);
    }
    std::int8_t setting(std::uint32_t n) { return runtime::mem_s8(rdram(), game::g_settings.address + n); }
    // Runs one frame and returns its calls without the lock traffic and the node requests. The
    // mode must be set first, because it decides where the buttons are written.
    Log frame(std::uint32_t pressed) {
        const bool front = (runtime::mem_u32(rdram(), game::g_game_mode.address) & game::mode_mask::kFrontEnd) != 0;
        const std::uint32_t player = runtime::mem_u32(rdram(), game::g_race_control_player.address);
        for (std::uint32_t i = 0; i < 4; ++i) {
            // In the race only the controlling player's port gets the buttons and the menu word
            // gets 0; in the front end it is the other way round. A page that reads the wrong
            // source sees no press.
            write_u32(rdram(), game::g_port_pressed.address + 4 * i, !front && i == player ? pressed : 0);
        }
        write_u32(rdram(), game::g_menu_buttons_pressed.address, front ? pressed : 0);
        // Dropping the earlier entries makes the returned log cover this frame alone.
        calls_.clear();
        machine_.call().call(routine::race_menu_page_2);
        Log log;
        for (const std::string& entry : calls_.log()) {
            if (!entry.empty() && entry != "alloc") log.push_back(entry);
        }
        return log;
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::uint32_t nodes_ = 0;
    bool pool_full_ = false;
};

// The buttons are 0x2000 up, 0x1000 down, 0x800 next row, 0x400 previous row and 0x2 confirm. Rows
// 0 and 1 edit settings 13 and 12 from 0 to 10, posted as tenths: row 1 down takes 4 to 3, hence
// cmd10(0.3,4.5,1,0).
TEST_F(SoundSettingsPage, EditsPostTheirCommandsInOrderAtTheServersQueue) {
    // The log is compared whole, so an extra, missing or reordered command fails the case. The
    // last two numbers are the row and selection after the frame.
    struct Case {
        const char* what;
        bool in_race;
        std::int32_t cursor, selection;
        std::uint32_t pressed;
        Log log;
        std::int32_t cursor_after, selection_after;
    };
    // Fades: build 0.5, confirm 1.5, move 2.5, level A 3.5, level B 4.5, selection 5.5. Setting 12 = 4,
    // setting 13 = 10.
    const Case cases[] = {
        {"row 0 up wraps 10 to 0", false, 0, 3, 0x2000, {"adjust(8192)", "cmd10(0,3.5,0,1)", "animate"}, 0, 3},
        {"row 1 down", false, 1, 3, 0x1000, {"adjust(4096)", "cmd10(0.3,4.5,1,0)", "animate"}, 1, 3},
        {"row 2 up: unload, level, load",
         false,
         2,
         3,
         0x2000,
         {"adjust(8192)", "cmd1", "cmd10(0.4,5.5,1,0)", "cmd0(4)", "animate"},
         2,
         4},
        {"row 2 down wraps 0 to 13: nothing plays",
         false,
         2,
         0,
         0x1000,
         {"adjust(4096)", "cmd1", "cmd10(0.4,5.5,1,0)", "animate"},
         2,
         13},
        {"row 2 to 12 in the front end loads bank 6",
         false,
         2,
         11,
         0x2000,
         {"adjust(8192)", "cmd1", "cmd10(0.4,5.5,1,0)", "cmd0(6)", "animate"},
         2,
         12},
        {"row 2 to 12 in the race posts the race levels",
         true,
         2,
         11,
         0x2000,
         {"adjust(8192)", "cmd1", "cmd10(0.4,5.5,1,0)", "race_levels(0)", "animate"},
         2,
         12},
        {"confirm on row 2 unloads and loads again",
         false,
         2,
         7,
         0x2,
         {"cmd1", "cmd10(0.4,1.5,1,0)", "cmd0(7)", "animate"},
         2,
         7},
        {"confirm elsewhere does nothing", false, 1, 7, 0x2, {"animate"}, 1, 7},
        {"onto row 1: level and load, no unload",
         false,
         0,
         7,
         0x800,
         {"move(2048)", "cmd10(0.4,2.5,1,0)", "cmd0(7)", "animate"},
         1,
         7},
        {"onto row 3 posts nothing", false, 2, 7, 0x800, {"move(2048)", "animate"}, 3, 7},
        {"row 0 back wraps to 3", false, 0, 7, 0x400, {"move(1024)", "animate"}, 3, 7},
        {"row 3 up wraps to 0", false, 3, 7, 0x800, {"move(2048)", "animate"}, 0, 7},
        {"the switch", false, 3, 7, 0x1000, {"adjust(4096)", "cmd11(1)", "animate"}, 3, 7},
    };
    for (const Case& c : cases) {
        if (c.in_race) {
            // Player 1 controls the race here, so reading port 0 out of habit would find no
            // buttons.
            race(1);
        } else {
            front_end();
        }
        built(c.cursor, c.selection);
        // The cases change these settings, so all three are written again each time and no case
        // depends on the one before.
        write_u8(rdram(), game::g_settings.address + 12, 4);
        write_u8(rdram(), game::g_settings.address + 13, 10);
        write_u8(rdram(), game::g_settings.address + 15, 0);
        EXPECT_EQ(frame(c.pressed), c.log) << c.what;
        EXPECT_EQ(mem_s32(rdram(), game::g_sound_page_cursor.address), c.cursor_after) << c.what;
        EXPECT_EQ(mem_s32(rdram(), game::g_sound_page_bank_choice.address), c.selection_after) << c.what;
        // Setting 14 is compared only after an up or down press on row 2 (0x3000 covers both),
        // because a confirm or a move does not write it and its old value would be left from
        // another case.
        if (c.cursor == 2 && (c.pressed & 0x3000) != 0) {
            EXPECT_EQ(setting(14), c.selection_after) << c.what;
        }
    }
    // Holds because the switch is the last case: each round sets setting 15 to 0, and only that
    // case flips it. A case added after it would leave 0 here.
    EXPECT_EQ(setting(15), 1);
}

TEST_F(SoundSettingsPage, AFullCommandPoolSkipsTheSwitchCommandAndTheSettingStillFlips) {
    pool_full_ = true;
    built(3, 7);
    write_u8(rdram(), game::g_settings.address + 15, 1);
    // The log lacks cmd11 but keeps the adjust call, and the setting goes from 1 to 0: the edit
    // does not wait for a node.
    EXPECT_EQ(frame(0x2000), (Log{"adjust(8192)", "animate"}));
    EXPECT_EQ(setting(15), 0);
    // Looks at the first pool node, the one the recorder would have handed out first.
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_cmd_pool.address + game::kSoundCommandInUse), 0) << "no node taken";
}

TEST_F(SoundSettingsPage, TheBuildPreviewsTheKeptRowAndTheWayOutUnloadsAndLeaves) {
    // The build takes its selection from setting 14 and its level from setting 12, so 9 and 5 must
    // come back as cmd0(9) and 0.5.
    write_u8(rdram(), game::g_settings.address + 14, 9);
    write_u8(rdram(), game::g_settings.address + 12, 5);
    // Row 2 is one of the rows that play, so opening the page there has to start the preview.
    write_u32(rdram(), game::g_sound_page_cursor.address, 2);
    race(0);
    // The unload comes first even on a fresh page, then the level, then the load. The group's
    // third argument is 0x801105E4 printed as a signed number.
    EXPECT_EQ(frame(0), (Log{"layout", "group(0,0,-2146368028,2)", "clear_input", "cmd1", "cmd10(0.5,0.5,1,0)",
                             "cmd0(9)", "animate"}));
    EXPECT_EQ(mem_s32(rdram(), game::g_sound_page_bank_choice.address), 9);
    EXPECT_EQ(mem_u8(rdram(), game::g_settings_sync_flag.address), 1);
    // The frame that closes the page still animates once; only then is the bank unloaded and are
    // the boxes, the group and the helpers released. In the race the page ends by setting state 1.
    EXPECT_EQ(frame(0x4), (Log{"choice(4)", "animate", "cmd1", "boxes_release(0)", "group_free(-2145910784)",
                               "helpers_release", "state(1)"}));
    // Clearing the built flag makes the next opening build again, while the kept cursor brings the
    // player back to the same row.
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_page_built.address), 0);
    EXPECT_EQ(mem_s32(rdram(), game::g_sound_page_cursor.address), 2) << "the cursor is kept";

    front_end();
    write_u32(rdram(), game::g_sound_page_cursor.address, 0);
    // The page is not built at this point, so this single frame both builds it and leaves it: the
    // log starts with the layout and ends with the release of the helpers.
    const Log opened = frame(0x1);
    EXPECT_EQ(opened.front(), "layout");
    EXPECT_EQ(opened.back(), "helpers_release");
    EXPECT_NE(std::find(opened.begin(), opened.end(), "cmd1"), opened.end()) << "the previewed bank unloaded";
    // Twelve nodes created and twelve freed: the counts must match, or a visit to the page would
    // leave scene nodes behind.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "node"), 12) << "the front end builds the 3D objects";
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "node_free"), 12) << "and frees them on leaving";
    // In the front end the page leaves through a mode request for the main menu, not through the
    // race state.
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_game_mode_request.address), game::mode_bit::kMainMenu);
}

TEST_F(SoundSettingsPage, TheRaceTitleFollowsTheControllingPlayersController) {
    race(3);
    built(0, 0);
    EXPECT_EQ(frame(0), Log{"animate"});
    // Port 3 is at 3 * 16 = 48, the controller of the controlling player set above.
    write_u8(rdram(), game::g_controller_states.address + 48, 0);
    EXPECT_EQ(frame(0), (Log{"animate", "title"}));
    // The flag remembers which title is shown. The title is therefore drawn once when the
    // controller goes, not again in the next frame, and once more when it returns.
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_page_title_numbered.address), 1);
    EXPECT_EQ(frame(0), Log{"animate"});
    write_u8(rdram(), game::g_controller_states.address + 48, 1);
    EXPECT_EQ(frame(0), (Log{"animate", "title"}));
}

// Texts for the layout: each string's width is 10 per capital and 4 per other character, so a
// name measured in lower case would come out narrower.
TEST_F(SoundSettingsPage, TheLayoutMeasuresLabelsAndValuesWithNamesInCapitals) {
    // A list start is a 16-bit index into the pointer table: list 40 starts at 4, so its two texts
    // are the pointers at +16 and +20.
    const std::uint32_t groups = kTexts, table = kTexts + 0x100, strings = kTexts + 0x400;
    std::uint32_t next = strings;
    // Stores a string with its end mark and returns its guest address. Each gets 0x100 bytes, so
    // 255 characters is the limit; the 200-letter name below fits.
    auto text = [&](const std::string& value) {
        const std::uint32_t at = next;
        runtime::copy_to_guest(rdram(), at, reinterpret_cast<const std::uint8_t*>(value.c_str()), value.size() + 1);
        next += 0x100;
        return at;
    };
    write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kList1, groups);
    write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kTable2, table);
    write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kMessages, table + 0x200);
    runtime::write_u16(rdram(), groups + 2 * 39, 0);               // labels: table entries 0..3
    runtime::write_u16(rdram(), groups + 2 * 40, 4);               // switch values: 4, 5
    runtime::write_u16(rdram(), groups + 2 * 16, 6);               // no music: 6
    const char* labels[4] = {"MUSIC", "EFFECTS", "TUNE", "MODE"};  // 50, 70, 40, 40
    for (std::uint32_t k = 0; k < 4; ++k) write_u32(rdram(), table + 4 * k, text(labels[k]));
    write_u32(rdram(), table + 16, text("ON"));
    write_u32(rdram(), table + 20, text("OFF"));
    write_u32(rdram(), table + 24, text("NONE"));
    write_u32(rdram(), table + 0x200 + 4 * 34, text("RACE"));
    // All twelve names need a valid text, as each may be measured; "ab" is only 20 wide in
    // capitals and cannot decide the column.
    for (std::uint32_t b = 0; b < 12; ++b) write_u32(rdram(), game::kSoundBankNames + 4 * b, text("ab"));
    // In lower case its ten characters would measure 40, level with NONE, so the expected 94
    // appears only if the name is put into capitals first.
    write_u32(rdram(), game::kSoundBankNames + 4 * 5, text("deep water"));           // 9 capitals: 94 in capitals
    // If it were measured in full, its 200 capitals would come to 2000 and replace the 94 as the
    // widest value.
    write_u32(rdram(), game::kSoundBankNames + 4 * 6, text(std::string(200, 'z')));  // too long: measured empty
    const std::uint8_t levels[8] = {'1', '0', 0, 0, '1', '0', '0', 0};               // "10" and "100", four bytes apart
    runtime::copy_to_guest(rdram(), game::kSoundLevelWidthTexts, levels, sizeof levels);
    test_support::FakeGuestFunction width(routine::text_width);
    width.on_call([](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // The limit of 400 is above the longest text here, so the reading itself never shortens a
        // string.
        const std::string value = runtime::read_guest_string(rdram, runtime::arg_u32(rdram, ctx, 0), 400);
        std::int32_t w = 0;
        for (char c : value) w += (c >= 'A' && c <= 'Z') ? 10 : 4;
        runtime::return_s32(ctx, w);
    });
    test_support::FakeGuestFunction copy(routine::text_strcpy);
    copy.on_call([](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t to = runtime::arg_u32(rdram, ctx, 0), from = runtime::arg_u32(rdram, ctx, 1);
        const std::string value = runtime::read_guest_string(rdram, from, 400);
        runtime::copy_to_guest(rdram, to, reinterpret_cast<const std::uint8_t*>(value.c_str()), value.size() + 1);
    });
    test_support::FakeGuestFunction height(routine::text_line_height);
    // With 9 per line, the four rows give the list height of 36 checked below.
    height.returns({9});
    test_support::FakeGuestFunction font(routine::font_select);
    test_support::GuestMachine::register_rows(game::sound_settings_page_rows());
    machine_.call().call(routine::sound_page_layout);
    // labels 70 wide; values: "DEEP WATER" 9 capitals and a space = 94.
    EXPECT_EQ(mem_s32(rdram(), game::g_sound_page_list_rect.address + 4), 70 + 94 + 10);
    // The width is 174, so half is 87 and the left edge is 73, which centres the list on x = 160.
    EXPECT_EQ(mem_s32(rdram(), game::g_sound_page_list_rect.address), 160 - 174 / 2);
    EXPECT_EQ(mem_s32(rdram(), game::g_sound_page_list_rect.address + 8), 36);
    // The value column starts after the left edge, the widest label and 5, half of the gap of 10
    // in the width: 148.
    EXPECT_EQ(mem_s32(rdram(), game::g_sound_page_column_x.address), 73 + 70 + 5);
    EXPECT_EQ(font.calls().size(), 1u) << "one font selection, under the lock";
}

}  // namespace
}  // namespace sound_settings_page_test
