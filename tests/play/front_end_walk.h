#pragma once
// What the walks through the front end share: runs of the game program on a pak file in the
// scratch folder with a scripted player pressing once each screen is on, the records that say
// which screen is on, and the presses that reach the save selection and name a note there.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/play/game_program_fixture.h"
#include "tests/play/scripted_player.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/formats/save_data_format.h"

namespace test_support::front_end_walk {

// Each run ends once its last screen is on and the pak file holds what the run writes. Its own
// bound (VELKOR_RUN_SECONDS, the game's own time in a lockstep run: 120 s leave room for the
// start-up screen's 3.0 s before the title and for the longest walk's presses) ends a run whose
// last screen never comes, whatever the machine. The host's time is only a backstop for a hang:
// a run that finishes ends at once, so the limit costs time only then, and it lies far past the
// slowest machine the suite runs on, two busy processors, where a race's walk takes a few minutes.
inline constexpr int kWalkTimeLimitSeconds = 900;
// A run whose own bound is longer is given this many times its bound of the host's time.
inline constexpr int kBoundsPerBackstop = 5;
inline constexpr const char* kWalkRunSeconds = "120";

// A press is held long enough for a frame on a busy machine to see it, and well below the
// synthetic game's half-second auto-repeat, so a held direction moves a cursor once; the pause
// after it lets the game see the release before the next press.
inline constexpr unsigned kHoldMs = 250;
inline constexpr unsigned kGapMs = 400;
// After a mode change the new screen sets itself up (and clears the input) first.
inline constexpr unsigned kScreenSettleMs = 900;
// How long (of the run) a screenshot that must show something is taken again before the test
// looks at it.
inline constexpr unsigned kLookLimitMs = 10000;
// How long a walk lets the race run before it presses anything.
inline constexpr unsigned kRacingMs = 3000;
// Inside a race frames come slower (the track is drawn in 3D, which the software GPU takes its
// time over): a press there is held twice as long as on the front end, so that a frame sees it.
inline constexpr unsigned kRaceHoldMs = 2 * kHoldMs;

inline const std::string kToTitle = "GUEST_GAME_MODE: 0x40000000 -> 0x00000004";
inline const std::string kToMainMenu = "GUEST_GAME_MODE: 0x00000004 -> 0x00000010";
inline const std::string kToSaves = "GUEST_GAME_MODE: 0x00000010 -> 0x00000020";
inline const std::string kToGameType = "GUEST_GAME_MODE: 0x00000020 -> 0x00000040";
inline const std::string kToRaceSettings = "GUEST_GAME_MODE: 0x00000040 -> 0x00000080";
inline const std::string kToVehicleSetUp = "GUEST_GAME_MODE: 0x00000080 -> 0x00000100";
// The track's resources load over several frames: the world set-up phase (0x00080000) is current
// until they are in, then the count-down starts.
inline const std::string kToRaceSetUp = "GUEST_GAME_MODE: 0x00080000 -> 0x00200000";
inline const std::string kToRacing = "GUEST_GAME_MODE: 0x00100000 -> 0x00400000";
inline const std::string kToResults = "GUEST_GAME_MODE: 0x01000000 -> 0x02000000";
inline const std::string kToAfterResults = "GUEST_GAME_MODE: 0x02000000 -> 0x00800000";
// The menu after the results has gone (to the front end, or into the race again).
inline const std::string kFromAfterResults = "GUEST_GAME_MODE: 0x00800000 -> ";
inline const std::string kToRecords = "GUEST_GAME_MODE: 0x00000010 -> 0x00002000";
inline const std::string kRecordsToMainMenu = "GUEST_GAME_MODE: 0x00002000 -> 0x00000010";
inline const std::string kToOptions = "GUEST_GAME_MODE: 0x00000010 -> 0x00000200";
inline const std::string kOptionsToMainMenu = "GUEST_GAME_MODE: 0x00000200 -> 0x00000010";
inline const std::string kToScreenPosition = "GUEST_GAME_MODE: 0x00000010 -> 0x00001000";
inline const std::string kScreenPositionToMainMenu = "GUEST_GAME_MODE: 0x00001000 -> 0x00000010";

// The mode changes of a walk from the start-up to the game type screen.
inline const std::vector<std::string> kWalkModes = {
    "0x00000000 -> 0x00000001", "0x00000001 -> 0x00000002", "0x00000002 -> 0x40000000", "0x40000000 -> 0x00000004",
    "0x00000004 -> 0x00000010", "0x00000010 -> 0x00000020", "0x00000020 -> 0x00000040"};

// The profile notes' game code and company, and the name the game gives a note: its prefix, then
// the first six characters of the player's name.
inline constexpr std::uint32_t kGameCode = 0x4E565A45;  // "NVZE"
inline constexpr std::uint16_t kCompany = 0x565A;       // "VZ"
inline const std::string kTypedName = "ABK";
inline const std::string kNoteName = "VELKORZVABK";
// Where the save data keeps the player's name (terminated, at most 12 characters).
inline constexpr std::size_t kSaveName = 13;
inline constexpr std::size_t kSaveNameBytes = 13;

// A blank pak holding one note of the game's own (extension "P") for the player `player` (at
// most six characters: the note's name is the game's prefix then the name), with the default save
// data, the player's name in it, changed by `change` when given, every checksum sealed.
pak_format::Bytes pak_with_the_games_note(
    const std::string& player, const std::function<void(test_support::save_format::SaveImage&)>& change = {});

ScriptedStep press(unsigned buttons);
// Pressed once `record` has appeared and the screen it announces has set itself up.
ScriptedStep press_once_on(const std::string& record, unsigned buttons);

// Title: start. Main menu: start (entry 0, one player). The save selection's list opens on entry 0
// (no pak note) for a player without a note.
std::vector<ScriptedStep> to_the_save_list();
// From the save list of a pak without the game's notes: down twice to "new note", choose it, type
// A, move right and type B, move down and type K, start (finish), then choose the new note (A),
// which confirms the player: the game type screen follows. The step before the last two is taken
// while the keyboard is on with its cursor on "K" (cell 10). The last press waits for the new note
// to be whole in the pak file `pak` (see wait_for_the_note).
std::vector<ScriptedStep> naming_the_note(const std::filesystem::path& pak);
// Each block the game writes replaces the whole pak file, flushed to the disk, so a new note can
// take a while on a busy machine, and a press while the game writes may go unseen: waits (for a
// bounded time) until the pak file holds one whole note.
void wait_for_the_note(const std::filesystem::path& pak);
inline constexpr std::size_t kKeyboardStepFromTheEnd = 2;

// The record of the paused race's page that takes the presses once it is on (a settings page
// counts once built), with the pause menu's entry: "pause menu, entry 1", "options page", "racing".
std::string race_page_on(const std::string& page);
// Pressed once the race page `page` is on: a settings page has cleared the input as it was built,
// the pause menu takes presses at its next frame.
ScriptedStep press_on_race_page(const std::string& page, unsigned buttons);
// Pressed once the paused race's settings page `page` is built and has set itself up, held as
// long as a press in the race: behind the page the race's 3D scene still draws at a few frames a
// second, between which a front-end press may fall.
ScriptedStep press_once_built(const std::string& page, unsigned buttons);
// Right after A on "quit": a race whose clock has passed 15 s asks first, its answer on "no"
// (the race's page 8). When the question comes up, right turns the answer to "yes" and A gives
// it; when the race ends at once, nothing is pressed. A busy machine's race may pass 15 s before
// the walk's presses reach "quit", a quiet one's does not.
ScriptedStep answering_the_quit_question();
// Once the race has run for kRacingMs (from the racing's start, or from the record `from` that
// comes after it): start pauses it, up goes round from "resume" (entry 0) to "quit" (entry 7),
// each press once the pause menu shows the entry it starts from, A quits and the question a late
// quit asks is answered.
void quit_the_race(std::vector<ScriptedStep>& steps, const std::string& from = kToRacing);
// A on the screen `on` announces (empty: right after the step before), tapped (held a quarter of
// every second) until `next` has appeared. A screen that loads as it comes up, or comes up slowly
// on a slow build, may let one press fall before it takes presses.
ScriptedStep tapping_a_until(const std::string& on, const std::string& next);

bool has(const std::string& text, const std::string& part);

// The save data of the pak's only note, once the pak holds exactly one note whose save data is
// whole and whose every checksum the game examines holds.
std::optional<save_format::SaveImage> only_note_save(const pak_format::Bytes& bytes);

// Setting `n` (0..20, a signed byte at save byte 32 + n) of the pak's only note, as
// `only_note_save` reads it.
std::optional<int> saved_setting(const pak_format::Bytes& bytes, unsigned n);

// What follows `tag` on each line of a run's output that begins with it, in order.
std::vector<std::string> trace_records(const std::string& output, const std::string& tag);

// One vehicle of the race as a "GUEST_RACE_VEHICLE" record gives it when the racing starts or
// ends: its position, the ground polygon under each wheel (65535: none) and its progress.
struct RaceVehicle {
    std::string when;  // "start" or "end"
    int vehicle = -1;
    double x = 0, y = 0, z = 0;
    std::array<unsigned, 4> ground{};
    double progress = 0;
};
// The records of a run's output, in order; a record that does not read whole is left out.
std::vector<RaceVehicle> race_vehicles(const std::string& output);

// One vehicle's "GUEST_RACE_RESULT" record, printed for every vehicle once a race has ended.
struct RaceResult {
    int vehicle = -1;
    int place = 0;
    int laps = 0;
    double time = 0;
};
std::vector<RaceResult> race_results(const std::string& output);

// The race's records and the mode changes of a run (the drive records left out), for a
// failure's message.
std::string race_records(const std::string& output);

// A look at the window: the scratch file the picture is kept in and what it must show.
struct Look {
    std::string file;
    std::function<void(const Screenshot&)> check;
};

// What a walk's pak must hold once a run has written it.
using PakCheck = std::function<::testing::AssertionResult(const pak_format::Bytes&)>;

class FrontEndWalkTest : public GameProgramTest {
protected:
    std::filesystem::path pak() const { return scratch_ / "controller.mpk"; }

