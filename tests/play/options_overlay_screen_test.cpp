// The options overlay in the game program's play run, driven at its window as a player drives
// it: F-keys, Escape, clicks on the menu bar, the tabs and the widgets, lists opened and picked
// from by click and by keyboard, numbers typed. Each setting is one row of a table: what the
// player does, what the running game does in answer (a record line, the X window's size, the
// screen), and what the options file says afterwards, parsed back.
//
// The points are where the overlay lays its widgets out at interface scale 1 (ImGui's default
// font: 19-pixel frames, 4 pixels between items) with the settings window at (24, 54); the
// display is 1280 x 1024 with no window manager, so no borders.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <span>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/play/game_program_fixture.h"
#include "tests/support/formats/standard_digest.h"
#include "tests/support/programs/backstop_wait.h"
#include "tests/support/programs/screen_driver.h"

namespace test_support {
namespace {

using Point = ScreenPoint;
constexpr Point kInterfaceTab{67, 90};
constexpr Point kDisplayTab{136, 90};
constexpr Point kUpdatesTab{432, 90};
constexpr Point kMenuBarDisplay{263, 9};
constexpr Point kRenderResolution{320, 130};
constexpr Point kWindowResolution{320, 153};
constexpr Point kWindowWidth{240, 176};
constexpr Point kWindowHeight{240, 199};
constexpr Point kRefreshRate{260, 292};
constexpr Point kVsync{41, 315};
constexpr Point kFullscreen{41, 385};
constexpr Point kFillScreen{41, 408};
constexpr Point kShowFrameTiming{41, 111};
constexpr Point kAccessory{265, 130};
constexpr Point kUpdateAutoCheck{41, 164};
constexpr Point kInterfaceScale{320, 130};

// An item of a combo's open list.
Point combo_item(Point combo, int index) { return {combo.x, combo.y + 24 + 17 * index}; }

// "Apply and save", the settings window's bottom row: the window is min(H - 80, 780) high.
Point apply_and_save(int window_height, int above_bottom = 46) {
    return {38, 54 + std::min(window_height - 80, 780) - above_bottom};
}

// The synthetic game's picture in the play run is black; the menu bar's colour; the settings
// window's background (0.035, 0.05, 0.08) at 0.93 over the picture, and the frame timing
// window's at 0.65.
constexpr Rgb kGame{0, 0, 0};
constexpr Rgb kMenuBar{36, 36, 36};
constexpr Rgb kSettingsOverGame{8, 12, 19};
constexpr Rgb kFrameTimingOverGame{6, 8, 13};

// The settings window's place for the game's 800 x 600 window: (24, 54), min(W - 48, 1000) x
// min(H - 80, 780), so 752 x 520. Points just inside and just outside each edge, clear of the
// rounded corners, the title bar and the resize grip.
constexpr Point kInsideSettings[] = {{28, 300}, {771, 300}, {400, 570}, {756, 554}};
constexpr Point kOutsideSettings[] = {{21, 300}, {779, 300}, {400, 577}, {400, 51}};
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kMenuBarRows = 19;

// The game's picture changes from frame to frame (its start-up screens, a pulsing logo), so the
// pictures of two runs are compared at one retrace: both are lockstep runs held there.
constexpr std::uint64_t kComparedRetrace = 120;
// Backstops far past what a busy machine takes: the start-up to the compared retrace, a few
// frames for the overlay to answer.
constexpr auto kToTheHeldRetrace = std::chrono::minutes(5);
constexpr auto kOverlayAnswers = std::chrono::minutes(1);

// A window's picture read back at once, with its pixels looked up by point.
struct WindowPicture {
    std::vector<std::uint8_t> rgb;
    Rgb at(Point point) const {
        const std::size_t i = (static_cast<std::size_t>(point.y) * kWidth + static_cast<std::size_t>(point.x)) * 3;
        if (i + 3 > rgb.size()) return {-1, -1, -1};
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// The first row at or below `from` where two pictures differ, or -1.
int first_differing_row(const WindowPicture& a, const WindowPicture& b, int from) {
    for (int row = from; row < kHeight; ++row) {
        const auto begin = static_cast<std::ptrdiff_t>(std::size_t(row) * kWidth * 3);
        const auto end = begin + kWidth * 3;
        if (!std::equal(a.rgb.begin() + begin, a.rgb.begin() + end, b.rgb.begin() + begin)) return row;
    }
    return -1;
}

class OverlayScreen : public GameProgramTest {
protected:
    void start_game(const std::string& options_text, bool overlay = true) {
        const std::filesystem::path options = scratch_.write("options.json", options_text);
        std::vector<std::pair<std::string, std::string>> environment = {{"VELKOR_OPTIONS_CONFIG", options.string()}};
        if (overlay) environment.emplace_back("VELKOR_PORT_IMGUI", "1");
        game_ = start({synthetic_rom().string(), profile(), "play"}, environment);
        ASSERT_NE(game_, nullptr);
        ASSERT_TRUE(game_->wait_for(overlay ? "PORT_IMGUI_DRAW" : "RUNTIME_RENDERER_READY")) << game_->output();
        window_ = window_of_process(game_->id(), std::chrono::seconds(30));
        ASSERT_FALSE(window_.empty()) << game_->output();
        // The first frames after the window shows.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    void TearDown() override {
        if (game_ && HasFailure()) std::fprintf(stderr, "%s\n", game_->output().c_str());
    }

    void click(Point point) { click_in(window_, point.x, point.y); }
    void keys(const std::string& names) {
        press_keys(window_, names);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // Picks an item of a list as a player does: once the list is on the screen, and then waits
    // for it to close. A slow frame (the software renderer on a loaded machine) can take longer
    // than the pause between two clicks, and a list shows only a frame after it opens.
    void choose(Point combo, int index) {
        const Point item = combo_item(combo, index);
        const Rgb before = pixel(item);
        click(combo);
        settle_until([&] { return pixel(item) != before; });
        click(item);
        settle_until([&] { return pixel(item) == before; });
    }
    // Waits at most ten seconds for what the screen shows.
    static void settle_until(const std::function<bool()>& shown) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!shown() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    void type_into(Point field, const std::string& text) {
        click(field);
        keys("ctrl+a");
        type_text(text);
        keys("Return");
    }

    int records(const std::string& record) const {
        const std::string output = game_->output();
        int count = 0;
        for (std::size_t at = 0; (at = output.find(record, at)) != std::string::npos; at += record.size()) {
            if (at == 0 || output[at - 1] == '\n') ++count;
        }
        return count;
    }

    // Waits until the overlay has drawn a frame laid out for a `width` x `height` window at
    // `scale`: a click lands on the layout of the frame drawn before it, so one sent sooner after
    // a change of size or scale would hit where a control was.
    void wait_for_layout(int width, int height, const std::string& scale = "1.00") const {
        const std::string prefix = "PORT_IMGUI_LAYOUT: ";
        const std::string wanted =
            prefix + std::to_string(width) + " x " + std::to_string(height) + " at scale " + scale + "\n";
        EXPECT_TRUE(test_support::wait_until(
            [&] {
                const std::string output = game_->output();
                const std::size_t last = output.rfind("\n" + prefix);
                return last != std::string::npos && output.compare(last + 1, wanted.size(), wanted) == 0;
            },
            std::chrono::seconds(20)))
            << "the overlay was not laid out as " << wanted;
    }

    std::string options_text() const { return scratch_.read("options.json"); }
    nlohmann::json saved_options() const { return nlohmann::json::parse(options_text(), nullptr, false); }

    WindowGeometry geometry() const { return window_geometry(window_); }

    Rgb pixel(Point point) const { return window_pixel(window_, point, scratch_.path()); }

    // Starts a lockstep run held at kComparedRetrace and waits until it holds there with that
    // retrace's frame in its window.
    void start_held_game(bool overlay) {
        input_ = scratch_ / (overlay ? "overlay-input.txt" : "plain-input.txt");
        shot_ = scratch_ / (overlay ? "overlay-shot.png" : "plain-shot.png");
        write_input(kComparedRetrace);
        const std::filesystem::path options = scratch_.write("options.json", R"({"schema": 5})");
        std::vector<std::pair<std::string, std::string>> environment = {{"VELKOR_OPTIONS_CONFIG", options.string()},
                                                                        {"VELKOR_NATIVE_INPUT", input_.string()}};
        if (overlay) environment.emplace_back("VELKOR_PORT_IMGUI", "1");
        game_ = start({synthetic_rom().string(), profile(), "play"}, environment);
        ASSERT_NE(game_, nullptr);
        window_ = window_of_process(game_->id(), kToTheHeldRetrace);
        ASSERT_FALSE(window_.empty()) << "the game's window did not show";
        ASSERT_NO_FATAL_FAILURE(hold_at(kComparedRetrace));
    }

    // Lets the held run go on to `retrace`, and waits until it holds there and has read its
    // window's picture of that retrace back (the presented frame reaches the display server a
    // moment after the run has handed it over).
    void hold_at(std::uint64_t retrace) {
        write_input(retrace);
        const std::string held = "LOCKSTEP_HELD: retrace=" + std::to_string(retrace) + "\n";
        const std::string shot = "LOCKSTEP_SHOT: retrace=" + std::to_string(retrace) + " file=" + shot_.string() + "\n";
        ASSERT_TRUE(game_->wait_for(held, 1, kToTheHeldRetrace)) << "the run did not hold at retrace " << retrace;
        ASSERT_TRUE(game_->wait_for(shot, 1, kToTheHeldRetrace)) << "the run did not read retrace " << retrace;
        held_ = retrace;
    }

    // The run goes on freely, as a player's does.
    void let_go() { write_input(1'000'000'000); }

    WindowPicture picture() const { return {window_pixels(window_, scratch_.path())}; }

    // The window's picture once `shown` holds for it; a failure naming `awaited` when it has not
    // within the backstop.
    WindowPicture picture_showing(const std::function<bool(const WindowPicture&)>& shown, const std::string& awaited) {
        WindowPicture seen;
        EXPECT_TRUE(test_support::wait_until(
            [&] {
                seen = picture();
                return shown(seen);
            },
            kOverlayAnswers))
            << "the window did not show " << awaited;
        return seen;
    }

    std::unique_ptr<RunningProgram> game_;
    std::string window_;
    std::uint64_t held_ = 0;

private:
    // The scripted input: the run may go up to `retrace`, and its picture of it is asked for.
    void write_input(std::uint64_t retrace) const {
        const std::filesystem::path next = input_.string() + ".next";
        std::ofstream(next) << "until " << retrace << "\nshot " << retrace << " " << shot_.string() << "\n";
        std::filesystem::rename(next, input_);
    }

    std::filesystem::path input_;
    std::filesystem::path shot_;
};

struct SettingRow {
    const char* setting;
    std::function<void()> act;
    std::string record;        // a line the game prints in answer ("": none)
    nlohmann::json saved;      // keys the options file then holds; null: the file is unchanged
    WindowGeometry size = {};  // the window's size afterwards (0: not checked)
};

TEST_F(OverlayScreen, EverySettingActsInTheRunningGameAndIsSavedInTheOptionsFile) {
    ASSERT_NO_FATAL_FAILURE(start_game(R"({"schema": 5})"));
    const std::vector<SettingRow> rows = {
        // Lists are picked with the keyboard as a player does, the keys right behind the click
        // that opens the list: the first arrow walks from the list's chosen item (the render
        // resolution's third, the refresh rate's first), and Return picks.
        {"render resolution",
         [&] {
             keys("F2");
             click_then_press(window_, kRenderResolution.x, kRenderResolution.y, "Up Return");
             click(apply_and_save(600));
         },
         "PORT_LANTERN_CONFIG: resolutionMultiplier=2.0 windowScale=0 fullscreen=0 fillScreen=0",
         {{"resolution", 1}},
         {0, 0, 800, 600}},
        {"refresh rate",
         [&] {
             click_then_press(window_, kRefreshRate.x, kRefreshRate.y, "Down Down Return");
             click(apply_and_save(600));
         },
         "PORT_GRAPHICS_REQUEST_APPLIED",
         {{"refreshRate", 144}}},
        {"vsync",
         [&] {
             click(kVsync);
             click(apply_and_save(600));
         },
         "PORT_VSYNC_REQUEST: 0",
         {{"vsync", false}}},
        {"fill screen",
         [&] {
             click(kFillScreen);
             click(apply_and_save(600));
         },
         "PORT_LANTERN_CONFIG: resolutionMultiplier=2.0 windowScale=0 fullscreen=0 fillScreen=0",
         {{"fillFullscreen", false}}},
        // Without a window manager the X server keeps the window's size in fullscreen; the game's
        // own view of it is SDL's (the desktop's size).
        {"fullscreen", [&] { click(kFullscreen); },
         "PORT_LANTERN_CONFIG: resolutionMultiplier=2.0 windowScale=0 fullscreen=1 fillScreen=0",
         nlohmann::json::object()},
        // Saved at once, with every option as it stands: the window mode too.
        {"update check at start",
         [&] {
             click(kUpdatesTab);
             click(kUpdateAutoCheck);
         },
         "",
         {{"updateAutoCheck", true}, {"fullscreen", true}}},
        {"F11 back to a window",
         [&] {
             keys("F11");
             ASSERT_TRUE(
                 game_->wait_for("PORT_LANTERN_CONFIG: resolutionMultiplier=2.0 windowScale=0 fullscreen=0", 3));
             wait_for_layout(800, 600);
             click(apply_and_save(600));
         },
         "PORT_OPTIONS_SAVED",
         {{"fullscreen", false}},
         {0, 0, 800, 600}},
        {"custom size",
         [&] {
             click(kDisplayTab);
             type_into(kWindowWidth, "1000");
             type_into(kWindowHeight, "700");
             click(apply_and_save(600));
         },
         "PORT_WINDOW_RESOLUTION: 1000 x 700",
         {{"windowSize", 6}, {"windowWidth", 1000}, {"windowHeight", 700}},
         {0, 0, 1000, 700}},
        {"custom size clamped to the usable desktop less 24",
         [&] {
             type_into(kWindowWidth, "3840");
             type_into(kWindowHeight, "2160");
             click(apply_and_save(700));
         },
         "PORT_WINDOW_RESOLUTION: 1256 x 1000",
         {{"windowWidth", 3840}, {"windowHeight", 2160}},
         {0, 0, 1256, 1000}},
        {"custom width below 640 refused",
         [&] {
             type_into(kWindowWidth, "600");
             click(apply_and_save(1000));
             std::this_thread::sleep_for(std::chrono::seconds(1));
             type_into(kWindowWidth, "800");
         },
         "",
         nullptr,
         {0, 0, 1256, 1000}},
        {"window resolution preset",
         [&] {
             choose(kWindowResolution, 1);
             click(apply_and_save(1000));
         },
         "PORT_WINDOW_RESOLUTION: 1256 x 720",
         {{"windowSize", 1}},
         {0, 0, 1256, 720}},
        {"diagnostics",
         [&] {
             keys("F9");
             click(kShowFrameTiming);
             const int saves = records("PORT_OPTIONS_SAVED");
             click(apply_and_save(720));
             ASSERT_TRUE(game_->wait_for("PORT_OPTIONS_SAVED", saves + 1));
             // The frame timing window over the game's picture, with the overlay closed.
             keys("Escape");
             EXPECT_EQ(pixel({70, 104}), kFrameTimingOverGame);
         },
         "PORT_OPTIONS_SAVED",
         {{"diagnostics", true}}},
        {"accessory",
         [&] {
             keys("F8");
             choose(kAccessory, 1);
             click(apply_and_save(720));
         },
         "PORT_OPTIONS_SAVED",
         {{"controllerPaks", {1, 0, 0, 0}}}},
        {"interface scale",
         [&] {
             keys("F1");
             click(kInterfaceTab);
             // A click with Ctrl held turns the slider into a field to type the value in.
             click_in(window_, kInterfaceScale.x, kInterfaceScale.y, "ctrl");
             keys("ctrl+a");
             type_text("1.5");
             keys("Return");
             // The window's rows have grown with the scale.
             wait_for_layout(1256, 720, "1.50");
             click(apply_and_save(720, 42));
         },
         "PORT_OPTIONS_SAVED",
         {{"uiScale", 1.5}}},
    };
    for (const SettingRow& row : rows) {
        SCOPED_TRACE(row.setting);
        const std::string file_before = options_text();
        const int before = row.record.empty() ? 0 : records(row.record);
        const int saves_before = records("PORT_OPTIONS_SAVED");
        row.act();
        // A game that ended took its window with it: every later row would wait out its limits.
        const int ended = game_->wait(std::chrono::milliseconds(0));
        ASSERT_EQ(ended, -1) << "the game ended (status " << ended << ")";
        if (!row.record.empty()) {
            EXPECT_TRUE(game_->wait_for(row.record, before + 1, std::chrono::seconds(20)));
        }
        if (row.saved.is_null()) {
            EXPECT_EQ(options_text(), file_before);
            EXPECT_EQ(records("PORT_OPTIONS_SAVED"), saves_before);
        } else {
            // A change saved at once has no record line: the file is polled for it.
            nlohmann::json saved;
            test_support::wait_until(
                [&] {
                    saved = saved_options();
                    bool all = true;
                    for (const auto& [key, value] : row.saved.items())
                        all = all && saved.contains(key) && saved[key] == value;
                    return all;
                },
                std::chrono::seconds(20), std::chrono::milliseconds(200));
            for (const auto& [key, value] : row.saved.items()) EXPECT_EQ(saved[key], value) << key;
        }
        if (row.size.width != 0) {
            const WindowGeometry size = geometry();
            EXPECT_EQ(size.width, row.size.width);
            EXPECT_EQ(size.height, row.size.height);
            // The next row's clicks land on the layout for this size.
            wait_for_layout(row.size.width, row.size.height);
        }
    }
    // The menu bar has grown with the interface scale: one and a half 19-pixel rows.
    EXPECT_EQ(pixel({1246, 22}), kMenuBar);
    EXPECT_EQ(game_->end(), 0);
}

// A list opened by a click is walked with the arrow keys and picked with Space, the first
// arrow after it opens included, even when it comes before the list is drawn; what was picked
// is applied, saved and reaches the renderer.
TEST_F(OverlayScreen, AListOpenedByAClickIsWalkedWithTheArrowKeys) {
    ASSERT_NO_FATAL_FAILURE(start_game(R"({"schema": 5})"));
    keys("F2");
    struct Walk {
        const char* arrows;
        int resolution;
        const char* record;
    };
    // The list holds the render resolutions; the default (1x) is its third item.
    const Walk walks[] = {
        {"Up", 1, "PORT_LANTERN_CONFIG: resolutionMultiplier=2.0"},
        {"Down", 2, "PORT_LANTERN_CONFIG: resolutionMultiplier=1.0"},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.arrows);
        const int before = records(walk.record);
        // The arrow comes right behind the click, before the list has been drawn.
        click_then_press(window_, kRenderResolution.x, kRenderResolution.y, walk.arrows);
        keys("space");
        click(apply_and_save(600));
        EXPECT_TRUE(game_->wait_for(walk.record, before + 1, std::chrono::seconds(20)));
        auto saved_resolution = [&] {
            const nlohmann::json saved = saved_options();
            return saved.is_object() ? saved.value("resolution", -1) : -1;
        };
        for (int attempt = 0; attempt < 50 && saved_resolution() != walk.resolution; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(saved_resolution(), walk.resolution);
    }
    EXPECT_EQ(game_->end(), 0);
}

// Whether the picture has `colour` at every one of `points`.
bool all_at(const WindowPicture& picture, std::span<const Point> points, Rgb colour) {
    return std::all_of(points.begin(), points.end(), [&](Point point) { return picture.at(point) == colour; });
}

TEST_F(OverlayScreen, TheBarAndTheSettingsWindowCoverTheirRegionsOverTheGamesOwnPicture) {
    // Without the overlay: no bar, the game's picture alone, and F1 opens nothing in the frames
    // that follow it.
    ASSERT_NO_FATAL_FAILURE(start_held_game(false));
    const WindowPicture plain = picture();
    ASSERT_EQ(plain.rgb.size(), std::size_t{kWidth * kHeight * 3});
    EXPECT_EQ(plain.at({790, 5}), kGame);
    press_keys(window_, "F1");
    ASSERT_NO_FATAL_FAILURE(hold_at(held_ + 30));
    const WindowPicture after_f1 = picture();
    EXPECT_EQ(after_f1.at({790, 5}), kGame);
    EXPECT_EQ(after_f1.at({400, 300}), kGame);
    let_go();
    EXPECT_EQ(game_->end(), 0);
    EXPECT_EQ(game_->output().find("PORT_IMGUI"), std::string::npos);

    // With it, at the same retrace: the bar's rows past its last button (a border line at its top
    // and bottom), then below the bar the picture of the run without it.
    ASSERT_NO_FATAL_FAILURE(start_held_game(true));
    const WindowPicture closed = picture();
    ASSERT_EQ(closed.rgb.size(), plain.rgb.size());
    for (int row = 1; row + 1 < kMenuBarRows; ++row) EXPECT_EQ(closed.at({790, row}), kMenuBar) << row;
    EXPECT_NE(closed.at({790, 0}), kGame);
    EXPECT_NE(closed.at({790, kMenuBarRows - 1}), kGame);
    EXPECT_EQ(first_differing_row(closed, plain, kMenuBarRows + 1), -1) << "the pictures below the bar differ";

    let_go();
    for (const char* opening : {"F1 key", "menu bar button"}) {
        SCOPED_TRACE(opening);
        if (opening[0] == 'F') {
            press_keys(window_, "F1");
        } else {
            click(kMenuBarDisplay);
        }
        const WindowPicture open = picture_showing(
            [](const WindowPicture& shown) { return all_at(shown, kInsideSettings, kSettingsOverGame); },
            "the settings window");
        for (Point inside : kInsideSettings)
            EXPECT_EQ(open.at(inside), kSettingsOverGame) << inside.x << "," << inside.y;
        for (Point outside : kOutsideSettings) EXPECT_EQ(open.at(outside), kGame) << outside.x << "," << outside.y;
        press_keys(window_, "Escape");
        const WindowPicture shut =
            picture_showing([](const WindowPicture& shown) { return all_at(shown, kInsideSettings, kGame); },
                            "the game's picture where the settings window was");
        for (Point inside : kInsideSettings) EXPECT_EQ(shut.at(inside), kGame) << inside.x << "," << inside.y;
    }
    EXPECT_EQ(game_->end(), 0);
}

TEST_F(OverlayScreen, ADamagedFileIsKeptUntilTheFirstSaveAndAReaderOnlyEverSeesWholeFiles) {
    const std::string damaged = R"({ "schema": 5, "uiScale": "big" })";
    ASSERT_NO_FATAL_FAILURE(start_game(damaged));
    const std::filesystem::path options = scratch_ / "options.json";
    const std::string digest = standard_digest("sha256sum", options);
    EXPECT_NE(game_->output().find("Options file " + options.string() + " was not read ("), std::string::npos);
    keys("F2");
    EXPECT_EQ(standard_digest("sha256sum", options), digest);

    // A reader polls the file through the first save and many more.
    std::atomic<bool> reading{true};
    int whole = 0;
    std::vector<std::string> torn;
    std::thread reader([&] {
        while (reading.load()) {
            // Between moving the damaged file aside and the first save's rename there is none.
            if (!std::filesystem::exists(options)) continue;
            const std::string text = scratch_.read("options.json");
            const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
            if (text == damaged || (parsed.is_object() && parsed.value("schema", 0) == 5)) {
                ++whole;
            } else if (!text.empty() || std::filesystem::exists(options)) {
                torn.push_back(text);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const int saves = records("PORT_OPTIONS_SAVED");
    click(apply_and_save(kHeight));
    ASSERT_TRUE(game_->wait_for("PORT_OPTIONS_SAVED", saves + 1));
    EXPECT_EQ(standard_digest("sha256sum", scratch_ / "options.json.damaged"), digest);
    const Point apply = apply_and_save(kHeight);
    for (int save = 0; save < 20; ++save) click(apply);
    EXPECT_TRUE(game_->wait_for("PORT_OPTIONS_SAVED", saves + 16, std::chrono::seconds(30)));
    reading.store(false);
    reader.join();
    EXPECT_TRUE(torn.empty()) << torn.front();
    EXPECT_GT(whole, 50);

    const nlohmann::json saved = saved_options();
    EXPECT_EQ(saved["uiScale"], 1.0);
    EXPECT_EQ(saved["resolution"], 2);
    EXPECT_EQ(game_->end(), 0);
}

}  // namespace
}  // namespace test_support
