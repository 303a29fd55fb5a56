// The overlay's event filter as a table: which events it takes from the game, which it queues
// for the UI, and what its hotkeys ask of the host loop. Events are plain records here; the
// filter sees them exactly as the host loop hands them over.
#include "port/options/overlay_events.h"

#include <gtest/gtest.h>

#include "port/options/binding_capture.h"
#include "port/options/runtime_requests.h"

namespace {

using velkor::options::filter_sdl_event;
using velkor::options::runtime_requests;
using velkor::options::take_overlay_events;

// Only the scancode, the type and the repeat flag are filled in; the keycode stays zero, so a
// hotkey that works in these tests was recognised by its physical key and not by its letter.
SDL_Event key(Uint32 type, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

// Motion and button events keep their row in different members of the SDL_Event union, so the row
// is written through the member that belongs to the type. The column stays 0.
SDL_Event mouse(Uint32 type, int y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.y = y;
    } else {
        event.button.y = y;
    }
    return event;
}

// Every other field is zero, so a key event made here carries the unknown scancode and can be
// neither a hotkey nor Escape.
SDL_Event of_type(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

// The requests, the installed flag and the event queue outlive a single test, so each test begins
// and ends by putting the filter back to a known state.
class OverlayEvents : public testing::Test {
protected:
    void SetUp() override {
        velkor::options::reset_runtime_requests();
        velkor::options::set_overlay_installed(true);
        // Stored after the reset, so the reset cannot undo it. A height of 20 makes rows 0 to 19
        // the menu bar.
        runtime_requests().menu_bar_height.store(20);
        // The result is thrown away: events left in the queue would be counted by the size checks
        // below.
        take_overlay_events();
    }
    void TearDown() override {
        velkor::options::set_overlay_installed(false);
        take_overlay_events();
    }
};

TEST_F(OverlayEvents, NothingIsTakenWhileNotInstalled) {
    // Undoes what SetUp did, so the same F1 press that opens a page in the next test must pass
    // through untouched.
    velkor::options::set_overlay_installed(false);
    EXPECT_FALSE(filter_sdl_event(key(SDL_KEYDOWN, SDL_SCANCODE_F1)));
    EXPECT_FALSE(runtime_requests().overlay_open.load());
}

TEST_F(OverlayEvents, HotkeysOpenTheirPage) {
    struct Case {
        SDL_Scancode scancode;
        std::int32_t page;
    };
    for (const Case c : {Case{SDL_SCANCODE_F1, 0}, Case{SDL_SCANCODE_F2, 1}, Case{SDL_SCANCODE_F5, 4},
                         Case{SDL_SCANCODE_F8, 2}, Case{SDL_SCANCODE_F9, 3}}) {
        // Closed again before each key, so the open flag checked below was set by this key and not
        // by the one before.
        runtime_requests().overlay_open.store(false);
        EXPECT_TRUE(filter_sdl_event(key(SDL_KEYDOWN, c.scancode)));
        // The exchange reads the page and puts back -1, meaning no request. The check after the
        // loop relies on that to show that a repeat asks for no page.
        EXPECT_EQ(runtime_requests().page_request.exchange(-1), c.page);
        EXPECT_TRUE(runtime_requests().overlay_open.load());
    }
    // A held key's repeats are not hotkeys; closed, they reach the game.
    runtime_requests().overlay_open.store(false);
    EXPECT_FALSE(filter_sdl_event(key(SDL_KEYDOWN, SDL_SCANCODE_F1, true)));
    EXPECT_EQ(runtime_requests().page_request.load(), -1);
}

TEST_F(OverlayEvents, F11AsksForTheOtherWindowMode) {
    EXPECT_TRUE(filter_sdl_event(key(SDL_KEYDOWN, SDL_SCANCODE_F11)));
    // The window starts out not fullscreen, so the key asks for 1; once fullscreen_active is true
    // the same key asks for 0. The request follows the mode in force, not the last request.
    EXPECT_EQ(runtime_requests().fullscreen_request.exchange(-1), 1);
    runtime_requests().fullscreen_active.store(true);
    EXPECT_TRUE(filter_sdl_event(key(SDL_KEYDOWN, SDL_SCANCODE_F11)));
    EXPECT_EQ(runtime_requests().fullscreen_request.load(), 0);
}

TEST_F(OverlayEvents, WhileClosedOnlyTheMenuBarsMouseIsTaken) {
    struct Case {
        SDL_Event event;
        bool taken;
    };
    // Rows 19 and 20 are the two sides of the bar's lower edge, and -1 is above the window. Escape
    // has nothing to close here, so it is left to the game like any other key.
    const Case cases[] = {
        {mouse(SDL_MOUSEBUTTONDOWN, 0), true},     {mouse(SDL_MOUSEBUTTONDOWN, 19), true},
        {mouse(SDL_MOUSEBUTTONDOWN, 20), false},   {mouse(SDL_MOUSEBUTTONUP, 5), true},
        {mouse(SDL_MOUSEMOTION, 5), true},         {mouse(SDL_MOUSEMOTION, 400), false},
        {mouse(SDL_MOUSEBUTTONDOWN, -1), false},   {key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), false},
        {key(SDL_KEYDOWN, SDL_SCANCODE_A), false}, {of_type(SDL_MOUSEWHEEL), false},
    };
    for (const Case& c : cases) EXPECT_EQ(filter_sdl_event(c.event), c.taken) << c.event.type;
    // Four cases are taken, at rows 0, 19, 5 and 5, and just those are queued; an event left to
    // the game while closed is not also kept for the UI.
    EXPECT_EQ(take_overlay_events().size(), 4u);
    EXPECT_FALSE(runtime_requests().overlay_open.load());
}

// Taking an event and queuing it are separate decisions: a pad press returns false, so the game
// still gets it, yet it is queued as well.
TEST_F(OverlayEvents, WhileOpenTheUiTakesKeysAndMouseAndPadsAreSharedWithTheGame) {
    runtime_requests().overlay_open.store(true);
    struct Case {
        Uint32 type;
        bool taken;
    };
    const Case cases[] = {
        {SDL_KEYDOWN, true},
        {SDL_KEYUP, true},
        {SDL_TEXTINPUT, true},
        {SDL_MOUSEMOTION, true},
        {SDL_MOUSEWHEEL, true},
        {SDL_MOUSEBUTTONDOWN, true},
        {SDL_JOYAXISMOTION, false},
        {SDL_JOYHATMOTION, false},
        {SDL_JOYBUTTONDOWN, false},
        {SDL_CONTROLLERAXISMOTION, false},
        {SDL_CONTROLLERBUTTONDOWN, false},
        {SDL_JOYBUTTONUP, false},
        {SDL_WINDOWEVENT, false},
    };
    for (const Case& c : cases) {
        SDL_Event event = of_type(c.type);
        // Row 300 is far below the 20-row bar, so the mouse events are taken because the overlay
        // is open and not because of where the pointer is.
        event.motion.y = 300;
        EXPECT_EQ(filter_sdl_event(event), c.taken) << c.type;
    }
    // Everything but the pad release and the window event is queued for the UI or the capture.
    EXPECT_EQ(take_overlay_events().size(), 11u);
}

TEST_F(OverlayEvents, EscapeClosesTheOpenOverlay) {
    runtime_requests().overlay_open.store(true);
    EXPECT_TRUE(filter_sdl_event(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE)));
    EXPECT_FALSE(runtime_requests().overlay_open.load());
    // The Escape that closes the overlay is used up by the filter and never reaches the UI.
    EXPECT_TRUE(take_overlay_events().empty());
}

