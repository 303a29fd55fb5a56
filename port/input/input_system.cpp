// The input system ties the parts together: the configuration it was started with, the SDL
// devices behind the device manager, and the keyboard port. SDL's events reach it on the main
// thread; guest threads read ports through it. Reconfiguring (a saved configuration, or the
// setup dialog) closes every device and opens them again under the new profiles while the
// system reports itself busy, so the game sees idle controllers instead of half-made ones.
#include "port/input/input_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "port/input/input_config_file.h"
#include "port/input/input_config_parser.h"
#include "port/input/input_config_writer.h"
#include "port/input/profile_validation.h"

namespace velkor::input {

namespace {

// Bits 0x0080 and 0x0040, which no row of N64ButtonTable uses; read_port strips them so that no
// binding can press them.
constexpr std::uint16_t kUnusedButtonBits = 0x00C0;

void print_line_to_standard_error(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// A faulty file does not stop the start: each error is printed on its own line and the
// configuration the loader returned is used anyway.
InputConfiguration configuration_from_environment() {
    std::vector<std::string> errors;
    InputConfiguration configuration = load_input_config(errors);
    for (const std::string& error : errors) {
        std::fprintf(stderr, "[input] VELKOR_INPUT_CONFIG rejected, using defaults: %s\n", error.c_str());
    }
    return configuration;
}

// Every profile of `configuration` that would apply to the device, checked against it.
std::optional<std::string> check_against_device(const InputConfiguration& configuration, const DeviceSummary& device) {
    for (const InputProfile& profile : configuration.profiles) {
        // A profile without a GUID covers every game controller, while a raw joystick needs a
        // profile with exactly its own GUID.
        bool applies = device.gamecontroller
                           ? profile.gamecontroller && (profile.guid.empty() || profile.guid == device.guid)
                           : !profile.gamecontroller && profile.guid == device.guid;
        if (!applies) continue;
        if (auto fault = validate_profile(profile, device.buttons, device.axes, device.hats)) return fault;
    }
    return std::nullopt;
}

// std::clamp would let NaN through and turn infinity into full deflection; both read as centre
// here.
float finite_unit(float value) { return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f; }

// Marks the system busy for the length of a block, on every way out of it. The flag is not
// counted, so scopes must not nest: the inner one would clear it while the outer still runs.
class BusyScope {
public:
    explicit BusyScope(std::atomic<bool>& busy) : busy_(busy) { busy_.store(true); }
    ~BusyScope() { busy_.store(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::atomic<bool>& busy_;
};

// A made-up focus event, zero but for its type and id, so that the setup dialog can use the same
// path as SDL's own events.
SDL_Event window_focus_event(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    return event;
}

}  // namespace

System::System(keyboard::Input& keyboard)
    : System(keyboard, configuration_from_environment(), diagnostic_settings_from_environment(),
             print_line_to_standard_error) {}

// Members are built in the order the header declares them, so configuration_ and backend_ must
// stay ahead of manager_. The manager is given configuration_ because the parameter has already
// been moved from.
System::System(keyboard::Input& keyboard, InputConfiguration configuration, DiagnosticSettings diagnostics,
               LogSink sink)
    : configuration_(std::move(configuration)),
      manager_(backend_, configuration_, diagnostics, std::move(sink)),
      keyboard_(keyboard),
      rumble_ticks_(SDL_GetTicks64) {
    backend_.set_raw_guids(configuration_);
}

System::~System() = default;

// The keyboard's port counts as connected even with no device on it. The range check comes first,
// so a port outside 0..3 never matches.
bool System::port_connected(int port) const {
    if (port < 0 || port > 3) return false;
    PortState device;
    return port == manager_.keyboard_port() || manager_.port_state(port, device);
}

bool System::read_port(int port, std::uint16_t& buttons, float& x, float& y) {
    if (port < 0 || port > 3) return false;
    bool keyboard_serves = port == manager_.keyboard_port();
    keyboard::Sample keys;
    // Sampling has side effects: it marks held keys as seen and takes a queued tap. It is
    // therefore done only for the keyboard's own port, or polling another port would use up taps.
    if (keyboard_serves) keys = keyboard_.sample();
    PortState device;
    bool device_serves = manager_.port_state(port, device);
    // The output arguments are left untouched when nothing serves the port.
    if (!keyboard_serves && !device_serves) return false;
    float key_x = keys.x;
    float key_y = keys.y;
    // The stick comes whole from whichever source is pushed further, never one axis from each, and
    // a tie goes to the keys. With the right key held (1, 0), a pad at (0.9, 0.3) gives 0.90
    // against 1 and loses; at (0.8, 0.7) it gives 1.13 and wins.
    bool device_wins = device.x * device.x + device.y * device.y > key_x * key_x + key_y * key_y;
    x = finite_unit(device_wins ? device.x : key_x);
    y = finite_unit(device_wins ? device.y : key_y);
    buttons = static_cast<std::uint16_t>((keys.buttons | device.buttons) & ~kUnusedButtonBits);
    return true;
}

void System::handle_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            manager_.close_all();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) manager_.focus_gained();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) manager_.focus_lost();
            break;
        case SDL_JOYAXISMOTION:
            // Only the device's instance id is passed on, not the value carried by the event.
            manager_.device_input(event.jaxis.which);
            break;
        case SDL_JOYHATMOTION:
            manager_.device_input(event.jhat.which);
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            manager_.device_input(event.jbutton.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            manager_.device_input(event.caxis.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            manager_.device_input(event.cbutton.which);
            break;
        case SDL_JOYDEVICEADDED:
            // For an added device SDL puts the device index in `which`; for a removed one it is
            // the instance id.
            manager_.device_added(event.jdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            manager_.device_removed(event.jdevice.which);
            break;
        default:
            break;
    }
    // Runs after the switch, so the keyboard port is looked up once the manager has handled the
    // event. Focus loss reaches the keyboard this way too and clears its held keys.
    if (manager_.keyboard_port() != kNoKeyboardPort) keyboard_.handle_event(event);
}

bool System::apply_configuration(const InputConfiguration& configuration, std::string& error) {
    // Writes and parses the configuration once, so that nothing is saved that could not be read
    // back.
    InputParseResult reparsed = parse_input_config(write_input_config(configuration));
    if (!reparsed.ok()) {
        error = reparsed.errors.front();
        return false;
    }
    for (const DeviceSummary& device : manager_.snapshot()) {
        if (auto fault = check_against_device(configuration, device)) {
            error = *fault;
            return false;
        }
    }
    // Saving comes after the checks and before any device is closed, so a failure up to here
    // leaves the running configuration in place.
    if (!save_input_config(configuration, input_config_path(), error)) return false;
    BusyScope busy(busy_);
    reopen_devices(configuration);
    manager_.focus_gained();
    return true;
}

void System::run_controller_setup(SDL_Window* window) {
    BusyScope busy(busy_);
    handle_event(window_focus_event(SDL_WINDOWEVENT_FOCUS_LOST));
    // Calling an empty std::function would throw, so a missing dialog counts as no change.
    std::optional<InputConfiguration> changed = setup_dialog_ ? setup_dialog_(window) : std::nullopt;
    if (changed) reopen_devices(*changed);
    // The player may have switched to another program meanwhile; SDL then reports no focused
    // window and the input stays unfocused.
    if (SDL_GetKeyboardFocus() != nullptr) handle_event(window_focus_event(SDL_WINDOWEVENT_FOCUS_GAINED));
}

// Callers hold a BusyScope around this. Devices are closed under the old profiles before the new
// ones go in. SDL does not announce devices again that are already attached, so each index is
// added by hand: two pads give device_added(0) and device_added(1).
void System::reopen_devices(const InputConfiguration& configuration) {
    manager_.close_all();
    backend_.set_raw_guids(configuration);
    manager_.replace_configuration(configuration);
    configuration_ = configuration;
    int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) manager_.device_added(index);
}

void System::close_all_devices() { manager_.close_all(); }

void System::set_rumble_ticks(std::function<std::uint64_t()> ticks) { rumble_ticks_ = std::move(ticks); }

void System::set_controller_setup_dialog(ControllerSetupDialog dialog) { setup_dialog_ = std::move(dialog); }

namespace {

std::unique_ptr<System> g_owned_system;
// The pointer other threads read; ownership stays in g_owned_system, which only set_current_system
// touches.
std::atomic<System*> g_current_system{nullptr};

}  // namespace

System* current_system() { return g_current_system.load(std::memory_order_acquire); }

void set_current_system(std::unique_ptr<System> system) {
    // Keeps the old system alive until the new pointer is stored, so current_system() never hands
    // out one already destroyed.
    std::unique_ptr<System> previous = std::move(g_owned_system);
    g_owned_system = std::move(system);
    g_current_system.store(g_owned_system.get(), std::memory_order_release);
    previous.reset();
}

}  // namespace velkor::input
