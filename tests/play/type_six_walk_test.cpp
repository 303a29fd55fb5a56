// A player's walk into a race of game type 6, the type played with items and hit points, whose
// set-up, frames and HUD are the second code overlay's. The game loads that overlay over the front
// end's on the way into every race; in this type the race set-up then builds the overlay's pools
// and looks up its models and images by name, resets each vehicle's overlay fields and attaches the
// item display to it, and the race HUD is the overlay's descriptor group (the hit-point bars, the
// scores, the items' uses) in place of the standard one; every race frame runs the overlay's item
// and marker routines. The race is left through the pause menu and the results, back to the front
// end, whose start loads the first overlay over the second again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/play/circuit_driving.h"
#include "tests/play/front_end_walk.h"
#include "tests/play/scene_shades.h"
#include "tests/play/synthetic_font_text.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/formats/save_data_format.h"
#include "tests/support/synthetic_game/synthetic_course_parts.h"
#include "tests/support/synthetic_game/synthetic_race_track.h"
#include "tests/support/synthetic_game/synthetic_type_six.h"

namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;
namespace save_format = test_support::save_format;
namespace raw = test_support::raw_button;
namespace circuit_driving = test_support::circuit_driving;
namespace scene = test_support::scene_shades;

// The mode changes from the start-up to the game type screen, then race settings, vehicle set-up,
// the race's loading, count-down and racing, the results after the quit, and back to the front
// end's start and main menu.
std::vector<std::string> modes_through_a_race_and_back() {
    std::vector<std::string> modes = kWalkModes;
    for (const char* change : {"0x00000040 -> 0x00000080", "0x00000080 -> 0x00000100", "0x00000100 -> 0x00040000",
                               "0x00040000 -> 0x00080000", "0x00080000 -> 0x00200000", "0x00200000 -> 0x00100000",
                               "0x00100000 -> 0x00400000", "0x00400000 -> 0x01000000", "0x01000000 -> 0x02000000",
                               "0x02000000 -> 0x00800000", "0x00800000 -> 0x00000004", "0x00000004 -> 0x00000010"}) {
        modes.push_back(change);
    }
    return modes;
}

// A one-digit score centred on x in the synthetic font: the digit starts half its width
// (truncated) left of x.
test_support::GlyphColumns score_digit(char digit, int x) {
    const int width = test_support::synthetic_font_text::width_of(std::string(1, digit));
    return {digit, x - width / 2, x - width / 2 + width - 1};
}

// The score of the only player as the second overlay's HUD draws it while racing: the score's
// callback, one of the HUD group's descriptors, writes the player's score, 0, centred on the
// player's score place of one view (the synthetic data puts it 48 to the right of the player's
// hit-point bar), in the synthetic font (the glyph "0" eight rows high, from five rows above
// the place), in white, a colour the race's frame under it never shows (tests/play/scene_shades.h).
test_support::TextLine player_one_score(char digit = '0') {
    const test_support::TypeSixBarPlace bar = test_support::type_six_bar_place(1, 0);
    const int x = bar.x + 48;
    const int y = bar.y;
    test_support::TextLine line;
    line.glyphs.push_back(score_digit(digit, x));
    // The hit-point bar and its frame lie in the band of the score's rows, to the left: the bar's
    // own check covers them.
    line.unchecked.push_back(
        {'=', bar.x - test_support::kTypeSixBarWidth / 2, bar.x + test_support::kTypeSixBarWidth / 2 - 1});
    line.top = y - 5;
    line.bottom = y + 2;
    line.band = 2;
    line.ink = test_support::synthetic_font_text::inked;
    line.text = [](const std::uint8_t* p) { return p[0] >= 0x30 && !scene::shows_the_scene(p); };
    line.background = [](const std::uint8_t* p) { return scene::shows_the_scene(p); };
    return line;
}

// Player 1's hit-point bar as the HUD draws it with one view and full hit points, worked by hand from the synthetic
// data: the bar's descriptor (64 x 4) is centred on the bar place (160, 16) and moved 8 to the right, x = 160 - 32 + 8
// = 136, y = 16 - 2 = 14; it shows 1.0 x (64 - 17) + 8 - 8 + 1 = 48 columns of its image (lit whole), so it covers
// columns 136 to 183 and rows 14 to 17, in the first of the colours of more than the first threshold, (0, 224, 0),
// since its image is lit whole. Its frame is drawn in the default colour, which the synthetic game leaves clear: the
// race's frame shows round the bar. The score's glyph lies in the bar's rows' band, to the right: its own check covers
// it.
test_support::TextLine player_one_bar_on_screen() {
    const test_support::TypeSixBarPlace place = test_support::type_six_bar_place(1, 0);
    const int x = place.x - test_support::kTypeSixBarWidth / 2 + 8;
    const int y = place.y - (test_support::kTypeSixBarHeight - 4) / 2;
    test_support::TextLine line;
    line.glyphs.push_back({'=', x, x + 47});
    // The score beside it, "0" or the wider "1".
    line.unchecked.push_back(score_digit('1', place.x + 48));
    line.top = y;
    line.bottom = y + 3;
    line.band = 2;
    line.text = [](const std::uint8_t* p) { return p[0] < 0x10 && p[1] >= 0xD0 && p[2] < 0x10; };
    line.background = [](const std::uint8_t* p) { return scene::shows_the_scene(p); };
    return line;
}

// One "GUEST_TYPE_SIX_VEHICLE" record: a vehicle's overlay fields after a racing frame.
struct TypeSixVehicle {
    int vehicle = -1;
    int hit_points = 0, last_damage = 0, item = 0, uses = 0, counter = 0, out = 0, score = 0;
};

// One "GUEST_TYPE_SIX_PROJECTILE" record: a projectile in flight after a racing frame, and the
// "GUEST_RACE_DRIVE" record of its shooter's vehicle printed after the same frame (before it).
struct ProjectileRecord {
    int item = -1, owner = -1, kind = -1;
    double age = 0, timer = 0;
    double x = 0, y = 0, z = 0;
    double dx = 0, dy = 0, dz = 0;
    double vehicle_x = 0, vehicle_z = 0;  // where the shooter's vehicle is
    double forward_x = 0, forward_z = 0;  // the vehicle's forward axis on the ground plane
};

std::vector<TypeSixVehicle> type_six_vehicles(const std::string& output) {
    std::vector<TypeSixVehicle> records;
    for (const std::string& record : trace_records(output, "GUEST_TYPE_SIX_VEHICLE: ")) {
        TypeSixVehicle v;
        if (std::sscanf(record.c_str(),
                        "vehicle=%d hit_points=%d last_damage=%d item=%d uses=%d counter=%d out=%d score=%d",
                        &v.vehicle, &v.hit_points, &v.last_damage, &v.item, &v.uses, &v.counter, &v.out, &v.score) == 8)
            records.push_back(v);
    }
    return records;
}

