// The synthetic game's race display: the HUD chain's templates and the layout tables as the
// built game holds them, each template's routine run on a descriptor made from it, through the
// recording text library. The fake's widths ('8' 8 pixels, ':' 3 without fixed width: cells 9 and
// 4, half cell 6) give positions worked out by hand from the synthetic tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/race_display_views.h"
#include "game/main_loop/race_time_panels.h"
#include "game/main_loop/race_view_figures.h"
#include "game/symbols/main_section_globals.h"
#include "game/ui/sprite_descriptors.h"
#include "tests/game/main_loop/race_display_machine.h"
#include "tests/support/synthetic_game/synthetic_game.h"
#include "tests/support/synthetic_game/synthetic_race_display.h"

namespace main_loop_test::race_display_template_cases {
namespace {

namespace display = test_support::race_display;
namespace st = game::sprite_template;
namespace sd = game::sprite_desc;
using runtime::mem_s16;
using runtime::mem_u16;
using runtime::mem_u32;

constexpr std::int32_t kVehicles = 6;
constexpr std::int32_t kLaps = 3;

std::int32_t rgb(const display::Rgb& c) { return kRgbColour | c.r << 16 | c.g << 8 | c.b; }

class RaceDisplayTemplates : public ::testing::Test {
protected:
    RaceDisplayTemplates() {
        test_support::GuestMachine::register_rows(game::race_time_panel_rows());
        test_support::GuestMachine::register_rows(game::race_view_figure_rows());
        // The display's stretches of the built game's main section.
        const test_support::SyntheticGame& game = test_support::synthetic_game();
        for (const test_support::GuestImage& stretch : display::main_section_data()) {
            const std::size_t at = stretch.base() - test_support::SyntheticRom::kMainSection.destination;
            runtime::copy_to_guest(rdram(), stretch.base(), game.main_section.data() + at, stretch.bytes().size());
        }
        TestTextBank bank(rdram());
        for (const auto& [number, text] : display::messages()) bank.message(number, text);
        m_.mode(game::kModeRace);
        runtime::write_u8(rdram(), game::g_hud_show_times.address, 1);
        runtime::write_u8(rdram(), game::g_hud_show_laps.address, 1);
        runtime::write_u16(rdram(), game::g_race_vehicle_count.address, kVehicles);
        runtime::write_u16(rdram(), game::g_race_laps.address, kLaps);
        runtime::write_f32(rdram(), game::g_race_clock.address, 754.321f);
    }
    std::uint8_t* rdram() { return m_.rdram(); }

    // Every template with a routine, as the group's creation makes it: the template's size, alpha,
    // depth and texel ranges on a fresh descriptor, the routine's parameter, then one call, which
    // must keep the group. The routine words left afterwards, 0 where a routine stopped itself.
    std::vector<std::uint32_t> run_chain() {
        std::vector<std::uint32_t> left;
        for (std::uint32_t k = 0; k < display::kChainTemplates; ++k) {
            const std::uint32_t t = game::kHudChainTemplates + st::kBytes * k;
            const std::uint32_t update = mem_u32(rdram(), t + st::kUpdate);
            if (update == 0) continue;
            m_.descriptor(update, mem_u32(rdram(), t + st::kFlags) & 0x7FFFFFFFu);
            runtime::write_u16(rdram(), kDescriptor + sd::kWidth, mem_u16(rdram(), t + st::kWidth));
            runtime::write_u16(rdram(), kDescriptor + sd::kHeight, mem_u16(rdram(), t + st::kHeight));
            runtime::write_u8(rdram(), kDescriptor + sd::kAlpha,
                              static_cast<std::uint8_t>(mem_u32(rdram(), t + st::kAlpha)));
            for (std::uint32_t r = 0; r < 4; ++r)
                runtime::write_u16(rdram(), kDescriptor + sd::kFirstRow + 2 * r,
                                   mem_u16(rdram(), t + st::kRanges + 2 * r));
            EXPECT_EQ(m_.run(update), 1u) << "template " << k;
            left.push_back(mem_u32(rdram(), kDescriptor + sd::kUpdate));
        }
        return left;
    }

