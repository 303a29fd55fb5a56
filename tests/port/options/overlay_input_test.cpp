// ImGui's input as the overlay feeds it from queued events, on a context of the test's own: a
// click or tap inside one frame still reaches ImGui as held for that frame and released after,
// and a click reaches it only once a frame has shown the pointer at its place.
#include "port/options/overlay_input.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <cstdio>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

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
    feed(SDL_MOUSEMOTION, [](SDL_Event& e) {
        e.motion.x = 40;
        e.motion.y = 7;
    });
    input_.apply(io);
    button(SDL_MOUSEBUTTONDOWN, 40, 7);
    button(SDL_MOUSEBUTTONUP, 40, 7);
    input_.apply(io);
    EXPECT_TRUE(io.MouseDown[0]);
    EXPECT_FLOAT_EQ(io.MousePos.x, 40.0f);
    EXPECT_FLOAT_EQ(io.MousePos.y, 7.0f);
    input_.apply(io);
    EXPECT_FALSE(io.MouseDown[0]);
}

// The press that moves the pointer is held back: that frame shows the pointer at its place with
// the button up, the next one the button down.
TEST_F(OverlayInputTest, APressWhereThePointerWasNotShownIsDownOneFrameLater) {
    ImGuiIO& io = ImGui::GetIO();
    button(SDL_MOUSEBUTTONDOWN, 40, 7);
    input_.apply(io);
    EXPECT_FALSE(io.MouseDown[0]);
    EXPECT_FLOAT_EQ(io.MousePos.x, 40.0f);
    EXPECT_FLOAT_EQ(io.MousePos.y, 7.0f);
    input_.apply(io);
    EXPECT_TRUE(io.MouseDown[0]);
    input_.apply(io);
    EXPECT_TRUE(io.MouseDown[0]);
}

