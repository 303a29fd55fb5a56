// The odometer's digits, the lap counters, the warnings and the view markers over fabricated
// vehicles: texel rows worked out by hand from the distance (cells of 8 texels: the descriptor
// is 16 wide), the roll of a higher digit only while every lower one shows 9, the two seconds a
// warning waits, and markers that once hidden stay hidden.
#include "game/main_loop/race_view_figures.h"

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

namespace main_loop_test::race_view_figure_cases {
namespace {

using runtime::mem_u16;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;

class RaceFigures : public ::testing::Test {
protected:
    RaceFigures() {
        test_support::GuestMachine::register_rows(game::race_view_figure_rows());
        m_.per_view_table(game::kViewOdometerPlaces, 0);
        m_.per_view_table(game::kViewLapPlaces, 1000);
        m_.per_view_table(game::kViewResultPlaces, 2000);
        m_.per_view_table(game::kViewMarkerPlaces, 3000);
        m_.mode(game::kModeRace);
        write_f32(rdram(), game::kOdometerDivisorSecond, 52800.0f);
        write_f32(rdram(), game::kOdometerDivisorHigh, 528000.0f);
        write_f32(rdram(), game::kOdometerNineDivisor, 52800.0f);
        write_u8(rdram(), game::g_hud_show_odometer.address, 1);
        write_u8(rdram(), game::g_hud_show_laps.address, 1);
        write_u8(rdram(), game::g_hud_show_warning.address, 1);
        TestTextBank bank(rdram());
        bank.message(206, "LAP %d/%d");
        bank.message(26, "WARN");
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    // Runs digit k of view v at distance D; {x, first row, first column, last row, last column}.
    std::vector<std::int32_t> digit(std::uint32_t k, std::uint32_t v, float distance) {
        m_.descriptor(game::routine::odometer_digit_update, v << 4 | k);
        runtime::write_u16(rdram(), kDescriptor + game::sprite_desc::kWidth, 16);
        write_f32(rdram(), game::vehicle_record(v) + game::vehicle::kDistance, distance);
        EXPECT_EQ(m_.run(game::routine::odometer_digit_update), 1u);
        std::vector<std::int32_t> fields;
        for (std::uint32_t at : {game::sprite_desc::kX, game::sprite_desc::kFirstRow, game::sprite_desc::kFirstColumn,
                                 game::sprite_desc::kLastRow, game::sprite_desc::kLastColumn}) {
            fields.push_back(runtime::mem_s16(rdram(), kDescriptor + at));
        }
        return fields;
    }
    void warning(float now, float value) {
        write_f32(rdram(), game::g_frame_elapsed.address, now);
        write_f32(rdram(), game::vehicle_record(0) + game::vehicle::kWarningValue, value);
        m_.run(game::routine::view_warnings_draw);
    }

    RaceDisplayMachine m_;
};

TEST_F(RaceFigures, OdometerDigitsRollOnlyWhileEveryLowerDigitShowsNine) {
    struct Row {
        float distance;
        std::uint32_t k;
        std::vector<std::int32_t> fields;  // x, first row, first column, last row, last column
    };
    // One view: X = 100. 26135: tenths 49.498 (9, rolling), units 4 rolling to 5, tens 0.
    // 5227: tenths 9.900, units 0 on its way to 1. 52536: tenths 99.5, units 9, tens 0 rolling.
    const std::vector<Row> rows = {
        {26135.0f, 3, {108, 75, 8, 82, 15}}, {26135.0f, 2, {100, 35, 0, 42, 7}}, {26135.0f, 1, {92, 0, 0, 7, 7}},
        {26135.0f, 0, {84, 0, 0, 7, 7}},     {5227.0f, 3, {108, 79, 8, 86, 15}}, {5227.0f, 2, {100, 7, 0, 14, 7}},
        {52536.0f, 2, {100, 76, 0, 83, 7}},  {52536.0f, 1, {92, 4, 0, 11, 7}},   {52536.0f, 0, {84, 0, 0, 7, 7}},
        {1056.0f, 2, {100, 0, 0, 7, 7}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.distance) + " digit " + std::to_string(row.k));
        EXPECT_EQ(digit(row.k, 0, row.distance), row.fields);
    }
    // The unit setting divides the distance first.
    write_u8(rdram(), game::g_settings.address + 9, 1);
    write_f32(rdram(), game::kOdometerUnitFactor, 5.0f);
    EXPECT_EQ(digit(3, 0, 26135.0f * 5.0f), (std::vector<std::int32_t>{108, 75, 8, 82, 15}));
}

TEST_F(RaceFigures, OdometerDigitsHideForAFinishedVehicleAndStopBeyondTheViewCount) {
    m_.views(2);
    digit(3, 1, 100.0f);
    EXPECT_EQ(m_.published(), (std::vector<std::string>{"set 218,41 16x0 a0 h0"}));
    // The race record of view 1 names vehicle 4.
    runtime::write_u16(rdram(), game::vehicle_race_record(1) + game::race::kVehicleNumber, 4);
    m_.finished(4, true);
    m_.clear();
    digit(3, 1, 100.0f);
    EXPECT_EQ(m_.published(), (std::vector<std::string>{"set 0,0 16x0 a0 h1"}));
    EXPECT_EQ(runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate),
              game::routine::odometer_digit_update);
    // Beyond the view count, or in game type 5: hidden and never called again.
    for (std::uint32_t type : {0u, 5u}) {
        write_u32(rdram(), game::g_game_type.address, type);
        digit(0, type == 5 ? 0 : 2, 100.0f);
        EXPECT_EQ(runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate), 0u);
        EXPECT_EQ(runtime::mem_u8(rdram(), kDescriptor + game::sprite_desc::kHidden), 1);
    }
}

