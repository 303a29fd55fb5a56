// The race instruments against a recording text library (characters 8 pixels wide and ':' 3, so
// cells and separators show): the clock's digits and cells at 125 s, its warnings over a
// countdown table, its blink and the game types without it; the speed digits of 0x7FFF and of a
// reversing vehicle in both units; the gear letters; and the speed icon's place and its hiding.
#include "game/world/race_hud_readouts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/scheduler.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test::race_hud_readout_cases {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// Guest addresses used as scratch. kMessages holds message pointers and kStrings the texts they
// point to; pointers 202 to 204 end at byte 820 of the table, below the 0x400 bytes between the
// two.
constexpr std::uint32_t kDescriptor = 0x80200000u;
constexpr std::uint32_t kMessages = 0x80288000u;
constexpr std::uint32_t kStrings = 0x80288400u;
constexpr std::uint32_t kFont = 0x80289000u;

// Stops at the terminator or after 64 characters, so a bad text pointer gives a long log entry and
// not an endless read.
std::string read_text(const std::uint8_t* rdram, std::uint32_t at) {
    std::string s;
    for (char c; (c = static_cast<char>(mem_u8(rdram, at))) != 0 && s.size() < 64; ++at) s += c;
    return s;
}

void write_text(std::uint8_t* rdram, std::uint32_t at, const std::string& s) {
    for (char c : s) write_u8(rdram, at++, static_cast<std::uint8_t>(c));
    write_u8(rdram, at, 0);
}

// Runs one drawing routine on the guest machine and turns the library calls it makes into text
// lines, which the tests compare in order. Guest memory persists between runs within a test, so
// later steps build on what earlier ones left.
class RaceHudReadouts : public ::testing::Test {
protected:
    RaceHudReadouts() {
        test_support::GuestMachine::register_rows(game::race_hud_readout_rows());
        calls_.add("recv", game::os::kRecvMesg);
        calls_.add("send", game::os::kSendMesg);
        // The font number travels in register s2 and not in an argument register, so the label is
        // read from there.
        calls_.add("font", game::routine::font_select, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "font(" + std::to_string(static_cast<std::int32_t>(ctx->r[runtime::kS2])) + ")";
        });
        calls_.add("width of", game::routine::text_char_width);
        calls_.on("width of", [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            runtime::return_u32(c, runtime::arg_u32(r, c, 0) == ':' ? 3 : 8);
        });
        calls_.add("width", game::routine::text_width).returns({20});
        calls_.add("colour", game::routine::text_set_color_index);
        // run() drops colour calls from the log; the last colour is kept here and printed with the
        // next text instead.
        calls_.on("colour", [this](std::uint8_t* r, runtime::GuestCpuContext* c) {
            colour_ = static_cast<std::int32_t>(runtime::arg_u32(r, c, 0));
        });
        calls_.add("depth", game::routine::text_set_depth, [](std::uint8_t*, runtime::GuestCpuContext* c) {
            return "depth(" + std::to_string(static_cast<int>(runtime::fpr_float(*c, 12))) + ")";
        });
        // An entry reads x,y:text/colour aH,V. So "155,21:2/0 a1,3" is the text 2 at (155, 21) in
        // colour 0, with horizontal alignment 1 and vertical alignment 3 in force at that moment.
        calls_.add("draw", game::routine::text_draw, [this](std::uint8_t* r, runtime::GuestCpuContext* c) {
            return std::to_string(runtime::arg_s32(r, c, 0)) + "," + std::to_string(runtime::arg_s32(r, c, 1)) + ":" +
                   read_text(r, runtime::arg_u32(r, c, 2)) + "/" + std::to_string(colour_) + " a" +
                   std::to_string(mem_u32(r, game::g_text_align_h.address)) + "," +
                   std::to_string(mem_u32(r, game::g_text_align_v.address));
        });
        calls_.add("sound", game::routine::sound_play, 4);
        calls_.add("remaining", game::routine::frame_timer_remaining);
        calls_.on("remaining",
                  [this](std::uint8_t*, runtime::GuestCpuContext* c) { runtime::return_f32(c, remaining_); });
        calls_.add("set", game::routine::sprite_set);

