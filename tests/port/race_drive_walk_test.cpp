// A race on the synthetic circuit in which the computer drivers drive: the walk names a note,
// goes into the race, lets it run, then pauses, quits and waits for the results. The "GUEST_RACE_VEHICLE" records when the racing
// starts and ends tell where each vehicle stood and how far along the circuit it had come; the
// "GUEST_RACE_RESULT" records when the race has ended give every vehicle's place, laps and time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <set>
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
constexpr int kVehicles = kComputerVehicles + 1;
// The main path's points lie this far apart round the circle (about 52).
constexpr double kPointSpacing = 2 * std::numbers::pi * kSyntheticCircuitRadius / kSyntheticCircuitPoints;

// One "GUEST_RACE_RESULT" record.
struct RaceResult {
    int vehicle = -1;
    int place = 0;
    int laps = 0;
    double time = 0;
};

std::vector<RaceResult> race_results(const std::string& output) {
    std::vector<RaceResult> results;
    std::istringstream lines(output);
    const std::string tag = "GUEST_RACE_RESULT: ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(tag, 0) != 0) continue;
        RaceResult r;
        if (std::sscanf(line.c_str() + tag.size(), "vehicle=%d place=%d laps=%d time=%lf", &r.vehicle, &r.place,
                        &r.laps, &r.time) == 4)
            results.push_back(r);
    }
    return results;
}

int race_laps(const std::string& output) {
    const std::string tag = "GUEST_RACE_LAPS: ";
    const std::size_t at = output.find(tag);
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + tag.size());
}

// The race records of a run, for a failure's message.
std::string race_records(const std::string& output) {
    std::istringstream lines(output);
    std::string records;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("GUEST_RACE_", 0) == 0 || line.rfind("GUEST_GAME_MODE", 0) == 0) records += line + "\n";
    return records;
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

// One run: the race runs for kDrivingMs, then the player (who presses nothing) quits it.
// Driving: every vehicle is there when the racing starts and when it ends, its position a number
// on the road (within its half width of the circle the road follows); every computer vehicle (all
// but the player's, vehicle 0) has driven off the grid the way the circuit runs, and its progress
// is a distance along the circuit from the start line no longer than the arc to where it stands.
// Results: one per vehicle when the race has ended, the places 1 to 6 once each; as nobody has
// completed the race's laps, the places follow the progress, the farthest first.
TEST_F(RaceDriveWalkTest, TheComputerDriversDriveAlongTheCircuitAndEveryVehicleHasAResult) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    std::vector<ScriptedStep> steps = into_the_first_race(naming_the_note(pak()));
    steps.push_back({kToRacing, raw_button::kStart, kRaceHoldMs, kDrivingMs, {}});
    steps.push_back(press_on_race_page("pause menu, entry 0", raw_button::kUp));
    steps.push_back(press_on_race_page("pause menu, entry 7", raw_button::kA));
    const ProgramRun run = walk(
        steps, [](const pak_format::Bytes&) { return true; }, {}, kToResults);
    const std::string records = race_records(run.standard_output);

    const std::vector<RaceVehicle> all = race_vehicles(run.standard_output);
    std::map<int, RaceVehicle> start, end;
    for (const RaceVehicle& v : all) (v.when == "start" ? start : end)[v.vehicle] = v;
    ASSERT_EQ(start.size(), 6u) << records;
    ASSERT_EQ(end.size(), 6u) << records;
    const int laps = race_laps(run.standard_output);
    ASSERT_GE(laps, 1) << records;
    for (const auto& [vehicle, at_end] : end) {
        ASSERT_TRUE(std::isfinite(at_end.x) && std::isfinite(at_end.y) && std::isfinite(at_end.z)) << records;
        EXPECT_LE(std::fabs(std::hypot(at_end.x, at_end.z) - kSyntheticCircuitRadius), kSyntheticRoadHalfWidth)
            << "vehicle " << vehicle << "\n"
            << records;
    }
    // Counter-clockwise seen from above: the angle of a computer vehicle's position about the
    // circle's centre grew. The progress is measured along the main path from the start line
    // (angle 0) and is frozen while the race is paused, when the vehicles may still roll on.
    for (int vehicle = 1; vehicle <= kComputerVehicles; ++vehicle) {
        const RaceVehicle& from = start[vehicle];
        const RaceVehicle& to = end[vehicle];
        EXPECT_GE(std::hypot(to.x - from.x, to.z - from.z), kDrivenAtLeast) << "vehicle " << vehicle << "\n" << records;
        const double turned = std::remainder(std::atan2(to.z, to.x) - std::atan2(from.z, from.x), 2 * std::numbers::pi);
        EXPECT_GT(turned, 0.0) << "vehicle " << vehicle << "\n" << records;
        const double arc = kSyntheticCircuitRadius * std::atan2(to.z, to.x);
        EXPECT_GT(to.progress, 0.0) << "vehicle " << vehicle << "\n" << records;
        EXPECT_LE(to.progress, arc + kPointSpacing) << "vehicle " << vehicle << "\n" << records;
    }

    std::vector<RaceResult> results = race_results(run.standard_output);
    ASSERT_EQ(results.size(), static_cast<std::size_t>(kVehicles)) << records;
    std::set<int> vehicles, places;
    for (const RaceResult& r : results) {
        vehicles.insert(r.vehicle);
        places.insert(r.place);
        EXPECT_LT(r.laps, laps) << records;
    }
    EXPECT_EQ(vehicles, (std::set<int>{0, 1, 2, 3, 4, 5})) << records;
    EXPECT_EQ(places, (std::set<int>{1, 2, 3, 4, 5, 6})) << records;
    std::sort(results.begin(), results.end(),
              [](const RaceResult& a, const RaceResult& b) { return a.place < b.place; });
    for (std::size_t k = 1; k < results.size(); ++k) {
        // Distances that differ only in their fraction count as equal.
        EXPECT_GE(std::trunc(end[results[k - 1].vehicle].progress), std::trunc(end[results[k].vehicle].progress))
            << "places " << k << " and " << k + 1 << "\n"
            << records;
    }
    std::printf("%s", records.c_str());
}

}  // namespace
}  // namespace test_support::front_end_walk
