// The controller state the guest sees. While the options overlay holds the input, or the input
// system is busy, the game sees released buttons and a centred stick on a port that stays
// connected, so nothing pressed for the overlay leaks into the race. A scripted press is merged
// into its port (0 or 1) on top of whatever the devices report; once the scripted-input file has
// named a port, the port has a controller whether or not a device is there, so a harness plays a
// second player on a machine with one controller or none, and a real controller on that port
// still reads as before, the script's press on top. Each port's samples are recorded
// when its buttons change and as a heartbeat every 600 polls.
#include "port/native_input.h"

#include <memory>
#include <mutex>

namespace velkor {

namespace {

constexpr std::uint64_t kSampleHeartbeat = 600;
constexpr std::int32_t kNothingPrinted = -1;

bool valid_port(int port) { return port >= 0 && port < kControllerPorts; }

void clear(std::uint16_t& buttons, float& x, float& y) {
    buttons = 0;
    x = 0.0f;
    y = 0.0f;
}

}  // namespace

NativeInput::NativeInput(NativeInputSeam seam, const ScriptedInputStates& scripted,
                         std::function<std::uint64_t()> now_ms, RecordSink records)
    : seam_(std::move(seam)), scripted_(scripted), now_ms_(std::move(now_ms)), records_(std::move(records)) {
    for (auto& printed : last_printed_buttons_) printed.store(kNothingPrinted);
}

bool NativeInput::get_input(int port, std::uint16_t& buttons, float& x, float& y) {
    clear(buttons, x, y);
    if (!valid_port(port)) return false;
    ControllerSource* system = seam_.input_system ? seam_.input_system() : nullptr;
    if (system == nullptr) return false;
    if (seam_.overlay_holds_input && seam_.overlay_holds_input()) {
        return system->port_connected(port) || scripted_controller(port);
    }
    if (!read_from_input_system(*system, port, buttons, x, y) && !scripted_controller(port)) return false;
    if (port < kScriptedPorts && scripted_[port].active(now_ms_()))
        merge_scripted_press(scripted_[port], buttons, x, y);
    record_sample(port, buttons, x, y);
    return true;
}

bool NativeInput::port_connected(int port) const {
    if (!valid_port(port)) return false;
    ControllerSource* system = seam_.input_system ? seam_.input_system() : nullptr;
    return system != nullptr && (system->port_connected(port) || scripted_controller(port));
}

bool NativeInput::scripted_controller(int port) const { return port < kScriptedPorts && scripted_[port].named.load(); }

bool NativeInput::read_from_input_system(ControllerSource& system, int port, std::uint16_t& buttons, float& x,
                                         float& y) {
    if (system.busy()) {
        clear(buttons, x, y);
        return system.port_connected(port);
    }
    if (system.read_port(port, buttons, x, y)) return true;
    clear(buttons, x, y);
    return false;
}

void NativeInput::merge_scripted_press(const ScriptedInputState& press, std::uint16_t& buttons, float& x,
                                       float& y) const {
    buttons = static_cast<std::uint16_t>(buttons | press.buttons.load());
    x = press.x.load();
    y = press.y.load();
}

void NativeInput::record_sample(int port, std::uint16_t buttons, float x, float y) {
    std::uint64_t poll = polls_[port].fetch_add(1) + 1;
    bool changed = last_printed_buttons_[port].load() != buttons;
    if (!changed && poll % kSampleHeartbeat != 0) return;
    records_(format_record("NATIVE_INPUT_SAMPLE: port=%d poll=%llu buttons=%u x=%.2f y=%.2f\n", port,
                           static_cast<unsigned long long>(poll), static_cast<unsigned>(buttons),
                           static_cast<double>(x), static_cast<double>(y)));
    last_printed_buttons_[port].store(buttons);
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
    auto layer =
        std::make_shared<NativeInput>(std::move(seam), scripted_input_states(), scripted_input_now_ms, print_record);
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
