// The race's pause and in-race pages, frame by frame from tables of presses: who pauses, what a
// pause stops and a resume restarts (in order, with the sound commands as they reach the sound
// server's queue), the pause menu's entries, the 15-second rule of restart and quit, the end
// request of the second racing mode, the confirmation pages, the missing-controller title, and
// the screens each page builds.
#include "game/flow/race_states.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/core_services/sound_layer.h"
#include "game/flow/game_mode.h"
#include "game/flow/sound_start_up.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/ui/text_bank_records.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace flow_test {
namespace {

using Log = std::vector<std::string>;
namespace routine = game::routine;
using runtime::mem_s32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;

constexpr std::uint32_t kObjects = 0x80400000u;  // three object sound records
constexpr std::uint32_t kTexts = 0x80401000u;    // the text bank's tables and strings
constexpr std::uint32_t kChains = 0x80410000u;   // descriptor chains handed out
// The two fades differ so that the logged command 10 shows which constant was used. Both are exact
// in binary and print without rounding.
constexpr float kFadeOnPause = 0.25f;
constexpr float kMuteFade = 0.75f;

// Uppercase and without a prefix, as in "group(80117284)". Eight digits and the terminator fit
// easily in the buffer.
std::string hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", v);
    return text;
}

// The race state machine and the sound start-up routines run as registered, and the calls around
// them are fakes that log. Sound commands are therefore seen where they reach the server's queue.
// Text widths and line heights are fixed by the fixture, which makes the box coordinates in the
// expected logs computable by hand.
class RaceStates : public ::testing::Test {
protected:
    RaceStates() {
        test_support::GuestMachine::register_rows(game::race_states_rows());
        // These routines build and send the sound commands themselves, so command numbers and
        // arguments can be checked and not just the fact of a call.
        test_support::GuestMachine::register_rows(game::sound_start_up_rows());
        calls_.add("pak_check", routine::controller_pak_check, 2);
        calls_.add("sound", routine::sound_play, 1);
        calls_.add("clock_pause", routine::frame_clock_pause);
        calls_.add("clock_resume", routine::frame_clock_resume);
        calls_.add("release_nodes", routine::players_release_nodes);
        calls_.add("vehicles_stop", routine::vehicles_sounds_stop);
        calls_.add("stick", routine::controller_stick_from_buttons_set, 2);
        calls_.add("flush", routine::pak_notes_flush_all, 1);
        calls_.add("nodes_start", routine::player_sound_nodes_start);
        // The flag is passed in t0, which the usual argument formatter would not show.
        calls_.add("levels", routine::race_sound_levels_post, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "levels(" + std::to_string(ctx->r[runtime::kT0]) + ")";
        });
        calls_.add("sim_resume", routine::race_sim_resume);
        // Reads the restart byte at the moment of the call, so the entry also proves that the byte
        // was written before the quit routine ran.
        calls_.add("quit", routine::race_quit, [](std::uint8_t* rdram, runtime::GuestCpuContext*) {
            return "quit(restart " + std::to_string(mem_u8(rdram, game::g_race_restart.address)) + ")";
        });
        calls_.add("move", routine::menu_sound_move, 1);
        calls_.add("adjust", routine::menu_sound_adjust, 1);
        calls_.add("choice", routine::menu_sound_choice, 1);
        calls_.add("title", routine::race_title_box_update);
        calls_.add("page2", routine::race_menu_page_2);
        calls_.add("page3", routine::screen_adjust_menu);
        calls_.add("page4", routine::race_menu_page_4);
        calls_.add("page5", routine::func_800DB1E0);
        calls_.add("release", routine::func_800B4E68);
        // Argument 2 is the descriptor address. It alone is logged, because it tells the screens'
        // sprite groups apart.
        calls_.add("group", routine::sprite_desc_group_create, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "group(" + hex(runtime::arg_u32(rdram, ctx, 2)) + ")";
        });
        // Each call gets a new chain, 0x100 bytes after the last. The counter starts at 1, so
        // kChains itself is never handed out and can serve as a recognisable earlier chain.
        calls_.on("group", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, kChains + 0x100 * chains_++);
        });
        calls_.add("box", routine::ui_box_create, 6);
        calls_.add("alloc", routine::sound_cmd_alloc);
        calls_.on("alloc", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // Nodes are given out round the pool, and after 128 the first is used again. That is
            // fine here because a command is logged at the moment it is sent.
            const std::uint32_t node = game::g_sound_cmd_pool.address + game::kSoundCommandSize * (nodes_++ % 128);
            // The node is marked as taken, as the allocator's caller would find it.
            write_u8(rdram, node + game::kSoundCommandInUse, 1);
            runtime::return_u32(ctx, node);
        });
        // The sound server's queue: each node that reaches it is logged as its command.
        calls_.add("send", game::os::kSendMesg, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // Other queues pass through the same call. Their sends become empty strings, which
            // filtered() removes.
            if (runtime::arg_u32(rdram, ctx, 0) != game::g_sound_cmd_queue.address) return std::string();
            const std::uint32_t node = runtime::arg_u32(rdram, ctx, 1);
            std::string text = "cmd" + std::to_string(mem_u8(rdram, node + game::kSoundCommandNumber));
            // Command 10 is logged with its two floats and two flags; other commands appear by
            // number alone, such as "cmd7".
            if (mem_u8(rdram, node + game::kSoundCommandNumber) == 10) {
                text += "(" + std::to_string(runtime::mem_f32(rdram, node + game::kSoundCommandArgument)) + "," +
                        std::to_string(runtime::mem_f32(rdram, node + game::kSoundCommandSecond)) + "," +
                        std::to_string(mem_u8(rdram, node + game::kSoundCommandFlagA)) + "," +
                        std::to_string(mem_u8(rdram, node + game::kSoundCommandFlagB)) + ")";
            }
            return text;
        });
        calls_.add("recv", game::os::kRecvMesg, [](std::uint8_t*, runtime::GuestCpuContext*) { return std::string(); });
        // The font number arrives in s2. It is kept because the line height fake below depends on
        // the font selected last.
        font_select_.on_call([this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            font_ = static_cast<std::int32_t>(ctx->r[runtime::kS2]);
        });
        line_height_.on_call([this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            // Three different heights, 12 for font 13, 10 for font 10 and 7 for the rest, so
            // measuring in the wrong font would shift a box edge.
            runtime::return_u32(ctx, static_cast<std::uint32_t>(font_ == 13 ? 12 : font_ == 10 ? 10 : 7));
        });
        text_width_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // Widths are looked up by string address. An address that was not registered gets 0,
            // since operator[] inserts a zero entry.
            runtime::return_u32(ctx, widths_[runtime::arg_u32(rdram, ctx, 0)]);
        });
        set_up_texts();
        runtime::write_f32(rdram(), game::kPauseSoundFade, kFadeOnPause);
        runtime::write_f32(rdram(), game::kRaceMuteFade, kMuteFade);
        // Horizontal centre 160 for the menu and confirmation boxes. The message page has its own
        // title position, 150 by 60, so the two cannot be confused.
        runtime::write_u16(rdram(), game::g_race_title_pos.address, 160);
        runtime::write_u16(rdram(), game::g_race_title_pos.address + 2, 30);
        write_u32(rdram(), game::kRaceMessageTitlePos, 150);
        write_u32(rdram(), game::kRaceMessageTitlePos + 4, 60);
        for (std::uint32_t n = 1; n <= 4; ++n) {
            for (std::uint32_t i = 0; i < n; ++i) {
                // Places are grouped by player count, 96 bytes per count and 24 per player. For
                // three players the third box is at +288 + 48, with x = 200 and y = 203. The y
                // value carries the count, so reading another count's row would show.
                write_u32(rdram(), game::kRaceMessageBoxPlaces + 96 * n + 24 * i, 40 + 80 * i);
                write_u32(rdram(), game::kRaceMessageBoxPlaces + 96 * n + 24 * i + 4, 200 + n);
            }
        }
        // Three object sound records, playing.
        write_u32(rdram(), game::g_object_chain.address, kObjects);
        // Records of 112 bytes linked through their first word, with 0 ending the chain. The byte
        // at +100 is 1 while playing and the word at +96 holds the handle, 7 to 9.
        for (std::uint32_t k = 0; k < 3; ++k) {
            const std::uint32_t record = kObjects + 112 * k;
            write_u32(rdram(), record, k < 2 ? record + 112 : 0);
            write_u8(rdram(), record + 100, 1);
            write_u32(rdram(), record + 96, 7 + k);
        }
        // Two views and two players, though all four controllers are connected: a pause by player
        // 2 can then be refused for lack of a view.
        runtime::write_u16(rdram(), game::g_view_count.address, 2);
        runtime::write_u16(rdram(), game::g_player_count.address, 2);
        for (std::uint32_t i = 0; i < 4; ++i) write_u8(rdram(), game::g_controller_states.address + 16 * i, 1);
        write_u32(rdram(), game::g_game_mode.address, game::mode_bit::kRacing);
        // Well past the 15-second limit, so tests that do not set the clock get the confirmation
        // behaviour.
        runtime::write_f32(rdram(), game::g_race_clock.address, 40.0f);
    }

    // The bank's list strings 0..8 (the menu items are 1..8, item k 10k wide), and messages
    // 170, 171, 216 and 226.
    void set_up_texts() {
        const std::uint32_t list = kTexts, table = kTexts + 0x100, messages = kTexts + 0x200;
        write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kList1, list);
        write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kTable2, table);
        write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kMessages, messages);
        // The list holds an index into the table, not an address. With 20 here, string k is found
        // at table entry 20 + k.
        runtime::write_u16(rdram(), list + 0x70, 20);
        for (std::uint32_t k = 0; k <= 8; ++k) {
            // No characters are written at these addresses, because the fakes use the address
            // alone.
            const std::uint32_t text = kTexts + 0x1000 + 16 * k;
            write_u32(rdram(), table + 4 * (20 + k), text);
            // Item 5 is the widest at 110, while the last is 80. The menu box must follow the
            // maximum: 110 plus 16 gives the 126 between 97 and 223.
            widths_[text] = k == 5 ? 110 : 10 * k;
        }
        // Different widths identify the message a box was sized for. Width 90 gives the 106 of the
        // confirmation box (107 to 213), and 120 gives the 136 of the message page's title box (82
        // to 218).
        const std::map<std::uint32_t, std::uint32_t> message_widths{{170, 50}, {171, 64}, {216, 90}, {226, 120}};
        for (const auto& [number, width] : message_widths) {
            const std::uint32_t text = kTexts + 0x2000 + 16 * number;
            write_u32(rdram(), messages + 4 * number, text);
            widths_[text] = width;
        }
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    std::int32_t state() { return mem_s32(rdram(), game::g_race_state.address); }
    // Replaces the player's whole pressed word, so two buttons in one frame need their bits
    // combined in a single call.
    void press(std::uint32_t player, std::uint32_t bits) {
        write_u32(rdram(), game::player_record(player) + game::player_field::kPressed, bits);
    }
    // Writes the state word directly, without the routine that enters a state. No screen is built
    // and nothing of the change is logged.
    void set_state(std::int32_t s) {
        write_u32(rdram(), game::g_race_state.address, static_cast<std::uint32_t>(s));
        calls_.clear();
    }
    // One frame; the log without the lock traffic.
    Log frame() {
        calls_.clear();
        machine_.call().call(routine::RaceStateMachine_Update);
        // Presses are cleared after the update, so each lasts one frame, and a frame() without a
        // new press runs with no buttons down.
        for (std::uint32_t i = 0; i < 4; ++i) press(i, 0);
        return filtered();
    }
    Log filtered() {
        Log log;
        for (const std::string& entry : calls_.log()) {
            // Allocations are dropped because the command that follows each one already appears in
            // the log.
            if (!entry.empty() && entry != "alloc") log.push_back(entry);
        }
        return log;
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    test_support::FakeGuestFunction font_select_{routine::font_select};
    test_support::FakeGuestFunction line_height_{routine::text_line_height};
    test_support::FakeGuestFunction text_width_{routine::text_width};
    std::map<std::uint32_t, std::uint32_t> widths_;
    std::int32_t font_ = 0;
    // Starts at 1 to keep the first chain different from kChains.
    std::uint32_t chains_ = 1;
    std::uint32_t nodes_ = 0;
};

