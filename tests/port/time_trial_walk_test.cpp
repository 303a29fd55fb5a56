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
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/port/circuit_driving.h"
#include "tests/port/front_end_walk.h"
#include "tests/port/time_trial_set_up_views.h"
#include "tests/support/pak_format.h"
#include "tests/support/recording_format.h"
#include "tests/support/save_data_format.h"
#include "tests/support/synthetic_race_track.h"
#include "tests/support/synthetic_recordings.h"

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
constexpr auto kNoteLimit = std::chrono::seconds(20);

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

// The ghost and the recorded run are compared frame by frame. The clock is printed in
// hundredths, so they may differ by the recorded run's travel over one frame and a little more.
// The frame the pause falls on prints the new clock beside the place of the frame before, which
// on a busy machine may be longer than the recorded run's frame there: that frame, the second
// run's last of the racing, is not compared.
constexpr double kPrintedClockSlack = 0.1;
// The race runs for kRacingMs before the pause, a race clock of about 2 s on a quiet machine:
// enough frames to compare, and metres along the road, even on a slow build.
constexpr std::size_t kGhostFramesCompared = 15;
constexpr double kGhostLeavesTheGrid = 5.0;
// Printed once every vehicle's place at the end of the racing is.
const std::string kRacingHasEnded = "GUEST_RACE_STEPS: end";

