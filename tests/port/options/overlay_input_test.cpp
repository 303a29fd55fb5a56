// ImGui's input as the overlay feeds it from queued events, on a context of the test's own: a
// click or tap inside one frame still reaches ImGui as held for that frame and released after.
#include "port/options/overlay_input.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace {

using velkor::options::OverlayInput;

class OverlayInputTest : public testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        OverlayInput::configure(ImGui::GetIO());
    }
    void TearDown() override { ImGui::DestroyContext(); }

    void feed(Uint32 type, auto fill) {
        SDL_Event event{};
        event.type = type;
        fill(event);
        input_.feed(ImGui::GetIO(), event);
    }
    void button(Uint32 type, int x, int y) {
        feed(type, [&](SDL_Event& e) {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        });
    }
    void key(Uint32 type, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE) {
        feed(type, [&](SDL_Event& e) {
            e.key.keysym.scancode = scancode;
            e.key.keysym.mod = modifiers;
        });
    }

    OverlayInput input_;
};

TEST_F(OverlayInputTest, AClickWithinOneFrameIsDownForThatFrameOnly) {
    ImGuiIO& io = ImGui::GetIO();
    button(SDL_MOUSEBUTTONDOWN, 40, 7);
    button(SDL_MOUSEBUTTONUP, 40, 7);
    input_.apply(io);
    EXPECT_TRUE(io.MouseDown[0]);
    EXPECT_FLOAT_EQ(io.MousePos.x, 40.0f);
    EXPECT_FLOAT_EQ(io.MousePos.y, 7.0f);
    input_.apply(io);
    EXPECT_FALSE(io.MouseDown[0]);
}

TEST_F(OverlayInputTest, AHeldButtonStaysDownUntilReleased) {
    ImGuiIO& io = ImGui::GetIO();
    button(SDL_MOUSEBUTTONDOWN, 1, 1);
    input_.apply(io);
    input_.apply(io);
    EXPECT_TRUE(io.MouseDown[0]);
    button(SDL_MOUSEBUTTONUP, 1, 1);
    input_.apply(io);
    EXPECT_FALSE(io.MouseDown[0]);
}

TEST_F(OverlayInputTest, ATapOfANavigationKeyReachesItsMappedSlot) {
    ImGuiIO& io = ImGui::GetIO();
    key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    key(SDL_KEYUP, SDL_SCANCODE_SPACE);
    input_.apply(io);
    EXPECT_TRUE(io.KeysDown[io.KeyMap[ImGuiKey_Space]]);
    input_.apply(io);
    EXPECT_FALSE(io.KeysDown[io.KeyMap[ImGuiKey_Space]]);
    EXPECT_EQ(io.KeyMap[ImGuiKey_DownArrow], SDL_SCANCODE_DOWN);
}

// A slow frame (the software renderer under load) can take a whole Ctrl+A, released keys and
// all: ImGui must still see Ctrl with the A, or select-all in a field becomes a typed letter.
TEST_F(OverlayInputTest, AChordWithinOneFrameKeepsItsModifierForThatFrameOnly) {
    ImGuiIO& io = ImGui::GetIO();
    key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LCTRL);
    key(SDL_KEYUP, SDL_SCANCODE_A, KMOD_LCTRL);
    key(SDL_KEYUP, SDL_SCANCODE_LCTRL, KMOD_NONE);
    input_.apply(io);
    EXPECT_TRUE(io.KeysDown[io.KeyMap[ImGuiKey_A]]);
    EXPECT_TRUE(io.KeyCtrl);
    input_.apply(io);
    EXPECT_FALSE(io.KeysDown[io.KeyMap[ImGuiKey_A]]);
    EXPECT_FALSE(io.KeyCtrl);
    // A modifier held on its own stays on.
    key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    input_.apply(io);
    input_.apply(io);
    EXPECT_TRUE(io.KeyShift);
}

TEST_F(OverlayInputTest, WheelAndTextAreQueuedForTheNextFrame) {
    ImGuiIO& io = ImGui::GetIO();
    feed(SDL_MOUSEWHEEL, [](SDL_Event& e) { e.wheel.y = -2; });
    feed(SDL_TEXTINPUT, [](SDL_Event& e) { std::snprintf(e.text.text, sizeof(e.text.text), "%s", "a\xC3\xA9"); });
    EXPECT_FLOAT_EQ(io.MouseWheel, -2.0f);
    ASSERT_EQ(io.InputQueueCharacters.Size, 2);
    EXPECT_EQ(io.InputQueueCharacters[1], 0xE9);
}

}  // namespace
