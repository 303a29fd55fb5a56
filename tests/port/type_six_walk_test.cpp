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
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/port/front_end_walk.h"
#include "tests/port/window_screenshot.h"
#include "tests/support/pak_format.h"
#include "tests/support/synthetic_course_parts.h"
#include "tests/support/synthetic_type_six.h"

namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;
namespace raw = test_support::raw_button;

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

// The score of the only player as the second overlay's HUD draws it while racing: the score's
// callback, one of the HUD group's descriptors, writes the player's score, 0, centred on the
// player's score place of one view (the synthetic data puts it 48 to the right of the player's
// hit-point bar), in the synthetic font (the glyph "0" is 3 + 48 % 5 = 6 pixels wide and eight
// rows high, from five rows above the place), white on the black of a track without a world.
test_support::TextLine player_one_score() {
    const test_support::TypeSixBarPlace bar = test_support::type_six_bar_place(1, 0);
    const int x = bar.x + 48;
    const int y = bar.y;
    test_support::TextLine line;
    line.glyphs.push_back({'0', x - 3, x + 2});
    // The hit-point bar and its frame lie in the band of the score's rows, to the left: the bar's
    // own check covers them.
    line.unchecked.push_back(
        {'=', bar.x - test_support::kTypeSixBarWidth / 2, bar.x + test_support::kTypeSixBarWidth / 2 - 1});
    line.top = y - 5;
    line.bottom = y + 2;
    line.band = 2;
    line.text = [](const std::uint8_t* p) { return p[0] >= 0x30; };
    line.background = [](const std::uint8_t* p) { return p[0] < 0x10 && p[1] < 0x10 && p[2] < 0x10; };
    return line;
}

// Player 1's hit-point bar as the HUD draws it with one view and full hit points, worked by hand
// from the synthetic data: the bar's descriptor (64 x 4) is centred on the bar place (160, 16)
// and moved 8 to the right, x = 160 - 32 + 8 = 136, y = 16 - 2 = 14; it shows 1.0 x (64 - 17) +
// 8 - 8 + 1 = 48 columns of its image (lit whole), so it covers columns 136 to 183 and rows 14
// to 17, in the first of the colours of more than the first threshold, (0, 224, 0), since its
// image is lit whole. Its frame is drawn in
// the default colour, which the synthetic game leaves clear: black around the bar. The score's
// glyph lies in the bar's rows' band, to the right: its own check covers it.
test_support::TextLine player_one_bar_on_screen() {
    const test_support::TypeSixBarPlace place = test_support::type_six_bar_place(1, 0);
    const int x = place.x - test_support::kTypeSixBarWidth / 2 + 8;
    const int y = place.y - (test_support::kTypeSixBarHeight - 4) / 2;
    test_support::TextLine line;
    line.glyphs.push_back({'=', x, x + 47});
    line.unchecked.push_back({'0', place.x + 48 - 3, place.x + 48 + 2});
    line.top = y;
    line.bottom = y + 3;
    line.band = 2;
    line.text = [](const std::uint8_t* p) { return p[0] < 0x10 && p[1] >= 0xD0 && p[2] < 0x10; };
    line.background = [](const std::uint8_t* p) { return p[0] < 0x10 && p[1] < 0x10 && p[2] < 0x10; };
    return line;
}

