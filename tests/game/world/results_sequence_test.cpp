// The end-of-race sequence against recording fakes of every neighbour: the first frame for each
// game type, the state transitions as a table, the frame boxes each state builds and frees, and
// the lap recording kept in memory when no save menu is offered.
#include "game/world/results_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/core_services/player_records.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "tests/game/world/player_saves.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace results_sequence_test {
namespace {

using runtime::mem_s32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// These are the guest addresses of the sequence's own state. The box addresses are arrays of
// words, and kChanged and kNamePending hold one byte per player.
constexpr std::uint32_t kState = 0x80140B20u;
constexpr std::uint32_t kDone = 0x801148A4u;
constexpr std::uint32_t kGroup = 0x801148CCu;
constexpr std::uint32_t kPlayerBoxes = 0x80149418u;
constexpr std::uint32_t kCodeBox = 0x80146208u;
constexpr std::uint32_t kPakBoxes = 0x80149798u;
constexpr std::uint32_t kPageBoxes = 0x80149778u;
constexpr std::uint32_t kChanged = 0x80142694u;
constexpr std::uint32_t kNamePending = 0x80143F18u;
constexpr std::uint32_t kCodePending = 0x80143CE8u;
constexpr std::uint32_t kRecording = 0x80140800u;
constexpr std::uint32_t kSaveRecord = 0x801461A8u;
constexpr std::uint32_t kOffer = 0x801148E4u;
constexpr std::uint32_t kPage = 0x801148D0u;
constexpr std::uint32_t kPanels = 0x801148E8u;
constexpr std::uint32_t kAbort = 0x80157244u;

// Prints a word as signed, so that negative coordinates would be readable in the log.
std::string number(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }

// Runs the sequence with two players and two views. frame() performs one update, enter() switches
// the state directly, and both return the calls made during that step. Box addresses are handed
// out in a running order, so a test can tell from the log which box was freed.
class ResultsSequence : public ::testing::Test {
protected:
    ResultsSequence() {
        test_support::GuestMachine::register_rows(game::results_sequence_rows());
        // These neighbours are logged by name alone, without arguments, so a test looks for the
        // bare word.
        for (const auto& [name, address] : std::vector<std::pair<std::string, std::uint32_t>>{
                 {"evaluate-type", game::routine::track_lighting_setup},
                 {"progress", game::routine::progress_count_compute},
                 {"names", game::routine::results_name_entry_prepare},
                 {"page", game::routine::results_page_build},
                 {"pakmenu", game::routine::results_pak_save_menu_update},
                 {"post", game::routine::sound_cmd_post},
                 {"level", game::routine::sound_cmd_post_level},
                 {"flush", game::routine::pak_notes_flush_all},
                 {"clear", game::routine::players_clear_input},
                 {"groupfree", game::routine::sprite_desc_group_free},
                 {"unload", game::routine::resource_unload_id},
                 {"memcpy", game::routine::memcpy},
                 {"series", game::routine::series_race_record},
                 {"code", game::routine::series_code_generate}})
            calls_.add(name, address);
        calls_.add("recv", game::os::kRecvMesg);
        calls_.add("send", game::os::kSendMesg);
        calls_.add("alloc", game::routine::sound_cmd_alloc).returns({0x80290000u});
        // Answer 0 means that no record row changed, the starting point for each test that does
        // not set its own answer.
        calls_.add("compare", game::routine::mem_compare).returns({0});
        calls_.add("pakcheck", game::routine::controller_pak_check, 2);
        calls_.add("adjust", game::routine::menu_sound_adjust);
        calls_.add("choice", game::routine::menu_sound_choice);
        // The state timer has not run out unless a test says so, which keeps a state from moving
        // on by itself.
        calls_.add("expired", game::routine::frame_timer_expired).returns({0});
        // The duration is a float in register f12, logged as a whole number.
        calls_.add("timer", game::routine::frame_timer_start, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "timer(" + std::to_string(static_cast<int>(runtime::fpr_float(*ctx, 12))) + ")";
        });
        calls_.add("box", game::routine::ui_box_create, [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            std::string text = "box(";
            for (int i = 0; i < 5; ++i) text += number(runtime::arg_u32(rdram, ctx, i)) + (i < 4 ? "," : ")");
            // Each box gets an address 0x100 after the one before, counted over the whole test and
            // not per call. The free fake turns it back into the number: 0x80295200 is logged as
            // free(2).
            runtime::return_u32(ctx, 0x80295000u + 0x100 * boxes_++);
            return text;
        });
        calls_.add("free", game::routine::ui_box_free, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "free(" + std::to_string((runtime::arg_u32(rdram, ctx, 0) - 0x80295000u) / 0x100) + ")";
        });
        calls_.add("group", game::routine::sprite_desc_group_create).returns({0x80296000u});
        calls_.add("font", game::routine::font_select, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "font(" + std::to_string(static_cast<std::int32_t>(ctx->r[runtime::kS2])) + ")";
        });
        calls_.add("width", game::routine::text_width).returns({41});
        calls_.add("height", game::routine::text_line_height).returns({10});
        calls_.add("status", game::routine::results_pak_port_status, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "status(" + std::to_string(ctx->r[runtime::kFp]) + ")";
        });
        // The player number is passed in register s0, which the sequence therefore has to set for
        // this call.
        calls_.add("entry", game::routine::results_name_entry_update, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "entry(" + std::to_string(ctx->r[runtime::kS0]) + ")";
        });
        // Stands in for the packed copy of the recording; the state tests look for this address in
        // kSaveRecord.
        calls_.add("deflate", game::routine::buffer_deflate_store, 2).returns({0x80297000u});
        calls_.add("savefile", game::routine::save_file_create, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "savefile(" + std::to_string(runtime::arg_u32(rdram, ctx, 3)) + ")";
        });
        saves_.players(2, true);
        write_u16(rdram(), game::g_view_count.address, 2);
        // Panels for two views: player p at (10 + 100p, 20), 80 x 40.
        for (std::uint32_t p = 0; p < 4; ++p) {
            // The entries for two views begin 48 bytes into the panel table and take 12 bytes
            // each: x, y, width and height as 16-bit values. Player 1's panel is 110, 20, 80, 40,
            // so its box runs from (110,20) to (190,60).
            const std::uint32_t entry = kPanels + 48 + 12 * p;
            write_u16(rdram(), entry, static_cast<std::uint16_t>(10 + 100 * p));
            write_u16(rdram(), entry + 2, 20);
            write_u16(rdram(), entry + 4, 80);
            write_u16(rdram(), entry + 6, 40);
        }
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void type(std::int32_t t) { write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(t)); }
    std::int32_t state() { return mem_s32(rdram(), kState); }
    // The routine run once per frame is registered under the name billboard_render.
    Log frame() {
        calls_.clear();
        machine_.call().call(game::routine::billboard_render);
        return calls_.log();
    }
    // The new state is passed in register s2. Entering 0 closes the sequence, and the tests also
    // use it to free the boxes left by an earlier case.
    Log enter(std::int32_t s) {
        calls_.clear();
        machine_.ctx().r[runtime::kS2] = static_cast<std::uint64_t>(s);
        machine_.call().call(game::routine::func_800F1210);
        return calls_.log();
    }
    // Compares whole entries, so a call logged with arguments is found only with the same
    // arguments.
    bool has(const Log& log, const std::string& call) { return std::find(log.begin(), log.end(), call) != log.end(); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    PlayerSaves saves_{machine_.rdram()};
    std::uint32_t boxes_ = 0;
};

