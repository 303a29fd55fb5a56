// A time trial driven to its end keeps its recording on the Controller Pak, and the next run's
// trial races it as a ghost. The first run chooses the pak's note (whose player last chose the
// time trial, so the game type screen opens on it), takes the first track and vehicle as they
// are, and the scripted player drives round the circuit until the trial ends by itself, a second
// after the vehicle is past its last lap. On the results' pak menu down goes from the port line to
// "save" and A writes the recording to the pak in port 1; A leaves the notice, A the time trial's
// page, and the menu after the results goes back to the front end. The tests' pak reader then
// finds the recording's note beside the profile's, and its header and packed body are read with
// zlib as the record's layout says. The second run's pak holds those notes again, checksums of
// the profile's sections broken, beside damaged copies of the recording that the game must drop and
// repair around without losing the player's records. It goes into the same trial, whose vehicle
// set-up has chosen the stored recording to race against and shows it in its first record slot:
// its ghost is on the grid beside the player when the racing starts and drives the recorded run
// for a few seconds, until the race is quit from the pause menu; the run ends as the racing does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/play/circuit_driving.h"
#include "tests/play/front_end_walk.h"
#include "tests/play/time_trial_set_up_views.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/formats/recording_format.h"
#include "tests/support/formats/save_data_format.h"
#include "tests/support/synthetic_game/synthetic_race_track.h"
#include "tests/support/synthetic_game/synthetic_recordings.h"

