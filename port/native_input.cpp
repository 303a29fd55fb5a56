// The controller state the guest sees. While the options overlay holds the input, or the input
// system is busy, the game sees released buttons and a centred stick on a port that stays
// connected, so nothing pressed for the overlay leaks into the race. A play run's instrumentation
// may give a port a controller no device serves, and sees (and may add to) every state read
// outside the overlay's hold.
#include "port/native_input.h"

#include <mutex>

#include "port/play_instrumentation.h"

namespace velkor {

namespace {

bool valid_port(int port) { return port >= 0 && port < kControllerPorts; }

void clear(std::uint16_t& buttons, float& x, float& y) {
    buttons = 0;
    x = 0.0f;
    y = 0.0f;
}

bool instrumentation_gives_controller(int port) {
    ControllerInstrumentation* instrumentation = controller_instrumentation();
    return instrumentation != nullptr && instrumentation->gives_controller(port);
}

// The input system's state of `port`, released while it is busy; whether it serves the port.
bool read_from_input_system(ControllerSource& system, int port, std::uint16_t& buttons, float& x, float& y) {
    if (system.busy()) {
        clear(buttons, x, y);
        return system.port_connected(port);
    }
    if (system.read_port(port, buttons, x, y)) return true;
    clear(buttons, x, y);
    return false;
}

}  // namespace

NativeInput::NativeInput(NativeInputSeam seam) : seam_(std::move(seam)) {}

bool NativeInput::get_input(int port, std::uint16_t& buttons, float& x, float& y) {
    clear(buttons, x, y);
    if (!valid_port(port)) return false;
    ControllerSource* system = seam_.input_system ? seam_.input_system() : nullptr;
    if (system == nullptr) return false;
    if (seam_.overlay_holds_input && seam_.overlay_holds_input()) {
        return system->port_connected(port) || instrumentation_gives_controller(port);
    }
    ControllerInstrumentation* instrumentation = controller_instrumentation();
    const bool served = read_from_input_system(*system, port, buttons, x, y);
    if (instrumentation == nullptr) return served;
    if (!served && !instrumentation->gives_controller(port)) return false;
    instrumentation->controller_read(port, buttons, x, y);
    return true;
}

bool NativeInput::port_connected(int port) const {
    if (!valid_port(port)) return false;
    ControllerSource* system = seam_.input_system ? seam_.input_system() : nullptr;
    return system != nullptr && (system->port_connected(port) || instrumentation_gives_controller(port));
}

namespace {

std::mutex g_layer_mutex;
std::shared_ptr<NativeInput> g_layer;

std::shared_ptr<NativeInput> current_layer() {
    std::lock_guard lock(g_layer_mutex);
    return g_layer;
}

}  // namespace

void install_native_input_seam(NativeInputSeam seam) {
    auto layer = std::make_shared<NativeInput>(std::move(seam));
    std::lock_guard lock(g_layer_mutex);
    g_layer = std::move(layer);
}

bool native_get_input(int port, std::uint16_t* buttons, float* x, float* y) {
    std::uint16_t local_buttons = 0;
    float local_x = 0.0f;
    float local_y = 0.0f;
    std::shared_ptr<NativeInput> layer = current_layer();
    bool connected = layer != nullptr && layer->get_input(port, local_buttons, local_x, local_y);
    if (buttons != nullptr) *buttons = local_buttons;
    if (x != nullptr) *x = local_x;
    if (y != nullptr) *y = local_y;
    return connected;
}

bool native_port_connected(int port) {
    std::shared_ptr<NativeInput> layer = current_layer();
    return layer != nullptr && layer->port_connected(port);
}

}  // namespace velkor
