// The tracks' worlds as a person sees them: a run of the synthetic game whose vehicles draw their
// bodies and wheels goes through the front end into a race on each track, pauses once view 0's
// chase camera has taken over from the fly-in and reads the window once the paused view stands,
// then quits the race. Everything a look expects comes from what the synthetic game wrote
// (tests/support/synthetic_game/synthetic_track_graphics.h, synthetic_vehicle_models.h,
// synthetic_race_pause_page.h) and where the camera record and the vehicles' start records put
// it: the track's textured road under the player's vehicle and round the circle ahead, the grass
// beside it, the sky above the horizon and the grass and road below it, the player's vehicle body
// in its colour and band where its box projects and nowhere else, and the pause page's title and
// eight entries as lines of text centred on the page's centre, inside the window. Track 0's sky is
// the walls its world draws, the others' the colour their pictures are cleared to as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/world/saved_records.h"
#include "tests/play/circuit_driving.h"
#include "tests/play/front_end_walk.h"
#include "tests/play/paused_view.h"
#include "tests/play/view_camera.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/formats/save_data_format.h"
#include "tests/support/synthetic_game/synthetic_race_pause_page.h"
#include "tests/support/synthetic_game/synthetic_race_track.h"
#include "tests/support/synthetic_game/synthetic_track_fog.h"
#include "tests/support/synthetic_game/synthetic_track_graphics.h"
#include "tests/support/synthetic_game/synthetic_track_placements.h"
#include "tests/support/synthetic_game/synthetic_vehicle_models.h"

