// The race's track as the player sees it: a run goes through the front end into a race on the
// synthetic circuit, whose graphics come from the track's own resource, and reads the window
// while the race runs. The road's texture shows colour 1 of the track's palette everywhere, and
// the track's texture animation has rotated colours 1 to 3 once by then: the road shows the
// colour the ROM holds at entry 3, not the one at entry 1. The race asks for fog, and the
// track's fog zone gives the view its fog: the road's far side shows the fog's colour. Above the
// horizon the race's instruments show the standing vehicle's speed and gear; in the view's bottom
// lines the race display shows the race clock, the player's place and the lap counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/play/circuit_driving.h"
#include "tests/play/front_end_walk.h"
#include "tests/play/painted_screen.h"
#include "tests/play/race_instruments_picture.h"
#include "tests/play/synthetic_font_text.h"
#include "tests/play/view_camera.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/formats/save_data_format.h"
#include "tests/support/synthetic_game/synthetic_race_display.h"
#include "tests/support/synthetic_game/synthetic_race_maps.h"
#include "tests/support/synthetic_game/synthetic_race_track.h"
#include "tests/support/synthetic_game/synthetic_track_fog.h"
#include "tests/support/synthetic_game/synthetic_track_graphics.h"
#include "tests/support/synthetic_game/synthetic_track_placements.h"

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

constexpr int kTolerance = 24;

bool near(const std::uint8_t* pixel, Rgb colour) {
    return std::abs(pixel[0] - colour.r) <= kTolerance && std::abs(pixel[1] - colour.g) <= kTolerance &&
           std::abs(pixel[2] - colour.b) <= kTolerance;
}

// The race's view as the chase camera of a standing vehicle places it: the standard camera keeps
// 16 units behind the followed point (the vehicle's position raised by 0.25) and 3 above it, and
// sits 4 higher still, so with the vehicle's position 0.75 above the road its eye is 8 above the
// road; it looks parallel to the line from itself to the point 4 below it, down by atan(3 / 16).
// The view is the front end's: 320 x 220, a horizontal angle of 90 degrees, so a direction e
// degrees above the view's axis shows on line 110 - 160 tan(e) (the vertical factor of the
// decorations' and the menus' screenshot tests). The horizon is 3 / 16 of 160 above the centre:
// line 80. The road is a ring of radius 300 to 500 on the plane 8 below the eye; nothing lies
// above the horizon, and the ring's far side, seen across the ring's inside hundreds of units
// away (the left edge's ray crosses it some 500 ahead: line 110 - 160 (500 sin a - 8 cos a) /
// (500 cos a + 8 sin a) = 82.7 with a = atan(3 / 16)), shows within four lines of it. At the
// bottom line, 110 lines below the centre, the ground lies 8 / (sin a + 0.6875 cos a) = 9.3 units
// deep in the view, so the line takes in 9.3 units either side of the axis: the player's vehicle stands
// (and drives, see the vehicle records) more than that from both of the road's edges, so the
// whole line is road. A view narrower or wider than the angle, or a camera looking down by
// another angle, moves the horizon off line 80.
constexpr double kHorizonLine = 80.0;
constexpr double kRoadFilledLine = 219.0;

// The fog the track's zone gives a view set up on the circuit: from depth 960 to depth 990 of
// the view's 0..1000 (tests/support/synthetic_game/synthetic_track_fog.h). The depth of a point d deep in the
// view (near plane 2.5, far plane f = 2000 plus the view's distance from the circuit's centre,
// some hundreds) is 1000 f (d - 2.5) / ((f - 2.5) d), and the microcode's fog factor of depth
// z is (4266 (z / 500 - 1) - 3925) / 255 (the multiplier 128000 / 30 and offset (128000 - 256 x
// 960) / 30, truncated): full from z = 989.9 on, at d = 221 to 228 by f. The ground d deep shows
// on line 80 + 8 x 160 / (d cos a) = 80 + 1302 / d (the camera above): below line 85.7 every
// point deeper than 228. The road's fog is the vertices': its segments away from the grid draw
// with fog, and from the player's start place (its camera looks 20 degrees into the circle) the
// vertices of those that reach above line 85 lie 225 to 660 deep, the nearer of them also below
// line 85.5, so every pixel there shows the fog's colour fully. Without the zone the set's base
// fog starts at depth 999, some 2500 deep: the far side would show the road's colour, as the
// textured track's road shows it. The grid's segments draw without fog and reach up to line 92; the
// segment beyond them (its near vertices 69 and 110 deep, its far ones 165) fades from a sixth
// of the fog to nearly all of it between lines 88 and 99.
constexpr double kFullyFoggedLine = 85.0;
constexpr double kFadedLine = 100.0;
// A pixel counts as partly fogged with at least a fifth of either colour.
constexpr double kLeastFogShare = 0.2;

