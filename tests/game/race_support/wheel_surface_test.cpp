// The wheel's ground contact on hand-made tracks: the lowest surface above -5 wins with the last
// used polygon tested first, no ground reads as 200 above with the default matrix, the surface
// values and the remembered polygon, the region cache, and the special surfaces' events with
// their conditions, neighbours as recording fakes. The agreement with a reference over the
// synthetic track is in the ground query's tests.
#include <gtest/gtest.h>

#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system_services/track/track_data_layout.h"
#include "tests/game/race_support/small_track.h"

namespace race_support_test {
namespace {

namespace race = game::race;

// Any number other than 1 would do less here than it seems: the event test builds its expected
// calls from this number, and 3 stands apart from the 1 passed as the second argument of reset.
constexpr std::uint32_t kWheelVehicle = 3;

class WheelSurface : public SmallTrackTest {
protected:
    // The respawn halfword 0xFFFF reads as -1, the value under which the event test expects
    // special surfaces to act. The last number given to each fake is how many arguments it
    // records, so a put-back logs as "reset(3,1)" and a sound as "sound(21,0,1,2)".
    WheelSurface() {
        runtime::write_u16(rdram(), r_ + race::kVehicleNumber, kWheelVehicle);
        runtime::write_u16(rdram(), r_ + race::kRespawnState, 0xFFFF);
        calls_.add("reset", game::routine::vehicle_reset_to_track, 2);
        calls_.add("sound", game::routine::sound_play, 4);
        calls_.add("score", game::routine::overlay_b_score_event, 4);
    }
    // The wheel at `p`; returns the height written.
    float wheel(const Vec3f& p, std::uint32_t w = 1) {
        // The answer is relative when ground is found: a point at 0.5 over a surface at 1 gives
        // -0.5. Without ground it is the point's own height plus 200.
        vec(kPoint, p);
        call_wheel(m_, r_, w);
        return vec(kProjected)[1];
    }
    // One halfword per wheel holds the polygon's index in the order it was added to the track.
    // Wheel 1, the default, is therefore at offset 2, the offset the tests write directly.
    std::uint32_t last_polygon(std::uint32_t w = 1) {
        return runtime::mem_u16(rdram(), r_ + race::kGroundPolygons + 2 * w);
    }
    const std::uint32_t r_ = game::vehicle_race_record(kWheelVehicle);
};

TEST_F(WheelSurface, TheLowestSurfaceAboveTheFloorWins) {
    SmallPolygon high = square();
    high.origin[1] = 1;
    track_.add(square());  // 0 at 0
    track_.add(high);      // 1 at 1
    track_.list(1, {1, 0});
    track_.bind(rdram());
    // Lowest means the smallest height of the wheel over a surface, not the lowest-lying surface.
    // Here the heights are -0.5 and 0.5, then -3.5 and -4.5, and last -4.5 and -5.5, where the
    // second is dropped and the lower polygon takes over.
    EXPECT_EQ(wheel({12, 0.5f, 12}), -0.5f) << "0.5 below the higher one beats 0.5 above the lower one";
    EXPECT_EQ(last_polygon(), 1u);
    EXPECT_EQ(wheel({12, -3.5f, 12}), -4.5f) << "4.5 below the higher one is still above the floor";
    EXPECT_EQ(wheel({12, -4.5f, 12}), -4.5f) << "5.5 below the higher one is past the floor";
    EXPECT_EQ(last_polygon(), 0u);
    EXPECT_NE(runtime::mem_u32(rdram(), r_ + race::kRegionNodes + 4), 0u) << "the region found is cached";
}

// Both polygons are the same square, so their heights are equal and only the order of testing can
// decide. The first run remembers polygon 1, which is also decoded first; the second remembers 0,
// which would lose the tie if it were not moved to the front.
TEST_F(WheelSurface, OnATieThePolygonUsedLastStays) {
    track_.add(square());
    track_.add(square());
    track_.list(1, {0, 1});  // decoded 1, 0
    track_.bind(rdram());
    runtime::write_u16(rdram(), r_ + race::kGroundPolygons + 2, 1);
    wheel({12, 1, 12});
    EXPECT_EQ(last_polygon(), 1u);
    runtime::write_u16(rdram(), r_ + race::kGroundPolygons + 2, 0);
    wheel({12, 1, 12});
    EXPECT_EQ(last_polygon(), 0u) << "put first although decoded last";
}

TEST_F(WheelSurface, NoGroundReadsAsTwoHundredAboveWithTheDefaultMatrix) {
    // These flags would give kind 2 and codes 3 and 15, read as in the surface values test, so the
    // zeros expected below show that nothing was taken from the polygon.
    track_.add(square(0x0F32));
    track_.list(1, {0});
    track_.bind(rdram());
    // The 36 bytes are nine floats, filled with a pattern so that the identity matrix must really
    // be written; its ones are at indices 0, 4 and 8.
    runtime::fill_guest(rdram(), kMatrixOut, 0x55, 36);
    // The limit is strict: a height of exactly -5 already counts as no ground. The third point is
    // too far above the square, and the last three are off it to the side.
    for (const Vec3f p : {Vec3f{12, -5, 12}, Vec3f{12, -7, 12}, Vec3f{12, 251, 12}, Vec3f{40, 3, 30}, Vec3f{-30, 3, 30},
                          Vec3f{100, 3, 0}}) {
        SCOPED_TRACE(p[0] + p[1]);
        wheel(p);
        EXPECT_EQ(vec(kProjected), (Vec3f{p[0], p[1] + 200.0f, p[2]}));
        EXPECT_EQ(runtime::mem_u32(rdram(), kKindWord), 0u);
        EXPECT_EQ(runtime::mem_u16(rdram(), r_ + race::kSurfaceCodes + 2), 0u);
        EXPECT_EQ(runtime::mem_u16(rdram(), r_ + race::kSecondSurfaceCodes + 2), 0u);
        EXPECT_EQ(runtime::mem_u16(rdram(), r_ + race::kSurfaceAttributes + 2), 0u);
        for (std::uint32_t k = 0; k < 9; ++k)
            EXPECT_EQ(runtime::mem_f32(rdram(), kMatrixOut + 4 * k), k % 4 == 0 ? 1.0f : 0.0f);
    }
}

TEST_F(WheelSurface, SurfaceValuesAndTheRememberedPolygon) {
    struct Case {
        std::uint16_t flags, marks;
        float height;
        std::int16_t a, b;
        std::uint16_t c;
        bool remembered;
    };
    // Flags 0x0A72 split by hex digit into kind 2, first code 7 and second code 10, and the top
    // bit, as in 0x8A72, makes the second code -10. Marks of 0xF800 come through in the attributes
    // as 0xF804, while 0xF820 and 0xF810 lose their upper bits and give 0x024 and 0x014.
    const Case cases[] = {
        {0x0A72, 0x00, 0.5f, 7, 10, 4, false},        {0x8A72, 0x00, 0.5f, 7, -10, 4, false},
        {0x0A72, 0xF800, 0.5f, 7, 10, 0xF804, false}, {0x0A72, 0xF820, 0.5f, 7, 10, 0x024, true},
        {0x0A72, 0xF810, 1.0f, 7, 10, 0x014, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags + c.marks);
        // Each row gets its own track, so its polygon is always index 0; adding to the fixture's
        // track would pile the rows' polygons up.
        SmallTrack track;
        SmallPolygon p = square(c.flags);
        p.marks = c.marks;
        track.add(p);
        track.list(1, {0});
        track.bind(rdram());
        // The address must be cleared for each row, because a wheel that remembers nothing leaves
        // it alone: the fourth row stores a polygon and the fifth expects 0.
        runtime::write_u32(rdram(), r_ + race::kSurfacePolygon, 0);
        wheel({12, c.height, 12});
        EXPECT_EQ(runtime::mem_u32(rdram(), kKindWord), 2u);
        EXPECT_EQ(runtime::mem_s16(rdram(), r_ + race::kSurfaceCodes + 2), c.a);
        EXPECT_EQ(runtime::mem_s16(rdram(), r_ + race::kSecondSurfaceCodes + 2), c.b);
        EXPECT_EQ(runtime::mem_u16(rdram(), r_ + race::kSurfaceAttributes + 2), c.c);
        EXPECT_EQ(runtime::mem_u32(rdram(), r_ + race::kSurfacePolygon), c.remembered ? track.polygon_address(0) : 0u);
    }
}

TEST_F(WheelSurface, SpecialSurfacesFireTheirEventsOnlyWhenTouchedByARacingVehicle) {
    const std::string vehicle = std::to_string(kWheelVehicle);
    struct Case {
        const char* what;
        std::uint16_t kind;
        float height;
        std::int32_t game_type;
        // Events need state 0, reset stage 0 and respawn -1. The three rows near the end of the
        // table break one of these each and expect no calls and no flags.
        std::uint8_t effects, state, reset_stage;
        std::int16_t respawn;
        std::vector<std::string> log;
        // The expected crashed and no-in-place-respawn bytes. Kind 4 sets the first even in game
        // type 3, where no score call is made; kinds 3 and 7 set the second along with the
        // put-back.
        std::uint8_t scored, put_back;
    };
    const Case cases[] = {
        {"kind 3 puts back with a sound",
         3,
         0.2f,
         1,
         1,
         0,
         0,
         -1,
         {"reset(" + vehicle + ",1)", "sound(21,0,1,2)"},
         0,
         1},
        {"kind 3 without sound effects", 3, 0.2f, 1, 0, 0, 0, -1, {"reset(" + vehicle + ",1)"}, 0, 1},
        {"kind 3 at 0.25 does nothing", 3, 0.25f, 1, 1, 0, 0, -1, {}, 0, 0},
        {"kind 7 puts back quietly", 7, -1.0f, 1, 1, 0, 0, -1, {"reset(" + vehicle + ",1)"}, 0, 1},
        {"kind 4 scores in game type 4",
         4,
         0.0f,
         4,
         1,
         0,
         0,
         -1,
         {"score(" + vehicle + "," + vehicle + ",-1," + vehicle + ")"},
         1,
         0},
        {"kind 4 scores in game type 6",
         4,
         0.0f,
         6,
         1,
         0,
         0,
         -1,
         {"score(" + vehicle + "," + vehicle + ",-1," + vehicle + ")"},
         1,
         0},
        {"kind 4 elsewhere only flags", 4, 0.0f, 3, 1, 0, 0, -1, {}, 1, 0},
        {"a vehicle dropping out", 3, 0.0f, 1, 1, 1, 0, -1, {}, 0, 0},
        {"a vehicle held", 7, 0.0f, 1, 1, 0, 1, -1, {}, 0, 0},
        {"a vehicle respawning", 4, 0.0f, 4, 1, 0, 0, 0, {}, 0, 0},
        {"other kinds", 2, 0.0f, 4, 1, 0, 0, -1, {}, 0, 0},
    };
    // State and reset stage are in the vehicle record, while the respawn state and both result
    // flags are in the race record at r_.
    const std::uint32_t v = game::vehicle_record(kWheelVehicle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallTrack track;
        track.add(square(c.kind));
        track.list(1, {0});
        track.bind(rdram());
        runtime::write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        runtime::write_u8(rdram(), game::g_sound_effects_enabled.address, c.effects);
        runtime::write_u8(rdram(), v + game::vehicle::kState, c.state);
        runtime::write_u8(rdram(), v + game::vehicle::kResetStage, c.reset_stage);
        runtime::write_u16(rdram(), r_ + race::kRespawnState, static_cast<std::uint16_t>(c.respawn));
        // Both flags stay set once an event has fired, so without clearing, the put-back of the
        // first row would fail the third, which expects 0.
        runtime::write_u8(rdram(), r_ + race::kCrashed, 0);
        runtime::write_u8(rdram(), r_ + race::kNoInPlaceRespawn, 0);
        calls_.clear();
        wheel({12, c.height, 12});
        EXPECT_EQ(calls_.log(), c.log);
        EXPECT_EQ(runtime::mem_u8(rdram(), r_ + race::kCrashed), c.scored);
        EXPECT_EQ(runtime::mem_u8(rdram(), r_ + race::kNoInPlaceRespawn), c.put_back);
    }
}

TEST_F(WheelSurface, ACurvedSurfaceMoreThanFiveBelowIsNoGround) {
    track_.add(square(0x2000));
    track_.list(1, {0});
    track_.bind(rdram());
    // The fake captures this by reference, so assigning it between calls changes the next answer.
    // Flag 0x2000 sends the wheel to that routine, and the fake writes the height as the y of the
    // vector that register a3 points to.
    float height = -4.5f;
    calls_.add("trough", game::routine::vehicle_track_contact, 2);
    calls_.on("trough", [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        runtime::write_f32(rdram, static_cast<std::uint32_t>(ctx->r[runtime::kA3]) + 4, height);
    });
    EXPECT_EQ(wheel({12, 1, 12}), -4.5f);
    height = -5.5f;
    // The rejected -5.5 turns into the no-ground answer, the wheel's own height 1 plus 200.
    EXPECT_EQ(wheel({12, 1, 12}), 201.0f);
}

TEST(RaceOverlayForward, PassesTheBytesOnInTheScoringGameTypesOnly) {
    test_support::GuestMachine m;
    register_ground_rows();
    test_support::RecordedCalls calls;
    calls.add("score", game::routine::overlay_b_score_event, 3);
    for (const std::int32_t type : {1, 2, 3, 4, 5, 6}) {
        runtime::write_u32(m.rdram(), game::g_game_type.address, static_cast<std::uint32_t>(type));
        // Only the low byte of each argument counts, with its sign: 0x1FF becomes -1, 0x180
        // becomes -128 and 0x7F stays 127. Six game types leave two entries in the log.
        m.call().u32(0x1FF).u32(0x180).u32(0x7F).call(game::routine::race_overlay_forward);
    }
    EXPECT_EQ(calls.log(), (std::vector<std::string>{"score(-1,-128,127)", "score(-1,-128,127)"}));
}

}  // namespace
}  // namespace race_support_test