namespace test_support::race_worlds_walk {
namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;
namespace raw = test_support::raw_button;
namespace pause_page = test_support::race_pause_page;
using test_support::Screenshot;
using test_support::paused_view::Paused;
using test_support::view_camera::projected;
using test_support::view_camera::ScreenPoint;
using test_support::view_camera::Vec;
using test_support::view_camera::ViewCamera;

constexpr double kScreenWidth = 320.0;
constexpr double kScreenHeight = 220.0;
constexpr int kTolerance = 24;
// Quitting a race whose clock has passed 15 s asks first.
constexpr double kAskingAfterSeconds = 15.5;

struct Rgb {
    int r, g, b;
};

// A 5551 colour as the window shows it: each 5-bit channel widened to eight bits.
Rgb widened(std::uint16_t colour) {
    const auto channel = [](unsigned five) { return static_cast<int>(five << 3 | five >> 2); };
    return {channel(colour >> 11 & 31u), channel(colour >> 6 & 31u), channel(colour >> 1 & 31u)};
}
Rgb rgb(const std::uint8_t (&c)[3]) { return {c[0], c[1], c[2]}; }

bool near(const std::uint8_t* pixel, Rgb colour) {
    return std::abs(pixel[0] - colour.r) <= kTolerance && std::abs(pixel[1] - colour.g) <= kTolerance &&
           std::abs(pixel[2] - colour.b) <= kTolerance;
}

// The road's three colours, the grass's and the sky's.
Rgb road_colour(std::size_t k) { return widened(test_support::kSyntheticScenicRoadColours[k]); }
// Whether the pixel shows a mix of the two colours (either alone among them).
bool between(const std::uint8_t* p, Rgb a, Rgb b) {
    const double da[3] = {double(b.r - a.r), double(b.g - a.g), double(b.b - a.b)};
    const double dp[3] = {double(p[0] - a.r), double(p[1] - a.g), double(p[2] - a.b)};
    const double length = da[0] * da[0] + da[1] * da[1] + da[2] * da[2];
    const double share = std::clamp((dp[0] * da[0] + dp[1] * da[1] + dp[2] * da[2]) / length, 0.0, 1.0);
    for (int k = 0; k < 3; ++k)
        if (std::abs(dp[k] - share * da[k]) > kTolerance) return false;
    return true;
}
// The road's texels, and where two of them meet, their mix.
bool road(const std::uint8_t* p) {
    constexpr std::size_t kColours = std::size(test_support::kSyntheticScenicRoadColours);
    for (std::size_t a = 0; a < kColours; ++a)
        for (std::size_t b = a + 1; b < kColours; ++b)
            if (between(p, road_colour(a), road_colour(b))) return true;
    return false;
}
bool grass(const std::uint8_t* p) { return near(p, rgb(test_support::kSyntheticGrassColour)); }
// Far off the ground's texels and edges blend: the grass, the road and the edge lines, and any
// blend of them, hold no more blue than green, and the sky does.
bool ground(const std::uint8_t* p) { return p[2] <= p[1] + kTolerance / 2 && p[1] > 0x20; }

// What sets one track's look apart: its road's colours and the sky's. The scenic road shows its grey bands; the
// textured road its palette's colour after the one rotation the race has run (its far side, on the fogged track,
// blended into the fog's colour, which is that track's sky).
struct TrackWorld {
    std::uint32_t track;
    bool banded() const { return test_support::synthetic_scenic_track(track); }
    bool fogged() const { return track == test_support::kSyntheticFoggedTrack; }
    Rgb sky_colour() const {
        return fogged() ? rgb(test_support::kSyntheticFogColour) : rgb(test_support::kSyntheticSkyColour);
    }
    bool road(const std::uint8_t* p) const {
        if (banded()) return race_worlds_walk::road(p);
        const Rgb next = widened(test_support::kSyntheticRoadColours[2]);
        return fogged() ? between(p, next, sky_colour()) : near(p, next);
    }
    bool sky(const std::uint8_t* p) const { return near(p, sky_colour()); }
    // Far off, below the horizon: the grass, the road or their blend; the scenic road's greys and
    // cream, like the grass, hold no more blue than green, the textured road's colour does.
    bool ground(const std::uint8_t* p) const {
        if (race_worlds_walk::ground(p) || road(p)) return true;
        return !banded() &&
               between(p, widened(test_support::kSyntheticRoadColours[2]), rgb(test_support::kSyntheticGrassColour));
    }
};

// A rectangle of the screen, in the game's pixels.
struct Box {
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    void take(const ScreenPoint& p) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    bool holds(const ScreenPoint& p, double margin) const {
        return p.x >= left - margin && p.x <= right + margin && p.y >= top - margin && p.y <= bottom + margin;
    }
};

// Where the upright cylinder of `radius` round (x, z), from height `low` to `high`, shows: the box
// round the projections of points round its rims; none when some lie behind the eye.
std::optional<Box> cylinder_box(const ViewCamera& c, double x, double z, double radius, double low, double high) {
    Box box;
    constexpr int kRimPoints = 16;
    for (int k = 0; k < kRimPoints; ++k) {
        const double a = 2 * 3.14159265358979 * k / kRimPoints;
        for (const double y : {low, high}) {
            const auto p = projected(c, {x + radius * std::cos(a), y, z + radius * std::sin(a)});
            if (!p) return std::nullopt;
            box.take(*p);
        }
    }
    return box;
}

// What hides the ground in a paused look besides the player's body: the trees, every other
// vehicle (its body and wheels, its shadow round it), the textured roads' banner, the fogged
// track's boards and the pause page, each as a box.
struct Covers {
    std::vector<Box> boxes;
    bool cover(const ScreenPoint& p) const {
        if (p.x < pause_page::kCentreX + pause_page::kPageHalfWidth + 2) return true;
        for (const Box& b : boxes)
            if (b.holds(p, 2.0)) return true;
        return false;
    }
};

// A vehicle's reach round its position: the body's corners and the wheels.
const double kVehicleReach =
    std::hypot(test_support::kSyntheticBodyHalfWidth + 1.0, test_support::kSyntheticBodyHalfLength + 1.0);
// The body's box lies from the body node's origin, 0.25 above the vehicle's position, up.
constexpr double kBodyNodeLift = 0.25;

// The start line's banner on the textured roads: the box round its corners, on the line of the
// first gate from the circuit's centre across the road.
std::optional<Box> banner_box(const ViewCamera& c) {
    const test_support::RouteGate start = test_support::synthetic_circuit_route_block().gates.front();
    const double a = std::atan2(start.z, start.x);
    Box box;
    for (const double r : {test_support::kSyntheticCircuitRadius - test_support::kSyntheticRoadHalfWidth,
                           test_support::kSyntheticCircuitRadius + test_support::kSyntheticRoadHalfWidth})
        for (const double y : {test_support::kSyntheticStartBannerBottom, test_support::kSyntheticStartBannerTop}) {
            const auto p = projected(c, {r * std::cos(a), y, r * std::sin(a)});
            if (!p) return std::nullopt;
            box.take(*p);
        }
    return box;
}

Covers covers(const ViewCamera& c, const std::vector<RaceVehicle>& others, const TrackWorld& world) {
    Covers result;
    if (!world.banded()) {
        if (const auto box = banner_box(c)) result.boxes.push_back(*box);
    }
    if (world.fogged()) {
        for (const test_support::SyntheticBoard& board : test_support::kSyntheticBoards) {
            const auto box = cylinder_box(c, board.x, board.z, test_support::kSyntheticBoardHalfWidth, 0.0,
                                          test_support::kSyntheticBoardHeight);
            if (box) result.boxes.push_back(*box);
        }
    }
    for (const test_support::SyntheticTree& tree : test_support::synthetic_trees()) {
        const auto box = cylinder_box(c, tree.x, tree.z, test_support::kSyntheticTreeHalfWidth * std::sqrt(2.0), 0.0,
                                      test_support::kSyntheticTreeHeight);
        if (box) result.boxes.push_back(*box);
    }
    for (const RaceVehicle& v : others) {
        const auto box = cylinder_box(c, v.x, v.z, kVehicleReach + 2.0, 0.0, v.y + kBodyNodeLift + 3.0);
        if (box) result.boxes.push_back(*box);
    }
    return result;
}

// The paused race's look, kept once the view stands.
struct PausedLook {
    std::optional<ViewCamera> camera;
    std::vector<RaceVehicle> vehicles;  // the racing's start records
};

// What one look found wrong, line by line; empty when it shows what it must.
std::string look_faults(const Screenshot& shot, const PausedLook& look, const TrackWorld& world) {
    std::ostringstream faults;
    if (shot.width <= 0) return "no picture\n";
    if (!look.camera) return "no standing camera\n";
    const ViewCamera& c = *look.camera;
    const test_support::PictureMapping picture(shot);
    const auto pixel = [&](const ScreenPoint& p) { return shot.at(picture.window_x(p.x), picture.window_y(p.y)); };
    const auto readable = [](const ScreenPoint& p) { return test_support::paused_view::readable(p); };
    std::optional<RaceVehicle> player;
    std::vector<RaceVehicle> others;
    for (const RaceVehicle& v : look.vehicles) {
        if (v.vehicle == c.vehicle)
            player = v;
        else
            others.push_back(v);
    }
    if (!player) return "no start record of the followed vehicle\n";
    const Covers hidden = covers(c, others, world);

    // The player's body: its colour and its band where the box round it projects, its colour
    // nowhere else.
    const double body_low = player->y + kBodyNodeLift + test_support::kSyntheticBodyBottom;
    const double body_high = player->y + kBodyNodeLift + test_support::kSyntheticBodyTop;
    const auto body_box = cylinder_box(
        c, player->x, player->z,
        std::hypot(test_support::kSyntheticBodyHalfWidth, test_support::kSyntheticBodyHalfLength), body_low, body_high);
    if (!body_box) return "the player's vehicle lies behind the camera\n";
    const Rgb body = widened(test_support::vehicle_body_colour(test_support::kSyntheticShapedVehicleModel));
    const Rgb band = widened(test_support::kSyntheticBodyBandColour);
    int body_inside = 0, band_inside = 0, body_outside = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const ScreenPoint p{picture.screen_x(x), picture.screen_y(y)};
            const bool inside = body_box->holds(p, 1.0);
            if (near(shot.at(x, y), body)) (inside ? body_inside : body_outside) += 1;
            if (inside && near(shot.at(x, y), band)) ++band_inside;
        }
    // The body's back face alone covers some 5 x 2 units 16 away: 50 x 20 of the game's pixels.
    constexpr int kLeastBodyPixels = 400, kLeastBandPixels = 100;
    if (body_inside < kLeastBodyPixels * picture.scale * picture.scale / 4)
        faults << "the body's colour shows on " << body_inside << " pixels where its box projects\n";
    if (band_inside < kLeastBandPixels * picture.scale * picture.scale / 4)
        faults << "the body's band shows on " << band_inside << " pixels where its box projects\n";
    if (body_outside != 0) faults << "the body's colour shows on " << body_outside << " pixels away from its box\n";