// What entering the menu logs when no menu chain exists yet. The first group is that chain;
// screens that return to the menu keep it and lack this entry.
const Log kPauseMenuScreen{"release",         "group(80117284)", "title", "box(97,50,223,138,176,0)",
                           "group(801172A8)", "group(801172CC)"};

// The full order of a pause: the menu screen is built first, then the clock stops, the sound
// commands go out, nodes and vehicles are released, and the pause sound comes last. The 0.25 in
// command 10 is the pause fade.
Log pause_log() {
    Log log{};
    log.insert(log.end(), kPauseMenuScreen.begin(), kPauseMenuScreen.end());
    const Log rest{"clock_pause",   "cmd7",          "cmd10(0.000000,0.250000,1,0)",
                   "release_nodes", "vehicles_stop", "stick(-1,1)",
                   "flush(1)",      "sound(46)"};
    log.insert(log.end(), rest.begin(), rest.end());
    return log;
}

TEST_F(RaceStates, APauseStopsEverythingInOrderAndTheLowerPlayerOfTwoPressingControlsThePages) {
    EXPECT_EQ(frame(), Log{}) << "no press: nothing at all";
    press(1, game::race_button::kPause);
    // Player 0 presses another button in the same frame, which must neither pause nor take control
    // of the pages.
    press(0, 0x2);
    EXPECT_EQ(frame(), pause_log()) << "player 1 alone pauses";
    EXPECT_EQ(mem_u32(rdram(), game::g_race_control_player.address), 1u);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(mem_u32(rdram(), game::g_race_menu_cursor.address), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_race_title_numbered.address), 0);
    // All three records are checked, so the walk has to follow the links to the end. Stopping
    // turns the state byte from 1 to 2 and replaces the handle with -1.
    for (std::uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(mem_u8(rdram(), kObjects + 112 * k + 100), 2) << "object " << k << " stopped";
        EXPECT_EQ(mem_u32(rdram(), kObjects + 112 * k + 96), 0xFFFFFFFFu);
    }

    // Puts the machine back in the racing state without a resume, so the next press is treated as
    // a new pause.
    set_state(0);
    press(0, game::race_button::kPause);
    press(1, game::race_button::kPause);
    frame();
    EXPECT_EQ(mem_u32(rdram(), game::g_race_control_player.address), 0u) << "both pressed: the lower index";

    // Only players with a view can pause; an unplugged controller pauses for its player.
    set_state(0);
    // With a view count of 2, player indexes 0 and 1 can pause and index 2 is ignored.
    press(2, game::race_button::kPause);
    EXPECT_EQ(frame(), Log{});
    // Controller states are 16 bytes apart, so this unplugs player 1. The last frame cleared all
    // presses, which leaves the missing controller as the sole cause of the pause.
    write_u8(rdram(), game::g_controller_states.address + 16, 0);
    EXPECT_EQ(frame().back(), "sound(46)");
    EXPECT_EQ(mem_u32(rdram(), game::g_race_control_player.address), 1u);
    EXPECT_EQ(mem_u8(rdram(), game::g_race_title_numbered.address), 1) << "the missing-controller title";
}

