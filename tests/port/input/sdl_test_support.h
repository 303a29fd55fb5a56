#pragma once
// SDL for the input tests: a session on SDL's dummy video driver, and virtual pads that SDL
// announces and reports exactly as it would real devices, with their rumble calls recorded.
#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

// SDL with video (dummy driver), joysticks and game controllers, for one test.
class SdlSession {
public:
    SdlSession();
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    // Takes every queued event (pumping devices first) and hands each to `deliver`.
    static void drain(const std::function<void(const SDL_Event&)>& deliver);
};

struct VirtualPadShape {
    bool gamecontroller = true;  // SDL's game-controller type; else a raw joystick
    int buttons = 15;
    int axes = 6;
    int hats = 0;
    std::uint16_t vendor = 0x1234;
    std::uint16_t product = 0x0001;
    std::string name = "Test Pad";
    bool rumble = true;  // whether the pad has a motor
};

struct RumbleCall {
    std::uint16_t low;
    std::uint16_t high;
    bool operator==(const RumbleCall&) const = default;
};

class VirtualPad {
public:
    explicit VirtualPad(VirtualPadShape shape);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    SDL_JoystickID instance_id() const { return instance_id_; }
    std::string guid() const;
    int device_index() const;

    void set_button(int button, bool down);
    void set_axis(int axis, std::int16_t value);
    void set_hat(int hat, std::uint8_t value);

    // Unplugs the pad (SDL queues the removal).
    void detach();

    const std::vector<RumbleCall>& rumble_calls() const { return rumble_calls_; }

private:
    static int record_rumble(void* pad, Uint16 low, Uint16 high);

    std::string name_;
    SDL_Joystick* joystick_ = nullptr;  // our own handle, to drive the pad
    SDL_JoystickID instance_id_ = -1;
    std::vector<RumbleCall> rumble_calls_;
};

}  // namespace test_support