    // The road: points across it round the circle ahead show its colours, the dark and the light
    // band both; the grass just beside both its edges shows the grass's colour.
    // The road's texels are read where they span a few pixels, some lines below the horizon; the
    // grass, one colour, from nearer the horizon, away from the road's edges.
    const double fx = c.forward[0], fz = c.forward[2];
    const double flat = std::hypot(fx, fz);
    const auto horizon_point = projected(c, {c.eye[0] + 1e5 * fx / flat, c.eye[1], c.eye[2] + 1e5 * fz / flat});
    if (!horizon_point) return faults.str() + "no horizon ahead\n";
    const double horizon = horizon_point->y;
    constexpr double kTexelsReadBelow = 10.0, kGrassReadBelow = 3.0;
    const auto shown = [&](const Vec& w, double below) -> std::optional<ScreenPoint> {
        const auto p = projected(c, w);
        if (!p || !readable(*p) || hidden.cover(*p) || body_box->holds(*p, 2.0)) return std::nullopt;
        if (p->y < horizon + below) return std::nullopt;
        return p;
    };
    const double player_angle = std::atan2(player->z, player->x);
    int road_points = 0, dark = 0, light = 0, grass_points = 0;
    const double inner_edge = test_support::kSyntheticCircuitRadius - test_support::kSyntheticRoadHalfWidth;
    const double outer_edge = test_support::kSyntheticCircuitRadius + test_support::kSyntheticRoadHalfWidth;
    for (int step = -80; step <= 80; ++step) {
        const double a = player_angle + step * 3.14159265358979 / 360;
        for (double r = 200.0; r <= 700.0; r += 10.0) {
            const bool on_road = r > inner_edge + 5.0 && r < outer_edge - 5.0;
            const bool on_grass = r < inner_edge - 10.0 || r > outer_edge + 10.0;
            if (!on_road && !on_grass) continue;
            const auto p = shown({r * std::cos(a), 0.0, r * std::sin(a)}, on_road ? kTexelsReadBelow : kGrassReadBelow);
            if (!p) continue;
            const std::uint8_t* c8 = pixel(*p);
            if (on_road) {
                ++road_points;
                dark += near(c8, road_colour(0)) ? 1 : 0;
                light += near(c8, road_colour(1)) ? 1 : 0;
                if (!world.road(c8))
                    faults << "road at radius " << r << " shows " << int(c8[0]) << ", " << int(c8[1]) << ", "
                           << int(c8[2]) << " at " << p->x << ", " << p->y << "\n";
            } else {
                ++grass_points;
                if (!grass(c8))
                    faults << "grass at radius " << r << " shows " << int(c8[0]) << ", " << int(c8[1]) << ", "
                           << int(c8[2]) << " at " << p->x << ", " << p->y << "\n";
            }
        }
    }
    constexpr int kLeastRoadPoints = 30, kLeastGrassPoints = 5;
    if (road_points < kLeastRoadPoints) faults << "only " << road_points << " road points in view\n";
    if (grass_points < kLeastGrassPoints) faults << "only " << grass_points << " grass points in view\n";
    if (world.banded() && (dark == 0 || light == 0))
        faults << "the road shows " << dark << " dark and " << light << " light points\n";