namespace test_support::front_end_walk::time_trial_walk {
namespace {

namespace save_format = test_support::save_format;
namespace recording = test_support::recording_format;
namespace views = test_support::time_trial_set_up_views;
using test_support::circuit_driving::drive_round_the_circle;
using test_support::circuit_driving::kRacingEnds;

constexpr unsigned kTimeTrial = 2;
// A time trial is three laps whatever the save data's lap setting says.
constexpr int kTrialLaps = 3;
const std::string kPlayer = "LAP";
const std::string kProfileNoteName = "VELKORZV" + kPlayer;
// The trial is on the first track (0), not mirrored.
constexpr int kTrack = 0;
// The run's bound: the front end, then three laps at the scripted player's pace (about 112 s of
// race time; a run took 145 s alone), the results and the menu after them. Only a hang reaches it.
constexpr const char* kTrialRunSeconds = "360";
// The player's vehicle, the trial's only one, is past its last lap.
const std::string kPastTheLine = "GUEST_RACE_FINISHERS: 1";
// How long the screens after the race are given before each press.
constexpr unsigned kResultsSettleMs = 1500;
constexpr unsigned kMenuSettleMs = 3000;
// Each steering decision is held this long unless the next replaces it.
constexpr unsigned kDriveHoldMs = 300;
// How long the recording's note is waited for once the pak menu's "save" was chosen.
constexpr unsigned kNoteLimitMs = 20000;

// A blank pak holding the player's note, whose player last chose the time trial.
pak_format::Bytes pak_with_a_time_trial_player() {
    return pak_with_the_games_note(kPlayer,
                                   [](save_format::SaveImage& save) { save[save_format::kGameTypeByte] = kTimeTrial; });
}

const pak_format::Note* recording_note(const pak_format::PakContents& contents) {
    for (const pak_format::NoteFound& found : contents.notes)
        if (found.note.extension == pak_format::pak_text<4>(recordings::kNoteExtension)) return &found.note;
    return nullptr;
}
const pak_format::Note* profile_note(const pak_format::PakContents& contents) {
    for (const pak_format::NoteFound& found : contents.notes)
        if (found.note.extension == pak_format::pak_text<4>("P")) return &found.note;
    return nullptr;
}
bool holds_a_recording(const pak_format::Bytes& bytes) {
    const pak_format::PakContents contents = pak_format::read_pak(bytes);
    return contents.problems.empty() && recording_note(contents) != nullptr;
}

// The player's "GUEST_RACE_RESULT" record: laps and time.
bool player_result(const std::string& output, int& laps, double& time) {
    for (const RaceResult& result : race_results(output)) {
        if (result.vehicle != 0) continue;
        laps = result.laps;
        time = result.time;
        return true;
    }
    return false;
}

// The ghost and the recorded run are compared step for step: each "GUEST_RACE_DRIVE" record gives
// the tick of the step its place comes from (the clock it prints may be later: a step may run
// between the frame's copy of the places and the record), the ghost counting its played steps as
// the recorded run counted its recorded ones. Two runs' frames need not fall on the same ticks,
// so the recorded run's place at a tick is taken between its frames around it, and only where
// they are a few ticks apart: over a longer gap (a busy machine's slow frame) the road curves and
// the speed changes too much to tell. Between close frames the path is all but straight, and
// places are printed in hundredths of a metre: the ghost is where the recorded run was to a few
// centimetres.
constexpr int kCloseFrameTicks = 6;
constexpr double kSameStepSlack = 0.1;
// Enough frames to compare, and metres along the road, even on a slow build.
constexpr std::size_t kGhostFramesCompared = 15;
constexpr double kGhostLeavesTheGrid = 5.0;
// The reset watch begins at a race clock of 5 s; it times a vehicle slower than 25 m/s, and puts
// one back that has been so for 6 s of it.
constexpr double kResetWatchBegins = 5.0;
constexpr double kFastEnoughForTheWatch = 25.0;
constexpr double kSlowForAPutBack = 6.0;
constexpr double kStandingVehiclePutBack = kResetWatchBegins + kSlowForAPutBack;
// The second run races at least this far into the race clock before the pause's wait begins.
constexpr double kGhostRacesAtLeast = 1.0;
// Printed once every vehicle's place at the end of the racing is.
const std::string kRacingHasEnded = "GUEST_RACE_STEPS: end";

// Where a vehicle is after each racing frame, by the tick of the step its place comes from (the
// first record of each tick, once the racing has begun), in order, with the clock printed beside.
struct Place {
    int tick = 0;
    double x = 0, z = 0, speed = 0, clock = 0;
};
std::vector<Place> places_while_racing(const std::string& output, int vehicle) {
    std::vector<Place> places;
    for (const std::string& record :
         trace_records(output, "GUEST_RACE_DRIVE: vehicle=" + std::to_string(vehicle) + " ")) {
        Place p;
        if (std::sscanf(record.c_str(),
                        "x=%lf z=%lf %*s %*s speed=%lf progress=%*f laps=%*d clock=%lf gear=%*d readout=%*d tick=%d",
                        &p.x, &p.z, &p.speed, &p.clock, &p.tick) != 5)
            continue;
        if (p.tick > 0 && (places.empty() || p.tick > places.back().tick)) places.push_back(p);
    }
    return places;
}
// Where the vehicle of `track` was after the step of `tick`: its frame of that tick, or between
// close frames around it; none elsewhere.
std::optional<Place> place_at(const std::vector<Place>& track, int tick) {
    const auto after = std::find_if(track.begin(), track.end(), [tick](const Place& p) { return p.tick >= tick; });
    if (after == track.end()) return std::nullopt;
    if (after->tick == tick) return *after;
    if (after == track.begin()) return std::nullopt;
    const Place& before = *(after - 1);
    if (after->tick - before.tick > kCloseFrameTicks) return std::nullopt;
    const double f = static_cast<double>(tick - before.tick) / (after->tick - before.tick);
    return Place{tick, before.x + f * (after->x - before.x), before.z + f * (after->z - before.z),
                 before.speed + f * (after->speed - before.speed), before.clock + f * (after->clock - before.clock)};
}
// The recorded run's frames before any that the reset watch might have put its vehicle back on
// the track by. The watch runs once per frame, not per step: a vehicle fallen below the world is
// put back at the first frame that finds it there, and one slower than 25 m/s once frames have
// found it so for 6 s of race clock, so a put-back falls on a tick of each run's own frames and
// the ghost parts from the recorded run from there on. On a busy machine a stall of the first
// run's frames can send its scripted player off the road and over the world's edge, and a late
// start of its racing leaves its recording standing on the grid for longer than the watch lets
// the ghost stand. The watch begins at 5 s; a vehicle on the road at speed is not put back.
bool on_the_road(double x, double z) {
    return std::fabs(std::hypot(x, z) - kSyntheticCircuitRadius) <= kSyntheticRoadHalfWidth;
}
// Before its first racing frame the recorded vehicle stood on the grid; a watch that ran then
// (the second run's, over the ghost, once that run's racing had begun) timed it from
// `standing_watched_from`.
std::vector<Place> before_any_put_back(std::vector<Place> driven, double standing_watched_from) {
    const double timed_from = std::max(kResetWatchBegins, standing_watched_from);
    double slow_since = !driven.empty() && driven.front().clock > timed_from ? timed_from : -1.0;
    const auto may_be_put_back = [&slow_since](const Place& p) {
        if (!on_the_road(p.x, p.z)) return true;
        if (p.clock < kResetWatchBegins || p.speed >= kFastEnoughForTheWatch) {
            slow_since = -1.0;
            return false;
        }
        if (slow_since < 0.0) slow_since = p.clock;
        return p.clock - slow_since > kSlowForAPutBack;
    };
    driven.erase(std::find_if(driven.begin(), driven.end(), may_be_put_back), driven.end());
    return driven;
}
// The race clock by which the recorded run's frames give kGhostFramesCompared places between
// close frames, the last of them off the grid: the second run races at least that long. On a
// busy machine the racing's first frames can come seconds of race clock apart.
double clock_the_recorded_run_can_be_compared_by(const std::vector<Place>& driven) {
    std::size_t close = 0;
    for (std::size_t i = 1; i < driven.size(); ++i) {
        if (driven[i].tick - driven[i - 1].tick > kCloseFrameTicks) continue;
        ++close;
        const double off = std::hypot(driven[i].x - driven.front().x, driven[i].z - driven.front().z);
        if (close >= kGhostFramesCompared && off >= kGhostLeavesTheGrid)
            return std::max(kGhostRacesAtLeast, driven[i].clock);
    }
    return driven.empty() ? kGhostRacesAtLeast : std::max(kGhostRacesAtLeast, driven.back().clock);
}

// The second run's pak: the first run's profile and recording, each note written again as it was,
// and beside them damaged copies of the recording that the game must drop without touching the
// others. A copy whose header fails its check (a wrong version, sealed again; a wrong checksum)
// goes when the start-up's scan of the pak registers the recordings. The scan checks the header
// alone: a copy whose body is cut short (the note holds half the packed bytes its header counts,
// fewer pages than the body needs), the player's own run on the same track a second slower, goes
// when the vehicle set-up opens the player's own runs for the track to choose the ghost. The
// profile's note has wrong checksums in the sections of kBrokenSections; the scan's validation
// rebuilds each in place.
struct DamagedCopy {
    const char* name;  // the note's name: the game's prefix, so that the scan takes it up
    const char* damage;
    std::function<void(std::vector<std::uint8_t>& data)> apply;
};
const std::vector<DamagedCopy>& damaged_copies() {
    static const std::vector<DamagedCopy> copies = {
        {"VELKORZVLAP2", "a wrong version",
         [](std::vector<std::uint8_t>& data) {
             data[recording::kVersionByte] = recording::kVersion - 1;
             data[recording::kTrackByte] = 1;
             recording::seal_header(data);
         }},
        {"VELKORZVLAP3", "a wrong header checksum",
         [](std::vector<std::uint8_t>& data) {
             data[recording::kTrackByte] = 2;
             recording::seal_header(data);
             data[3] ^= 0x01;
         }},
        {"VELKORZVCUT1", "a body cut short",
         [](std::vector<std::uint8_t>& data) {
             const recording::Header header = *recording::read_header(data);
             recording::set_time(data, header.time + 1.0f);
             recording::seal_header(data);
             data.resize(recording::kHeaderBytes + header.packed_length / 2);
         }},
    };
    return copies;
}
// A track record's best times: three lists of five floats at the start of its payload.
constexpr std::size_t kBestTimesBytes = 60;

// The profile's sections whose checksum words are wrong, each rebuilt its own way: the header's
// checksum computed again, the settings written from the live settings, a row from the rows'
// defaults (game data the test does not model; this pak's rows are zero) and a track record (of
// a track not raced yet) cleared. The header and track 1's record are as the rebuilding leaves
// them, so only their checksum words change back.
// In address order, as the tests' reader lists damaged sections.
const std::vector<std::string> kBrokenSections = {"header", "settings", "track 1", "row 0"};

pak_format::Note renamed(pak_format::Note note, const std::string& name) {
    note.name = pak_format::pak_text<16>(name);
    return note;
}

pak_format::Bytes pak_with_damaged_copies(const pak_format::Note& profile, const pak_format::Note& recording) {
    pak_format::PakWriter writer;
    pak_format::Note damaged_profile = profile;
    save_format::SaveImage save;
    std::copy_n(profile.data.begin(), save_format::kSaveDataBytes, save.bytes().begin());
    for (const std::string& name : kBrokenSections) {
        const std::size_t at = save_format::section(name).offset;
        save.set_word(at, save.word(at) ^ 0x00010000u);
    }
    std::copy(save.bytes().begin(), save.bytes().end(), damaged_profile.data.begin());
    writer.add_note(damaged_profile);
    writer.add_note(recording);
    for (const DamagedCopy& copy : damaged_copies()) {
        pak_format::Note note = renamed(recording, copy.name);
        copy.apply(note.data);
        writer.add_note(note);
    }
    return writer.bytes();
}

const pak_format::Note* named(const pak_format::PakContents& contents, const std::string& name) {
    for (const pak_format::NoteFound& found : contents.notes)
        if (found.note.name == pak_format::pak_text<16>(name)) return &found.note;
    return nullptr;
}

// Holds nothing until a "GUEST_RACE_DRIVE" record prints a race clock of `seconds` or more: on a
// slow build the count-down alone outlasts the usual wait from the racing's start, and on a busy
// machine the racing's first frames may come seconds of race clock apart, so no one printed
// clock can be waited for.
ScriptedStep racing_until_the_clock(double seconds) {
    ScriptedStep step{kToRacing, 0, kRaceHoldMs, 0, {}};
    step.drive = [seconds, looked = std::size_t{0}](const std::string& output) mutable -> std::optional<HeldControls> {
        const std::string tag = "GUEST_RACE_DRIVE: ";
        for (std::size_t at = output.find(tag, looked); at != std::string::npos; at = output.find(tag, looked)) {
            const std::size_t end = output.find('\n', at);
            if (end == std::string::npos) break;
            looked = end;
            const std::size_t clock = output.find(" clock=", at);
            if (clock < end && std::strtod(output.c_str() + clock + 7, nullptr) >= seconds) return std::nullopt;
        }
        return HeldControls{};
    };
    return step;
}

// The vehicle set-up asks for the race.
const std::string kToRaceRequest = "GUEST_GAME_MODE: 0x00000100 -> 0x00040000";

// From the title to the save list, then the pak's note (down twice from entry 0 passes the port
// selector), into the time trial on the first track with the first vehicle: A on the game type,
// the race settings and the vehicle set-up.
std::vector<ScriptedStep> into_the_time_trial() {
    std::vector<ScriptedStep> steps = to_the_save_list();
    for (unsigned buttons : {raw_button::kDown, raw_button::kDown, raw_button::kA}) steps.push_back(press(buttons));
    steps.push_back(press_once_on(kToGameType, raw_button::kA));
    steps.push_back(tapping_a_until(kToRaceSettings, kToVehicleSetUp));
    steps.push_back(tapping_a_until(kToVehicleSetUp, kToRaceRequest));
    return steps;
}

class TimeTrialWalkTest : public FrontEndWalkTest {
protected:
    // Waits (for a bounded time) until the pak file holds a recording note.
    void wait_for_the_recording() const {
        go_on_until([this] { return holds_a_recording(read_pak()); }, kNoteLimitMs);
    }