TEST_F(ResultsSequence, TheFirstFrameClosesAtOnceForTheTypesWithoutNamesWhenNothingChanged) {
    for (std::int32_t t : {1, 4, 5, 6}) {
        type(t);
        // Cleared for each type, so that the request checked below comes from this pass and not
        // from the one before.
        write_u32(rdram(), game::g_game_mode_request.address, 0);
        const Log log = frame();
        // The byte is back at 0 after closing, ready for the next race's first frame.
        EXPECT_EQ(mem_u8(rdram(), kDone), 0) << t;
        EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_request.address), 0x00800000u) << t;
        EXPECT_EQ(state(), 0) << t;
        EXPECT_TRUE(has(log, "evaluate-type")) << t;
        EXPECT_FALSE(has(log, "names")) << t;
        EXPECT_FALSE(has(log, "group")) << t;
        // The saves are written before anything is shown.
        const auto at = [&](const std::string& call) { return std::find(log.begin(), log.end(), call) - log.begin(); };
        // A call missing from the log gets the position after the last entry, so a missing call on
        // the left fails the comparison.
        EXPECT_LT(at("evaluate-type"), at("pakcheck(1,0)"));
        EXPECT_LT(at("pakcheck(1,0)"), at("flush"));
    }
}

TEST_F(ResultsSequence, TheFirstStateFollowsTheChangedRowsTheSeriesCodeAndTheGameType) {
    struct Case {
        std::int32_t type;
        std::uint32_t compare;  // mem_compare's answer: non-zero = a row changed
        std::int32_t first;
    };
    // With nothing changed the types 0, 2 and 3 go to the names in state 3. A changed row leads to
    // the notices in state 1, even for type 5, which otherwise closes at once.
    for (const Case& c : {Case{0, 0, 3}, Case{2, 0, 3}, Case{3, 0, 3}, Case{0, 1, 1}, Case{5, 1, 1}}) {
        type(c.type);
        // State and done byte return to their values before the first frame, since the evaluation
        // sets both.
        write_u32(rdram(), kState, 0);
        write_u8(rdram(), kDone, 0);
        calls_["compare"].returns({c.compare});
        machine_.call().call(game::routine::race_results_evaluate);
        EXPECT_EQ(state(), c.first) << c.type;
        EXPECT_EQ(mem_u8(rdram(), kDone), 1);
        // Closes the state that was just opened, so the next case starts without boxes.
        enter(0);
    }
}

