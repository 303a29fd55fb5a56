#pragma once
// The native-input layer behind the runtime's controller-state callback: the input system's
// state of a port, silenced while the options overlay holds the input or the input system is
// busy. What a play run adds to a read (scripted presses, sample records) comes through the play
// instrumentation (port/play_instrumentation.h), when one is installed.
#include <functional>
#include <memory>

#include "port/input/controller_source.h"

namespace velkor {

// The seam to the rest of the port: the options overlay's input hold and the current input
// system. Either may be left empty (no overlay, no input system yet).
struct NativeInputSeam {
    std::function<bool()> overlay_holds_input;
    std::function<ControllerSource*()> input_system;
};

class NativeInput {
public:
    explicit NativeInput(NativeInputSeam seam);

    // The state of `port` (0..3); false when the port has no controller or is out of range.
    bool get_input(int port, std::uint16_t& buttons, float& x, float& y);
    // Whether `port` has a controller: the input system's, or one the play instrumentation gives.
    bool port_connected(int port) const;

private:
    NativeInputSeam seam_;
};

// Installs the seam of the process-wide layer (by the entry, once the overlay and the input
// system can answer); until then every port reads as not connected.
void install_native_input_seam(NativeInputSeam seam);

// The body of velkor::get_n64_input: the process-wide layer.
bool native_get_input(int port, std::uint16_t* buttons, float* x, float* y);
// Whether the process-wide layer gives `port` a controller (none before the seam is installed).
bool native_port_connected(int port);

}  // namespace velkor