    ProgramRun drive_the_trial_and_save_it() {
        std::vector<ScriptedStep> steps = into_the_time_trial();
        // The stick drives the menus too: held into the results, its steering moves the pak
        // menu's port away from port 1. Once the vehicle is past its last lap (the trial runs on
        // for a second) nothing is held.
        ScriptedStep driving{kToRacing, 0, kDriveHoldMs, 0, {}};
        driving.drive = [round = drive_round_the_circle()](const std::string& output) -> std::optional<HeldControls> {
            if (output.find(kPastTheLine) != std::string::npos && output.find(kRacingEnds) == std::string::npos)
                return HeldControls{};
            return round(output);
        };
        steps.push_back(driving);
        // The results open on the pak menu: its cursor on the port line (port 1), down to "save",
        // A writes. The notice that follows goes at the next press, then the time trial's page.
        steps.push_back(press_once_on(kToResults, raw_button::kDown));
        steps.push_back({"", raw_button::kA, kHoldMs, kResultsSettleMs, {}});
        ScriptedStep notice{"", raw_button::kA, kHoldMs, kResultsSettleMs, {}};
        notice.action = [this] { wait_for_the_recording(); };
        steps.push_back(notice);
        steps.push_back({"", raw_button::kA, kHoldMs, kResultsSettleMs, {}});
        // The menu after the results: its last entry (up from the first) goes back to the front end.
        steps.push_back({kToAfterResults, raw_button::kUp, kHoldMs, kMenuSettleMs, {}});
        steps.push_back({"", raw_button::kA, kHoldMs, kMenuSettleMs, {}});
        run_seconds_ = kTrialRunSeconds;
        return walk(steps, holds_a_recording, {}, kToMainMenu);
    }

