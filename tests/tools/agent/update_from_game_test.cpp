// The update walk started where a player starts it: in the running game. The installed 0.3.3
// carries the game program's test build; the player opens the options overlay with F1, goes to
// its Updates tab, checks for updates, downloads v0.3.4 and asks to install it. The game ends,
// its launcher hands the request to the update agent, and the agent and the setup program carry
// on as in the walk that a small program in the game's place starts.
//
// The points clicked are where the overlay lays its widgets out in the game's 800 x 600 window
// at interface scale 1; the page's progress is read from the screen: a button is there when its
// pixels have a button's colour.
#include <array>
#include <cstdlib>
#include <thread>

#include "tests/support/formats/standard_digest.h"
#include "tests/support/programs/backstop_wait.h"
#include "tests/support/programs/folder_names.h"
#include "tests/tools/agent/update_walk_fixture.h"

namespace update_walk {
namespace {

using UpdateFromGame = UpdateWalkTest;

using Point = test_support::ScreenPoint;
// Points in the buttons' padding, left of their labels, where a shown button has its colour.
constexpr Point kUpdatesTab{432, 90};
constexpr Point kCheckForUpdates{34, 204};
// "Download update" and, once the download is verified, the wider "Close game and install...",
// whose right end lies past the first.
constexpr Point kDownloadUpdate{34, 422};
constexpr Point kInstallButtonEnd{213, 422};
constexpr Point kCloseGameAndContinue{100, 330};

// A button's colours: as styled, and under the pointer.
bool is_button_colour(const test_support::Rgb& pixel) {
    for (const test_support::Rgb colour : {test_support::Rgb{10, 77, 133}, test_support::Rgb{66, 150, 250}}) {
        if (std::abs(pixel.r - colour.r) <= 3 && std::abs(pixel.g - colour.g) <= 3 && std::abs(pixel.b - colour.b) <= 3)
            return true;
    }
    return false;
}

// Waits at most `limit` for a button to show at `point` of the game's window.
bool button_shows(const std::string& window, Point point, const std::filesystem::path& scratch,
                  std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    return test_support::wait_until(
        [&] { return is_button_colour(test_support::window_pixel(window, point, scratch)); }, limit,
        std::chrono::milliseconds(200));
}

// Whether the game's session log has a line beginning with `record` within `limit`.
bool session_has(const std::filesystem::path& log, const std::string& record, std::chrono::milliseconds limit) {
    return test_support::wait_until(
        [&] {
            const std::string text = test_support::file_text(log);
            for (std::size_t at = text.find(record); at != std::string::npos; at = text.find(record, at + 1)) {
                if (at == 0 || text[at - 1] == '\n') return true;
            }
            return false;
        },
        limit, std::chrono::milliseconds(100));
}

// Clicks at `target` until a button shows at `shown` (a click made before the frame that takes
// it is lost); whether it did.
bool click_until_button(const std::string& window, Point target, Point shown, const std::filesystem::path& scratch) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        click_in(window, target.x, target.y);
        if (button_shows(window, shown, scratch, std::chrono::seconds(5))) return true;
    }
    return false;
}

TEST_F(UpdateFromGame, ThePlayerAsksForTheUpdateOnTheGamesUpdatesPageAndTheAgentInstallsIt) {
    if (VELKOR_SANITIZED_GAME) GTEST_SKIP() << "the sanitizer build's game does not come up under the launcher yet";
    test_support::ProgramRun install = home_.run(test_support::SmallProgramsHome::setup_program("0.3.3-game"),
                                                 {"--install", "--rom", home_.rom().string()});
    ASSERT_EQ(install.exit_code, 0) << install.error;
    const std::filesystem::path first = home_.application_folder("0.3.3");
    const std::map<std::string, std::string> before = player_files();

    // The game plays without a sound device here.
    home_.set("SDL_AUDIODRIVER", "disk");
    home_.set("SDL_DISKAUDIOFILE", (home_.home() / "audio-device.raw").string());
    const int launcher = home_.start(first / "VelkorZenvarOriginal", {});
    ASSERT_GT(launcher, 0);
    const std::string game = window_named("^Velkor Zenvar Remaster$");
    ASSERT_FALSE(game.empty()) << test_support::file_text(home_.home() / "last-run-output.txt");
    // The window shows before the overlay is in place: an F1 pressed then would go to the game.
    const std::filesystem::path session_log = home_.player_data() / "last-session.log";
    ASSERT_TRUE(session_has(session_log, "PORT_IMGUI_DRAW", std::chrono::minutes(2)))
        << "the overlay did not draw its first frame\n"
        << test_support::file_text(session_log);

    test_support::press_keys(game, "F1");
    ASSERT_TRUE(click_until_button(game, kUpdatesTab, kCheckForUpdates, home_.home()));
    ASSERT_TRUE(click_until_button(game, kCheckForUpdates, kDownloadUpdate, home_.home()));
    click_in(game, kDownloadUpdate.x, kDownloadUpdate.y);
    ASSERT_TRUE(button_shows(game, kInstallButtonEnd, home_.home()));
    ASSERT_TRUE(click_until_button(game, kDownloadUpdate, kCloseGameAndContinue, home_.home()));
    click_in(game, kCloseGameAndContinue.x, kCloseGameAndContinue.y);

    // The game has ended the normal way; its launcher starts the agent, which asks first.
    EXPECT_TRUE(window_gone(game, std::chrono::seconds(30)));
    press_keys_in(window_named("^Velkor Zenvar update$"), "Return");
    EXPECT_EQ(test_support::wait_for_child(launcher, 60), 0);
    const std::string session = test_support::file_text(session_log);
    EXPECT_NE(session.find("NATIVE_QUIT_REQUESTED"), std::string::npos) << session;
    EXPECT_NE(session.find("NATIVE_RUNTIME_RETURNED: shutdown completed"), std::string::npos) << session;

    const std::filesystem::path second = install_and_expect_switch_from(first);
    ASSERT_FALSE(second.empty());
    // What the game downloaded and verified is the one setup program cached, and the agent ran
    // it without fetching it again.
    EXPECT_EQ(test_support::names_in(home_.player_data() / "update-cache"),
              std::set<std::string>{
                  test_support::standard_digest("sha256sum", test_support::SmallProgramsHome::setup_program("0.3.4"))});
    int downloads = 0;
    for (const test_support::LoggedRequest& request : server_.requests()) {
        if (request.path == setup_download_path()) ++downloads;
    }
    EXPECT_EQ(downloads, 1);
    EXPECT_EQ(player_files(), before);
}

}  // namespace
}  // namespace update_walk