    // The horizon: the line of the eye's level far ahead. Three lines above it the sky shows, four
    // below it the ground (the grass or the road's far side), wherever no tree stands; the sky
    // shows up to the read part's top line as well.
    int columns = 0;
    for (double x = test_support::paused_view::kReadLeft; x <= test_support::paused_view::kReadRight; x += 2.0) {
        const ScreenPoint above{x, horizon - 3.0}, below{x, horizon + 4.0};
        if (hidden.cover(above) || hidden.cover(below)) continue;
        ++columns;
        if (!world.sky(pixel(above)))
            faults << "above the horizon (line " << horizon << ") at column " << x << ": " << int(pixel(above)[0])
                   << ", " << int(pixel(above)[1]) << ", " << int(pixel(above)[2]) << "\n";
        const ScreenPoint top{x, test_support::paused_view::kReadTop};
        if (top.y < above.y && !hidden.cover(top) && !world.sky(pixel(top)))
            faults << "the sky's top (line " << top.y << ") at column " << x << ": " << int(pixel(top)[0]) << ", "
                   << int(pixel(top)[1]) << ", " << int(pixel(top)[2]) << "\n";
        if (!world.ground(pixel(below)))
            faults << "below the horizon (line " << horizon << ") at column " << x << ": " << int(pixel(below)[0])
                   << ", " << int(pixel(below)[1]) << ", " << int(pixel(below)[2]) << "\n";
    }
    constexpr int kLeastColumns = 40;
    if (columns < kLeastColumns) faults << "only " << columns << " columns across the horizon in view\n";
    return faults.str();
}