    // Into the same trial, the window read on its vehicle set-up before any press there, down
    // pressed once the list shows (the screen then takes presses), the window read again once the
    // list has eased to its new places, then up twice (round to the last item), read again, and
    // A; the race runs until its clock has reached `clock` and a few seconds more and is quit from
    // the pause menu, and the run ends once the racing has ended (where each vehicle stands then
    // is printed).
    ProgramRun race_the_ghost_a_few_seconds(const views::StoredRun& stored, double clock) {
        std::vector<ScriptedStep> steps = into_the_time_trial();
        steps.pop_back();
        const std::size_t vehicle_set_up = steps.size();
        steps.push_back({kToVehicleSetUp, raw_button::kDown, kHoldMs, kScreenSettleMs, {}});
        steps.push_back(press(raw_button::kUp));
        steps.push_back(press(raw_button::kUp));
        steps.push_back(tapping_a_until("", kToRaceRequest));
        steps.push_back(racing_until_the_clock(clock));
        quit_the_race(steps, "");
        run_seconds_ = kWalkRunSeconds;
        return walk(
            steps, [](const pak_format::Bytes&) { return true; },
            {{vehicle_set_up, views::kFirstLook},
             {vehicle_set_up + 1, views::kCursorMovedLook},
             {vehicle_set_up + 3, views::kRecordsRowLook}},
            kRacingHasEnded, [&stored](const std::filesystem::path& look) { return views::shows(look, stored); });
    }
};

// Run 1: the trial ends by itself with the player's three laps, the results' pak menu saves the
// recording, the menu after them goes back to the front end.
// The recording's note: the game's codes, the profile's note name with the track's number and the
// recording extension, beside the profile's note. Its header: version 17 and the checksum of its
// 64 bytes from +4; the track, not mirrored; the player's name and the identity of the profile's
// save data (its bytes 4..11); the player's time; the packing's mark and the words only memory
// uses all 0. Its body: the packed length fits the note, whose pages are the fewest that hold the
// data; the packed bytes have their checksum; zlib inflates them, to their very end, into exactly
// the raw length, three bytes a tick, whose checksum holds. The ticks: at the recorded tick length
// they last the race's time and the count-down before it, and the controls are a player's: gears
// reverse to four, no reset request, no air control (the time trial has none), a full throttle
// and steering round the circle at times.
// Run 2 on the first run's notes, the profile's damaged, beside damaged copies of the recording
// (see pak_with_damaged_copies): the trial's grid has the player and a second vehicle, the ghost
// of the stored run, on the road, and no copy. Raced for a few seconds (longer when the first
// run's racing frames began late), the ghost is where the first run's player was after the same
// step, to a few centimetres, until the first run's vehicle might have been put back on the track
// by a frame of its own, and has left the grid along the road, while the second run's player
// stands. No message came up. The pak then holds the profile and the
// recording alone, every copy dropped and its pages freed; the recording's note is as the first
// run left it, and the profile's is sound again: the settings and the row rebuilt, every other
// byte (the player's best time among them) as the first run left it but the track record's counts
// of the second trial.
TEST_F(TimeTrialWalkTest, ATrialDrivenToItsEndStoresItsRecordingAndTheNextTrialDropsDamagedCopiesAndRacesItsGhost) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    write_pak(pak_with_a_time_trial_player());
    const ProgramRun run = drive_the_trial_and_save_it();
    const std::string records = race_records(run.standard_output);
    const std::vector<std::string> modes = mode_changes(run.standard_output);
    const std::vector<std::string> after_the_race(std::find(modes.begin(), modes.end(), "0x00400000 -> 0x01000000"),
                                                  modes.end());
    EXPECT_EQ(after_the_race, (std::vector<std::string>{"0x00400000 -> 0x01000000", "0x01000000 -> 0x02000000",
                                                        "0x02000000 -> 0x00800000", "0x00800000 -> 0x00000004",
                                                        "0x00000004 -> 0x00000010"}))
        << records;
    int laps = 0;
    double time = 0;
    ASSERT_TRUE(player_result(run.standard_output, laps, time)) << records;
    ASSERT_EQ(laps, kTrialLaps) << "the trial ended before the player's last lap\n" << records;
    std::printf("The player's time: %.2f s\n", time);

