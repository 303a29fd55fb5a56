// The synthetic game's radars and track map: the race HUD's templates, the layout tables and the
// radar's scales as the built game holds them, each template's routine run on a descriptor made
// from it (of its image's size, as the group's creation makes it). The radar's dots for vehicles
// placed around the player and the map's path (the synthetic circuit) are worked out by hand and
// by a rasteriser written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/race_radar.h"
#include "game/main_loop/track_map.h"
#include "game/race_support/route_data.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/scheduler.h"
#include "game/ui/sprite_descriptors.h"
#include "tests/game/main_loop/race_display_machine.h"
#include "tests/support/synthetic_game/route_block_writer.h"
#include "tests/support/synthetic_game/synthetic_game.h"
#include "tests/support/synthetic_game/synthetic_race_maps.h"
#include "tests/support/synthetic_game/synthetic_race_track.h"

namespace main_loop_test::race_map_template_cases {
namespace {

namespace maps = test_support::race_maps;
namespace st = game::sprite_template;
namespace sd = game::sprite_desc;
namespace r = game::routine;
using runtime::mem_s16;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u8;

constexpr std::uint32_t kRaceTemplates = 89;
constexpr std::uint32_t kImageRecord = 0x80280000u;
constexpr std::uint32_t kPixels = 0x80281000u;
constexpr std::uint32_t kPoints = 0x80282000u;
constexpr std::int32_t kSide = 16;

// The map as a player sees it: pixel (column, row) of the picture, before the unmirrored game's
// flip across.
using Map = std::array<std::array<std::uint8_t, kSide>, kSide>;

// The circuit (a circle of radius 400 round the origin: extent 800 both ways) on the 16-pixel map:
// sx = sz = 8, ox = oz = 4, so a point lands on column 4 + (x + 400) / 100 and row
// 4 + (z + 400) / 100 (toward zero); its 3 x 3 block is track (0xE), the rest of its 5 x 5 block
// outline (0xD) where no track is.
Map rasterise(const std::vector<test_support::RoutePoint>& points) {
    Map map{};
    for (const test_support::RoutePoint& p : points) {
        const int c = 4 + (p.x + 400) / 100;
        const int rr0 = 4 + (p.z + 400) / 100;
        for (int rr = rr0 - 2; rr <= rr0 + 2; ++rr) {
            for (int cc = c - 2; cc <= c + 2; ++cc) {
                if (cc < 0 || cc >= kSide || rr < 0 || rr >= kSide) continue;
                std::uint8_t& pixel = map[rr][cc];
                if (cc >= c - 1 && cc <= c + 1 && rr >= rr0 - 1 && rr <= rr0 + 1)
                    pixel = 0xE;
                else if (pixel != 0xE)
                    pixel = 0xD;
            }
        }
    }
    return map;
}

class RaceMapTemplates : public ::testing::Test {
protected:
    RaceMapTemplates() {
        test_support::GuestMachine::register_rows(game::race_radar_rows());
        test_support::GuestMachine::register_rows(game::track_map_rows());
        const test_support::SyntheticGame& game = test_support::synthetic_game();
        const auto copy = [&](std::uint32_t base, std::size_t bytes) {
            const std::size_t at = base - test_support::SyntheticRom::kMainSection.destination;
            runtime::copy_to_guest(rdram(), base, game.main_section.data() + at, bytes);
        };
        for (const test_support::GuestImage& stretch : maps::main_section_data())
            copy(stretch.base(), stretch.bytes().size());
        copy(game::kHudRaceTemplates, kRaceTemplates * st::kBytes);
        m_.transform_as_the_game_does();
        m_.calls().add("cell", r::sprite_desc_select_cell, 4);
        m_.calls().add("image", r::sprite_set_image, 3);
        m_.mode(game::kModeRace);
        runtime::write_u16(rdram(), game::g_race_vehicle_count.address, 5);
        write_u8(rdram(), game::g_hud_show_radar.address, 1);
        write_u8(rdram(), game::g_hud_show_track_map.address, 1);
        for (std::uint32_t v = 0; v < 6; ++v) {
            runtime::write_u16(rdram(), game::vehicle_race_record(v) + game::race::kActive, v < 5 ? 1 : 0);
            write_u8(rdram(), game::vehicle_race_record(v) + game::race::kDriverKind, v == 0 ? 1 : 2);
            write_u8(rdram(), game::vehicle_race_record(v) + game::race::kReady, 1);
            runtime::write_u16(rdram(), game::vehicle_race_record(v) + game::race::kRingEnd, 0xFFFF);
            write_u8(rdram(), game::g_track_map_vehicles.address + v, static_cast<std::uint8_t>(v));
            for (std::uint32_t k = 0; k < 3; ++k)
                write_f32(rdram(), game::vehicle_record(v) + game::vehicle::kOrientation + 16 * k, 1.0f);
        }
        // The circuit's main path and its bounding box, as the route's loading leaves them.
        path_ = test_support::synthetic_circuit_route_block().main_path;
        std::int16_t low[2] = {0, 0};
        std::int16_t high[2] = {0, 0};
        for (std::uint32_t k = 0; k < path_.size(); ++k) {
            runtime::write_u16(rdram(), kPoints + 6 * k, static_cast<std::uint16_t>(path_[k].x));
            runtime::write_u16(rdram(), kPoints + 6 * k + 4, static_cast<std::uint16_t>(path_[k].z));
            low[0] = std::min(low[0], path_[k].x);
            low[1] = std::min(low[1], path_[k].z);
            high[0] = std::max(high[0], path_[k].x);
            high[1] = std::max(high[1], path_[k].z);
        }
        runtime::write_u16(rdram(), game::g_path_header_data.address + game::path_header::kMainCount,
                           static_cast<std::uint16_t>(path_.size()));
        runtime::write_u32(rdram(), game::g_path_header_data.address + game::path_header::kMainPoints, kPoints);
        for (std::uint32_t a = 0; a < 2; ++a) {
            runtime::write_u16(rdram(), game::g_path_bounds_min.address + 4 * a, static_cast<std::uint16_t>(low[a]));
            runtime::write_u16(rdram(), game::g_path_bounds_max.address + 4 * a, static_cast<std::uint16_t>(high[a]));
        }
        runtime::write_u32(rdram(), kImageRecord + 0x18, kPixels);
        for (std::uint32_t k = 0; k < kSide * kSide / 2; ++k) write_u8(rdram(), kPixels + k, 0x55);
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    void at(std::uint32_t vehicle, float x, float z) {
        write_f32(rdram(), game::vehicle_record(vehicle) + game::vehicle::kPosition, x);
        write_f32(rdram(), game::vehicle_record(vehicle) + game::vehicle::kPosition + 8, z);
    }

    // The name the template's image word points at.
    std::string image_name(std::uint32_t t) {
        std::string name;
        for (std::uint32_t a = mem_u32(rdram(), t + st::kImage); runtime::mem_u8(rdram(), a) != 0; ++a)
            name += static_cast<char>(runtime::mem_u8(rdram(), a));
        return name;
    }

    // What each template of `routine` left after one call on a descriptor made from it (its
    // image's size where the template asks for it, the map's image record ours): "x,y" when shown,
    // "hidden", or "stopped" when the routine ended its calls.
    std::vector<std::string> run_all(std::uint32_t routine) {
        std::vector<std::string> shown;
        for (std::uint32_t k = 0; k < kRaceTemplates; ++k) {
            const std::uint32_t t = game::kHudRaceTemplates + st::kBytes * k;
            if (mem_u32(rdram(), t + st::kUpdate) != routine) continue;
            const std::string name = image_name(t);
            const auto image = std::find_if(maps::images().begin(), maps::images().end(),
                                            [&name](const maps::NamedImage& i) { return i.name == name; });
            EXPECT_NE(image, maps::images().end()) << "template " << k << " names " << name;
            if (image == maps::images().end()) continue;
            m_.descriptor(routine, mem_u32(rdram(), t + st::kFlags) & 0x7FFFFFFFu);
            const auto side = [&](std::uint32_t field, std::uint16_t own) {
                return mem_s16(rdram(), t + field) < 0 ? own : runtime::mem_u16(rdram(), t + field);
            };
            runtime::write_u16(rdram(), kDescriptor + sd::kWidth, side(st::kWidth, image->width));
            runtime::write_u16(rdram(), kDescriptor + sd::kHeight, side(st::kHeight, image->height));
            write_u8(rdram(), kDescriptor + sd::kAlpha, static_cast<std::uint8_t>(mem_u32(rdram(), t + st::kAlpha)));
            runtime::write_u32(rdram(), kDescriptor + sd::kWord08, kImageRecord);
            EXPECT_EQ(m_.run(routine), 1u) << "template " << k;
            if (mem_u32(rdram(), kDescriptor + sd::kUpdate) == 0)
                shown.push_back("stopped");
            else if (runtime::mem_u8(rdram(), kDescriptor + sd::kHidden) != 0)
                shown.push_back("hidden");
            else
                shown.push_back(std::to_string(mem_s16(rdram(), kDescriptor + sd::kX)) + "," +
                                std::to_string(mem_s16(rdram(), kDescriptor + sd::kY)));
        }
        return shown;
    }

    // The map's image read back into the picture, undoing the unmirrored game's flip.
    Map read_back() {
        Map map{};
        for (int rr = 0; rr < kSide; ++rr) {
            for (int cc = 0; cc < kSide; ++cc) {
                const int col = kSide - cc - 1;
                const std::uint8_t byte = runtime::mem_u8(rdram(), kPixels + ((kSide - rr - 1) * kSide) / 2 + col / 2);
                map[rr][cc] = col % 2 == 0 ? byte >> 4 : byte & 0xF;
            }
        }
        return map;
    }

    RaceDisplayMachine m_;
    std::vector<test_support::RoutePoint> path_;
};

// One view, the player (vehicle 0) at the origin facing along z; the radar 32 x 19 at (72, 200),
// markers 32 x 3 (s = 4, e = 3), scale 1/800: a vehicle's dot lies at x = trunc(16 + x / 25),
// y = trunc(16 - 19 z / 800) and is shown while 4 <= x <= 28 and 3 <= y <= 16, its 4 x 3 cell
// from (72 + x - 2, 200 + y - 1). Vehicle 1 at (60, 200): 18.4, 11.25 -> 88,210. Vehicle 2 at
// (-290, 0): 4.4 -> 74,215. Vehicle 3 at (-320, 0): 3.2, past the left edge. Vehicle 4 at
// (0, -60): y 17.425, below the radar. Vehicle 5 takes no part. The own dot at 16, 16 -> 86,215.
// The other views' radars and markers stop.
TEST_F(RaceMapTemplates, OneViewsRadarShowsTheVehiclesAroundThePlayer) {
    at(1, 60.0f, 200.0f);
    at(2, -290.0f, 0.0f);
    at(3, -320.0f, 0.0f);
    at(4, 0.0f, -60.0f);
    EXPECT_EQ(run_all(r::radar_map_update), (std::vector<std::string>{"72,200", "stopped", "stopped", "stopped"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_radar_size.address), 32u);
    EXPECT_EQ(mem_u32(rdram(), game::g_radar_size.address + 4), 19u);
    std::vector<std::string> want = {"86,215", "88,210", "74,215", "hidden", "hidden", "stopped"};
    want.resize(24, "stopped");
    EXPECT_EQ(run_all(r::radar_marker_update), want);
    // Each shown marker takes its cell of the sheet: the player's (driver kind 1) cell 5, the
    // others their own vehicle's, 4 x 3 each.
    const std::string d = std::to_string(static_cast<std::int32_t>(kDescriptor));
    std::vector<std::string> cells;
    for (const std::string& call : m_.calls().log())
        if (call.rfind("cell", 0) == 0) cells.push_back(call);
    EXPECT_EQ(cells,
              (std::vector<std::string>{"cell(" + d + ",5,4,3)", "cell(" + d + ",1,4,3)", "cell(" + d + ",2,4,3)"}));
}

// The circuit drawn into the 16-pixel map once: the image equals the rasteriser's (the points on
// the axes at (12, 8), (8, 12), (4, 8), (8, 4) among them), the map centred on its screen entry
// (236, 210): its corner 228,202. The markers of vehicles 0 at (400, 0) and 1 at (0, -400) cover
// those points' pixels on the screen: the corner 236 + 4 - (3 + 16) / 2 = 231, 205, then the
// flipped x 231 + 7 - 8 (x + 400) / 800 and y 205 + 8 (z + 400) / 800; vehicle 1 is not ready
// and shows at alpha 64 on a retrace count with bit 8 set. A slot with no vehicle hides.
TEST_F(RaceMapTemplates, TheMapDrawsTheCircuitsPathAndItsMarkersStandOnIt) {
    EXPECT_EQ(run_all(r::track_map_render), (std::vector<std::string>{"228,202"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_track_map_size.address), 16u);
    const Map map = read_back();
    EXPECT_TRUE(map == rasterise(path_));
    for (const auto& [c, row] : {std::pair{12, 8}, std::pair{8, 12}, std::pair{4, 8}, std::pair{8, 4}})
        EXPECT_EQ(map[row][c], 0xE) << c << "," << row;
    EXPECT_EQ(map[0][0], 0x0);
    EXPECT_EQ(map[15][15], 0x0);
    // The path's picture reaches the image's columns and rows 2 to 14, no further.
    for (int k = 0; k < kSide; ++k) {
        for (int edge : {0, 1, 15}) {
            EXPECT_EQ(map[k][edge], 0) << edge << "," << k;
            EXPECT_EQ(map[edge][k], 0) << k << "," << edge;
        }
    }

    at(0, 400.0f, 0.0f);
    at(1, 0.0f, -400.0f);
    write_u8(rdram(), game::vehicle_race_record(1) + game::race::kReady, 0);
    write_u8(rdram(), game::g_track_map_vehicles.address + 2, 0xFF);
    runtime::write_u32(rdram(), game::g_retrace_ticks.address, 8);
    m_.clear();
    const std::vector<std::string> markers = run_all(r::track_map_marker_update);
    ASSERT_EQ(markers.size(), 6u);
    EXPECT_EQ(markers[0], "230,209");
    EXPECT_EQ(markers[1], "234,205");
    EXPECT_EQ(markers[2], "hidden");
    EXPECT_EQ(markers[5], "hidden");  // vehicle 5 is beyond the race's five
    std::vector<std::string> alphas;
    for (const std::string& call : m_.published())
        if (call.find(" h0") != std::string::npos) alphas.push_back(call.substr(call.find(" a")));
    ASSERT_GE(alphas.size(), 2u);
    EXPECT_EQ(alphas[0], " a255 h0");
    EXPECT_EQ(alphas[1], " a64 h0");
    // The marker's 3 x 3 cell centres on its vehicle's pixel: point (12, 8) shows flipped at
    // column 228 + 15 - 12 = 231, row 202 + 8 = 210.
    EXPECT_EQ(map[8][12], 0xE);
}

// Near the race's end (the leader has one lap left) the route marker stands at the route's lap
// line: the circuit's first gate, halfway between its first two path points, at
// (399.14, 26.16). On the map it lies at 236 + 4 - 8 + 7 - 8 x 799.14 / 800 = 231.01 -> 231 and
// 210 + 4 - 8 + 8 x 426.16 / 800 = 210.26 -> 210; the marker's 8 x 8 square centres there
// (227, 206). Its first call steps it to its second frame; the laps left are drawn there, after
// their shadow a pixel right and down.
TEST_F(RaceMapTemplates, TheRouteMarkerStandsAtTheLapLineWithTheLeadersLapsLeft) {
    const std::vector<std::uint8_t> route =
        test_support::write_route_block(test_support::synthetic_circuit_route_block());
    test_support::place_guest_bytes(rdram(), game::g_route_table_data.address,
                                    std::vector<std::uint8_t>(route.begin(), route.begin() + game::route_table::kSize));
    write_u8(rdram(), game::g_laps_left_announced.address, 1);
    write_f32(rdram(), game::g_frame_seconds.address, 0.016f);
    ASSERT_EQ(run_all(r::track_map_render), (std::vector<std::string>{"228,202"}));
    m_.clear();
    EXPECT_EQ(run_all(r::track_map_route_marker_update), (std::vector<std::string>{"227,206"}));
    const std::string d = std::to_string(static_cast<std::int32_t>(kDescriptor));
    std::vector<std::string> cells;
    for (const std::string& call : m_.calls().log())
        if (call.rfind("cell", 0) == 0) cells.push_back(call);
    EXPECT_EQ(cells, (std::vector<std::string>{"cell(" + d + ",1,8,8)"}));
    EXPECT_EQ(m_.texts(), (std::vector<std::string>{"232,211:1/0", "231,210:1/11"}));
    // With two laps left it hides.
    write_u8(rdram(), game::g_laps_left_announced.address, 2);
    EXPECT_EQ(run_all(r::track_map_route_marker_update), (std::vector<std::string>{"hidden"}));
}

// For every view count each view's radar lies inside its view, its clear last row on the line
// above the view's last, and the radars of views past the count stop; the map lies on the screen and clear of
// every radar.
TEST_F(RaceMapTemplates, EveryViewCountKeepsEachRadarInItsViewAndTheMapClearOfThem) {
    struct Rect {
        std::int32_t x0, y0, x1, y1;  // x1, y1 past the last column and row
    };
    const auto view_rect = [](std::int32_t n, std::int32_t i) -> Rect {
        if (n == 1) return {0, 0, 320, 220};
        if (n == 2) return {0, 110 * i, 320, 110 * (i + 1)};
        return {160 * (i % 2), 110 * (i / 2), 160 * (i % 2 + 1), 110 * (i / 2 + 1)};
    };
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    for (std::int16_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE("views " + std::to_string(n));
        m_.views(n);
        const std::vector<std::string> radars = run_all(r::radar_map_update);
        const std::vector<std::string> map = run_all(r::track_map_render);
        ASSERT_EQ(radars.size(), 4u);
        ASSERT_EQ(map.size(), 1u);
        int mx = 0;
        int my = 0;
        ASSERT_EQ(std::sscanf(map[0].c_str(), "%d,%d", &mx, &my), 2);
        const Rect map_rect{mx, my, mx + kSide, my + kSide};
        EXPECT_TRUE(map_rect.x0 >= 0 && map_rect.y0 >= 0 && map_rect.x1 <= 320 && map_rect.y1 <= 220);
        for (std::int32_t i = 0; i < 4; ++i) {
            if (i >= n) {
                EXPECT_EQ(radars[i], "stopped") << "view " << i;
                continue;
            }
            int x = 0;
            int y = 0;
            ASSERT_EQ(std::sscanf(radars[i].c_str(), "%d,%d", &x, &y), 2) << radars[i];
            const Rect radar{x, y, x + maps::kRadarWidth, y + maps::kRadarHeight};
            const Rect view = view_rect(n, i);
            EXPECT_TRUE(radar.x0 >= view.x0 && radar.x1 <= view.x1 && radar.y0 >= view.y0) << "view " << i;
            EXPECT_EQ(radar.y1, view.y1 - 1) << "view " << i;
            EXPECT_FALSE(overlap(radar, map_rect)) << "view " << i;
        }
    }
}

}  // namespace
}  // namespace main_loop_test::race_map_template_cases