// The pause page's texts: white, or the pulsing entry's yellow to red.
bool page_text(const std::uint8_t* p) {
    const bool white = p[0] > 0xC0 && p[1] > 0xC0 && p[2] > 0xC0;
    const bool pulsing = p[0] > 0xC0 && p[2] < 0x40;
    return white || pulsing;
}

// The lines of text over the page's columns (the screen's lines from the title's top less one to
// the read part's bottom): each a run of lines holding text pixels, its columns and lines.
struct TextBand {
    double top, bottom, left, right;
};
std::vector<TextBand> page_text_bands(const Screenshot& shot) {
    const test_support::PictureMapping picture(shot);
    std::vector<TextBand> bands;
    bool in_band = false;
    // A glyph's rows may leave a line empty between them: a band ends after two empty lines.
    const int gap = static_cast<int>(std::ceil(2 * picture.scale));
    int empty_rows = gap;
    const int first = picture.window_y(pause_page::kTitleTop - 1.0);
    const int last = picture.window_y(test_support::paused_view::kReadBottom);
    const int right = picture.window_x(pause_page::kCentreX + pause_page::kPageHalfWidth);
    for (int y = first; y < last; ++y) {
        double left_text = 1e9, right_text = -1e9;
        for (int x = 0; x <= right; ++x)
            if (page_text(shot.at(x, y))) {
                left_text = std::min(left_text, picture.screen_x(x));
                right_text = std::max(right_text, picture.screen_x(x));
            }
        const bool text = right_text >= left_text;
        empty_rows = text ? 0 : empty_rows + 1;
        if (text && !in_band) bands.push_back({picture.screen_y(y), picture.screen_y(y), left_text, right_text});
        if (text) {
            TextBand& b = bands.back();
            b.bottom = picture.screen_y(y);
            b.left = std::min(b.left, left_text);
            b.right = std::max(b.right, right_text);
        }
        in_band = empty_rows < gap;
    }
    return bands;
}

