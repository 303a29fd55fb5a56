// The race's track as the player sees it: a run goes through the front end into a race on the
// synthetic circuit, whose graphics come from the track's own resource, and reads the window
// while the race runs. The road's texture shows colour 1 of the track's palette everywhere, and
// the track's texture animation has rotated colours 1 to 3 once by then: the road shows the
// colour the ROM holds at entry 3, not the one at entry 1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/port/front_end_walk.h"
#include "tests/port/window_screenshot.h"
#include "tests/support/pak_format.h"
#include "tests/support/synthetic_race_track.h"
#include "tests/support/synthetic_track_graphics.h"

namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;
namespace raw = test_support::raw_button;
using test_support::Screenshot;

// The synthetic game's screen.
constexpr double kScreenWidth = 320.0;
constexpr double kScreenHeight = 220.0;

struct Rgb {
    int r, g, b;
};

// A 5551 colour as the window shows it: each 5-bit channel widened to eight bits.
Rgb widened(std::uint16_t colour) {
    const auto channel = [](unsigned five) { return static_cast<int>(five << 3 | five >> 2); };
    return {channel(colour >> 11 & 31u), channel(colour >> 6 & 31u), channel(colour >> 1 & 31u)};
}

bool near(const std::uint8_t* pixel, Rgb colour) {
    constexpr int kTolerance = 24;
    return std::abs(pixel[0] - colour.r) <= kTolerance && std::abs(pixel[1] - colour.g) <= kTolerance &&
           std::abs(pixel[2] - colour.b) <= kTolerance;
}

// How many pixels of the shot show `colour`.
int count_of(const Screenshot& shot, Rgb colour) {
    int count = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) count += near(shot.at(x, y), colour) ? 1 : 0;
    return count;
}

// A run goes through the race settings and the vehicle set-up (the textured track, the first
// vehicle) into the race and reads the window once the race has run for a while, then quits the
// race. The view looks down at the player's vehicle, which stands on the road (its start record
// says where): the picture's centre shows the road's texel in the palette's colour after one
// rotation, and no pixel shows the colour the ROM holds at entry 1, nor the one a second
// rotation (or a rotation the other way) would bring.
TEST_F(FrontEndWalkTest, TheRaceShowsTheTracksRoadInItsPalettesNextColour) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    std::vector<test_support::ScriptedStep> steps = naming_the_note(pak());
    steps.push_back(press_once_on(kToGameType, raw::kA));
    // The race settings open on track 0: right steps to the textured track.
    steps.push_back(press_once_on(kToRaceSettings, raw::kRight));
    for (std::uint32_t t = 1; t < test_support::kSyntheticTexturedTrack; ++t) steps.push_back(press(raw::kRight));
    steps.push_back(press(raw::kA));
    steps.push_back(press_once_on(kToVehicleSetUp, raw::kA));
    const std::size_t racing = steps.size();
    quit_the_race(steps);
    const test_support::ProgramRun run = walk(
        steps, [](const pak_format::Bytes&) { return true; }, {{racing, "racing.ppm"}}, kToResults);

    // The track's graphics and the vehicles' models load whole.
    for (const char* record : {"PALETTE_NOT_FOUND", "RESOURCE_LINK_BOUNDED", "DISPLAY_LIST_BOUNDED"})
        EXPECT_FALSE(has(run.standard_output, record)) << record << "\n" << run.standard_output;
    bool player_on_the_road = false;
    for (const RaceVehicle& v : race_vehicles(run.standard_output)) {
        const double r = std::hypot(v.x, v.z);
        if (v.when == "start" && v.vehicle == 0)
            player_on_the_road =
                std::abs(r - test_support::kSyntheticCircuitRadius) < test_support::kSyntheticRoadHalfWidth;
    }
    EXPECT_TRUE(player_on_the_road) << run.standard_output;
    const Screenshot shot = test_support::read_ppm(scratch_ / "racing.ppm");
    ASSERT_GT(shot.width, 0) << "no screenshot of the race";
    const auto& colours = test_support::kSyntheticRoadColours;
    const Rgb stored = widened(colours[0]);
    const Rgb next = widened(colours[2]);
    const Rgb other = widened(colours[1]);
    const test_support::PictureMapping picture(shot);
    const std::uint8_t* centre = shot.at(picture.window_x(kScreenWidth / 2.0), picture.window_y(kScreenHeight / 2.0));
    EXPECT_TRUE(near(centre, next)) << "the picture's centre shows " << int(centre[0]) << ", " << int(centre[1]) << ", "
                                    << int(centre[2]);
    EXPECT_EQ(count_of(shot, stored), 0);
    EXPECT_EQ(count_of(shot, other), 0);
}

}  // namespace
