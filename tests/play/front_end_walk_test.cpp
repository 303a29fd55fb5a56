// A player's walk through the front end on the synthetic game, each run a child process with a
// time limit and a scripted player that presses once each screen is on. The first run goes from
// the title through the main menu to the save selection, names a new note on the keyboard and
// starts with it; the pak file then holds the note under the game's prefix and the typed name,
// with save data whose every checksum holds. A second run on the same file finds the note in the
// list, chooses and loads it, and leaves it as it was. Further walks choose a track and a vehicle
// on the set-up screens, race, quit from the pause menu through the results, and find the choices
// again in the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/play/circuit_driving.h"
#include "tests/play/front_end_walk.h"
#include "tests/play/paused_view.h"
#include "tests/play/synthetic_font_text.h"
#include "tests/play/view_camera.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/formats/save_data_format.h"
#include "tests/support/synthetic_game/synthetic_race_track.h"
#include "tests/support/synthetic_game/synthetic_track_graphics.h"
#include "tests/support/synthetic_game/synthetic_type_six.h"

namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;

// The pak's only note: the game's, named as the game names it, nine pages long, with save data
// whose checksums all hold and which carries the typed name. (Also what the first run waits for
// before it ends: the note is written block by block.)
::testing::AssertionResult holds_the_named_note(const pak_format::Bytes& bytes) {
    const pak_format::PakContents contents = pak_format::read_pak(bytes);
    if (!contents.problems.empty()) return ::testing::AssertionFailure() << contents.problems.front();
    if (contents.notes.size() != 1u) return ::testing::AssertionFailure() << contents.notes.size() << " notes";
    const pak_format::Note& note = contents.notes.front().note;
    if (note.game_code != kGameCode) return ::testing::AssertionFailure() << "game code " << note.game_code;
    if (note.name != pak_format::pak_text<16>(kNoteName)) {
        ::testing::AssertionResult failure = ::testing::AssertionFailure() << "another name (codes";
        for (const std::uint8_t code : note.name) failure << ' ' << static_cast<unsigned>(code);
        return failure << ')';
    }
    if (note.extension != pak_format::pak_text<4>("P")) return ::testing::AssertionFailure() << "another extension";
    if (contents.notes.front().pages.size() != 9u)
        return ::testing::AssertionFailure() << contents.notes.front().pages.size() << " pages";
    if (note.data.size() < test_support::save_format::kSaveDataBytes)
        return ::testing::AssertionFailure() << note.data.size() << " bytes of data";
    test_support::save_format::SaveImage save;
    std::copy_n(note.data.begin(), test_support::save_format::kSaveDataBytes, save.bytes().begin());
    if (!save.damaged().empty()) return ::testing::AssertionFailure() << "damaged: " << save.damaged().front();
    if (save[12] != test_support::save_format::kVersion)
        return ::testing::AssertionFailure() << "version " << int(save[12]);
    const auto name_bytes = save.bytes().begin() + kSaveName;
    const std::string name(name_bytes, std::find(name_bytes, name_bytes + kSaveNameBytes, 0));
    if (name != kTypedName) return ::testing::AssertionFailure() << "player name \"" << name << "\"";
    return ::testing::AssertionSuccess();
}

// The name keyboard of one player, as the save selection draws it in the player's box: the
// synthetic layout puts the only player's box at top 40 around x 160; one player's keyboard has
// its 54 characters (the letters, then "01") in six rows of nine from line top + 46, ten lines
// apart, each centred on a cell 12 wide from x centre - 48, in font 12 (the synthetic font for
// every number: a glyph starts at the cell's x less half its width). The translucent box is
// drawn over it, so the characters show dimmed and the space between them is the box's fill: lit
// pixels (red 0x30 and more: the white characters and the pulsing cursor) where the glyphs ink,
// none (no red or green) around them. The cursor's cell (pulsing, which may be dark when the
// window is read) is not checked.
std::vector<test_support::TextLine> keyboard_rows(int cursor) {
    std::string characters;
    for (char c = 'A'; c <= 'Z'; ++c) characters += c;
    for (char c = 'a'; c <= 'z'; ++c) characters += c;
    characters += "01";
    constexpr int kTop = 40, kCentre = 160;
    std::vector<test_support::TextLine> rows;
    for (int r = 0; r < 6; ++r) {
        test_support::TextLine row;
        for (int c = 0; c < 9; ++c) {
            const char glyph = characters[std::size_t(9 * r + c)];
            const int width = test_support::synthetic_font_text::width_of(std::string(1, glyph));
            const int x0 = kCentre - 48 + 12 * c - width / 2;
            (9 * r + c == cursor ? row.unchecked : row.glyphs).push_back({glyph, x0, x0 + width - 1});
        }
        row.top = kTop + 46 + 10 * r;
        row.bottom = row.top + 7;
        row.band = 1;  // the two lines between rows
        row.ink = test_support::synthetic_font_text::inked;
        row.text = [](const std::uint8_t* p) { return p[0] >= 0x30; };
        row.background = [](const std::uint8_t* p) { return p[0] < 0x10 && p[1] < 0x10; };
        rows.push_back(std::move(row));
    }
    return rows;
}

void expect_the_keyboard(const test_support::Screenshot& shot, int cursor) {
    for (const test_support::TextLine& row : keyboard_rows(cursor)) {
        const test_support::TextLineCheck check = test_support::check_text_line(shot, row);
        EXPECT_TRUE(check.shows(row)) << "keyboard row from \"" << row.glyphs.front().glyph
                                      << "\": " << check.describe();
    }
}

