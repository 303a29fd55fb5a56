// A race of one lap on the synthetic circuit in which the computer drivers drive: the walk chooses
// a note whose settings ask for one lap, goes into the race and lets it run until every computer
// driver has finished, then pauses, quits (and confirms), and goes through the results and the
// menu after them back to the front end's main menu. The "GUEST_RACE_VEHICLE" records when the racing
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
#include "tests/support/save_data_format.h"
#include "tests/support/synthetic_race_track.h"

namespace test_support::front_end_walk {
namespace {

namespace save_format = test_support::save_format;

constexpr int kComputerVehicles = 5;
constexpr int kVehicles = kComputerVehicles + 1;
// The save data's setting of a race's laps.
constexpr unsigned kLapsSetting = 21;
// The length of one lap round the circle the road follows, and how far apart the main path's
// points lie on it (about 52).
constexpr double kLapLength = 2 * std::numbers::pi * kSyntheticCircuitRadius;
constexpr double kPointSpacing = kLapLength / kSyntheticCircuitPoints;
const std::string kAllComputersFinished = "GUEST_RACE_FINISHERS: " + std::to_string(kComputerVehicles);
// The run's bound: the front end, then a lap of the computer drivers at their pace (about 40 s of
// race time) and the results.
constexpr const char* kLapRunSeconds = "120";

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

// A pak holding one note of the game's own whose save data asks for races of one lap (and is
// otherwise the defaults), so that the race the walk starts is over after one lap.
pak_format::Bytes pak_with_one_lap_races() {
    pak_format::Note note;
    note.game_code = kGameCode;
    note.company = kCompany;
    note.extension = pak_format::pak_text<4>("P");
    note.name = pak_format::pak_text<16>("VELKORZVLAP");
    save_format::SaveImage save = save_format::SaveImage::defaults({}, 1);
    const auto laps = save_format::setting_place(kLapsSetting, save_format::TrackGroup::race);
    if (laps) save.bytes()[laps->offset] = 1;
    const std::string player = "LAP";
    std::copy(player.begin(), player.end(), save.bytes().begin() + kSaveName);
    save.seal_all();
    note.data.assign(save.bytes().begin(), save.bytes().end());
    pak_format::PakWriter pak;
    pak.add_note(note);
    return pak.bytes();
}

// From the title to the save list, then the pak's note (down twice from entry 0 passes the port
// selector), into the race on the first track with the first vehicle: A on the game type, the
// race settings and the vehicle set-up.
std::vector<ScriptedStep> into_a_one_lap_race() {
    std::vector<ScriptedStep> steps = to_the_save_list();
    for (unsigned buttons : {raw_button::kDown, raw_button::kDown, raw_button::kA}) steps.push_back(press(buttons));
    steps.push_back(press_once_on(kToGameType, raw_button::kA));
    steps.push_back(press_once_on(kToRaceSettings, raw_button::kA));
    steps.push_back(press_once_on(kToVehicleSetUp, raw_button::kA));
    return steps;
}

using RaceDriveWalkTest = FrontEndWalkTest;

// One run: a race of one lap runs until all five computer drivers have finished, then the player
// (who presses nothing) quits it.
// Driving: every vehicle is there when the racing starts and when it ends, its position a number
// on the road (within its half width of the circle the road follows); every computer vehicle has
// driven round the circuit: its progress, frozen where it was last measured before its line, is
// within three of the main path's points of a lap's length.
// Results: one per vehicle when the race has ended, the places 1 to 6 once each; the five
// computer vehicles completed the lap and hold the first five places, their finish times rising
// with the place; the player's vehicle, which never finished, comes last. The game then shows the
// results and the menu after them, and goes back to the front end.
TEST_F(RaceDriveWalkTest, TheComputerDriversFinishALapAndEveryVehicleHasAResult) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
    write_pak(pak_with_one_lap_races());
    std::vector<ScriptedStep> steps = into_a_one_lap_race();
    steps.push_back({kAllComputersFinished, raw_button::kStart, kRaceHoldMs, 0, {}});
    steps.push_back(press_on_race_page("pause menu, entry 0", raw_button::kUp));
    steps.push_back(press_on_race_page("pause menu, entry 7", raw_button::kA));
    // So late in the race quitting asks first: right turns the answer to yes, A quits.
    steps.push_back(press_on_race_page("other page 8", raw_button::kRight));
    steps.push_back(press(raw_button::kA));
    // Through the results (A) to the menu after them, whose last entry (up from the first) goes
    // back to the front end.
    steps.push_back(press_once_on(kToResults, raw_button::kA));
    steps.push_back(press_once_on(kToAfterResults, raw_button::kUp));
    steps.push_back(press(raw_button::kA));
    run_seconds_ = kLapRunSeconds;
    const ProgramRun run = walk(
        steps, [](const pak_format::Bytes&) { return true; }, {}, kToMainMenu);
    const std::string records = race_records(run.standard_output);
    const std::vector<std::string> modes = mode_changes(run.standard_output);
    const std::vector<std::string> after_the_race(std::find(modes.begin(), modes.end(), "0x00400000 -> 0x01000000"),
                                                  modes.end());
    EXPECT_EQ(after_the_race, (std::vector<std::string>{"0x00400000 -> 0x01000000", "0x01000000 -> 0x02000000",
                                                        "0x02000000 -> 0x00800000", "0x00800000 -> 0x00000004",
                                                        "0x00000004 -> 0x00000010"}))
        << records;

