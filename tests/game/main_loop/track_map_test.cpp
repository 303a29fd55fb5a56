// The track map's image against a rasteriser written here from the map's rules (a 72-pixel map
// of a track twice as wide as deep: sx 64, sz 32, ox 4, oz 20), neighbouring points drawn in
// either order, a point whose block crosses the image edge, the mirrored game, and the vehicle
// markers' places and their 16-retrace blink; the route marker at the lap line, its frames
// every 100 ms, its number and when it is not shown.
#include "game/main_loop/track_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/race_display_views.h"
#include "game/race_support/route_data.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/scheduler.h"
#include "tests/game/main_loop/race_display_machine.h"

namespace main_loop_test::track_map_cases {
namespace {

using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;

// Both sides of the square image. Two pixels share a byte, so the image takes 72 x 72 / 2 = 2592
// bytes (0xA20), which fits in the 0x1000 bytes between kPixels and kPoints.
constexpr std::int32_t kSide = 72;
constexpr std::uint32_t kImage = 0x80280000u;
constexpr std::uint32_t kPixels = 0x80281000u;
// Points lie 6 bytes apart, x at +0 and z at +4; the tests leave the halfword between them alone.
constexpr std::uint32_t kPoints = 0x80282000u;

struct Point {
    std::int16_t x, z;
};

// The map as a player sees it before the flip: pixel (column, row).
using Map = std::array<std::array<std::uint8_t, kSide>, kSide>;

// The track's points drawn by the rules: a point at column ox + x sx / ex and row oz + z sz / ez
// (bounding box from 0, divisions toward zero) paints its 3 x 3 block with 0xE and the rest of
// its 5 x 5 block with 0xD where there is no 0xE.
Map rasterise(const std::vector<Point>& points) {
    // Pixels that no block reaches stay 0, so comparing a whole map also checks the background.
    Map map{};
    for (const Point& p : points) {
        // Integer division cuts toward zero, which shows on negative points: -20 x 64 / 200 is
        // -6.4 and gives -6, where rounding down would give -7 and shift the block by a column.
        const int c = 4 + p.x * 64 / 200;
        const int r = 20 + p.z * 32 / 100;
        for (int rr = r - 2; rr <= r + 2; ++rr) {
            for (int cc = c - 2; cc <= c + 2; ++cc) {
                // Clipping goes pixel by pixel, so a block that crosses the edge keeps whatever
                // part of it lies inside.
                if (cc < 0 || cc >= kSide || rr < 0 || rr >= kSide) continue;
                const bool inner = cc >= c - 1 && cc <= c + 1 && rr >= r - 1 && rr <= r + 1;
                std::uint8_t& pixel = map[rr][cc];
                // Track replaces outline but outline never replaces track, so the result does not
                // depend on the order of the points.
                if (inner)
                    pixel = 0xE;
                else if (pixel != 0xE)
                    pixel = 0xD;
            }
        }
    }
    return map;
}

class TrackMap : public ::testing::Test {
protected:
    // Describes a track of 200 x 100 units, the numbers rasterise divides by. Just the upper
    // bounds are written, because the box is taken to start at 0. The two sprite routines become
    // recorded calls, logged with 3 and 4 arguments.
    TrackMap() {
        test_support::GuestMachine::register_rows(game::track_map_rows());
        m_.per_screen_table(game::kTrackMapPlaces, 0);
        m_.calls().add("image", game::routine::sprite_set_image, 3);
        m_.calls().add("cell", game::routine::sprite_desc_select_cell, 4);
        write_u8(rdram(), game::g_hud_show_track_map.address, 1);
        runtime::write_u16(rdram(), game::g_path_bounds_max.address, 200);
        runtime::write_u16(rdram(), game::g_path_bounds_max.address + 4, 100);
        write_u32(rdram(), kImage + 0x18, kPixels);
        write_u32(rdram(), game::g_path_header_data.address + game::path_header::kMainPoints, kPoints);
        runtime::write_u16(rdram(), game::g_race_vehicle_count.address, 4);
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    // Stores the points and runs the routine once with parameter 0x13, whose bit 0x10 asks for a
    // drawing. The descriptor is left as the routine left it, so a test can run the routine a
    // second time on it.
    void render(const std::vector<Point>& points) {
        runtime::write_u16(rdram(), game::g_path_header_data.address + game::path_header::kMainCount,
                           static_cast<std::uint16_t>(points.size()));
        for (std::uint32_t k = 0; k < points.size(); ++k) {
            runtime::write_u16(rdram(), kPoints + 6 * k, static_cast<std::uint16_t>(points[k].x));
            runtime::write_u16(rdram(), kPoints + 6 * k + 4, static_cast<std::uint16_t>(points[k].z));
        }
        // Fills the image with the nibble 5, which is neither background, outline nor track. A
        // pixel the routine fails to clear or draw therefore shows up in the comparison.
        for (std::uint32_t k = 0; k < kSide * kSide / 2; ++k) write_u8(rdram(), kPixels + k, 0x55);
        m_.descriptor(game::routine::track_map_render, 0x13);
        runtime::write_u16(rdram(), kDescriptor + game::sprite_desc::kWidth, kSide);
        write_u32(rdram(), kDescriptor + game::sprite_desc::kWord08, kImage);
        EXPECT_EQ(m_.run(game::routine::track_map_render), 1u);
    }
    // The image read back into the player's view, undoing the flip of the unmirrored game.
    Map read_back(bool mirror) {
        // Image rows run from the bottom up, and an even column sits in the high nibble of its
        // byte. For row 20, column 4 of the unmirrored game the stored row is 51 and the stored
        // column 67, so the pixel is the low nibble of byte 51 x 36 + 33 = 1869.
        Map map{};
        for (int rr = 0; rr < kSide; ++rr) {
            for (int cc = 0; cc < kSide; ++cc) {
                const int col = mirror ? cc : kSide - cc - 1;
                const std::uint8_t byte = runtime::mem_u8(rdram(), kPixels + ((kSide - rr - 1) * kSide) / 2 + col / 2);
                map[rr][cc] = col % 2 == 0 ? byte >> 4 : byte & 0xF;
            }
        }
        return map;
    }
    // Runs one marker update for a table slot and sums up the descriptor as "x,y a<alpha>" or
    // "hidden". Height 8 enters the marker's place, and sprite slot 3 is the one whose flag the
    // marker test reads afterwards.
    std::string marker(std::uint32_t slot, std::int16_t height = 8) {
        m_.descriptor(game::routine::track_map_marker_update, slot);
        runtime::write_u16(rdram(), kDescriptor + game::sprite_desc::kHeight, static_cast<std::uint16_t>(height));
        runtime::write_u16(rdram(), kDescriptor + game::sprite_desc::kSlot, 3);
        m_.run(game::routine::track_map_marker_update);
        if (runtime::mem_u8(rdram(), kDescriptor + game::sprite_desc::kHidden) != 0) return "hidden";
        return std::to_string(runtime::mem_s16(rdram(), kDescriptor + game::sprite_desc::kX)) + "," +
               std::to_string(runtime::mem_s16(rdram(), kDescriptor + game::sprite_desc::kY)) + " a" +
               std::to_string(runtime::mem_u8(rdram(), kDescriptor + game::sprite_desc::kAlpha));
    }

    RaceDisplayMachine m_;
};

TEST_F(TrackMap, ThePathIsDrawnAsTheRasteriserDrawsItIntoAClearedImage) {
    // The blocks are centred at (4, 20), (68, 52), (36, 36), (20, 45) and (52, 23). The last two
    // have fractions in their rows, 25.6 and 3.2, so they also check the truncation.
    const std::vector<Point> path = {{0, 0}, {200, 100}, {100, 50}, {50, 80}, {150, 10}};
    render(path);
    EXPECT_TRUE(read_back(false) == rasterise(path));
    // The corners of the bounding box at columns 4 and 68, rows 20 and 52.
    const Map map = read_back(false);
    EXPECT_EQ(map[20][4], 0xE);
    EXPECT_EQ(map[52][68], 0xE);
    // The far corner of the 5 x 5 block is outline, and one row above the block the filler must
    // have been cleared to 0.
    EXPECT_EQ(map[18][2], 0xD);
    EXPECT_EQ(map[17][4], 0x0);
    // The map is placed centred on its screen entry, its size published and the draw bit gone.
    EXPECT_EQ(m_.published(), (std::vector<std::string>{"set 64,-16 72x0 a0 h0"}));
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_track_map_size.address), 72u);
    // Parameter 0x13 has become 3: bit 0x10 is cleared and the low bits are kept.
    EXPECT_EQ(runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kParameter), 3u);
}