    const pak_format::Bytes after_one = read_pak();
    const pak_format::PakContents contents = pak_format::read_pak(after_one);
    ASSERT_TRUE(contents.problems.empty()) << contents.problems[0];
    ASSERT_EQ(contents.notes.size(), 2u) << records;
    const pak_format::Note* profile = profile_note(contents);
    const pak_format::Note* note = recording_note(contents);
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->game_code, kGameCode);
    EXPECT_EQ(note->company, kCompany);
    EXPECT_EQ(note->name, pak_format::pak_text<16>(recordings::note_name(kProfileNoteName, kTrack, false)));

    const std::vector<std::uint8_t>& data = note->data;
    const std::optional<recording::Header> header = recording::read_header(data);
    ASSERT_TRUE(header.has_value()) << data.size() << " bytes";
    EXPECT_EQ(header->version, recording::kVersion);
    EXPECT_EQ(header->checksum, recording::header_checksum(data));
    EXPECT_EQ(header->state, 0);
    EXPECT_EQ(header->track, kTrack);
    EXPECT_EQ(header->variant, 0);
    EXPECT_EQ(header->name, kPlayer);
    ASSERT_GE(profile->data.size(), 12u);
    EXPECT_TRUE(std::equal(header->identity.begin(), header->identity.end(), profile->data.begin() + 4))
        << "the identity is not the profile's";
    EXPECT_NEAR(header->time, time, 0.0051);
    EXPECT_EQ(header->packed_mark, 0);
    EXPECT_EQ(header->memory_words, (std::array<std::uint32_t, 3>{}));