// The title and the eight entries, each a line of text whose middle lies on the page's centre and
// whose ends lie inside the window.
std::string page_faults(const Screenshot& shot) {
    if (shot.width <= 0) return "no picture\n";
    std::ostringstream faults;
    const std::vector<TextBand> bands = page_text_bands(shot);
    const std::size_t lines = 1 + 8;
    if (bands.size() != lines) faults << bands.size() << " lines of text over the pause page, not " << lines << "\n";
    for (const TextBand& b : bands) {
        const double middle = (b.left + b.right) / 2;
        if (b.left < 1.0 || b.right > kScreenWidth - 1.0 || b.top < 1.0 || b.bottom > kScreenHeight - 1.0 ||
            std::abs(middle - pause_page::kCentreX) > 2.0)
            faults << "a line of lines " << b.top << " to " << b.bottom << ", columns " << b.left << " to " << b.right
                   << "\n";
    }
    return faults.str();
}

// The quit question: its title, the question and the line of its two answers, each inside the
// window; the title and the question centred on the page's centre, the answers either side of it.
std::string question_faults(const Screenshot& shot) {
    if (shot.width <= 0) return "no picture\n";
    std::ostringstream faults;
    const std::vector<TextBand> bands = page_text_bands(shot);
    if (bands.size() != 3) faults << bands.size() << " lines of text over the quit question, not 3\n";
    for (std::size_t k = 0; k < bands.size(); ++k) {
        const TextBand& b = bands[k];
        const double middle = (b.left + b.right) / 2;
        const bool inside =
            b.left >= 1.0 && b.right <= kScreenWidth - 1.0 && b.top >= 1.0 && b.bottom <= kScreenHeight - 1.0;
        const bool placed = k < 2 ? std::abs(middle - pause_page::kCentreX) <= 2.0
                                  : b.left < pause_page::kCentreX && b.right > pause_page::kCentreX;
        if (!inside || !placed)
            faults << "line " << k << " of lines " << b.top << " to " << b.bottom << ", columns " << b.left << " to "
                   << b.right << "\n";
    }
    return faults.str();
}

// The first tracks of game type 6, the type played with items and hit points, whose race settings
// open on the first of them.
constexpr std::uint32_t kFirstTypeSixTrack = test_support::kSyntheticRaceTracks - 2;

// To the race of track `track`: the note (which has opened every track to the first game type) is
// chosen, the game type taken (the first, or for game type 6's tracks the last, which up reaches
// from the first), the race settings stepped right to the track, the vehicle set-up confirmed.
// Once view 0's chase camera has taken over, start pauses the race; once the paused view stands,
// the window is read, and the pause menu quits the race.
class RaceWorldsWalkTest : public FrontEndWalkTest {
protected:
    struct Looked {
        ProgramRun run;
        PausedLook look;
        Screenshot shot, question;
    };

