#pragma once
// The native-input layer behind the runtime's controller-state callback: the input system's
// state of a port, silenced while the options overlay holds the input or the input system is busy, with
// the scripted presses of a test harness merged into ports 0 and 1. A port the scripted-input file
// has named has a controller even where the input system has none.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "port/diagnostic_record.h"
#include "port/scripted_input.h"

namespace velkor {

inline constexpr int kControllerPorts = 4;

// What the native-input layer needs of the input system (velkor::input::System).
class ControllerSource {
public:
    virtual ~ControllerSource() = default;
    virtual bool busy() const = 0;
    virtual bool port_connected(int port) const = 0;
    virtual bool read_port(int port, std::uint16_t& buttons, float& x, float& y) = 0;
};

// The seam to the rest of the port: the options overlay's input hold and the current input
// system. Either may be left empty (no overlay, no input system yet).
struct NativeInputSeam {
    std::function<bool()> overlay_holds_input;
    std::function<ControllerSource*()> input_system;
};

class NativeInput {
public:
    NativeInput(NativeInputSeam seam, const ScriptedInputStates& scripted, std::function<std::uint64_t()> now_ms,
                RecordSink records);

    // The state of `port` (0..3); false when the port has no controller or is out of range.
    bool get_input(int port, std::uint16_t& buttons, float& x, float& y);
    // Whether `port` has a controller: the input system's, or a scripted one.
    bool port_connected(int port) const;

private:
    bool scripted_controller(int port) const;
    bool read_from_input_system(ControllerSource& system, int port, std::uint16_t& buttons, float& x, float& y);
    void merge_scripted_press(const ScriptedInputState& press, std::uint16_t& buttons, float& x, float& y) const;
    void record_sample(int port, std::uint16_t buttons, float x, float y);

    NativeInputSeam seam_;
    const ScriptedInputStates& scripted_;
    std::function<std::uint64_t()> now_ms_;
    RecordSink records_;
    std::array<std::atomic<std::uint64_t>, kControllerPorts> polls_{};
    std::array<std::atomic<std::int32_t>, kControllerPorts> last_printed_buttons_;
};

// Installs the seam of the process-wide layer (by the entry, once the overlay and the input
// system can answer); until then every port reads as not connected.
void install_native_input_seam(NativeInputSeam seam);

// The body of velkor::get_n64_input: the process-wide layer with the scripted-input state,
// the steady clock and records on standard output.
bool native_get_input(int port, std::uint16_t* buttons, float* x, float* y);
// Whether the process-wide layer gives `port` a controller (none before the seam is installed).
bool native_port_connected(int port);

}  // namespace velkor
