// Radar maps and markers over fabricated vehicles (a 64 x 64 radar, markers 16 x 8: s = 2,
// e = 8; scale 1/128, so a vehicle 2 units to the side moves its marker 1 pixel): the own
// vehicle at the radar's centre line, the edges where a marker hides, the mirrored direction,
// and markers of vehicles that are not ready or not in the race.
#include "game/main_loop/race_radar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/race_display_views.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/main_loop/race_display_machine.h"

namespace main_loop_test::race_radar_cases {
namespace {

using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;

// Sets up a four-vehicle race with the radar switched on and vehicle 0 left at its starting
// position. Tests move the other vehicles with at() and read the outcome through marker(), so
// expected coordinates are screen pixels that include the radar's corner.
class Radar : public ::testing::Test {
protected:
    Radar() {
        test_support::GuestMachine::register_rows(game::race_radar_rows());
        // The place table gives view v of n the corner X = 100 n + 10 v, Y = 20 n + v: (100, 20)
        // for a single view and (210, 41) for view 1 of two.
        m_.per_view_table(game::kViewRadarPlaces, 0);
        m_.transform_as_the_game_does();
        m_.calls().add("cell", game::routine::sprite_desc_select_cell, 4);
        m_.calls().add("image", game::routine::sprite_set_image, 3);
        runtime::write_u16(rdram(), game::g_race_vehicle_count.address, 4);
        write_u8(rdram(), game::g_hud_show_radar.address, 1);
        // An offset is multiplied by the scale and by the radar size, so 64 / 128 gives half a
        // pixel per unit here, and the mirrored scale gives 64 / 64, a whole pixel.
        write_f32(rdram(), game::kRadarScale, 1.0f / 128.0f);
        write_f32(rdram(), game::kRadarMirrorScale, 1.0f / 64.0f);
        write_u32(rdram(), game::g_radar_size.address, 64);
        write_u32(rdram(), game::g_radar_size.address + 4, 64);
        for (std::uint32_t v = 0; v < 6; ++v) {
            runtime::write_u16(rdram(), game::vehicle_race_record(v) + game::race::kActive, 1);
            // Ones at byte offsets 0, 16 and 32 form the diagonal of a packed 3 x 3 float matrix.
            // Vehicles are thus not turned, and world x and z map straight onto the radar's axes.
            for (std::uint32_t k = 0; k < 3; ++k) {
                write_f32(rdram(), game::vehicle_record(v) + game::vehicle::kOrientation + 16 * k, 1.0f);
            }
        }
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    // Sets x and z and leaves the float between them alone, since the expected positions are
    // worked out from these two.
    void at(std::uint32_t vehicle, float x, float z) {
        write_f32(rdram(), game::vehicle_record(vehicle) + game::vehicle::kPosition, x);
        write_f32(rdram(), game::vehicle_record(vehicle) + game::vehicle::kPosition + 8, z);
    }
    // Runs the marker of vehicle t on view v's radar; "x,y" of the marker, or "hidden".
    std::string marker(std::uint32_t t, std::uint32_t v, std::int16_t height = 8) {
        // The descriptor's parameter packs the view into the upper byte and the vehicle into the
        // lower one.
        m_.descriptor(game::routine::radar_marker_update, v << 8 | t);
        runtime::write_u16(rdram(), kDescriptor + game::sprite_desc::kWidth, 16);
        runtime::write_u16(rdram(), kDescriptor + game::sprite_desc::kHeight, static_cast<std::uint16_t>(height));
        // EXPECT_EQ is needed here because the ASSERT forms return without a value and do not
        // compile in a function that returns a string.
        EXPECT_EQ(m_.run(game::routine::radar_marker_update), 1u);
        if (runtime::mem_u8(rdram(), kDescriptor + game::sprite_desc::kHidden) != 0) return "hidden";
        return std::to_string(runtime::mem_s16(rdram(), kDescriptor + game::sprite_desc::kX)) + "," +
               std::to_string(runtime::mem_s16(rdram(), kDescriptor + game::sprite_desc::kY));
    }

    RaceDisplayMachine m_;
};

TEST_F(Radar, TheOwnVehicleSitsOnTheCentreLineAndATallMarkerHides) {
    // One view: radar corner (100, 20); centre x 32, y 16; minus half the marker.
    EXPECT_EQ(marker(0, 0), "131,32");
    // The marker's own height sets the vertical limits: with 20 the centre must lie in 20..44, and
    // y = 16 falls outside. This applies to the own vehicle as well.
    EXPECT_EQ(marker(0, 0, 20), "hidden");
}

TEST_F(Radar, AMarkerHidesAtTheRadarsEdges) {
    struct Row {
        // Each edge is tested from both sides. x = -60 gives 32 - 30 = 2, the last value shown, at
        // 100 + 2 - 1 = 101; x = -62 gives 1 and hides. z = 17 gives 7.5, which is below 8, so the
        // comparison must keep the fraction.
        float x, z;
        const char* shown;
    };
    // x = 32 + x / 2 must lie in 2..62; y = 16 - z / 2 in 8..56.
    for (const Row& row : {Row{-60.0f, 0.0f, "101,32"}, Row{-62.0f, 0.0f, "hidden"}, Row{60.0f, 0.0f, "161,32"},
                           Row{62.0f, 0.0f, "hidden"}, Row{0.0f, 16.0f, "131,24"}, Row{0.0f, 17.0f, "hidden"},
                           Row{0.0f, -80.0f, "131,72"}, Row{0.0f, -82.0f, "hidden"}}) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.z));
        at(1, row.x, row.z);
        EXPECT_EQ(marker(1, 0), row.shown);
    }
}