    ASSERT_EQ(race_laps(run.standard_output), 1) << records;
    const std::vector<RaceVehicle> all = race_vehicles(run.standard_output);
    std::map<int, RaceVehicle> start, end;
    for (const RaceVehicle& v : all) (v.when == "start" ? start : end)[v.vehicle] = v;
    ASSERT_EQ(start.size(), 6u) << records;
    ASSERT_EQ(end.size(), 6u) << records;
    for (const auto& [vehicle, at_end] : end) {
        ASSERT_TRUE(std::isfinite(at_end.x) && std::isfinite(at_end.y) && std::isfinite(at_end.z)) << records;
        EXPECT_LE(std::fabs(std::hypot(at_end.x, at_end.z) - kSyntheticCircuitRadius), kSyntheticRoadHalfWidth)
            << "vehicle " << vehicle << "\n"
            << records;
    }
    for (int vehicle = 1; vehicle <= kComputerVehicles; ++vehicle) {
        EXPECT_LE(end[vehicle].progress, kLapLength) << "vehicle " << vehicle << "\n" << records;
        EXPECT_GT(end[vehicle].progress, kLapLength - 3 * kPointSpacing) << "vehicle " << vehicle << "\n" << records;
    }

    std::vector<RaceResult> results = race_results(run.standard_output);
    ASSERT_EQ(results.size(), static_cast<std::size_t>(kVehicles)) << records;
    std::set<int> vehicles, places;
    for (const RaceResult& r : results) {
        vehicles.insert(r.vehicle);
        places.insert(r.place);
    }
    EXPECT_EQ(vehicles, (std::set<int>{0, 1, 2, 3, 4, 5})) << records;
    EXPECT_EQ(places, (std::set<int>{1, 2, 3, 4, 5, 6})) << records;
    std::sort(results.begin(), results.end(),
              [](const RaceResult& a, const RaceResult& b) { return a.place < b.place; });
    for (std::size_t k = 0; k < kComputerVehicles; ++k) {
        EXPECT_NE(results[k].vehicle, 0) << records;
        EXPECT_EQ(results[k].laps, 1) << records;
        EXPECT_GT(results[k].time, 0.0) << records;
        if (k > 0) {
            EXPECT_GE(results[k].time, results[k - 1].time) << records;
        }
    }
    EXPECT_EQ(results.back().vehicle, 0) << records;
    EXPECT_EQ(results.back().laps, 0) << records;
    std::printf("%s", records.c_str());
}

}  // namespace
}  // namespace test_support::front_end_walk
