// The options page frame by frame from tables of pressed and repeat words, in the front end and
// in a paused race: the cursor's wrap and skips (and the bounded search with no entry enabled),
// the scroll position, the language wrap and the option bytes, leave and adjust in one frame,
// the game-state restart in the race only, the header on a controller pull, the set-up's counts,
// boxes and cursor, and the release.
#include "game/flow/options_page.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/flow/game_mode.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/ui/text_bank_records.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace options_page_test {
namespace {

using Log = std::vector<std::string>;
namespace routine = game::routine;
using runtime::mem_s16;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// Guest address of a small message bank: a table of 4-byte pointers with the strings behind it.
// The highest entry used, 233, lies at byte 932, which is below the first string at 0x400.
constexpr std::uint32_t kTexts = 0x80401000u;

// Runs the real page code with recorders in place of sound, boxes, fonts and scene calls. A test
// picks the front end or a race, optionally marks the page as already built, and then plays single
// frames with chosen button words.
class OptionsPage : public ::testing::Test {
protected:
    // Leaves each test in the front end with all 14 entries enabled, four controllers present and
    // the page not yet built.
    OptionsPage() {
        test_support::GuestMachine::register_rows(game::options_page_rows());
        calls_.add("choice", routine::menu_sound_choice, 1);
        calls_.add("move", routine::menu_sound_move, 1);
        calls_.add("adjust", routine::menu_sound_adjust, 1);
        calls_.add("bank_sync", routine::text_bank_sync);
        calls_.add("init_state", routine::init_state_begin);
        calls_.add("animate", routine::options_page_animate);
        calls_.add("box", routine::ui_box_create, 8);
        // The page keeps the address it gets for a box, so the recorder has to return one. The
        // same address serves for all boxes, which is why a test that needs to recognise the
        // header box writes its own.
        calls_.on("box", [](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0x80170000u); });
        calls_.add("box_move", routine::ui_box_set_rect, 5);
        calls_.add("boxes_release", routine::ui_boxes_release, 1);
        calls_.add("group", routine::sprite_desc_group_create, 4);
        calls_.on("group", [](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0x80180000u); });
        calls_.add("group_free", routine::sprite_desc_group_free, 1);
        calls_.add("helpers", routine::screen_helpers_create);
        calls_.add("helpers_release", routine::screen_helpers_release);
        calls_.add("clear_input", routine::players_clear_input);
        calls_.add("state", routine::race_state_set, 1);
        calls_.add("node_free", routine::scene_node_free_recursive, 3);
        calls_.add("sprintf", routine::text_sprintf, 3);
        // Remembers the selected font for the height handler below, so a line height depends on
        // the last selection as it does in the page's layout: 16 for font 13 and 12 for the
        // others. The row and box numbers in the set-up test follow from these two heights.
        calls_.add("font", routine::font_select, [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            font_ = static_cast<std::int32_t>(ctx->r[runtime::kS2]);
            return "font(" + std::to_string(font_) + ")";
        });
        calls_.add("height", routine::text_line_height);
        calls_.on("height", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, font_ == 13 ? 16u : 12u);
        });
        calls_.add("width", routine::text_width, 2);
        // A fixed width for any text, so a box fitted to a text comes out the same size whichever
        // text it holds.
        calls_.on("width", [](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 61); });
        calls_.add("recv", game::os::kRecvMesg);
        calls_.add("send", game::os::kSendMesg);
        for (std::uint32_t k = 0; k < 14; ++k) write_u32(rdram(), game::g_options_page_enabled.address + 4 * k, 1);
        for (std::uint32_t i = 0; i < 4; ++i) write_u8(rdram(), game::g_controller_states.address + 16 * i, 1);
        for (std::uint32_t k = 0; k < 32; ++k)
            write_u32(rdram(), game::g_options_page_objects.address + 64 * k + 4, 0xFFFFFFFFu);
        write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kMessages, kTexts);
        write_u32(rdram(), kTexts + 4 * 50, kTexts + 0x400);
        write_u32(rdram(), kTexts + 4 * 233, kTexts + 0x500);
        // Eight bytes are the seven characters and their closing zero.
        runtime::copy_to_guest(rdram(), kTexts + 0x500, reinterpret_cast<const std::uint8_t*>("PLUG IN"), 8);
        front_end();
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void front_end() { write_u32(rdram(), game::g_game_mode.address, game::mode_bit::kOptionsPage); }
    // In a race the page listens to one player's port, so the control player is chosen together
    // with the mode.
    void race(std::uint32_t player) {
        write_u32(rdram(), game::g_game_mode.address, game::mode_bit::kRacing);
        write_u32(rdram(), game::g_race_control_player.address, player);
    }
    // Pretends the set-up has already run, so the next frame goes straight to input handling. The
    // scroll position is not reset and carries over. With the default of 14 rows the whole list
    // fits and the top is clamped to 0.
    void built(std::int32_t cursor, std::int32_t rows = 14) {
        write_u8(rdram(), game::g_options_page_built.address, 1);
        write_u16(rdram(), game::g_options_page_cursor.address, static_cast<std::uint16_t>(cursor));
        write_u16(rdram(), game::g_options_page_rows.address, static_cast<std::uint16_t>(rows));
        write_u32(rdram(), game::g_options_page_leave.address, 0);
    }
    // One frame with the words where the context reads them; the log without the lock traffic.
    Log frame(std::uint32_t pressed, std::uint32_t repeat) {
        const bool front = (runtime::mem_u32(rdram(), game::g_game_mode.address) & game::mode_mask::kFrontEnd) != 0;
        const std::uint32_t player = runtime::mem_u32(rdram(), game::g_race_control_player.address);
        // Puts the words in the one place the current mode should read and zeroes the others: the
        // merged menu words in the front end, the control player's port words in a race. Code that
        // reads the wrong source then sees no buttons at all.
        for (std::uint32_t i = 0; i < 4; ++i) {
            write_u32(rdram(), game::g_port_pressed.address + 4 * i, !front && i == player ? pressed : 0);
            write_u32(rdram(), game::g_port_repeat.address + 4 * i, !front && i == player ? repeat : 0);
        }
        write_u32(rdram(), game::g_menu_buttons_pressed.address, front ? pressed : 0);
        write_u32(rdram(), game::g_menu_buttons_repeat.address, front ? repeat : 0);
        calls_.clear();
        machine_.call().call(routine::func_800DB1E0);
        Log log;
        // Lock calls are dropped because the tests compare what the page does, not how often it
        // takes the text lock.
        for (const std::string& entry : calls_.log()) {
            if (entry != "recv" && entry != "send") log.push_back(entry);
        }
        return log;
    }
    std::int32_t cursor() { return mem_s16(rdram(), game::g_options_page_cursor.address); }
    std::int32_t top() { return mem_s16(rdram(), game::g_options_page_top.address); }
    std::uint8_t setting(std::uint32_t n) { return mem_u8(rdram(), game::g_settings.address + n); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::int32_t font_ = 0;
};

