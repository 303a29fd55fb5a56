#pragma once
// A player for the game program's runs: it reads the program's standard output while it runs
// and, when a record it waits for appears, presses buttons on port 0 (and, for a step that asks,
// on port 1 at the same time) through the program's scripted-input file (VELKOR_NATIVE_INPUT).
// Each step waits for its record after the place where the step before it found its own, so a
// walk through the screens presses only once the screen it means is on. Where the program reports
// the buttons the game's frames take (its "GUEST_INPUT_HELD" records), a press is held until a
// frame has taken it and let go until a frame has taken the release: on a busy machine a frame
// can take longer than a press is held, and a press no frame saw would be lost.
//
// A lockstep run (the program prints "LOCKSTEP_RUN: " before it starts the runtime) is played in
// retraces instead: the player holds the run with the file's "until" line and lets it go a few
// retraces at a time, looks for a step's record only in what the run printed up to where it
// holds, presses from the retrace after that, and takes a step's action while the run holds, its
// window showing that retrace's frame. Milliseconds of a step become retraces (60 a second) and
// its drive is asked again every three. What the player does then depends on the run's output
// alone, so a run computes the same frames on a busy machine as on a quiet one. A look at the
// window there is the program's own picture of the frame the run holds at (a "shot" line).
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// The console's raw buttons as the scripted input takes them (the game's button mask table maps
// them to the game's button bits).
namespace raw_button {
inline constexpr unsigned kStart = 0x1000;
inline constexpr unsigned kA = 0x8000;
inline constexpr unsigned kZ = 0x2000;
inline constexpr unsigned kB = 0x4000;
inline constexpr unsigned kUp = 0x0800;
inline constexpr unsigned kDown = 0x0400;
inline constexpr unsigned kLeft = 0x0200;
inline constexpr unsigned kRight = 0x0100;
inline constexpr unsigned kL = 0x0020;
}  // namespace raw_button

// Buttons and stick held together.
struct HeldControls {
    unsigned buttons = 0;
    float stick_x = 0.0f;
    float stick_y = 0.0f;
};

struct ScriptedStep {
    std::string record;    // pressed once this text has appeared (empty: right after the step before)
    unsigned buttons = 0;  // raw buttons held
    unsigned hold_ms = 0;
    unsigned settle_ms = 0;  // waited between the record (or the step before) and the press
    // Done after the settling pause, before the press (a look at the window, ending the run).
    std::function<void()> action;
    // The analogue stick held with the buttons, each axis from -1 (left, down) to 1 (right, up).
    float stick_x = 0.0f;
    float stick_y = 0.0f;
    // A step that drives: after the settling pause (and the action) it is asked what to hold,
    // given the program's output so far, again and again (about every 50 ms) until it answers
    // nothing; each answer is held for hold_ms unless the next one replaces it first. The step's
    // own buttons and stick are not pressed.
    std::function<std::optional<HeldControls>(const std::string& output)> drive{};
    // What a second player holds on port 1 with the step's own press, for as long (a step that
    // drives presses port 0 only). Without it port 1 is left as it is.
    std::optional<HeldControls> port_one{};
};

// The time a step's drive or action reads: the host's clock in a paced run, the run's own (its
// retraces so far) in a lockstep run, so that a drive timing its answers answers alike on any
// machine. Outside a player's thread, the host's clock.
std::chrono::steady_clock::time_point play_time();
// Lets the run go on for `milliseconds` from within a step's action or drive: a lockstep run is
// let go for as many retraces and held again, a paced one is waited for. False once the player
// stops. Outside a player's thread, a plain wait.
bool let_the_run_go_on(unsigned milliseconds);
// Lets the run go on a tenth of a second at a time until `done` holds (looked at first) or
// `limit_ms` of the run have passed; whether it holds.
bool go_on_until(const std::function<bool()>& done, unsigned limit_ms);
// Whether the calling thread is the player of a lockstep run (in a step's action or drive).
bool playing_a_lockstep_run();
// From within a step's action or drive of a lockstep run: has the program write the frame the
// run holds at to `file` (an absolute path without blanks) as a PNG and waits for its record;
// whether the program wrote it. False outside a lockstep player's thread.
bool shoot_the_held_frame(const std::filesystem::path& file);

class ScriptedPlayer {
public:
    // `output` is the file the program's standard output goes to; `input` the scripted-input
    // file the program is pointed at.
    ScriptedPlayer(std::filesystem::path output, std::filesystem::path input, std::vector<ScriptedStep> steps);
    ~ScriptedPlayer();
    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    // Stops waiting and joins; the steps not taken stay untaken.
    void stop();
    std::size_t steps_taken() const { return taken_.load(); }
    // The record of the first step not taken, or nothing when every step was taken.
    std::string waiting_for() const;

    // Retraces of a lockstep run: 60 a second, a part of one rounded up.
    static std::uint64_t retraces_for(unsigned milliseconds) { return (std::uint64_t{milliseconds} * 60 + 999) / 1000; }

private:
    friend std::chrono::steady_clock::time_point play_time();
    friend bool let_the_run_go_on(unsigned milliseconds);
    friend bool playing_a_lockstep_run();
    friend bool shoot_the_held_frame(const std::filesystem::path& file);

    void play();
    // Whether the run is a lockstep one, from the first of its start-up records; false once the
    // player stops.
    bool learn_the_runs_pacing();
    // Lets a lockstep run go up to `retrace` (writing the presses waiting) and waits until it
    // holds there; false once the player stops.
    bool run_to(std::uint64_t retrace);
    bool go_on(unsigned milliseconds);
    // Asks the held run for its window's picture and waits for the program's answer.
    bool shoot(const std::filesystem::path& file);
    void write_input(const std::string& lines);
    const std::string& output_so_far();
    bool wait_for(const std::string& record, std::size_t& from);
    bool pause_for(unsigned milliseconds);
    void press(const HeldControls& held, unsigned hold_ms, const std::optional<HeldControls>& port_one = {});
    // A step's press: held for at least its hold, and, where the game's frames report what they
    // take, until one has taken it, then let go until one has taken the release.
    bool press_until_taken(const ScriptedStep& step);
    bool drive(const ScriptedStep& step);

    std::filesystem::path output_file_;
    // What the program has written so far; only the player's thread reads and grows it, taking
    // only the bytes added since it last looked.
    std::string output_;
    std::filesystem::path input_;
    std::vector<ScriptedStep> steps_;
    std::atomic<std::size_t> taken_{0};
    std::atomic<bool> stopping_{false};
    unsigned serial_ = 0;
    bool lockstep_ = false;
    // A lockstep run's output up to the end of its last hold's record, which is all a step sees.
    std::string held_output_;
    std::uint64_t held_ = 0;       // the retrace the run holds at
    std::string pending_presses_;  // written with the next "until"
    std::thread thread_;           // last: started once everything it reads is in place
};

}  // namespace test_support