// Run 1 names a note on the keyboard of the save selection and starts with it: the list then
// has the cursor on the new note, and choosing it confirms the player, who starts with that note:
// the game type screen follows and stays. Run 2, on the same file: down twice from entry 0 passes
// the port selector and lands on the note (without it, on "new note", where A would open the
// keyboard and no mode would follow); A chooses it, the note loads, and the game type screen
// follows. The note is still on the pak as it was written.
TEST_F(FrontEndWalkTest, ANoteNamedOnTheKeyboardIsSavedAndChosenAgainInTheNextRun) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    const std::size_t finish = naming_the_note(pak()).size() - kKeyboardStepFromTheEnd;
    name_then_choose_again(holds_the_named_note, {{finish, "keyboard.ppm"}});
    expect_the_keyboard(test_support::read_screenshot(scratch_ / "keyboard.ppm"), 10);
}

// The save data of the pak's only note, once the pak holds exactly one note with that much data.
std::optional<test_support::save_format::SaveImage> only_profile(const pak_format::Bytes& bytes) {
    const pak_format::PakContents contents = pak_format::read_pak(bytes);
    if (!contents.problems.empty() || contents.notes.size() != 1u) return std::nullopt;
    const pak_format::Note& note = contents.notes.front().note;
    if (note.data.size() < test_support::save_format::kSaveDataBytes) return std::nullopt;
    test_support::save_format::SaveImage save;
    std::copy_n(note.data.begin(), test_support::save_format::kSaveDataBytes, save.bytes().begin());
    return save;
}

// The race game type's stored choices: its track (type byte 0) and its vehicle (type byte 1).
struct RaceChoice {
    int track;
    int vehicle;
    bool operator==(const RaceChoice&) const = default;
};
std::optional<RaceChoice> race_choice(const pak_format::Bytes& bytes) {
    const auto save = only_profile(bytes);
    if (!save) return std::nullopt;
    const std::size_t block = test_support::save_format::section("race block").offset + 4;
    return RaceChoice{save->bytes()[block], save->bytes()[block + 1]};
}

// The modes of a walk from the start-up through race settings and vehicle set-up into the race.
std::vector<std::string> modes_into_the_race() {
    std::vector<std::string> modes = kWalkModes;
    for (const char* change : {"0x00000040 -> 0x00000080", "0x00000080 -> 0x00000100", "0x00000100 -> 0x00040000",
                               "0x00040000 -> 0x00080000", "0x00080000 -> 0x00200000"}) {
        modes.push_back(change);
    }
    return modes;
}

// The modes of a walk into the race that is quit from its pause menu: the count-down, the race,
// the race start-up ending it, the results and the menu after them.
std::vector<std::string> modes_through_the_results() {
    std::vector<std::string> modes = modes_into_the_race();
    for (const char* change : {"0x00200000 -> 0x00100000", "0x00100000 -> 0x00400000", "0x00400000 -> 0x01000000",
                               "0x01000000 -> 0x02000000", "0x02000000 -> 0x00800000"}) {
        modes.push_back(change);
    }
    return modes;
}

// On to the front end again: the menu after the results hands over to the front end's start
// (mode 0x4), which loads the first overlay again, and the main menu comes.
std::vector<std::string> modes_back_to_the_main_menu() {
    std::vector<std::string> modes = modes_through_the_results();
    modes.push_back("0x00800000 -> 0x00000004");
    modes.push_back("0x00000004 -> 0x00000010");
    return modes;
}

// From the game type screen into the race: A takes the first type; on the race settings screen
// (cursor on the track row once its set-up has run) right steps to the next track and A goes on;
// on the vehicle set-up (cursor on the vehicle) right takes the next vehicle and A confirms.
std::vector<test_support::ScriptedStep> into_the_race(std::vector<test_support::ScriptedStep> steps) {
    namespace raw = test_support::raw_button;
    steps.push_back(press_once_on(kToGameType, raw::kA));
    steps.push_back(press_once_on(kToRaceSettings, raw::kRight));
    steps.push_back(press(raw::kA));
    steps.push_back(press_once_on(kToVehicleSetUp, raw::kRight));
    steps.push_back(press(raw::kA));
    return steps;
}

// A race steps record's tick count and whether the simulation is on ("GUEST_RACE_STEPS", when the
// racing starts or ends).
int race_ticks(const std::string& output, const std::string& when, unsigned& simulation) {
    const std::string tag = "GUEST_RACE_STEPS: " + when + " ticks=";
    const std::size_t at = output.find(tag);
    int ticks = 0;
    simulation = 0;
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at + tag.size(), "%d simulation=%u", &ticks, &simulation) != 2)
        ADD_FAILURE() << "no " << when << " steps record";
    return ticks;
}

// The race's vehicles where the "GUEST_RACE_VEHICLE" records put them. When the racing starts
// there are six, each once, each on its own grid place (at least kGridApart from every other
// one), on the synthetic circuit's road (within its half width of the circle the road follows),
// at most kAboveTheRoad above it and with every wheel over a road polygon. When the racing ends
// (the race is quit) the same six are there, their positions numbers, still over the road. The
// simulation steps while the race runs: it is on when the racing starts and its tick count has
// grown by the time it ends.
constexpr double kGridApart = 10.0;
constexpr double kAboveTheRoad = 5.0;
constexpr unsigned kNoGround = 65535;

std::string describe(const std::vector<RaceVehicle>& vehicles) {
    std::ostringstream text;
    for (const RaceVehicle& v : vehicles)
        text << v.when << " vehicle " << v.vehicle << " at (" << v.x << ", " << v.y << ", " << v.z << ") ground "
             << v.ground[0] << "," << v.ground[1] << "," << v.ground[2] << "," << v.ground[3] << " progress "
             << v.progress << "\n";
    return text.str();
}