TEST_F(RaceStates, ThePauseMenuByCursorAndPressWithTheFifteenSecondRuleAndTheEndRequest) {
    struct Case {
        const char* what;
        std::uint32_t mode;
        float clock;
        std::uint32_t cursor;
        std::uint32_t press;
        Log log;  // after the pak check
        std::int32_t state;
        std::uint32_t cursor_after;
    };
    // The part shared by every way of resuming. In the second racing mode one more entry,
    // "levels(0)", follows "levels(1)" before the simulation resumes.
    const Log resume_200000{"release", "clock_resume", "nodes_start", "cmd9", "levels(1)", "sim_resume", "stick(-1,0)"};
    const Log resume_400000{"release",   "clock_resume", "nodes_start", "cmd9",
                            "levels(1)", "levels(0)",    "sim_resume",  "stick(-1,0)"};
    // Leaving the race restarts the clock and sends command 7, but does not start the nodes or the
    // simulation again.
    const Log leave{"release", "clock_resume", "cmd7"};
    auto with = [](Log a, const Log& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::uint32_t racing = game::mode_bit::kRacing, second = game::mode_bit::kRacingSecond;
    // Button bits: 0x1 is pause, 0x2 confirm, 0x4 back, 0x400 previous and 0x800 next. Entries run
    // from 0 to 7 and wrap at both ends. At 14.9 seconds restart and quit act at once, while at
    // exactly 15.0 they ask first. Cursor 8 has no entry, so a confirm makes its sound and changes
    // nothing. With 0x802 the confirm is handled and the cursor stays.
    const std::vector<Case> cases{
        {"resume entry", racing, 40, 0, 0x2, with({"sound(37)"}, resume_200000), 0, 0},
        {"resume entry, second mode", second, 40, 0, 0x2, with({"sound(37)"}, resume_400000), 0, 0},
        {"back resumes", racing, 40, 3, 0x4, with({"choice(4)"}, resume_200000), 0, 3},
        {"pause resumes", racing, 40, 3, 0x1, with({"choice(1)"}, resume_200000), 0, 3},
        {"options", racing, 40, 1, 0x2, {"sound(37)", "release"}, 5, 1},
        {"controls", racing, 40, 2, 0x2, {"sound(37)", "release"}, 4, 2},
        {"sound", racing, 40, 3, 0x2, {"sound(37)", "release"}, 2, 3},
        {"screen", racing, 40, 4, 0x2, {"sound(37)", "release"}, 3, 4},
        {"message",
         racing,
         40,
         5,
         0x2,
         {"sound(37)", "release", "title", "box(82,51,218,69,176,-2146873368)", "box(0,191,80,213,176,0)",
          "box(80,191,160,213,176,0)", "group(801172A8)", "group(80117314)"},
         6,
         5},
        {"restart early", racing, 14.9f, 6, 0x2, with(with({"sound(37)"}, leave), {"quit(restart 1)"}), 0, 6},
        {"restart asks",
         racing,
         15.0f,
         6,
         0x2,
         {"sound(37)", "release", "title", "box(107,50,213,78,176,0)", "group(801172A8)", "group(801172F0)"},
         7,
         6},
        {"quit early", racing, 3, 7, 0x2, with(with({"sound(37)"}, leave), {"quit(restart 0)"}), 0, 7},
        {"quit early, second mode: a request", second, 3, 7, 0x2, with({"sound(37)"}, leave), 0, 7},
        {"quit asks",
         second,
         15.0f,
         7,
         0x2,
         {"sound(37)", "release", "title", "box(107,50,213,78,176,0)", "group(801172A8)", "group(801172F0)"},
         8,
         7},
        {"cursor past the entries", racing, 40, 8, 0x2, {"sound(37)"}, 1, 8},
        {"previous wraps", racing, 40, 0, 0x400, {"move(1024)"}, 1, 7},
        {"next wraps", racing, 40, 7, 0x800, {"move(2048)"}, 1, 0},
        {"next", racing, 40, 2, 0x800, {"move(2048)"}, 1, 3},
        {"confirm wins over next", racing, 40, 8, 0x802, {"sound(37)"}, 1, 8},
    };
    for (const Case& c : cases) {
        write_u32(rdram(), game::g_game_mode.address, c.mode);
        runtime::write_f32(rdram(), game::g_race_clock.address, c.clock);
        write_u32(rdram(), game::g_race_menu_cursor.address, c.cursor);
        write_u8(rdram(), game::g_race_end_request.address, 0);
        // Neither 0 nor 1, so the value in the quit entry must have been written during this
        // frame.
        write_u8(rdram(), game::g_race_restart.address, 9);
        write_u8(rdram(), game::g_player_page_state.address + 1, 0);
        write_u32(rdram(), game::g_race_control_player.address, 1);
        set_state(1);
        press(1, c.press);
        press(0, 0x2);  // not the controlling player
        // While paused, the controller pak check comes before the page's own work, so it is put in
        // front of each expected log.
        EXPECT_EQ(frame(), with({"pak_check(0,0)"}, c.log)) << c.what;
        EXPECT_EQ(state(), c.state) << c.what;
        EXPECT_EQ(mem_u32(rdram(), game::g_race_menu_cursor.address), c.cursor_after) << c.what;
        // The expected end request is taken from the row's name: it is 1 if the text contains
        // "request". Renaming a row can therefore change what the test expects.
        const int requested = std::string(c.what).find("request") != std::string::npos ? 1 : 0;
        EXPECT_EQ(mem_u8(rdram(), game::g_race_end_request.address), requested) << c.what;
        // The byte belongs to controlling player 1, and it is set when the controls page, state 4,
        // opens.
        EXPECT_EQ(mem_u8(rdram(), game::g_player_page_state.address + 1), c.state == 4 ? 1 : 0) << c.what;
    }
}

TEST_F(RaceStates, TheConfirmationPagesAndTheMessagePageByPress) {
    struct Case {
        const char* what;
        std::int32_t page;
        std::uint32_t mode;
        std::uint8_t choice;
        std::uint32_t press;
        Log log;
        std::int32_t state;
        std::uint8_t choice_after;
        std::uint8_t end_request;
    };
    // The menu screen without "group(80117284)", because the menu's chain already exists when one
    // of these pages goes back to it.
    const Log back_to_menu{"release", "title", "box(97,50,223,138,176,0)", "group(801172A8)", "group(801172CC)"};
    auto with = [](Log a, const Log& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::uint32_t racing = game::mode_bit::kRacing, second = game::mode_bit::kRacingSecond;
    const Log leave{"release", "clock_resume", "cmd7"};
    // Choice 0 is no and 1 is yes. Confirming no returns without a sound, while back and pause
    // make one. In the second racing mode a confirmed quit sets the end request instead of calling
    // the quit routine, but a restart still calls it. With 0x1002 the choice flips from 0 to 1
    // before the confirm is read, so the race restarts in that same frame.
    const std::vector<Case> cases{
        {"no, confirmed: back without a sound", 7, racing, 0, 0x2, back_to_menu, 1, 0, 0},
        {"yes restarts", 7, racing, 1, 0x2, with(leave, {"quit(restart 1)"}), 0, 1, 0},
        {"yes quits", 8, racing, 1, 0x2, with(leave, {"quit(restart 0)"}), 0, 1, 0},
        {"yes restarts, second mode", 7, second, 1, 0x2, with(leave, {"quit(restart 1)"}), 0, 1, 0},
        {"yes quits, second mode: a request", 8, second, 1, 0x2, leave, 0, 1, 1},
        {"increase flips to yes", 8, racing, 0, 0x2000, {"adjust(8192)"}, 8, 1, 0},
        {"decrease flips back", 8, racing, 1, 0x1000, {"adjust(4096)"}, 8, 0, 0},
        {"flip then confirm in one frame", 7, racing, 0, 0x1002,
         with({"adjust(4098)"}, with(leave, {"quit(restart 1)"})), 0, 1, 0},
        {"back", 7, racing, 1, 0x4, with({"choice(4)"}, back_to_menu), 1, 1, 0},
        {"pause", 8, racing, 0, 0x1, with({"choice(1)"}, back_to_menu), 1, 0, 0},
        {"message page: confirm", 6, racing, 0, 0x2, with({"choice(2)"}, back_to_menu), 1, 0, 0},
        {"message page: other keys wait", 6, racing, 0, 0x800, {}, 6, 0, 0},
    };
    for (const Case& c : cases) {
        write_u32(rdram(), game::g_game_mode.address, c.mode);
        write_u8(rdram(), game::g_race_confirm_choice.address, c.choice);
        write_u8(rdram(), game::g_race_end_request.address, 0);
        write_u32(rdram(), game::g_race_control_player.address, 0);
        // A nonzero chain stands for a pause menu built earlier, so going back must not create it
        // again.
        write_u32(rdram(), game::g_race_state_groups.address, kChains);  // the pause's menu chain
        set_state(c.page);
        press(0, c.press);
        EXPECT_EQ(frame(), with({"pak_check(0,0)"}, c.log)) << c.what;
        // The choice is compared as well, because leaving a page by back or pause must not alter
        // it.
        EXPECT_EQ(state(), c.state) << c.what;
        EXPECT_EQ(mem_u8(rdram(), game::g_race_confirm_choice.address), c.choice_after) << c.what;
        EXPECT_EQ(mem_u8(rdram(), game::g_race_end_request.address), c.end_request) << c.what;
    }
}

TEST_F(RaceStates, TheTitleFollowsTheControllingPlayersControllerExceptOnTheSettingsPages) {
    struct Case {
        std::int32_t page;
        bool title_updated;
    };
    // Pages 2 to 5 are the settings pages. The numbered flag still follows the controller there,
    // but the title box is not updated.
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{3, false}, Case{4, false}, Case{5, false}, Case{6, true},
                          Case{7, true}, Case{8, true}, Case{9, true}}) {
        write_u32(rdram(), game::g_race_control_player.address, 1);
        write_u8(rdram(), game::g_race_title_numbered.address, 0);
        write_u8(rdram(), game::g_controller_states.address + 16, 0);
        set_state(c.page);
        // First frame after the controller disappears: the flag changes, and on pages that show
        // the title the update is the last call of the frame.
        const Log gone = frame();
        EXPECT_EQ(mem_u8(rdram(), game::g_race_title_numbered.address), 1) << c.page;
        EXPECT_EQ(gone.back() == "title", c.title_updated) << c.page;
        // The flag already matches the controller now, so a second frame must not update the title
        // again.
        EXPECT_EQ(frame().back() == "title", false) << "unchanged: no update " << c.page;
        write_u8(rdram(), game::g_controller_states.address + 16, 1);
        // Plugging the controller back in is a change too, so the title is updated once more and
        // the flag returns to 0.
        EXPECT_EQ(frame().back() == "title", c.title_updated) << "back " << c.page;
        EXPECT_EQ(mem_u8(rdram(), game::g_race_title_numbered.address), 0) << c.page;
    }
}