std::vector<ProjectileRecord> projectile_records(const std::string& output) {
    std::vector<ProjectileRecord> records;
    std::istringstream lines(output);
    const std::string tag = "GUEST_TYPE_SIX_PROJECTILE: ";
    const std::string drive = "GUEST_RACE_DRIVE: vehicle=";
    struct Place {
        double x = 0, z = 0, forward_x = 0, forward_z = 0;
    };
    std::map<int, Place> places;  // each vehicle's latest drive record
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(drive, 0) == 0) {
            int vehicle = -1;
            Place p;
            if (std::sscanf(line.c_str() + drive.size(), "%d x=%lf z=%lf forward=%lf,%lf", &vehicle, &p.x, &p.z,
                            &p.forward_x, &p.forward_z) == 5)
                places[vehicle] = p;
            continue;
        }
        if (line.rfind(tag, 0) != 0) continue;
        ProjectileRecord r;
        if (std::sscanf(line.c_str() + tag.size(),
                        "item=%d owner=%d kind=%d age=%lf timer=%lf x=%lf y=%lf z=%lf direction=%lf,%lf,%lf", &r.item,
                        &r.owner, &r.kind, &r.age, &r.timer, &r.x, &r.y, &r.z, &r.dx, &r.dy, &r.dz) == 11) {
            const Place& shooter = places[r.owner];
            r.vehicle_x = shooter.x;
            r.vehicle_z = shooter.z;
            r.forward_x = shooter.forward_x;
            r.forward_z = shooter.forward_z;
            records.push_back(r);
        }
    }
    return records;
}

// The records of the run that a failure's message shows.
std::string type_six_records(const std::string& output) {
    std::istringstream lines(output);
    std::string records;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("GUEST_TYPE_SIX_", 0) == 0 || line.rfind("GUEST_RACE_VEHICLE", 0) == 0 ||
            line.rfind("GUEST_GAME_MODE", 0) == 0)
            records += line + "\n";
    return records;
}

// The basic item's shot flies straight ahead at 2000 world units a second for 4 seconds unless it
// touches something. A vehicle it touches loses the basic item's direct damage, 80 of its 800 hit
// points (never raised: only a shooter holding item 5 raises it), and the shot then has the
// synthetic data's after-impact time, 0.3 s, left: it is let go in the first frame that uses that
// time up, so a frame of 0.3 s or more ends it before it can touch again.
constexpr double kBasicShotSpeed = 2000.0;
constexpr double kBasicShotSeconds = 4.0;
constexpr double kAfterImpactSeconds = 0.3;
constexpr int kFullHitPoints = 800;
constexpr int kBasicShotDamage = 80;

// Where the arena's grid puts the second vehicle on this track, worked by hand: the first gate
// lies halfway between the circuit's first two path points, at angle a = 2 pi x 0.5 / 48 on the
// circle of radius 400, (399.14, 26.16); the first vehicle faces against the gate's direction
// (-sin a, cos a), so along (sin a, -cos a) = (0.0654, -0.9979), and the second stands 150
// along it: (408.95, -123.52).
struct GroundPlace {
    double x = 0, z = 0;
};
GroundPlace second_vehicles_place() {
    const double a = 2 * std::numbers::pi * 0.5 / test_support::kSyntheticCircuitPoints;
    const double r = test_support::kSyntheticCircuitRadius;
    const double gap = test_support::kSyntheticArenaGap;
    return {r * std::cos(a) + gap * std::sin(a), r * std::sin(a) - gap * std::cos(a)};
}

// One "GUEST_TYPE_SIX_SCORE_EVENT" record: a slot of the score events' ring after a racing frame.
struct ScoreEventRecord {
    int slot = -1, active = 0, progress = 0, owner = -1, source = -1, value = 0;
    double start_x = 0, start_y = 0, end_x = 0, end_y = 0;
};

std::vector<ScoreEventRecord> score_event_records(const std::string& output) {
    std::vector<ScoreEventRecord> records;
    for (const std::string& record : trace_records(output, "GUEST_TYPE_SIX_SCORE_EVENT: ")) {
        ScoreEventRecord r;
        if (std::sscanf(record.c_str(),
                        "slot=%d active=%d progress=%d owner=%d source=%d value=%d x=%lf,%lf to=%lf,%lf", &r.slot,
                        &r.active, &r.progress, &r.owner, &r.source, &r.value, &r.start_x, &r.start_y, &r.end_x,
                        &r.end_y) == 10)
            records.push_back(r);
    }
    return records;
}

// One "GUEST_TYPE_SIX_BAR" record: where a player's hit-point bar is, which columns of its image
// it shows and in which colour.
struct BarRecord {
    int player = -1, x = 0, y = 0, first = 0, last = 0;
    int red = 0, green = 0, blue = 0;
    bool operator==(const BarRecord&) const = default;
    friend void PrintTo(const BarRecord& r, std::ostream* out) {
        *out << "player " << r.player << " at (" << r.x << ", " << r.y << ") columns " << r.first << " to " << r.last
             << " in (" << r.red << ", " << r.green << ", " << r.blue << ")";
    }
};

// The start of the record a bar gives, up to its colour.
std::string bar_record_text(const BarRecord& bar) {
    return "GUEST_TYPE_SIX_BAR: player=" + std::to_string(bar.player) + " x=" + std::to_string(bar.x) +
           " y=" + std::to_string(bar.y) + " first=" + std::to_string(bar.first) + " last=" + std::to_string(bar.last) +
           " ";
}

std::vector<BarRecord> bar_records(const std::string& output) {
    std::vector<BarRecord> records;
    for (const std::string& record : trace_records(output, "GUEST_TYPE_SIX_BAR: ")) {
        BarRecord r;
        if (std::sscanf(record.c_str(), "player=%d x=%d y=%d first=%d last=%d colour=%d,%d,%d", &r.player, &r.x, &r.y,
                        &r.first, &r.last, &r.red, &r.green, &r.blue) == 8)
            records.push_back(r);
    }
    return records;
}

