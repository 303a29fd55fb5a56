// The inspector in a real window under the virtual display, on the software GPU with the
// validation layer on: the moving-square frame is drawn by the application in developer mode,
// input is made at the X server (XTest) and what is on the screen is read back from it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "lantern/src/gpu/queues/present_queue.h"
#include "lantern/src/gpu/queues/workload_queue.h"
#include "lantern/src/inspector/debugger_widgets.h"
#include "lantern/src/inspector/file_dialog.h"
#include "lantern/src/inspector/inspector.h"
#include "lantern/src/texture/texture_cache.h"
#include "tests/support/programs/backstop_wait.h"
#include "tests/support/programs/gtk_dialog_probe.h"
#include "tests/support/programs/x_test_input.h"
#include "tests/support/renderer/moving_square_scene.h"
#include "tests/support/renderer/windowed_application.h"

namespace Lantern {
namespace {

using namespace test_support::moving_square;

struct Rgb {
    int r, g, b;
};

// How a test starts the application.
struct Start {
    // The editor covers the game, for the tests that use its tree.
    bool wholeWindow = false;
    // Not 0: the frames between the game's are interpolated to this rate.
    std::uint32_t targetRate = 0;
    // The scene draws its perspective quad as well.
    bool perspectiveQuad = false;
};

class InspectorWindowTest : public test_support::WindowedApplicationFixture {
protected:
    void SetUp() override {
        // The file chooser lists and records recently used files under the user's data folder:
        // each test keeps its own, so that none lands in the user's list or in another test's
        // dialogs.
        const std::filesystem::path userData = scratch.path() / "user-data";
        std::filesystem::create_directories(userData);
        setenv("XDG_DATA_HOME", userData.c_str(), 1);
        ASSERT_NO_FATAL_FAILURE(openWindowForApplication("inspector", windowWidth, windowHeight));
        ASSERT_TRUE(input.connected());
    }

    // The application in developer mode on the moving square with its textured second pair; the
    // editor's window is placed below the square unless it covers the whole window.
    void start(Start how = {}) {
        const bool wholeWindow = how.wholeWindow;
        const std::uint32_t targetRate = how.targetRate;
        const std::filesystem::path data = scratch.path() / "data";
        std::filesystem::create_directories(data);
        std::ofstream(data / "lantern-imgui.ini")
            << (wholeWindow ? "[Window][Game editor]\nPos=0,0\nSize=" + std::to_string(windowWidth) + "," +
                                  std::to_string(windowHeight) + "\nCollapsed=0\n"
                            : std::string("[Window][Game editor]\nPos=0,170\nSize=320,70\nCollapsed=0\n"));
        ApplicationOptions options;
        options.dataFolder = data;
        options.dataFolderInLocalAppData = false;
        options.configurationFileEnabled = false;
        ASSERT_NO_FATAL_FAILURE(startApplication(
            [targetRate](Application& app) {
                if (targetRate != 0) {
                    app.userConfiguration().refreshRate = RefreshRate::Manual;
                    app.userConfiguration().refreshRateTarget = std::int32_t(targetRate);
                }
                app.userConfiguration().developerMode = true;
                app.userConfiguration().resolution = Resolution::Original;
                app.userConfiguration().aspectRatio = AspectRatio::Original;
                app.userConfiguration().filtering = Filtering::Nearest;
                app.userConfiguration().antialiasing = Antialiasing::None;
                app.userConfiguration().idleWorkActive = false;
            },
            options));
        if (targetRate != 0) holdTargetRate();
        install(*application, rdram.data(), {.texturedSecondPair = true, .perspectiveQuad = how.perspectiveQuad});
        moveSquare(rdram.data(), 0);
        showImage(kColorImage, 2);
        input.moveTo(300, 10);
        ASSERT_NO_FATAL_FAILURE(frame());
    }

    // One game frame: the display list as a graphics task, then a screen update with the VI's
    // line counter moved on, so that it is shown.
    void frame() {
        application->processDisplayLists(rdram.data(), kList, 0, true);
        inside().workloadQueue->waitForWorkloadId(inside().renderState->workloadCounter);
        inside().workloadQueue->waitForProcessingStep();
        vi[4] = (vi[4] + 1) & 0x3FF;
        const std::uint64_t before = inside().presentQueue->presentedFrames();
        application->updateScreen();
        ASSERT_TRUE(waitForPresentedFrames(before + 1));
        inside().presentQueue->syncWithPresentThread();
    }

    // A key pressed and released, each read by SDL before the next.
    void strike(const char* key) {
        input.focus(window);
        pump();
        input.keyDown(key);
        pump();
        input.keyUp(key);
        pump();
    }

