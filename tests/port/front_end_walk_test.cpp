// A player's walk through the front end on the synthetic game, each run a child process with a
// time limit and a scripted player that presses once each screen is on. The first run goes from
// the title through the main menu to the save selection, names a new note on the keyboard and
// starts with it; the pak file then holds the note under the game's prefix and the typed name,
// with save data whose every checksum holds. A second run on the same file finds the note in the
// list, chooses and loads it, and leaves it as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/port/game_program_fixture.h"
#include "tests/port/scripted_player.h"
#include "tests/port/window_screenshot.h"
#include "tests/port/window_session.h"
#include "tests/support/pak_format.h"
#include "tests/support/save_data_format.h"

namespace {

using test_support::GameProgramTest;
using test_support::mode_changes;
using test_support::ProgramRun;
using test_support::ScriptedPlayer;
using test_support::ScriptedStep;
namespace pak_format = test_support::pak_format;
namespace raw = test_support::raw_button;

// Only a hang reaches the limit. Each run ends once the game type screen is on and the pak
// file holds what the run writes; its own bound (which leaves room for the start-up on the
// software GPU and the start-up screen's 3.0 s before the title, then for the walk's presses)
// ends a run whose last screen never comes.
constexpr int kWalkTimeLimitSeconds = 150;
constexpr const char* kWalkRunSeconds = "24";
constexpr auto kPakWriteLimit = std::chrono::seconds(20);

// A press is held long enough for a frame on a busy machine to see it, and well below the
// synthetic game's half-second auto-repeat, so a held direction moves a cursor once; the pause
// after it lets the game see the release before the next press.
constexpr unsigned kHoldMs = 250;
constexpr unsigned kGapMs = 400;
// After a mode change the new screen sets itself up (and clears the input) first.
constexpr unsigned kScreenSettleMs = 900;

const std::string kToTitle = "GUEST_GAME_MODE: 0x40000000 -> 0x00000004";
const std::string kToMainMenu = "GUEST_GAME_MODE: 0x00000004 -> 0x00000010";
const std::string kToSaves = "GUEST_GAME_MODE: 0x00000010 -> 0x00000020";
const std::string kToGameType = "GUEST_GAME_MODE: 0x00000020 -> 0x00000040";

const std::vector<std::string> kWalkModes = {
    "0x00000000 -> 0x00000001", "0x00000001 -> 0x00000002", "0x00000002 -> 0x40000000", "0x40000000 -> 0x00000004",
    "0x00000004 -> 0x00000010", "0x00000010 -> 0x00000020", "0x00000020 -> 0x00000040"};

// The profile notes' game code, and the name the game gives a note: its prefix, then the first
// six characters of the player's name.
constexpr std::uint32_t kGameCode = 0x4E565A45;  // "NVZE"
const std::string kTypedName = "ABK";
const std::string kNoteName = "VELKORZVABK";
// Where the save data keeps the player's name (terminated, at most 12 characters).
constexpr std::size_t kSaveName = 13;
constexpr std::size_t kSaveNameBytes = 13;

ScriptedStep press(unsigned buttons) { return {"", buttons, kHoldMs, kGapMs, {}}; }
ScriptedStep press_once_on(const std::string& record, unsigned buttons) {
    return {record, buttons, kHoldMs, kScreenSettleMs, {}};
}

// Title: start. Main menu: start (entry 0, one player). The save selection's list opens on entry 0
// (no pak note) for a player without a note.
std::vector<ScriptedStep> to_the_save_list() {
    return {press_once_on(kToTitle, raw::kStart), press_once_on(kToMainMenu, raw::kStart), press_once_on(kToSaves, 0)};
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class FrontEndWalkTest : public GameProgramTest {
protected:
    std::filesystem::path pak() const { return scratch_ / "controller.mpk"; }

    void write_pak(const pak_format::Bytes& bytes) {
        std::ofstream(pak(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    pak_format::Bytes read_pak() const {
        std::ifstream in(pak(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // One run of the game on the pak file with `steps` pressed, ended once the game type screen
    // is on and `written` holds of the pak file (it is read until it does, or for at most
    // kPakWriteLimit). Every step must be taken, the run must end by the test's request (not its
    // own bound, nor the time limit), reach no routine without a body and draw without a
    // validation message. Before the steps `screenshots` names, the window is read into the
    // scratch file named.
    ProgramRun walk(std::vector<ScriptedStep> steps, const std::function<bool(const pak_format::Bytes&)>& written,
                    const std::map<std::size_t, std::string>& screenshots = {}) {
        const std::filesystem::path input = scratch_ / "input.txt";
        std::ofstream(input) << "0 0 0 0 0\n";
        const test_support::WindowSession session(scratch_.path());
        for (const auto& [index, file] : screenshots) {
            steps.at(index).action = [this, &session, file = file] {
                EXPECT_TRUE(session.screenshot(scratch_ / file)) << file;
            };
        }
        steps.push_back({kToGameType, 0, 0, kScreenSettleMs, [&] {
                             const auto deadline = std::chrono::steady_clock::now() + kPakWriteLimit;
                             while (!written(read_pak()) && std::chrono::steady_clock::now() < deadline)
                                 std::this_thread::sleep_for(std::chrono::milliseconds(100));
                             session.end();
                         }});
        const std::size_t count = steps.size();
        const std::filesystem::path output = scratch_ / "stdout.txt";  // where the run's output goes
        std::filesystem::remove(output);                               // not the run before's
        ScriptedPlayer player(output, input, std::move(steps));
        ProgramRun result = run({synthetic_rom().string(), profile(), "play"}, session.prefix(display_wrapper()),
                                {{"VELKOR_RUN_SECONDS", kWalkRunSeconds},
                                 {"VELKOR_VERBOSE_TRACE", "1"},
                                 {"VELKOR_CONTROLLER_PAK", pak().string()},
                                 {"VELKOR_NATIVE_INPUT", input.string()}},
                                kWalkTimeLimitSeconds);
        player.stop();
        EXPECT_EQ(player.steps_taken(), count) << "still waiting for \"" << player.waiting_for() << "\"\n"
                                               << result.standard_output;
        EXPECT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
        EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
        const std::string all = result.standard_output + result.standard_error;
        EXPECT_FALSE(has(all, "has no translated body")) << all;
        EXPECT_FALSE(has(all, "NATIVE_BOUND_REACHED")) << "the run was not ended once its last screen was on\n" << all;
        EXPECT_FALSE(has(all, "Validation")) << all;
        return result;
    }
};

// The pak's only note: the game's, named as the game names it, nine pages long, with save data
// whose checksums all hold and which carries the typed name. (Also what the first run waits for
// before it ends: the note is written block by block.)
::testing::AssertionResult holds_the_named_note(const pak_format::Bytes& bytes) {
    const pak_format::PakContents contents = pak_format::read_pak(bytes);
    if (!contents.problems.empty()) return ::testing::AssertionFailure() << contents.problems.front();
    if (contents.notes.size() != 1u) return ::testing::AssertionFailure() << contents.notes.size() << " notes";
    const pak_format::Note& note = contents.notes.front().note;
    if (note.game_code != kGameCode) return ::testing::AssertionFailure() << "game code " << note.game_code;
    if (note.name != pak_format::pak_text<16>(kNoteName)) return ::testing::AssertionFailure() << "another name";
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
// every number: code c is 3 + c % 5 pixels wide and eight rows high, and starts at the cell's x
// less half its width). The translucent box is drawn over it, so the characters show dimmed and
// the space between them is the box's fill: lit pixels (red 0x30 and more: the white characters
// and the pulsing cursor) inside the characters, none (no red or green) around them. The cursor's
// cell (pulsing, which may be dark when the window is read) is not checked.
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
            const int width = 3 + static_cast<unsigned char>(glyph) % 5;
            const int x0 = kCentre - 48 + 12 * c - width / 2;
            (9 * r + c == cursor ? row.unchecked : row.glyphs).push_back({glyph, x0, x0 + width - 1});
        }
        row.top = kTop + 46 + 10 * r;
        row.bottom = row.top + 7;
        row.band = 1;  // the two lines between rows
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

// Run 1 names a note on the keyboard of the save selection: down twice to "new note", choose it,
// type A, move right and type B, move down and type K, start (finish). The list then has the
// cursor on the new note, and choosing it (A) confirms the player, who starts with that note: the
// game type screen follows and stays. Run 2, on the same file: down twice from entry 0 passes the
// port selector and lands on the note (without it, on "new note", where A would open the
// keyboard and no mode would follow); A chooses it, the note loads, and the game type screen
// follows. The note is still on the pak as it was written.
TEST_F(FrontEndWalkTest, ANoteNamedOnTheKeyboardIsSavedAndChosenAgainInTheNextRun) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    std::vector<ScriptedStep> naming = to_the_save_list();
    for (unsigned buttons :
         {raw::kDown, raw::kDown, raw::kA, raw::kA, raw::kRight, raw::kA, raw::kDown, raw::kA, raw::kStart, raw::kA}) {
        naming.push_back(press(buttons));
    }
    // Before the start that finishes the name: the keyboard is on, its cursor on "K" (cell 10).
    const std::size_t finish = naming.size() - 2;
    const ProgramRun first = walk(naming, [](const pak_format::Bytes& pak) { return bool(holds_the_named_note(pak)); },
                                  {{finish, "keyboard.ppm"}});
    expect_the_keyboard(test_support::read_ppm(scratch_ / "keyboard.ppm"), 10);
    EXPECT_EQ(mode_changes(first.standard_output), kWalkModes) << first.standard_output;
    const pak_format::Bytes written = read_pak();
    EXPECT_TRUE(holds_the_named_note(written)) << "after the first run";

    std::vector<ScriptedStep> choosing = to_the_save_list();
    for (unsigned buttons : {raw::kDown, raw::kDown, raw::kA}) choosing.push_back(press(buttons));
    const ProgramRun second = walk(choosing, [](const pak_format::Bytes&) { return true; });
    EXPECT_EQ(mode_changes(second.standard_output), kWalkModes) << second.standard_output;
    const pak_format::Bytes kept = read_pak();
    EXPECT_TRUE(holds_the_named_note(kept)) << "after the second run";
    EXPECT_TRUE(kept == written) << "choosing and loading the note changed the pak";
}

}  // namespace