// A hit-point bar worked by hand for the hit points a vehicle has after each hit of 80: the
// fraction f = hit points / 800 (as a float), the last column shown f x (64 - 17) + 8 truncated,
// and the first colour by the falling thresholds 0.8, 0.6, 0.4 and 0.2, each compared as a float
// with f (f equals a threshold at 640, 480, 320 and 160 hit points, and is then not above it).
struct BarOfHitPoints {
    int hit_points, last, red, green, blue;
};
constexpr BarOfHitPoints kBarsOfHitPoints[] = {
    {800, 55, 0, 224, 0},    // f = 1 x 47 = 47, above the first threshold: green
    {720, 50, 0, 224, 0},    // 0.9 x 47 = 42.3
    {640, 45, 0, 224, 0},    // 37.6; at the first threshold: red 224 x 5 x (0.8 - 0.8) = 0
    {560, 40, 112, 224, 0},  // 32.9; red 224 x 5 x (0.8 - 0.7) = 112.00003 (float differences)
    {480, 36, 224, 224, 0},  // 28.2; at the second threshold: yellow
    {400, 31, 224, 224, 0},  // 23.5
    {320, 26, 224, 224, 0},  // 18.8; at the third threshold: green 224 x 5 x (0.4 - 0.2) = 224
    {240, 22, 224, 112, 0},  // 14.1; green 224 x 5 x (0.3 - 0.2) = 112.00001
    {160, 17, 224, 0, 0},    // 9.4; at the fourth threshold: red
    {80, 12, 224, 0, 0},     // 4.7
    {0, 8, 224, 0, 0},       // 0, out of play
};

const BarOfHitPoints* bar_of_hit_points(int hit_points) {
    for (const BarOfHitPoints& bar : kBarsOfHitPoints)
        if (bar.hit_points == hit_points) return &bar;
    return nullptr;
}

// Player 1's bar with one view, worked by hand for the given hit points: the bar's descriptor (its
// template's 64 x 4) is centred on the player's bar place (160, 16), then moved 8 to the right:
// x = 160 - 32 + 8, y = 16 - 2; it shows its image's columns from 8 to the table's last column.
BarRecord player_one_bar(int hit_points) {
    const test_support::TypeSixBarPlace place = test_support::type_six_bar_place(1, 0);
    const int width = test_support::kTypeSixBarWidth;
    const int height = test_support::kTypeSixBarHeight - 4;
    const BarOfHitPoints* bar = bar_of_hit_points(hit_points);
    if (bar == nullptr) return {};
    return {0, place.x - width / 2 + 8, place.y - height / 2, 8, bar->last, bar->red, bar->green, bar->blue};
}

// One "GUEST_COURSE_PART" record: a pickup or mine after a racing frame.
struct CoursePartRecord {
    unsigned part = 0, flags = 0;
    int row = -1, ring = -1, toucher = -1;
    double x = 0, y = 0, z = 0, age = 0, heading_x = 0, heading_z = 0;
};

std::vector<CoursePartRecord> course_part_records(const std::string& output) {
    std::vector<CoursePartRecord> records;
    for (const std::string& record : trace_records(output, "GUEST_COURSE_PART: ")) {
        CoursePartRecord r;
        if (std::sscanf(record.c_str(),
                        "part=0x%x row=%d flags=0x%x x=%lf y=%lf z=%lf age=%lf heading=%lf,%lf ring=%d toucher=%d",
                        &r.part, &r.row, &r.flags, &r.x, &r.y, &r.z, &r.age, &r.heading_x, &r.heading_z, &r.ring,
                        &r.toucher) == 11)
            records.push_back(r);
    }
    return records;
}