void expect_the_vehicles_on_the_road(const std::string& output) {
    unsigned simulation_at_start = 0, simulation_at_end = 0;
    const int start_ticks = race_ticks(output, "start", simulation_at_start);
    EXPECT_EQ(simulation_at_start, 1u);
    EXPECT_GT(race_ticks(output, "end", simulation_at_end), start_ticks);
    const std::vector<RaceVehicle> all = race_vehicles(output);
    for (const std::string when : {"start", "end"}) {
        std::vector<RaceVehicle> at;
        std::copy_if(all.begin(), all.end(), std::back_inserter(at),
                     [&](const RaceVehicle& v) { return v.when == when; });
        ASSERT_EQ(at.size(), 6u) << when << "\n" << describe(all);
        std::set<int> seen;
        for (const RaceVehicle& v : at) {
            seen.insert(v.vehicle);
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << describe(all);
            const double from_the_circle = std::hypot(v.x, v.z) - test_support::kSyntheticCircuitRadius;
            EXPECT_LE(std::fabs(from_the_circle), test_support::kSyntheticRoadHalfWidth) << describe(all);
            for (const unsigned polygon : v.ground) EXPECT_NE(polygon, kNoGround) << describe(all);
            if (when == "start") {
                EXPECT_GE(v.y, 0.0) << describe(all);
                EXPECT_LE(v.y, kAboveTheRoad) << describe(all);
            }
        }
        EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5})) << describe(all);
        if (when != "start") continue;
        for (std::size_t i = 0; i < at.size(); ++i)
            for (std::size_t j = i + 1; j < at.size(); ++j)
                EXPECT_GE(std::hypot(at[i].x - at[j].x, at[i].z - at[j].z), kGridApart)
                    << "vehicles " << at[i].vehicle << " and " << at[j].vehicle << "\n"
                    << describe(all);
    }
}

// The player's driving from the grid to the road's outer edge beside it, onto the strip of crash
// surface there: accelerate up to a walking pace, the stick steering towards a point on the circle
// through the strip's middle a little ahead, until a ground mark is down. Slowly, so that the
// crashed vehicle, which rolls on without its controls, stops on the road.
const std::string kGroundMarkTag = "GUEST_GROUND_MARK: ";
const std::string kSparkTag = "GUEST_EFFECT_SPARK: ";
test_support::ScriptedStep driving_onto_the_crash_strip() {
    constexpr double kStripMiddle = (test_support::kSyntheticCrashStripRadius + test_support::kSyntheticCircuitRadius +
                                     test_support::kSyntheticRoadHalfWidth) /
                                    2;
    constexpr double kLookAhead = 0.1;  // radians
    constexpr double kSteerGain = 3.0;
    constexpr double kPace = 20.0;
    constexpr unsigned kDriveHoldMs = 300;
    test_support::ScriptedStep step{kToRacing, 0, kDriveHoldMs, 0, {}};
    step.drive = [](const std::string& output) -> std::optional<test_support::HeldControls> {
        namespace raw = test_support::raw_button;
        if (output.find(kGroundMarkTag) != std::string::npos) return std::nullopt;
        const auto at = test_support::circuit_driving::last_drive_record(output);
        if (!at) return test_support::HeldControls{raw::kA, 0.0f, 0.0f};
        const double angle = std::atan2(at->z, at->x) + kLookAhead;
        const double to_x = kStripMiddle * std::cos(angle) - at->x;
        const double to_z = kStripMiddle * std::sin(angle) - at->z;
        const double off =
            std::atan2(to_x * at->right_x + to_z * at->right_z, to_x * at->forward_x + to_z * at->forward_z);
        return test_support::HeldControls{at->speed < kPace ? raw::kA : 0u,
                                          static_cast<float>(std::clamp(kSteerGain * off, -1.0, 1.0)), 0.0f};
    };
    return step;
}

// A "GUEST_EFFECT_SPARK" record of the player's vehicle, and a "GUEST_GROUND_MARK" record, each
// with the line it stands on in the output.
struct SparkRecord {
    std::size_t line = 0;
    int vehicle = -1, frame = -1;
    double x = 0, y = 0, z = 0;
};
struct MarkRecord {
    std::size_t line = 0;
    unsigned slot = 0, next = 0, full = 0, element = 0, colour = 0;
    std::array<std::array<double, 3>, 4> corners{};
    bool whole = false;  // corners and colour read
};
struct EffectRecords {
    std::vector<SparkRecord> sparks;
    std::vector<MarkRecord> marks;
    std::vector<std::size_t> drive_lines;  // the lines of the player's "GUEST_RACE_DRIVE" records
};
EffectRecords effect_records(const std::string& output) {
    EffectRecords records;
    std::istringstream lines(output);
    std::size_t n = 0;
    for (std::string line; std::getline(lines, line); ++n) {
        if (line.rfind(test_support::circuit_driving::kDriveTag, 0) == 0) records.drive_lines.push_back(n);
        if (line.rfind(kSparkTag, 0) == 0) {
            SparkRecord r{n};
            int node = 0;
            unsigned object = 0;
            if (std::sscanf(line.c_str() + kSparkTag.size(), "object=%u vehicle=%d frame=%d node=%d x=%lf y=%lf z=%lf",
                            &object, &r.vehicle, &r.frame, &node, &r.x, &r.y, &r.z) == 7)
                records.sparks.push_back(r);
        }
        if (line.rfind(kGroundMarkTag, 0) == 0) {
            MarkRecord m{n};
            auto& c = m.corners;
            const int read =
                std::sscanf(line.c_str() + kGroundMarkTag.size(),
                            "slot=%u next=%u full=%u element=0x%X colour=0x%X "
                            "corners=%lf,%lf,%lf;%lf,%lf,%lf;%lf,%lf,%lf;%lf,%lf,%lf",
                            &m.slot, &m.next, &m.full, &m.element, &m.colour, &c[0][0], &c[0][1], &c[0][2], &c[1][0],
                            &c[1][1], &c[1][2], &c[2][0], &c[2][1], &c[2][2], &c[3][0], &c[3][1], &c[3][2]);
            m.whole = read == 17;
            if (read >= 4) records.marks.push_back(m);
        }
    }
    return records;
}