TEST_F(TrackMap, NeighbouringPointsKeepTrackOverOutlineInEitherOrder) {
    // x 100 gives column 36 and x 104 gives 4 + 33 = 37, so the two blocks overlap. In the
    // backward order the outline of column 36 is drawn last and must not cover the track already
    // at column 38.
    const std::vector<Point> forward = {{100, 50}, {104, 50}};
    const std::vector<Point> backward = {{104, 50}, {100, 50}};
    render(forward);
    const Map first = read_back(false);
    render(backward);
    EXPECT_TRUE(read_back(false) == first);
    EXPECT_TRUE(first == rasterise(forward));
    // Column 36 + 2 is the outline of the first point and track of the second.
    EXPECT_EQ(first[36][38], 0xE);
}

TEST_F(TrackMap, APointAtTheEdgeDrawsOnlyThePartInsideTheImage) {
    // Column 4 - 6 = -2, row 20 - 12 = 8: only column 0 of its block is inside.
    const std::vector<Point> path = {{-20, -40}};
    render(path);
    const Map map = read_back(false);
    EXPECT_TRUE(map == rasterise(path));
    EXPECT_EQ(map[8][0], 0xD);
    EXPECT_EQ(map[8][1], 0x0);
}

TEST_F(TrackMap, TheMirroredGameIsNotFlipped) {
    // With the mirror flag set, read_back takes columns as they are stored; the rows are still
    // turned over in both games.
    write_u8(rdram(), game::g_mirror_mode.address, 1);
    const std::vector<Point> path = {{0, 0}, {150, 10}};
    render(path);
    EXPECT_TRUE(read_back(true) == rasterise(path));
}