// Track 7's course parts (tests/support/synthetic_game/synthetic_course_parts.h) through the race: the world's
// pickup, mine and health pickup are built where it places them, each with its object, run every
// racing frame and tested against the player through the course tree. The player, on the grid,
// stands inside the health pickup's reach only: the race's trigger check has it take that one
// (its full hit points stay full), which its object then keeps hidden for good; the other two
// stay armed and untouched. The mine's first frame sets it up (set up, armed, and the shown flag
// of a placed part), then it ages by each frame's length and its first ring steps every 0.05 s;
// in each frame the armed pickup turns about its vertical axis by its rate (2.0 radians a second)
// times the same frame's length, the mine's age step: so the objects run in every frame the
// trace sees.
void expect_track_sevens_course_parts_run(const std::string& output) {
    namespace ts = test_support;
    const std::vector<CoursePartRecord> records = course_part_records(output);
    std::map<int, std::vector<CoursePartRecord>> rows;
    std::map<unsigned, int> parts;
    for (const CoursePartRecord& r : records) {
        rows[r.row].push_back(r);
        parts[r.part] = r.row;
    }
    std::string shown;
    for (const CoursePartRecord& r : records)
        if (shown.size() < 4000)
            shown += std::to_string(r.row) + " flags=" + std::to_string(r.flags) + " age=" + std::to_string(r.age) +
                     " heading=" + std::to_string(r.heading_x) + "," + std::to_string(r.heading_z) +
                     " ring=" + std::to_string(r.ring) + " toucher=" + std::to_string(r.toucher) + "\n";
    ASSERT_EQ(parts.size(), 3u) << shown;
    ASSERT_EQ(rows.size(), 3u) << shown;
    for (const auto& [row, list] : rows) {
        ASSERT_TRUE(row >= ts::kSyntheticPickupRow && row <= ts::kSyntheticHealRow) << shown;
        const ts::SyntheticCoursePart& placed = ts::kSyntheticCourseParts[row - ts::kSyntheticPickupRow];
        EXPECT_NEAR(list.front().x, placed.x, 0.05) << shown;
        EXPECT_NEAR(list.front().y, 0.0, 0.05) << shown;
        EXPECT_NEAR(list.front().z, placed.z, 0.05) << shown;
    }
    const std::vector<CoursePartRecord>& pickup = rows[ts::kSyntheticPickupRow];
    const std::vector<CoursePartRecord>& mine = rows[ts::kSyntheticMineRow];
    const std::vector<CoursePartRecord>& heal = rows[ts::kSyntheticHealRow];
    // Printed after the same frames, in step.
    ASSERT_EQ(pickup.size(), mine.size()) << shown;
    ASSERT_EQ(heal.size(), mine.size()) << shown;
    // How many racing frames the trace sees depends on the machine's load (a busy one gives
    // under 50 in the walk's racing); the ring steps counted below need at least 21.
    ASSERT_GE(mine.size(), 21u) << shown;
    constexpr unsigned kArmed = 0x02;
    constexpr unsigned kSetUpArmedShown = 0x01 | kArmed | 0x08;
    constexpr unsigned kArmedShown = kArmed | 0x08;
    int steps = 0;
    for (std::size_t k = 0; k < mine.size(); ++k) {
        const CoursePartRecord& m = mine[k];
        const CoursePartRecord& p = pickup[k];
        EXPECT_EQ(m.flags, kSetUpArmedShown) << k << "\n" << shown;
        EXPECT_EQ(p.flags & kArmedShown, kArmedShown) << k << "\n" << shown;
        EXPECT_EQ(m.toucher, -1) << k << "\n" << shown;
        EXPECT_EQ(p.toucher, -1) << k << "\n" << shown;
        if (k == 0) continue;
        const CoursePartRecord& m0 = mine[k - 1];
        const CoursePartRecord& p0 = pickup[k - 1];
        const double seconds = m.age - m0.age;
        EXPECT_GE(seconds, 0.0) << k << "\n" << shown;
        if (m.ring != m0.ring) ++steps;
        double turn = std::atan2(p.heading_z, p.heading_x) - std::atan2(p0.heading_z, p0.heading_x);
        while (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
        while (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
        EXPECT_NEAR(std::fabs(turn), ts::kSyntheticPickupTurn * seconds, 3e-3) << k << "\n" << shown;
        // Once taken the health pickup is never armed again, and it no longer turns.
        if ((heal[k - 1].flags & kArmed) == 0) {
            EXPECT_EQ(heal[k].flags & kArmed, 0u) << k << "\n" << shown;
            EXPECT_EQ(heal[k].heading_x, heal[k - 1].heading_x) << k << "\n" << shown;
        }
    }
    // Taken by the player (vehicle 0), which keeps its full hit points (the vehicle records'
    // check).
    EXPECT_EQ(heal.back().flags & kArmed, 0u) << shown;
    EXPECT_EQ(heal.back().toucher, 0) << shown;
    // Racing for several seconds (player 1 drives for three of the race clock): the mine
    // ages by them and its rings keep stepping. Its age counts from its set-up, which comes before
    // the first frame the trace sees (whose record already holds 1.0 to 1.4 s of it): the age
    // since that record left that time out, and on a busy machine came to 2.93 s.
    EXPECT_GT(mine.back().age, 3.0) << shown;
    EXPECT_GE(steps, 20) << shown;
}

// Player 2's bar with two views: its bar place is (160, 126), the top of the lower half, so
// x = 160 - 32 + 8 = 136 and y = 126 - 2 = 124, the columns and colour as for player 1.
BarRecord second_player_bar(int hit_points) {
    const test_support::TypeSixBarPlace place = test_support::type_six_bar_place(2, 1);
    BarRecord bar = player_one_bar(hit_points);
    bar.player = 1;
    bar.x = place.x - test_support::kTypeSixBarWidth / 2 + 8;
    bar.y = place.y - (test_support::kTypeSixBarHeight - 4) / 2;
    return bar;
}

// Player 1 drives off once its first hit is out: it holds the throttle (A, the default controls')
// for kDriveSeconds of the race clock, counted from where the clock stood at its first press, or
// from the racing's start if the count-down was still on (the vehicles are held until the clock
// reaches 0). Its drive records say when the time is up; `from` keeps the start for the check.
constexpr double kDriveSeconds = 3.0;

test_support::ScriptedStep driving_off(const std::shared_ptr<std::optional<double>>& from) {
    test_support::ScriptedStep step{"", 0, kHoldMs, 0, {}};
    step.drive = [from](const std::string& output) -> std::optional<test_support::HeldControls> {
        const std::optional<circuit_driving::DriveRecord> at = circuit_driving::last_drive_record(output);
        if (!at) return test_support::HeldControls{raw::kA};
        if (!from->has_value()) *from = std::max(at->clock, 0.0);
        if (at->clock >= **from + kDriveSeconds) return std::nullopt;
        return test_support::HeldControls{raw::kA};
    };
    return step;
}

// The least distance player 1's vehicle covers along its heading in those kDriveSeconds, worked by
// hand from the synthetic car. Every vehicle type has the same gear rows, and in game type 6 a
// player's type is 6 (automatic): from rest it drives in first gear, drive ratio 3 (gear 1) x 20
// (the final drive) x 1 (the drivetrain factor) = 60. At full throttle the engine gives at least
// 36 (the torque map's full-throttle row, 360 and more, x the torque scale 0.1; the automatic
// gearbox's factor is 1), so the rear wheels (radius 1) push the car of mass 100 with at least
// 36 x 60 = 2160, 21.6 units a second each second before the tyres' slip, the drag and the rolling
// resistance. The bound asks a tenth of that over the last 2.5 s (half a second for the press to
// reach the game's frames): 0.5 x 2.16 x 2.5^2 = 6.75. A vehicle that does not move covers 0.
constexpr double kLeastDrive = 0.5 * (0.1 * 36.0 * 60.0 / 100.0) * 2.5 * 2.5;

// Player 1's drive by its records: from its last record at or before the clock the throttle was
// first pressed at (`from`) to its first record kDriveSeconds later, it moves straight ahead
// along the heading it had, by at least kLeastDrive. It drives towards player 2, 150 ahead: it
// covers less than that, so player 2 stays ahead of it, in its line of fire.
void expect_player_one_drives_off(const std::string& output, double from) {
    const std::vector<circuit_driving::DriveRecord> drive = circuit_driving::drive_records(output);
    const circuit_driving::DriveRecord* start = nullptr;
    const circuit_driving::DriveRecord* end = nullptr;
    for (const circuit_driving::DriveRecord& r : drive) {
        if (r.clock <= from) start = &r;
        if (end == nullptr && r.clock >= from + kDriveSeconds) end = &r;
    }
    ASSERT_NE(start, nullptr) << "no drive record of player 1 at or before " << from;
    ASSERT_NE(end, nullptr) << "no drive record of player 1 at or after " << from + kDriveSeconds;
    const double dx = end->x - start->x, dz = end->z - start->z;
    const double along = dx * start->forward_x + dz * start->forward_z;
    const double across = dx * start->forward_z - dz * start->forward_x;
    std::printf("Player 1 drove %.2f ahead (%.2f across) from the clock %.2f to %.2f\n", along, across, start->clock,
                end->clock);
    EXPECT_GT(along, kLeastDrive) << "player 1's vehicle did not drive off: from (" << start->x << ", " << start->z
                                  << ") at " << start->clock << " to (" << end->x << ", " << end->z << ") at "
                                  << end->clock;
    EXPECT_LT(std::fabs(across), 0.05 * std::fabs(along) + 0.05);
    EXPECT_LT(along, test_support::kSyntheticArenaGap);
}

// A second player joins: the title's Start also names port 1 in the scripted-input file, which
// gives the game a second controller; on the main menu right raises the player count to two
// before Start; on the save selection the second player takes the list's first entry with A.
void two_players_from_the_title(std::vector<test_support::ScriptedStep>& steps) {
    steps.at(0).port_one = test_support::HeldControls{};
    steps.at(1) = press(raw::kStart);
    steps.insert(steps.begin() + 1, press_once_on(kToMainMenu, raw::kRight));
    test_support::ScriptedStep second{"", 0, kHoldMs, kGapMs, {}};
    second.port_one = test_support::HeldControls{raw::kA};
    steps.insert(steps.begin() + 4, second);
}

// The vehicle set-up goes on once both players have confirmed: the second player's A comes with
// the first player's.
void both_players_confirm_the_vehicles(std::vector<test_support::ScriptedStep>& steps) {
    for (test_support::ScriptedStep& step : steps)
        if (step.record == kToVehicleSetUp) step.port_one = test_support::HeldControls{raw::kA};
}

// Player 2's hit-point bar as the second overlay's HUD draws it with two views, as its record
// gives it: the descriptor's columns first to last of the image (lit whole) drawn from the
// record's left edge, rows y to y + 3, in the record's colour (each component within 24 of it); to
// its right, inside the bar's frame, the race's frame (a bar drawn longer than its record shows
// there). The score's glyph "0" centred 48 to the right of the bar place is the score's own check.
test_support::TextLine second_player_bar_on_screen(const BarRecord& bar) {
    const test_support::TypeSixBarPlace place = test_support::type_six_bar_place(2, 1);
    test_support::TextLine line = player_one_bar_on_screen();
    line.glyphs = {{'=', bar.x, bar.x + bar.last - bar.first}};
    line.unchecked = {score_digit('0', place.x + 48)};
    line.top = bar.y;
    line.bottom = bar.y + 3;
    line.text = [colour = std::array<int, 3>{bar.red, bar.green, bar.blue}](const std::uint8_t* p) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(int(p[k]) - colour[k]) > 24) return false;
        return true;
    };
    return line;
}

