#pragma once
// Lockstep runs: a test run of the game program that computes the same frames, in the same
// order, on any host. Asked for by VELKOR_LOCKSTEP exactly "1", which only tests set. The
// runtime's clock is then a lockstep clock, which moves one retrace at a time once the machine
// has done everything the retrace before asked of it, and before each retrace the run takes its
// scripted input (the frame-keyed presses for that retrace, and the "until" that may hold it),
// hands the guest the audio completions the virtual clock has reached and, before the first,
// starts the game. A harness holds the run with "until R": the run does retrace R's work, prints
// "LOCKSTEP_HELD: retrace=R" and waits, its window showing retrace R's frame, until the file lets
// it go further. A harness asks for the window's picture of a retrace with "shot R FILE": once
// retrace R's frame is presented (the run holds after retrace R, or goes on past it) the run
// writes the picture to FILE as a PNG and prints "LOCKSTEP_SHOT: retrace=R file=FILE", or says
// why it did not in a "LOCKSTEP_SHOT_REFUSED" record; a run that holds answers a request for the
// retrace it holds at while it holds.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "port/diagnostic_record.h"
#include "port/play_trace/scripted_input.h"
#include "runtime/os/lockstep_clock.h"

namespace velkor {

// Whether the environment asks for a lockstep run.
bool lockstep_requested();

class LockstepRun {
public:
    // Reads the scripted-input file `script` (when given) once before returning, so that the
    // ports it names have their controllers when the game first asks; puts the lockstep clock in
    // place as the runtime's clock until destroyed. `window` is the window system's id of the
    // game's window, whose pictures the shots are (0 when the run has no display).
    LockstepRun(ScriptedInputStates& states, std::optional<std::filesystem::path> script, std::uint64_t window,
                RecordSink records);
    ~LockstepRun();
    LockstepRun(const LockstepRun&) = delete;
    LockstepRun& operator=(const LockstepRun&) = delete;

private:
    // Whether the clock may move to `retrace` now (false: the machine has work to do first).
    bool before_retrace(std::uint64_t retrace);
    void read_script();
    // Waits while the script holds the run before `retrace`; false once the run is to end.
    bool wait_while_held(std::uint64_t retrace);
    // Takes the shots asked for `presented` or before, whose frame the window shows.
    void take_shots(std::uint64_t presented);
    void take_shot(const ShotRequest& shot);

    ScriptedInputReader serial_;
    FramedScript framed_;
    std::optional<std::filesystem::path> script_;
    std::uint64_t window_;
    RecordSink records_;
    bool game_start_requested_ = false;
    guestos::LockstepClock clock_;  // last: its thread calls back into everything above
};

}  // namespace velkor