    // A key held down while one frame is drawn, as a user's stroke lasts longer than a frame.
    void holdOverAFrame(const char* key) {
        input.focus(window);
        pump();
        input.keyDown(key);
        pump();
        ASSERT_NO_FATAL_FAILURE(frame());
        input.keyUp(key);
        pump();
    }

    // Left Alt held with the middle button dragged along row `y` from column `fromX` to `toX`,
    // a frame drawn at each step, as the camera reads the mouse once a frame.
    void altMiddleDrag(int fromX, int y, int toX) {
        input.moveTo(fromX, y);
        input.focus(window);
        pump();
        ASSERT_NO_FATAL_FAILURE(frame());
        input.keyDown("Alt_L");
        input.press(2);
        pump();
        ASSERT_NO_FATAL_FAILURE(frame());
        input.moveTo(toX, y);
        pump();
        ASSERT_NO_FATAL_FAILURE(frame());
        input.release(2);
        input.keyUp("Alt_L");
        pump();
        ASSERT_NO_FATAL_FAILURE(frame());
    }

    // Lets SDL read what the server sent; its event filter hands it to the application.
    void pump() { input.deliverTo(window); }

    void openInspector() {
        strike("F1");
        ASSERT_NE(application->inspectorLayer(), nullptr);
        ASSERT_NO_FATAL_FAILURE(frame());
        ASSERT_NO_FATAL_FAILURE(frame());
    }

    // Clicks the editor's tab of that name, where the last frame drew it.
    void clickTab(const char* name) {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        for (int i = 0; i < g.TabBars.GetMapSize(); ++i) {
            ImGuiTabBar* bar = g.TabBars.TryGetMapData(i);
            if (bar == nullptr) continue;
            for (const ImGuiTabItem& tab : bar->Tabs) {
                if (std::string(bar->GetTabName(&tab)) != name) continue;
                input.moveTo(int(bar->BarRect.Min.x + tab.Offset + tab.Width / 2), int(bar->BarRect.GetCenter().y));
                pump();
                input.click(1);
                pump();
                return;
            }
        }
        ADD_FAILURE() << "no tab " << name;
    }

    void openDebuggerTab() {
        ASSERT_NO_FATAL_FAILURE(openInspector());
        clickTab("Debugger");
        // The click is taken in one frame and the tab shown from the next.
        ASSERT_NO_FATAL_FAILURE(frame());
        ASSERT_NO_FATAL_FAILURE(frame());
        ASSERT_NE(debuggerChild(), nullptr);
    }

    // The debugger's child window when it was drawn in the last frame.
    ImGuiWindow* debuggerChild() {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        for (ImGuiWindow* window : g.Windows) {
            if (std::string(window->Name).rfind("Game editor/##debugger", 0) == 0 &&
                window->LastFrameActive == g.FrameCount) {
                return window;
            }
        }
        return nullptr;
    }

    Rgb pixel(const std::vector<std::uint8_t>& pixels, int x, int y) {
        const std::size_t at = (std::size_t(y) * windowWidth + std::size_t(x)) * 3;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }

    Inspector& inspector() { return *inside().inspector; }

    // The workload the editor shows.
    Workload& shown() {
        return *inside()
                    .workloadQueue->workloads[inside().renderState->lastWorkloadIndex % WorkloadQueue::WorkloadCount];
    }

    // The textured draw of the second image and its texture tile.
    const DrawCall& texturedDraw() { return shown().framebufferPairs.at(1).projections.at(0).drawCalls.at(1); }
    std::uint64_t texturedHash() { return shown().drawData.callTiles.at(texturedDraw().tileIndex).hash; }

    // The tree opened at the textured draw's texture tile, as a warning on it would open it.
    void openTexturedTile() {
        ASSERT_NO_FATAL_FAILURE(openDebuggerTab());
        DebuggerInspector& debugger = inspector().debugger;
        debugger.selectedFramebufferPair = 1;
        debugger.selectedProjection = 0;
        debugger.selectedDrawCall = 1;
        debugger.selectedTextureTile = std::int32_t(texturedDraw().tileIndex);
        debugger.selectionRequested = true;
        ASSERT_NO_FATAL_FAILURE(frame());
        ASSERT_NO_FATAL_FAILURE(frame());
        for (const char* button : {"Replace", "Copy hash", "Dump TMEM"}) {
            ASSERT_EQ(ImGuiDebuggerWidgets::lastPlaces().count(button), 1u) << button;
        }
    }