using test_support::view_camera::projected;
using test_support::view_camera::ViewCamera;

// A record of view 0's chase camera, which takes over from the race's fly-in.
const std::string kChaseCameraRecord = "GUEST_VIEW_CAMERA: view=0 vehicle=0 mode=2 ";

// View 0's chase camera (mode 2) while the player's vehicle stands: its most frequent record
// (the race's start and its end move the camera for a few frames), if any.
std::optional<ViewCamera> chase_camera(const std::string& output) {
    const std::vector<ViewCamera> cameras = test_support::view_camera::view_cameras(output);
    std::optional<ViewCamera> most;
    std::ptrdiff_t most_records = 0;
    for (const ViewCamera& c : cameras) {
        if (c.mode != 2) continue;
        const std::ptrdiff_t records = std::count(cameras.begin(), cameras.end(), c);
        if (records > most_records) {
            most = c;
            most_records = records;
        }
    }
    return most;
}

// The screen's line of the window's first line that shows `colour`, or a huge value.
double first_line_showing(const Screenshot& shot, Rgb colour) {
    const test_support::PictureMapping picture(shot);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (near(shot.at(x, y), colour)) return picture.screen_y(y);
    return 1e9;
}

// How many pixels of the shot show `colour`.
int count_of(const Screenshot& shot, Rgb colour) {
    int count = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) count += near(shot.at(x, y), colour) ? 1 : 0;
    return count;
}

// The race display in one view as the synthetic game lays it out (tests/support/
// synthetic_race_display.h) and its font draws it, painted in the order its routines draw: the
// unlit '8' cells and the shadows in text colour 0 (black), the lit figures in colour 1 (white),
// a place in the view's colour (yellow), the scene around them. The clock's panel is placed
// behind the clock but shows nothing: the synthetic game's default sprite colour, the one an
// image-less descriptor is filled with, is clear.
namespace race_display_picture {

namespace font = test_support::synthetic_font_text;
namespace display = test_support::race_display;
namespace maps = test_support::race_maps;

// The radar's and the map's 4-bit images show the colour the sprites' images take in the race
// (orange, 255 128 0) at their texels' intensity over the road: full for the radar's bars and the
// markers, 0xE for the map's track (222 112 17 over the blue road), 0xD for its outline (192 96
// 34). A marker that may blink, or may stand anywhere, is `either`.
enum class Paint { scene, black, white, place, full, track, outline, either };

bool looks(Paint p, const std::uint8_t* c, const std::function<bool(const std::uint8_t*)>& scene) {
    const bool white = c[0] > 0xC0 && c[1] > 0xC0 && c[2] > 0xC0;
    const bool yellow = c[0] > 0xC0 && c[1] > 0xC0 && c[2] < 0x40;
    const auto near = [c](int r, int b) { return std::abs(c[0] - r) <= 10 && std::abs(c[2] - b) <= 10; };
    switch (p) {
        case Paint::full:
            return near(255, 0);
        case Paint::track:
            return near(222, 17);
        case Paint::outline:
            return near(192, 34);
        case Paint::either:
            return true;
        case Paint::black:
            return c[0] < 0x40 && c[1] < 0x40 && c[2] < 0x40;
        case Paint::white:
            return white;
        case Paint::place:
            return yellow;
        case Paint::scene:
            return scene(c);
    }
    return false;
}

class Picture : public test_support::PaintedScreen<Paint> {
public:
    // The clock's MM:SS.hh for `seconds` (as the game truncates it, in single precision; the
    // start count shows zeros) in the font's cells: a digit cell is '8' and a pixel, a separator
    // cell ':' and a pixel. From x less half of five digit cells and two separator cells, each
    // character centred on its x, every digit over an unlit '8'; the x advances by a half cell of
    // each kind after the minutes' units, the colon, the seconds' units and the point, by a digit
    // cell after the others.
    void clock(float seconds) {
        const display::Place at = display::clock_place(1);
        const int digit_cell = font::width_of("8") + 1;
        const int separator_cell = font::width_of(":") + 1;
        int ms = static_cast<int>(seconds * 1000.0f);
        if (ms < 0) ms = 0;
        const std::string shown = {
            static_cast<char>('0' + ms / 600000 % 6), static_cast<char>('0' + ms / 60000 % 10), ':',
            static_cast<char>('0' + ms / 10000 % 6),  static_cast<char>('0' + ms / 1000 % 10),  '.',
            static_cast<char>('0' + ms / 100 % 10),   static_cast<char>('0' + ms / 10 % 10)};
        int x = at.x - (5 * digit_cell + 2 * separator_cell) / 2;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const std::string c(1, shown[k]);
            if (c != ":" && c != ".") text("8", font::centred("8", x), at.y, Paint::black);
            text(c, font::centred(c, x), at.y, Paint::white);
            x += (k == 1 || k == 2 || k == 4 || k == 5) ? (digit_cell + separator_cell) / 2 : digit_cell;
        }
    }