TEST_F(OverlayInputTest, AHeldButtonStaysDownUntilReleased) {
    ImGuiIO& io = ImGui::GetIO();
    button(SDL_MOUSEBUTTONDOWN, 1, 1);
    input_.apply(io);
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

// What ImGui sees in each frame when a slow frame gathers a burst of events: the overlay's
// draw hook lets each frame take events while `takes` allows and keeps the rest, in order.
struct FrameSeen {
    bool left = false;
    float x = 0;
    float y = 0;
    bool down_arrow = false;
    bool a = false;
    bool ctrl = false;
    bool enter = false;
    std::string text;
    bool operator==(const FrameSeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FrameSeen& f) {
    return out << "{left " << f.left << " at " << f.x << "," << f.y << " down " << f.down_arrow << " a " << f.a
               << " ctrl " << f.ctrl << " enter " << f.enter << " text '" << f.text << "'}";
}

FrameSeen clicked_at(float x, float y) {
    FrameSeen seen;
    seen.left = true;
    seen.x = x;
    seen.y = y;
    return seen;
}
FrameSeen released_at(float x, float y) {
    FrameSeen seen = clicked_at(x, y);
    seen.left = false;
    return seen;
}
// The pointer at a place, no button down: what a frame shows before a press there.
FrameSeen pointer_at(float x, float y) { return released_at(x, y); }
FrameSeen holding(bool FrameSeen::*key) {
    FrameSeen seen;
    seen.*key = true;
    return seen;
}
FrameSeen arrow_at(float x, float y) {
    FrameSeen seen = holding(&FrameSeen::down_arrow);
    seen.x = x;
    seen.y = y;
    return seen;
}
FrameSeen select_all() {
    FrameSeen seen = holding(&FrameSeen::a);
    seen.ctrl = true;
    return seen;
}
FrameSeen typed(const char* text) {
    FrameSeen seen;
    seen.text = text;
    return seen;
}

SDL_Event button_event(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event motion_event(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event key_event(Uint32 type, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = modifiers;
    return e;
}
SDL_Event text_event(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof(e.text.text), "%s", text);
    return e;
}

TEST_F(OverlayInputTest, ABurstInOneSlowFrameIsShownOverFramesInThePlayersOrder) {
    ImGuiIO& io = ImGui::GetIO();
    auto frames_seen = [&](const std::vector<SDL_Event>& burst) {
        std::deque<SDL_Event> waiting(burst.begin(), burst.end());
        std::vector<FrameSeen> frames;
        while (!waiting.empty()) {
            while (!waiting.empty() && input_.takes(waiting.front())) {
                input_.feed(io, waiting.front());
                waiting.pop_front();
            }
            input_.apply(io);
            FrameSeen seen{io.MouseDown[0],
                           io.MousePos.x,
                           io.MousePos.y,
                           io.KeysDown[SDL_SCANCODE_DOWN],
                           io.KeysDown[SDL_SCANCODE_A],
                           io.KeyCtrl,
                           io.KeysDown[SDL_SCANCODE_RETURN],
                           ""};
            for (ImWchar c : io.InputQueueCharacters) seen.text += static_cast<char>(c);
            io.InputQueueCharacters.resize(0);
            frames.push_back(seen);
        }
        input_.apply(io);
        return frames;
    };
    struct Case {
        const char* name;
        std::vector<SDL_Event> burst;
        std::vector<FrameSeen> frames;
    };
    const Case cases[] = {
        {"a click on a list, then a click on one of its items",
         {button_event(SDL_MOUSEBUTTONDOWN, 300, 130), button_event(SDL_MOUSEBUTTONUP, 300, 130),
          motion_event(300, 171), button_event(SDL_MOUSEBUTTONDOWN, 300, 171),
          button_event(SDL_MOUSEBUTTONUP, 300, 171)},
         {pointer_at(300, 130), clicked_at(300, 130), released_at(300, 130), pointer_at(300, 171), clicked_at(300, 171),
          released_at(300, 171)}},
        // A tab takes a press only when the pointer was over it the frame before.
        {"a move onto a tab and a quick click on it",
         {motion_event(60, 90), button_event(SDL_MOUSEBUTTONDOWN, 60, 90), button_event(SDL_MOUSEBUTTONUP, 60, 90)},
         {pointer_at(60, 90), clicked_at(60, 90), released_at(60, 90)}},
        {"a click on a list, then an arrow key to walk it once the list was drawn",
         {button_event(SDL_MOUSEBUTTONDOWN, 300, 130), button_event(SDL_MOUSEBUTTONUP, 300, 130),
          key_event(SDL_KEYDOWN, SDL_SCANCODE_DOWN), key_event(SDL_KEYUP, SDL_SCANCODE_DOWN)},
         {pointer_at(300, 130), clicked_at(300, 130), released_at(300, 130), released_at(300, 130),
          arrow_at(300, 130)}},
        // Up for a frame between the taps: down in two frames running is one press to ImGui.
        {"an arrow key tapped twice",
         {key_event(SDL_KEYDOWN, SDL_SCANCODE_DOWN), key_event(SDL_KEYUP, SDL_SCANCODE_DOWN),
          key_event(SDL_KEYDOWN, SDL_SCANCODE_DOWN), key_event(SDL_KEYUP, SDL_SCANCODE_DOWN)},
         {holding(&FrameSeen::down_arrow), FrameSeen{}, holding(&FrameSeen::down_arrow)}},
        {"Ctrl+A, then the digits typed over the selection, then Return",
         {key_event(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL), key_event(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LCTRL),
          key_event(SDL_KEYUP, SDL_SCANCODE_A, KMOD_LCTRL), key_event(SDL_KEYUP, SDL_SCANCODE_LCTRL),
          key_event(SDL_KEYDOWN, SDL_SCANCODE_3), text_event("3"), key_event(SDL_KEYUP, SDL_SCANCODE_3),
          key_event(SDL_KEYDOWN, SDL_SCANCODE_8), text_event("8"), key_event(SDL_KEYUP, SDL_SCANCODE_8),
          key_event(SDL_KEYDOWN, SDL_SCANCODE_RETURN), key_event(SDL_KEYUP, SDL_SCANCODE_RETURN)},
         {select_all(), typed("38"), holding(&FrameSeen::enter)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        io.MousePos = ImVec2(0, 0);
        std::vector<FrameSeen> expected = c.frames;
        // Keyboard cases leave the pointer where it was.
        EXPECT_EQ(frames_seen(c.burst), expected);
    }
}

TEST_F(OverlayInputTest, WheelAndTextAreQueuedForTheNextFrame) {
    ImGuiIO& io = ImGui::GetIO();
    feed(SDL_MOUSEWHEEL, [](SDL_Event& e) { e.wheel.y = -2; });
    feed(SDL_TEXTINPUT, [](SDL_Event& e) { std::snprintf(e.text.text, sizeof(e.text.text), "%s", "a\xC3\xA9"); });
    EXPECT_FLOAT_EQ(io.MouseWheel, -2.0f);
    ASSERT_EQ(io.InputQueueCharacters.Size, 2);
    EXPECT_EQ(io.InputQueueCharacters[1], 0xE9);
}

// A real ImGui settings window, fed the way the draw hook feeds it: the events that reach the
// overlay before a frame join it while `takes` allows, the rest wait in order. A test's window
// draws its own content.
class OverlayWindowTest : public OverlayInputTest {
protected:
    void SetUp() override {
        OverlayInputTest::SetUp();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800.0f, 600.0f);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }

    virtual void draw() = 0;

    void frame(const std::vector<SDL_Event>& arriving = {}) {
        ImGuiIO& io = ImGui::GetIO();
        waiting_.insert(waiting_.end(), arriving.begin(), arriving.end());
        while (!waiting_.empty() && input_.takes(waiting_.front())) {
            input_.feed(io, waiting_.front());
            waiting_.pop_front();
        }
        input_.apply(io);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(24.0f, 54.0f));
        ImGui::SetNextWindowSize(ImVec2(700.0f, 500.0f));
        ImGui::Begin("Velkor settings");
        draw();
        ImGui::End();
        after_the_window();
        ImGui::Render();
    }
    // What a test reads once its window has ended, before the frame is rendered.
    virtual void after_the_window() {}

    std::deque<SDL_Event> waiting_;
};

// A list and a number field in the settings window.
class OverlayListTest : public OverlayWindowTest {
protected:
    void SetUp() override {
        OverlayWindowTest::SetUp();
        ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        frame();
    }

    void draw() override {
        static const char* const kItems[] = {"Original", "Original 2x", "Window scale"};
        ImGui::SetNextItemWidth(400.0f);
        ImGui::Combo("Render resolution", &choice_, kItems, IM_ARRAYSIZE(kItems));
        list_ = centre_of_item();
        ImGui::InputInt("Window width", &width_, 10, 100);
        field_ = centre_of_item();
        field_editing_ = ImGui::IsItemActive();
    }
    void after_the_window() override { list_open_ = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    static SDL_Point centre_of_item() {
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        return {static_cast<int>((min.x + max.x) / 2.0f), static_cast<int>((min.y + max.y) / 2.0f)};
    }
    static std::vector<SDL_Event> click_at(SDL_Point at) {
        return {motion_event(at.x, at.y), button_event(SDL_MOUSEBUTTONDOWN, at.x, at.y),
                button_event(SDL_MOUSEBUTTONUP, at.x, at.y)};
    }
    static std::vector<SDL_Event> taps(const std::vector<SDL_Scancode>& keys) {
        std::vector<SDL_Event> events;
        for (SDL_Scancode key : keys) {
            events.push_back(key_event(SDL_KEYDOWN, key));
            events.push_back(key_event(SDL_KEYUP, key));
        }
        return events;
    }

    int choice_ = 2;
    int width_ = 640;
    SDL_Point list_{};
    SDL_Point field_{};
    bool list_open_ = false;
    bool field_editing_ = false;
};

// The first arrow walks from the item the list had chosen however soon after the click it comes:
// in the click's own slow frame, on the frame the list opens, or once the list is on the screen.
// Return then picks the item the keyboard is on and closes the list, even in the same frame as
// the arrows before it.
TEST_F(OverlayListTest, AListOpenedByAClickIsWalkedFromItsChosenItemAndPickedWithReturn) {
    constexpr SDL_Scancode kUp = SDL_SCANCODE_UP;
    constexpr SDL_Scancode kDown = SDL_SCANCODE_DOWN;
    constexpr SDL_Scancode kReturn = SDL_SCANCODE_RETURN;
    struct Case {
        const char* name;
        int chosen;
        std::vector<SDL_Scancode> keys;
        int frames_after_click;  // before the keys reach the overlay
        int picked;
    };
    const Case cases[] = {
        {"Up in the click's own frame", 2, {kUp, kReturn}, 0, 1},
        {"Up from the middle in the click's own frame", 1, {kUp, kReturn}, 0, 0},
        {"Down in the click's own frame", 1, {kDown, kReturn}, 0, 2},
        {"Up on the frame the list opens", 2, {kUp, kReturn}, 1, 1},
        {"Up once the list is drawn", 1, {kUp, kReturn}, 4, 0},
        {"Up tapped twice", 2, {kUp, kUp, kReturn}, 4, 0},
        {"Down tapped twice in the click's own frame", 0, {kDown, kDown, kReturn}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choice_ = c.chosen;
        std::vector<SDL_Event> burst = click_at(list_);
        if (c.frames_after_click == 0) {
            const std::vector<SDL_Event> keys = taps(c.keys);
            burst.insert(burst.end(), keys.begin(), keys.end());
        }
        frame(burst);
        if (c.frames_after_click > 0) {
            frames(c.frames_after_click - 1);
            frame(taps(c.keys));
        }
        frames(8);
        ASSERT_FALSE(list_open_);
        EXPECT_EQ(choice_, c.picked);
    }
}

// Return picks only what is not being edited: in a number field it ends the editing, keeps the
// number typed and leaves the field closed.
TEST_F(OverlayListTest, ReturnInANumberFieldEndsTheEditingAndPicksNothing) {
    std::vector<SDL_Event> typing = click_at(field_);
    typing.push_back(key_event(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL));
    typing.push_back(key_event(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LCTRL));
    typing.push_back(key_event(SDL_KEYUP, SDL_SCANCODE_A, KMOD_LCTRL));
    typing.push_back(key_event(SDL_KEYUP, SDL_SCANCODE_LCTRL));
    for (const char* digit : {"7", "2", "0"}) typing.push_back(text_event(digit));
    frame(typing);
    frames(8);
    ASSERT_TRUE(field_editing_);
    frame(taps({SDL_SCANCODE_RETURN}));
    frames(4);
    EXPECT_FALSE(field_editing_);
    EXPECT_EQ(width_, 720);
    EXPECT_FALSE(list_open_);
    EXPECT_EQ(choice_, 2);
}

// A real ImGui tab bar in a settings window, fed the way the draw hook feeds it. A tab takes a
// press only when the pointer was over it in the frame before; a slow frame can gather the move
// onto a tab and the whole click on it.
class OverlayTabsTest : public OverlayWindowTest {
protected:
    void SetUp() override {
        OverlayWindowTest::SetUp();
        // A tab bar lays its tabs out in the frame after it first shows.
        frame();
        frame();
    }

    void draw() override {
        if (ImGui::BeginTabBar("Velkor categories")) {
            for (int tab = 0; tab < kTabs; ++tab) {
                const bool shown = ImGui::BeginTabItem(kTabNames[tab]);
                tabs_[tab] = SDL_Point{static_cast<int>((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2),
                                       static_cast<int>((ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2)};
                if (shown) {
                    page_ = tab;
                    ImGui::EndTabItem();
                }
            }
            ImGui::EndTabBar();
        }
    }

    static constexpr int kTabs = 3;
    static constexpr const char* kTabNames[kTabs] = {"Interface", "Display", "Controllers"};
    std::array<SDL_Point, kTabs> tabs_{};
    int page_ = -1;
};

TEST_F(OverlayTabsTest, AQuickClickInOneFrameWithTheMoveOntoTheTabSwitchesThePage) {
    struct Case {
        const char* name;
        bool from_another_tab;  // else from below the tab bar
    };
    const Case cases[] = {{"from another tab", true}, {"from below the tab bar", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(page_, 0);
        const SDL_Point first = tabs_[0];
        const SDL_Point before = c.from_another_tab ? first : SDL_Point{first.x, 300};
        frame({motion_event(before.x, before.y)});
        frame();
        const SDL_Point target = tabs_[2];
        frame({motion_event(target.x, target.y), button_event(SDL_MOUSEBUTTONDOWN, target.x, target.y),
               button_event(SDL_MOUSEBUTTONUP, target.x, target.y)});
        for (int i = 0; i < 4; ++i) frame();
        EXPECT_EQ(page_, 2);
        // Back to the first tab for the next case, one event a frame.
        for (const SDL_Event& event :
             {motion_event(first.x, first.y), button_event(SDL_MOUSEBUTTONDOWN, first.x, first.y),
              button_event(SDL_MOUSEBUTTONUP, first.x, first.y)}) {
            frame({event});
        }
        for (int i = 0; i < 4; ++i) frame();
    }
}

}  // namespace