TEST_F(OptionsPage, TheCursorFollowsTheRepeatWordSkippingDisabledEntriesWithWrapAndTheListScrolls) {
    // Entries 1 and 2 are neighbours, so a move has to skip more than one in a row, and 13 is the
    // last, so the wrap has to skip too.
    for (std::uint32_t k : {1u, 2u, 13u}) write_u32(rdram(), game::g_options_page_enabled.address + 4 * k, 0);
    struct Step {
        std::uint32_t pressed, repeat;
        std::int32_t cursor, top;
    };
    built(0, 6);
    // 0x800 moves forward and 0x400 back, and each step starts where the one before it ended. The
    // top is the cursor less half the rows, held between 0 and 14 - 6 = 8: cursor 3 gives 0, and
    // cursor 12 gives 9, which is clamped to 8.
    const Step steps[] = {
        {0, 0x800, 3, 0},   // 1 and 2 skipped
        {0x800, 0, 3, 0},   // the pressed word alone does not move it
        {0, 0x400, 0, 0},   // back over 2 and 1
        {0, 0x400, 12, 8},  // 13 skipped on the wrap; top clamped at 14 - rows
        {0, 0x800, 0, 0},   // 13 skipped forward, wraps to 0
        {0, 0xC00, 12, 8},  // previous wins over next
    };
    for (const Step& s : steps) {
        frame(s.pressed, s.repeat);
        EXPECT_EQ(cursor(), s.cursor);
        EXPECT_EQ(top(), s.top);
    }
    // A cursor in the middle of the list, where neither clamp applies: it moves to 8, and 8 - 3 =
    // 5 lies within 0 to 8.
    write_u16(rdram(), game::g_options_page_cursor.address, 7);
    EXPECT_EQ(frame(0, 0x800), (Log{"move(2048)", "animate"}));
    EXPECT_EQ(top(), 5) << "cursor 8 less half of 6 rows";

    // The search has to go all the way round and stop on the entry it started from.
    for (std::uint32_t k = 0; k < 14; ++k) write_u32(rdram(), game::g_options_page_enabled.address + 4 * k, k == 5);
    write_u16(rdram(), game::g_options_page_cursor.address, 5);
    frame(0, 0x400);
    EXPECT_EQ(cursor(), 5) << "one enabled entry keeps the cursor";
}