    // Scrolls the debugger until the button is in its visible part, as a user would.
    void bringIntoView(const std::string& label) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            ImGuiWindow* child = debuggerChild();
            ASSERT_NE(child, nullptr);
            const float y = ImGuiDebuggerWidgets::lastPlaces().at(label).y;
            const ImRect visible = child->InnerRect;
            if (y > visible.Min.y + 12 && y < visible.Max.y - 12) return;
            ImGui::SetScrollY(child, child->Scroll.y + y - visible.GetCenter().y);
            ASSERT_NO_FATAL_FAILURE(frame());
        }
        ADD_FAILURE() << label << " cannot be scrolled into view";
    }

    // Presses a button of the debugger where it was last drawn: down in one frame, up in the
    // next, where it acts. `dialog`, when given, answers the dialog the press opens, from a
    // thread of its own while this one waits in the dialog.
    void pressButton(const std::string& label, const std::function<void(test_support::XTestInput&)>& dialog = {}) {
        ASSERT_NO_FATAL_FAILURE(bringIntoView(label));
        const ImGuiDebuggerWidgets::Place place = ImGuiDebuggerWidgets::lastPlaces().at(label);
        input.moveTo(int(place.x), int(place.y));
        pump();
        input.click(1);
        pump();
        ASSERT_NO_FATAL_FAILURE(frame());
        std::thread answering;
        if (dialog) {
            answering = std::thread([&] {
                test_support::XTestInput user;
                dialog(user);
            });
        }
        frame();
        if (answering.joinable()) answering.join();
    }

    test_support::XTestInput input;
    // The game's image is shown fitted into the window: 1:1 here.
    std::uint32_t windowWidth = kWidth;
    std::uint32_t windowHeight = kHeight;
};

// The editor's tree is wider than the game's image: these tests show the image at twice its
// size, with the editor over all of it.
class InspectorTreeTest : public InspectorWindowTest {
protected:
    void SetUp() override {
        windowWidth = 2 * kWidth;
        windowHeight = 2 * kHeight;
        InspectorWindowTest::SetUp();
    }
};

bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

bool inSquare(int x, int y) {
    return x >= kSquareLeft && x < kSquareLeft + kSquareWidth && y >= kSquareTop && y < kSquareTop + kSquareHeight;
}

TEST_F(InspectorWindowTest, F1OpensTheInspectorAndF4PausesWhileTheGameGoesOn) {
    ASSERT_NO_FATAL_FAILURE(start());
    const std::vector<std::uint8_t> before = windowPixels();
    ASSERT_EQ(before.size(), std::size_t(kWidth) * kHeight * 3);
    EXPECT_TRUE(near(pixel(before, 160, 120), {255, 0, 0}, 8));

    ASSERT_NO_FATAL_FAILURE(openDebuggerTab());
    const std::vector<std::uint8_t> open = windowPixels();
    std::size_t editorPixels = 0;
    for (int y = 172; y < 238; ++y) {
        for (int x = 2; x < 318; ++x) editorPixels += !near(pixel(open, x, y), pixel(before, x, y), 0);
    }
    EXPECT_GT(editorPixels, 1000u) << "the editor's window is drawn over the game";
    EXPECT_TRUE(near(pixel(open, 160, 120), {255, 0, 0}, 8));

    // F4 held over a frame pauses; the same key flips the texture replacements as well unless
    // the editor wants the keyboard.
    const bool replacementsBefore = inside().textureCache->replacementsEnabled();
    const bool editorTakesKeys = ImGui::GetIO().WantCaptureKeyboard;
    input.moveTo(300, 10);
    ASSERT_NO_FATAL_FAILURE(holdOverAFrame("F4"));
    EXPECT_TRUE(inspector().debugger.paused);
    EXPECT_EQ(inside().textureCache->replacementsEnabled(), editorTakesKeys ? replacementsBefore : !replacementsBefore);

    // Display lists keep arriving: the game's task completes, the picture stays.
    const std::uint64_t lists = inside().renderState->displayListCounter;
    moveSquare(rdram.data(), 1);
    interrupts = 0;
    ASSERT_NO_FATAL_FAILURE(frame());
    EXPECT_EQ(interrupts & 0x21u, 0x21u);
    EXPECT_EQ(inside().renderState->displayListCounter, lists);
    const std::vector<std::uint8_t> paused = windowPixels();
    EXPECT_TRUE(near(pixel(paused, kSquareLeft + 2, 120), {255, 0, 0}, 8));
    EXPECT_FALSE(near(pixel(paused, kSquareLeft + kSquareWidth + 20, 120), {255, 0, 0}, 64));

    ASSERT_NO_FATAL_FAILURE(holdOverAFrame("F4"));  // still paused in this frame: F4 is read while drawing it
    EXPECT_FALSE(inspector().debugger.paused);
    ASSERT_NO_FATAL_FAILURE(frame());
    const std::vector<std::uint8_t> resumed = windowPixels();
    EXPECT_TRUE(near(pixel(resumed, kSquareLeft + kSquareWidth + 20, 120), {255, 0, 0}, 8)) << "moved by 40 pixels";
}

