// The race clock, the split times and the places through the recording text library: the
// figures worked out by hand from the times (no wrap of the split's tens of minutes, the clock's
// wrap at six), the fixed cells measured from the fake's widths ('8' and ':' each 8 pixels, ':'
// 3 without fixed width: cells 9 and 4, half cell 6), the fade of the last three seconds, the
// countdown held outside race state 0, and the panels placed, sized and faded per view count.
#include "game/main_loop/race_time_panels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/race_display_views.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/main_loop/race_display_machine.h"

namespace main_loop_test::race_time_panel_cases {
namespace {

using runtime::mem_f32;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;

// Sets up a running race with times and laps switched on, the state in which clock, splits and
// places are all drawn. Tests then switch off one condition at a time. Digit routines are checked
// through the recorded texts, panel routines through the published descriptor.
class RaceTimes : public ::testing::Test {
protected:
    RaceTimes() {
        test_support::GuestMachine::register_rows(game::race_time_panel_rows());
        // In this table and the next, view v of n lies at X = 100 n + 10 v and Y = 20 n + v, the
        // second with 1000 added to X, so a routine that reads the wrong table shows at once. The
        // clock's table depends on the number of views alone: 100 n, 20 n.
        m_.per_view_table(game::kViewSplitPlaces, 0);
        m_.per_view_table(game::kViewPlacePlaces, 1000);
        m_.per_screen_table(game::kRaceClockPlaces, 0);
        m_.mode(game::kModeRace);
        write_u8(rdram(), game::g_hud_show_times.address, 1);
        write_u8(rdram(), game::g_hud_show_laps.address, 1);
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    float show(std::uint32_t view) { return mem_f32(rdram(), game::g_view_split_show.address + 4 * view); }
    // show is the number of seconds the split stays on screen, time the value it displays. Each is
    // an array of floats with one entry per view.
    void split(std::uint32_t view, float show, float time) {
        write_f32(rdram(), game::g_view_split_show.address + 4 * view, show);
        write_f32(rdram(), game::g_view_split_time.address + 4 * view, time);
    }
    // The lit characters (drawn in `colour`) as one string, and the x of each.
    std::string lit(std::int32_t colour, std::vector<std::int32_t>* xs = nullptr) {
        std::string shown;
        for (const DrawnText& d : m_.text().drawn()) {
            if (d.colour != colour) continue;
            shown += d.text;
            if (xs != nullptr) xs->push_back(d.x);
        }
        return shown;
    }

    RaceDisplayMachine m_;
};

TEST_F(RaceTimes, SplitTimesShowMinutesWithoutWrapAndNegativeTimesAsZero) {
    struct Row {
        float time;
        const char* shown;
    };
    // 3723.4567 s is 62 minutes and 3.4567 s, cut to 456 thousandths and not rounded. 6000 s is
    // 100 minutes: the tens digit becomes 10, and the character ten places after '0' is ':'.
    for (const Row& row : {Row{3723.4567f, "62:03.456"}, Row{6000.0f, ":0:00.000"}, Row{-12.5f, "00:00.000"},
                           Row{125.5f, "02:05.500"}}) {
        SCOPED_TRACE(row.shown);
        m_.clear();
        split(0, 5.0f, row.time);
        EXPECT_EQ(m_.run(game::routine::view_split_digits_draw), 1u);
        EXPECT_EQ(lit(22), row.shown);
    }
}

TEST_F(RaceTimes, SplitDigitsSitInFixedCellsEachOverAnUnlitEight) {
    m_.views(2);
    // View 0 has no split running, so the characters found all belong to view 1.
    split(1, 5.0f, 3723.4567f);
    m_.run(game::routine::view_split_digits_draw);
    // View 1 of two: X = 210, Y = 41; start 210 - (6 x 9 + 2 x 4) / 2 = 179.
    std::vector<std::int32_t> xs;
    EXPECT_EQ(lit(22, &xs), "62:03.456");
    // Steps are 9 from digit to digit and 6 into and out of a separator: 188 + 6 = 194 for the ':'
    // and 194 + 6 = 200 for the next digit.
    EXPECT_EQ(xs, (std::vector<std::int32_t>{179, 188, 194, 200, 209, 215, 221, 230, 239}));
    std::vector<std::int32_t> unlit;
    EXPECT_EQ(lit(0, &unlit), "8888888");
    // The same positions without 194 and 215, because the separators have no unlit eight under
    // them.
    EXPECT_EQ(unlit, (std::vector<std::int32_t>{179, 188, 200, 209, 221, 230, 239}));
    for (const DrawnText& d : m_.text().drawn()) {
        EXPECT_EQ(d.y, 41);
        EXPECT_EQ(d.font, 2);
        EXPECT_EQ(d.align_h, 1);
        EXPECT_EQ(d.align_v, 3);
        EXPECT_EQ(d.depth, 0.0f);
    }
    // The text library's state is shared, so the routine must release its lock and put alignment
    // and depth back. Fixed width is left switched on.
    EXPECT_TRUE(m_.text().lock_balanced());
    EXPECT_TRUE(m_.text().fixed_width());
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_h.address), 0);
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_v.address), 3);
    EXPECT_EQ(m_.text().depth(), -1.0f);
}

