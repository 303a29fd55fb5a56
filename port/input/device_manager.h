#pragma once
// The input system's devices: which are open, which profile each follows, which port each
// drives, and the N64 controller state each gives. Every operation holds the manager's lock
// for its whole run, backend calls and records included.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "port/input/device_summary.h"
#include "port/input/input_backend.h"
#include "port/input/input_configuration.h"

namespace velkor::input {

struct DiagnosticSettings {
    bool enabled = false;
    bool raw = false;  // also the raw-state records
    std::int32_t line_limit = 64;
    std::int32_t raw_state_limit = 200;
};

// From VELKOR_INPUT_DIAGNOSTIC: unset, empty or "0" off; "raw" on with raw-state records;
// anything else on.
DiagnosticSettings diagnostic_settings_from_environment();

// Takes one record line, without its line feed.
using LogSink = std::function<void(const std::string& line)>;

class DeviceManager {
public:
    DeviceManager(Backend& backend, InputConfiguration configuration, DiagnosticSettings diagnostics, LogSink sink);

    void device_added(int device_index);
    void device_removed(std::int64_t instance_id);
    void device_input(std::int64_t instance_id);
    void focus_gained();
    void focus_lost();
    void close_all();

    // Only while no device is open; throws std::logic_error otherwise.
    void replace_configuration(InputConfiguration configuration);

    // The state of the first mapped device on `port`, connected; false and zeroed without one.
    bool port_state(int port, PortState& state) const;
    std::int32_t keyboard_port() const;
    std::vector<DeviceSummary> snapshot() const;

    // Runs `visit` for every mapped device on a port 0..3 under the manager's lock, so that
    // the backend's handles stay valid while it runs.
    void visit_mapped_devices(const std::function<void(const DeviceSummary& device)>& visit) const;

private:
    void select_profile(InputDevice& device) const;
    void assign_port(InputDevice& device);
    bool port_free(int port, const InputDevice& except) const;
    void poll_device(InputDevice& device);
    void record_raw_state(const InputDevice& device, std::uint16_t buttons, float x, float y);
    void log(const std::string& message);
    InputDevice* find_device(std::int64_t instance_id);

    mutable std::mutex mutex_;
    Backend& backend_;
    InputConfiguration configuration_;
    DiagnosticSettings diagnostics_;
    LogSink sink_;
    std::vector<InputDevice> devices_;
    std::map<std::string, std::int32_t> port_memory_;
    bool focused_ = true;
    std::int32_t line_count_ = 0;
    std::int32_t raw_state_count_ = 0;
};

// "instance <id> '<name>' guid <guid> [gamecontroller]|[raw joystick] buttons <n> axes <n>
// hats <n> status <word>", then the port, profile and error when there are any.
std::string describe_device(const DeviceSummary& device);

}  // namespace velkor::input