TEST_F(TrackMap, TheMapIsDrawnOnlyOnACallWithTheDrawBit) {
    render({{100, 50}});
    // The parameter still holds 3 from the first drawing, so this run lacks the draw bit. Fresh
    // filler shows whether the image is touched, and clearing the log leaves just this run's calls
    // to be checked.
    for (std::uint32_t k = 0; k < kSide * kSide / 2; ++k) write_u8(rdram(), kPixels + k, 0x55);
    m_.clear();
    m_.run(game::routine::track_map_render);
    EXPECT_EQ(runtime::mem_u8(rdram(), kPixels), 0x55);
    EXPECT_TRUE(m_.published().empty());
}

TEST_F(TrackMap, MarkersFollowTheirVehicleAndBlinkWhileItIsNotReady) {
    // The marker places itself by the published map size. It is written by hand here because this
    // test does not draw the map first.
    write_u32(rdram(), game::g_track_map_size.address, kSide);
    // Slots 2, 3 and 4 hold vehicle 1, the empty mark 0xFF and vehicle 5; the fixture set a race
    // of 4 vehicles, so vehicle 5 is out of range.
    write_u8(rdram(), game::g_track_map_vehicles.address + 2, 1);
    write_u8(rdram(), game::g_track_map_vehicles.address + 3, 0xFF);
    write_u8(rdram(), game::g_track_map_vehicles.address + 4, 5);
    write_f32(rdram(), game::vehicle_record(1) + game::vehicle::kPosition, 50.0f);
    write_f32(rdram(), game::vehicle_record(1) + game::vehicle::kPosition + 8, 25.0f);
    // Corner 100 + 4 - (8 + 72) / 2 = 64, 20 + 20 - 40 = 0; flipped x: 64 + 63 - 64 x 50 / 200.
    write_u32(rdram(), game::g_retrace_ticks.address, 16);
    EXPECT_EQ(marker(2), "111,8 a255");
    // The retrace count stays at 8, the dim phase, from here on. A later alpha of 255 then shows
    // that the blink has stopped, not that it is in its bright phase.
    write_u32(rdram(), game::g_retrace_ticks.address, 8);
    EXPECT_EQ(marker(2), "111,8 a64");
    write_u8(rdram(), game::vehicle_record(1) + game::vehicle::kState, 1);
    EXPECT_EQ(marker(2), "111,8 a255");
    write_u8(rdram(), game::vehicle_record(1) + game::vehicle::kState, 0);
    // The second way to stop the blink: state 0 again, but the race record is ready and its ring
    // end reads 0xFFFF.
    write_u8(rdram(), game::vehicle_race_record(1) + game::race::kReady, 1);
    runtime::write_u16(rdram(), game::vehicle_race_record(1) + game::race::kRingEnd, 0xFFFF);
    EXPECT_EQ(marker(2), "111,8 a255");
    write_u8(rdram(), game::g_mirror_mode.address, 1);
    // Without the flip the place is 64 + 64 x 50 / 200 = 80.
    EXPECT_EQ(marker(2), "80,8 a255");
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_sprite_slot_table.address + 32 * 3 + 0x15) & 1, 1);
    // An empty slot, a vehicle beyond the race's count and a slot past the table are hidden.
    EXPECT_EQ(marker(3), "hidden");
    EXPECT_EQ(marker(4), "hidden");
    EXPECT_EQ(marker(9), "hidden");
}

