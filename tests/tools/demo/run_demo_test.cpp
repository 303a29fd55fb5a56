// The demo a newcomer runs (tools/demo/run-demo), on the synthetic release this build holds:
// without a display it starts one of its own, installs the release with its setup program into a
// scratch home and starts it with its launcher, and the game reaches its title there; and two
// starts on the same home share one Controller Pak, so that a note the first start names is the
// one the second start offers and chooses.
//
// The game is played at its window with the demo's keys, each pressed as the front-end walks of
// the game program's tests press them: once the screen it is meant for has announced itself in
// the session log, held until a frame of the game has taken it (the game reports the buttons its
// frames take, and none while a new screen sets itself up) and let go until a frame has taken the
// release. The demo ends each start itself once the screen the test waits for is on; its time
// limit only stops a start that hangs.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/formats/save_data_format.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/programs/backstop_wait.h"
#include "tests/support/programs/screen_driver.h"
#include "tests/support/programs/small_programs_home.h"

namespace {

namespace pak_format = test_support::pak_format;
namespace save_format = test_support::save_format;

const std::string kToTitle = "GUEST_GAME_MODE: 0x40000000 -> 0x00000004";
const std::string kToMainMenu = "GUEST_GAME_MODE: 0x00000004 -> 0x00000010";
const std::string kToSaves = "GUEST_GAME_MODE: 0x00000010 -> 0x00000020";
const std::string kToGameType = "GUEST_GAME_MODE: 0x00000020 -> 0x00000040";
// The mode changes from the start-up to the game type screen, and nothing else on the way.
const std::vector<std::string> kToGameTypeModes = {
    "0x00000000 -> 0x00000001", "0x00000001 -> 0x00000002", "0x00000002 -> 0x40000000", "0x40000000 -> 0x00000004",
    "0x00000004 -> 0x00000010", "0x00000010 -> 0x00000020", "0x00000020 -> 0x00000040"};

// The note the presses of `naming_a_note` make: the game's codes, and its name, the game's prefix
// then the player's name typed on the save selection's keyboard.
constexpr std::uint32_t kGameCode = 0x4E565A45;  // "NVZE"
constexpr std::uint16_t kCompany = 0x565A;       // "VZ"
const std::string kNoteName = "VELKORZVABK";
const std::string kTypedName = "ABK";
// Where the save data keeps the player's name (terminated, at most 12 characters).
constexpr std::size_t kSaveName = 13;
constexpr std::size_t kSaveNameBytes = 13;

// The demo's time limit for a start, and how long past it the test waits for the demo.
constexpr int kStartLimitSeconds = 150;
constexpr int kPastTheLimitSeconds = 90;

// Backstops far past what a busy machine takes: a record of the session log to come, a frame to
// take a press or its release.
constexpr auto kRecordLimit = std::chrono::seconds(60);
constexpr auto kTakenLimit = std::chrono::seconds(60);

// The game's reports of the buttons its frames take on the first port, one at each change, and
// the game's own bit for each key the test presses (the demo's keys: Enter is Start, Z is A, the
// arrows the stick, which the game reads as directions).
const std::string kHeldReport = "GUEST_INPUT_HELD: port=0 held=";
unsigned long game_bit(const std::string& key) {
    if (key == "Return") return 0x0001;
    if (key == "z") return 0x0002;
    if (key == "Down") return 0x0800;
    if (key == "Right") return 0x2000;
    ADD_FAILURE() << "no game button is known for " << key;
    return 0;
}

// A report of the buttons a frame took, and where its line ends in the log.
struct HeldReport {
    unsigned long held = 0;
    std::size_t end = 0;
};

// The reports in `log` past `from`, whole lines only.
std::vector<HeldReport> held_reports(const std::string& log, std::size_t from) {
    std::vector<HeldReport> reports;
    for (std::size_t at = log.find(kHeldReport, from); at != std::string::npos; at = log.find(kHeldReport, at + 1)) {
        const std::size_t end = log.find('\n', at);
        if (end == std::string::npos) break;  // a line still being written
        if (at == 0 || log[at - 1] == '\n')
            reports.push_back({std::stoul(log.substr(at + kHeldReport.size(), 10), nullptr, 16), end});
    }
    return reports;
}

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> mode_changes(const std::string& log) {
    std::vector<std::string> changes;
    std::istringstream lines(log);
    const std::string tag = "GUEST_GAME_MODE: ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(tag, 0) == 0) changes.push_back(line.substr(tag.size(), line.find(" frame=") - tag.size()));
    }
    return changes;
}