    // The place `place` (from 1) over `vehicles`: three characters from one '8' (4, no extra
    // pixel) left of the anchor, 4 apart, each centred, each after its shadow one right and one
    // down; the place in the view's colour, the rest white.
    void place(int place, int vehicles) {
        const display::Place at = display::place_place(1, 0);
        const std::string shown = {static_cast<char>('0' + place), '/', static_cast<char>('0' + vehicles)};
        int x = at.x - font::width_of("8");
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const std::string c(1, shown[k]);
            text(c, font::centred(c, x + 1), at.y + 1, Paint::black);
            text(c, font::centred(c, x), at.y, k == 0 ? Paint::place : Paint::white);
            x += font::width_of("8");
        }
    }

    // The lap counter's format with the lap under way and the laps to drive, centred on its
    // anchor, after its shadow.
    void laps(int lap, int of) {
        const display::Place at = display::lap_place(1, 0);
        const std::string shown = "LAP " + std::to_string(lap) + "/" + std::to_string(of);
        text(shown, font::centred(shown, at.x + 1), at.y + 1, Paint::black);
        text(shown, font::centred(shown, at.x), at.y, Paint::white);
    }

    // View 0's radar: its bars on every row but its first and last, the own vehicle's marker (a
    // cell of the sheet) centred on column 16 and row 16 of it; the other vehicles' markers may
    // stand anywhere between the bars (their places turn with the player's vehicle).
    void radar() {
        const maps::Place at = maps::radar_place(1, 0);
        const int right = at.x + maps::kRadarWidth - 1;
        const int last = at.y + maps::kRadarHeight - 2;
        fill(at.x, at.y + 1, at.x + maps::kRadarBar - 1, last, Paint::full);
        fill(right - maps::kRadarBar + 1, at.y + 1, right, last, Paint::full);
        fill(at.x + maps::kRadarBar, at.y + 1, right - maps::kRadarBar, last + 1, Paint::either);
        const int own_x = at.x + maps::kRadarWidth / 2 - maps::kMarkerCell / 2;
        const int own_y = at.y + 16 - maps::kMarkerHeight / 2;
        fill(own_x, own_y, own_x + maps::kMarkerCell - 1, own_y + maps::kMarkerHeight - 1, Paint::full);
    }

    // The map of the circuit's main path, centred on its place: by the map's scale (the path's
    // extent fitted into the side less 8, centred) each point a 3 x 3 block of track in a 5 x 5
    // outline, the outline never over track, the picture flipped across (the unmirrored game).
    // Each vehicle's marker (a square cell of the marker's height) stands where its start record
    // puts it on the map, shown or blinking.
    void track_map(const std::vector<std::pair<double, double>>& vehicles) {
        const maps::Place at = maps::track_map_place(1);
        constexpr int kSide = maps::kTrackMapSide;
        const std::vector<test_support::RoutePoint> path = test_support::synthetic_circuit_route_block().main_path;
        int min_x = path[0].x, max_x = path[0].x, min_z = path[0].z, max_z = path[0].z;
        for (const test_support::RoutePoint& p : path) {
            min_x = std::min<int>(min_x, p.x);
            max_x = std::max<int>(max_x, p.x);
            min_z = std::min<int>(min_z, p.z);
            max_z = std::max<int>(max_z, p.z);
        }
        const int ex = max_x - min_x;
        const int ez = max_z - min_z;
        const int sx = ez < ex ? kSide - 8 : (kSide - 8) * ex / ez;
        const int sz = ez < ex ? (kSide - 8) * ez / ex : kSide - 8;
        const int ox = (kSide - sx - 8) / 2 + 4;
        const int oz = (kSide - sz - 8) / 2 + 4;
        std::vector<Paint> map(kSide * kSide, Paint::scene);
        for (const test_support::RoutePoint& p : path) {
            const int c = ox + (p.x - min_x) * sx / ex;
            const int r = oz + (p.z - min_z) * sz / ez;
            for (int rr = std::max(r - 2, 0); rr <= std::min(r + 2, kSide - 1); ++rr) {
                for (int cc = std::max(c - 2, 0); cc <= std::min(c + 2, kSide - 1); ++cc) {
                    Paint& pixel = map[static_cast<std::size_t>(rr * kSide + cc)];
                    if (std::abs(cc - c) <= 1 && std::abs(rr - r) <= 1)
                        pixel = Paint::track;
                    else if (pixel != Paint::track)
                        pixel = Paint::outline;
                }
            }
        }
        const int left = at.x - kSide / 2;
        const int top = at.y - kSide / 2;
        for (int rr = 0; rr < kSide; ++rr)
            for (int cc = 0; cc < kSide; ++cc)
                fill(left + kSide - 1 - cc, top + rr, left + kSide - 1 - cc, top + rr,
                     map[static_cast<std::size_t>(rr * kSide + cc)]);
        constexpr int h = maps::kMarkerHeight;
        for (const auto& [vx, vz] : vehicles) {
            const int x = static_cast<int>(static_cast<float>(at.x + ox - (h + kSide) / 2 + sx - 1) -
                                           static_cast<float>(sx) * static_cast<float>(vx - min_x) / ex);
            const int y = static_cast<int>(static_cast<float>(at.y + oz - (h + kSide) / 2) +
                                           static_cast<float>(vz - min_z) * sz / ez);
            fill(x - 1, y - 1, x + h, y + h, Paint::either);
        }
    }
};