// The ground mark a crash leaves. The player drives onto the strip of crash surface beside the
// grid: the crash holds the vehicle, the race spawns a spark at it, and on the spark's fourth
// frame the second overlay lays a mark on the ground under the vehicle. The spark's records
// (vehicle 0, frames from 1) come before the first mark, and the mark comes in the frame whose
// spark record has frame 4, after the player's last drive record before it. The ring, emptied
// before the race, fills its slots in order: the first mark takes slot 0, each next the one after,
// the ring's next slot one past it and not wrapped, with an element of its own and the colour of
// the overlay's first parameter word. Its corners lie 6 to either side of where the vehicle was
// in that frame, in x and in z, in the order (-x, +z), (-x, -z), (+x, -z), (+x, +z), each 0.25
// above the road, which is flat at height 0.
void expect_a_ground_mark_under_the_crash(const std::string& output) {
    const EffectRecords records = effect_records(output);
    ASSERT_FALSE(records.marks.empty()) << "no ground mark was placed";
    const MarkRecord& mark = records.marks.front();
    ASSERT_TRUE(mark.whole) << "the first mark has no element";
    const auto spark = std::find_if(records.sparks.rbegin(), records.sparks.rend(), [&](const SparkRecord& s) {
        return s.line < mark.line && s.vehicle == 0 && s.frame == 4;
    });
    ASSERT_NE(spark, records.sparks.rend()) << "no spark of the player's vehicle reached frame 4 before the mark";
    const auto first_frame =
        std::find_if(records.sparks.begin(), records.sparks.end(), [](const SparkRecord& s) { return s.vehicle == 0; });
    EXPECT_LT(first_frame->line, spark->line);
    EXPECT_LE(first_frame->frame, 1);
    const auto drive = std::lower_bound(records.drive_lines.begin(), records.drive_lines.end(), mark.line);
    ASSERT_NE(drive, records.drive_lines.begin());
    EXPECT_GT(spark->line, *std::prev(drive)) << "the spark's frame 4 and the mark are not of one frame";
    constexpr double kHalf = 6.0, kAbove = 0.25, kRoadHeight = 0.0;
    const std::array<std::array<double, 3>, 4> corners{{{spark->x - kHalf, kRoadHeight + kAbove, spark->z + kHalf},
                                                        {spark->x - kHalf, kRoadHeight + kAbove, spark->z - kHalf},
                                                        {spark->x + kHalf, kRoadHeight + kAbove, spark->z - kHalf},
                                                        {spark->x + kHalf, kRoadHeight + kAbove, spark->z + kHalf}}};
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t a = 0; a < 3; ++a)
            EXPECT_NEAR(mark.corners[c][a], corners[c][a], 0.01) << "corner " << c << ", axis " << a;
    EXPECT_EQ(mark.colour, test_support::kTypeSixMarkColour);
    EXPECT_NE(mark.element, 0u);
    for (std::size_t k = 0; k < records.marks.size(); ++k) {
        EXPECT_EQ(records.marks[k].slot, k) << "mark " << k;
        EXPECT_EQ(records.marks[k].next, k + 1) << "mark " << k;
        EXPECT_EQ(records.marks[k].full, 0u) << "mark " << k;
    }
}

// The paused race's look at the ground mark. Start pauses the race a few frames after the mark's,
// and while the race stands its view is drawn, frame after frame, from the camera the crash left
// (the chase camera pulls back and up from a crashed vehicle, which rolls on ahead of the mark, so
// the mark lies between the eye and the vehicle, in the middle of the view). The walk waits on the
// pause page until the paused view stands, and keeps that camera, the first mark and where the
// player's vehicle stands.
struct PausedLook {
    std::optional<test_support::view_camera::ViewCamera> camera;
    MarkRecord mark;
    test_support::circuit_driving::DriveRecord vehicle;
};

test_support::ScriptedStep waiting_for_the_paused_view(const std::shared_ptr<PausedLook>& look) {
    namespace paused_view = test_support::paused_view;
    return paused_view::waiting_for_the_paused_view(
        [look](const std::string& output, const paused_view::Paused& paused) {
            const EffectRecords records = effect_records(output);
            const auto vehicle = test_support::circuit_driving::last_drive_record(output);
            if (records.marks.empty() || !vehicle) return false;
            look->camera = paused.camera;
            look->mark = records.marks.front();
            look->vehicle = *vehicle;
            return true;
        });
}

