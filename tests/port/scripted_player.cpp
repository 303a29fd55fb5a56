// A walk through the game's screens has to press only once the screen it means is on: the
// program's start-up time varies with the machine's load, so fixed delays would press on the
// wrong screen. The player therefore reads the program's output as it grows and waits for each
// step's record. Presses are written to a new file that is then renamed over the scripted-input
// file, so the program never reads half a line.
#include "tests/port/scripted_player.h"

#include <chrono>
#include <fstream>
#include <sstream>

namespace test_support {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr unsigned kDriveIntervalMs = 50;

std::string output_so_far(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

ScriptedPlayer::ScriptedPlayer(std::filesystem::path output, std::filesystem::path input,
                               std::vector<ScriptedStep> steps)
    : output_(std::move(output)), input_(std::move(input)), steps_(std::move(steps)), thread_([this] { play(); }) {}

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
        } else {
            press({step.buttons, step.stick_x, step.stick_y}, step.hold_ms, step.port_one);
            if (!pause_for(step.hold_ms)) return;
        }
        taken_.fetch_add(1);
    }
}

bool ScriptedPlayer::wait_for(const std::string& record, std::size_t& from) {
    while (!stopping_.load()) {
        const std::string text = output_so_far(output_);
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

bool ScriptedPlayer::drive(const ScriptedStep& step) {
    while (std::optional<HeldControls> held = step.drive(output_so_far(output_))) {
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
