// Stand-in for the input system: it exists, opens no device and reports every port as empty,
// as far as a boot-diagnostic run needs one. Device handling, profiles and the keyboard port
// replace these bodies; port/input/input_system.h stays their contract.
#include "port/input/input_system.h"

namespace velkor::input {

namespace {
std::unique_ptr<System> g_system;
}

bool System::port_connected(int) const { return false; }

bool System::read_port(int, std::uint16_t& buttons, float& x, float& y) {
    buttons = 0;
    x = 0.0f;
    y = 0.0f;
    return false;
}

void System::close_all_devices() {}

System* current_system() { return g_system.get(); }

void set_current_system(std::unique_ptr<System> system) { g_system = std::move(system); }

}  // namespace velkor::input
