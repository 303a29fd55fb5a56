// The three questions the runtime's controller services ask the port: what is plugged into a
// port, what is its state, and should its motor run. A Rumble Pak is reported only where the
// player chose one and the pad on that port can actually rumble, so the game never drives a
// motor that is not there; a controller wherever the native-input layer has one (a device, the
// keyboard's port, or a port a play run's instrumentation gives); a Controller Pak only on the
// first port, where its image lives.
// The flags cross between guest threads and the main thread, so each is one atomic value.
#include "port/input/runtime_input_callbacks.h"

#include <atomic>
#include <exception>

#include "port/native_input.h"
#include "runtime/hardware/controller_pak.h"

namespace velkor {

namespace {

constexpr std::uint64_t kDeviceController = 1;
constexpr std::uint64_t kAccessoryRumblePak = 1;
constexpr std::uint64_t kAccessoryControllerPak = 2;
constexpr std::int32_t kPreferRumblePak = 1;
constexpr std::int32_t kPreferControllerPak = 0;

std::array<std::atomic<std::int32_t>, 4> g_accessory_preferences{};
std::array<std::atomic<bool>, 4> g_rumble_capable{};
std::array<std::atomic<bool>, 4> g_rumble_request{};
std::atomic<bool (*)()> g_pak_query{nullptr};

bool valid_port(int port) { return port >= 0 && port < 4; }
std::size_t slot(int port) { return static_cast<std::size_t>(port); }

bool controller_pak_available() {
    bool (*query)() = g_pak_query.load();
    try {
        return query != nullptr ? query() : velkor_pak::image_available();
    } catch (const std::exception&) {
        return false;  // the entry reported the failure when it first made the image
    }
}

bool rumble_pak_in_use(int port) {
    return accessory_preference(port) == kPreferRumblePak && g_rumble_capable[slot(port)].load();
}

}  // namespace

void set_accessory_preferences(const std::array<std::int32_t, 4>& preferences) {
    for (std::size_t port = 0; port < preferences.size(); ++port)
        g_accessory_preferences[port].store(preferences[port]);
}

std::int32_t accessory_preference(int port) {
    return valid_port(port) ? g_accessory_preferences[slot(port)].load() : 0;
}

void set_rumble_capable(const std::array<bool, 4>& capable) {
    for (std::size_t port = 0; port < capable.size(); ++port) g_rumble_capable[port].store(capable[port]);
}

bool rumble_capable(int port) { return valid_port(port) && g_rumble_capable[slot(port)].load(); }

bool rumble_requested(int port) { return valid_port(port) && g_rumble_request[slot(port)].load(); }

void set_controller_pak_query(bool (*query)()) { g_pak_query.store(query); }

bool get_n64_input(int port, std::uint16_t* buttons, float* x, float* y) {
    return native_get_input(port, buttons, x, y);
}

// A port outside 0..3 is ignored whichever side of the range it lies on: the flags are an
// array of four.
void set_rumble(int port, bool on) {
    if (!valid_port(port)) return;
    g_rumble_request[slot(port)].store(on && rumble_pak_in_use(port));
}

std::uint64_t get_controller_info(int port) {
    if (!valid_port(port)) return 0;
    std::uint64_t device = native_port_connected(port) ? kDeviceController : 0;
    std::uint64_t accessory = 0;
    if (rumble_pak_in_use(port)) {
        accessory = kAccessoryRumblePak;
    } else if (port == 0 && accessory_preference(0) == kPreferControllerPak && controller_pak_available()) {
        accessory = kAccessoryControllerPak;
    }
    return accessory << 32 | device;
}

}  // namespace velkor
