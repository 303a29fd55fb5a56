// The camera director: the change-camera button's cycle and what it keeps (mode 4, a finished
// player's orbit), the choice saved to the player's save data, the demonstration race's shots
// against a model of the game's generator, the spectator switch, the ground contact of a view,
// the mounted camera's read-and-clear with the simulation thread held, a mode of 11 or more,
// and the computer vehicles' nodes.
#include "game/vehicle_simulation/camera_director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/vehicle_simulation/camera_services.h"
#include "tests/game/vehicle_simulation/camera_rig.h"

namespace vehicle_simulation_test {
namespace {

using game::Vec3;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace race = game::race;
// The same bit goes into the player's button assignment and into the pressed word; a press counts
// because the two match.
constexpr std::uint32_t kCameraButton = 0x20;
constexpr std::uint32_t kDirectorSave = core_services_test::kScratch;

// Fixture with vehicle 0 in view 0, in chase mode at (10, 0, 10). Tests change guest memory, run
// the director once through direct(), and read back the mode, the view or the call log.
class CameraDirector : public CameraTest {
protected:
    CameraDirector() {
        show(0, 0, game::kCameraModeChase, {10.0f, 0.0f, 10.0f});
        write_u32(rdram(), player() + game::player_field::kCameraButton, kCameraButton);
    }
    static std::uint32_t player() { return game::player_record(0); }
    void press() { write_u32(rdram(), player() + game::player_field::kPressed, kCameraButton); }
    void direct() { call().call(game::routine::func_800EB90C); }
    // Writes the current mode and the mode to return to together, so a test starts with no
    // temporary camera pending.
    void set_mode(std::uint8_t m) {
        write_u8(rdram(), game::vehicle_record(0) + game::vehicle::kCameraMode, m);
        write_u8(rdram(), game::vehicle_record(0) + game::vehicle::kReturnCameraMode, m);
    }
    // Builds the smallest chain that counts as loaded save data: the player points to a context,
    // the context's first word points to a block 8 bytes further on, and the word at 0x2C of that
    // block is 1.
    void save_loaded() {
        write_u32(rdram(), player() + game::player_field::kSaveContext, kDirectorSave);
        write_u32(rdram(), kDirectorSave, kDirectorSave + 8);
        write_u32(rdram(), kDirectorSave + 8 + 0x2C, 1);
    }
};

TEST_F(CameraDirector, ButtonCyclesTheDrivingCamerasAndLeavesTheHighCamera) {
    // Modes 0 to 3 form the cycle, with 3 going back to 0. Mode 4 ignores the button, and the
    // other modes tried, 5, 7 and 10, enter the cycle at 0.
    const struct { std::uint8_t from, to; } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 4}, {5, 0}, {7, 0}, {10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        set_mode(c.from);
        press();
        direct();
        EXPECT_EQ(mode(0), c.to);
        EXPECT_EQ(runtime::mem_u8(rdram(), game::vehicle_record(0) + game::vehicle::kReturnCameraMode), c.to);
    }
}

TEST_F(CameraDirector, NewChoiceIsSavedOnlyWithSaveDataLoaded) {
    set_mode(0);
    press();
    direct();
    // The search is anchored at position 0, so it only matches entries that begin with the name.
    // The first press still changes the mode from 0 to 1, just without a save.
    EXPECT_TRUE(std::none_of(calls_.log().begin(), calls_.log().end(),
                             [](const std::string& entry) { return entry.rfind("save_camera", 0) == 0; }));
    save_loaded();
    // Drops the first press's calls, so that front() below belongs to the second press, which
    // moves from mode 1 to 2.
    calls_.clear();
    press();
    direct();
    // The log prints arguments as signed decimals, hence the cast of the address. The save must
    // also be the first recorded call of the frame.
    EXPECT_EQ(calls_.log().front(), "save_camera(" + std::to_string(static_cast<std::int32_t>(kDirectorSave)) + ",2)");
    EXPECT_EQ(mode(0), game::kCameraModeChase);
}

TEST_F(CameraDirector, FinishedPlayerOrbitsUnlessHighCamera) {
    write_u8(rdram(), game::g_vehicle_finished_flags.address, 1);
    // The press is pending at the same time, so this also shows that the orbit wins over the
    // button's cycle.
    press();
    direct();
    EXPECT_EQ(mode(0), game::kCameraModeOrbit);
    set_mode(game::kCameraModeHighChase);
    direct();
    EXPECT_EQ(mode(0), game::kCameraModeHighChase);
}

// The game's generator modelled here: two draws per shot, the length 2.5 + first / 32768 and
// the kind (11 x second) / 32768; kinds 5..10 are fixed-point shots of 3.0 s.
TEST_F(CameraDirector, DemonstrationShotsFollowTheSeededGenerator) {
    write_u32(rdram(), game::g_game_mode.address, game::kGameModeDemonstration);
    std::uint32_t state = 2026;
    write_u32(rdram(), game::g_rand_state.address, state);
    // The unsigned state wraps modulo 2^32, and a draw is its bits 16 to 30, a value from 0 to
    // 32767.
    const auto draw = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFFu;
    };
    // Indexed by kind, 0 to 10. Kind 4 leads to mode 10, and the six fixed-point kinds all share
    // mode 6.
    const std::uint8_t kind_modes[] = {0, 1, 2, 3, 10, 6, 6, 6, 6, 6, 6};
    float clock = 0.0f;
    write_f32(rdram(), game::g_camera_shot_length.address, 0.0f);
    write_f32(rdram(), game::g_camera_shot_start.address, 0.0f);
    for (int shot = 0; shot < 40; ++shot) {
        // Shots last less than 3.5 seconds, so a step of 4 always finds the previous one expired
        // and each pass starts exactly one new shot.
        clock += 4.0f;
        write_f32(rdram(), game::g_race_clock.address, clock);
        set_mode(game::kCameraModeCockpit);
        direct();
        // The draws are separate statements because their order matters: the first gives the
        // length, the second the kind.
        const std::uint32_t first = draw();
        const std::uint32_t second = draw();
        // Integer division keeps the kind in range: 16384 gives 180224 / 32768 = 5, and the
        // largest draw, 32767, gives 10.
        const std::uint32_t kind = 11 * second / 32768;
        if (kind >= 5) draw();  // the fixed point's own draw above the route
        SCOPED_TRACE(kind);
        const float length = kind >= 5 ? 3.0f : static_cast<float>(2.5 + first / 32768.0);
        EXPECT_EQ(f32(game::g_camera_shot_length.address), length);
        EXPECT_EQ(f32(game::g_camera_shot_start.address), clock);
        EXPECT_EQ(mode(0), kind_modes[kind]);
        // Comparing the whole state catches a draw too many or too few, even where the shot itself
        // happens to match.
        EXPECT_EQ(runtime::mem_u32(rdram(), game::g_rand_state.address), state);
    }
}

