#pragma once
// The input system: the host's game controllers and the keyboard turned into the four N64
// controller ports. One lives for the run, created by the entry after SDL is up.
#include <atomic>
#include <cstdint>
#include <memory>

#include "port/native_input.h"

namespace velkor::input {

class System final : public ControllerSource {
public:
    System() = default;

    bool busy() const override { return busy_.load(); }
    bool port_connected(int port) const override;
    bool read_port(int port, std::uint16_t& buttons, float& x, float& y) override;

    // Closes every open device (shutdown).
    void close_all_devices();

private:
    std::atomic<bool> busy_{false};
};

// The System of this run; replacing it destroys the previous one.
System* current_system();
void set_current_system(std::unique_ptr<System> system);

}  // namespace velkor::input
