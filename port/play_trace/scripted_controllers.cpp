// A scripted press is merged into its port on top of whatever the devices report, so a harness
// plays a second player on a machine with one controller or none, and a real controller on that
// port still reads as before, the script's press on top. The samples are what a harness reads to
// know which state the game was given.
#include "port/play_trace/scripted_controllers.h"

namespace velkor {

namespace {

constexpr std::uint64_t kSampleHeartbeat = 600;
constexpr std::int32_t kNothingPrinted = -1;

bool scripted_port(int port) { return port >= 0 && port < kScriptedPorts; }
bool valid_port(int port) { return port >= 0 && port < kControllerPorts; }

}  // namespace

ScriptedControllers::ScriptedControllers(const ScriptedInputStates& scripted, std::function<std::uint64_t()> now_ms,
                                         RecordSink records)
    : scripted_(scripted), now_ms_(std::move(now_ms)), records_(std::move(records)) {
    for (auto& printed : last_printed_buttons_) printed.store(kNothingPrinted);
}

bool ScriptedControllers::gives_controller(int port) const {
    return scripted_port(port) && scripted_[port].named.load();
}

void ScriptedControllers::controller_read(int port, std::uint16_t& buttons, float& x, float& y) {
    if (!valid_port(port)) return;
    if (scripted_port(port) && scripted_[port].active(now_ms_())) {
        const ScriptedInputState& press = scripted_[port];
        buttons = static_cast<std::uint16_t>(buttons | press.buttons.load());
        x = press.x.load();
        y = press.y.load();
    }
    record_sample(port, buttons, x, y);
}

void ScriptedControllers::record_sample(int port, std::uint16_t buttons, float x, float y) {
    std::uint64_t poll = polls_[port].fetch_add(1) + 1;
    bool changed = last_printed_buttons_[port].load() != buttons;
    if (!changed && poll % kSampleHeartbeat != 0) return;
    records_(format_record("NATIVE_INPUT_SAMPLE: port=%d poll=%llu buttons=%u x=%.2f y=%.2f\n", port,
                           static_cast<unsigned long long>(poll), static_cast<unsigned>(buttons),
                           static_cast<double>(x), static_cast<double>(y)));
    last_printed_buttons_[port].store(buttons);
}

}  // namespace velkor