TEST_F(CameraDirector, NoNewShotNearTheScreensEndOrWithinTheShot) {
    write_u32(rdram(), game::g_game_mode.address, game::kGameModeDemonstration);
    write_f32(rdram(), game::g_camera_shot_start.address, 10.0f);
    write_f32(rdram(), game::g_camera_shot_length.address, 3.0f);
    const struct {
        float clock, timer;
        bool new_shot;
    } cases[] = {{12.0f, 100.0f, false}, {14.0f, 3.0f, false}, {14.0f, 3.5f, true}, {5.0f, 100.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock + c.timer);
        // A new shot overwrites the start, so it is put back for each case. The length is not,
        // which is harmless: only the last case follows a new shot, and its clock lies before the
        // start whatever the length.
        write_f32(rdram(), game::g_camera_shot_start.address, 10.0f);
        write_f32(rdram(), game::g_race_clock.address, c.clock);
        timer_left = c.timer;
        direct();
        EXPECT_EQ(f32(game::g_camera_shot_start.address), c.new_shot ? c.clock : 10.0f);
    }
}

// Spectators move view 0 on to the next vehicle that takes part or already has a view,
// wrapping after the last race vehicle.
TEST_F(CameraDirector, SpectatorSwitchSkipsAbsentVehiclesAndWraps) {
    write_u32(rdram(), game::g_game_type.address, 2);
    write_u16(rdram(), game::g_race_vehicle_count.address, 4);
    // Vehicle 4 is marked as taking part but lies beyond the race count of 4, so the search from 3
    // has to wrap to 0 instead of stopping at 4.
    const bool taking_part[] = {true, false, false, true, true, false};
    for (std::uint32_t k = 0; k < 6; ++k)
        write_u16(rdram(), game::vehicle_race_record(k) + race::kActive, taking_part[k]);
    // Presses with the button held: 0 -> 3, then no switch without the held bit, 3 -> 0 (past
    // the fourth race vehicle), 0 -> 3.
    const struct {
        std::uint32_t held, before, after;
    } presses[] = {{0x2, 0, 3}, {0x0, 3, 3}, {0x2, 3, 0}, {0x2, 0, 3}};
    for (const auto& p : presses) {
        // The offset of 4 selects the second port's words. The switch needs bit 0x2 held together
        // with a press of 0x4.
        write_u32(rdram(), game::g_port_held.address + 4, p.held);
        write_u32(rdram(), game::g_port_pressed.address + 4, 0x4);
        direct();
        EXPECT_EQ(runtime::mem_u8(rdram(), game::view_record(0) + game::view_field::kFollowedVehicle), p.after);
        EXPECT_EQ(runtime::mem_s8(rdram(), game::vehicle_record(p.after) + game::vehicle::kOwnView), 0);
        // When nothing switches, before and after are the same vehicle, which must keep its view;
        // only a vehicle that was left behind goes back to -1.
        if (p.after != p.before) {
            EXPECT_EQ(runtime::mem_s8(rdram(), game::vehicle_record(p.before) + game::vehicle::kOwnView), -1);
        }
    }
}