// The mark as the window shows it. The view's element pass draws the mark's quad after the track,
// textured with its image (intensity lit whole) and shaded in the mark's colour word, its alpha
// from that word too, blended over what lies under it. Under the mark lies the road of the grid's
// segments, drawn without fog in the colour its palette's cycle put in every texel (entry 3's,
// 0x003F: blue 255), and the mark lies far nearer than the fog's start, so it shows (32, 32, 32)
// at alpha 128 / 255 over (0, 0, 255): red and green 32 x 128 / 255 = 16.1, blue 16.1 + 255 x
// 127 / 255 = 143.1.
using Vec = test_support::view_camera::Vec;
using test_support::paused_view::Channels;
Channels expected_mark_pixel() {
    const std::uint16_t road = test_support::kSyntheticRoadColours[2];
    const auto five = [](unsigned bits) { return bits * 255.0 / 31.0; };
    const Channels under{five(road >> 11 & 31u), five(road >> 6 & 31u), five(road >> 1 & 31u)};
    const std::uint32_t word = test_support::kTypeSixMarkColour;
    const double alpha = (word & 0xFFu) / 255.0;
    const auto over = [&](std::uint32_t shift, double below) {
        return (word >> shift & 0xFFu) * alpha + below * (1.0 - alpha);
    };
    return {over(24, under.r), over(16, under.g), over(8, under.b)};
}

// The look reads the points of the shared quad look on the mark's plane (u across x from corner 0
// to corner 3, v across z from corner 0 to corner 1). A point under the player's vehicle's shadow
// is left out.
test_support::paused_view::QuadLook look_at_the_mark(const test_support::Screenshot& shot, const PausedLook& look,
                                                     const Vec& moved) {
    if (!look.camera) return {};
    const auto under_the_vehicle = [&](const Vec& p) {
        return test_support::circuit_driving::under_its_shadow(look.vehicle, p[0], p[2]);
    };
    return test_support::paused_view::look_at_quad(shot, *look.camera, look.mark.corners, expected_mark_pixel(), moved,
                                                   under_the_vehicle);
}
constexpr int kLeastInsideReads = 8;
constexpr int kLeastBesideReads = 4;

bool shows_the_mark(const test_support::paused_view::QuadLook& look) {
    return test_support::paused_view::shows_the_quad(look, kLeastInsideReads, kLeastBesideReads);
}

// The paused window shows the mark where its corners and the paused camera put it: every point
// read inside it in the mark's colour over the road, none beside it. The same look at the quad
// moved one mark's width off (away from the vehicle, across x or across z) finds none of its
// points in that colour, so the look tells the mark's place.
void expect_the_ground_mark_in_the_window(const test_support::Screenshot& shot, const PausedLook& look) {
    ASSERT_TRUE(look.camera) << "the paused view's camera was not found";
    ASSERT_GT(shot.width, 0) << "no screenshot of the paused race";
    const auto at = look_at_the_mark(shot, look, {0.0, 0.0, 0.0});
    EXPECT_GE(at.inside, kLeastInsideReads) << "the mark is not in view";
    EXPECT_GE(at.beside, kLeastBesideReads) << "the mark's surroundings are not in view";
    EXPECT_EQ(at.inside_shown, at.inside) << at.misses;
    EXPECT_EQ(at.beside_shown, 0) << at.misses;
    constexpr double kWidth = 12.0;
    for (const Vec& moved : {Vec{-kWidth, 0.0, 0.0}, Vec{0.0, 0.0, -kWidth}}) {
        const auto off = look_at_the_mark(shot, look, moved);
        EXPECT_GE(off.inside, kLeastInsideReads) << "moved by " << moved[0] << ", " << moved[2];
        EXPECT_EQ(off.inside_shown, 0) << "moved by " << moved[0] << ", " << moved[2] << "\n" << off.misses;
    }
}