// The pak's only note, when it holds exactly one, of this game, with whole save data.
std::optional<pak_format::Note> only_note_of_the_game(const pak_format::Bytes& bytes) {
    const pak_format::PakContents contents = pak_format::read_pak(bytes);
    if (!contents.problems.empty() || contents.notes.size() != 1u) return std::nullopt;
    const pak_format::Note& note = contents.notes.front().note;
    if (note.game_code != kGameCode || note.company != kCompany) return std::nullopt;
    if (note.data.size() < save_format::kSaveDataBytes) return std::nullopt;
    return note;
}

save_format::SaveImage save_data_of(const pak_format::Note& note) {
    save_format::SaveImage save;
    std::copy_n(note.data.begin(), save_format::kSaveDataBytes, save.bytes().begin());
    return save;
}

std::string player_name(const save_format::SaveImage& save) {
    const auto name = save.bytes().begin() + kSaveName;
    return std::string(name, std::find(name, name + kSaveNameBytes, 0));
}

class RunDemo : public ::testing::Test {
protected:
    void SetUp() override {
        if (VELKOR_SANITIZED_GAME) GTEST_SKIP() << "the sanitizer build's game does not come up under the launcher yet";
    }

    std::filesystem::path home() const { return scratch_ / "home"; }
    std::filesystem::path player_data() const { return home() / ".local/share/VelkorZenvarOriginal/PlayerData"; }
    std::filesystem::path session_log() const { return player_data() / "last-session.log"; }
    std::filesystem::path pak() const { return player_data() / "controller.mpk"; }

    // This process's environment without the variables named.
    static std::vector<std::string> environment_without(const std::vector<std::string>& names) {
        std::vector<std::string> environment;
        for (const std::string& entry : platform::current_environment()) {
            const std::string name = entry.substr(0, entry.find('='));
            if (std::find(names.begin(), names.end(), name) == names.end()) environment.push_back(entry);
        }
        return environment;
    }

    // Starts the demo on the build that runs this test and the scratch home, with `options`.
    void start_demo(const std::vector<std::string>& options, const std::vector<std::string>& environment) {
        platform::ChildStart start;
        start.program = VELKOR_DEMO_SCRIPT;
        start.arguments = {"--build-dir",
                           VELKOR_DEMO_BUILD_DIR,
                           "--no-build",
                           "--home",
                           home().string(),
                           "--time-limit",
                           std::to_string(kStartLimitSeconds)};
        start.arguments.insert(start.arguments.end(), options.begin(), options.end());
        start.environment = environment;
        start.output = scratch_ / "demo-output.txt";
        start.input_from_null = true;
        std::optional<platform::ChildProcess> demo = platform::start_child(start, nullptr);
        demo_ = demo ? static_cast<int>(demo->id()) : -1;
        ASSERT_GT(demo_, 0);
    }

    // Waits for the demo to end; its exit code, or -1 (after ending it) when it hung.
    int demo_ends() {
        std::optional<int> code = test_support::wait_for_child(demo_, kStartLimitSeconds + kPastTheLimitSeconds);
        if (!code) {
            ::kill(demo_, SIGKILL);
            test_support::wait_for_child(demo_, 10);
        }
        demo_ = -1;
        return code.value_or(-1);
    }

    std::string demo_output() const { return test_support::file_text(scratch_ / "demo-output.txt"); }