TEST_F(RaceTimes, SplitCountdownFadesOverTheLastThreeSecondsAndStandsStillOutsideTheRace) {
    write_f32(rdram(), game::g_frame_seconds.address, 0.5f);
    split(0, 2.0f, 10.0f);
    m_.run(game::routine::view_split_digits_draw);
    // The frame's half second is taken off before drawing, so the fade uses 1.5 and not 2.
    EXPECT_EQ(show(0), 1.5f);
    // 255 x 1.5 / 3 = 127.5, drawn at 127.
    for (const DrawnText& d : m_.text().drawn()) EXPECT_EQ(d.alpha, 127.0f);
    // The fade must not leak into later texts, so the alpha is back at -1, the value the texts
    // carry when no fade applies.
    EXPECT_EQ(m_.text().alpha(), -1.0f);

    m_.clear();
    split(0, 4.0f, 10.0f);
    m_.run(game::routine::view_split_digits_draw);
    // Above three seconds no alpha is set at all.
    EXPECT_EQ(show(0), 3.5f);
    for (const DrawnText& d : m_.text().drawn()) EXPECT_EQ(d.alpha, -1.0f);

    m_.clear();
    // In race state 1 the split is still drawn but loses no time.
    write_u32(rdram(), game::g_race_state.address, 1);
    m_.run(game::routine::view_split_digits_draw);
    EXPECT_EQ(show(0), 3.5f);
    EXPECT_EQ(lit(22), "00:10.000");

    // Down to zero: nothing more is drawn.
    m_.clear();
    write_u32(rdram(), game::g_race_state.address, 0);
    // The countdown reaches 0 in this very frame, and the split already disappears in it instead
    // of one frame later.
    split(0, 0.5f, 10.0f);
    m_.run(game::routine::view_split_digits_draw);
    EXPECT_EQ(show(0), 0.0f);
    EXPECT_TRUE(m_.text().drawn().empty());
}

TEST_F(RaceTimes, AFinishedVehicleEndsItsSplitAtOnceAndTheOtherViewsKeepTheirs) {
    m_.views(2);
    split(0, 5.0f, 10.0f);
    split(1, 5.0f, 20.0f);
    m_.finished(0, true);
    m_.run(game::routine::view_split_digits_draw);
    // The remaining time is cleared and not just ignored, so the split cannot come back later.
    // View 1's split is the only one in the lit string.
    EXPECT_EQ(show(0), 0.0f);
    EXPECT_EQ(lit(22), "00:20.000");
}

TEST_F(RaceTimes, NoSplitIsDrawnInTheTimedDemoOrWithTimesOff) {
    split(0, 5.0f, 10.0f);
    m_.mode(game::kModeRace | game::kModeTimedDemo);
    m_.run(game::routine::view_split_digits_draw);
    m_.mode(game::kModeRace);
    write_u8(rdram(), game::g_hud_show_times.address, 0);
    m_.run(game::routine::view_split_digits_draw);
    EXPECT_TRUE(m_.text().drawn().empty());
    // A split that is not drawn is not counted down either; it keeps its 5 seconds through both
    // runs.
    EXPECT_EQ(show(0), 5.0f);
}