test_support::TextLine second_player_score() {
    const test_support::TypeSixBarPlace bar = test_support::type_six_bar_place(2, 1);
    test_support::TextLine line = player_one_score();
    line.glyphs = {score_digit('0', bar.x + 48)};
    line.unchecked = {
        {'=', bar.x - test_support::kTypeSixBarWidth / 2, bar.x + test_support::kTypeSixBarWidth / 2 - 1}};
    line.top = bar.y - 5;
    line.bottom = bar.y + 2;
    return line;
}

// What the race's HUD is to show, by the records of the run up to a look at the window: player 2's
// bar as its last record gives it, player 1's full bar, player 2's score 0 and, unless a score
// message is on its way (it ends its flight on that score), player 1's score as its vehicle's
// last record gives it.
struct HudByRecords {
    BarRecord second_bar;
    int first_score = 0;
    bool message_flying = false;
};

HudByRecords hud_by_records(const std::string& output) {
    HudByRecords hud;
    for (const BarRecord& bar : bar_records(output))
        if (bar.player == 1) hud.second_bar = bar;
    for (const TypeSixVehicle& v : type_six_vehicles(output))
        if (v.vehicle == 0) hud.first_score = v.score;
    std::map<int, bool> active;
    for (const ScoreEventRecord& e : score_event_records(output)) active[e.slot] = e.active != 0;
    hud.message_flying = std::any_of(active.begin(), active.end(), [](const auto& slot) { return slot.second; });
    return hud;
}

std::vector<std::pair<std::string, test_support::TextLine>> racing_hud(const HudByRecords& hud) {
    std::vector<std::pair<std::string, test_support::TextLine>> lines = {
        {"the hit-point bar of player 1", player_one_bar_on_screen()},
        {"the score of player 2", second_player_score()},
        {"the hit-point bar of player 2, columns " + std::to_string(hud.second_bar.first) + " to " +
             std::to_string(hud.second_bar.last),
         second_player_bar_on_screen(hud.second_bar)}};
    if (!hud.message_flying)
        lines.push_back({"the score of player 1", player_one_score(static_cast<char>('0' + hud.first_score))});
    return lines;
}

bool shows_the_hud(const test_support::Screenshot& image, const HudByRecords& hud) {
    const auto lines = racing_hud(hud);
    return std::all_of(lines.begin(), lines.end(), [&image](const auto& line) {
        return test_support::check_text_line(image, line.second).shows(line.second);
    });
}

// A versus record of an arena (tracks 6 to 13): matches, wins, the score bytes gained against
// the others and the absolute score bytes gained against the player, four halfwords after the
// record's checksum word, as the save data holds it or a "GUEST_TYPE_SIX_VERSUS" record gives it.
struct VersusRecord {
    int matches = 0, wins = 0, score_for = 0, against = 0;
    bool operator==(const VersusRecord&) const = default;
    friend void PrintTo(const VersusRecord& r, std::ostream* out) {
        *out << "matches " << r.matches << " wins " << r.wins << " for " << r.score_for << " against " << r.against;
    }
};
constexpr int kVersusArena = 7;

std::optional<VersusRecord> saved_versus_record(const pak_format::Bytes& pak) {
    const std::optional<save_format::SaveImage> save = only_note_save(pak);
    if (!save) return std::nullopt;
    const std::size_t at = save_format::section("track " + std::to_string(kVersusArena)).offset;
    const auto halfword = [&](std::size_t offset) {
        return save->bytes()[at + offset] << 8 | save->bytes()[at + offset + 1];
    };
    return VersusRecord{halfword(4), halfword(6), halfword(8), halfword(10)};
}

// The "GUEST_TYPE_SIX_VERSUS" records after the results, by what follows the tag up to the
// record's fields ("player=0 on_pak=1", "totals").
std::map<std::string, VersusRecord> versus_records(const std::string& output) {
    std::map<std::string, VersusRecord> records;
    for (const std::string& record : trace_records(output, "GUEST_TYPE_SIX_VERSUS: ")) {
        const std::size_t fields = record.find("matches=");
        VersusRecord r;
        if (fields == std::string::npos || std::sscanf(record.c_str() + fields, "matches=%d wins=%d for=%d against=%d",
                                                       &r.matches, &r.wins, &r.score_for, &r.against) != 4)
            continue;
        std::string who = record.substr(0, fields);
        while (!who.empty() && who.back() == ' ') who.pop_back();
        records[who] = r;
    }
    return records;
}

// The "GUEST_TYPE_SIX_SCORES" records after the results: the score bytes' rows.
std::vector<std::vector<int>> score_rows(const std::string& output) {
    std::vector<std::vector<int>> rows;
    for (const std::string& record : trace_records(output, "GUEST_TYPE_SIX_SCORES: ")) {
        unsigned row = 0;
        std::vector<int> bytes(4);
        if (std::sscanf(record.c_str(), "row=%u bytes=%d,%d,%d,%d", &row, &bytes[0], &bytes[1], &bytes[2], &bytes[3]) ==
                5 &&
            row == rows.size())
            rows.push_back(bytes);
    }
    return rows;
}

