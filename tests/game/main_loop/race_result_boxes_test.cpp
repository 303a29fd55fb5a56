// Result and message boxes over scripted view states: the boxes made once and where, the texts
// each format receives (formats here print their arguments between bars), the centre box only
// once every view has finished, a full box table that leaves the words 0 and still draws, the
// message box that leaves a view whose port reports a rumble pak, and the font switch of a
// message wider than the views leave.
#include "game/main_loop/race_result_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/pak_port_records.h"
#include "game/core_services/player_records.h"
#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/race_display_views.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "game/ui/save_entry_records.h"
#include "tests/game/main_loop/race_display_machine.h"

namespace main_loop_test::race_result_box_cases {
namespace {

using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;

// Guest memory for the four players' save contexts, 0x100 bytes apart.
constexpr std::uint32_t kProfiles = 0x80260000u;

// Address of entry k in the box table, whose entries are 32 bytes long. The scripted box routine
// returns these addresses, so a test can tell from a stored word which creation it came from.
std::uint32_t box(std::uint32_t k) { return game::g_ui_box_table.address + 32 * k; }
// Formats a word as the call recorder does, as a signed number; guest addresses from 0x80000000 up
// come out negative.
std::string word(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }

// Runs the box and text routines with the real formatter but with scripted box creation and
// recorded text. Game memory lasts through a test while the logs are cleared between frames, so a
// second run shows what a routine does when its boxes already exist.
class ResultBoxes : public ::testing::Test {
protected:
    ResultBoxes() {
        test_support::GuestMachine::register_rows(game::race_result_box_rows());
        test_support::GuestMachine::register_rows(game::formatted_output_rows());
        m_.per_view_table(game::kViewResultPlaces, 0);
        m_.per_view_table(game::kViewMessagePlaces, 1000);
        m_.calls().add("box", game::routine::ui_box_create, 8);
        // Replaces the box routine's result: successive calls return boxes 0, 1, 2 and so on, or 0
        // once full_ is set, which is how a full table is reported. next_box_ is not reset between
        // frames, so box numbers count over the whole test.
        m_.calls().on("box", [this](std::uint8_t*, runtime::GuestCpuContext* c) {
            runtime::return_u32(c, full_ ? 0 : box(next_box_++));
        });
        m_.calls().add("colours", game::routine::ui_box_set_colors, 3);
        m_.calls().add("free", game::routine::ui_box_free, 1);
        TestTextBank bank(rdram());
        bank.message(130, "PTS");
        bank.message(198, "%d%s");
        bank.message(199, "WIN %s");
        bank.message(200, "CPU WINS");
        bank.message(201, "NUMBER %d");
        bank.message(207, "OUT");
        bank.message(208, "TIME");
        bank.message(214, "NO TIME");
        bank.group(55, 0);
        bank.group(56, 6);
        bank.choices({"st", "nd", "rd", "th", "th", "th"});
        // The leading digit names the game type that picked the format, and the bars separate the
        // arguments, so one string shows the format chosen as well as the order and value of what
        // went into it.
        place_string(rdram(), game::kResultTypeFourFormat, "4|%s|%d|%s");
        place_string(rdram(), game::kResultNoTimeFormat, "5|%s|%s");
        place_string(rdram(), game::kResultTimeFormat, "5|%s|%s|%d|%d|%d");
        place_string(rdram(), game::kResultTypeSixFormat, "6|%s|%d|%s");
        // Plain %d fields do not pad: 61.25 seconds prints as 1:1.250, and 5 seconds as 5 instead
        // of 05.
        place_string(rdram(), game::kResultLapTimeFormat, "%s %d:%d.%d");
        place_string(rdram(), game::kResultLineFormat, "%s|%s|%s");
        for (std::uint32_t p = 0; p < 4; ++p) {
            // A name is reached in two steps: the player record points to the save context, whose
            // first word points to the entry 8 bytes further on, and the name lies inside that
            // entry.
            const std::uint32_t link = kProfiles + 0x100 * p;
            write_u32(rdram(), game::player_record(p) + game::player_field::kSaveContext, link);
            write_u32(rdram(), link, link + 8);
            place_string(rdram(), link + 8 + game::save_entry::kName, "P" + std::to_string(p));
            write_u8(rdram(), game::player_record(p) + game::player_field::kIndex, p);
            // Distinct colours 30 to 33 per player, so a drawn text reveals whose colour it used.
            write_u32(rdram(), game::g_player_colour_index.address + 4 * p, 30 + p);
        }
        // The lap target. finish() stores 3 completed laps to match it, and tests lower a vehicle
        // to 2 to make it fall short.
        runtime::write_u16(rdram(), game::g_race_laps.address, 3);
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    // Passes the descriptor's address as the first argument and hands back the routine's result,
    // which the message routines use to say whether their group goes on (1) or ends (0).
    std::uint32_t run(std::uint32_t routine) { return m_.machine().call().u32(kDescriptor).call(routine); }
    std::vector<std::string> calls_named(const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& call : m_.calls().log()) {
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        }
        return found;
    }
    // Puts a vehicle in the finished state at the lap target. place counts from 0, so 1 is shown
    // as 2nd.
    void finish(std::uint32_t vehicle, std::int32_t place, float time) {
        m_.finished(vehicle, true);
        write_u8(rdram(), game::vehicle_record(vehicle) + game::vehicle::kResultChoice,
                 static_cast<std::uint8_t>(place));
        write_f32(rdram(), game::vehicle_record(vehicle) + game::vehicle::kRaceTime, time);
        write_u8(rdram(), game::vehicle_race_record(vehicle) + game::race::kLapsDone, 3);
    }