        write_u16(rdram(), game::g_view_count.address, 1);
        write_u32(rdram(), game::g_game_mode.address, 0x400000);
        write_u32(rdram(), game::g_game_type.address, 2);
        write_u8(rdram(), game::g_hud_clock_enabled.address, 1);
        write_u8(rdram(), game::g_hud_speed_enabled.address, 1);
        write_u8(rdram(), game::g_hud_gear_enabled.address, 1);
        write_u8(rdram(), game::g_sound_effects_enabled.address, 1);
        // The whole second at which the next warning is due. The clock routine changes it after a
        // warning, so tests that need a certain stage write it again.
        write_u32(rdram(), game::g_clock_warning_second.address, 30);
        // Places: clock (160, 20) for each view count; speed and gear (100 + 10 i, 50 + i).
        for (std::uint32_t n = 0; n <= 4; ++n) {
            // The tables are indexed by the view count itself, from 0, with 8 bytes for an x and a
            // y word. Type 4 gets a different place so that a logged position tells which table
            // was read.
            write_u32(rdram(), game::kHudClockPlaces + 8 * n, 160);
            write_u32(rdram(), game::kHudClockPlaces + 8 * n + 4, 20);
            write_u32(rdram(), game::kHudClockPlacesTypeFour + 8 * n, 150);
            write_u32(rdram(), game::kHudClockPlacesTypeFour + 8 * n + 4, 120);
            for (std::uint32_t i = 0; i < 4; ++i) {
                // These tables hold four places per view count, 32 bytes in all. Both coordinates
                // change with the view, so a logged position tells which view drew: view 1 is at
                // (110, 51).
                for (std::uint32_t table : {game::kHudSpeedPlaces, game::kHudGearPlaces}) {
                    write_u32(rdram(), table + 32 * n + 8 * i, 100 + 10 * i);
                    write_u32(rdram(), table + 32 * n + 8 * i + 4, 50 + i);
                }
            }
        }
        runtime::write_f32(rdram(), game::kSpeedFactor, 1.0f);
        runtime::write_f32(rdram(), game::kSpeedFactorAlt, 2.0f);
        // The bank's second word points to the message table. Messages 202, 203 and 204 become
        // KMH, MPH and GEAR, at byte offsets 808, 812 and 816.
        write_u32(rdram(), game::g_text_bank.address + 4, kMessages);
        const char* names[3] = {"KMH", "MPH", "GEAR"};
        for (std::uint32_t k = 0; k < 3; ++k) {
            write_text(rdram(), kStrings + 16 * k, names[k]);
            write_u32(rdram(), kMessages + 4 * (202 + k), kStrings + 16 * k);
        }
        write_u32(rdram(), game::g_text_font_ptr.address, kFont);
        write_u8(rdram(), kFont + 2, 9);
        write_u8(rdram(), kFont + 3, 3);
        // Race record i gets vehicle number i, so view i's readout follows vehicle i and a test
        // can reach both of its records by the same index.
        for (std::uint32_t i = 0; i < 6; ++i) {
            write_u16(rdram(), game::vehicle_race_record(i) + game::race::kVehicleNumber,
                      static_cast<std::uint16_t>(i));
        }
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    // Clears the log first, so the result covers this call alone. The calls dropped here are
    // logged as bare names, without arguments, which is why a plain comparison finds them. "width"
    // is kept because the gear test checks it.
    std::vector<std::string> run(std::uint32_t routine, std::uint32_t a0 = 0) {
        calls_.clear();
        EXPECT_EQ(m_.call().u32(a0).call(routine), 1u);
        std::vector<std::string> log;
        for (const std::string& s : calls_.log()) {
            if (s != "recv" && s != "send" && s != "width of" && s != "colour" && s != "remaining") log.push_back(s);
        }
        return log;
    }
    std::vector<std::string> clock_at(float seconds) {
        remaining_ = seconds;
        return run(game::routine::race_clock_draw);
    }

    test_support::GuestMachine m_;
    test_support::RecordedCalls calls_;
    std::int32_t colour_ = -1;
    float remaining_ = 0.0f;
};

