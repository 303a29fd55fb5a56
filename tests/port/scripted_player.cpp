// A walk through the game's screens has to press only once the screen it means is on: the
// program's start-up time varies with the machine's load, so fixed delays would press on the
// wrong screen. The player therefore reads the program's output as it grows and waits for each
// step's record. Presses are written to a new file that is then renamed over the scripted-input
// file, so the program never reads half a line.
#include "tests/port/scripted_player.h"

#include <chrono>
#include <fstream>
#include <iterator>

namespace test_support {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr unsigned kDriveIntervalMs = 50;
// How long a press waits for a frame to take it, or its release, before the walk goes on (and
// fails on the screen it does not reach): far more than the slowest frame of a busy machine.
constexpr auto kTakenLimit = std::chrono::seconds(10);
constexpr unsigned kTakenLimitMs = 10000;

// The game's report of the buttons its frames take for a port.
std::string held_record(unsigned port) { return "GUEST_INPUT_HELD: port=" + std::to_string(port) + " held="; }

// The buttons of the last report for `port` in `text` from `from` on, if any.
std::optional<unsigned long> last_held(const std::string& text, unsigned port, std::size_t from = 0) {
    const std::string record = held_record(port);
    const std::size_t at = text.rfind(record);
    if (at == std::string::npos || at < from) return std::nullopt;
    return std::stoul(text.substr(at + record.size()), nullptr, 16);
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(std::filesystem::path output, std::filesystem::path input,
                               std::vector<ScriptedStep> steps)
    : output_file_(std::move(output)),
      input_(std::move(input)),
      steps_(std::move(steps)),
      thread_([this] { play(); }) {}

ScriptedPlayer::~ScriptedPlayer() { stop(); }

void ScriptedPlayer::stop() {
    stopping_.store(true);
    if (thread_.joinable()) thread_.join();
}

std::string ScriptedPlayer::waiting_for() const {
    const std::size_t taken = taken_.load();
    return taken < steps_.size() ? steps_[taken].record : std::string();
}

void ScriptedPlayer::play() {
    std::size_t from = 0;
    for (const ScriptedStep& step : steps_) {
        if (!step.record.empty() && !wait_for(step.record, from)) return;
        if (!pause_for(step.settle_ms)) return;
        if (step.action) step.action();
        if (step.drive) {
            if (!drive(step)) return;
        } else if (!press_until_taken(step)) {
            return;
        }
        taken_.fetch_add(1);
    }
}

bool ScriptedPlayer::wait_for(const std::string& record, std::size_t& from) {
    while (!stopping_.load()) {
        const std::string& text = output_so_far();
        const std::size_t at = text.find(record, from);
        if (at != std::string::npos) {
            from = at + record.size();
            return true;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return false;
}

bool ScriptedPlayer::pause_for(unsigned milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        if (stopping_.load()) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return !stopping_.load();
}

const std::string& ScriptedPlayer::output_so_far() {
    std::ifstream in(output_file_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(output_.size()));
    if (in) output_.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return output_;
}

bool ScriptedPlayer::press_until_taken(const ScriptedStep& step) {
    const HeldControls held{step.buttons, step.stick_x, step.stick_y};
    // The port whose report tells: port 0, unless only port 1 presses something.
    const bool port_zero_presses = step.buttons != 0;
    const bool port_one_presses = step.port_one && step.port_one->buttons != 0;
    const unsigned port = !port_zero_presses && port_one_presses ? 1 : 0;
    const std::optional<unsigned long> before = last_held(output_so_far(), port);
    if ((!port_zero_presses && !port_one_presses) || !before) {
        press(held, step.hold_ms, step.port_one);
        return pause_for(step.hold_ms);
    }
    // Held long past the wait for a frame, so that the program lets go by itself if the player
    // stops before it does.
    press(held, step.hold_ms + 2 * kTakenLimitMs, step.port_one);
    if (!pause_for(step.hold_ms)) return false;
    // Waits (for a bounded time) until a report from `from` on says what `taken` accepts.
    const auto wait_until = [&](std::size_t from, auto taken) {
        const auto deadline = std::chrono::steady_clock::now() + kTakenLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (stopping_.load()) return false;
            if (const std::optional<unsigned long> now = last_held(output_so_far(), port, from); now && taken(*now))
                return true;
            std::this_thread::sleep_for(kPollInterval);
        }
        return !stopping_.load();
    };
    unsigned long taken = *before;
    if (!wait_until(output_.size(), [&](unsigned long now) { return (taken = now) != *before; })) return false;
    const std::size_t released_at = output_.size();
    press({}, 0, port_one_presses ? std::optional<HeldControls>{HeldControls{}} : std::nullopt);
    return wait_until(released_at, [&](unsigned long now) { return now != taken; });
}

bool ScriptedPlayer::drive(const ScriptedStep& step) {
    while (std::optional<HeldControls> held = step.drive(output_so_far())) {
        press(*held, step.hold_ms);
        if (!pause_for(kDriveIntervalMs)) return false;
    }
    return true;
}

void ScriptedPlayer::press(const HeldControls& held, unsigned hold_ms, const std::optional<HeldControls>& port_one) {
    const std::filesystem::path next = input_.string() + ".next";
    std::ofstream file(next);
    file << ++serial_ << ' ' << held.buttons << ' ' << held.stick_x << ' ' << held.stick_y << ' ' << hold_ms << '\n';
    // Port 1's line carries the same serial: each port keeps its own, so it is new there too.
    if (port_one)
        file << serial_ << ' ' << port_one->buttons << ' ' << port_one->stick_x << ' ' << port_one->stick_y << ' '
             << hold_ms << " 1\n";
    file.close();
    std::error_code ignored;  // a press that cannot be written shows as a walk that stops short
    std::filesystem::rename(next, input_, ignored);
}

}  // namespace test_support