TEST_F(InspectorWindowTest, ARightClickListsTheSquareWhoseRowHighlightsItAndOpensTheTreeAtIt) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openInspector());
    const std::vector<std::uint8_t> before = windowPixels();

    input.moveTo(160, 100);
    pump();
    input.click(3);
    pump();
    ASSERT_NO_FATAL_FAILURE(frame());
    // The square (nearest), the second image's background (the third draw: depth 1 - 2 / 4) and
    // the first image's background (depth 1).
    EXPECT_EQ(inspector().debugger.pickedDrawCalls, (std::vector<PickedDrawCall>{{0, 1, 0}, {1, 0, 0}, {0, 0, 0}}));

    ASSERT_NO_FATAL_FAILURE(frame());  // the popup takes its size and place in its second frame
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ASSERT_EQ(g.OpenPopupStack.Size, 1);
    const ImGuiWindow* popup = g.OpenPopupStack[0].Window;
    ASSERT_NE(popup, nullptr);
    const ImRect popupRect = popup->Rect();
    const int rowX = int(popupRect.Min.x + g.Style.WindowPadding.x + 8);
    const int rowY = int(popupRect.Min.y + g.Style.WindowPadding.y + g.FontSize / 2);
    input.moveTo(rowX, rowY);
    pump();
    ASSERT_NO_FATAL_FAILURE(frame());
    const std::vector<std::uint8_t> hovered = windowPixels();
    std::size_t squarePixels = 0, wrong = 0;
    for (int y = 0; y < 165; ++y) {
        for (int x = 0; x < int(kWidth); ++x) {
            if (popupRect.Contains(ImVec2(float(x), float(y))) ||
                (x >= rowX - 12 && x <= rowX + 12 && y >= rowY - 20 && y <= rowY + 20)) {
                continue;  // the popup, and the cursor around the row
            }
            const Rgb seen = pixel(hovered, x, y);
            const bool right = inSquare(x, y) ? near(seen, {255, 0, 127}, 1) || near(seen, {255, 0, 128}, 1)
                                              : near(seen, pixel(before, x, y), 0);
            squarePixels += inSquare(x, y);
            if (!right && wrong++ < 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << seen.r << " " << seen.g << " " << seen.b;
            }
        }
    }
    EXPECT_GT(squarePixels, 500u);
    EXPECT_EQ(wrong, 0u);

    // A row is chosen when the button comes up over it (a frame with it down, one with it up);
    // the "Debugger" tab comes forward in the frame after, which opens the tree at the draw.
    input.click(1);
    pump();
    ASSERT_NO_FATAL_FAILURE(frame());
    ASSERT_NO_FATAL_FAILURE(frame());
    EXPECT_TRUE(inspector().debugger.selectionRequested);
    ASSERT_NO_FATAL_FAILURE(frame());
    const DebuggerInspector& debugger = inspector().debugger;
    EXPECT_EQ(debugger.selectedFramebufferPair, 0u);
    EXPECT_EQ(debugger.selectedProjection, 1u);
    EXPECT_EQ(debugger.selectedDrawCall, 0u);
    EXPECT_FALSE(debugger.selectionRequested);
    ImGuiWindow* child = debuggerChild();
    ASSERT_NE(child, nullptr) << "the Debugger tab was selected";
    // The call's header lies under its pair's and projection's ID scopes.
    const int pairIndex = 0, projectionIndex = 1, callIndex = 0;
    ImGuiID scope = ImHashData(&pairIndex, sizeof(int), child->ID);
    const ImGuiID pairHeader = ImHashStr("Framebuffers #0", 0, scope);
    scope = ImHashData(&projectionIndex, sizeof(int), scope);
    const ImGuiID projectionHeader = ImHashStr("Orthographic #1", 0, scope);
    scope = ImHashData(&callIndex, sizeof(int), scope);
    const ImGuiID callHeader = ImHashStr("Call #0", 0, scope);
    EXPECT_NE(child->StateStorage.GetInt(pairHeader, 0), 0);
    EXPECT_NE(child->StateStorage.GetInt(projectionHeader, 0), 0);
    EXPECT_NE(child->StateStorage.GetInt(callHeader, 0), 0);
    const int otherPair = 1;
    EXPECT_EQ(
        child->StateStorage.GetInt(ImHashStr("Framebuffers #1", 0, ImHashData(&otherPair, sizeof(int), child->ID)), 0),
        0);

    // "View Framebuffer" 1: the second pair's image is shown instead of the VI's.
    inspector().debugger.viewFramebufferIndex = 1;
    ASSERT_NO_FATAL_FAILURE(frame());
    ASSERT_NO_FATAL_FAILURE(frame());
    EXPECT_EQ(inspector().debugger.viewAddress, kSecondImage);
    const std::vector<std::uint8_t> second = windowPixels();
    EXPECT_TRUE(near(pixel(second, kTexturedLeft + 8, kTexturedTop + 8), {255, 255, 0}, 8));
    EXPECT_TRUE(near(pixel(second, 160, 120), {66, 66, 66}, 12));
}