TEST_F(OptionsPage, MendWithNoEntryEnabledTheCursorSearchAndTheSetUpStopAfterOneTurn) {
    // With nothing enabled, a search that ends only on an enabled entry would never return and
    // this test would hang. Both the set-up and the cursor move have to be bounded.
    for (std::uint32_t k = 0; k < 14; ++k) write_u32(rdram(), game::g_options_page_enabled.address + 4 * k, 0);
    // The page is not marked as built, so the first frame runs the set-up and the later ones
    // handle input.
    race(0);
    frame(0, 0);
    EXPECT_EQ(cursor(), 0) << "the set-up ends on entry 0";
    EXPECT_EQ(mem_s16(rdram(), game::g_options_page_rows.address), 0);
    // Moved away from 0 so that staying put can be told from falling back to the first entry.
    write_u16(rdram(), game::g_options_page_cursor.address, 5);
    EXPECT_EQ(frame(0, 0x800), (Log{"move(2048)", "animate"}));
    EXPECT_EQ(cursor(), 5) << "one turn, then the cursor stays";
    frame(0, 0x400);
    EXPECT_EQ(cursor(), 5);
}

TEST_F(OptionsPage, AdjustingFlipsEachEntrysSettingEitherWayAndTheLanguageWrapsAndLoadsItsBank) {
    // Setting number changed by each entry, with the entry as the index. Index 0 is a placeholder,
    // because entry 0 is the language and is tested separately below. The numbers do not simply
    // follow the entries: entry 12 changes setting 18 and entry 13 setting 11.
    const std::uint32_t flipped[14] = {0, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 18, 11};
    for (std::int32_t entry = 1; entry < 14; ++entry) {
        for (std::uint32_t press : {0x1000u, 0x2000u}) {
            // Marked as built once for two frames: the first turns the setting from 1 to 0 and the
            // second, with the same press, turns it back to 1. Both directions must act as a
            // toggle.
            built(entry);
            write_u8(rdram(), game::g_settings.address + flipped[entry], 1);
            EXPECT_EQ(frame(press, 0), (Log{"adjust(" + std::to_string(press) + ")", "animate"})) << entry;
            EXPECT_EQ(setting(flipped[entry]), 0) << "entry " << entry << " press " << press;
            frame(press, 0);
            EXPECT_EQ(setting(flipped[entry]), 1) << "entry " << entry << " back";
        }
    }
    // 7 is neither of the two usual values. It must become 0, not 6, as flipping the lowest bit
    // would give.
    write_u8(rdram(), game::g_settings.address + 10, 7);
    built(1);
    frame(0x2000, 0);
    EXPECT_EQ(setting(10), 0) << "entry 1 makes any non-zero value 0";

    struct Case {
        std::int32_t from;
        std::uint32_t press;
        std::int32_t to;
    };
    // There are six languages, 0 to 5. 0x2000 goes up and 0x1000 down, so 5 wraps to 0 and 0 wraps
    // to 5.
    for (const Case& c : {Case{5, 0x2000, 0}, Case{0, 0x1000, 5}, Case{2, 0x2000, 3}, Case{2, 0x1000, 1}}) {
        built(0);
        write_u16(rdram(), game::g_text_bank_requested.address, static_cast<std::uint16_t>(c.from));
        // Cleared in each round so that the 1 expected afterwards must come from this frame.
        write_u8(rdram(), game::g_settings.address + 17, 0);
        EXPECT_EQ(frame(c.press, 0), (Log{"adjust(" + std::to_string(c.press) + ")", "bank_sync", "animate"}));
        EXPECT_EQ(mem_s16(rdram(), game::g_text_bank_requested.address), c.to) << c.from;
        EXPECT_EQ(setting(16), c.to);
        EXPECT_EQ(setting(17), 1);
    }
}

