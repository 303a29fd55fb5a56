// Stand-in for the runtime's input callbacks: the controller state comes from the native-input
// layer; rumble and device information report nothing until the input system tracks devices.
// The callbacks over the input system's devices replace these bodies;
// port/input/runtime_input_callbacks.h stays their contract.
#include "port/input/runtime_input_callbacks.h"

#include <atomic>

#include "port/native_input.h"

namespace velkor {

namespace {
std::array<std::atomic<std::int32_t>, 4> g_accessory_preferences{};
}

void set_accessory_preferences(const std::array<std::int32_t, 4>& preferences) {
    for (std::size_t port = 0; port < preferences.size(); ++port)
        g_accessory_preferences[port].store(preferences[port]);
}

std::int32_t accessory_preference(int port) {
    return port >= 0 && port < 4 ? g_accessory_preferences[static_cast<std::size_t>(port)].load() : 0;
}

bool get_n64_input(int port, std::uint16_t* buttons, float* x, float* y) {
    return native_get_input(port, buttons, x, y);
}

void set_rumble(int, bool) {}

std::uint64_t get_controller_info(int) { return 0; }

}  // namespace velkor