TEST_F(InspectorWindowTest, LeftAltWithAMiddleDragOverTheGameTurnsTheFreeCameraByTheDraggedFraction) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openInspector());
    FreeCamera& camera = inspector().debugger.freeCamera;
    camera.enabled = true;
    camera.invViewMatrix = Matrix4::identity();
    ASSERT_NO_FATAL_FAILURE(altMiddleDrag(10, 100, 10 + int(kWidth) / 2));  // half the display: 2.5 radians of yaw
    const float c = std::cos(2.5f), s = std::sin(2.5f);
    const float expected[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_NEAR(camera.invViewMatrix.m[row][column], expected[row][column], 1e-5f) << row << "," << column;
        }
    }
    // Every workload recorded after carries the camera.
    ASSERT_NO_FATAL_FAILURE(frame());
    const DebuggerCamera& carried = shown().debuggerCamera;
    EXPECT_EQ(carried.enabled, 1);
    EXPECT_NEAR(carried.matrices[16 + 2], s, 1e-5f);
    EXPECT_EQ(std::memcmp(carried.matrices, camera.viewMatrix.m, sizeof(camera.viewMatrix.m)), 0);
}

// A box of pixels, [left, right) x [top, bottom).
struct PixelBox {
    double left, top, right, bottom;
};

// The game's perspective, as glm builds it: the scene's quad is drawn through the same one.
glm::mat4 quadProjection() {
    return glm::perspective(glm::half_pi<float>(), 4.0f / 3.0f, float(kQuadNear), float(kQuadFar));
}

// Where the perspective quad's corners land through `view`, by glm and the viewport's mapping.
PixelBox quadOnScreen(const glm::mat4& view) {
    PixelBox box{1e9, 1e9, -1e9, -1e9};
    for (const double x : {-1.0, 1.0}) {
        for (const double y : {-1.0, 1.0}) {
            const glm::vec4 corner(float(kQuadCentre[0] + x * kQuadHalfSide), float(kQuadCentre[1] + y * kQuadHalfSide),
                                   float(kQuadCentre[2]), 1.0f);
            const glm::vec4 clip = quadProjection() * view * corner;
            const double column = kWidth / 2.0 * (1.0 + clip.x / clip.w);
            const double row = kHeight / 2.0 * (1.0 - clip.y / clip.w);
            box = {std::min(box.left, column), std::min(box.top, row), std::max(box.right, column),
                   std::max(box.bottom, row)};
        }
    }
    return box;
}

bool green(const Rgb& c) { return c.g > 200 && c.r < 60 && c.b < 60; }