    RaceDisplayMachine m_;
};

// One view, 754.321 s into the race, vehicle 0 in second place of six on its first of three laps:
// the panel of one view lies as wide as the templates make it (kClockPanelWidth) where the clock's
// seven cells of 9 and two of 4 (71) centre on the clock's x, a line above the digits (at 160, 205);
// the panel of several views hides and stops.
// The clock's digits start 26 left of its x (half of five cells and two separators), each over an
// unlit '8'; the place is 2/6 from one '8' left of its anchor, with shadows, the place digit in
// view 0's colour; the lap counter LAP 1/3 with its shadow.
TEST_F(RaceDisplayTemplates, OneViewShowsTheClockOnItsPanelThePlaceAndTheLapCounter) {
    runtime::write_u8(rdram(), game::vehicle_record(0) + game::vehicle::kResultChoice, 1);
    const std::vector<std::uint32_t> left = run_chain();
    EXPECT_EQ(left, (std::vector<std::uint32_t>{game::routine::race_clock_panel_update, 0,
                                                game::routine::race_clock_digits_draw, game::routine::view_places_draw,
                                                game::routine::view_lap_counters_draw}));
    const std::string size = std::to_string(display::kClockPanelWidth) + "x10";
    EXPECT_EQ(m_.published(),
              (std::vector<std::string>{"set 125,204 " + size + " a255 h0", "set 0,0 " + size + " a255 h1"}));
    const std::string yellow = std::to_string(rgb(display::kPlaceColours[0]));
    EXPECT_EQ(m_.texts(),
              (std::vector<std::string>{
                  "134,205:8/0", "134,205:1/1", "143,205:8/0",       "143,205:2/1",        "149,205::/1", "155,205:8/0",
                  "155,205:3/1", "164,205:8/0", "164,205:4/1",       "170,205:./1",        "176,205:8/0", "176,205:3/1",
                  "185,205:8/0", "185,205:2/1", "33,206:2/0",        "32,205:2/" + yellow, "41,206://0",  "40,205://1",
                  "49,206:6/0",  "48,205:6/1",  "281,206:LAP 1/3/0", "280,205:LAP 1/3/1"}));
    EXPECT_TRUE(m_.text().lock_balanced());
}

// For every view count each view's place and lap counter," and the clock, fall inside the screen
// and each view's figures inside the view's own part of it (one whole, two one above the other,
// three or four in quarters), clear of the view's lower edge; the panel of the other kind of
// view count stops itself.
TEST_F(RaceDisplayTemplates, EveryViewCountPutsEachViewsFiguresInsideTheView) {
    struct Rect {
        std::int32_t x0, y0, x1, y1;
    };
    const auto view_rect = [](std::int32_t n, std::int32_t i) -> Rect {
        if (n == 1) return {0, 0, 320, 220};
        if (n == 2) return {0, 110 * i, 320, 110 * (i + 1)};
        return {160 * (i % 2), 110 * (i / 2), 160 * (i % 2 + 1), 110 * (i / 2 + 1)};
    };
    for (std::int16_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE("views " + std::to_string(n));
        m_.views(n);
        m_.clear();
        const std::vector<std::uint32_t> left = run_chain();
        ASSERT_EQ(left.size(), 5u);
        EXPECT_EQ(left[0] == 0, n > 1);
        EXPECT_EQ(left[1] == 0, n == 1);
        const auto inside = [](const DrawnText& d, const Rect& r) {
            return d.x >= r.x0 && d.x < r.x1 && d.y >= r.y0 && d.y + kFakeLineHeight < r.y1;
        };
        std::int32_t places = 0;
        std::int32_t lap_counters = 0;  // the k-th belongs to view k
        for (const DrawnText& d : m_.text().drawn()) {
            EXPECT_TRUE(inside(d, view_rect(1, 0))) << d.text << " at " << d.x << "," << d.y;
            if (d.colour == 1 && d.text.rfind("LAP", 0) == 0) {
                EXPECT_TRUE(inside(d, view_rect(n, lap_counters))) << "the lap counter of view " << lap_counters;
                ++lap_counters;
            }
            for (std::int32_t i = 0; i < n; ++i) {
                if (d.colour != rgb(display::kPlaceColours[i])) continue;
                ++places;
                EXPECT_TRUE(inside(d, view_rect(n, i))) << "the place of view " << i << " at " << d.x << "," << d.y;
            }
        }
        EXPECT_EQ(places, n);
        EXPECT_EQ(lap_counters, n);
    }
}

}  // namespace
}  // namespace main_loop_test::race_display_template_cases
