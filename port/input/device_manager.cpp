// The device manager. SDL announces every device, including those present at start, as an
// added event; the manager opens it, picks the profile that fits it, and gives it a port.
// Ports are remembered by device key (GUID plus serial) for the whole run, starting from the
// configuration's assignments, so a pad that is unplugged and plugged back finds its old port
// still free: a new pad takes a port that nobody remembers before it takes a remembered one.
// While the window has no focus every device reads as released, so keys and buttons pressed
// for another program never reach the game.
#include "port/input/device_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "port/input/builtin_profiles.h"
#include "port/input/profile_mapping.h"
#include "port/input/profile_validation.h"

namespace velkor::input {

namespace {

constexpr int kPorts = 4;

bool valid_port(int port) { return port >= 0 && port < kPorts; }

std::int32_t sanitized_keyboard_port(std::int32_t port) { return port >= kNoKeyboardPort && port < kPorts ? port : 0; }

std::string device_key(const DeviceInfo& info) {
    return info.serial.empty() ? info.guid : info.guid + ":" + info.serial;
}

std::size_t size_of_count(std::int32_t count) { return static_cast<std::size_t>(std::max(count, 0)); }

void zero_raw_state(DeviceState& state) {
    std::fill(state.buttons.begin(), state.buttons.end(), 0);
    std::fill(state.axes.begin(), state.axes.end(), 0);
    std::fill(state.hats.begin(), state.hats.end(), 0);
}

float finite_unit(float value) { return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f; }

}  // namespace

const char* device_status_word(DeviceStatus status) {
    switch (status) {
        case DeviceStatus::mapped:
            return "mapped";
        case DeviceStatus::pending_profile:
            return "pending-profile";
        case DeviceStatus::profile_invalid:
            return "profile-invalid";
        case DeviceStatus::no_free_port:
            return "no-free-port";
    }
    return "unknown";
}

std::string describe_device(const DeviceSummary& device) {
    std::string text = "instance " + std::to_string(device.instance_id) + " '" + device.name + "' guid " + device.guid +
                       (device.gamecontroller ? " [gamecontroller]" : " [raw joystick]") + " buttons " +
                       std::to_string(device.buttons) + " axes " + std::to_string(device.axes) + " hats " +
                       std::to_string(device.hats) + " status " + device_status_word(device.status);
    if (device.port >= 0) text += " port " + std::to_string(device.port);
    if (!device.profile_id.empty()) text += " profile " + device.profile_id;
    if (!device.error.empty()) text += " (" + device.error + ")";
    return text;
}

DiagnosticSettings diagnostic_settings_from_environment() {
    DiagnosticSettings settings;
    const char* value = std::getenv("VELKOR_INPUT_DIAGNOSTIC");
    std::string_view text = value != nullptr ? value : "";
    settings.enabled = !text.empty() && text != "0";
    settings.raw = text == "raw";
    return settings;
}

DeviceManager::DeviceManager(Backend& backend, InputConfiguration configuration, DiagnosticSettings diagnostics,
                             LogSink sink)
    : backend_(backend),
      configuration_(std::move(configuration)),
      diagnostics_(diagnostics),
      sink_(std::move(sink)),
      port_memory_(configuration_.assignments) {
    configuration_.keyboard_port = sanitized_keyboard_port(configuration_.keyboard_port);
}

void DeviceManager::device_added(int device_index) {
    std::lock_guard lock(mutex_);
    DeviceInfo info;
    OpenResult result = backend_.open_device(device_index, info);
    if (result == OpenResult::failed) return log("open failed for device index " + std::to_string(device_index));
    if (result == OpenResult::already_open || find_device(info.instance_id) != nullptr) {
        return log("ignored duplicate add for instance " + std::to_string(info.instance_id));
    }
    InputDevice added;
    static_cast<DeviceInfo&>(added) = info;
    added.key = device_key(info);
    added.raw.buttons.assign(size_of_count(info.buttons), 0);
    added.raw.axes.assign(size_of_count(info.axes), 0);
    added.raw.hats.assign(size_of_count(info.hats), 0);
    select_profile(added);
    devices_.push_back(std::move(added));
    InputDevice& device = devices_.back();
    if (device.status == DeviceStatus::mapped) assign_port(device);
    if (focused_) poll_device(device);
    log("added " + describe_device(device));
}

void DeviceManager::select_profile(InputDevice& device) const {
    const InputProfile* chosen = nullptr;
    InputProfile builtin;
    const std::vector<InputProfile>& profiles = configuration_.profiles;
    if (device.gamecontroller) {
        auto own = std::find_if(profiles.begin(), profiles.end(),
                                [&](const InputProfile& p) { return p.gamecontroller && p.guid == device.guid; });
        auto any = std::find_if(profiles.begin(), profiles.end(), [&](const InputProfile& p) {
            return p.gamecontroller && (p.guid.empty() || p.guid == device.guid);
        });
        if (own != profiles.end()) {
            chosen = &*own;
        } else if (any != profiles.end()) {
            chosen = &*any;
        } else {
            builtin = builtin_gamecontroller_profile();
            builtin.deadzone = configuration_.deadzone;
            chosen = &builtin;
        }
    } else {
        auto raw = std::find_if(profiles.begin(), profiles.end(),
                                [&](const InputProfile& p) { return !p.gamecontroller && p.guid == device.guid; });
        if (raw == profiles.end()) {
            device.status = DeviceStatus::pending_profile;
            return;
        }
        chosen = &*raw;
    }
    device.profile = *chosen;
    device.profile_id = chosen->id;
    std::optional<std::string> fault = validate_profile(*chosen, device.buttons, device.axes, device.hats);
    device.status = fault ? DeviceStatus::profile_invalid : DeviceStatus::mapped;
    device.error = fault.value_or("");
}

bool DeviceManager::port_free(int port, const InputDevice& except) const {
    return std::none_of(devices_.begin(), devices_.end(), [&](const InputDevice& other) {
        return &other != &except && other.status == DeviceStatus::mapped && other.port == port;
    });
}

void DeviceManager::assign_port(InputDevice& device) {
    device.port = -1;
    auto remembered = port_memory_.find(device.key);
    if (remembered == port_memory_.end()) remembered = port_memory_.find(device.guid);
    if (remembered != port_memory_.end() && valid_port(remembered->second) && port_free(remembered->second, device)) {
        device.port = remembered->second;
    }
    auto held_by_other = [&](int port) {
        return std::any_of(port_memory_.begin(), port_memory_.end(),
                           [&](const auto& entry) { return entry.second == port && entry.first != device.key; });
    };
    for (int port = 0; device.port < 0 && port < kPorts; ++port) {
        if (port_free(port, device) && !held_by_other(port)) device.port = port;
    }
    for (int port = 0; device.port < 0 && port < kPorts; ++port) {
        if (!port_free(port, device)) continue;
        device.port = port;
        std::erase_if(port_memory_,
                      [&](const auto& entry) { return entry.second == port && entry.first != device.key; });
    }
    if (device.port < 0) {
        device.status = DeviceStatus::no_free_port;
        return;
    }
    port_memory_[device.key] = device.port;
}

void DeviceManager::device_removed(std::int64_t instance_id) {
    std::lock_guard lock(mutex_);
    auto found = std::find_if(devices_.begin(), devices_.end(),
                              [&](const InputDevice& d) { return d.instance_id == instance_id; });
    if (found == devices_.end()) return;
    std::string description = describe_device(*found);
    backend_.close_device(instance_id);
    devices_.erase(found);
    log("removed " + description);
    for (InputDevice& device : devices_) {
        if (device.status != DeviceStatus::no_free_port) continue;
        device.status = DeviceStatus::mapped;
        assign_port(device);
        if (focused_) poll_device(device);
    }
}

void DeviceManager::device_input(std::int64_t instance_id) {
    std::lock_guard lock(mutex_);
    if (!focused_) return;
    if (InputDevice* device = find_device(instance_id)) poll_device(*device);
}

void DeviceManager::focus_gained() {
    std::lock_guard lock(mutex_);
    focused_ = true;
    for (InputDevice& device : devices_) poll_device(device);
    log("focus gained: controller state resynchronised");
}

void DeviceManager::focus_lost() {
    std::lock_guard lock(mutex_);
    focused_ = false;
    for (InputDevice& device : devices_) {
        zero_raw_state(device.raw);
        device.port_state.buttons = 0;
        device.port_state.x = 0.0f;
        device.port_state.y = 0.0f;
    }
    log("focus lost: controller state cleared");
}

void DeviceManager::close_all() {
    std::lock_guard lock(mutex_);
    for (const InputDevice& device : devices_) backend_.close_device(device.instance_id);
    devices_.clear();
}

void DeviceManager::replace_configuration(InputConfiguration configuration) {
    std::lock_guard lock(mutex_);
    if (!devices_.empty()) throw std::logic_error("Close devices before replacing controller configuration.");
    configuration_ = std::move(configuration);
    configuration_.keyboard_port = sanitized_keyboard_port(configuration_.keyboard_port);
    port_memory_ = configuration_.assignments;
}

bool DeviceManager::port_state(int port, PortState& state) const {
    std::lock_guard lock(mutex_);
    state = PortState{};
    if (!valid_port(port)) return false;
    for (const InputDevice& device : devices_) {
        if (device.status == DeviceStatus::mapped && device.port == port) {
            state = device.port_state;
            state.connected = true;
            return true;
        }
    }
    return false;
}

std::int32_t DeviceManager::keyboard_port() const {
    std::lock_guard lock(mutex_);
    return configuration_.keyboard_port;
}

std::vector<DeviceSummary> DeviceManager::snapshot() const {
    std::lock_guard lock(mutex_);
    return std::vector<DeviceSummary>(devices_.begin(), devices_.end());
}

void DeviceManager::visit_mapped_devices(const std::function<void(const DeviceSummary& device)>& visit) const {
    std::lock_guard lock(mutex_);
    for (const InputDevice& device : devices_) {
        if (device.status == DeviceStatus::mapped && valid_port(device.port)) visit(device);
    }
}

void DeviceManager::poll_device(InputDevice& device) {
    if (!backend_.read_state(device.instance_id, device.raw)) zero_raw_state(device.raw);
    MappedState mapped;
    if (device.status == DeviceStatus::mapped) mapped = map_profile_state(device.profile, device.raw);
    mapped.x = finite_unit(mapped.x);
    mapped.y = finite_unit(mapped.y);
    record_raw_state(device, mapped.buttons, mapped.x, mapped.y);
    device.port_state.connected = device.status == DeviceStatus::mapped;
    device.port_state.buttons = mapped.buttons;
    device.port_state.x = mapped.x;
    device.port_state.y = mapped.y;
}

void DeviceManager::record_raw_state(const InputDevice& device, std::uint16_t buttons, float x, float y) {
    if (!diagnostics_.enabled || !diagnostics_.raw) return;
    const PortState& stored = device.port_state;
    if (stored.buttons == buttons && stored.x == x && stored.y == y) return;
    if (raw_state_count_ >= diagnostics_.raw_state_limit) return;
    char text[96];
    std::snprintf(text, sizeof(text), "port %d state buttons=0x%04x x=%.2f y=%.2f", device.port,
                  static_cast<unsigned>(buttons), static_cast<double>(x), static_cast<double>(y));
    sink_(std::string("[input] ") + text);
    if (++raw_state_count_ == diagnostics_.raw_state_limit) sink_("[input] raw state logging limit reached");
}

void DeviceManager::log(const std::string& message) {
    if (!diagnostics_.enabled || line_count_ >= diagnostics_.line_limit) return;
    sink_("[input] " + message);
    if (++line_count_ == diagnostics_.line_limit) sink_("[input] diagnostic line limit reached");
}

InputDevice* DeviceManager::find_device(std::int64_t instance_id) {
    auto found = std::find_if(devices_.begin(), devices_.end(),
                              [&](const InputDevice& d) { return d.instance_id == instance_id; });
    return found != devices_.end() ? &*found : nullptr;
}

}  // namespace velkor::input