TEST_F(RaceTimes, TheRaceClockWrapsItsTensOfMinutesAndShowsHundredths) {
    struct Row {
        float clock;
        const char* shown;
    };
    // 3723.4567 s is 62 minutes, whose tens digit 6 wraps to 0, where the split time above shows
    // 62. Hundredths are cut off, so 59.999 stays 59.99 and does not become a full minute.
    for (const Row& row :
         {Row{754.321f, "12:34.32"}, Row{3723.4567f, "02:03.45"}, Row{59.999f, "00:59.99"}, Row{-3.0f, "00:00.00"}}) {
        SCOPED_TRACE(row.shown);
        m_.clear();
        write_f32(rdram(), game::g_race_clock.address, row.clock);
        EXPECT_EQ(m_.run(game::routine::race_clock_digits_draw), 1u);
        EXPECT_EQ(lit(1), row.shown);
    }
    // One view: X = 100, start 100 - (5 x 9 + 2 x 4) / 2 = 74, font 1.
    std::vector<std::int32_t> xs;
    // Reads the texts of the last row, since nothing has been cleared after the loop. The
    // positions do not depend on the digits shown.
    lit(1, &xs);
    EXPECT_EQ(xs, (std::vector<std::int32_t>{74, 83, 89, 95, 104, 110, 116, 125}));
    // The first text drawn is the unlit eight in colour 0; the lit digit must come after it to lie
    // on top.
    EXPECT_EQ(m_.text().drawn().front(), (DrawnText{1, 0, 1, 3, 0.0f, -1.0f, 74, 20, "8"}));
    EXPECT_TRUE(m_.text().lock_balanced());
    EXPECT_EQ(m_.text().depth(), -1.0f);
}

TEST_F(RaceTimes, TheRaceClockIsDrawnOnlyInTheRaceWithTimesOn) {
    write_f32(rdram(), game::g_race_clock.address, 1.0f);
    // Mode 0 lacks the race bit, the second has it together with the demo bit, and the third is
    // the race intro. None of them may draw the clock.
    for (std::uint32_t mode : {0u, game::kModeRace | game::kModeTimedDemo, game::kModeRaceIntro}) {
        m_.mode(mode);
        m_.run(game::routine::race_clock_digits_draw);
    }
    m_.mode(game::kModeRace);
    write_u8(rdram(), game::g_hud_show_times.address, 0);
    m_.run(game::routine::race_clock_digits_draw);
    EXPECT_TRUE(m_.text().drawn().empty());
}

TEST_F(RaceTimes, TheClockPanelKeepsToItsViewCountsAndStopsForGoodOtherwise) {
    // The low byte 0xA0 is the alpha, 160, expected in the published descriptor.
    write_u32(rdram(), game::g_race_clock_color.address, 0x102030A0u);
    struct Row {
        std::uint32_t parameter;
        std::int16_t views;
        bool placed;
    };
    // Parameter 1 stands for a single view, 2 for several views and 0 for any number. A panel
    // whose parameter does not fit the view count is hidden, and its update routine is cleared.
    for (const Row& row : {Row{1, 1, true}, Row{1, 2, false}, Row{2, 1, false}, Row{2, 4, true}, Row{0, 3, true}}) {
        SCOPED_TRACE(std::to_string(row.parameter) + " with " + std::to_string(row.views));
        m_.clear();
        m_.views(row.views);
        m_.descriptor(game::routine::race_clock_panel_update, row.parameter);
        EXPECT_EQ(m_.run(game::routine::race_clock_panel_update), 1u);
        const std::uint32_t routine = runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate);
        if (row.placed) {
            // Width 7 x 9 + 2 x 4 = 71 centred on X = 100 n; one pixel above Y = 20 n.
            const std::string at = std::to_string(100 * row.views - 35) + "," + std::to_string(20 * row.views - 1);
            EXPECT_EQ(m_.published(), (std::vector<std::string>{"set " + at + " 0x0 a160 h0"}));
            EXPECT_EQ(runtime::mem_u16(rdram(), kDescriptor + game::sprite_desc::kDepth), 100);
            EXPECT_EQ(routine, game::routine::race_clock_panel_update);
        } else {
            EXPECT_EQ(m_.published(), (std::vector<std::string>{"set 0,0 0x0 a0 h1"}));
            EXPECT_EQ(routine, 0u);
        }
    }
    // Out of the race, in the demo or with times off the panel is hidden and republished.
    m_.views(1);
    // Here the routine stays in place, so the panel can return when the mode changes, unlike the
    // mismatch of view counts above.
    for (std::uint32_t mode : {0u, game::kModeRace | game::kModeTimedDemo}) {
        m_.clear();
        m_.descriptor(game::routine::race_clock_panel_update, 1);
        m_.mode(mode);
        m_.run(game::routine::race_clock_panel_update);
        EXPECT_EQ(m_.published(), (std::vector<std::string>{"set 0,0 0x0 a0 h1"}));
        EXPECT_EQ(runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate),
                  game::routine::race_clock_panel_update);
    }
}