TEST_F(OptionsPage, LeaveAndAdjustInOneFrameBothActAndTheRaceRestartsTheGameStateOnEveryAdjust) {
    built(3);
    // 8196 is 0x2004, both buttons in one word, and both sounds receive the whole word. The repeat
    // word asks for a cursor move as well, but no move call may appear.
    EXPECT_EQ(frame(0x4 | 0x2000, 0x800), (Log{"choice(8196)", "adjust(8196)", "animate", "helpers_release"}))
        << "leave wins over the cursor; the option still changes; the front end frees no boxes";
    EXPECT_EQ(setting(1), 1);
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_game_mode_request.address), game::mode_bit::kMainMenu);
    // With the flag back at 0, the next frame that opens the page runs its set-up again.
    EXPECT_EQ(mem_u8(rdram(), game::g_options_page_built.address), 0);

    race(2);
    built(3);
    EXPECT_EQ(frame(0x1000, 0), (Log{"adjust(4096)", "init_state", "animate"}));
    // Leaving during a race releases the boxes and sets the race state to 1, where the front end
    // requested the main menu instead. The button differs from the one used above, so both 0x1 and
    // 0x4 leave.
    EXPECT_EQ(frame(0x1, 0), (Log{"choice(1)", "animate", "boxes_release(0)", "helpers_release", "state(1)"}));
}

TEST_F(OptionsPage, TheRaceHeaderSwitchesToTheMissingControllerTextAndBackResizingItsBox) {
    race(1);
    built(0);
    EXPECT_EQ(frame(0, 0), Log{"animate"});
    // Controller states are 16 bytes apart, so this marks the port of player 1, who is in control,
    // as unplugged.
    write_u8(rdram(), game::g_controller_states.address + 16, 0);
    // The page must move this existing box, whose address appears in the log as the signed number
    // -2145976256.
    write_u32(rdram(), game::g_options_page_header_box.address, 0x80170040u);
    const Log missing = frame(0, 0);
    EXPECT_EQ(missing.front(), "animate");
    EXPECT_EQ(missing[1], "font(13)");
    // Compared by its prefix, as the arguments are addresses and formatting details this test does
    // not fix.
    EXPECT_EQ(missing[2].substr(0, 8), "sprintf(") << "the numbered text";
    EXPECT_EQ(missing.back(), "box_move(-2145976256,122,6,198,30)") << "resized, not recreated";
    EXPECT_EQ(frame(0, 0), Log{"animate"}) << "told once";
    // Plugging the controller back in restores the usual header. The rectangle is the same as
    // before because the width recorder gives 61 for any text.
    write_u8(rdram(), game::g_controller_states.address + 16, 1);
    EXPECT_EQ(frame(0, 0).back(), "box_move(-2145976256,122,6,198,30)");
}

TEST_F(OptionsPage, TheSetUpCountsEnabledEntriesFitsTheRowsAndStartsOnTheFirstEnabledEntry) {
    // Disabling 0 and 1 moves the starting cursor to 2. Disabling 4, behind the cursor's start,
    // affects the count alone: 14 - 3 = 11.
    for (std::uint32_t k : {0u, 1u, 4u}) write_u32(rdram(), game::g_options_page_enabled.address + 4 * k, 0);
    race(0);
    const Log log = frame(0, 0);
    // avail = 210 - 2 x 16 - 12 = 166; 166 / 12 = 13 rows fit; 11 enabled.
    EXPECT_EQ(mem_s16(rdram(), game::g_options_page_count.address), 11);
    // The smaller of the rows that fit, 13, and the enabled entries, 11.
    EXPECT_EQ(mem_s16(rdram(), game::g_options_page_rows.address), 11);
    EXPECT_EQ(cursor(), 2);
    EXPECT_EQ(top(), 0) << "the set-up's top, then the frame's scroll (2 - 5 clamps at 0)";
    EXPECT_EQ(mem_u8(rdram(), game::g_settings_sync_flag.address), 1);
    const std::vector<std::string> expected_tail{"box(40,38,280,178,176,0,0,0)", "group(0,0,-2146341520,1)",
                                                 "clear_input", "animate"};
    // Must stop the test here when the log is too short, because the next check steps four entries
    // back from its end.
    ASSERT_GE(log.size(), expected_tail.size());
    // Rows start at 42 and 11 x 12 = 132 brings them to 174. The box reaches 4 beyond at both
    // ends, which gives the 38 and 178 in the call. The calls before these four are not compared.
    EXPECT_EQ(Log(log.end() - 4, log.end()), expected_tail) << "list box: y0 = 2 x 16 + 10, 11 rows of 12";
    EXPECT_EQ(mem_u8(rdram(), game::g_options_page_built.address), 1);
}

}  // namespace
}  // namespace options_page_test
