// A walk through the game's screens has to press only once the screen it means is on: the
// program's start-up time varies with the machine's load, so fixed delays would press on the
// wrong screen. The player therefore reads the program's output as it grows and waits for each
// step's record. Presses are written to a new file that is then renamed over the scripted-input
// file, so the program never reads half a line.
//
// A lockstep run holds where the file's "until" says and tells so ("LOCKSTEP_HELD: retrace=R"),
// so the player moves it on in small strides, and what a step sees (the output up to the hold,
// the window at that retrace, which the program itself writes when asked) is the same however
// fast the machine runs.
#include "tests/play/scripted_player.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace test_support {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);
// A lockstep run answers a hold within a millisecond or so of its frames' work.
constexpr auto kHeldPollInterval = std::chrono::milliseconds(1);
constexpr unsigned kDriveIntervalMs = 50;
// How long a press of a paced run waits for a frame to take it, or its release, before the walk
// goes on (and fails on the screen it does not reach). The wait ends at the frame, so the limit is
// only a backstop: a paced game on an overloaded machine can go seconds without a frame.
constexpr auto kTakenLimit = std::chrono::seconds(120);
constexpr unsigned kTakenLimitMs = 120000;
// How far a lockstep run is let go at a time while a step waits for its record: a tenth of a
// second of the game.
constexpr std::uint64_t kLookAheadRetraces = 6;
// After a lockstep press has ended, two of the game's frames see the buttons up before the next.
constexpr std::uint64_t kReleaseRetraces = 4;
// After its last step a lockstep run goes on by itself, as a paced run would.
constexpr std::uint64_t kFreeRun = 1'000'000'000;

constexpr const char* kLockstepRecord = "LOCKSTEP_RUN: ";
// Printed by every run right after the lockstep record would have been.
constexpr const char* kStartRecord = "Starting integrated runtime";

// The player whose thread this is, for play_time and let_the_run_go_on.
thread_local ScriptedPlayer* t_player = nullptr;

// The game's report of the buttons its frames take for a port.
std::string held_record(unsigned port) { return "GUEST_INPUT_HELD: port=" + std::to_string(port) + " held="; }

std::string hold_record(std::uint64_t retrace) { return "LOCKSTEP_HELD: retrace=" + std::to_string(retrace) + "\n"; }

// The buttons of the last report for `port` in `text` from `from` on, if any.
std::optional<unsigned long> last_held(const std::string& text, unsigned port, std::size_t from = 0) {
    const std::string record = held_record(port);
    const std::size_t at = text.rfind(record);
    if (at == std::string::npos || at < from) return std::nullopt;
    return std::stoul(text.substr(at + record.size()), nullptr, 16);
}

std::string read_whole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::chrono::steady_clock::time_point play_time() {
    if (t_player == nullptr || !t_player->lockstep_) return std::chrono::steady_clock::now();
    return std::chrono::steady_clock::time_point(std::chrono::microseconds(t_player->held_ * 1'000'000 / 60));
}

bool let_the_run_go_on(unsigned milliseconds) {
    if (t_player == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return true;
    }
    return t_player->go_on(milliseconds);
}

bool playing_a_lockstep_run() { return t_player != nullptr && t_player->lockstep_; }

bool shoot_the_held_frame(const std::filesystem::path& file) {
    return playing_a_lockstep_run() && t_player->shoot(file);
}

bool go_on_until(const std::function<bool()>& done, unsigned limit_ms) {
    constexpr unsigned kStrideMs = 100;
    for (unsigned waited = 0; !done(); waited += kStrideMs) {
        if (waited >= limit_ms || !let_the_run_go_on(kStrideMs)) return false;
    }
    return true;
}

ScriptedPlayer::ScriptedPlayer(std::filesystem::path output, std::filesystem::path input,
                               std::vector<ScriptedStep> steps)
    : output_file_(std::move(output)), input_(std::move(input)), steps_(std::move(steps)) {
    // A lockstep run holds before its first retrace until the player lets it go; a paced run
    // passes the line over. What the file held already (a press from power-on) stays.
    std::string first = read_whole(input_);
    if (!first.empty() && first.back() != '\n') first += '\n';
    write_input(first + "until 0\n");
    thread_ = std::thread([this] { play(); });
}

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
    t_player = this;
    if (!learn_the_runs_pacing()) return;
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
    if (lockstep_) run_to(kFreeRun);
}

bool ScriptedPlayer::learn_the_runs_pacing() {
    while (!stopping_.load()) {
        const std::string& text = output_so_far();
        const std::size_t lockstep = text.find(kLockstepRecord);
        const std::size_t start = text.find(kStartRecord);
        if (lockstep != std::string::npos && (start == std::string::npos || lockstep < start)) {
            lockstep_ = true;
            return run_to(0);
        }
        if (start != std::string::npos) return true;
        std::this_thread::sleep_for(kPollInterval);
    }
    return false;
}