TEST_F(RaceTimes, TheSplitPanelIsSizedToTheTimeAndFadesFromAlpha192) {
    m_.views(2);
    // View 1's colour word. Words are stored with the high byte first, so the alpha is the word's
    // last byte, at offset 7 from the start of the table.
    write_u32(rdram(), game::g_view_split_colors.address + 4, 0x445566FFu);
    struct Row {
        float show;
        std::uint8_t alpha;
    };
    // From three seconds down the alpha is 192 x show / 3: 1.5 gives 96, and 0.01 gives 0.64, cut
    // to 0. Longer times stay at 192.
    for (const Row& row : {Row{6.0f, 192}, Row{3.0f, 192}, Row{1.5f, 96}, Row{0.01f, 0}}) {
        SCOPED_TRACE(row.show);
        m_.clear();
        m_.descriptor(game::routine::view_split_panel_update, 1);
        split(1, row.show, 1.0f);
        EXPECT_EQ(m_.run(game::routine::view_split_panel_update), 1u);
        // X = 210, width 71: x = 175; Y = 41; height the line height.
        EXPECT_EQ(m_.published(), (std::vector<std::string>{"set 175,41 71x10 a" + std::to_string(row.alpha) + " h0"}));
        EXPECT_EQ(runtime::mem_u8(rdram(), game::g_view_split_colors.address + 7), row.alpha);
        // The descriptor points at the view's colour word instead of holding a copy, so the alpha
        // written there takes effect through this pointer.
        EXPECT_EQ(runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kWord04),
                  game::g_view_split_colors.address + 4);
    }
}

TEST_F(RaceTimes, TheSplitPanelHidesWithoutATimeAndForAFinishedVehicle) {
    m_.views(2);
    m_.descriptor(game::routine::view_split_panel_update, 1);
    split(1, 5.0f, 1.0f);
    m_.run(game::routine::view_split_panel_update);
    m_.clear();
    m_.finished(1, true);
    m_.run(game::routine::view_split_panel_update);
    // A finish changes just the hidden flag; position, size and alpha keep the values of the run
    // before.
    EXPECT_EQ(m_.published(), (std::vector<std::string>{"set 175,41 71x10 a192 h1"}));
    m_.clear();
    m_.finished(1, false);
    split(1, 0.0f, 1.0f);
    // Two runs, so that neither the first nor a repeated one publishes a panel that was hidden
    // before.
    m_.run(game::routine::view_split_panel_update);
    m_.run(game::routine::view_split_panel_update);
    EXPECT_EQ(m_.published().size(), 0u);  // already hidden: not republished
    // A view beyond the view count stops for good.
    m_.descriptor(game::routine::view_split_panel_update, 2);
    m_.run(game::routine::view_split_panel_update);
    EXPECT_EQ(runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate), 0u);
    EXPECT_EQ(runtime::mem_u8(rdram(), kDescriptor + game::sprite_desc::kHidden), 1);
}

