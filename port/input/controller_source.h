#pragma once
// What guest threads read of the input system (velkor::input::System): whether it is busy
// reconfiguring, which ports it serves and their state. The native-input layer reads it.
#include <cstdint>

namespace velkor {

inline constexpr int kControllerPorts = 4;

class ControllerSource {
public:
    virtual ~ControllerSource() = default;
    virtual bool busy() const = 0;
    virtual bool port_connected(int port) const = 0;
    virtual bool read_port(int port, std::uint16_t& buttons, float& x, float& y) = 0;
};

}  // namespace velkor