// The walk goes on past the game type screen through the race settings and the vehicle set-up,
// both set up for real, into the race; the choices made in one run are the next run's starting
// point, and a race is left through its pause menu and its results. Run 1 names a note and goes
// on until the race start-up takes the request and moves on to its count-down. The choices made on
// the way are on the pak: the race settings screen's set-up put the cursor on the track row, so
// right stepped from track 0 to track 1, and the vehicle set-up's put it on the vehicle, so right
// took the one after a new profile's (2); a screen without its set-up has neither row under its
// cursor. Run 2 chooses that note again; the race settings screen's set-up
// takes the saved track, so right now steps to track 2, and the vehicle set-up's takes the saved
// vehicle, so right takes vehicle 4 (each would be one less had the choice not been carried). The
// race (on the synthetic circuit) counts down with its six vehicles on their grid places on the
// road and starts with the simulation stepping. The player drives from the grid onto the strip of
// crash surface at the road's outer edge beside it, and the crash leaves a ground mark under the
// vehicle (see expect_a_ground_mark_under_the_crash); once the mark is down, start pauses the race,
// the window of the paused race shows the mark where the view's camera puts it (see
// expect_the_ground_mark_in_the_window), up moves the pause menu's cursor from the top entry round to the last (quit) and A quits. In this racing mode quitting asks
// the race start-up to end the race, which goes on to the results; A closes them and the menu
// after the results comes. There up moves its cursor round to the last entry and A leaves for the
// front end, whose start loads the first overlay again into the heap the race used (it failed with
// no heap block at the overlay's address while a race overran a heap block), and the main menu
// comes. Both choices are on the pak.
TEST_F(FrontEndWalkTest, ChoicesMadeOnSetUpScreensStartTheNextRunWhoseRaceIsQuitThroughTheResultsBackToTheMainMenu) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    const RaceChoice first{1, 3};
    const test_support::ProgramRun into_the_start_up = walk(
        into_the_race(naming_the_note(pak())),
        [&](const pak_format::Bytes& pak) { return holds_the_named_note(pak) && race_choice(pak) == first; }, {},
        kToRaceSetUp);
    std::vector<std::string> seen = test_support::mode_changes(into_the_start_up.standard_output);
    const std::vector<std::string> start_up_modes = modes_into_the_race();
    if (seen.size() > start_up_modes.size()) seen.resize(start_up_modes.size());  // later race phases may follow
    EXPECT_EQ(seen, start_up_modes) << into_the_start_up.standard_output;
    EXPECT_TRUE(holds_the_named_note(read_pak()));
    ASSERT_EQ(race_choice(read_pak()), std::optional<RaceChoice>(first)) << "after the first run";

    namespace raw = test_support::raw_button;
    std::vector<test_support::ScriptedStep> steps = to_the_save_list();
    for (unsigned buttons : {raw::kDown, raw::kDown, raw::kA}) steps.push_back(press(buttons));
    steps = into_the_race(std::move(steps));
    steps.push_back(driving_onto_the_crash_strip());
    steps.push_back({kGroundMarkTag, raw::kStart, kRaceHoldMs, kGapMs, {}});
    const auto paused = std::make_shared<PausedLook>();
    steps.push_back(waiting_for_the_paused_view(paused));
    const std::size_t looking = steps.size();
    steps.push_back({"", raw::kUp, kRaceHoldMs, kGapMs, {}});
    steps.push_back(press_on_race_page("pause menu, entry 7", raw::kA));
    steps.push_back(answering_the_quit_question());
    steps.push_back(press_once_on(kToResults, raw::kA));
    steps.push_back(press_once_on(kToAfterResults, raw::kUp));
    steps.push_back(press(raw::kA));
    const RaceChoice second{2, 4};
    const test_support::ProgramRun run = walk(
        steps, [&](const pak_format::Bytes& pak) { return race_choice(pak) == second; }, {{looking, "paused.ppm"}},
        kToMainMenu,
        [&](const std::filesystem::path& shot) {
            return shows_the_mark(look_at_the_mark(test_support::read_screenshot(shot), *paused, {0.0, 0.0, 0.0}));
        });
    EXPECT_EQ(test_support::mode_changes(run.standard_output), modes_back_to_the_main_menu()) << run.standard_output;
    expect_the_vehicles_on_the_road(run.standard_output);
    expect_a_ground_mark_under_the_crash(run.standard_output);
    expect_the_ground_mark_in_the_window(test_support::read_screenshot(scratch_ / "paused.ppm"), *paused);
    // The circuit's world, route and the vehicles' data are all there.
    for (const char* record : {"WORLD_NOT_FOUND", "ROUTE_DATA_BOUNDED", "VEHICLE_DATA_BOUNDED"})
        EXPECT_FALSE(has(run.standard_output, record)) << record;
    const auto choice = race_choice(read_pak());
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->track, second.track);
    EXPECT_EQ(choice->vehicle, second.vehicle);
}

// The records a lockstep run computes: the game's modes, the race's records (its drive records
// among them, with every vehicle's place on every racing frame), the presses as the program took
// them and the retraces it held at, up to the walk's last mode change. After it the run goes on by
// itself until the test ends it, so how many frames (and which last release) follow depends on
// when that is, not on what the run computed.
std::vector<std::string> computed_records(const std::string& output) {
    std::vector<std::string> records;
    std::size_t through_last_mode = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        for (const char* tag : {"GUEST_GAME_MODE: ", "GUEST_RACE_", "NATIVE_INPUT: ", "LOCKSTEP_HELD: "}) {
            if (line.rfind(tag, 0) == 0) records.push_back(line);
        }
        if (line.rfind("GUEST_GAME_MODE: ", 0) == 0) through_last_mode = records.size();
    }
    records.resize(through_last_mode);
    return records;
}

// The first record where two runs' records part, for a failure's message.
std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const auto [in_a, in_b] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    std::ostringstream text;
    text << "record " << (in_a - a.begin()) << ": \"" << (in_a != a.end() ? *in_a : "(none)") << "\" against \""
         << (in_b != b.end() ? *in_b : "(none)") << "\"";
    return text.str();
}

// A walk in lockstep computes the same frames however the machine is loaded: twice the same walk
// from a note on the pak, through the race settings and the vehicle set-up into a race driven onto
// the crash strip, paused and quit through the results back to the main menu, gives the same
// records, frame for frame (which mode on which frame, every vehicle's place on every racing frame,
// every press on the retrace it came), and the same pak.
TEST_F(FrontEndWalkTest, TwoLockstepWalksThroughARaceComputeTheSameRecordsFrameForFrame) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    namespace raw = test_support::raw_button;
    const pak_format::Bytes before = pak_with_the_games_note(kTypedName);
    std::vector<test_support::ScriptedStep> steps = to_the_save_list();
    for (unsigned buttons : {raw::kDown, raw::kDown, raw::kA}) steps.push_back(press(buttons));
    steps = into_the_race(std::move(steps));
    steps.push_back(driving_onto_the_crash_strip());
    steps.push_back({kGroundMarkTag, raw::kStart, kRaceHoldMs, kGapMs, {}});
    steps.push_back(press_on_race_page("pause menu, entry 0", raw::kUp));
    steps.push_back(press_on_race_page("pause menu, entry 7", raw::kA));
    steps.push_back(answering_the_quit_question());
    steps.push_back(press_once_on(kToResults, raw::kA));
    steps.push_back(press_once_on(kToAfterResults, raw::kUp));
    steps.push_back(press(raw::kA));
    std::vector<std::vector<std::string>> records;
    std::vector<pak_format::Bytes> paks;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        write_pak(before);
        const test_support::ProgramRun walked = walk(
            steps, [](const pak_format::Bytes&) { return true; }, {}, kToMainMenu);
        EXPECT_EQ(test_support::mode_changes(walked.standard_output), modes_back_to_the_main_menu())
            << walked.standard_output;
        records.push_back(computed_records(walked.standard_output));
        paks.push_back(read_pak());
    }
    EXPECT_GT(records[0].size(), 100u);
    EXPECT_TRUE(records[0] == records[1]) << first_difference(records[0], records[1]);
    EXPECT_TRUE(paks[0] == paks[1]) << "the two runs left different paks";
}