    // The raw `buttons` of the walks after this are held from the program's first frame until the
    // first step presses (a step that presses nothing lets them go).
    void hold_from_power_on(unsigned buttons) { held_from_power_on_ = buttons; }

    void write_pak(const pak_format::Bytes& bytes);
    pak_format::Bytes read_pak() const;

    // One run of the game on the pak file with `steps` pressed, ended once the record `last` has
    // appeared (the game type screen unless said otherwise) and `written` holds of the pak file
    // (it is read until it does, for a bounded time).
    // Every step must be taken, the run must end by the test's request (not its own bound, nor
    // the time limit), reach no routine without a body and draw without a validation message.
    // Before the steps `screenshots` names, the window is read into the scratch file named; with
    // `shows`, read again until it accepts the file or kLookLimitMs of the run have passed (a busy machine may
    // draw a screen's first frames after the settling pause).
    ProgramRun walk(std::vector<ScriptedStep> steps, const std::function<bool(const pak_format::Bytes&)>& written,
                    const std::map<std::size_t, std::string>& screenshots = {}, const std::string& last = kToGameType,
                    const std::function<bool(const std::filesystem::path&)>& shows = {});

    // As walk (on a pak that nothing need be written to), with a look at the window before each
    // step `looks` names. The window is read again and again, for kLookLimitMs of the run at most, until the
    // picture passes the look's check, which reports nothing meanwhile: on a busy machine the
    // software GPU draws a few frames a second, and a screen may still be fading in, or its cursor
    // moving, when the step comes. Once the run has ended each look's last picture is checked,
    // and what it does not show is reported.
    ProgramRun walk_with_looks(std::vector<ScriptedStep> steps, const std::map<std::size_t, Look>& looks,
                               const std::string& last);

    // Two walks on the pak as it is: the first names a note and starts with it, the second
    // chooses that note from the list (down twice from entry 0 passes the port selector) and
    // starts with it. Both reach the game type screen; `holds` must hold of the pak after each
    // (the first run ends once it does), and the second leaves the pak as the first left it.
    void name_then_choose_again(const PakCheck& holds, const std::map<std::size_t, std::string>& screenshots = {});

    // The run's own bound in seconds (kWalkRunSeconds unless a walk that races longer sets it).
    std::string run_seconds_ = kWalkRunSeconds;
    // A walk runs in lockstep (port/play_trace/lockstep_run.h) unless a test asks for the host's pace.
    bool paced_ = false;

private:
    unsigned held_from_power_on_ = 0;
};

}  // namespace test_support::front_end_walk
