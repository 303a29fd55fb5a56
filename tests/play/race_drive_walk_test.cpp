// A race of one lap on the synthetic circuit, driven to its end: the walk chooses a note whose
// settings ask for one lap and goes into the race, where the scripted player holds accelerate and
// steers round the circle (reading where its vehicle is from the "GUEST_RACE_DRIVE" records) until
// the race has ended by itself, then goes through the results and the menu after them back to the
// front end's main menu. The "GUEST_RACE_VEHICLE" records when the racing starts and ends tell
// where each vehicle stood and how far along the circuit it had come; the "GUEST_RACE_RESULT"
// records when the race has ended give every vehicle's place, laps and time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/play/circuit_driving.h"
#include "tests/play/front_end_walk.h"
#include "tests/play/scene_shades.h"
#include "tests/play/synthetic_font_text.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/formats/save_data_format.h"
#include "tests/support/synthetic_game/synthetic_race_track.h"
#include "tests/support/synthetic_game/synthetic_results_screens.h"
#include "tests/support/synthetic_game/synthetic_set_up_screens.h"

namespace test_support::front_end_walk {
namespace {

namespace save_format = test_support::save_format;
namespace results = test_support::results_screens;
namespace set_up_screens = test_support::set_up_screens;
using test_support::GlyphColumns;
using test_support::Screenshot;
using test_support::TextLine;
using test_support::circuit_driving::drive_round_the_circle;
using test_support::synthetic_font_text::centred;
using test_support::synthetic_font_text::glyphs_from;
using test_support::synthetic_font_text::line_of;
using test_support::synthetic_font_text::width_of;

constexpr int kComputerVehicles = 5;
constexpr int kVehicles = kComputerVehicles + 1;
// The save data's setting of a race's laps.
constexpr unsigned kLapsSetting = 21;
// The length of one lap round the circle the road follows, and how far apart the main path's
// points lie on it (about 52).
constexpr double kLapLength = 2 * std::numbers::pi * kSyntheticCircuitRadius;
constexpr double kPointSpacing = kLapLength / kSyntheticCircuitPoints;
// The run's bound: the front end, then a lap of the computer drivers at their pace (about 40 s of
// race time) and of the player, and the results. A run takes about 75 s alone; with three other
// tests beside it on the software GPU one took over 120 s and was cut short in the menu after the
// results.
constexpr const char* kLapRunSeconds = "200";
// How long the menu after the results is given before each press.
constexpr unsigned kMenuSettleMs = 3000;
// The name the pak's note gives the player.
const std::string kPlayerName = "LAP";

int race_laps(const std::string& output) {
    const std::string tag = "GUEST_RACE_LAPS: ";
    const std::size_t at = output.find(tag);
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + tag.size());
}

// The distance a course's record has counted (a word, in steps of 528 units driven) and the track
// whose record the pak's note gives one: another than the raced one.
constexpr std::size_t kCourseDistance = 0x58;
constexpr int kDistanceTrack = 1;
// The save's distances, summed over the courses and counted in tens, open the tables of things
// earned by distance; the fourth of them (five entries) opens its entry 3 above 99 tens. The note
// counts 999 steps: one step short of it, which the lap (about 2513 units, 4 steps) makes up, and
// far from the next entry any table opens (150 tens), which two laps do not reach.
constexpr std::uint32_t kDistanceBeforeTheRace = 999;
constexpr std::uint32_t kOpenedEntry = 3;
// The kind the fourth distance table's lines name (its choice of group 2, the vehicle set-up's
// item names).
constexpr std::uint32_t kOpenedKind = 4;

// A pak holding one note of the game's own whose save data asks for races of one lap (and is
// otherwise the defaults, but for the distance of a course another than the raced one), so that
// the race the walk starts is over after one lap and its first lap earns the player a new entry.
pak_format::Bytes pak_with_one_lap_races() {
    return pak_with_the_games_note(kPlayerName, [](save_format::SaveImage& save) {
        const auto laps = save_format::setting_place(kLapsSetting, save_format::TrackGroup::race);
        if (laps) save.bytes()[laps->offset] = 1;
        save.set_word(save_format::section("track " + std::to_string(kDistanceTrack)).offset + kCourseDistance,
                      kDistanceBeforeTheRace);
    });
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

// Each steering decision is held this long unless the next replaces it (about every 50 ms): long
// enough that the vehicle keeps its controls through a slow frame.
constexpr unsigned kDriveHoldMs = 300;

// The texts a time the result record gives to the hundredth may show as on the screens after the
// race, which print minutes, seconds and thousandths: the ten thousandths that round to it.
std::vector<std::string> time_texts(double time) {
    const long hundredths = std::lround(time * 100);
    std::vector<std::string> texts;
    for (long ms = hundredths * 10 - 5; ms < hundredths * 10 + 5; ++ms) {
        char text[32];
        std::snprintf(text, sizeof text, results::kTimeFormat, static_cast<int>(ms / 60000),
                      static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
        texts.push_back(text);
    }
    return texts;
}

bool within_four(int value, int expected) { return value >= expected - 4 && value <= expected + 4; }
// The screens after the race lie over its last frame, on track 0, a scenic track
// (tests/play/scene_shades.h): the sky, the grass, the road, the trees and the vehicles, the
// player's, which the chase camera follows from behind, nearest, in the lower middle of the frame.
namespace scene = test_support::scene_shades;
// The colours of the screens after the race: white text under a translucent frame box (opacity
// 176 of 255) shows dimmed (79, 79, 90) over the box's dark blue; the box shows 79 / 255 of the
// scene's red and green (its blue joins the box's own, which the box's frame lines make stronger,
// so blue is not looked at there), and no colour of the scene has the blue of the dimmed white or
// the red of the pulsing colour, so none shows as the texts do. A text line reaches past its box's
// sides, where the frame shows bare. The standings' texts are white on cells of player 0's blue or
// black, where a dark grey menu object turning behind the table may show, and beside the table
// the frame shows bare: a background is the scene or anything darker than text in red and green.
bool dimmed_white_text(const std::uint8_t* p) {
    return within_four(p[0], 79) && within_four(p[1], 79) && within_four(p[2], 90);
}
bool over_the_box(const std::uint8_t* p) {
    return scene::shows_the_scene(p, scene::kUnderAFrameBox, false) || scene::shows_the_scene(p);
}
bool white_text(const std::uint8_t* p) { return p[0] >= 250 && p[1] >= 250 && p[2] >= 250; }
bool standings_background(const std::uint8_t* p) { return (p[0] < 0x40 && p[1] < 0x40) || scene::shows_the_scene(p); }

// Whether some line of `lines` shows on the screenshot; if none does, how the first one differs.
::testing::AssertionResult shows_one_of(const Screenshot& shot, const std::vector<TextLine>& lines) {
    for (const TextLine& line : lines)
        if (test_support::check_text_line(shot, line).shows(line)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (lines.empty() ? std::string("no lines")
                                                           : test_support::check_text_line(shot, lines[0]).describe());
}

// Page 0 of the results, the best laps of the course: the laps driven, far below the default
// lines' (a minute and more), come first. Line i (the player's lap first, on line 0): the
// holder's name from (69, 80 + 24 i), its time ending at x 304 (the rank, from x 16, left out).
std::vector<TextLine> best_lap_lines(const std::string& name, double time, int line_index = 0) {
    std::vector<TextLine> lines;
    for (const std::string& text : time_texts(time)) {
        std::vector<GlyphColumns> glyphs = glyphs_from(name, 69);
        for (const GlyphColumns& g : glyphs_from(text, 304 - width_of(text))) glyphs.push_back(g);
        TextLine line = line_of(glyphs, 80 + 24 * line_index, 2);
        line.unchecked = {{'#', 16, 40}};
        line.text = dimmed_white_text;
        line.background = over_the_box;
        lines.push_back(line);
    }
    return lines;
}

// The ranks beside a page's five lines: rank i's number (i + 1 by the rank format) from
// (16, 76 + 24 i), and its ending (choice i of group 55) right after it, from 2 lines lower; both
// dimmed under the page's box. Their rows overlap each other's and the lines', so only the
// glyphs are checked, not the rows around them.
std::vector<TextLine> rank_lines() {
    std::vector<TextLine> lines;
    for (int i = 0; i < 5; ++i) {
        const std::string number = std::to_string(i + 1);
        const std::string ending = results::choice_text(55, static_cast<std::uint32_t>(i));
        TextLine rank = line_of(glyphs_from(number, 16), 76 + 24 * i, 0);
        TextLine after = line_of(glyphs_from(ending, 16 + width_of(number)), 78 + 24 * i, 0);
        for (TextLine* line : {&rank, &after}) {
            line->text = dimmed_white_text;
            lines.push_back(*line);
        }
    }
    return lines;
}

// A frame box shows its own dark blue, its frame lines a lighter one, with 79 / 255 of the scene's
// shade under it. Where no box lies the screen shows the scene bare, never the box's blue: no
// shade of the scene holds as much blue beside as little red and green.
bool the_box(const std::uint8_t* p) {
    return scene::shows_the_scene_under_blue(p, scene::kUnderAFrameBox.through, 7, 140);
}
bool the_bare_frame(const std::uint8_t* p) { return scene::shows_the_scene(p); }
bool pulsing_text_under_the_box(const std::uint8_t* p) { return within_four(p[0], 79) && within_four(p[2], 11); }

// The records screen's panel of what the player has newly earned, the first screen after the
// race: player 0's panel of the one view, font 11 (lines of 11), four lines (the two headings, an
// empty line, the one new entry) centred on the panel's centre: from y 100 - 4 x 11 / 2 = 78.
// The headings white, the entry's line (its thing, then its kind) pulsing, all under the panel's
// box, which the screen stretches round the lines: from 4 above the first to 4 below the last,
// across the panel's width.
constexpr int kLineHeight = 11;
constexpr int kPanelLines = 4;
constexpr int kPanelTop = results::kOneViewPanel.centre_y - kPanelLines * kLineHeight / 2;
std::vector<TextLine> unlock_panel_lines() {
    const int centre = results::kOneViewPanel.centre_x;
    std::vector<TextLine> lines;
    for (int h = 0; h < 2; ++h) {
        const std::string heading = results::kUnlockHeadingTexts[h];
        TextLine line = line_of(glyphs_from(heading, centred(heading, centre)), kPanelTop + kLineHeight * h, 2);
        line.text = dimmed_white_text;
        line.background = over_the_box;
        lines.push_back(line);
    }
    const std::string entry = set_up_screens::vehicle_item_value(results::kUnlockFourthTableItem, kOpenedEntry) + " " +
                              set_up_screens::vehicle_item_name(kOpenedKind);
    TextLine line = line_of(glyphs_from(entry, centred(entry, centre)), kPanelTop + 3 * kLineHeight, 2);
    line.text = pulsing_text_under_the_box;
    line.background = over_the_box;
    lines.push_back(line);
    return lines;
}

// Whether the rows y0..y1 of the screen (inset by a pixel) show `colour` across columns x0..x1.
::testing::AssertionResult rows_are(const Screenshot& shot, int x0, int y0, int x1, int y1,
                                    bool (*colour)(const std::uint8_t*)) {
    const test_support::PictureMapping picture(shot);
    for (int y = picture.window_y(y0) + 2; y < picture.window_y(y1 + 1) - 1; ++y)
        for (int x = picture.window_x(x0) + 2; x < picture.window_x(x1 + 1) - 1; ++x) {
            const std::uint8_t* p = shot.at(x, y);
            if (!colour(p))
                return ::testing::AssertionFailure()
                       << "window " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        }
    return ::testing::AssertionSuccess();
}

// Page 1 of the results, the best averages (a lap's own average is its time, so the player's
// lap is first there too), which right turns to from page 0. Its title, centred on x 160 from
// line 10, is wider than page 0's, and the page's build refits the title box to it: from 152 less
// half the title's width to 168 plus that half, past page 0's box on either side, so that the box
// shows between its left edge and the title's first glyph.
int page_1_title_box_left() {
    return 152 - test_support::synthetic_font_text::measured_width(results::kPageTitles[1]) / 2;
}
TextLine average_title_line() {
    const std::string title = results::kPageTitles[1];
    TextLine line = line_of(glyphs_from(title, centred(title, 160)), 10, 3);
    line.text = dimmed_white_text;
    line.background = over_the_box;
    return line;
}

// The menu after the results, the standings table (four cells of 60 x 14 from x 40, y 36), row 1:
// the player's name, its race time, its best lap (the race's one lap: the same time) and the text
// of its place, each centred on its cell.
std::vector<TextLine> standings_lines(const std::string& name, double time, const std::string& place) {
    constexpr int x0 = 40, y0 = 36, kCell = 60, kRow = 14;
    std::vector<TextLine> lines;
    for (const std::string& text : time_texts(time)) {
        std::vector<GlyphColumns> glyphs;
        int c = 0;
        for (const std::string& cell : {name, text, text, place}) {
            for (const GlyphColumns& g : glyphs_from(cell, centred(cell, x0 + kCell * c + kCell / 2)))
                glyphs.push_back(g);
            ++c;
        }
        TextLine line = line_of(glyphs, y0 + kRow + kRow / 2 - test_support::synthetic_font_text::kHalfLine, 2);
        line.text = white_text;
        line.background = standings_background;
        lines.push_back(line);
    }
    return lines;
}

// The player's vehicle's track in the run, every tenth "GUEST_RACE_DRIVE" record, for a failure's
// message.
std::string drive_trail(const std::string& output) {
    std::istringstream lines(output);
    std::string trail;
    int n = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("GUEST_RACE_DRIVE: ", 0) == 0 && n++ % 10 == 0) trail += line + "\n";
    return trail;
}

// Reads the save data of the pak's note into `save`: the pak must read whole and hold the game's
// one note, and every section of its save data (the mirrored tracks' records, which a load does
// not examine, included) must have its checksum.
::testing::AssertionResult whole_save(const pak_format::Bytes& bytes, save_format::SaveImage& save) {
    const pak_format::PakContents contents = pak_format::read_pak(bytes);
    if (!contents.problems.empty())
        return ::testing::AssertionFailure() << "the pak is damaged: " << contents.problems[0];
    if (contents.notes.size() != 1u || contents.find(kGameCode, kCompany) == nullptr)
        return ::testing::AssertionFailure()
               << "the pak holds " << contents.notes.size() << " notes, not the game's one";
    const pak_format::Note& note = contents.notes.front().note;
    if (note.data.size() < save_format::kSaveDataBytes)
        return ::testing::AssertionFailure() << "the note holds " << note.data.size() << " bytes";
    std::copy_n(note.data.begin(), save_format::kSaveDataBytes, save.bytes().begin());
    std::string broken;
    for (const save_format::Section& s : save_format::sections())
        if (!save.valid(s)) broken += " " + s.name;
    if (!broken.empty()) return ::testing::AssertionFailure() << "checksums that do not hold:" << broken;
    return ::testing::AssertionSuccess();
}

// The race's record: the walk races the first track (0), not mirrored.
constexpr int kRacedTrack = 0;

// Whether the pak's note holds a best lap on the raced track (the run has written its record).
bool holds_a_best_lap(const pak_format::Bytes& bytes) {
    save_format::SaveImage save;
    return whole_save(bytes, save) && save_format::course_record(save, kRacedTrack).best_laps[0] > 0.0f;
}

// A lap time as the record keeps it and the result record's time to the hundredth (a one-lap
// race's time is its lap's) are the same time.
bool same_time(float kept, double result) { return std::fabs(kept - result) <= 0.0051; }

// The places a record counts: first, second and third, with six vehicles in the race.
std::array<std::uint16_t, 3> place_counts(const std::vector<int>& places) {
    std::array<std::uint16_t, 3> counts{};
    for (int place : places)
        if (place >= 1 && place <= 3) ++counts[place - 1];
    return counts;
}

class RaceDriveWalkTest : public FrontEndWalkTest {
protected:
    // A race of one lap on the pak as it is, the player driving round the circuit until the race
    // ends by itself, nothing pausing or quitting it; then A through the results, and from the
    // menu after them back to the front end's main menu. The results' page 0 and the menu are
    // read into `results_file` and `menu_file`; the run ends once the pak's note holds a best
    // lap of the raced track. With `earned`, the race earns the player a new entry: the panel
    // that says so comes first (read into `earned.panel_file`), A closes it, and on the results
    // right turns from page 0 to page 1 (read into `earned.page_1_file`) before A.
    struct EarnedScreens {
        std::string panel_file;
        std::string page_1_file;
    };
    ProgramRun drive_a_lap_race(const std::string& results_file, const std::string& menu_file,
                                const std::optional<EarnedScreens>& earned = std::nullopt) {
        std::vector<ScriptedStep> steps = into_a_one_lap_race();
        ScriptedStep driving{kToRacing, 0, kDriveHoldMs, 0, {}};
        driving.drive = drive_round_the_circle();
        steps.push_back(driving);
        std::map<std::size_t, std::string> screenshots;
        if (earned) {
            screenshots[steps.size()] = earned->panel_file;
            steps.push_back(press_once_on(kToResults, raw_button::kA));
            screenshots[steps.size()] = results_file;
            steps.push_back({"", raw_button::kRight, kHoldMs, kScreenSettleMs, {}});
            screenshots[steps.size()] = earned->page_1_file;
            steps.push_back({"", raw_button::kA, kHoldMs, kScreenSettleMs, {}});
        } else {
            screenshots[steps.size()] = results_file;
            steps.push_back(press_once_on(kToResults, raw_button::kA));
        }
        // Through the results (A) to the menu after them, whose last entry (up from the first)
        // goes back to the front end. In one run the two presses, the first 0.9 s after the menu
        // came and A 0.4 s after it, left the menu where it was, so each waits longer, and A is
        // tapped until the menu has gone.
        screenshots[steps.size()] = menu_file;
        steps.push_back({kToAfterResults, raw_button::kUp, kHoldMs, kMenuSettleMs, {}});
        steps.push_back(tapping_a_until("", kFromAfterResults));
        run_seconds_ = kLapRunSeconds;
        // A screen a press has just turned to may take a few frames to show on a busy machine:
        // the panel and page 1 are read again until their headings show, the results page until
        // its ranks do.
        const auto shows = [earned, results_file](const std::filesystem::path& shot) {
            const auto heading = [&](const TextLine& line) {
                return test_support::check_text_line(test_support::read_screenshot(shot), line).shows(line);
            };
            if (shot.filename() == results_file) {
                const std::vector<TextLine> ranks = rank_lines();
                return std::all_of(ranks.begin(), ranks.end(), heading);
            }
            if (!earned) return true;
            if (shot.filename() == earned->panel_file) return heading(unlock_panel_lines()[0]);
            if (shot.filename() == earned->page_1_file) return heading(average_title_line());
            return true;
        };
        return walk(steps, holds_a_best_lap, screenshots, kToMainMenu, shows);
    }
};

// One run: a race of one lap in which the player drives round the circuit until the race ends by
// itself, nothing pausing or quitting it.
// Driving: every vehicle is there when the racing starts and when it ends, its position a number
// on the road (within its half width of the circle the road follows); every vehicle has driven
// round the circuit: its progress, frozen where it was last measured before its line, is within
// three of the main path's points of a lap's length.
// Results: one per vehicle when the race has ended, the places 1 to 6 once each, every vehicle with
// the lap completed and its finish time rising with its place. The lap's distance earns the player
// a new entry, which the records screen's panel announces first; A closes it, and as the note
// gives the player's name (no name to type) the results follow: their page 0, whose best laps
// begin with the player's, and on right page 1, whose best averages do too. A leaves for the menu
// after them, whose standings give the player's time and place, and it goes back to the front end.
// Records: the pak's note then holds the lap as the raced track's best lap and best average, the
// race and its lap counted, every checksum true; the other tracks' records are as they were.
// A second race on the same pak: it earns nothing new (the results come at once), and its results
// list the first race's lap beside its own, as the note then keeps both.
TEST_F(RaceDriveWalkTest, ThePlayerDrivesALapAndTheRaceEndsWithEveryVehicleFinished) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    const pak_format::Bytes before = pak_with_one_lap_races();
    write_pak(before);
    const ProgramRun run = drive_a_lap_race("results.ppm", "menu.ppm", EarnedScreens{"earned.ppm", "page_1.ppm"});
    const std::string records = race_records(run.standard_output) + drive_trail(run.standard_output);
    EXPECT_FALSE(has(run.standard_output, "GUEST_RACE_PAGE: pause menu")) << "the race was paused\n" << records;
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
        EXPECT_LE(at_end.progress, kLapLength) << "vehicle " << vehicle << "\n" << records;
        EXPECT_GT(at_end.progress, kLapLength - 3 * kPointSpacing) << "vehicle " << vehicle << "\n" << records;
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
    for (std::size_t k = 0; k < results.size(); ++k) {
        EXPECT_EQ(results[k].laps, 1) << "place " << k + 1 << "\n" << records;
        EXPECT_GT(results[k].time, 0.0) << records;
        if (k > 0) {
            EXPECT_GE(results[k].time, results[k - 1].time) << records;
        }
    }

    // The first screen after the race says what the lap has earned the player: the panel with its
    // headings and the one new entry, its box stretched round them (its rows above the first line
    // and below the last show the box, the rows above and below those the bare frame).
    const Screenshot earned_shot = test_support::read_screenshot(scratch_ / "earned.ppm");
    for (const TextLine& line : unlock_panel_lines())
        EXPECT_TRUE(test_support::check_text_line(earned_shot, line).shows(line))
            << "the panel's line from y " << line.top << ": "
            << test_support::check_text_line(earned_shot, line).describe();
    const int box_left = results::kOneViewPanel.x;
    const int box_right = results::kOneViewPanel.x + results::kOneViewPanel.width;
    const int box_top = kPanelTop - 4;
    const int box_bottom = kPanelTop + kPanelLines * kLineHeight + 4;
    // (A box covers its rectangle up to, not including, its right and bottom edges.)
    EXPECT_TRUE(rows_are(earned_shot, box_left, box_top, box_right - 1, kPanelTop - 1, the_box))
        << "the panel's box above its first line";
    EXPECT_TRUE(
        rows_are(earned_shot, box_left, kPanelTop + kPanelLines * kLineHeight, box_right - 1, box_bottom - 1, the_box))
        << "the panel's box below its last line";
    EXPECT_TRUE(rows_are(earned_shot, box_left, results::kOneViewPanel.y, box_right, box_top - 2, the_bare_frame))
        << "above the panel's box";
    EXPECT_TRUE(rows_are(earned_shot, box_left, box_bottom + 2, box_right,
                         results::kOneViewPanel.y + results::kOneViewPanel.height, the_bare_frame))
        << "below the panel's box";
    EXPECT_TRUE(rows_are(earned_shot, box_left - 20, box_top, box_left - 2, box_bottom, the_bare_frame))
        << "left of the panel's box";

    // The screens after the race show the player's time: first among the course's best laps, and
    // in the standings with the player's place.
    const auto player =
        std::find_if(results.begin(), results.end(), [](const RaceResult& r) { return r.vehicle == 0; });
    ASSERT_NE(player, results.end()) << records;
    const Screenshot results_shot = test_support::read_screenshot(scratch_ / "results.ppm");
    EXPECT_TRUE(shows_one_of(results_shot, best_lap_lines(kPlayerName, player->time)))
        << "the best laps do not begin with the player's " << player->time << " s";
    for (const TextLine& line : rank_lines())
        EXPECT_TRUE(test_support::check_text_line(results_shot, line).shows(line))
            << "a rank from y " << line.top << ": " << test_support::check_text_line(results_shot, line).describe();
    const Screenshot page_1_shot = test_support::read_screenshot(scratch_ / "page_1.ppm");
    EXPECT_TRUE(shows_one_of(page_1_shot, best_lap_lines(kPlayerName, player->time)))
        << "the best averages do not begin with the player's " << player->time << " s";
    EXPECT_TRUE(test_support::check_text_line(page_1_shot, average_title_line()).shows(average_title_line()))
        << "page 1's title: " << test_support::check_text_line(page_1_shot, average_title_line()).describe();
    EXPECT_TRUE(
        rows_are(page_1_shot, page_1_title_box_left() + 2, 8, centred(results::kPageTitles[1], 160) - 2, 22, the_box))
        << "the title box left of its title, where page 0's box did not reach";
    EXPECT_TRUE(rows_are(page_1_shot, page_1_title_box_left() - 20, 8, page_1_title_box_left() - 2, 22, the_bare_frame))
        << "left of the title box";
    const Screenshot menu_shot = test_support::read_screenshot(scratch_ / "menu.ppm");
    const std::vector<std::string> place_names = results::place_texts();
    ASSERT_GE(player->place, 1);
    ASSERT_LE(player->place, static_cast<int>(place_names.size()));
    EXPECT_TRUE(shows_one_of(menu_shot, standings_lines(kPlayerName, player->time, place_names[player->place - 1])))
        << "the standings do not show the player's " << player->time << " s and place " << player->place;
    std::printf("%s", race_records(run.standard_output).c_str());

    // The note keeps the lap as the course's record: alone in the best laps and the best averages
    // (one lap is its own average), no race time (those are another game type's), the race and
    // its lap counted with the player's place, and only this course's record changed.
    save_format::SaveImage written, first;
    ASSERT_TRUE(whole_save(before, written));
    ASSERT_TRUE(whole_save(read_pak(), first));
    const save_format::CourseRecord kept = save_format::course_record(first, kRacedTrack);
    const float lap = kept.best_laps[0];
    EXPECT_TRUE(same_time(lap, player->time)) << lap << " s kept for the player's " << player->time << " s";
    EXPECT_EQ(kept.best_laps, (std::array<float, 5>{lap, 0, 0, 0, 0}));
    EXPECT_EQ(kept.best_averages, kept.best_laps);
    EXPECT_EQ(kept.best_races, (std::array<float, 5>{}));
    EXPECT_EQ(kept.lap_total, lap);
    EXPECT_EQ(kept.laps, 1);
    EXPECT_EQ(kept.races, 1);
    EXPECT_EQ(kept.places, place_counts({player->place}));
    for (const int track : save_format::kCourseRecordTracks) {
        if (track == kRacedTrack) continue;
        const save_format::Section& record = save_format::section("track " + std::to_string(track));
        EXPECT_TRUE(std::equal(written.bytes().begin() + record.offset,
                               written.bytes().begin() + record.offset + record.bytes(),
                               first.bytes().begin() + record.offset))
            << "the record of track " << track << " changed";
    }

    // A second race on the same pak: the note keeps both laps, ascending, and counts both races;
    // the results' best laps list them in that order under the player's name.
    const ProgramRun again = drive_a_lap_race("results_again.ppm", "menu_again.ppm");
    const std::string records_again = race_records(again.standard_output);
    const std::vector<RaceResult> results_again = race_results(again.standard_output);
    const auto player_again =
        std::find_if(results_again.begin(), results_again.end(), [](const RaceResult& r) { return r.vehicle == 0; });
    ASSERT_NE(player_again, results_again.end()) << records_again;
    save_format::SaveImage second;
    ASSERT_TRUE(whole_save(read_pak(), second));
    const save_format::CourseRecord both = save_format::course_record(second, kRacedTrack);
    const bool first_ahead = both.best_laps[0] == lap;
    const float own = both.best_laps[first_ahead ? 1 : 0];
    EXPECT_EQ(both.best_laps[first_ahead ? 0 : 1], lap) << records_again;
    EXPECT_TRUE(same_time(own, player_again->time))
        << own << " s kept for the player's " << player_again->time << " s\n"
        << records_again;
    EXPECT_LE(both.best_laps[0], both.best_laps[1]);
    EXPECT_EQ((std::array<float, 3>{both.best_laps[2], both.best_laps[3], both.best_laps[4]}),
              (std::array<float, 3>{}));
    EXPECT_EQ(both.lap_total, lap + own);
    EXPECT_EQ(both.laps, 2);
    EXPECT_EQ(both.races, 2);
    EXPECT_EQ(both.places, place_counts({player->place, player_again->place}));
    const Screenshot again_shot = test_support::read_screenshot(scratch_ / "results_again.ppm");
    for (int line = 0; line < 2; ++line) {
        EXPECT_TRUE(shows_one_of(again_shot, best_lap_lines(kPlayerName, both.best_laps[line], line)))
            << "line " << line << " of the best laps does not show the player's " << both.best_laps[line] << " s";
    }
}

}  // namespace
}  // namespace test_support::front_end_walk