    const std::size_t used = recording::kHeaderBytes + header->packed_length;
    ASSERT_LE(used, data.size()) << "the packed body runs past the note";
    EXPECT_LT(data.size() - used, pak_format::kPageBytes + 16) << "the note takes more pages than its data needs";
    const std::span<const std::uint8_t> packed(data.data() + recording::kHeaderBytes, header->packed_length);
    EXPECT_EQ(header->packed_checksum, save_format::checksum(packed));
    ASSERT_EQ(header->raw_length % 3, 0u);
    const std::optional<std::vector<std::uint8_t>> body = recording::inflate_body(packed, header->raw_length);
    ASSERT_TRUE(body.has_value()) << "the packed body does not inflate whole";
    ASSERT_EQ(body->size(), header->raw_length);
    EXPECT_EQ(header->raw_checksum, save_format::checksum(*body));
    EXPECT_LT(header->packed_length, header->raw_length) << "the body was not packed";

    const std::vector<recording::Tick> ticks = recording::ticks(*body);
    ASSERT_GT(header->seconds_per_tick, 0.0f);
    const double recorded = static_cast<double>(ticks.size()) * header->seconds_per_tick;
    std::printf("Recorded: %zu ticks of %.5f s, %.2f s; packed %u of %u bytes\n", ticks.size(),
                header->seconds_per_tick, recorded, header->packed_length, header->raw_length);
    EXPECT_GE(recorded, time - header->seconds_per_tick);
    EXPECT_LE(recorded, time + 5.0) << "more than the race and its count-down";
    std::size_t full_throttle = 0, steered = 0;
    for (const recording::Tick& t : ticks) {
        ASSERT_EQ(t.control & ~0x7u, 0u) << "a reset request or air control was recorded";
        ASSERT_GE(t.gear(), -1);
        ASSERT_LE(t.gear(), 4);
        full_throttle += t.throttle() == 15;
        steered += t.steering != 0;
    }
    EXPECT_GT(full_throttle, ticks.size() / 10);
    EXPECT_GT(steered, ticks.size() / 10);