TEST_F(RaceFigures, LapCountersShowTheNextLapWithAShadowUntilTheTargetIsReached) {
    m_.views(2);
    runtime::write_u16(rdram(), game::g_race_laps.address, 3);
    write_u8(rdram(), game::vehicle_race_record(0) + game::race::kLapsDone, 1);
    write_u8(rdram(), game::vehicle_race_record(1) + game::race::kLapsDone, 3);
    EXPECT_EQ(m_.run(game::routine::view_lap_counters_draw), 1u);
    const std::vector<DrawnText> expected = {
        {12, 0, 1, 3, 0.0f, -1.0f, 1201, 41, "LAP 2/3"},
        {12, 1, 1, 3, 0.0f, -1.0f, 1200, 40, "LAP 2/3"},
    };
    EXPECT_EQ(m_.text().drawn(), expected);
    EXPECT_EQ(m_.text().depth(), -1.0f);
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_h.address), 0);
    EXPECT_TRUE(m_.text().lock_balanced());
    // A finished vehicle, game types 1 and 5, the option off and the demo draw none.
    m_.clear();
    m_.finished(0, true);
    m_.run(game::routine::view_lap_counters_draw);
    m_.finished(0, false);
    for (std::uint32_t type : {1u, 5u}) {
        write_u32(rdram(), game::g_game_type.address, type);
        m_.run(game::routine::view_lap_counters_draw);
    }
    write_u32(rdram(), game::g_game_type.address, 0);
    m_.mode(game::kModeRace | game::kModeTimedDemo);
    m_.run(game::routine::view_lap_counters_draw);
    EXPECT_TRUE(m_.text().drawn().empty());
}

TEST_F(RaceFigures, AWarningAppearsAfterTwoSecondsOutsideItsBoundsAndStartsAgainAfterABreak) {
    write_f32(rdram(), game::kWarningLow, 0.0f);
    write_f32(rdram(), game::kWarningHigh, 1.0f);
    write_f32(rdram(), game::g_ui_pulse.address, 0.5f);
    warning(10.0f, 1.0f);  // on the bound: inside
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_view_warning_active.address), 0);
    warning(11.9f, 1.5f);
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_view_warning_active.address), 1);
    EXPECT_TRUE(m_.text().drawn().empty());
    warning(12.0f, -0.5f);
    const std::vector<DrawnText> expected = {
        {10, 0, 1, 1, 0.0f, 127.5f, 2101, 21, "WARN"},
        {10, 14, 1, 1, 0.0f, 127.5f, 2100, 20, "WARN"},
    };
    EXPECT_EQ(m_.text().drawn(), expected);
    EXPECT_EQ(m_.text().alpha(), -1.0f);
    EXPECT_EQ(m_.text().depth(), -1.0f);
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_v.address), 3);
    m_.clear();
    warning(12.5f, 0.5f);
    warning(14.0f, 2.0f);
    EXPECT_TRUE(m_.text().drawn().empty());
    // Out of the race mode the condition breaks as well.
    warning(16.0f, 2.0f);
    EXPECT_EQ(m_.text().drawn().size(), 2u);
    m_.mode(0);
    warning(16.1f, 2.0f);
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_view_warning_active.address), 0);
    EXPECT_EQ(runtime::mem_f32(rdram(), game::g_view_warning_since.address), 16.1f);
}

TEST_F(RaceFigures, AMarkerFollowsItsViewUntilTheVehicleFinishesAndThenStaysHidden) {
    m_.views(2);
    write_u8(rdram(), game::g_race_skip_ready_test.address, 1);
    m_.descriptor(game::routine::view_marker_update, 1);
    runtime::write_u16(rdram(), kDescriptor + game::sprite_desc::kWidth, 10);
    EXPECT_EQ(m_.run(game::routine::view_marker_update), 1u);
    EXPECT_EQ(m_.published(), (std::vector<std::string>{"set 3205,41 10x0 a0 h0"}));
    m_.clear();
    m_.finished(1, true);
    m_.run(game::routine::view_marker_update);
    m_.run(game::routine::view_marker_update);
    EXPECT_EQ(m_.published(), (std::vector<std::string>{"set 3205,41 10x0 a0 h1"}));
    m_.clear();
    m_.finished(1, false);
    m_.run(game::routine::view_marker_update);
    EXPECT_EQ(m_.published(), (std::vector<std::string>{"set 3205,41 10x0 a0 h1"}));
    // Without the first-finish rule there is no marker.
    m_.descriptor(game::routine::view_marker_update, 0);
    write_u8(rdram(), game::g_race_skip_ready_test.address, 0);
    m_.run(game::routine::view_marker_update);
    EXPECT_EQ(runtime::mem_u8(rdram(), kDescriptor + game::sprite_desc::kHidden), 1);
}

}  // namespace
}  // namespace main_loop_test::race_view_figure_cases