TEST_F(ResultsSequence, EnteringAStateBuildsItsBoxesAndLeavingItFreesThem) {
    type(0);
    // State 3 makes one box per player from the panels: x 10 + 80 = 90 and y 20 + 40 = 60 give the
    // far corner of player 0's.
    EXPECT_EQ(enter(3), (Log{"box(10,20,90,60,176)", "box(110,20,190,60,176)", "timer(600)", "group"}));
    EXPECT_EQ(enter(3), Log{});  // the current state: nothing changes
    // The old group and boxes are released before the new ones are made. State 2 needs a single
    // box, which becomes number 2 in the running count.
    EXPECT_EQ(enter(2), (Log{"groupfree", "free(0)", "free(1)", "box(83,70,237,136,192)", "timer(600)", "group"}));
    // State 4 sizes its title box from the measured text and then makes two boxes below it. It
    // asks for the status of all four ports before the group is created, so the menu starts with
    // current values.
    EXPECT_EQ(enter(4), (Log{"groupfree",
                             "free(2)",
                             "recv",
                             "font(13)",
                             "send",
                             "width",
                             "height",
                             "box(132,6,188,24,176)",
                             "recv",
                             "font(10)",
                             "send",
                             "height",
                             "box(91,51,229,89,176)",
                             "recv",
                             "font(10)",
                             "send",
                             "height",
                             "box(91,106,229,164,176)",
                             "timer(600)",
                             "status(0)",
                             "status(1)",
                             "status(2)",
                             "status(3)",
                             "group"}));
    // State 5 builds the page's contents before its boxes and waits on a timer of 15, where the
    // states above use 600.
    EXPECT_EQ(enter(5), (Log{"groupfree", "free(3)", "free(4)", "free(5)", "page", "recv", "font(13)", "send", "width",
                             "height", "box(132,6,188,24,176)", "box(8,75,312,200,176)", "timer(15)", "group"}));
    EXPECT_EQ(mem_u8(rdram(), kPage), 0);
    const Log close = enter(0);
    EXPECT_EQ(close, (Log{"groupfree", "free(6)", "free(7)"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_request.address), 0x00800000u);
    // The box words must be zero after closing; an address left behind would refer to a box that
    // has already been freed.
    for (std::uint32_t word : {kCodeBox, kPlayerBoxes, kPlayerBoxes + 4, kPageBoxes, kPageBoxes + 4, kPakBoxes,
                               kPakBoxes + 4, kPakBoxes + 8})
        EXPECT_EQ(mem_u32(rdram(), word), 0u);
    EXPECT_EQ(mem_u32(rdram(), kGroup), 0u);
}

TEST_F(ResultsSequence, TheStatesMoveOnAsTheTableSays) {
    struct Case {
        const char* what;
        std::int32_t type;
        std::int32_t from;
        std::uint32_t pressed;  // player 1's pressed word, and the any-port word in state 5
        std::uint32_t expired;
        bool code;
        bool recording;
        bool offer;
        std::int8_t page;
        std::int32_t to;
    };
    // Each row starts in one state with the inputs given and names the state after a single frame.
    // The rows without press or timeout in state 3 move on because no name is pending.
    const Case cases[] = {
        {"notices read, code due", 0, 1, 0x1, 0, true, false, false, 0, 2},
        {"notices read, names follow", 0, 1, 0x2, 0, false, false, false, 0, 3},
        {"notices time out, type 4", 4, 1, 0, 1, false, false, false, 0, 0},
        {"notices unread", 0, 1, 0x4, 0, false, false, false, 0, 1},
        {"code read", 3, 2, 0x1, 0, true, false, false, 0, 3},
        {"code times out", 3, 2, 0, 1, true, false, false, 0, 3},
        {"names done, type 0", 0, 3, 0, 0, false, false, false, 0, 5},
        {"names done, recording offered", 2, 3, 0, 0, false, true, true, 0, 4},
        {"names done, recording kept", 2, 3, 0, 0, false, true, false, 0, 5},
        {"page confirmed", 0, 5, 0x1, 0, false, false, false, 0, 0},
        {"page 0 times out", 0, 5, 0, 1, false, false, false, 0, 5},
        {"page 1 times out", 0, 5, 0, 1, false, false, false, 1, 0},
        {"time trial page times out", 2, 5, 0, 1, false, false, false, 2, 0},
        {"page waits", 0, 5, 0, 0, false, false, false, 0, 5},
    };
    for (const Case& c : cases) {
        // Closes what the previous case left open. The flags are set after this, since closing
        // resets the done byte.
        enter(0);
        type(c.type);
        // With the evaluation marked as done, the frame goes straight to the state's own work and
        // does not choose a first state again.
        write_u8(rdram(), kDone, 1);
        write_u8(rdram(), kCodePending, c.code ? 1 : 0);
        write_u32(rdram(), kRecording, c.recording ? 0x80298000u : 0);
        write_u8(rdram(), kOffer, c.offer ? 1 : 0);
        for (std::uint32_t p = 0; p < 2; ++p) {
            // Player 1 alone has a notice to read, so a press by this player is enough to finish
            // state 1.
            write_u8(rdram(), kChanged + p, p == 1 ? 1 : 0);
            write_u8(rdram(), kNamePending + p, 0);
        }
        enter(c.from);
        // Written after the state is entered, because entering state 5 chooses the page itself.
        write_u8(rdram(), kPage, static_cast<std::uint8_t>(c.page));
        write_u32(rdram(), game::player_record(1) + game::player_field::kPressed, c.pressed);
        write_u32(rdram(), game::g_menu_buttons_pressed.address, c.pressed);
        calls_["expired"].returns({c.expired});
        const Log log = frame();
        EXPECT_EQ(state(), c.to) << c.what;
        // The state does not change when page 0 times out, so the turn to page 1 is checked
        // separately.
        if (c.from == 5 && c.to == 5 && c.expired) {
            EXPECT_EQ(mem_u8(rdram(), kPage), 1) << c.what;
        }
        // Without the offer the recording is packed and kept in memory at once, and the word for
        // the waiting recording is cleared again.
        if (c.recording && !c.offer) {
            EXPECT_TRUE(has(log, "savefile(1)")) << c.what;
            EXPECT_EQ(mem_u32(rdram(), kSaveRecord), 0u) << c.what;
        }
        // With the offer the packed copy stays in kSaveRecord, where the save menu of state 4
        // finds it.
        if (c.recording && c.offer) {
            EXPECT_EQ(mem_u32(rdram(), kSaveRecord), 0x80297000u) << c.what;
        }
    }
}

TEST_F(ResultsSequence, OnlyFlaggedPlayersKeepTheirNoticeAndAPendingNameIsEnteredWithThePlayerInS0) {
    type(0);
    write_u8(rdram(), kDone, 1);
    write_u8(rdram(), kChanged + 1, 1);
    enter(1);
    Log log = frame();
    // State 1 makes a box for both players, and the first frame frees the one of player 0, whose
    // byte in kChanged is 0. Player 1 has not pressed anything, so that notice and the state
    // remain.
    EXPECT_TRUE(has(log, "free(0)"));
    EXPECT_FALSE(has(log, "free(1)"));
    EXPECT_EQ(state(), 1);
    enter(0);
    // Closing cleared the byte, and without it the next frame would evaluate the race again.
    write_u8(rdram(), kDone, 1);
    write_u8(rdram(), kNamePending + 1, 1);
    enter(3);
    // Register s0 belongs to the caller under the MIPS calling convention. The sequence uses it to
    // pass player 1 to the name entry, so it must put the 99 back before returning.
    machine_.ctx().r[runtime::kS0] = 99;
    log = frame();
    EXPECT_TRUE(has(log, "entry(1)"));
    EXPECT_EQ(machine_.ctx().r[runtime::kS0], 99u);
    EXPECT_EQ(state(), 3);
}

TEST_F(ResultsSequence, TheLeftAndRightButtonsTurnThePageExceptInTheTimeTrial) {
    type(0);
    write_u8(rdram(), kDone, 1);
    enter(5);
    write_u32(rdram(), game::g_menu_buttons_pressed.address, 0x2000);
    // Turning the page plays the menu sound, rebuilds the contents and restarts the timer, so the
    // new page gets its full time.
    EXPECT_EQ(frame(), (Log{"adjust", "page", "timer(15)"}));
    EXPECT_EQ(mem_u8(rdram(), kPage), 1);
    // The pressed word is still set, so this frame turns the page again, from 1 back to 0.
    frame();
    EXPECT_EQ(mem_u8(rdram(), kPage), 0);
    enter(0);
    type(2);
    enter(5);
    // The time trial has a page of its own, number 2. The same button leaves both the page and the
    // state as they are.
    EXPECT_EQ(mem_u8(rdram(), kPage), 2);
    frame();
    EXPECT_EQ(mem_u8(rdram(), kPage), 2);
    EXPECT_EQ(state(), 5);
}

TEST_F(ResultsSequence, AnAbortClosesFromAnyState) {
    type(0);
    write_u8(rdram(), kDone, 1);
    enter(4);
    // No button is pressed and the timer has not run out, so the closing comes from this byte
    // alone. State 4 serves as the example.
    write_u8(rdram(), kAbort, 1);
    frame();
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_request.address), 0x00800000u);
}

}  // namespace
}  // namespace results_sequence_test
}  // namespace world_test