    const pak_format::Bytes with_damage = pak_with_damaged_copies(*profile, *note);
    {
        const pak_format::PakContents damaged = pak_format::read_pak(with_damage);
        ASSERT_TRUE(damaged.problems.empty());
        ASSERT_EQ(damaged.notes.size(), 2 + damaged_copies().size());
        const pak_format::Note* cut = named(damaged, "VELKORZVCUT1");
        ASSERT_NE(cut, nullptr);
        ASSERT_LT(cut->data.size(), recording::kHeaderBytes + header->packed_length) << "the copy is not cut short";
        save_format::SaveImage broken;
        std::copy_n(named(damaged, kProfileNoteName)->data.begin(), save_format::kSaveDataBytes,
                    broken.bytes().begin());
        ASSERT_EQ(broken.damaged(), kBrokenSections);
    }
    write_pak(with_damage);
    const std::vector<Place> raced = places_while_racing(run.standard_output, 0);
    const double first_racing_from = raced.empty() ? 0.0 : raced.front().clock;
    const ProgramRun next = race_the_ghost_a_few_seconds(
        {kPlayer, header->name, header->time},
        clock_the_recorded_run_can_be_compared_by(before_any_put_back(raced, first_racing_from)));
    const std::string next_records = race_records(next.standard_output);
    const std::vector<RaceVehicle> vehicles = race_vehicles(next.standard_output);
    // The ghost drives its recording from the count-down's first step, and the count-down ends on
    // a frame (its time is the frame timer's): when this run's racing began later than the first
    // run's, the ghost may have driven along the recorded run, off the road with it, before then.
    int racing_from = 0;
    for (const std::string& record : trace_records(next.standard_output, "GUEST_RACE_STEPS: start "))
        std::sscanf(record.c_str(), "ticks=%d", &racing_from);
    const double second_racing_from = racing_from * static_cast<double>(header->seconds_per_tick);
    const std::vector<Place> driven = before_any_put_back(raced, second_racing_from);
    std::printf(
        "The racing began at clock %.2f in the first run, %.2f in the second; the first run's %zu racing "
        "frames, %zu before its vehicle or the ghost might have been put back\n",
        first_racing_from, second_racing_from, raced.size(), driven.size());
    const bool recorded_run_on_the_road_then = !driven.empty() && racing_from <= driven.back().tick;
    std::vector<int> on_the_grid;
    for (const RaceVehicle& v : vehicles) {
        if (v.when != "start") continue;
        on_the_grid.push_back(v.vehicle);
        if (v.vehicle == 1 && !recorded_run_on_the_road_then) continue;
        EXPECT_TRUE(on_the_road(v.x, v.z)) << "vehicle " << v.vehicle << " is off the road\n" << next_records;
    }
    EXPECT_EQ(on_the_grid, (std::vector<int>{0, 1})) << "the stored run is not raced as a ghost\n" << next_records;
    // Its vehicle set-up, looked at before any press, offers the stored run in the first record
    // slot: its driver's name and its time, the other two slots empty. The press down moves the
    // player's cursor, and the list scrolls: the pulsing item follows it. Up twice goes round to
    // the list's end, the records row: the stored run's name as the first slot's item.
    const views::StoredRun stored{kPlayer, header->name, header->time};
    views::expect_the_four_views(read_screenshot(scratch_ / views::kFirstLook), stored);
    views::expect_the_cursor_moved(read_screenshot(scratch_ / views::kCursorMovedLook), stored);
    views::expect_the_records_row(read_screenshot(scratch_ / views::kRecordsRowLook), stored);