class RouteMarker : public TrackMap {
protected:
    // Puts the lap line at route record 2, on the same spot (50, 25) as the vehicle in the marker
    // test. The shadow's format has an "s" of its own, so the text log tells the shadow from the
    // number. Timer 30 is less than one 40 ms frame, so the first update runs it out.
    RouteMarker() {
        write_u32(rdram(), game::g_track_map_size.address, kSide);
        runtime::write_u16(rdram(), game::g_route_table_data.address + game::route_table::kLapLine, 2);
        write_f32(rdram(), game::route_record_address(2) + game::route_record::kPosition, 50.0f);
        write_f32(rdram(), game::route_record_address(2) + game::route_record::kPosition + 8, 25.0f);
        runtime::write_u8(rdram(), game::g_laps_left_announced.address, 1);
        write_f32(rdram(), game::g_frame_seconds.address, 0.04f);
        place_string(rdram(), game::kRouteMarkerShadowFormat, "s%d");
        place_string(rdram(), game::kRouteMarkerFormat, "%d");
        m_.descriptor(game::routine::track_map_route_marker_update, 4);
        runtime::write_u16(rdram(), kDescriptor + game::sprite_desc::kWidth, 8);
        write_u32(rdram(), kDescriptor + game::sprite_desc::kUser, 30);
    }
    // "x,y a<alpha> f<frame> t<timer>", or "hidden".
    std::string update() {
        m_.clear();
        EXPECT_EQ(m_.run(game::routine::track_map_route_marker_update), 1u);
        if (runtime::mem_u8(rdram(), kDescriptor + game::sprite_desc::kHidden) != 0) return "hidden";
        return std::to_string(runtime::mem_s16(rdram(), kDescriptor + game::sprite_desc::kX)) + "," +
               std::to_string(runtime::mem_s16(rdram(), kDescriptor + game::sprite_desc::kY)) + " a" +
               std::to_string(runtime::mem_u8(rdram(), kDescriptor + game::sprite_desc::kAlpha)) + " f" +
               std::to_string(runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kParameter)) + " t" +
               std::to_string(runtime::mem_s32(rdram(), kDescriptor + game::sprite_desc::kUser));
    }
};

TEST_F(RouteMarker, StandsAtTheLapLineWithTheLeadersLapsLeft) {
    // Corner 100 + 4 - 36 = 68, 20 + 20 - 36 = 4; flipped x: 68 + 63 - 64 x 50 / 200 = 115,
    // z: 4 + 32 x 25 / 100 = 12; the marker centred there, 8 pixels wide.
    EXPECT_EQ(update(), "111,8 a128 f0 t100");
    // The shadow goes one pixel right and down and is drawn first, so that the number lies over
    // it.
    EXPECT_EQ(m_.texts(), (std::vector<std::string>{"116,13:s1/0", "115,12:1/11"}));
    ASSERT_EQ(m_.text().drawn().size(), 2u);
    EXPECT_EQ(m_.text().drawn()[0].font, 6);
    EXPECT_EQ(m_.text().drawn()[0].align_h, 1);
    EXPECT_EQ(m_.text().drawn()[0].align_v, 1);
    EXPECT_EQ(m_.text().drawn()[0].depth, 0.0f);
    // The number was drawn with vertical alignment 1 and depth 0; these checks require the text
    // state to read 3 and -1 after the call.
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_v.address), 3);
    EXPECT_EQ(m_.text().depth(), -1.0f);
    EXPECT_TRUE(m_.text().lock_balanced());
    EXPECT_EQ(m_.calls().log().back(), "set 111,8 8x0 a128 h0");
    EXPECT_EQ(runtime::mem_u8(rdram(), kDescriptor + game::sprite_desc::kRenderSwitch), 0);
    // The mirrored game is not flipped and sets the descriptor's flag; four views take font 7:
    // corner 400 + 4 - 36 = 368, 80 + 20 - 36 = 64; x 368 + 64 x 50 / 200 = 384, z 64 + 8 = 72.
    write_u8(rdram(), game::g_mirror_mode.address, 1);
    m_.views(4);
    // The place is 384 - 4 and 72 - 4. This is the second update, so the timer has gone from 100
    // to 60 without a change of frame.
    EXPECT_EQ(update(), "380,68 a128 f0 t60");
    EXPECT_EQ(runtime::mem_u8(rdram(), kDescriptor + game::sprite_desc::kRenderSwitch), 1);
    EXPECT_EQ(m_.text().drawn()[1].font, 7);
}

