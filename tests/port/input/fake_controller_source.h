#pragma once
// An input system that serves one port with a fixed state, and may be busy.
#include <cstdint>

#include "port/input/controller_source.h"

namespace test_support {

class FakeControllerSource : public velkor::ControllerSource {
public:
    bool busy() const override { return is_busy; }
    bool port_connected(int port) const override { return port == connected_port; }
    bool read_port(int port, std::uint16_t& buttons, float& x, float& y) override {
        if (port != connected_port) return false;
        buttons = pressed;
        x = stick_x;
        y = stick_y;
        return true;
    }

    bool is_busy = false;
    int connected_port = 0;  // -1: no port
    std::uint16_t pressed = 0x0010;
    float stick_x = 0.5f;
    float stick_y = -0.5f;
};

}  // namespace test_support