TEST_F(InspectorWindowTest, LeftAltWithAMiddleDragTurnsThePerspectiveQuadWhereTheCameraMathsPutItAndNothingElse) {
    // At 60 Hz for the game's 30 the frames are interpolated, where the free camera stands in for
    // the game's perspective.
    ASSERT_NO_FATAL_FAILURE(start({.targetRate = 60, .perspectiveQuad = true}));
    ASSERT_NO_FATAL_FAILURE(openInspector());
    // The green pixels above the editor, as a box.
    const auto quadSeen = [&](const std::vector<std::uint8_t>& pixels) {
        PixelBox box{1e9, 1e9, -1e9, -1e9};
        for (int y = 0; y < 165; ++y) {
            for (int x = 0; x < int(kWidth); ++x) {
                if (!green(pixel(pixels, x, y))) continue;
                box = {std::min(box.left, double(x)), std::min(box.top, double(y)), std::max(box.right, x + 1.0),
                       std::max(box.bottom, y + 1.0)};
            }
        }
        return box;
    };
    const auto expectBox = [](const PixelBox& seen, const PixelBox& predicted, const char* what) {
        SCOPED_TRACE(what);
        EXPECT_NEAR(seen.left, predicted.left, 2.0);
        EXPECT_NEAR(seen.top, predicted.top, 2.0);
        EXPECT_NEAR(seen.right, predicted.right, 2.0);
        EXPECT_NEAR(seen.bottom, predicted.bottom, 2.0);
    };
    const std::vector<std::uint8_t> before = windowPixels();
    const PixelBox untouched = quadOnScreen(glm::mat4(1.0f));
    expectBox(quadSeen(before), untouched, "the game's view");

    // The camera as the game's: no view of its own and the game's projection.
    FreeCamera& camera = inspector().debugger.freeCamera;
    camera.enabled = true;
    camera.viewMatrix = Matrix4::identity();
    camera.invViewMatrix = Matrix4::identity();
    const glm::mat4 projection = quadProjection();
    std::memcpy(camera.projMatrix.m, glm::value_ptr(projection), sizeof(camera.projMatrix.m));
    // A fortieth of the display to the left: -0.125 radians of yaw.
    ASSERT_NO_FATAL_FAILURE(altMiddleDrag(300, 120, 300 - 8));
    // The next workload carries the turned camera.
    ASSERT_NO_FATAL_FAILURE(frame());
    ASSERT_NO_FATAL_FAILURE(frame());
    const glm::mat4 view = glm::rotate(glm::mat4(1.0f), -8.0f / float(kWidth) * 5.0f, glm::vec3(0, 1, 0));
    const float* expectedView = glm::value_ptr(view);
    for (int i = 0; i < 16; ++i) ASSERT_NEAR((&camera.viewMatrix.m[0][0])[i], expectedView[i], 1e-5f) << i;

    const std::vector<std::uint8_t> after = windowPixels();
    const PixelBox turned = quadOnScreen(view);
    ASSERT_GT(turned.left - untouched.left, 15.0) << "the turn moves the quad well to the right";
    expectBox(quadSeen(after), turned, "the free camera's view");
    // The background and the square, drawn without perspective, stay as they were.
    std::size_t changed = 0;
    for (int y = 0; y < 165; ++y) {
        for (int x = 0; x < int(kWidth); ++x) {
            const auto nearQuad = [&](const PixelBox& box) {
                return x >= box.left - 2 && x < box.right + 2 && y >= box.top - 2 && y < box.bottom + 2;
            };
            if (nearQuad(untouched) || nearQuad(turned)) continue;
            const bool same = near(pixel(after, x, y), pixel(before, x, y), 0);
            if (!same && changed++ < 5) ADD_FAILURE() << "pixel " << x << "," << y << " changed";
        }
    }
    EXPECT_EQ(changed, 0u);
    EXPECT_TRUE(near(pixel(after, 160, 120), {255, 0, 0}, 8));
}

TEST_F(InspectorWindowTest, ViewDrawCallZeroDrawsOnlyTheFirstDraw) {
    ASSERT_NO_FATAL_FAILURE(start());
    inspector().debugger.viewDrawCallIndex = 0;
    ASSERT_NO_FATAL_FAILURE(frame());
    ASSERT_NO_FATAL_FAILURE(frame());
    const std::vector<std::uint8_t> pixels = windowPixels();
    const Rgb background = pixel(pixels, 10, 10);
    EXPECT_TRUE(near(background, {0, 0, 255}, 16));
    std::size_t other = 0;
    for (int y = 0; y < int(kHeight); ++y) {
        for (int x = 0; x < int(kWidth); ++x) other += !near(pixel(pixels, x, y), background, 0);
    }
    EXPECT_EQ(other, 0u);
    inspector().debugger.viewDrawCallIndex = -1;
    ASSERT_NO_FATAL_FAILURE(frame());
    ASSERT_NO_FATAL_FAILURE(frame());
    EXPECT_TRUE(near(pixel(windowPixels(), 160, 120), {255, 0, 0}, 8));
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// Every file under `folder`, one a line: where a dialog's answer went when it is not where the
// test typed it.
std::string filesUnder(const std::filesystem::path& folder) {
    std::string listing = "files under " + folder.string() + ":\n";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) listing += "  " + entry.path().string() + "\n";
    }
    return listing;
}