    // The ghost drives the recorded controls: after each racing frame it is where the player's
    // vehicle was after the same step in the first run, and it leaves the grid along the road
    // while the player's own vehicle, nothing pressed, stands.
    std::size_t compared = 0;
    double farthest = 0;
    std::optional<Place> first_compared, last_compared;
    const std::vector<Place> ghost = places_while_racing(next.standard_output, 1);
    for (const Place& at : ghost) {
        const std::optional<Place> then = place_at(driven, at.tick);
        if (!then) continue;
        ++compared;
        if (!first_compared) first_compared = at;
        last_compared = at;
        const double off = std::hypot(at.x - then->x, at.z - then->z);
        farthest = std::max(farthest, off);
        EXPECT_LE(off, kSameStepSlack) << "after the step of tick " << at.tick << " (clock " << then->clock
                                       << " s in the first run, " << at.clock << " s in the second)"
                                       << " the ghost is not where the recorded run was";
    }
    std::printf("The ghost: %zu frames, at most %.3f m from the recorded run\n", compared, farthest);
    // When the first run's racing frames began so much later than this run's (a count-down ends
    // on a frame) that its recording stands on the grid in this run's racing for longer than the
    // watch lets a vehicle stand, the watch may put the standing ghost back before it drives; and
    // when the recorded run might have been put back before this run's racing frames begin (a
    // busy machine's stall sent its player off the road), no frame of the two can be matched.
    // Then the ghost's drive cannot be compared: said, not failed. Otherwise the compared frames
    // take the ghost off the grid.
    const bool recording_stands_too_long =
        first_racing_from - std::max(kResetWatchBegins, second_racing_from) > kSlowForAPutBack;
    const bool nothing_to_match = driven.empty() || ghost.empty() || driven.back().tick < ghost.front().tick;
    if ((recording_stands_too_long || nothing_to_match) && compared < kGhostFramesCompared) {
        std::printf("The ghost's drive is not compared: %s\n",
                    recording_stands_too_long ? "it stood in this run's racing for longer than the watch lets a "
                                                "vehicle stand"
                                              : "the recorded run might have been put back before this run's "
                                                "racing frames");
    } else {
        EXPECT_GE(compared, kGhostFramesCompared)
            << "the ghost drove too briefly to tell (the first run gives " << driven.size()
            << " frames before its vehicle might have been put back)\n"
            << next_records;
        ASSERT_TRUE(last_compared.has_value());
        EXPECT_GE(std::hypot(last_compared->x - first_compared->x, last_compared->z - first_compared->z),
                  kGhostLeavesTheGrid)
            << "the compared frames do not take the ghost off the grid";
    }
    const std::vector<RaceVehicle> at_the_end = race_vehicles(next.standard_output);
    std::map<int, RaceVehicle> start, end;
    for (const RaceVehicle& v : at_the_end) (v.when == "start" ? start : end)[v.vehicle] = v;
    ASSERT_TRUE(start.count(1) && end.count(1) && start.count(0) && end.count(0)) << next_records;
    if (!recording_stands_too_long && !nothing_to_match) {
        EXPECT_GE(std::hypot(end[1].x - start[1].x, end[1].z - start[1].z), kGhostLeavesTheGrid) << next_records;
    }
    // The ghost keeps to the road as long as the recorded run did: on a busy machine the first
    // run's frames may stall for seconds while its player holds one steering decision, and the
    // recorded run, the ghost with it, may then leave the road.
    if (!ghost.empty() && !driven.empty() && driven.back().tick >= ghost.back().tick) {
        EXPECT_TRUE(on_the_road(end[1].x, end[1].z)) << "the ghost left the road\n" << next_records;
    }
    // The player's own vehicle, nothing pressed, stands: in every racing frame until the reset
    // watch may put a vehicle standing since the watch began back on the track, and at the end of
    // a race that ended before.
    const std::vector<Place> standing = places_while_racing(next.standard_output, 0);
    for (const Place& p : standing) {
        if (p.clock > kStandingVehiclePutBack) break;
        EXPECT_LT(std::hypot(p.x - start[0].x, p.z - start[0].z), 0.5)
            << "the player's vehicle moved by tick " << p.tick << "\n"
            << next_records;
    }
    if (standing.empty() || standing.back().clock <= kStandingVehiclePutBack) {
        EXPECT_LT(std::hypot(end[0].x - start[0].x, end[0].z - start[0].z), 0.5) << next_records;
    }
    EXPECT_FALSE(has(next.standard_output, "GUEST_MESSAGE_PAGE: controller")) << "a damaged note raised a message";
    const pak_format::PakContents kept = pak_format::read_pak(read_pak());
    EXPECT_TRUE(kept.problems.empty()) << kept.problems[0];
    for (const DamagedCopy& copy : damaged_copies())
        EXPECT_EQ(named(kept, copy.name), nullptr) << "the copy with " << copy.damage << " is still on the pak";
    EXPECT_EQ(kept.notes.size(), 2u);
    EXPECT_EQ(kept.free_pages, contents.free_pages) << "the dropped copies' pages were not freed";
    const pak_format::Note* kept_note = named(kept, recordings::note_name(kProfileNoteName, kTrack, false));
    ASSERT_NE(kept_note, nullptr);
    EXPECT_TRUE(kept_note->data == data) << "the next run changed the recording's note";
    const pak_format::Note* kept_profile = named(kept, kProfileNoteName);
    ASSERT_NE(kept_profile, nullptr);
    save_format::SaveImage repaired;
    std::copy_n(kept_profile->data.begin(), save_format::kSaveDataBytes, repaired.bytes().begin());
    EXPECT_EQ(repaired.damaged(), std::vector<std::string>{}) << "the profile was not repaired";
    // Rebuilt in place, the settings section holds the live settings of the start-up (the game
    // cannot tell which of its bytes went bad) and row 0 the rows' defaults; the second trial
    // counted in the track's record. Every other byte, the player's best times and the other
    // rebuilt sections' checksum words among them, is as the first run left it.
    const auto may_change = [](std::size_t at) {
        const save_format::Section& settings = save_format::section("settings");
        const save_format::Section& track = save_format::section("track 0");
        const save_format::Section& row = save_format::section("row 0");
        return (at >= settings.offset && at < settings.offset + settings.bytes()) ||
               (at >= row.offset && at < row.offset + row.bytes()) || (at >= track.offset && at < track.offset + 4) ||
               (at >= track.offset + 4 + kBestTimesBytes && at < track.offset + track.bytes());
    };
    std::vector<std::size_t> changed;
    for (std::size_t at = 0; at < save_format::kSaveDataBytes; ++at)
        if (!may_change(at) && kept_profile->data[at] != profile->data[at]) changed.push_back(at);
    EXPECT_EQ(changed, std::vector<std::size_t>{}) << "the profile's bytes at these offsets changed";
    EXPECT_NEAR(save_format::course_record(repaired, kTrack).best_races[0], time, 0.0051)
        << "the player's best time on the track was lost";
}

}  // namespace
}  // namespace test_support::front_end_walk::time_trial_walk