    RaceDisplayMachine m_;
    bool full_ = false;
    std::uint32_t next_box_ = 0;
};

TEST_F(ResultBoxes, AFinishedViewGetsOneColouredBoxAndItsResultLine) {
    m_.views(2);
    finish(1, 1, 125.5f);
    // View 0 has not finished and gets neither box nor text. The box reaches 69 pixels to each
    // side of X = 210, giving 141 and 279, and e + 4 = 19 above and below Y = 41, giving 22 and
    // 60.
    EXPECT_EQ(run(game::routine::race_result_boxes_draw), 1u);
    // View 1 of two: X = 210, Y = 41; e = 3 x 10 / 2 = 15.
    EXPECT_EQ(calls_named("box"), (std::vector<std::string>{"box(141,22,279,60,192,0,16,1)"}));
    // The colour table holds two words per view, so view 1's pair starts at byte 8.
    EXPECT_EQ(calls_named("colours"),
              (std::vector<std::string>{"colours(" + word(box(0)) + "," + word(game::kViewResultColours + 8) + "," +
                                        word(game::kViewResultColours + 12) + ")"}));
    // The stored box address is what marks the view's box as made; the second run below relies on
    // it.
    EXPECT_EQ(mem_u32(rdram(), game::g_race_hud_view_words.address + 4), box(0));
    // 125.5 s: minutes 2, seconds 5, thousandths 500.
    EXPECT_EQ(m_.text().drawn(), (std::vector<DrawnText>{{10, 1, 1, 1, 0.0f, -1.0f, 210, 41, "P1|2nd|TIME 2:5.500"}}));
    // The text depth has to be back at -1 at the end, or texts drawn later would inherit the depth
    // 0 used here.
    EXPECT_EQ(m_.text().calls().back(), "depth -1.000000");
    // Later frames draw the text again and make no box.
    m_.clear();
    run(game::routine::race_result_boxes_draw);
    EXPECT_TRUE(calls_named("box").empty());
    EXPECT_EQ(m_.text().drawn().size(), 1u);
}

TEST_F(ResultBoxes, EachGameTypeFormatsItsOwnResult) {
    finish(0, 0, 61.25f);
    struct Row {
        std::uint32_t type;
        std::uint8_t timed;
        const char* shown;
    };
    write_u32(rdram(), game::g_vehicle_event_records.address + 0x14, 77);
    // 0xFE must be read as a signed byte, so the type 6 row shows -2 and not 254.
    write_u8(rdram(), game::vehicle_record(0) + game::vehicle::kTypeSixCount, 0xFE);
    // For type 5 the byte at g_vehicle_laps_done decides between the two formats: nonzero prints
    // the time, zero the words NO TIME. Type 0 goes through the general line with place and lap
    // time.
    for (const Row& row : {Row{4, 0, "4|P0|77|PTS"}, Row{5, 1, "5|P0|TIME|1|1|250"}, Row{5, 0, "5|P0|NO TIME"},
                           Row{6, 0, "6|P0|-2|PTS"}, Row{0, 0, "P0|1st|TIME 1:1.250"}}) {
        SCOPED_TRACE(row.shown);
        m_.clear();
        write_u32(rdram(), game::g_game_type.address, row.type);
        write_u8(rdram(), game::g_vehicle_laps_done.address, row.timed);
        run(game::routine::race_result_boxes_draw);
        // An ASSERT, because the next line indexes the first text and would read past an empty
        // list.
        ASSERT_EQ(m_.text().drawn().size(), 1u);
        EXPECT_EQ(m_.text().drawn()[0].text, row.shown);
    }
    // A vehicle that has not completed the lap target shows message 207.
    m_.clear();
    // This case depends on the last row having left the game type at 0, whose line reports the
    // missed lap target.
    write_u8(rdram(), game::vehicle_race_record(0) + game::race::kLapsDone, 2);
    run(game::routine::race_result_boxes_draw);
    EXPECT_EQ(m_.text().drawn()[0].text, "P0|1st|OUT");
}

TEST_F(ResultBoxes, TheCentreBoxWaitsForEveryViewAndWithFourViewsTheLowerResultsSitLower) {
    m_.views(4);
    for (std::uint32_t v = 0; v < 3; ++v) finish(v, static_cast<std::int32_t>(v), 10.0f);
    run(game::routine::race_result_boxes_draw);
    EXPECT_EQ(calls_named("box").size(), 3u);
    // View 2 has Y = 80 + 2, and with four views its result moves down by 12. Index 2 is view 2's
    // text because no centre text comes first yet.
    EXPECT_EQ(m_.text().drawn()[2].y, 80 + 2 + 12);
    m_.clear();
    finish(3, 3, 10.0f);
    // The first byte of the finish order names the winner, vehicle 2, whose player name then
    // appears in the centre text.
    write_u8(rdram(), static_cast<std::uint32_t>(game::g_finish_order.address), 2);
    run(game::routine::race_result_boxes_draw);
    // Centre box from (91, 106 - 5) to (229, 114 + 5); then view 3's box.
    EXPECT_EQ(calls_named("box"),
              (std::vector<std::string>{"box(91,101,229,119,192,0,0,1)", "box(361,76,499,114,192,0,48,1)"}));
    // The centre box is the fourth one made and has a word of its own, apart from the views'
    // words.
    EXPECT_EQ(mem_u32(rdram(), game::g_race_hud_word.address), box(3));
    EXPECT_EQ(m_.text().drawn().front(), (DrawnText{10, 22, 1, 1, 0.0f, -1.0f, 160, 110, "WIN P2"}));
    // A computer driver's win and a result number.
    struct Row {
        std::uint8_t kind;
        std::uint32_t number;
        const char* shown;
    };
    // The second row sets the kind back to 0, so the number alone replaces the winner's name. It
    // is stored from 0 and shown one higher: 4 becomes 5.
    for (const Row& row : {Row{1, 0, "CPU WINS"}, Row{0, 4, "NUMBER 5"}}) {
        m_.clear();
        write_u8(rdram(), game::vehicle_race_record(2) + game::race::kDriverKind, row.kind);
        write_u32(rdram(), game::g_result_number.address, row.number);
        run(game::routine::race_result_boxes_draw);
        EXPECT_EQ(m_.text().drawn().front().text, row.shown);
    }
    // With one view there is never a centre box.
    m_.clear();
    m_.views(1);
    run(game::routine::race_result_boxes_draw);
    EXPECT_EQ(m_.text().drawn().size(), 1u);
}

TEST_F(ResultBoxes, UnderTheFirstFinishRuleOnlyViewsAtTheLapTargetShow) {
    m_.views(2);
    // With this flag set, view 1 counts as finished but fell short of the lap target, so it shows
    // nothing. Without the flag it would show the OUT line.
    write_u8(rdram(), game::g_race_skip_ready_test.address, 1);
    finish(0, 0, 10.0f);
    finish(1, 1, 10.0f);
    write_u8(rdram(), game::vehicle_race_record(1) + game::race::kLapsDone, 2);
    run(game::routine::race_result_boxes_draw);
    // The centre box shows (view 0 reached the target); view 1's result does not.
    EXPECT_EQ(calls_named("box").size(), 2u);
    EXPECT_EQ(m_.text().drawn().size(), 2u);
}

TEST_F(ResultBoxes, AFullBoxTableLeavesTheWordsEmptyAndTheTextsDrawn) {
    full_ = true;
    finish(0, 0, 10.0f);
    run(game::routine::race_result_boxes_draw);
    // The word stays 0, so no box address is kept, and the colour routine must not be called with
    // a null box.
    EXPECT_EQ(mem_u32(rdram(), game::g_race_hud_view_words.address), 0u);
    EXPECT_TRUE(calls_named("colours").empty());
    EXPECT_EQ(m_.text().drawn().size(), 1u);
}

TEST_F(ResultBoxes, MessageBoxesFollowEachPortsRumblePakAndEndWithTheRace) {
    m_.views(3);
    m_.mode(game::kModeRaceIntro);
    TestTextBank bank(rdram());
    // Six characters of 8 pixels each; half of that, 24, goes into the box's left and right edges.
    bank.message(226, "NO PAK");  // 48 wide
    for (std::uint32_t p = 0; p < 3; ++p) write_u8(rdram(), game::player_record(p) + game::player_field::kPort, p);
    // View 2 gets no box because its port number has no controller, and view 1 gets none because
    // its port reports a pak. Just view 0 is left.
    write_u8(rdram(), game::player_record(2) + game::player_field::kPort, 5);  // no controller
    write_u8(rdram(), game::port_record(1) + game::port_field::kRumblePak, 1);
    m_.descriptor(game::routine::view_message_boxes_update, 0);
    EXPECT_EQ(run(game::routine::view_message_boxes_update), 1u);
    // View 0 of three: X = 1300, Y = 60: from (1300 - 24 - 8, 60 - 5 - 4).
    EXPECT_EQ(calls_named("box"), (std::vector<std::string>{"box(1268,51,1332,69,255,0,0,1)"}));
    EXPECT_EQ(calls_named("colours").size(), 1u);
    m_.descriptor(game::routine::view_message_texts_draw, 0);
    EXPECT_EQ(run(game::routine::view_message_texts_draw), 1u);
    // The colour 30 is player 0's entry in the colour table, and the position is the view's own,
    // not the box's corner.
    EXPECT_EQ(m_.text().drawn(), (std::vector<DrawnText>{{11, 30, 1, 1, -1.0f, -1.0f, 1300, 60, "NO PAK"}}));

    // Port 0 reports a rumble pak: its box goes; a paused race state takes every box away too.
    m_.clear();
    // The two ports swap roles within one update: view 0's box is freed and its word cleared,
    // while view 1 gets a box for the first time, the second one made in this test.
    write_u8(rdram(), game::port_record(0) + game::port_field::kRumblePak, 1);
    write_u8(rdram(), game::port_record(1) + game::port_field::kRumblePak, 0);
    run(game::routine::view_message_boxes_update);
    EXPECT_EQ(calls_named("free"), (std::vector<std::string>{"free(" + word(box(0)) + ")"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_race_hud_view_words.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_race_hud_view_words.address + 4), box(1));

    // In the race mode both routines end their group.
    m_.clear();
    m_.mode(game::kModeRace);
    m_.descriptor(game::routine::view_message_boxes_update, 0);
    EXPECT_EQ(run(game::routine::view_message_boxes_update), 0u);
    EXPECT_EQ(mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate), 0u);
    EXPECT_EQ(runtime::mem_u8(rdram(), kDescriptor + game::sprite_desc::kHidden), 1);
    // View 1's box was the only one left, so ending the group must free exactly one. A box left
    // behind would keep its table entry in use.
    EXPECT_EQ(calls_named("free").size(), 1u);
    m_.descriptor(game::routine::view_message_texts_draw, 0);
    EXPECT_EQ(run(game::routine::view_message_texts_draw), 0u);
    // The text routine clears its own update routine; the descriptor was set up again for it, so
    // this is not left over from the box routine.
    EXPECT_EQ(mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate), 0u);
    EXPECT_TRUE(m_.text().drawn().empty());
}

TEST_F(ResultBoxes, AMessageWiderThanTheViewsLeaveSwitchesToTheSmallerFont) {
    m_.mode(game::kModeRaceIntro);
    struct Row {
        std::int16_t views;
        // Message length in characters. At 8 pixels each, two views still take 31 (248) but not 32
        // (256), one view takes 32 (256) but not 42 (336), and four views take 21 (168) but not 22
        // (176).
        std::size_t characters;
        std::int32_t font;
    };
    for (const Row& row :
         {Row{2, 31, 11}, Row{2, 32, 12}, Row{1, 32, 11}, Row{1, 42, 12}, Row{4, 21, 11}, Row{4, 22, 12}}) {
        SCOPED_TRACE(std::to_string(row.views) + " views, " + std::to_string(row.characters));
        m_.clear();
        m_.views(row.views);
        TestTextBank bank(rdram());
        bank.message(226, std::string(row.characters, 'M'));
        m_.descriptor(game::routine::view_message_texts_draw, 0);
        run(game::routine::view_message_texts_draw);
        // Stops the test when nothing was drawn, since the next line reads the first text.
        ASSERT_FALSE(m_.text().drawn().empty());
        EXPECT_EQ(m_.text().drawn()[0].font, row.font);
    }
}

}  // namespace
}  // namespace main_loop_test::race_result_box_cases