// A paced run (the host's clock) of a walk naming a note reaches the game modes a lockstep run of
// the same walk does, and writes the same note.
TEST_F(FrontEndWalkTest, APacedWalkReachesTheGameModesALockstepWalkDoes) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    for (const bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "paced" : "lockstep");
        paced_ = paced;
        write_pak(pak_format::PakWriter().bytes());
        const test_support::ProgramRun walked = walk(
            naming_the_note(pak()), [](const pak_format::Bytes& bytes) { return bool(holds_the_named_note(bytes)); });
        EXPECT_EQ(test_support::mode_changes(walked.standard_output), kWalkModes) << walked.standard_output;
        EXPECT_EQ(has(walked.standard_output, "LOCKSTEP_RUN: "), !paced) << walked.standard_output;
        EXPECT_TRUE(holds_the_named_note(read_pak()));
    }
}

// The profile bytes the settings pages change: setting n lies at save byte 32 + n (the options
// page's entry 1 flips setting 10, the sound page's first row steps setting 13, a level 0..10),
// and the control codes start at byte 60 (row 0 first). A new profile has setting 10 on, level
// 10 and the default first code, 1.
struct PageSettings {
    int option;
    int level;
    int first_code;
    bool operator==(const PageSettings&) const = default;
};
constexpr PageSettings kNewProfile{1, 10, 1};
std::optional<PageSettings> page_settings(const pak_format::Bytes& bytes) {
    const auto save = only_profile(bytes);
    if (!save || !save->damaged().empty()) return std::nullopt;
    const std::size_t settings = test_support::save_format::section("settings").offset + 4;
    const std::size_t controls = test_support::save_format::section("controls").offset + 4;
    return PageSettings{static_cast<std::int8_t>(save->bytes()[settings + 10]),
                        static_cast<std::int8_t>(save->bytes()[settings + 13]),
                        static_cast<std::int8_t>(save->bytes()[controls])};
}

// Inside a race the pause menu opens the options, control assignment and sound pages (its entries
// 1, 2 and 3), each changes a setting and goes back to the pause menu, and the race resumes; the
// changes reach the note on the pak. Run 1 names a note. Run 2 chooses it and races; start pauses.
// Down and A open the options page, whose cursor starts on entry 1 (the first offered: the
// language is not, the synthetic game having one text bank); right flips setting 10; B goes back.
// Down and A open the control assignment page on row 0; left steps its code from the default 1 to
// 0, which no other row holds, and B leaves, storing the changed row in the profile. Down and A
// open the sound page on its first row; right raises setting 13 by one; B goes back. Up three
// times and A resume the race, which writes the settings into the loaded note; start pauses again
// (which writes the notes to the pak), up goes round to quit and A quits through the results. The
// pak's profile then holds setting 10 off, setting 13 gone round from 10 to 0 and code 0 in row 0,
// every checksum holding; without a page's data (say, no options entry offered) its byte stays.
// Inside the race each press waits for the page (and pause-menu entry) that the press before it
// led to, B on a settings page only for the press before it, so the walk keeps to the game's
// frames however slowly they come.
TEST_F(FrontEndWalkTest, TheRacesSettingsPagesChangeWhatTheNoteOnThePakHolds) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    walk(naming_the_note(pak()), [](const pak_format::Bytes& pak) { return bool(holds_the_named_note(pak)); });
    ASSERT_EQ(page_settings(read_pak()), std::optional<PageSettings>(kNewProfile)) << "after naming the note";
    const PageSettings after{0, 0, 0};  // setting 10 flipped, setting 13 from 10 round to 0, code 1 down to 0

    namespace raw = test_support::raw_button;
    std::vector<test_support::ScriptedStep> steps = to_the_save_list();
    for (unsigned buttons : {raw::kDown, raw::kDown, raw::kA}) steps.push_back(press(buttons));
    steps.push_back(press_once_on(kToGameType, raw::kA));
    steps.push_back(press_once_on(kToRaceSettings, raw::kA));
    steps.push_back(press_once_on(kToVehicleSetUp, raw::kA));
    constexpr unsigned kBeforeThePauseMs = 1000;  // the race has started: the walk needs no more of it
    steps.push_back({kToRacing, raw::kStart, kRaceHoldMs, kBeforeThePauseMs, {}});
    // Each press with the race page it waits for (none: right after the press before).
    const std::pair<std::string, unsigned> in_the_race[] = {
        // The options page: right, B.
        {"pause menu, entry 0", raw::kDown},
        {"pause menu, entry 1", raw::kA},
        {"options page", raw::kRight},
        {"", raw::kB},
        // The control assignment page: left, B.
        {"pause menu, entry 1", raw::kDown},
        {"pause menu, entry 2", raw::kA},
        {"control assignment page", raw::kLeft},
        {"", raw::kB},
        // The sound page: right, B.
        {"pause menu, entry 2", raw::kDown},
        {"pause menu, entry 3", raw::kA},
        {"sound page", raw::kRight},
        {"", raw::kB},
        // Up to "resume", A; start pauses again, up round to "quit", A.
        {"pause menu, entry 3", raw::kUp},
        {"pause menu, entry 2", raw::kUp},
        {"pause menu, entry 1", raw::kUp},
        {"pause menu, entry 0", raw::kA},
        {"racing", raw::kStart},
        {"pause menu, entry 0", raw::kUp},
        {"pause menu, entry 7", raw::kA},
    };
    for (const auto& [page, buttons] : in_the_race) {
        if (page.empty()) {
            // The race draws its track in 3D, which the software GPU takes its time over: a press
            // with no record to wait on is held, and waited after, twice as long as on the front end.
            steps.push_back({"", buttons, kRaceHoldMs, 2 * kGapMs, {}});
        } else if (page.ends_with("page")) {
            steps.push_back(press_once_built(page, buttons));
        } else {
            steps.push_back(press_on_race_page(page, buttons));
        }
    }
    steps.push_back(answering_the_quit_question());
    steps.push_back({kToResults, raw::kA, kRaceHoldMs, 2 * kScreenSettleMs, {}});
    const test_support::ProgramRun run = walk(
        steps, [&](const pak_format::Bytes& pak) { return page_settings(pak) == after; }, {}, kToAfterResults);
    EXPECT_EQ(test_support::mode_changes(run.standard_output), modes_through_the_results()) << run.standard_output;
    const auto saved = page_settings(read_pak());
    ASSERT_TRUE(saved.has_value()) << "no whole profile on the pak after the race";
    EXPECT_EQ(saved->option, after.option) << "options page, setting 10";
    EXPECT_EQ(saved->level, after.level) << "sound page, setting 13";
    EXPECT_EQ(saved->first_code, after.first_code) << "control assignment page, row 0";
}

