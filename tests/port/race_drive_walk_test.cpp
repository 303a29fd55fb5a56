// A race on the synthetic circuit in which the computer drivers drive: the walk names a note,
// goes into the race, lets it run, then pauses, quits and waits for the results. The
// "GUEST_RACE_VEHICLE" records when the racing starts and ends tell where each vehicle stood and
// how far along the circuit it had come.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tests/port/front_end_walk.h"
#include "tests/support/synthetic_race_track.h"

namespace test_support::front_end_walk {
namespace {

// How long the walk lets the race run before it pauses it.
constexpr unsigned kDrivingMs = 8000;
// A computer vehicle counts as driven once it has moved kDrivenAtLeast off its grid place.
constexpr double kDrivenAtLeast = 20.0;
constexpr int kComputerVehicles = 5;

std::string describe(const std::vector<RaceVehicle>& vehicles) {
    std::ostringstream text;
    for (const RaceVehicle& v : vehicles)
        text << v.when << " vehicle " << v.vehicle << " at (" << v.x << ", " << v.y << ", " << v.z << ") progress "
             << v.progress << "\n";
    return text.str();
}

// From the game type screen into the race on the first track with the first vehicle: A on the
// game type, the race settings and the vehicle set-up.
std::vector<ScriptedStep> into_the_first_race(std::vector<ScriptedStep> steps) {
    steps.push_back(press_once_on(kToGameType, raw_button::kA));
    steps.push_back(press_once_on(kToRaceSettings, raw_button::kA));
    steps.push_back(press_once_on(kToVehicleSetUp, raw_button::kA));
    return steps;
}

using RaceDriveWalkTest = FrontEndWalkTest;

// The race runs for kDrivingMs before it is quit. Every vehicle is there when the racing starts
// and when it ends, its position a number on the road (within its half width of the circle the
// road follows); every computer vehicle (all but the player's, vehicle 0) has driven off the
// grid, along the circuit.
TEST_F(RaceDriveWalkTest, TheComputerDriversDriveAlongTheCircuit) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    std::vector<ScriptedStep> steps = into_the_first_race(naming_the_note(pak()));
    steps.push_back({kToRacing, raw_button::kStart, kRaceHoldMs, kDrivingMs, {}});
    steps.push_back(press_on_race_page("pause menu, entry 0", raw_button::kUp));
    steps.push_back(press_on_race_page("pause menu, entry 7", raw_button::kA));
    const ProgramRun run = walk(
        steps, [](const pak_format::Bytes&) { return true; }, {}, kToResults);

    const std::vector<RaceVehicle> all = race_vehicles(run.standard_output);
    std::map<int, RaceVehicle> start, end;
    for (const RaceVehicle& v : all) (v.when == "start" ? start : end)[v.vehicle] = v;
    ASSERT_EQ(start.size(), 6u) << describe(all);
    ASSERT_EQ(end.size(), 6u) << describe(all);
    for (const auto& [vehicle, at_end] : end) {
        ASSERT_TRUE(std::isfinite(at_end.x) && std::isfinite(at_end.y) && std::isfinite(at_end.z)) << describe(all);
        EXPECT_LE(std::fabs(std::hypot(at_end.x, at_end.z) - kSyntheticCircuitRadius), kSyntheticRoadHalfWidth)
            << "vehicle " << vehicle << "\n"
            << describe(all);
    }
    // Every computer vehicle drove off its grid place the way the circuit runs, counter-clockwise
    // seen from above: the angle of its position about the circle's centre grew.
    for (int vehicle = 1; vehicle <= kComputerVehicles; ++vehicle) {
        const RaceVehicle& from = start[vehicle];
        const RaceVehicle& to = end[vehicle];
        EXPECT_GE(std::hypot(to.x - from.x, to.z - from.z), kDrivenAtLeast) << "vehicle " << vehicle << "\n"
                                                                            << describe(all);
        const double turned = std::remainder(std::atan2(to.z, to.x) - std::atan2(from.z, from.x), 2 * std::numbers::pi);
        EXPECT_GT(turned, 0.0) << "vehicle " << vehicle << "\n" << describe(all);
    }
    std::printf("%s", describe(all).c_str());
}

}  // namespace
}  // namespace test_support::front_end_walk