// One "GUEST_TYPE_SIX_VEHICLE" record: a vehicle's overlay fields after a racing frame.
struct TypeSixVehicle {
    int vehicle = -1;
    int hit_points = 0, last_damage = 0, item = 0, uses = 0, counter = 0, out = 0;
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
        if (std::sscanf(record.c_str(), "vehicle=%d hit_points=%d last_damage=%d item=%d uses=%d counter=%d out=%d",
                        &v.vehicle, &v.hit_points, &v.last_damage, &v.item, &v.uses, &v.counter, &v.out) == 7)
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
// touches something.
constexpr double kBasicShotSpeed = 2000.0;
constexpr double kBasicShotSeconds = 4.0;

// One "GUEST_TYPE_SIX_BAR" record: where a player's hit-point bar is and which columns of its
// image it shows.
struct BarRecord {
    int player = -1, x = 0, y = 0, first = 0, last = 0;
    bool operator==(const BarRecord&) const = default;
    friend void PrintTo(const BarRecord& r, std::ostream* out) {
        *out << "player " << r.player << " at (" << r.x << ", " << r.y << ") columns " << r.first << " to " << r.last;
    }
};

std::vector<BarRecord> bar_records(const std::string& output) {
    std::vector<BarRecord> records;
    for (const std::string& record : trace_records(output, "GUEST_TYPE_SIX_BAR: ")) {
        BarRecord r;
        if (std::sscanf(record.c_str(), "player=%d x=%d y=%d first=%d last=%d", &r.player, &r.x, &r.y, &r.first,
                        &r.last) == 5)
            records.push_back(r);
    }
    return records;
}

// Player 1's bar with one view, worked by hand for a fraction f of the full 800 hit points: the
// bar's descriptor (its template's 64 x 4) is centred on the player's bar place (160, 16), then
// moved 8 to the right: x = 160 - 32 + 8, y = 16 - 2; it shows its image's columns from 8 to
// f x (64 - 17) + 8, truncated.
BarRecord player_one_bar(double fraction) {
    const test_support::TypeSixBarPlace place = test_support::type_six_bar_place(1, 0);
    const int width = test_support::kTypeSixBarWidth;
    const int height = test_support::kTypeSixBarHeight - 4;
    return {0, place.x - width / 2 + 8, place.y - height / 2, 8, static_cast<int>(fraction * (width - 17) + 8.0)};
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

// Track 7's course parts (tests/support/synthetic_course_parts.h) through the race: the world's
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
    ASSERT_GE(mine.size(), 60u) << shown;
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
    // Racing for several seconds: the mine ages by them and its rings keep stepping.
    EXPECT_GT(mine.back().age - mine.front().age, 3.0) << shown;
    EXPECT_GE(steps, 20) << shown;
}

// Player 2's bar with two views: its bar place is (160, 126), the top of the lower half, so
// x = 160 - 32 + 8 = 136 and y = 126 - 2 = 124, the columns as for player 1.
BarRecord second_player_bar(double fraction) {
    const test_support::TypeSixBarPlace place = test_support::type_six_bar_place(2, 1);
    BarRecord bar = player_one_bar(fraction);
    bar.player = 1;
    bar.x = place.x - test_support::kTypeSixBarWidth / 2 + 8;
    bar.y = place.y - (test_support::kTypeSixBarHeight - 4) / 2;
    return bar;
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

// A player's hit-point bar and score as the second overlay's HUD draws them with two views, worked
// by hand as for player 1 with one view above: the second player's bar place is (160, 126), the
// top of the lower half, so its bar covers columns 136 to 183 and rows 124 to 127 with full hit
// points, and its score's glyph "0" is centred 48 to the right of the bar place.
test_support::TextLine second_player_bar_on_screen() {
    const test_support::TypeSixBarPlace place = test_support::type_six_bar_place(2, 1);
    const int x = place.x - test_support::kTypeSixBarWidth / 2 + 8;
    const int y = place.y - (test_support::kTypeSixBarHeight - 4) / 2;
    test_support::TextLine line = player_one_bar_on_screen();
    line.glyphs = {{'=', x, x + 47}};
    line.unchecked = {{'0', place.x + 48 - 3, place.x + 48 + 2}};
    line.top = y;
    line.bottom = y + 3;
    return line;
}

test_support::TextLine second_player_score() {
    const test_support::TypeSixBarPlace bar = test_support::type_six_bar_place(2, 1);
    test_support::TextLine line = player_one_score();
    line.glyphs = {{'0', bar.x + 48 - 3, bar.x + 48 + 2}};
    line.unchecked = {
        {'=', bar.x - test_support::kTypeSixBarWidth / 2, bar.x + test_support::kTypeSixBarWidth / 2 - 1}};
    line.top = bar.y - 5;
    line.bottom = bar.y + 2;
    return line;
}

// Whether the window's picture shows both players' hit-point bars where the HUD puts them.
bool shows_both_bars(const std::filesystem::path& picture) {
    const test_support::Screenshot image = test_support::read_ppm(picture);
    const test_support::TextLine first = player_one_bar_on_screen();
    const test_support::TextLine second = second_player_bar_on_screen();
    return test_support::check_text_line(image, first).shows(first) &&
           test_support::check_text_line(image, second).shows(second);
}

// The second player's presses as the program reads them: port 1 is named with the title's Start
// (nothing held), then A on the save selection, A on the vehicle set-up and L in the race, each
// let go once the game's frame has taken it; the game reads port 1's pad with A and with L held
// (its samples), so port 1 has a controller.
void expect_the_second_players_presses_read(const std::string& output) {
    std::vector<std::string> held;
    for (const std::string& record : trace_records(output, "NATIVE_INPUT: port=1 ")) {
        unsigned serial = 0, buttons = 0;
        if (std::sscanf(record.c_str(), "serial=%u buttons=%u", &serial, &buttons) == 2)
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
// and counts down; three seconds into the racing both players press L, the fire button of the
// default controls, which fires the basic item each vehicle holds; three seconds later the window
// is read: the HUD the overlay set up shows each player's score and hit-point bar in its view.
// Start pauses, up goes round to the pause menu's last entry (quit) and A quits; the results of
// this type go by without a press, and on the menu after them up goes round to its last entry and
// A leaves for the front end, whose start loads the first overlay over the second and whose main
// menu comes. No routine the run reaches lacks a body, so every entry of the second overlay the
// race called (its set-up, its frame routines, the HUD's callbacks) was resident when it was
// called.
// The race's trace: each vehicle starts with 800 hit points and the basic item (unlimited uses);
// each shot sets its shooter's fire counter and flies from it along its forward axis at the basic
// item's speed until the pause; neither vehicle is hurt; and both hit-point bars show the length
// the HUD's callback gives full hit points.
TEST_F(FrontEndWalkTest, ARaceOfGameTypeSixRunsOnTheSecondOverlayTheItemFiresAndIsQuitBackToTheFrontEnd) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    std::vector<test_support::ScriptedStep> steps = naming_the_note(pak());
    two_players_from_the_title(steps);
    steps.push_back(press_once_on(kToGameType, raw::kUp));
    steps.push_back(press(raw::kA));
    steps.push_back(press_once_on(kToRaceSettings, raw::kRight));
    steps.push_back(press(raw::kA));
    steps.push_back(press_once_on(kToVehicleSetUp, raw::kA));
    // Both players press L, the fire button of the default controls, each on its own port.
    test_support::ScriptedStep fire{kToRacing, raw::kL, kRaceHoldMs, kRacingMs, {}};
    fire.port_one = test_support::HeldControls{raw::kL, 0.0f, 0.0f};
    steps.push_back(fire);
    const std::size_t pause = steps.size();
    steps.push_back({"", raw::kStart, kRaceHoldMs, kRacingMs, {}});
    steps.push_back(press_on_race_page("pause menu, entry 0", raw::kUp));
    steps.push_back(press_on_race_page("pause menu, entry 7", raw::kA));
    steps.push_back(answering_the_quit_question());
    // The results go by without a press in this type, and the menu after them sets itself up
    // (loading its resources) before it takes input: the first press there waits twice as long.
    steps.push_back({kToAfterResults, raw::kUp, kHoldMs, 2 * kScreenSettleMs, {}});
    steps.push_back(press(raw::kA));
    both_players_confirm_the_vehicles(steps);
    const test_support::ProgramRun run = walk(
        steps, [](const pak_format::Bytes&) { return true; }, {{pause, "racing.ppm"}}, kToMainMenu, shows_both_bars);
    EXPECT_EQ(test_support::mode_changes(run.standard_output), modes_through_a_race_and_back()) << run.standard_output;
    expect_the_second_players_presses_read(run.standard_output);
    const test_support::Screenshot racing = test_support::read_ppm(scratch_ / "racing.ppm");
    for (const auto& [what, line] : {std::pair{"the score of player 1", player_one_score()},
                                     std::pair{"the hit-point bar of player 1", player_one_bar_on_screen()},
                                     std::pair{"the score of player 2", second_player_score()},
                                     std::pair{"the hit-point bar of player 2", second_player_bar_on_screen()}}) {
        const test_support::TextLineCheck check = test_support::check_text_line(racing, line);
        EXPECT_TRUE(check.shows(line)) << what << " in the race's HUD: " << check.describe();
    }

    const std::string records = type_six_records(run.standard_output);
    // The race set-up's values (800 hit points, the basic item with unlimited uses) for both
    // vehicles; each player's shot sets its own vehicle's fire counter to 6, and the same frame's
    // overlay update lowers it to 5. The basic item keeps its unlimited uses, and neither vehicle
    // is hurt: the arena puts them on opposite sides of the circuit, each facing along the road,
    // so each shot passes the other vehicle by.
    const std::vector<TypeSixVehicle> vehicles = type_six_vehicles(run.standard_output);
    std::map<int, bool> fired;
    std::map<int, int> counted;
    for (const TypeSixVehicle& v : vehicles) {
        ASSERT_TRUE(v.vehicle == 0 || v.vehicle == 1) << records;
        if (counted[v.vehicle]++ == 0) {
            EXPECT_EQ(v.counter, 0) << "vehicle " << v.vehicle << "\n" << records;
        }
        EXPECT_EQ((std::vector<int>{v.hit_points, v.last_damage, v.item, v.uses, v.out}),
                  (std::vector<int>{800, 0, 8, -1, 0}))
            << "vehicle " << v.vehicle << "\n"
            << records;
        if (v.counter == 5) fired[v.vehicle] = true;
    }
    EXPECT_TRUE(fired[0]) << "player 1's shot set no fire counter\n" << records;
    EXPECT_TRUE(fired[1]) << "player 2's shot set no fire counter\n" << records;

    // Each shot flies from its shooter's vehicle straight along its forward axis, level, at the
    // basic item's speed: between two records of one projectile it has moved 2000 x the age
    // between them.
    const std::vector<ProjectileRecord> shots = projectile_records(run.standard_output);
    ASSERT_FALSE(shots.empty()) << "no projectile flew\n" << records;
    // The record before of each pool item; a record younger than it is a new shot in that item.
    std::map<int, ProjectileRecord> last;
    std::map<int, int> launches;
    for (const ProjectileRecord& r : shots) {
        ASSERT_TRUE(r.owner == 0 || r.owner == 1) << records;
        ASSERT_EQ(r.kind, 8) << records;
        ASSERT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z)) << records;
        EXPECT_GT(r.age, 0.0) << records;
        EXPECT_NEAR(r.age + r.timer, kBasicShotSeconds, 1e-3) << "the shot touched something\n" << records;
        const auto before = last.find(r.item);
        if (before == last.end() || r.age < before->second.age) {
            // Launched from the vehicle (the synthetic data gives the muzzle no offset) in the
            // frame of the record, which has aged it by that frame.
            ++launches[r.owner];
            const double moved = kBasicShotSpeed * r.age;
            EXPECT_NEAR(r.x - r.vehicle_x, moved * r.forward_x, 0.05 + 1e-2 * moved) << records;
            EXPECT_NEAR(r.z - r.vehicle_z, moved * r.forward_z, 0.05 + 1e-2 * moved) << records;
            EXPECT_NEAR(r.dx, r.forward_x, 0.01) << records;
            EXPECT_NEAR(r.dz, r.forward_z, 0.01) << records;
            EXPECT_NEAR(r.dy, 0.0, 0.01) << records;
        } else {
            const ProjectileRecord& b = before->second;
            const double moved = kBasicShotSpeed * (r.age - b.age);
            EXPECT_NEAR(r.x - b.x, moved * b.dx, 0.05 + 1e-3 * moved) << records;
            EXPECT_NEAR(r.y - b.y, moved * b.dy, 0.05 + 1e-3 * moved) << records;
            EXPECT_NEAR(r.z - b.z, moved * b.dz, 0.05 + 1e-3 * moved) << records;
        }
        last[r.item] = r;
    }
    EXPECT_GE(launches[0], 1) << records;
    EXPECT_GE(launches[1], 1) << records;

    // Both players' bars, full all race long: 1.0 x 47 + 8 = 55, columns 8 to 55; the first
    // player's at the top of the upper view, the second's at the top of the lower one.
    const std::vector<BarRecord> bars = bar_records(run.standard_output);
    std::map<int, int> bars_of;
    EXPECT_EQ(player_one_bar(1.0).last, 55);
    for (const BarRecord& bar : bars) {
        ++bars_of[bar.player];
        EXPECT_EQ(bar, bar.player == 0 ? player_one_bar(1.0) : second_player_bar(1.0)) << records;
    }
    EXPECT_GE(bars_of[0], 1) << records;
    EXPECT_GE(bars_of[1], 1) << records;

    expect_track_sevens_course_parts_run(run.standard_output);
}

}  // namespace