// The front end opens the options page too: main-menu entry 2 (down twice, then A) asks for it;
// its cursor starts on entry 1 (the first offered), right flips setting 10 and B goes back to the
// main menu. Its set-up marks the live settings as the ones to keep, so the note named
// next (start takes the save selection, where the note is named and chosen) is given them
// instead of a new profile's: the pak's note holds setting 10 off, the rest as a new profile has
// them.
TEST_F(FrontEndWalkTest, AnOptionChangedOnTheFrontEndsOptionsPageIsWhatTheNextNoteHolds) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    namespace raw = test_support::raw_button;
    std::vector<test_support::ScriptedStep> steps = {press_once_on(kToTitle, raw::kStart),
                                                     press_once_on(kToMainMenu, raw::kDown), press(raw::kDown),
                                                     press(raw::kA)};
    // The page builds its 32 objects on its first frame (which clears the input): the first press
    // waits twice as long as after other screens.
    const test_support::ScriptedStep first_on_the_page{kToOptions, raw::kRight, kHoldMs, 2 * kScreenSettleMs, {}};
    for (const test_support::ScriptedStep& step :
         {first_on_the_page, press(raw::kB), press_once_on(kOptionsToMainMenu, raw::kStart)}) {
        steps.push_back(step);
    }
    const std::vector<test_support::ScriptedStep> naming = naming_the_note(pak());
    constexpr std::size_t kTitleAndMainMenu = 2;  // naming the note starts with these two presses
    steps.insert(steps.end(), naming.begin() + kTitleAndMainMenu, naming.end());
    const PageSettings changed{0, kNewProfile.level, kNewProfile.first_code};
    const test_support::ProgramRun run =
        walk(steps, [&](const pak_format::Bytes& pak) { return page_settings(pak) == changed; });
    const std::vector<std::string> modes = {
        "0x00000000 -> 0x00000001", "0x00000001 -> 0x00000002", "0x00000002 -> 0x40000000",
        "0x40000000 -> 0x00000004", "0x00000004 -> 0x00000010", "0x00000010 -> 0x00000200",
        "0x00000200 -> 0x00000010", "0x00000010 -> 0x00000020", "0x00000020 -> 0x00000040"};
    EXPECT_EQ(test_support::mode_changes(run.standard_output), modes) << run.standard_output;
    EXPECT_TRUE(holds_the_named_note(read_pak()));
    EXPECT_EQ(page_settings(read_pak()), std::optional<PageSettings>(changed));
}

// Main-menu entry 1 (down once, then A: start would always take entry 0) opens the records
// screen; B on its note menu goes back to the main menu. The pak is left as it was.
TEST_F(FrontEndWalkTest, TheRecordsScreenOpensFromTheMainMenuAndGoesBack) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    const pak_format::Bytes blank = pak_format::PakWriter().bytes();
    write_pak(blank);
    namespace raw = test_support::raw_button;
    const std::vector<test_support::ScriptedStep> steps = {press_once_on(kToTitle, raw::kStart),
                                                           press_once_on(kToMainMenu, raw::kDown), press(raw::kA),
                                                           press_once_on(kToRecords, raw::kB)};
    const test_support::ProgramRun run = walk(
        steps, [](const pak_format::Bytes&) { return true; }, {}, kRecordsToMainMenu);
    const std::vector<std::string> modes = {
        "0x00000000 -> 0x00000001", "0x00000001 -> 0x00000002", "0x00000002 -> 0x40000000", "0x40000000 -> 0x00000004",
        "0x00000004 -> 0x00000010", "0x00000010 -> 0x00002000", "0x00002000 -> 0x00000010"};
    EXPECT_EQ(test_support::mode_changes(run.standard_output), modes) << run.standard_output;
    EXPECT_TRUE(read_pak() == blank) << "the records screen changed the pak";
}

}  // namespace