TEST_F(Radar, TheMirroredGameMovesMarkersTheOtherWayWithItsOwnScale) {
    write_u8(rdram(), game::g_mirror_mode.address, 1);
    // Without the mirror mode the same vehicle would be at x = 32 + 5 = 37 and y = 16 - 2 = 14, so
    // both the sign of x and the scale have to change to reach the expected 121,28.
    at(1, 10.0f, 4.0f);
    // x = 32 - 10 / 64 x 64 = 22, y = 16 - 4 / 64 x 64 = 12.
    EXPECT_EQ(marker(1, 0), "121,28");
}

TEST_F(Radar, OtherVehiclesShowOnlyWhenReadyAndInTheRace) {
    at(1, 10.0f, 0.0f);
    m_.ready(1, false);
    EXPECT_EQ(marker(1, 0), "hidden");
    m_.ready(0, false);
    EXPECT_EQ(marker(0, 0), "131,32");  // the own vehicle regardless
    m_.ready(1, true);
    EXPECT_EQ(marker(1, 0), "136,32");
    // Clearing the active word does more than hide the marker: its update routine becomes 0, so
    // the marker is not updated again. The vehicle is ready at this point, which leaves the active
    // word as the cause.
    runtime::write_u16(rdram(), game::vehicle_race_record(1) + game::race::kActive, 0);
    EXPECT_EQ(marker(1, 0), "hidden");
    EXPECT_EQ(runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate), 0u);
}

TEST_F(Radar, MarkersTakeTheCellOfTheirDriverKind) {
    runtime::write_u16(rdram(), game::vehicle_race_record(1) + game::race::kVehicleNumber, 3);
    // Kinds 2 and 1 select different cells, and kind 0 must leave the cell alone. The last two
    // arguments are the marker's s = 2 and e = 8.
    for (std::uint8_t kind : {2, 1, 0}) {
        m_.clear();
        write_u8(rdram(), game::vehicle_race_record(1) + game::race::kDriverKind, kind);
        marker(1, 0);
        const std::vector<std::string> expected =
            kind == 2
                ? std::vector<std::string>{"cell(" + std::to_string(static_cast<std::int32_t>(kDescriptor)) + ",3,2,8)"}
            : kind == 1
                ? std::vector<std::string>{"cell(" + std::to_string(static_cast<std::int32_t>(kDescriptor)) + ",5,2,8)"}
                : std::vector<std::string>{};
        std::vector<std::string> cells;
        for (const std::string& call : m_.calls().log()) {
            // rfind with start position 0 succeeds only for a prefix, which drops the other
            // recorded calls from the comparison.
            if (call.rfind("cell", 0) == 0) cells.push_back(call);
        }
        EXPECT_EQ(cells, expected);
    }
}

TEST_F(Radar, TheMapPublishesItsSizeAndEverythingStopsWithOneVehicle) {
    m_.views(2);
    m_.descriptor(game::routine::radar_map_update, 1);
    // The size differs from the fixture's 64 x 64, so finding 48 and 40 in the shared size words
    // proves that the map wrote them. The markers scale by those same words.
    runtime::write_u16(rdram(), kDescriptor + game::sprite_desc::kWidth, 48);
    runtime::write_u16(rdram(), kDescriptor + game::sprite_desc::kHeight, 40);
    EXPECT_EQ(m_.run(game::routine::radar_map_update), 1u);
    EXPECT_EQ(m_.published(), (std::vector<std::string>{"set 210,41 48x40 a96 h0"}));
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_radar_size.address), 48u);
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_radar_size.address + 4), 40u);
    EXPECT_EQ(m_.calls().log().front(), "image(" + std::to_string(static_cast<std::int32_t>(kDescriptor)) + "," +
                                            std::to_string(static_cast<std::int32_t>(game::kRadarImageSeveralViews)) +
                                            ",0)");
    // A finished view hides its radar; one vehicle in the race stops map and markers for good.
    m_.finished(1, true);
    m_.run(game::routine::radar_map_update);
    EXPECT_EQ(runtime::mem_u8(rdram(), kDescriptor + game::sprite_desc::kHidden), 1);
    // The update routine is still set after the finish, so this hiding can be undone, unlike the
    // stop for a single vehicle below.
    EXPECT_NE(runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate), 0u);
    runtime::write_u16(rdram(), game::g_race_vehicle_count.address, 1);
    m_.run(game::routine::radar_map_update);
    EXPECT_EQ(runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate), 0u);
    // marker() sets the descriptor up again with the marker routine, so the 0 checked next comes
    // from the marker's own run and not from the map's.
    EXPECT_EQ(marker(0, 0), "hidden");
    EXPECT_EQ(runtime::mem_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate), 0u);
}

}  // namespace
}  // namespace main_loop_test::race_radar_cases