TEST_F(RaceStates, ThePauseMenuKeepsItsCursorWhenAPageReturnsToIt) {
    write_u32(rdram(), game::g_race_control_player.address, 0);
    write_u32(rdram(), game::g_race_menu_cursor.address, 4);
    write_u32(rdram(), game::g_race_state_groups.address, kChains);  // the pause's menu chain
    // Makes the page fake leave to state 1 by itself, so the state changes in the middle of the
    // frame, inside the machine's call to the page.
    calls_.on("page3", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        runtime::GuestCall(rdram, ctx).s32(1).call(game::routine::race_state_set);
    });
    set_state(3);
    // The menu is rebuilt in the same frame that page 3 returns, again without the group for its
    // chain.
    EXPECT_EQ(frame(), (Log{"pak_check(0,0)", "page3", "release", "title", "box(97,50,223,138,176,0)",
                            "group(801172A8)", "group(801172CC)"}));
    EXPECT_EQ(state(), 1);
    // A new pause puts the cursor at 0; a return from a page leaves it on the entry that opened
    // the page.
    EXPECT_EQ(mem_u32(rdram(), game::g_race_menu_cursor.address), 4u);
    EXPECT_EQ(mem_u32(rdram(), game::g_race_state_groups.address), kChains) << "the menu's chain is not made again";
}