// A dialog answered as a user answers it: once it has the keyboard, a path typed into its
// location field and Return, or Escape to cancel. Each step waits on what the dialog shows it
// has taken (the keyboard, a field on the screen, the field's text), read in the dialog's own
// loop, and Return is pressed only once the field holds exactly the path: a busy machine only
// makes the waits longer, and a backstop on the host's clock only ends a wait the dialog never
// answers. A dialog that does not show is not waited for by the thread in it: Escape goes to
// whatever has the keyboard.
std::function<void(test_support::XTestInput&)> answer(const char* title, const std::string& path) {
    return [title, path](test_support::XTestInput& user) {
        using test_support::GtkDialogState;
        const auto state = [&] {
            return test_support::gtk_dialog_state(title, std::chrono::seconds(5)).value_or(GtkDialogState{});
        };
        // The state once `wanted` holds of it, once the dialog has closed, or at the backstop.
        const auto waitFor = [&](const std::function<bool(const GtkDialogState&)>& wanted,
                                 std::chrono::seconds backstop) {
            GtkDialogState seen;
            test_support::wait_until(
                [&] {
                    seen = state();
                    return wanted(seen) || !FileDialog::isOpen.load();
                },
                backstop);
            return seen;
        };
        const bool shown = user.focusWindowTitled(title, 30000);
        EXPECT_TRUE(shown) << "no dialog \"" << title << "\" showed";
        if (!shown) {
            user.tap("Escape");
            return;
        }
        GtkDialogState seen =
            waitFor([](const GtkDialogState& dialog) { return dialog.active; }, std::chrono::seconds(60));
        if (!seen.active) {
            ADD_FAILURE() << "the dialog did not take the keyboard in 60 s: " << seen.describe();
            user.tap("Escape");
            return;
        }
        if (path.empty()) {
            user.tap("Escape");
            return;
        }
        for (int attempt = 0; attempt < 3 && FileDialog::isOpen.load(); ++attempt) {
            // Control-L shows the location field of a dialog that opens on its list (and hides
            // it again where it is shown); keys sent before it is on the screen are lost.
            if (!state().entryFocused) {
                user.keyDown("Control_L");
                user.tap("l");
                user.keyUp("Control_L");
            }
            seen = waitFor([](const GtkDialogState& dialog) { return dialog.entryFocused; }, std::chrono::seconds(60));
            if (!seen.entryFocused) continue;
            user.keyDown("Control_L");
            user.tap("a");
            user.keyUp("Control_L");
            user.type(path);
            seen = waitFor([&](const GtkDialogState& dialog) { return dialog.entryText == path; },
                           std::chrono::seconds(30));
            if (seen.entryText != path) {
                std::fprintf(stderr, "the dialog's field took the path as \"%s\": typing it again\n",
                             seen.entryText.c_str());
                continue;
            }
            // The dialog takes the path only once it has read the folder the path names, which
            // nothing it shows tells: Return is pressed again while it still holds the path, a
            // second apart. A Return after the last reaches the inspector, which ignores it.
            for (int press = 0; press < 60 && FileDialog::isOpen.load() && seen.entryText == path; ++press) {
                user.tap("Return");
                std::this_thread::sleep_for(std::chrono::seconds(1));
                seen = state();
            }
        }
        if (FileDialog::isOpen.load()) {
            ADD_FAILURE() << "the dialog did not take the path: " << state().describe();
            user.tap("Escape");
        }
    };
}

TEST_F(InspectorTreeTest, DumpTmemSavesTheTilesBytesWhereTheUserTypesAndCancellingWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(start({.wholeWindow = true}));
    ASSERT_NO_FATAL_FAILURE(openTexturedTile());
    const std::optional<std::vector<std::uint8_t>> tmem = inside().textureCache->tmemBytes(texturedHash(), 0);
    ASSERT_TRUE(tmem);
    // The 16x16 texture of one colour fills the first 512 bytes of the tile's TMEM.
    ASSERT_GE(tmem->size(), 512u);
    for (std::size_t i = 0; i < 512; i += 2) {
        const std::uint16_t texel = std::uint16_t((*tmem)[i] << 8 | (*tmem)[i + 1]);
        ASSERT_TRUE(texel == kTextureColor || texel == std::uint16_t(kTextureColor << 8 | kTextureColor >> 8)) << i;
    }

    const std::filesystem::path cancelled = scratch.path() / "cancelled.bin";
    ASSERT_NO_FATAL_FAILURE(pressButton("Dump TMEM", answer("Save File", "")));
    EXPECT_FALSE(FileDialog::isOpen.load());
    EXPECT_FALSE(std::filesystem::exists(cancelled));
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
        EXPECT_NE(entry.path().extension(), ".bin") << entry.path();
    }

    const std::filesystem::path saved = scratch.path() / "tmem.bin";
    ASSERT_NO_FATAL_FAILURE(pressButton("Dump TMEM", answer("Save File", saved.string())));
    EXPECT_EQ(fileBytes(saved), *tmem) << filesUnder(scratch.path());
}

