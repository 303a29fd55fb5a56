// The keyboard port, with key and window events pushed into SDL's queue and drained by the
// real host event loop: once straight into the keyboard port (no input system yet), once
// through the input system. The same scripts run both ways.
#include "port/input/keyboard_input.h"

#include <gtest/gtest.h>

#include <memory>

#include "port/host_event_loop.h"
#include "port/input/input_system.h"
#include "tests/port/input/input_devices_fixture.h"
#include "tests/port/input/sdl_test_support.h"

namespace {

using namespace velkor::input;
using velkor::keyboard::process_keyboard;

// Builds a complete SDL key event, with state, repeat flag, scancode and the keycode the current
// layout gives it, and queues it. Nothing reaches the keyboard port until the host loop runs.
// SDL_PushEvent returns 1 when the event was queued. A failed ASSERT_EQ returns only from this
// helper, so the calling test is marked failed but carries on.
void push_key(Uint32 type, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void push_focus_lost() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// One reading of the port in the terms of the scripts. The defaulted comparison covers all three
// fields, so a stray button fails a stick check and the other way round.
struct Seen {
    std::uint16_t buttons = 0;
    int x = 0;
    int y = 0;
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Seen.
// std::dec puts the stream back after the buttons, or x and y would be printed in hexadecimal.
void PrintTo(const Seen& seen, std::ostream* out) {
    *out << "buttons 0x" << std::hex << seen.buttons << std::dec << " x " << seen.x << " y " << seen.y;
}

constexpr Seen kIdle{};
// The reading while the Z key is down: Z stands for the A button, 0x8000.
constexpr Seen kA{0x8000, 0, 0};

// Queueing an event, draining the queue and reading the port are separate acts, so a script
// decides which events fall into the same pass of the host loop and how many reads follow it.
enum class Act { down, up, repeat, focus_lost, loop, expect };

// `key` matters only to down, up and repeat, and `seen` only to expect; the other acts leave them
// at their defaults.
struct Step {
    Act act;
    SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
    Seen seen{};
};

Step down(SDL_Scancode key) { return {Act::down, key}; }
Step up(SDL_Scancode key) { return {Act::up, key}; }
Step repeat(SDL_Scancode key) { return {Act::repeat, key}; }
Step focus_lost() { return {Act::focus_lost}; }
Step loop() { return {Act::loop}; }
Step expect(Seen seen) { return {Act::expect, SDL_SCANCODE_UNKNOWN, seen}; }

struct Script {
    const char* name;
    std::vector<Step> steps;
};

// Each expect takes one sample, so the number and order of expects matter as much as their values.
// For example, with Right held, x is 1. Left going down and up inside one pass is kept as a tap
// and joins Right for one sample, 1 - 1 = 0, and the next sample is back at 1.
std::vector<Script> scripts() {
    const SDL_Scancode Z = SDL_SCANCODE_Z, X = SDL_SCANCODE_X, RIGHT = SDL_SCANCODE_RIGHT, LEFT = SDL_SCANCODE_LEFT,
                       UP = SDL_SCANCODE_UP, DOWN = SDL_SCANCODE_DOWN;
    return {
        {"a tap shows in exactly one sample", {down(Z), up(Z), loop(), expect(kA), expect(kIdle), expect(kIdle)}},
        {"a held key shows while held and queues nothing",
         {down(Z), loop(), expect(kA), expect(kA), up(Z), loop(), expect(kIdle), expect(kIdle)}},
        {"two taps are two presses",
         {down(Z), up(Z), down(Z), up(Z), loop(), expect(kA), expect(kIdle), expect(kA), expect(kIdle)}},
        {"opposite keys cancel",
         {down(RIGHT), down(LEFT), down(UP), down(DOWN), loop(), expect(kIdle), up(LEFT), up(DOWN), loop(),
          expect({0, 1, 1})}},
        {"a tap of Left while Right is held",
         {down(RIGHT), loop(), expect({0, 1, 0}), down(LEFT), up(LEFT), loop(), expect({0, 0, 0}), expect({0, 1, 0})}},
        {"focus loss forgets held keys and taps",
         {down(Z), down(X), up(X), focus_lost(), loop(), expect(kIdle), up(Z), loop(), expect(kIdle)}},
        {"repeats and keys the game does not use change nothing",
         {down(SDL_SCANCODE_F1), up(SDL_SCANCODE_F1), repeat(Z), loop(), expect(kIdle), down(Z), loop(), expect(kA),
          up(Z), repeat(Z), loop(), expect(kIdle)}},
        {"the keyboard map",
         {down(SDL_SCANCODE_RETURN), down(SDL_SCANCODE_SPACE), down(SDL_SCANCODE_Q), down(SDL_SCANCODE_E),
          down(SDL_SCANCODE_I), down(SDL_SCANCODE_K), down(SDL_SCANCODE_J), down(SDL_SCANCODE_L), down(X), loop(),
          expect({0x1000 | 0x2000 | 0x0020 | 0x0010 | 0x0008 | 0x0004 | 0x0002 | 0x0001 | 0x4000, 0, 0})}},
    };
}

// Runs scripts through the host loop; `sample` reads the port as the game would.
class KeyboardPortTest : public ::testing::TestWithParam<bool> {
protected:
    // With the parameter true, a System over the process's one keyboard becomes the current system
    // before any script runs; its message callback discards everything. With false, no system is
    // installed here and the samples come straight from the keyboard.
    KeyboardPortTest() {
        if (with_system()) {
            set_current_system(std::make_unique<System>(process_keyboard(), InputConfiguration{}, DiagnosticSettings{},
                                                        [](const std::string&) {}));
        }
    }
    ~KeyboardPortTest() override { set_current_system(nullptr); }

    bool with_system() const { return GetParam(); }

    // Each call reads the port exactly once by either path. Queued taps are used up by reading, so
    // an extra read here would shift every later expect in a script.
    Seen sample() {
        if (!with_system()) {
            velkor::keyboard::Sample s = process_keyboard().sample();
            return {s.buttons, s.x, s.y};
        }
        // The system reports the stick as floats. The casts drop any fraction, which leaves the
        // whole steps of a key, such as 1.0, unchanged.
        std::uint16_t buttons = 0;
        float x = 0.0f;
        float y = 0.0f;
        EXPECT_TRUE(current_system()->read_port(0, buttons, x, y));
        return {buttons, static_cast<int>(x), static_cast<int>(y)};
    }

    // Plays the steps in order. A mismatch is recorded by EXPECT_EQ without stopping, so the
    // remaining steps still run and one wrong sample can make later expects fail as well.
    void run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            switch (step.act) {
                case Act::down:
                    push_key(SDL_KEYDOWN, step.key);
                    break;
                case Act::up:
                    push_key(SDL_KEYUP, step.key);
                    break;
                case Act::repeat:
                    push_key(SDL_KEYDOWN, step.key, true);
                    break;
                case Act::focus_lost:
                    push_focus_lost();
                    break;
                case Act::loop:
                    velkor::run_host_events();
                    break;
                case Act::expect:
                    EXPECT_EQ(sample(), step.seen);
                    break;
            }
        }
    }

    // As a member it is built before the constructor body and destroyed after the destructor body,
    // so the input system is installed and removed while this session exists.
    test_support::SdlSession sdl_;
};

TEST_P(KeyboardPortTest, Scripts) {
    for (const Script& script : scripts()) {
        SCOPED_TRACE(script.name);
        run(script.steps);
        // The keyboard outlives each script, and some scripts end with keys down: "opposite keys
        // cancel" leaves Right and Up held. Without this, the next script would start with them.
        process_keyboard().clear();
    }
}

TEST_P(KeyboardPortTest, The65thTapIsDroppedAndReportedOnce) {
    // All 130 events are queued before the first drain, so no sample can use up a tap in between
    // and the 65th finds the tap queue full.
    for (int tap = 0; tap < 65; ++tap) {
        push_key(SDL_KEYDOWN, SDL_SCANCODE_Z);
        push_key(SDL_KEYUP, SDL_SCANCODE_Z);
    }
    ::testing::internal::CaptureStderr();
    velkor::run_host_events();
    // The second pass has no new taps to handle and must not print the message again; the
    // comparison below would see two lines.
    velkor::run_host_events();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Keyboard input queue full; dropped 1 short tap(s).\n");
    int presses = 0;
    // Each queued tap takes two samples, one pressed and one idle, so 64 taps need 128. The other
    // 12 would show a 65th press if it had been kept.
    for (int s = 0; s < 140; ++s) presses += sample() == kA ? 1 : 0;
    EXPECT_EQ(presses, 64);
}

INSTANTIATE_TEST_SUITE_P(HostLoop, KeyboardPortTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ThroughTheInputSystem" : "WithoutInputSystem";
                         });

