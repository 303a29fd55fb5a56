/*
 * Gives each test a running input system fed by virtual pads, without real hardware. A test
 * changes a pad, calls pump() to pass the queued events on, then looks at the result through
 * read() or device_of(). The system belongs to the global current-system slot, and the fixture
 * keeps a plain pointer to it, so the two must change together.
 */
#pragma once
// An input system over SDL virtual pads, with its records collected; SDL's events reach it
// from SDL's own queue.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "port/input/input_system.h"
#include "tests/port/input/sdl_test_support.h"

namespace test_support {

class InputDevicesTest : public ::testing::Test {
protected:
    InputDevicesTest() { make_system({}); }
    ~InputDevicesTest() override {
        // The system refers to keyboard_ and log_, so it is closed and dropped here, before the
        // members are destroyed.
        if (system_ != nullptr) system_->close_all_devices();
        velkor::input::set_current_system(nullptr);
    }

    // A new system, published as the current one (the runtime's callbacks find it there).
    void make_system(velkor::input::InputConfiguration configuration, bool raw_records = false) {
        if (system_ != nullptr) system_->close_all_devices();
        velkor::input::DiagnosticSettings diagnostics;
        diagnostics.enabled = true;
        diagnostics.raw = raw_records;
        velkor::input::set_current_system(
            std::make_unique<velkor::input::System>(keyboard_, std::move(configuration), diagnostics,
                                                    [this](const std::string& line) { log_.push_back(line); }));
        // Fetched again because the previous system has been replaced and the old pointer must not
        // be used.
        system_ = velkor::input::current_system();
    }

    // Every queued SDL event into the system.
    void pump() {
        SdlSession::drain([this](const SDL_Event& event) { system_->handle_event(event); });
    }

    static void push_window_event(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        SDL_PushEvent(&event);
    }

    velkor::input::DeviceSummary device_of(const VirtualPad& pad) const {
        for (const velkor::input::DeviceSummary& device : system_->manager().snapshot()) {
            if (device.instance_id == pad.instance_id()) return device;
        }
        // Records a failure but returns an empty summary, so the test goes on.
        ADD_FAILURE() << "no device for instance " << pad.instance_id();
        return {};
    }

    struct Read {
        bool connected = false;
        std::uint16_t buttons = 0;
        float x = 0.0f;
        float y = 0.0f;
    };
    Read read(int port) {
        Read result;
        result.connected = system_->read_port(port, result.buttons, result.x, result.y);
        return result;
    }

    // Declared first and so destroyed last, after the other members.
    SdlSession sdl_;
    velkor::keyboard::Input keyboard_;
    std::vector<std::string> log_;
    velkor::input::System* system_ = nullptr;
};

}  // namespace test_support