    // One start of the demo on a display the test plays at: the game's keys are pressed in its
    // window by `play`, and the demo ends the game once the game type screen is on. The session
    // log of the start.
    std::string start_played(const std::function<void(const std::string&)>& play) {
        std::filesystem::remove(session_log());
        std::vector<std::string> environment = environment_without({"SDL_AUDIODRIVER"});
        environment.push_back("SDL_AUDIODRIVER=dummy");  // no sound device beside the virtual display
        start_demo({"--quit-on", kToGameType}, environment);
        const std::string window =
            test_support::window_appearing("^Velkor Zenvar Remaster$", std::chrono::seconds(120));
        EXPECT_FALSE(window.empty()) << demo_output();
        if (!window.empty()) play(window);
        EXPECT_EQ(demo_ends(), 0) << demo_output();
        return test_support::file_text(session_log());
    }

    // Whether `record` is in the session log within the limit (the log is the current start's:
    // it is removed before each start).
    bool record_appears(const std::string& record) const {
        if (test_support::wait_until(
                [&] { return test_support::file_text(session_log()).find(record) != std::string::npos; }, kRecordLimit,
                std::chrono::milliseconds(100)))
            return true;
        ADD_FAILURE() << "the session log has no \"" << record << "\"\n" << test_support::file_text(session_log());
        return false;
    }

    // Where the line of the first report past `from` that holds `key` (or, with `held` false, does
    // not) ends in the session log; npos when none comes within the backstop.
    std::size_t report_after(std::size_t from, const std::string& key, bool held) const {
        std::size_t end = std::string::npos;
        const bool taken = test_support::wait_until(
            [&] {
                for (const HeldReport& report : held_reports(test_support::file_text(session_log()), from)) {
                    if (((report.held & game_bit(key)) != 0) == held) {
                        end = report.end;
                        return true;
                    }
                }
                return false;
            },
            kTakenLimit, std::chrono::milliseconds(20));
        if (taken) return end;
        ADD_FAILURE() << "no frame of the game took " << (held ? "" : "the release of ") << key << "\n"
                      << test_support::file_text(session_log());
        return std::string::npos;
    }

    // Where `record` ends in the session log once it is there; npos when it does not come within
    // the backstop.
    std::size_t record_end(const std::string& record) const {
        if (!record_appears(record)) return std::string::npos;
        return test_support::file_text(session_log()).find(record) + record.size();
    }

    void key_down(const std::string& window, const std::string& key) const {
        test_support::shell(std::string(VELKOR_XDOTOOL) + " windowfocus --sync " + window + " keydown " + key);
    }
    void key_up(const std::string& key) const { test_support::shell(std::string(VELKOR_XDOTOOL) + " keyup " + key); }

    // Holds `key` down in the window until a frame of the game has taken it, and lets it go until
    // a frame has taken the release: a frame on a busy machine can take longer than a player's
    // press, and a press no frame saw would be lost.
    void press(const std::string& window, const std::string& key) const {
        const std::size_t from = test_support::file_text(session_log()).size();
        key_down(window, key);
        const std::size_t down = report_after(from, key, true);
        key_up(key);
        if (down != std::string::npos) report_after(down, key, false);
    }

    // Presses `key` on a screen that it leaves for the one `record` announces. The frame that
    // changes the screen clears what is held, and the next takes the key again while it is down:
    // the key is let go only once the new screen has it, so that its release is a frame's own and
    // the next press is not mistaken for this one.
    void press_leaving_for(const std::string& window, const std::string& key, const std::string& record) const {
        const std::size_t from = test_support::file_text(session_log()).size();
        key_down(window, key);
        std::size_t down = report_after(from, key, true);
        const std::size_t changed = down == std::string::npos ? down : record_end(record);
        if (changed != std::string::npos) down = report_after(changed, key, true);
        key_up(key);
        if (down != std::string::npos) report_after(down, key, false);
    }

    // Title: Enter (start). Main menu: Enter (one player). The save selection then opens on its
    // first entry.
    void to_the_save_list(const std::string& window) const {
        if (!record_appears(kToTitle)) return;
        press_leaving_for(window, "Return", kToMainMenu);
        press_leaving_for(window, "Return", kToSaves);
    }