// The second player's presses as the program reads them: port 1 is named with the title's Start
// (nothing held), then A on the save selection, A on the vehicle set-up and L in the race, each
// let go once the game's frame has taken it; the game reads port 1's pad with A and with L held
// (its samples), so port 1 has a controller.
void expect_the_second_players_presses_read(const std::string& output) {
    std::vector<std::string> held;
    for (const std::string& record : trace_records(output, "NATIVE_INPUT: port=1 ")) {
        // "serial=S buttons=B ..." in a paced run, "retrace=R retraces=N buttons=B ..." in lockstep.
        const std::size_t at = record.find("buttons=");
        unsigned buttons = 0;
        if (at != std::string::npos && std::sscanf(record.c_str() + at, "buttons=%u", &buttons) == 1)
            held.push_back(std::to_string(buttons));
    }
    EXPECT_EQ(held, (std::vector<std::string>{"0", "32768", "0", "32768", "0", "32", "0"})) << output;
    const std::vector<std::string> samples = trace_records(output, "NATIVE_INPUT_SAMPLE: port=1 ");
    const auto sampled = [&samples](const std::string& buttons) {
        return std::any_of(samples.begin(), samples.end(),
                           [&](const std::string& s) { return s.find(buttons) != std::string::npos; });
    };
    EXPECT_TRUE(sampled(" buttons=32768 ")) << "port 1's A was never read\n" << output;
    EXPECT_TRUE(sampled(" buttons=32 ")) << "port 1's L was never read\n" << output;
}