// Where a vehicle is after each racing frame, by the race clock the "GUEST_RACE_DRIVE" records
// print (the first record of each clock, once the racing has begun), in order.
struct Place {
    double clock = 0, x = 0, z = 0;
};
std::vector<Place> places_while_racing(const std::string& output, int vehicle) {
    std::vector<Place> places;
    for (const std::string& record :
         trace_records(output, "GUEST_RACE_DRIVE: vehicle=" + std::to_string(vehicle) + " ")) {
        Place p;
        if (std::sscanf(record.c_str(), "x=%lf z=%lf %*s %*s speed=%*f progress=%*f laps=%*d clock=%lf", &p.x, &p.z,
                        &p.clock) != 3)
            continue;
        if (p.clock > 0.0 && (places.empty() || p.clock > places.back().clock)) places.push_back(p);
    }
    return places;
}
// Where the vehicle of `track` was at `clock`, between the frames around it, and how far it went
// over that frame; none outside them. Two runs' frames need not fall on the same ticks of the
// race clock.
struct PlaceBetweenFrames {
    Place place;
    double frame_travel = 0;
};
std::optional<PlaceBetweenFrames> place_at(const std::vector<Place>& track, double clock) {
    const auto after = std::find_if(track.begin(), track.end(), [clock](const Place& p) { return p.clock >= clock; });
    if (after == track.end() || after == track.begin()) return std::nullopt;
    const Place& before = *(after - 1);
    const double f = (clock - before.clock) / (after->clock - before.clock);
    return PlaceBetweenFrames{{clock, before.x + f * (after->x - before.x), before.z + f * (after->z - before.z)},
                              std::hypot(after->x - before.x, after->z - before.z)};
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

// A drive record of the racing's second second: on a slow build the count-down alone outlasts
// the usual wait from the racing's start.
const std::string kRacingForASecond = " clock=1.";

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
        const auto deadline = std::chrono::steady_clock::now() + kNoteLimit;
        while (!holds_a_recording(read_pak()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
    // A; the race runs a few seconds and is quit from the pause menu, and the run ends once the
    // racing has ended (where each vehicle stands then is printed).
    ProgramRun race_the_ghost_a_few_seconds(const views::StoredRun& stored) {
        std::vector<ScriptedStep> steps = into_the_time_trial();
        steps.pop_back();
        const std::size_t vehicle_set_up = steps.size();
        steps.push_back({kToVehicleSetUp, raw_button::kDown, kHoldMs, kScreenSettleMs, {}});
        steps.push_back(press(raw_button::kUp));
        steps.push_back(press(raw_button::kUp));
        steps.push_back(tapping_a_until("", kToRaceRequest));
        quit_the_race(steps, kRacingForASecond);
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
// of the stored run, on the road, and no copy. Raced for a few seconds, the ghost is where the
// first run's player was at each frame's race clock and has left the grid along the road, while
// the second run's player stands. No message came up. The pak then holds the profile and the
// recording alone, every copy dropped and its pages freed; the recording's note is as the first
// run left it, and the profile's is sound again: the settings and the row rebuilt, every other
// byte (the player's best time among them) as the first run left it but the track record's counts
// of the second trial.
TEST_F(TimeTrialWalkTest, ATrialDrivenToItsEndStoresItsRecordingAndTheNextTrialDropsDamagedCopiesAndRacesItsGhost) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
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
    const ProgramRun next = race_the_ghost_a_few_seconds({kPlayer, header->name, header->time});
    const std::string next_records = race_records(next.standard_output);
    const std::vector<RaceVehicle> vehicles = race_vehicles(next.standard_output);
    std::vector<int> on_the_grid;
    for (const RaceVehicle& v : vehicles) {
        if (v.when != "start") continue;
        on_the_grid.push_back(v.vehicle);
        EXPECT_LE(std::fabs(std::hypot(v.x, v.z) - kSyntheticCircuitRadius), kSyntheticRoadHalfWidth)
            << "vehicle " << v.vehicle << " is off the road\n"
            << next_records;
    }
    EXPECT_EQ(on_the_grid, (std::vector<int>{0, 1})) << "the stored run is not raced as a ghost\n" << next_records;
    // Its vehicle set-up, looked at before any press, offers the stored run in the first record
    // slot: its driver's name and its time, the other two slots empty. The press down moves the
    // player's cursor, and the list scrolls: the pulsing item follows it. Up twice goes round to
    // the list's end, the records row: the stored run's name as the first slot's item.
    const views::StoredRun stored{kPlayer, header->name, header->time};
    views::expect_the_four_views(read_ppm(scratch_ / views::kFirstLook), stored);
    views::expect_the_cursor_moved(read_ppm(scratch_ / views::kCursorMovedLook), stored);
    views::expect_the_records_row(read_ppm(scratch_ / views::kRecordsRowLook), stored);

    // The ghost drives the recorded controls: after each racing frame it is where the player's
    // vehicle was at the same race clock in the first run, and it leaves the grid along the road
    // while the player's own vehicle, nothing pressed, stands.
    const std::vector<Place> driven = places_while_racing(run.standard_output, 0);
    std::size_t compared = 0;
    double farthest = 0;
    std::vector<Place> ghost = places_while_racing(next.standard_output, 1);
    if (!ghost.empty()) ghost.pop_back();  // the pause's frame
    for (const Place& at : ghost) {
        const std::optional<PlaceBetweenFrames> then = place_at(driven, at.clock);
        if (!then) continue;
        ++compared;
        const double off = std::hypot(at.x - then->place.x, at.z - then->place.z);
        farthest = std::max(farthest, off);
        EXPECT_LE(off, then->frame_travel + kPrintedClockSlack)
            << "at " << at.clock << " s the ghost is not where the recorded run was";
    }
    std::printf("The ghost: %zu frames, at most %.2f m from the recorded run\n", compared, farthest);
    EXPECT_GE(compared, kGhostFramesCompared) << "the ghost drove too briefly to tell\n" << next_records;
    const std::vector<RaceVehicle> at_the_end = race_vehicles(next.standard_output);
    std::map<int, RaceVehicle> start, end;
    for (const RaceVehicle& v : at_the_end) (v.when == "start" ? start : end)[v.vehicle] = v;
    ASSERT_TRUE(start.count(1) && end.count(1) && start.count(0) && end.count(0)) << next_records;
    EXPECT_GE(std::hypot(end[1].x - start[1].x, end[1].z - start[1].z), kGhostLeavesTheGrid) << next_records;
    EXPECT_LE(std::fabs(std::hypot(end[1].x, end[1].z) - kSyntheticCircuitRadius), kSyntheticRoadHalfWidth)
        << "the ghost left the road\n"
        << next_records;
    EXPECT_LT(std::hypot(end[0].x - start[0].x, end[0].z - start[0].z), 0.5) << next_records;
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