    // On a pak without the game's notes: down twice to "new note", Z (A) chooses it, then on the
    // keyboard Z types A, right and Z type B, down and Z type K, Enter finishes; once the new note
    // is whole in the pak file, Z chooses it, and the game type screen follows.
    void naming_a_note(const std::string& window) const {
        to_the_save_list(window);
        for (const char* key : {"Down", "Down", "z", "z", "Right", "z", "Down", "z", "Return"}) press(window, key);
        test_support::wait_until([&] { return only_note_of_the_game(file_bytes(pak())); }, kRecordLimit,
                                 std::chrono::milliseconds(100));
        press(window, "z");
    }

    // On a pak holding the game's note: down twice from the first entry passes the port selector
    // to the note, and Z chooses it. On a pak without one, the same presses open the keyboard of a
    // new note instead, and no game type screen comes.
    void choosing_the_note(const std::string& window) const {
        to_the_save_list(window);
        for (const char* key : {"Down", "Down", "z"}) press(window, key);
    }

    test_support::ScratchFolder scratch_;
    int demo_ = -1;
};

TEST_F(RunDemo, WithoutADisplayItInstallsTheSyntheticReleaseAndTheLauncherBringsTheGameToItsTitle) {
    start_demo({}, environment_without({"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY"}));
    ASSERT_EQ(demo_ends(), 0) << demo_output();
    const std::string output = demo_output();
    EXPECT_NE(output.find("runs on a virtual display"), std::string::npos) << output;
    EXPECT_NE(output.find("--install --rom " + (home() / "roms/velkor.z64").string()), std::string::npos) << output;
    EXPECT_NE(output.find("keys: Enter=Start, Z=A, X=B"), std::string::npos) << output;
    EXPECT_NE(output.find("F1 opens the options overlay"), std::string::npos) << output;
    EXPECT_NE(output.find("the game has reached its title screen"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::is_regular_file(home() / "title.png")) << output;

    // The game ran with the launcher's settings (its texture pack, its overlay, its Controller
    // Pak) and its output went where the launcher sends it; it reached the title and was ended
    // as a window's close ends it.
    const std::string log = test_support::file_text(session_log());
    for (const std::string& record :
         {std::string("REMASTER_TEXTURE_PACK_LOADED"), std::string("PORT_IMGUI_READY"),
          std::string("Controller Pak connected."), kToTitle, std::string("NATIVE_QUIT_REQUESTED"),
          std::string("NATIVE_RUNTIME_RETURNED: shutdown completed")}) {
        EXPECT_NE(log.find(record), std::string::npos) << record << "\n" << log;
    }
    // The setup program's blank pak, which the game opened and left without notes.
    EXPECT_TRUE(std::filesystem::exists(player_data() / "controller.mpk.lock"));
    const pak_format::PakContents contents = pak_format::read_pak(file_bytes(pak()));
    EXPECT_TRUE(contents.problems.empty());
    EXPECT_TRUE(contents.notes.empty());
}

TEST_F(RunDemo, ANoteTheFirstStartNamesIsTheOneTheSecondStartOnTheSameHomeChooses) {
    const std::string first = start_played([this](const std::string& window) { naming_a_note(window); });
    EXPECT_EQ(mode_changes(first), kToGameTypeModes) << first;
    const pak_format::Bytes written = file_bytes(pak());
    const std::optional<pak_format::Note> note = only_note_of_the_game(written);
    ASSERT_TRUE(note) << "the pak holds no whole note of the game after the first start";
    EXPECT_TRUE(note->name == pak_format::pak_text<16>(kNoteName));
    const save_format::SaveImage save = save_data_of(*note);
    EXPECT_TRUE(save.damaged().empty()) << save.damaged().front();
    EXPECT_EQ(player_name(save), kTypedName);

    const std::string second = start_played([this](const std::string& window) { choosing_the_note(window); });
    // The same installation started again, without the setup program.
    EXPECT_NE(demo_output().find("already: starting it again"), std::string::npos) << demo_output();
    EXPECT_EQ(demo_output().find("--install"), std::string::npos) << demo_output();
    EXPECT_EQ(mode_changes(second), kToGameTypeModes) << second;
    EXPECT_TRUE(file_bytes(pak()) == written) << "choosing and loading the note changed the pak";
}

}  // namespace
