/*
 * Starts and stops SDL for a test and drives virtual joysticks through SDL's own API. A session
 * has to exist before a pad is made, since attaching and opening a pad need the joystick
 * subsystem. A pad is known by its instance id, and its device index is looked up afresh when
 * needed. Presses and moves go in through the pad's own handle and come out as SDL state and
 * events at the next update, while rumble travels the other way, from SDL into the pad's list of
 * calls.
 */
#include "tests/port/input/sdl_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace test_support {

SdlSession::SdlSession() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Hints for the joystick drivers have to be in place before SDL_Init starts them; this one
    // keeps the HIDAPI drivers out.
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
    }
}

SdlSession::~SdlSession() { SDL_Quit(); }

void SdlSession::drain(const std::function<void(const SDL_Event&)>& deliver) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) deliver(event);
}

VirtualPad::VirtualPad(VirtualPadShape shape) : name_(std::move(shape.name)) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = shape.gamecontroller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = static_cast<Uint16>(shape.axes);
    desc.nbuttons = static_cast<Uint16>(shape.buttons);
    desc.nhats = static_cast<Uint16>(shape.hats);
    desc.vendor_id = shape.vendor;
    desc.product_id = shape.product;
    // Points into the member, not into the shape, whose name was moved out in the initializer
    // list.
    desc.name = name_.c_str();
    // SDL passes this pointer back to record_rumble, which is static and has no other way to find
    // its pad. The pad must therefore stay at one address, and it cannot be copied.
    desc.userdata = this;
    if (shape.rumble) desc.Rumble = record_rumble;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) throw std::runtime_error(std::string("SDL_JoystickAttachVirtualEx: ") + SDL_GetError());
    // The index from attaching can shift when other devices come or go, but the instance id stays
    // with this pad, so the id is what is kept.
    instance_id_ = SDL_JoystickGetDeviceInstanceID(index);
    joystick_ = SDL_JoystickOpen(index);
    if (joystick_ == nullptr) throw std::runtime_error(std::string("SDL_JoystickOpen: ") + SDL_GetError());
}

VirtualPad::~VirtualPad() {
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    detach();
}

std::string VirtualPad::guid() const {
    // A GUID is 16 bytes, so its text is 32 hexadecimal digits, plus one place for the terminating
    // zero.
    char text[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick_), text, sizeof(text));
    return text;
}

int VirtualPad::device_index() const {
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == instance_id_) return index;
    }
    return -1;
}

void VirtualPad::set_button(int button, bool down) {
    // A refused call, such as one for a button the shape lacks, fails the running test without
    // stopping it.
    EXPECT_EQ(SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED), 0);
}

void VirtualPad::set_axis(int axis, std::int16_t value) {
    EXPECT_EQ(SDL_JoystickSetVirtualAxis(joystick_, axis, value), 0);
}

void VirtualPad::set_hat(int hat, std::uint8_t value) {
    EXPECT_EQ(SDL_JoystickSetVirtualHat(joystick_, hat, value), 0);
}

void VirtualPad::detach() {
    int index = device_index();
    if (index < 0) return;
    if (joystick_ != nullptr) {
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
    }
    SDL_JoystickDetachVirtual(index);
}

int VirtualPad::record_rumble(void* pad, Uint16 low, Uint16 high) {
    static_cast<VirtualPad*>(pad)->rumble_calls_.push_back({low, high});
    // Zero tells SDL that the rumble succeeded.
    return 0;
}

}  // namespace test_support
