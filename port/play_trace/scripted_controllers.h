#pragma once
// What the play trace adds to each controller read: the scripted press of port 0 or 1 joins the
// state the devices give, a port the scripted-input file has named has a controller whether or
// not a device is there, and each port's samples are recorded when its buttons change and as a
// heartbeat every 600 reads.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "port/diagnostic_record.h"
#include "port/input/controller_source.h"
#include "port/play_instrumentation.h"
#include "port/play_trace/scripted_input.h"

namespace velkor {

class ScriptedControllers final : public ControllerInstrumentation {
public:
    ScriptedControllers(const ScriptedInputStates& scripted, std::function<std::uint64_t()> now_ms, RecordSink records);

    bool gives_controller(int port) const override;
    void controller_read(int port, std::uint16_t& buttons, float& x, float& y) override;

private:
    void record_sample(int port, std::uint16_t buttons, float x, float y);

    const ScriptedInputStates& scripted_;
    std::function<std::uint64_t()> now_ms_;
    RecordSink records_;
    std::array<std::atomic<std::uint64_t>, kControllerPorts> polls_{};
    std::array<std::atomic<std::int32_t>, kControllerPorts> last_printed_buttons_;
};

}  // namespace velkor