TEST_F(RaceStates, TheMessagePageBoxesFollowThePlayerCountAndTheMuteFadesTheFirstGroup) {
    // Counts 1, 3 and 4 each have a row of places; 2 appears in the pause menu test. For 0 and 5
    // just the title box may be built, since there is no row to read.
    for (std::int16_t players : {1, 3, 4, 0, 5}) {
        runtime::write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(players));
        calls_.clear();
        // Enters the message page directly through the state routine, so no press or frame is
        // involved.
        machine_.call().s32(6).call(routine::race_state_set);
        std::size_t boxes = 0;
        // rfind with position 0 tests for the prefix alone, and the true or false result adds 1 or
        // 0. Three players must give 4 boxes: the title and one each.
        for (const std::string& entry : filtered()) boxes += entry.rfind("box(", 0) == 0;
        EXPECT_EQ(boxes, 1u + (players >= 1 && players <= 4 ? players : 0)) << players;
    }
    calls_.clear();
    machine_.call().call(routine::race_sound_mute);
    // The mute sends a single command 10 with level 0 and its own fade of 0.75, not the 0.25 of a
    // pause.
    EXPECT_EQ(filtered(), Log{"cmd10(0.000000,0.750000,1,0)"});
}

}  // namespace
}  // namespace flow_test