TEST_F(OverlayEvents, WhileACaptureRunsEscapeIsQueuedForItAndTheOverlayStaysOpen) {
    runtime_requests().overlay_open.store(true);
    velkor::input::DeviceSummary device;
    device.guid = std::string(32, 'c');
    velkor::options::start_capture(0, device);
    EXPECT_TRUE(filter_sdl_event(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE)));
    EXPECT_TRUE(runtime_requests().overlay_open.load());
    EXPECT_EQ(take_overlay_events().size(), 1u);
    // The capture is not part of what TearDown puts back, so it is ended here; left running, it
    // would change what Escape does in a later test.
    velkor::options::end_capture();
}

TEST_F(OverlayEvents, The257thQueuedEventIsDropped) {
    runtime_requests().overlay_open.store(true);
    // The filter returns true for all 300, including those that no longer fit: a full queue loses
    // events for the UI but does not let them through to the game.
    for (int i = 0; i < 300; ++i) EXPECT_TRUE(filter_sdl_event(of_type(SDL_MOUSEMOTION)));
    EXPECT_EQ(take_overlay_events().size(), velkor::options::kOverlayEventLimit);
    // The first call emptied the queue, so a second one finds nothing.
    EXPECT_TRUE(take_overlay_events().empty());
}

}  // namespace