bool ScriptedPlayer::run_to(std::uint64_t retrace) {
    write_input(pending_presses_ + "until " + std::to_string(retrace) + "\n");
    pending_presses_.clear();
    if (retrace == kFreeRun) return true;
    const std::string record = hold_record(retrace);
    while (!stopping_.load()) {
        const std::string& text = output_so_far();
        const std::size_t at = text.find(record, held_output_.size());
        if (at != std::string::npos) {
            held_output_.assign(text, 0, at + record.size());
            held_ = retrace;
            return true;
        }
        std::this_thread::sleep_for(kHeldPollInterval);
    }
    return false;
}

bool ScriptedPlayer::go_on(unsigned milliseconds) {
    if (!lockstep_) return pause_for(milliseconds);
    return run_to(held_ + std::max<std::uint64_t>(1, retraces_for(milliseconds)));
}

// The run stays held where it is ("until" unchanged) while the program answers; the presses
// waiting are written with the next "until", as ever.
bool ScriptedPlayer::shoot(const std::filesystem::path& file) {
    const std::string name = file.string();
    if (!file.is_absolute() || name.find_first_of(" \t\r\n") != std::string::npos) return false;
    const std::string held = std::to_string(held_);
    write_input("shot " + held + ' ' + name + "\nuntil " + held + "\n");
    const std::string shot = "retrace=" + held + " file=" + name;
    const std::string written = "LOCKSTEP_SHOT: " + shot + "\n";
    const std::string refused = "LOCKSTEP_SHOT_REFUSED: " + shot + " ";
    while (!stopping_.load()) {
        const std::string& text = output_so_far();
        if (text.find(written, held_output_.size()) != std::string::npos) return true;
        if (text.find(refused, held_output_.size()) != std::string::npos) return false;
        std::this_thread::sleep_for(kHeldPollInterval);
    }
    return false;
}

bool ScriptedPlayer::wait_for(const std::string& record, std::size_t& from) {
    while (!stopping_.load()) {
        const std::string& text = lockstep_ ? held_output_ : output_so_far();
        const std::size_t at = text.find(record, from);
        if (at != std::string::npos) {
            from = at + record.size();
            return true;
        }
        if (lockstep_) {
            if (!run_to(held_ + kLookAheadRetraces)) return false;
        } else {
            std::this_thread::sleep_for(kPollInterval);
        }
    }
    return false;
}

bool ScriptedPlayer::pause_for(unsigned milliseconds) {
    if (lockstep_) return milliseconds == 0 ? !stopping_.load() : run_to(held_ + retraces_for(milliseconds));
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
    if (lockstep_) {
        // Every retrace of the press is computed, so every frame in it sees the buttons; the
        // release is written as the paced player writes it, so both runs' records read alike.
        press(held, step.hold_ms, step.port_one);
        if (!pause_for(step.hold_ms)) return false;
        if (!port_zero_presses && !port_one_presses) return true;
        press({}, 0, port_one_presses ? std::optional<HeldControls>{HeldControls{}} : std::nullopt);
        return run_to(held_ + kReleaseRetraces);
    }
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
    while (std::optional<HeldControls> held = step.drive(lockstep_ ? held_output_ : output_so_far())) {
        press(*held, step.hold_ms);
        if (!pause_for(kDriveIntervalMs)) return false;
    }
    return true;
}

void ScriptedPlayer::press(const HeldControls& held, unsigned hold_ms, const std::optional<HeldControls>& port_one) {
    std::ostringstream lines;
    if (lockstep_) {
        // From the retrace after the hold; port 1's line names its port.
        const std::uint64_t from = held_ + 1;
        const std::uint64_t retraces = retraces_for(hold_ms);
        lines << "retrace " << from << ' ' << retraces << ' ' << held.buttons << ' ' << held.stick_x << ' '
              << held.stick_y << '\n';
        if (port_one)
            lines << "retrace " << from << ' ' << retraces << ' ' << port_one->buttons << ' ' << port_one->stick_x
                  << ' ' << port_one->stick_y << " 1\n";
        pending_presses_ += lines.str();
        return;
    }
    lines << ++serial_ << ' ' << held.buttons << ' ' << held.stick_x << ' ' << held.stick_y << ' ' << hold_ms << '\n';
    // Port 1's line carries the same serial: each port keeps its own, so it is new there too.
    if (port_one)
        lines << serial_ << ' ' << port_one->buttons << ' ' << port_one->stick_x << ' ' << port_one->stick_y << ' '
              << hold_ms << " 1\n";
    write_input(lines.str());
}

void ScriptedPlayer::write_input(const std::string& lines) {
    const std::filesystem::path next = input_.string() + ".next";
    std::ofstream(next) << lines;
    std::error_code ignored;  // a press that cannot be written shows as a walk that stops short
    std::filesystem::rename(next, input_, ignored);
}

}  // namespace test_support