TEST_F(CameraDirector, GroundContactCountsWheelsNearTheGround) {
    const struct {
        float clearance[4];
        std::uint8_t count;
        float compression;
    } cases[] = {
        {{0.0f, 1.0f, 2.0f, 3.0f}, 4, 2.5f},
        {{0.0f, 1.0f, 2.0f, 5.0f}, 3, 2.0f},
        {{0.0f, 4.0f, 5.0f, 3.9f}, 2, 0.0f},
        {{9.0f, 9.0f, 9.0f, 9.0f}, 0, 0.0f},
    };
    const std::uint32_t r = game::vehicle_race_record(0);
    for (const auto& c : cases) {
        for (std::uint32_t j = 0; j < 4; ++j) {
            write_f32(rdram(), r + race::kClearances + 4 * j, c.clearance[j]);
            write_f32(rdram(), r + race::kCompressions + 4 * j, static_cast<float>(j + 1));
        }
        direct();
        EXPECT_EQ(runtime::mem_u8(rdram(), game::g_camera_contact_count.address), c.count);
        EXPECT_EQ(f32(game::g_camera_ground_compression.address), c.compression);
    }
}

// The mounted camera reads and clears the force extremes with the simulation thread stopped,
// and only then lets it run again.
TEST_F(CameraDirector, SwayCameraReadsAndClearsTheForcesWithTheSimulationHeld) {
    set_mode(game::kCameraModeSway);
    const std::uint32_t r = game::vehicle_race_record(0);
    for (const std::uint32_t field : {race::kWheelForceMaximum, race::kWheelForceMinimum, race::kExternalForceMaximum,
                                      race::kExternalForceMinimum}) {
        game::write_vec3(rdram(), r + field, {100.0f, 7.0f, 2000.0f});
    }
    Vec3 during{};
    // Runs at the moment the thread is released. It records what the director has cleared by then
    // and writes a value as the next simulation step would; a clear that came after the release
    // would wipe out that 5.
    calls_.on("start_thread", [&](std::uint8_t* m, runtime::GuestCpuContext*) {
        during = game::read_vec3(m, r + race::kWheelForceMaximum);
        game::write_vec3(m, r + race::kExternalForceMinimum, {5.0f, 5.0f, 5.0f});  // the next step
    });
    direct();
    const std::string thread = std::to_string(static_cast<std::int32_t>(game::g_simulation_thread.address));
    std::vector<std::string> threads;
    // Keeps only the two thread calls, so other routines called during the frame do not affect the
    // comparison.
    for (const auto& entry : calls_.log())
        if (entry.find("thread") != std::string::npos) threads.push_back(entry);
    EXPECT_EQ(threads, (std::vector<std::string>{"stop_thread(" + thread + ")", "start_thread(" + thread + ")"}));
    EXPECT_EQ(during.x, 0.0f);
    EXPECT_EQ(during.y, 7.0f);  // only x and z are read and cleared
    EXPECT_EQ(during.z, 0.0f);
    // x: 0.001 x 400 = 0.4; z: the maxima clamped to 1000, the minima kept at 2000, 0.001 x
    // 6000 = 6; smoothed by half.
    const Vec3 sway = vec(game::g_camera_sway.address);
    EXPECT_NEAR(sway.x, 0.2f, 1e-6f);
    EXPECT_NEAR(sway.z, 3.0f, 1e-6f);
    EXPECT_EQ(vec(r + race::kExternalForceMinimum).x, 5.0f);
}

TEST_F(CameraDirector, ModeElevenOrMoreLeavesTheViewAtTheTargetWithItsOrientation) {
    set_mode(11);
    const std::uint32_t view = game::view_record(0);
    // These values could not come from a rotation matrix, so a view whose orientation had been
    // rebuilt would be noticed.
    game::write_vec3(rdram(), view + game::view_field::kOrientation, {7.0f, 8.0f, 9.0f});
    direct();
    const Vec3 at = vec(view + game::view_field::kPosition);
    EXPECT_EQ(at.x, 10.0f);
    // The vehicle stands at height 0, so the target lies 0.25 above it.
    EXPECT_EQ(at.y, 0.25f);
    EXPECT_EQ(at.z, 10.0f);
    EXPECT_EQ(vec(view + game::view_field::kOrientation).x, 7.0f);
    EXPECT_EQ(mode(0), 11);
}

TEST_F(CameraDirector, ChaseModesRunTheLineOfSightProbeOnlyOutsideARespawn) {
    direct();
    EXPECT_EQ(std::count(calls_.log().begin(), calls_.log().end(), "probe"), 1);
    // A state of 0 already means a respawn; the rig's default of 0xFFFF, or -1, means none. The
    // probe stops during the respawn, while the flash update still runs.
    runtime::write_u16(rdram(), game::vehicle_race_record(0) + race::kRespawnState, 0);
    calls_.clear();
    direct();
    EXPECT_EQ(std::count(calls_.log().begin(), calls_.log().end(), "probe"), 0);
    EXPECT_EQ(std::count(calls_.log().begin(), calls_.log().end(), "flash"), 1);
}

}  // namespace
}  // namespace vehicle_simulation_test