TEST_F(RouteMarker, StepsAFrameEvery100MillisecondsOfRaceTimeOnly) {
    std::vector<std::string> frames;
    // From 100 the timer passes 60 and 20, and the next 40 ms take it below 0. It restarts at 100
    // without carrying the -20 over, so at this frame time a step comes on every third update.
    for (int k = 0; k < 7; ++k) frames.push_back(update());
    EXPECT_EQ(frames, (std::vector<std::string>{"111,8 a128 f0 t100", "111,8 a128 f0 t60", "111,8 a128 f0 t20",
                                                "111,8 a128 f1 t100", "111,8 a128 f1 t60", "111,8 a128 f1 t20",
                                                "111,8 a128 f2 t100"}));
    // The log prints arguments as signed numbers, hence the cast of the descriptor's address. Cell
    // 2 is the frame reached last.
    EXPECT_NE(std::find(m_.calls().log().begin(), m_.calls().log().end(),
                        "cell(" + std::to_string(static_cast<std::int32_t>(kDescriptor)) + ",2,8,8)"),
              m_.calls().log().end());
    // In race state 3 the timer must stand still: two updates in a row give the same text, with
    // the marker still shown.
    write_u32(rdram(), game::g_race_state.address, 3);
    EXPECT_EQ(update(), "111,8 a128 f2 t100");
    EXPECT_EQ(update(), "111,8 a128 f2 t100");
}

TEST_F(RouteMarker, IsShownOnlyNearTheEndOfARaceWithLaps) {
    struct Case {
        const char* what;
        std::function<void(std::uint8_t*)> change;
    };
    // Each entry changes one condition and leaves the others as they are when the marker is shown.
    const Case hidden[] = {
        {"two laps left", [](std::uint8_t* r) { write_u8(r, game::g_laps_left_announced.address, 2); }},
        {"game type 1", [](std::uint8_t* r) { write_u32(r, game::g_game_type.address, 1); }},
        {"game type 4", [](std::uint8_t* r) { write_u32(r, game::g_game_type.address, 4); }},
        {"game type 5", [](std::uint8_t* r) { write_u32(r, game::g_game_type.address, 5); }},
        {"game type 6", [](std::uint8_t* r) { write_u32(r, game::g_game_type.address, 6); }},
        {"the map switched off", [](std::uint8_t* r) { write_u8(r, game::g_hud_show_track_map.address, 0); }},
        {"the timed demo", [](std::uint8_t* r) { write_u32(r, game::g_game_mode.address, 0x8); }},
        {"five views", [](std::uint8_t* r) { runtime::write_u16(r, game::g_view_count.address, 5); }},
        {"a lap line past the table",
         [](std::uint8_t* r) {
             runtime::write_u16(r, game::g_route_table_data.address + game::route_table::kLapLine, 10);
         }},
    };
    // Puts back whatever the cases change. A new case that touches another field needs that field
    // added here, or the next case would start out hidden.
    const auto restore = [this] {
        write_u8(rdram(), game::g_laps_left_announced.address, 1);
        write_u32(rdram(), game::g_game_type.address, 0);
        write_u8(rdram(), game::g_hud_show_track_map.address, 1);
        m_.mode(0);
        m_.views(1);
        runtime::write_u16(rdram(), game::g_route_table_data.address + game::route_table::kLapLine, 2);
    };
    for (const Case& c : hidden) {
        restore();
        // The marker must be visible before the change, so that the hidden result can be put down
        // to this change.
        EXPECT_NE(update(), "hidden") << c.what;
        c.change(rdram());
        EXPECT_EQ(update(), "hidden") << c.what;
        EXPECT_TRUE(m_.texts().empty()) << c.what;
    }
    restore();
    // Game type 2 is absent from the hidden list, and no laps left still shows the marker, with
    // the number 0.
    write_u32(rdram(), game::g_game_type.address, 2);
    write_u8(rdram(), game::g_laps_left_announced.address, 0);
    EXPECT_NE(update(), "hidden");
    EXPECT_EQ(m_.texts().back(), "115,12:0/11");
}

}  // namespace
}  // namespace main_loop_test::track_map_cases