// The keyboard and a pad on one port: buttons combine, the larger deflection drives the stick,
// the keyboard's on a tie.
class KeyboardAndPad : public test_support::InputDevicesTest {};

TEST_F(KeyboardAndPad, ShareOnePort) {
    test_support::VirtualPad pad({});
    velkor::run_host_events();
    struct Row {
        const char* name;
        std::int16_t pad_x;
        std::int16_t pad_y;
        SDL_Scancode key;  // held on the keyboard
        bool pad_a;
        std::uint16_t buttons;
        float x;
        float y;
    };
    // Deflection counts over both axes together. In the first row the pad is at 24384 / 32767,
    // about 0.74, below the key's 1. In the second it is at (1, 1), a length of about 1.41, and
    // beats the key although each axis alone would only tie. In the third both have length 1, so
    // the keyboard's (0, 1) replaces the pad's (1, 0), while the pad's A still counts.
    const Row rows[] = {
        {"a small pad deflection loses to a key", 8000 + 16384, 0, SDL_SCANCODE_LEFT, true, 0x8000, -1.0f, 0.0f},
        {"a diagonal pad beats one key", 32767, -32768, SDL_SCANCODE_LEFT, false, 0, 1.0f, 1.0f},
        {"a tie goes to the keyboard", 32767, 0, SDL_SCANCODE_UP, true, 0x8000, 0.0f, 1.0f},
        {"buttons combine", 0, 0, SDL_SCANCODE_X, true, 0x8000 | 0x4000, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, row.pad_x);
        pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, row.pad_y);
        pad.set_button(SDL_CONTROLLER_BUTTON_A, row.pad_a);
        push_key(SDL_KEYDOWN, row.key);
        velkor::run_host_events();
        Read state = read(0);
        EXPECT_EQ(state.buttons, row.buttons) << row.name;
        EXPECT_EQ(state.x, row.x) << row.name;
        EXPECT_EQ(state.y, row.y) << row.name;
        // Releases the key and drains the event, so the next row starts with no key held. The pad
        // needs no such step, as each row sets both axes and the A button afresh.
        push_key(SDL_KEYUP, row.key);
        velkor::run_host_events();
    }
}

}  // namespace
