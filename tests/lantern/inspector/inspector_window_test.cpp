// The inspector in a real window under the virtual display, on the software GPU with the
// validation layer on: the moving-square frame is drawn by the application in developer mode,
// input is made at the X server (XTest) and what is on the screen is read back from it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "lantern/src/gpu/present_queue.h"
#include "lantern/src/gpu/workload_queue.h"
#include "lantern/src/inspector/inspector.h"
#include "lantern/src/texture/texture_cache.h"
#include "tests/support/moving_square_scene.h"
#include "tests/support/windowed_application.h"
#include "tests/support/x_test_input.h"

namespace Lantern {
namespace {

using namespace test_support::moving_square;

struct Rgb {
    int r, g, b;
};

class InspectorWindowTest : public test_support::WindowedApplicationFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openWindowForApplication("inspector", kWidth, kHeight));
        ASSERT_TRUE(input.connected());
    }

    // The application in developer mode on the moving square with its textured second pair; the
    // editor's window is placed below the square.
    void start() {
        const std::filesystem::path data = scratch.path() / "data";
        std::filesystem::create_directories(data);
        std::ofstream(data / "lantern-imgui.ini") << "[Window][Game editor]\nPos=0,170\nSize=320,70\nCollapsed=0\n";
        ApplicationOptions options;
        options.dataFolder = data;
        options.dataFolderInLocalAppData = false;
        options.configurationFileEnabled = false;
        ASSERT_NO_FATAL_FAILURE(startApplication(
            [](Application& app) {
                app.userConfiguration().developerMode = true;
                app.userConfiguration().resolution = Resolution::Original;
                app.userConfiguration().aspectRatio = AspectRatio::Original;
                app.userConfiguration().filtering = Filtering::Nearest;
                app.userConfiguration().antialiasing = Antialiasing::None;
                app.userConfiguration().idleWorkActive = false;
            },
            options));
        install(*application, rdram.data(), true);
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

    // Lets SDL read what the server sent; its event filter hands it to the application.
    void pump() {
        for (int i = 0; i < 20; ++i) {
            SDL_PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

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
        const std::size_t at = (std::size_t(y) * kWidth + std::size_t(x)) * 3;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }

    Inspector& inspector() { return *inside().inspector; }

    test_support::XTestInput input;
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

}  // namespace
}  // namespace Lantern