// Two players: the second joins on the main menu and takes the save list's first entry, the
// first names a note and starts with it. On the game type screen, whose cursor starts on type 0,
// up goes round to the last type, 6, and A chooses it. The race settings of this type start on
// track 6; right steps to track 7, one of the tracks that make no view objects (the synthetic game
// has no definition of that object, and a node made of a missing definition would look free in
// the scene table while still linked), and A goes on; both players' A take the vehicles as they
// are. The race loads (the second overlay with it) on the synthetic circuit, split in two views,
// and counts down; player 2 waits on the grid ahead of player 1, in its line of fire. Once racing
// both players press L, the fire button of the default controls, which fires the basic item each
// vehicle holds. Player 1's shot touches player 2: once player 2's bar record of the first hit is
// out the window is read, again and again, until it shows the HUD the records printed so far give
// (player 2's bar as short and in the colour its last record says); how many hits follow the
// first depends on the frames' length (the shot may touch player 2 again in the next frames,
// within its after-impact time), so no more hits are waited for. Then player 1 holds the throttle
// for three seconds of the race clock and drives off the grid straight towards player 2, which
// stays ahead of it (the hits came while it stood); once its records show that time, Start pauses, up goes
// round to the pause menu's last entry (quit) and A quits; the results of this type go by without
// a press, and on the menu after them up goes round to its last entry and A leaves for the front
// end, whose start loads the first overlay over the second and whose main menu comes. The
// results count the match in each player's versus record of the arena, as the score bytes and
// the ranking at the quit give it; the first player's note on the pak holds its record once the
// results have written it, and the run ends only then. No routine the run reaches lacks a body,
// so every entry of the second overlay the race called (its set-up, its frame routines, the HUD's
// callbacks) was resident when it was called.
TEST_F(FrontEndWalkTest, ARaceOfGameTypeSixRunsOnTheSecondOverlayTheItemFiresAndIsQuitBackToTheFrontEnd) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    std::vector<test_support::ScriptedStep> steps = naming_the_note(pak());
    two_players_from_the_title(steps);
    steps.push_back(press_once_on(kToGameType, raw::kUp));
    steps.push_back(press(raw::kA));
    steps.push_back(press_once_on(kToRaceSettings, raw::kRight));
    steps.push_back(press(raw::kA));
    steps.push_back(press_once_on(kToVehicleSetUp, raw::kA));
    // Both players press L, the fire button of the default controls, each on its own port.
    test_support::ScriptedStep fire{kToRacing, raw::kL, kRaceHoldMs, kHoldMs, {}};
    fire.port_one = test_support::HeldControls{raw::kL, 0.0f, 0.0f};
    steps.push_back(fire);
    // The look waits on player 2's bar record of the first hit, which that frame's HUD prints after
    // the frame's vehicle records: the records the look reads then already give the shorter bar.
    const std::size_t first_hit = steps.size();
    steps.push_back({bar_record_text(second_player_bar(kFullHitPoints - kBasicShotDamage)), 0, 0, 0, {}});
    // Then player 1 drives off, and once it has driven Start pauses.
    const auto drive_from = std::make_shared<std::optional<double>>();
    steps.push_back(driving_off(drive_from));
    steps.push_back({"", raw::kStart, kRaceHoldMs, kHoldMs, {}});
    steps.push_back(press_on_race_page("pause menu, entry 0", raw::kUp));
    steps.push_back(press_on_race_page("pause menu, entry 7", raw::kA));
    steps.push_back(answering_the_quit_question());
    // The results go by without a press in this type, and the menu after them sets itself up
    // (loading its resources) before it takes input: the first press there waits twice as long.
    steps.push_back({kToAfterResults, raw::kUp, kHoldMs, 2 * kScreenSettleMs, {}});
    steps.push_back(press(raw::kA));
    both_players_confirm_the_vehicles(steps);
    // The HUD the records gave at the look that the picture showed, and whether any look did.
    HudByRecords looked;
    bool matched = false;
    int looks = 0;
    const auto shows_the_records = [&](const std::filesystem::path& picture) {
        const test_support::Screenshot image = test_support::read_screenshot(picture);
        looked = hud_by_records(scratch_.read("stdout.txt"));
        matched = shows_the_hud(image, looked);
        ++looks;
        return matched;
    };
    // The results write the first player's note with the match counted; the run ends once it
    // has (a busy machine may write it late).
    const auto match_counted = [](const pak_format::Bytes& pak) {
        const std::optional<VersusRecord> record = saved_versus_record(pak);
        return record && record->matches != 0;
    };
    const test_support::ProgramRun run =
        walk(steps, match_counted, {{first_hit, "racing.ppm"}}, kToMainMenu, shows_the_records);
    EXPECT_EQ(test_support::mode_changes(run.standard_output), modes_through_a_race_and_back()) << run.standard_output;
    expect_the_second_players_presses_read(run.standard_output);

    const std::string records = type_six_records(run.standard_output);
    // The picture after the first hit: player 2's bar shortened, as its record then said.
    EXPECT_LT(looked.second_bar.last, 55) << records;
    const test_support::Screenshot racing = test_support::read_screenshot(scratch_ / "racing.ppm");
    for (const auto& [what, line] : racing_hud(looked)) {
        const test_support::TextLineCheck check = test_support::check_text_line(racing, line);
        EXPECT_TRUE(check.shows(line)) << what << " in the race's HUD: " << check.describe();
    }
    EXPECT_TRUE(matched) << "no look of " << looks << " showed the HUD the records gave\n" << records;

    // The grid: player 2's vehicle starts where the arena puts it on this track, ahead of player 1.
    const GroundPlace target = second_vehicles_place();
    bool placed = false;
    for (const std::string& record : trace_records(run.standard_output, "GUEST_RACE_VEHICLE: start vehicle=1 ")) {
        double x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(record.c_str(), "x=%lf y=%lf z=%lf", &x, &y, &z), 3) << record;
        EXPECT_NEAR(x, target.x, 0.01) << record;
        EXPECT_NEAR(z, target.z, 0.01) << record;
        placed = true;
    }
    EXPECT_TRUE(placed) << records;

    // The race set-up's values (800 hit points, the basic item with unlimited uses) for both
    // vehicles; each player's shot sets its own vehicle's fire counter to 6, and the same frame's
    // overlay update lowers it to 5. Player 1 is never hurt (player 2's shot flies away from it).
    // Player 2 loses the basic shot's 80 with each hit (the record of the hit's frame gives 80 as
    // its last damage), at least once; if a tenth hit takes it to 0 it is out of play exactly
    // there, and the knock-out's reset may later put it back with its 800.
    const std::vector<TypeSixVehicle> vehicles = type_six_vehicles(run.standard_output);
    std::map<int, bool> fired;
    std::map<int, int> counted;
    std::vector<int> second_hit_points;
    int first_score = 0;
    for (const TypeSixVehicle& v : vehicles) {
        ASSERT_TRUE(v.vehicle == 0 || v.vehicle == 1) << records;
        if (counted[v.vehicle]++ == 0) {
            EXPECT_EQ(v.counter, 0) << "vehicle " << v.vehicle << "\n" << records;
            EXPECT_EQ(v.hit_points, kFullHitPoints) << records;
        }
        EXPECT_EQ((std::vector<int>{v.item, v.uses}), (std::vector<int>{8, -1})) << v.vehicle << "\n" << records;
        if (v.vehicle == 0) {
            EXPECT_EQ((std::vector<int>{v.hit_points, v.last_damage, v.out}), (std::vector<int>{800, 0, 0})) << records;
            EXPECT_GE(v.score, first_score) << records;
            first_score = v.score;
        } else {
            EXPECT_EQ(v.out != 0, v.hit_points == 0) << records;
            EXPECT_EQ(v.score, 0) << records;
            if (second_hit_points.empty()) {
                second_hit_points.push_back(v.hit_points);
            } else if (second_hit_points.back() != v.hit_points) {
                const int before = second_hit_points.back();
                if (v.hit_points < before) {
                    EXPECT_EQ(v.hit_points, before - kBasicShotDamage) << records;
                    // The simulation thread's rumble takes the last damage and clears it, and may
                    // do so before the frame's record is printed.
                    EXPECT_TRUE(v.last_damage == kBasicShotDamage || v.last_damage == 0)
                        << "last damage " << v.last_damage << "\n"
                        << records;
                } else {
                    EXPECT_EQ((std::vector<int>{before, v.hit_points}), (std::vector<int>{0, kFullHitPoints}))
                        << "only the knock-out's reset raises the hit points\n"
                        << records;
                }
                second_hit_points.push_back(v.hit_points);
            }
        }
        if (v.counter == 5) fired[v.vehicle] = true;
    }
    EXPECT_TRUE(fired[0]) << "player 1's shot set no fire counter\n" << records;
    EXPECT_TRUE(fired[1]) << "player 2's shot set no fire counter\n" << records;
    ASSERT_GE(second_hit_points.size(), 2u) << "player 2 was never hit\n" << records;
    EXPECT_EQ(second_hit_points[1], kFullHitPoints - kBasicShotDamage) << records;
    const bool knocked_out =
        std::find(second_hit_points.begin(), second_hit_points.end(), 0) != second_hit_points.end();
    const int hits = static_cast<int>(
        std::count_if(second_hit_points.begin() + 1, second_hit_points.end(), [](int hp) { return hp != 800; }));

    // Each shot flies from its shooter's vehicle straight along its direction (the forward axis,
    // or player 1's turned a little by its aim at player 2), level, at the basic item's speed:
    // between two records of one projectile it has moved 2000 x the age between them. Player 1's
    // shot stops at its touching point in each frame it hits: the foot of the perpendicular from
    // player 2's place to its way, within the reach of player 2, with the after-impact time left
    // (one record a hit); from there it flies on.
    const std::vector<ProjectileRecord> shots = projectile_records(run.standard_output);
    ASSERT_FALSE(shots.empty()) << "no projectile flew\n" << records;
    std::map<int, ProjectileRecord> last;
    std::map<int, int> launches;
    int touching = 0;
    for (const ProjectileRecord& r : shots) {
        ASSERT_TRUE(r.owner == 0 || r.owner == 1) << records;
        ASSERT_EQ(r.kind, 8) << records;
        ASSERT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z)) << records;
        EXPECT_GT(r.age, 0.0) << records;
        const bool touched = r.age + r.timer < kBasicShotSeconds - 1e-3;
        if (touched) {
            EXPECT_EQ(r.owner, 0) << "player 2's shot touched something\n" << records;
            EXPECT_LE(r.timer, kAfterImpactSeconds + 1e-4) << records;
        } else {
            EXPECT_NEAR(r.age + r.timer, kBasicShotSeconds, 1e-3) << records;
        }
        EXPECT_NEAR(std::hypot(r.dx, r.dz), 1.0, 1e-3) << records;
        EXPECT_NEAR(r.dy, 0.0, 0.01) << records;
        const auto before = last.find(r.item);
        const bool hit_now = touched && std::fabs(r.timer - kAfterImpactSeconds) < 1e-4;
        if (hit_now) {
            ++touching;
            const double to_x = target.x - r.x, to_z = target.z - r.z;
            EXPECT_NEAR(to_x * r.dx + to_z * r.dz, 0.0, 0.05) << records;
            EXPECT_LT(std::hypot(to_x, to_z), 6.25) << records;
        }
        if (before == last.end() || r.age < before->second.age) {
            // Launched from the vehicle (the synthetic data gives the muzzle no offset) in the
            // frame of the record, which has aged it by that frame, and stopped short of where
            // that frame would have taken it if it hit.
            ++launches[r.owner];
            const double moved = kBasicShotSpeed * r.age;
            const double along = (r.x - r.vehicle_x) * r.dx + (r.z - r.vehicle_z) * r.dz;
            const double across = (r.x - r.vehicle_x) * r.dz - (r.z - r.vehicle_z) * r.dx;
            if (hit_now) {
                EXPECT_LE(along, moved + 0.05 + 1e-2 * moved) << records;
            } else {
                EXPECT_NEAR(along, moved, 0.05 + 1e-2 * moved) << records;
            }
            EXPECT_NEAR(across, 0.0, 0.05 + 1e-2 * moved) << records;
            EXPECT_NEAR(r.dx, r.forward_x, r.owner == 0 ? 0.05 : 0.01) << records;
            EXPECT_NEAR(r.dz, r.forward_z, r.owner == 0 ? 0.05 : 0.01) << records;
        } else {
            const ProjectileRecord& b = before->second;
            const double moved = kBasicShotSpeed * (r.age - b.age);
            const double along = (r.x - b.x) * b.dx + (r.z - b.z) * b.dz;
            const double across = (r.x - b.x) * b.dz - (r.z - b.z) * b.dx;
            if (hit_now) {
                EXPECT_GE(along, -0.01) << records;
                EXPECT_LE(along, moved + 0.05) << records;
            } else {
                EXPECT_NEAR(along, moved, 0.05 + 1e-3 * moved) << records;
            }
            EXPECT_NEAR(across, 0.0, 0.05 + 1e-3 * moved) << records;
            EXPECT_NEAR(r.y - b.y, moved * b.dy, 0.05 + 1e-3 * moved) << records;
        }
        last[r.item] = r;
    }
    EXPECT_GE(launches[0], 1) << records;
    EXPECT_GE(launches[1], 1) << records;
    EXPECT_EQ(touching, hits) << records;

    // Player 1's bar, full all race long (columns 8 to 55, green), at the top of the upper view.
    // Player 2's, at the top of the lower one, follows its hit points as the table gives them,
    // one record for each value they take.
    const std::vector<BarRecord> bars = bar_records(run.standard_output);
    std::map<int, int> bars_of;
    std::vector<BarRecord> second_bars;
    for (const BarRecord& bar : bars) {
        ++bars_of[bar.player];
        if (bar.player == 0) {
            EXPECT_EQ(bar, player_one_bar(kFullHitPoints)) << records;
        } else if (second_bars.empty() || !(second_bars.back() == bar)) {
            second_bars.push_back(bar);
        }
    }
    EXPECT_GE(bars_of[0], 1) << records;
    std::vector<BarRecord> expected_bars;
    for (const int hp : second_hit_points) expected_bars.push_back(second_player_bar(hp));
    EXPECT_EQ(second_bars, expected_bars) << records;

    // A knock-out within the run is player 1's point on player 2: one event in the ring's first
    // slot, its message flying from player 2's message place (the synthetic data leaves it at 0,
    // 0) to player 1's score place (48 right of its bar place in the two views' row: 208, 16) one
    // step a frame, booked (player 1's score 1) after its 41st. Without one, no event and no score.
    const std::vector<ScoreEventRecord> events = score_event_records(run.standard_output);
    if (!knocked_out) {
        EXPECT_EQ(hits, static_cast<int>(second_hit_points.size()) - 1) << records;
        EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const ScoreEventRecord& e) { return e.active; }))
            << records;
        EXPECT_EQ(first_score, 0) << records;
    } else {
        EXPECT_EQ(hits, kFullHitPoints / kBasicShotDamage) << records;
        ASSERT_FALSE(events.empty()) << "no score event\n" << records;
        const test_support::TypeSixBarPlace score_place = test_support::type_six_bar_place(2, 0);
        int progress = 0;
        for (const ScoreEventRecord& e : events) {
            EXPECT_EQ((std::vector<int>{e.slot, e.owner, e.source, e.value}), (std::vector<int>{0, 0, 1, 1}))
                << records;
            EXPECT_EQ((std::vector<double>{e.start_x, e.start_y, e.end_x, e.end_y}),
                      (std::vector<double>{0.0, 0.0, score_place.x + 48.0, static_cast<double>(score_place.y)}))
                << records;
            if (e.active != 0) {
                EXPECT_EQ(e.progress, progress + 1) << records;
                progress = e.progress;
            }
        }
        EXPECT_LE(progress, 41) << records;
        EXPECT_EQ(first_score, events.back().active == 0 ? 1 : 0) << records;
        if (events.back().active == 0) {
            EXPECT_EQ(progress, 41) << records;
        }
    }

    // The versus record counts the match, worked by hand from the records above. The knock-out's
    // point, once booked (player 1's score 1), is the score byte of player 1 on player 2: row 0
    // (the owner), column 1 (the source); nothing else scores. The quit ranks the players by their
    // vehicles' scores: player 1 first either way (ahead with the point, or level and kept first
    // by the stable sort), and player 2, when level, is flagged as tying with the first. Each
    // player is on a side of its own (side p), so a win is the leader's or a tie's. Player 1 (the
    // note): one match, won, its point for (the byte [0][1]) and nothing against (|[0][0]| +
    // |[1][0]|). Player 2 (the save list's first entry, no pak): one match, won only by the tie,
    // nothing for ([1][0]) and player 1's point against (|[0][1]| + |[1][1]|). The records
    // screen's totals add both.
    const int point = first_score;
    ASSERT_TRUE(point == 0 || point == 1) << records;
    std::printf("The knock-out's point was booked before the quit: %s\n", point == 1 ? "yes" : "no");
    const std::vector<std::vector<int>> expected_scores = {{0, point, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    EXPECT_EQ(score_rows(run.standard_output), expected_scores) << records;
    const VersusRecord first{1, 1, point, 0};
    const VersusRecord second{1, 1 - point, 0, point};
    const std::map<std::string, VersusRecord> versus = versus_records(run.standard_output);
    const std::map<std::string, VersusRecord> expected_versus = {
        {"player=0 on_pak=1", first},
        {"player=1 on_pak=0", second},
        {"totals", {2, first.wins + second.wins, point, point}}};
    EXPECT_EQ(versus, expected_versus) << records;
    const pak_format::Bytes pak_after = read_pak();
    const std::optional<save_format::SaveImage> save = only_note_save(pak_after);
    ASSERT_TRUE(save.has_value()) << "the note is not whole, or a checksum the game examines fails";
    EXPECT_TRUE(save->valid(save_format::section("track " + std::to_string(kVersusArena))))
        << "the versus record's checksum was not brought up to date";
    EXPECT_EQ(saved_versus_record(pak_after), std::optional<VersusRecord>(first)) << records;

    expect_track_sevens_course_parts_run(run.standard_output);
    ASSERT_TRUE(drive_from->has_value()) << "player 1 never drove";
    expect_player_one_drives_off(run.standard_output, **drive_from);
}

}  // namespace