// How the window differs from the picture over lines top to bottom (columns left to right), the
// scene's pixels told by `scene`.
test_support::PaintCheck differences(const Screenshot& shot, const Picture& want,
                                     const std::function<bool(const std::uint8_t*)>& scene, int top, int bottom,
                                     int left = 0, int right = Picture::kWidth - 1) {
    const auto looks_painted = [&scene](Paint p, const std::uint8_t* c) { return looks(p, c, scene); };
    return test_support::paint_differences(shot, want, looks_painted, top, bottom, left, right);
}

}  // namespace race_display_picture

// The game type's byte of the save data that the vehicle set-up's first item starts from; an odd
// value is the manual gearbox.
constexpr std::size_t kGearboxByte = 2;
constexpr std::uint8_t kManualGearbox = 1;
// The race setting that holds the race's fog set.
constexpr unsigned kFogSetSetting = 29;

// A run goes through the race settings and the vehicle set-up (the fogged track, the first
// vehicle) into the race and reads the window once the race has run for a while, then quits the
// race. The view looks down at the player's vehicle, which stands on the road (its start record
// says where): the picture's centre shows the road's texel in the palette's colour after one
// rotation, and no pixel shows the colour the ROM holds at entry 1, nor the one a second
// rotation (or a rotation the other way) would bring. The road lies as the camera's height and
// the view's angle place it (worked out above), and the race's fog (the note asks for the fog
// set) is the fog zone's: the road's far side, where it meets the horizon, shows the fog's
// colour from the track's colour row, and no road colour shows above line 85.
TEST_F(FrontEndWalkTest, TheRaceShowsTheTracksRoadInItsPalettesNextColourBelowTheHorizon) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    // The note's first game type (the one A takes) has the vehicle set-up's first item odd: the
    // player's gearbox is manual, so the race shows the gear.
    write_pak(pak_with_the_games_note("TRACK", [](test_support::save_format::SaveImage& save) {
        save[test_support::save_format::section(test_support::save_format::type_block(0)).offset + 4 + kGearboxByte] =
            kManualGearbox;
        const auto fog =
            test_support::save_format::setting_place(kFogSetSetting, test_support::save_format::TrackGroup::race);
        save[fog->offset] = static_cast<std::uint8_t>(test_support::kSyntheticFogSetting);
    }));
    // The save list: down twice from entry 0 passes the port selector to the note, which A chooses.
    std::vector<test_support::ScriptedStep> steps = to_the_save_list();
    for (unsigned buttons : {raw::kDown, raw::kDown, raw::kA}) steps.push_back(press(buttons));
    steps.push_back(press_once_on(kToGameType, raw::kA));
    // The race settings open on track 0: right steps to the fogged track.
    steps.push_back(press_once_on(kToRaceSettings, raw::kRight));
    for (std::uint32_t t = 1; t < test_support::kSyntheticFoggedTrack; ++t) steps.push_back(press(raw::kRight));
    steps.push_back(press(raw::kA));
    steps.push_back(press_once_on(kToVehicleSetUp, raw::kA));
    // The window is read once view 0's chase camera has taken over from the fly-in, which on a slow
    // build can outlast the racing's start by seconds.
    const std::size_t racing = steps.size();
    quit_the_race(steps, kChaseCameraRecord);
    const Rgb next = widened(test_support::kSyntheticRoadColours[2]);
    // A busy machine may still be fading the race in when the step comes: the window is read again
    // until its centre shows the road, for a bounded time; a wrong colour still fails below.
    const auto shows = [&next](const std::filesystem::path& file) {
        const Screenshot shot = test_support::read_screenshot(file);
        if (shot.width <= 0) return false;
        const test_support::PictureMapping picture(shot);
        return near(shot.at(picture.window_x(kScreenWidth / 2.0), picture.window_y(kScreenHeight / 2.0)), next);
    };
    const test_support::ProgramRun run = walk(
        steps, [](const pak_format::Bytes&) { return true; }, {{racing, "racing.ppm"}}, kToResults, shows);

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
    const Screenshot shot = test_support::read_screenshot(scratch_ / "racing.ppm");
    ASSERT_GT(shot.width, 0) << "no screenshot of the race";
    const auto& colours = test_support::kSyntheticRoadColours;
    const Rgb stored = widened(colours[0]);
    const Rgb other = widened(colours[1]);
    const test_support::PictureMapping picture(shot);
    const std::uint8_t* centre = shot.at(picture.window_x(kScreenWidth / 2.0), picture.window_y(kScreenHeight / 2.0));
    EXPECT_TRUE(near(centre, next)) << "the picture's centre shows " << int(centre[0]) << ", " << int(centre[1]) << ", "
                                    << int(centre[2]);
    EXPECT_EQ(count_of(shot, stored), 0);
    EXPECT_EQ(count_of(shot, other), 0);

    // Where the fog is full the road shows the fog's colour, the colour the race's background
    // has: no road colour shows above line 85. Below it the segment next to the grid's fades
    // from the fog's colour into the road's: pixels there show the two blended.
    const double road_top = first_line_showing(shot, next);
    EXPECT_GE(road_top, kFullyFoggedLine) << "the road's colour shows where the fog is full";
    const Rgb fog{test_support::kSyntheticFogColour[0], test_support::kSyntheticFogColour[1],
                  test_support::kSyntheticFogColour[2]};
    EXPECT_TRUE(near(shot.at(picture.window_x(kScreenWidth / 2.0), picture.window_y(kHorizonLine / 2.0)), fog))
        << "the background is not the fog's colour";
    const auto partly_fogged = [&](const std::uint8_t* c) {
        const double share = (c[1] - next.g) / double(fog.g - next.g);
        if (share < kLeastFogShare || share > 1.0 - kLeastFogShare) return false;
        const auto channel = [share](int road, int fogged) { return road + share * (fogged - road); };
        return std::abs(c[0] - channel(next.r, fog.r)) <= kTolerance &&
               std::abs(c[2] - channel(next.b, fog.b)) <= kTolerance;
    };
    int blended = 0;
    for (int y = picture.window_y(kFullyFoggedLine); y < picture.window_y(kFadedLine); ++y)
        for (int x = 0; x < shot.width; ++x) blended += partly_fogged(shot.at(x, y)) ? 1 : 0;
    constexpr int kLeastBlendedPixels = 200;
    EXPECT_GE(blended, kLeastBlendedPixels) << "pixels between lines 85 and 100 showing the road partly fogged";
    // The world's boards are model instances of the board kind, each a scene node drawing the
    // kind's model: the one whose name holds the second tag stands where the chase camera
    // projects its middle, the one with the first tag is dropped without the model variant, and
    // no pixel away from the standing board shows its colour.
    const std::optional<ViewCamera> camera = chase_camera(run.standard_output);
    ASSERT_TRUE(camera) << "no chase camera record\n" << run.standard_output;
    const Rgb board{test_support::kSyntheticBoardColour[0], test_support::kSyntheticBoardColour[1],
                    test_support::kSyntheticBoardColour[2]};
    const double board_middle = test_support::kSyntheticBoardHeight / 2.0;
    int boards_shown = 0;
    for (const test_support::SyntheticBoard& placed : test_support::kSyntheticBoards) {
        const auto at = projected(*camera, {placed.x, board_middle, placed.z});
        ASSERT_TRUE(at) << placed.name << " behind the camera";
        const bool shows = near(shot.at(picture.window_x(at->x), picture.window_y(at->y)), board);
        EXPECT_EQ(shows, placed.stands) << placed.name << " at screen " << at->x << ", " << at->y;
        if (!placed.stands) continue;
        // The standing board's corners bound its pixels (a margin of a line and a column).
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
        for (const double dx : {-test_support::kSyntheticBoardHalfWidth, test_support::kSyntheticBoardHalfWidth})
            for (const double y : {0.0, test_support::kSyntheticBoardHeight}) {
                const auto corner = projected(*camera, {placed.x + dx, y, placed.z});
                ASSERT_TRUE(corner);
                left = std::min(left, corner->x - 1.0);
                right = std::max(right, corner->x + 1.0);
                top = std::min(top, corner->y - 1.0);
                bottom = std::max(bottom, corner->y + 1.0);
            }
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                if (!near(shot.at(x, y), board)) continue;
                const double sx = picture.screen_x(x), sy = picture.screen_y(y);
                if (sx >= left && sx <= right && sy >= top && sy <= bottom)
                    ++boards_shown;
                else
                    ADD_FAILURE() << "the board's colour at screen " << sx << ", " << sy;
            }
    }
    EXPECT_GT(boards_shown, 0);
    int bottom_not_road = 0;
    for (int x = 0; x < shot.width; ++x)
        bottom_not_road += near(shot.at(x, picture.window_y(kRoadFilledLine + 0.5)), next) ? 0 : 1;
    EXPECT_EQ(bottom_not_road, 0) << "pixels of the bottom line that are not road";

    // The instruments in the view's top lines, for the speed and gear the driving records give
    // (the vehicle stands all along, so every record gives the same): the speed, and the gear,
    // which the manual gearbox shows.
    namespace instruments = test_support::race_instruments;
    const std::vector<test_support::circuit_driving::DriveRecord> drive =
        test_support::circuit_driving::drive_records(run.standard_output);
    const auto shown = instruments::best_match(shot, drive, 0, drive.size(), true);
    ASSERT_TRUE(shown) << "no driving records\n" << run.standard_output;
    EXPECT_EQ(shown->check.wrong, 0) << instruments::described(*shown);
    constexpr int kLeastTextPixels = 100;
    EXPECT_GE(shown->check.painted, kLeastTextPixels) << instruments::described(*shown);

    // In the view's bottom lines, the race display for the race clock of a driving record about
    // the look (the frames between the records show the clock of one of them), the player's place
    // among the race's vehicles (the start records name them; the place the race order gives the
    // standing vehicle is looked for) and the first lap of the laps the note's settings give. The
    // clock is looked for in its columns, the place left of it; then the whole lines must show
    // the display, the radar and the track map (tests/support/synthetic_game/synthetic_race_maps.h) and the road
    // around them.
    namespace picture_of = race_display_picture;
    namespace display = test_support::race_display;
    std::set<int> vehicles;
    std::vector<std::pair<double, double>> standing;
    for (const RaceVehicle& v : race_vehicles(run.standard_output)) {
        if (v.when != "start") continue;
        vehicles.insert(v.vehicle);
        standing.emplace_back(v.x, v.z);
    }
    EXPECT_GT(vehicles.size(), 1u) << run.standard_output;
    const int laps = test_support::save_format::setting_default(21, 0);
    const display::Place clock = display::clock_place(1);
    const display::Place place = display::place_place(1, 0);
    const auto display_of = [&](float seconds, int shown_place) {
        picture_of::Picture want;
        want.clock(seconds);
        want.place(shown_place, static_cast<int>(vehicles.size()));
        want.laps(1, laps);
        want.radar();
        want.track_map(standing);
        return want;
    };
    // The lines lie well below the horizon, nearer than the player's vehicle: the road fills them.
    const auto road = [&next](const std::uint8_t* c) { return near(c, next); };
    const int top = std::min(clock.y, place.y) - 4;
    const int bottom = std::max(clock.y, place.y) + test_support::synthetic_font_text::kGlyphRows + 3;
    const int clock_half = display::kClockPanelWidth / 2 + 4;
    // A record gives the clock rounded to hundredths and the display truncates it, so the shown
    // hundredths are the record's or the one before: each is looked for at seconds inside it (a
    // quarter of a hundredth above the record's, half a hundredth below), clear of the float's
    // rounding at a whole hundredth.
    std::optional<std::pair<test_support::PaintCheck, double>> best_clock;
    for (const test_support::circuit_driving::DriveRecord& record : drive) {
        for (const double seconds : {record.clock + 0.0025, record.clock - 0.005}) {
            const test_support::PaintCheck check =
                picture_of::differences(shot, display_of(static_cast<float>(seconds), 1), road, top, bottom,
                                        clock.x - clock_half, clock.x + clock_half);
            if (!best_clock || check.wrong < best_clock->first.wrong) best_clock = {check, seconds};
        }
    }
    ASSERT_TRUE(best_clock);
    EXPECT_EQ(best_clock->first.wrong, 0)
        << "clock " << best_clock->second << ": " << best_clock->first.wrong << " of " << best_clock->first.checked
        << " pixels wrong, the first at " << best_clock->first.first;
    std::optional<std::pair<test_support::PaintCheck, int>> best_place;
    for (int shown_place = 1; shown_place <= static_cast<int>(vehicles.size()); ++shown_place) {
        const test_support::PaintCheck check = picture_of::differences(
            shot, display_of(static_cast<float>(best_clock->second), shown_place), road, top, bottom, 0, place.x + 20);
        if (!best_place || check.wrong < best_place->first.wrong) best_place = {check, shown_place};
    }
    ASSERT_TRUE(best_place) << "no vehicles\n" << run.standard_output;
    const test_support::PaintCheck whole = picture_of::differences(
        shot, display_of(static_cast<float>(best_clock->second), best_place->second), road, top, bottom);
    EXPECT_EQ(whole.wrong, 0) << "clock " << best_clock->second << ", place " << best_place->second << ": "
                              << whole.wrong << " of " << whole.checked << " pixels wrong, the first at "
                              << whole.first;
    EXPECT_GE(whole.painted, 3 * kLeastTextPixels);

    // Between the place and the clock the radar of the race maps' table, its bars and the own
    // vehicle's marker; between the clock and the lap counter the map of the circuit's path, on
    // all of their lines and the lines around them.
    const picture_of::Picture maps_shown = display_of(static_cast<float>(best_clock->second), best_place->second);
    const auto radar = test_support::race_maps::radar_place(1, 0);
    const auto map = test_support::race_maps::track_map_place(1);
    const int map_half = test_support::race_maps::kTrackMapSide / 2;
    constexpr int kAround = 3;
    for (const auto& [what, left, right, top_line] :
         {std::tuple{"radar", radar.x - kAround, radar.x + test_support::race_maps::kRadarWidth + kAround, radar.y},
          std::tuple{"map", map.x - map_half - kAround, map.x + map_half + kAround, map.y - map_half}}) {
        const test_support::PaintCheck check =
            picture_of::differences(shot, maps_shown, road, top_line - kAround,
                                    test_support::PaintedScreen<picture_of::Paint>::kHeight - 1, left, right);
        EXPECT_EQ(check.wrong, 0) << what << ": " << check.wrong << " of " << check.checked
                                  << " pixels wrong, the first at " << check.first;
        // The steady pixels of the bars' middle columns, of the ring's track and outline.
        constexpr int kLeastImagePixels = 25;
        EXPECT_GE(check.painted, kLeastImagePixels) << what;
    }
}

}  // namespace