TEST_F(InspectorTreeTest, CopyHashPutsTheSixteenDigitsOnTheClipboard) {
    ASSERT_NO_FATAL_FAILURE(start({.wholeWindow = true}));
    ASSERT_NO_FATAL_FAILURE(openTexturedTile());
    ASSERT_NO_FATAL_FAILURE(pressButton("Copy hash"));
    // SDL owns the clipboard: it answers xclip's request while its events are pumped.
    std::future<std::string> pasted = std::async(std::launch::async, [] {
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(VELKOR_XCLIP " -o -selection clipboard", "r"), pclose);
        std::string text;
        char buffer[64];
        while (pipe != nullptr && std::fgets(buffer, sizeof(buffer), pipe.get()) != nullptr) text += buffer;
        return text;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pasted.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) {
        SDL_PumpEvents();
    }
    ASSERT_EQ(pasted.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    char expected[17];
    std::snprintf(expected, sizeof(expected), "%016llx", static_cast<unsigned long long>(texturedHash()));
    EXPECT_EQ(pasted.get(), expected);
}

TEST_F(InspectorTreeTest, ReplaceStoresAFileOfTheFolderPackAndTheImageShowsItButNotAFileBesideThePack) {
    // A folder pack whose database is of the current version, a cyan image inside it and a
    // magenta one in the folder that holds the pack.
    const std::filesystem::path pack = scratch.path() / "pack";
    std::filesystem::create_directories(pack / "sub");
    std::ofstream(pack / "lantern.json")
        << R"({"configuration": {"configurationVersion": 3, "hashVersion": 5}, "textures": []})";
    for (const auto& [colour, file] :
         {std::pair{"cyan", pack / "sub" / "cyan.png"}, std::pair{"magenta", scratch.path() / "beside.png"}}) {
        const std::string make = std::string(VELKOR_CONVERT) + " -size 16x16 xc:" + colour + " PNG32:" + file.string();
        ASSERT_EQ(std::system(make.c_str()), 0) << make;
    }
    ASSERT_NO_FATAL_FAILURE(start({.wholeWindow = true}));
    ASSERT_TRUE(application->loadPack(pack));
    ASSERT_NO_FATAL_FAILURE(openTexturedTile());
    const std::uint64_t hash = texturedHash();

    // The file beside the pack is handed over as "../beside.png"; the pack reads nothing outside
    // its folder, so nothing is stored.
    ASSERT_NO_FATAL_FAILURE(pressButton("Replace", answer("Open File", (scratch.path() / "beside.png").string())));
    EXPECT_FALSE(inside().textureCache->storedReplacement(hash));

    ASSERT_NO_FATAL_FAILURE(pressButton("Replace", answer("Open File", (pack / "sub" / "cyan.png").string())));
    const std::optional<ReplacementResolvedPath> stored = inside().textureCache->storedReplacement(hash);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->path, "sub/cyan.png");
    EXPECT_EQ(stored->operation, ReplacementOperation::Auto);
    EXPECT_EQ(stored->shift, ReplacementShift::None) << "a point-filtered draw passes no shift";

    // The second image shown (the debugger takes its address), then the editor out of the way:
    // the rectangle is cyan now, once the replacement is loaded.
    inspector().debugger.viewFramebufferIndex = 1;
    ASSERT_NO_FATAL_FAILURE(frame());
    EXPECT_EQ(inspector().debugger.viewAddress, kSecondImage);
    strike("F1");
    // The replacement's image is decoded on the cache's own threads, which a busy machine gives
    // little time: frames are drawn until the rectangle shows it, and only a generous backstop
    // on the host's clock ends the wait.
    Rgb seen{};
    const auto backstop = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!near(seen, {0, 255, 255}, 8) && std::chrono::steady_clock::now() < backstop) {
        inside().textureCache->waitForUploads();
        ASSERT_NO_FATAL_FAILURE(frame());
        seen = pixel(windowPixels(), 2 * (kTexturedLeft + 8), 2 * (kTexturedTop + 8));
    }
    EXPECT_TRUE(near(seen, {0, 255, 255}, 8))
        << "the replaced rectangle after 120 s of frames: " << seen.r << " " << seen.g << " " << seen.b;
}

}  // namespace
}  // namespace Lantern