    // With `asking`, the race resumes after the look and runs past the time after which quitting
    // asks first; paused again, it is quit, and the window is read again once the question is on.
    Looked race_on(std::uint32_t track, bool asking) {
        // A podium in the first two classes of the race series opens tracks 4 and 5 to the note.
        write_pak(pak_with_the_games_note("SEE", [](test_support::save_format::SaveImage& save) {
            namespace series = game::series_record;
            for (std::uint32_t series_class = 0; series_class < 2; ++series_class)
                save.bytes().at(game::kSavedSeries + game::kSeriesRecordSize * series_class + series::kWon + 1) = 1;
        }));
        std::vector<ScriptedStep> steps = to_the_save_list();
        for (unsigned buttons : {raw::kDown, raw::kDown, raw::kA}) steps.push_back(press(buttons));
        const bool type_six = track >= kFirstTypeSixTrack;
        if (type_six) {
            steps.push_back(press_once_on(kToGameType, raw::kUp));
            steps.push_back(press(raw::kA));
        } else {
            steps.push_back(press_once_on(kToGameType, raw::kA));
        }
        const std::uint32_t first = type_six ? kFirstTypeSixTrack : 0;
        steps.push_back(press_once_on(kToRaceSettings, track > first ? raw::kRight : raw::kA));
        for (std::uint32_t t = first + 1; t < track; ++t) steps.push_back(press(raw::kRight));
        if (track > first) steps.push_back(press(raw::kA));
        steps.push_back(press_once_on(kToVehicleSetUp, raw::kA));
        steps.push_back({"GUEST_VIEW_CAMERA: view=0 vehicle=0 mode=2 ", raw::kStart, kRaceHoldMs, 0, {}});
        const auto look = std::make_shared<PausedLook>();
        steps.push_back(test_support::paused_view::waiting_for_the_paused_view(
            [look](const std::string& output, const Paused& paused) {
                look->camera = paused.camera;
                look->vehicles.clear();
                for (const RaceVehicle& v : race_vehicles(output))
                    if (v.when == "start") look->vehicles.push_back(v);
                return !look->vehicles.empty();
            }));
        const std::size_t looking = steps.size();
        std::map<std::size_t, std::string> shots = {{looking, "paused.ppm"}};
        if (asking) {
            // A resumes; the race runs past the time, and start pauses it again.
            steps.push_back({"", raw::kA, kRaceHoldMs, kGapMs, {}});
            ScriptedStep waiting{race_page_on("racing"), 0, kRaceHoldMs, 0, {}};
            waiting.drive = [](const std::string& output) -> std::optional<HeldControls> {
                const auto drive = test_support::circuit_driving::last_drive_record(output);
                if (drive && drive->clock > kAskingAfterSeconds) return std::nullopt;
                return HeldControls{};
            };
            steps.push_back(waiting);
            steps.push_back({"", raw::kStart, kRaceHoldMs, 0, {}});
            steps.push_back(press_on_race_page("pause menu, entry 0", raw::kUp));
        } else {
            steps.push_back({"", raw::kUp, kRaceHoldMs, kGapMs, {}});
        }
        steps.push_back(press_on_race_page("pause menu, entry 7", raw::kA));
        if (asking) {
            shots[steps.size()] = "question.ppm";
            steps.push_back({race_page_on("other page 8"), 0, 0, kGapMs, {}});
        }
        steps.push_back(answering_the_quit_question());
        const TrackWorld world{track};
        const auto shows = [look, world](const std::filesystem::path& file) {
            const Screenshot shot = test_support::read_screenshot(file);
            if (file.filename() == "question.ppm") return question_faults(shot).empty();
            return look_faults(shot, *look, world).empty() && page_faults(shot).empty();
        };
        Looked looked;
        looked.run = walk(
            steps, [](const pak_format::Bytes&) { return true; }, shots, kToResults, shows);
        looked.look = *look;
        looked.shot = test_support::read_screenshot(scratch_ / "paused.ppm");
        if (asking) looked.question = test_support::read_screenshot(scratch_ / "question.ppm");
        return looked;
    }
};

// The race on the track: the world loads whole, and the paused look shows the player's body and the pause page where
// they lie, and the road, the grass and the horizon; on track 1, quitting late asks its question where the page lies.
constexpr std::uint32_t kAskingTrack = 1;
class EveryTrackTest : public RaceWorldsWalkTest, public testing::WithParamInterface<std::uint32_t> {};

TEST_P(EveryTrackTest, TheRaceShowsItsRoadHorizonThePlayersBodyAndThePausePage) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    const std::uint32_t track = GetParam();
    const bool asking = track == kAskingTrack;
    const Looked looked = race_on(track, asking);
    if (asking) {
        EXPECT_EQ(question_faults(looked.question), "");
    }
    for (const char* record : {"PALETTE_NOT_FOUND", "RESOURCE_LINK_BOUNDED", "DISPLAY_LIST_BOUNDED"})
        EXPECT_FALSE(has(looked.run.standard_output, record)) << record;
    EXPECT_EQ(look_faults(looked.shot, looked.look, TrackWorld{track}), "");
    EXPECT_EQ(page_faults(looked.shot), "");
}

INSTANTIATE_TEST_SUITE_P(RaceWorldsWalkTest, EveryTrackTest, testing::Range(0u, test_support::kSyntheticRaceTracks),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                             return "Track" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace test_support::race_worlds_walk