TEST_F(RaceTimes, PlacesAreDrawnOverAShadowWithThePlaceInTheViewsColour) {
    m_.views(4);
    // View 2's colour word. Its upper three bytes become the text colour 0xC08040, and the alpha
    // byte is dropped.
    write_u32(rdram(), game::kViewPlaceColours + 8, 0xC08040FFu);
    runtime::write_u16(rdram(), game::g_race_vehicle_count.address, 6);
    // Stored places count from 0, so vehicle v is shown as v + 2: view 2 shows 4 and view 3 shows
    // 5.
    for (std::uint32_t v = 0; v < 4; ++v)
        write_u8(rdram(), game::vehicle_record(v) + game::vehicle::kResultChoice, v + 1);
    // View 0 is not ready and view 1 has finished, two separate reasons for a view to be left out.
    m_.ready(0, false);
    m_.finished(1, true);
    EXPECT_EQ(m_.run(game::routine::view_places_draw), 1u);
    // Views 2 and 3 only: X = 1000 + 400 + 10 i, x from X - 8, Y = 80 + i.
    const std::int32_t rgb = kRgbColour | 0xC08040;
    // Each character is drawn twice, first in colour 0 one pixel right and down as the shadow,
    // then in its own colour. The characters are 8 pixels apart, starting at 1420 - 8 = 1412.
    const std::vector<DrawnText> expected = {
        {5, 0, 1, 3, 0.0f, -1.0f, 1413, 83, "4"}, {5, rgb, 1, 3, 0.0f, -1.0f, 1412, 82, "4"},
        {5, 0, 1, 3, 0.0f, -1.0f, 1421, 83, "/"}, {5, 1, 1, 3, 0.0f, -1.0f, 1420, 82, "/"},
        {6, 0, 1, 3, 0.0f, -1.0f, 1429, 83, "6"}, {6, 1, 1, 3, 0.0f, -1.0f, 1428, 82, "6"},
    };
    // Two views with three characters drawn twice each make 12 texts. Index 7 is view 3's place
    // over its shadow.
    ASSERT_EQ(m_.text().drawn().size(), 12u);
    EXPECT_EQ(std::vector<DrawnText>(m_.text().drawn().begin(), m_.text().drawn().begin() + 6), expected);
    EXPECT_EQ(m_.text().drawn()[7].text, "5");
    EXPECT_TRUE(m_.text().lock_balanced());

    // One view: place and '/' in font 8, the count in font 5.
    m_.clear();
    m_.views(1);
    // Undoes the earlier setting, or the single view would be skipped and draw nothing.
    m_.ready(0, true);
    m_.run(game::routine::view_places_draw);
    std::vector<std::int32_t> fonts;
    for (const DrawnText& d : m_.text().drawn()) fonts.push_back(d.font);
    EXPECT_EQ(fonts, (std::vector<std::int32_t>{8, 8, 8, 8, 5, 5}));
}

TEST_F(RaceTimes, NoPlaceIsDrawnForOneVehicleGameTypeOneLapsOffOrTheDemo) {
    // Each run breaks one condition and the next lines restore it, so the check at the end covers
    // four separate reasons. The texts are not cleared in between, and a single one drawn by any
    // run would fail it.
    runtime::write_u16(rdram(), game::g_race_vehicle_count.address, 1);
    m_.run(game::routine::view_places_draw);
    runtime::write_u16(rdram(), game::g_race_vehicle_count.address, 2);
    write_u32(rdram(), game::g_game_type.address, 1);
    m_.run(game::routine::view_places_draw);
    write_u32(rdram(), game::g_game_type.address, 0);
    write_u8(rdram(), game::g_hud_show_laps.address, 0);
    m_.run(game::routine::view_places_draw);
    write_u8(rdram(), game::g_hud_show_laps.address, 1);
    m_.mode(game::kModeTimedDemo);
    m_.run(game::routine::view_places_draw);
    EXPECT_TRUE(m_.text().drawn().empty());
    // The control run: with all conditions met the six texts of one view appear, which shows that
    // the blank runs were due to the settings. Places do not need the race mode bit.
    m_.mode(0);
    m_.run(game::routine::view_places_draw);
    EXPECT_EQ(m_.text().drawn().size(), 6u);
}

}  // namespace
}  // namespace main_loop_test::race_time_panel_cases