// 125.7 s shows as 2:05. Each character is drawn twice, first in colour 0 one pixel right and
// down, then in colour 14 at its place. A digit beside the colon is (9 + 4) / 2 = 6 away and two
// digits are 9 apart, which gives 154, 160, 166 and 175.
TEST_F(RaceHudReadouts, TheClockShowsMinutesAndSecondsWithoutALeadingZero) {
    // Cells: '8' 9 wide, ':' 4; start 160 - (27 + 4) / 2 = 145; after the tens of minutes (not
    // drawn) +9, after the minute and the colon +6 each.
    EXPECT_EQ(clock_at(125.7f),
              (std::vector<std::string>{"depth(0)", "font(9)", "155,21:2/0 a1,3", "154,20:2/14 a1,3", "161,21::/0 a1,3",
                                        "160,20::/14 a1,3", "167,21:0/0 a1,3", "166,20:0/14 a1,3", "176,21:5/0 a1,3",
                                        "175,20:5/14 a1,3", "depth(-1)"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_clock_seconds_shown.address), 125u);
    // The clock is drawn with alignment 1,3; the routine leaves 0,3 behind for text drawn later.
    EXPECT_EQ(mem_u32(rdram(), game::g_text_align_h.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_text_align_v.address), 3u);
    // Ten minutes and more show their tens; two views take font 8, four font 5.
    write_u16(rdram(), game::g_view_count.address, 2);
    // 754 s is 12:34. Entry 2 is the first text after depth and font, so it is the shadow of the
    // tens digit, at 145 + 1.
    EXPECT_EQ(clock_at(754.0f)[2], "146,21:1/0 a1,3");
    write_u16(rdram(), game::g_view_count.address, 4);
    EXPECT_EQ(clock_at(754.0f)[1], "font(5)");
    // Game type 4 with several views: its own places, centred vertically.
    write_u32(rdram(), game::g_game_type.address, 4);
    EXPECT_EQ(clock_at(754.0f)[2], "136,121:1/0 a1,1");
}

// The next warning second lives in guest memory, so the order of the frames matters. It starts at
// 30, falls to 5 once that has sounded, then counts down. 30.9 already sounds because it is cut to
// 30, and 30.0 is then silent since 5 is next. After the countdown the warning at 30 is armed
// again: 35.0 is silent and 30.0 sounds.
TEST_F(RaceHudReadouts, TheClockWarnsAtThirtyAndEachSecondFromFiveAndBlinksAtTheEnd) {
    struct Frame {
        float seconds;
        bool sound;
    };
    const Frame frames[] = {{40.0f, false}, {31.0f, false}, {30.9f, true},  {30.0f, false},
                            {29.0f, false}, {6.0f, false},  {5.5f, true},   {5.0f, false},
                            {4.0f, true},   {3.0f, true},   {2.0f, true},   {1.0f, true},
                            {0.5f, true},   {-1.0f, false}, {35.0f, false}, {30.0f, true}};
    for (const Frame& f : frames) {
        const std::vector<std::string> log = clock_at(f.seconds);
        const bool sounded = !log.empty() && log[0] == "sound(2,0,2,0)";
        EXPECT_EQ(sounded, f.sound) << f.seconds;
        // These frames all draw the clock, so the last entry belongs to the drawing even in a
        // frame that sounds.
        EXPECT_NE(log.back(), "sound(2,0,2,0)") << f.seconds;
    }
    EXPECT_EQ(mem_u32(rdram(), game::g_clock_warning_second.address), 5u);
    // In the last five seconds the clock is not drawn while tick bit 8 is set.
    write_u32(rdram(), game::g_clock_warning_second.address, 4);
    write_u32(rdram(), game::g_retrace_ticks.address, 8);
    // The warning does not depend on the blink: at 3 s, with 4 as the next warning second, it
    // still sounds though nothing is drawn.
    EXPECT_EQ(clock_at(3.0f), (std::vector<std::string>{"sound(2,0,2,0)"}));
    write_u32(rdram(), game::g_clock_warning_second.address, 3);
    write_u32(rdram(), game::g_retrace_ticks.address, 16);
    // 16 has bit 8 clear, so the clock is drawn. The warning, depth, font, four characters drawn
    // twice and the closing depth make 12 entries.
    EXPECT_EQ(clock_at(3.0f).size(), 12u);
    // Without sound effects the warning passes silently.
    write_u8(rdram(), game::g_sound_effects_enabled.address, 0);
    write_u32(rdram(), game::g_clock_warning_second.address, 30);
    EXPECT_EQ(clock_at(30.0f)[0], "depth(0)");
}

// Each row writes all five inputs, so none carries over from the row before. Type 6 shows the
// clock with rule 1 and not with 0; type 4 shows it with rule 2 and not with 1.
TEST_F(RaceHudReadouts, GameTypesWithoutATimeLimitShowNoClock) {
    struct Case {
        const char* what;
        std::uint32_t mode;
        std::uint8_t option;
        std::uint32_t type, rule6, rule4;
        bool shown;
    };
    const Case cases[] = {
        {"racing", 0x400000, 1, 2, 0, 0, true},
        {"not the race mode", 0x200000, 1, 2, 0, 0, false},
        {"switched off", 0x400000, 0, 2, 0, 0, false},
        {"type 0", 0x400000, 1, 0, 0, 0, false},
        {"type 1", 0x400000, 1, 1, 0, 0, false},
        {"type 3", 0x400000, 1, 3, 0, 0, false},
        {"type 5", 0x400000, 1, 5, 0, 0, true},
        {"type 6 without its rule", 0x400000, 1, 6, 0, 0, false},
        {"type 6 with its rule", 0x400000, 1, 6, 1, 0, true},
        {"type 4 with rule 1", 0x400000, 1, 4, 0, 1, false},
        {"type 4 with rule 2", 0x400000, 1, 4, 0, 2, true},
    };
    for (const Case& c : cases) {
        write_u32(rdram(), game::g_game_mode.address, c.mode);
        write_u8(rdram(), game::g_hud_clock_enabled.address, c.option);
        write_u32(rdram(), game::g_game_type.address, c.type);
        write_u32(rdram(), game::g_type6_rule.address, c.rule6);
        write_u32(rdram(), game::g_type4_rule.address, c.rule4);
        // 100 s is above the first warning at 30, so no sound can fill the log of a hidden clock.
        // An empty log means that not even the depth was set.
        EXPECT_EQ(!clock_at(100.0f).empty(), c.shown) << c.what;
    }
}

TEST_F(RaceHudReadouts, SpeedDigitsShowTheLastThreeDigitsOverUnlitCells) {
    // Speed is a signed 16-bit value in quarter units: 0x7FFF >> 2 = 8191, of which the readout
    // keeps 191. In each cell an 8 in colour 0 is drawn first, then the digit in colour 14 over
    // it.
    write_u16(rdram(), game::vehicle_record(0) + game::vehicle::kSpeed, 0x7FFF);  // 8191
    // Cells 9 wide from 100 - 9; the label 9 + 3 - 4 below, in font 12.
    EXPECT_EQ(run(game::routine::speed_readout_draw),
              (std::vector<std::string>{"depth(0)", "font(4)", "font(4)", "91,50:8/0 a1,3", "91,50:1/14 a1,3",
                                        "100,50:8/0 a1,3", "100,50:9/14 a1,3", "109,50:8/0 a1,3", "109,50:1/14 a1,3",
                                        "font(12)", "101,59:KMH/0 a1,3", "100,58:KMH/1 a1,3", "depth(-1)"}));
    // Reversing in the second unit: |-40 >> 2| x 2 = 20, "020", the second label.
    write_u8(rdram(), game::g_hud_speed_unit_alt.address, 1);
    write_u16(rdram(), game::vehicle_record(0) + game::vehicle::kSpeed, static_cast<std::uint16_t>(-40));
    const std::vector<std::string> alt = run(game::routine::speed_readout_draw);
    EXPECT_EQ(alt[4], "91,50:0/14 a1,3");
    EXPECT_EQ(alt[6], "100,50:2/14 a1,3");
    EXPECT_EQ(alt[8], "109,50:0/14 a1,3");
    EXPECT_EQ(alt[11], "100,58:MPH/1 a1,3");
    // Two views in font 1; a view whose vehicle finished shows nothing; switched off, nothing at all.
    write_u16(rdram(), game::g_view_count.address, 2);
    write_u8(rdram(), game::vehicle_record(0) + game::vehicle::kFinished, 1);
    // View 0 is finished and adds no entry, so the first cell is view 1's, at 110 - 9 = 101, and
    // the total is the 13 entries of a single view.
    const std::vector<std::string> two = run(game::routine::speed_readout_draw);
    EXPECT_EQ(two[1], "font(1)");
    EXPECT_EQ(two[3], "101,51:8/0 a1,3");
    EXPECT_EQ(two.size(), 13u);
    write_u8(rdram(), game::g_hud_speed_enabled.address, 0);
    // Switched off, this readout does not even set the depth, unlike the gear readout, which still
    // sets depth and font.
    EXPECT_TRUE(run(game::routine::speed_readout_draw).empty());
}

TEST_F(RaceHudReadouts, TheGearShowsReverseNeutralOrItsNumber) {
    const std::pair<std::int8_t, const char*> gears[] = {{-1, "R"}, {0, "N"}, {3, "3"}};
    for (const auto& [gear, shown] : gears) {
        write_u8(rdram(), game::vehicle_race_record(0) + 0x730, static_cast<std::uint8_t>(gear));
        // The label (20 wide) ends 4 before the place, the gear starts 4 after it.
        EXPECT_EQ(run(game::routine::gear_readout_draw),
                  (std::vector<std::string>{"depth(0)", "font(10)", "width", "77,51:GEAR/0 a0,0", "76,50:GEAR/1 a0,0",
                                            "105,51:" + std::string(shown) + "/0 a0,0",
                                            "104,50:" + std::string(shown) + "/14 a0,0", "depth(-1)"}));
    }
    // Three views take font 12; a hidden gear, a finished vehicle or the switch show none.
    write_u16(rdram(), game::g_view_count.address, 3);
    // Byte 0x0A of the race record hides the gear of view 1, and the finished flag that of view 2.
    // View 0 remains, so the log has the 8 entries of a single view.
    write_u8(rdram(), game::vehicle_race_record(1) + 0x0A, 1);
    write_u8(rdram(), game::vehicle_record(2) + game::vehicle::kFinished, 1);
    const std::vector<std::string> three = run(game::routine::gear_readout_draw);
    EXPECT_EQ(three[1], "font(12)");
    EXPECT_EQ(three.size(), 8u);
    write_u8(rdram(), game::g_hud_gear_enabled.address, 0);
    EXPECT_EQ(run(game::routine::gear_readout_draw), (std::vector<std::string>{"depth(0)", "font(12)", "depth(-1)"}));
}

TEST_F(RaceHudReadouts, TheSpeedIconFollowsItsViewOrHidesForGood) {
    // Builds a fresh descriptor and runs the update on it. The low four bits of the parameter are
    // the view and the next four the group: 0x21 is group 2, view 1.
    const auto icon = [this](std::uint32_t parameter) {
        for (std::uint32_t k = 0; k < 64; k += 4) write_u32(rdram(), kDescriptor + k, 0);
        // The field starts as the routine itself, so a 0 found later means that the routine took
        // itself out.
        write_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate, game::routine::speed_icon_sprite_update);
        write_u32(rdram(), kDescriptor + game::sprite_desc::kParameter, parameter);
        run(game::routine::speed_icon_sprite_update, kDescriptor);
    };
    write_u8(rdram(), game::g_race_clock_color.address + 3, 0x9A);
    icon(0x10);  // group 1, view 0, one view
    EXPECT_EQ(runtime::mem_s16(rdram(), kDescriptor + game::sprite_desc::kX), 100 - 16 - 2);
    // With one view the icon sits 1 below the place's y of 50; with two views, checked at the end,
    // view 1 keeps its place's own 51.
    EXPECT_EQ(runtime::mem_s16(rdram(), kDescriptor + game::sprite_desc::kY), 51);
    EXPECT_EQ(runtime::mem_s16(rdram(), kDescriptor + game::sprite_desc::kDepth), 100);
    EXPECT_EQ(mem_u8(rdram(), kDescriptor + game::sprite_desc::kAlpha), 0x9A);
    EXPECT_EQ(mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate), game::routine::speed_icon_sprite_update);
    // Hidden for good: group 1 with two views, group 2 with one, a view past the count.
    struct Case {
        std::int16_t views;
        std::uint32_t parameter;
    };
    for (const Case& c : {Case{2, 0x10}, Case{1, 0x20}, Case{2, 0x02}}) {
        write_u16(rdram(), game::g_view_count.address, static_cast<std::uint16_t>(c.views));
        icon(c.parameter);
        EXPECT_EQ(mem_u8(rdram(), kDescriptor + game::sprite_desc::kHidden), 1) << c.parameter;
        // Zero in the update field is what makes the hiding final; a hiding that may end leaves
        // the routine there, as the next step checks.
        EXPECT_EQ(mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate), 0u) << c.parameter;
    }
    // Hidden for now while the readout is off or the view's vehicle finished; the routine stays.
    write_u16(rdram(), game::g_view_count.address, 2);
    write_u8(rdram(), game::vehicle_record(1) + game::vehicle::kFinished, 1);
    icon(0x21);
    EXPECT_EQ(mem_u8(rdram(), kDescriptor + game::sprite_desc::kHidden), 1);
    EXPECT_EQ(mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate), game::routine::speed_icon_sprite_update);
    write_u8(rdram(), game::vehicle_record(1) + game::vehicle::kFinished, 0);
    icon(0x21);
    EXPECT_EQ(mem_u8(rdram(), kDescriptor + game::sprite_desc::kHidden), 0);
    EXPECT_EQ(runtime::mem_s16(rdram(), kDescriptor + game::sprite_desc::kX), 110 - 16 - 2);
    EXPECT_EQ(runtime::mem_s16(rdram(), kDescriptor + game::sprite_desc::kY), 51);
}

}  // namespace
}  // namespace world_test::race_hud_readout_cases
