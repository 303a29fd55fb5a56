#pragma once
// The play trace: what only a play run needs, kept off the product's paths. The entry starts it
// once at start-up, before the runtime, when the run asks for it (a stage word, or one of
// VELKOR_NATIVE_INPUT, VELKOR_LOCKSTEP, VELKOR_AUDIO_RING_TRACE and VELKOR_AUDIO_TASK_CAPTURE);
// it then installs the play instrumentation (port/play_instrumentation.h) and takes the scripted
// input.
#include <cstdint>
#include <memory>

#include "port/play_trace/lockstep_run.h"
#include "port/play_trace/scripted_input.h"

namespace velkor {

// Whether this run asks for the play trace.
bool play_trace_requested();

class PlayTrace {
public:
    // Installs the instrumentation and takes the scripted input: a lockstep run (see
    // lockstep_run.h), which reads its file before each retrace, or else, when VELKOR_NATIVE_INPUT
    // names a file, the thread that polls it. `window` is the window system's id of the game's
    // window (0 when the run has no display).
    explicit PlayTrace(std::uint64_t window);
    // Stops the scripted input and removes the instrumentation, once the runtime has returned.
    ~PlayTrace();
    PlayTrace(const PlayTrace&) = delete;
    PlayTrace& operator=(const PlayTrace&) = delete;

    // Whether the run is a lockstep run, which hands the guest its audio completions itself.
    bool runs_in_lockstep() const { return lockstep_ != nullptr; }

private:
    std::unique_ptr<ScriptedInputThread> scripted_input_;
    std::unique_ptr<LockstepRun> lockstep_;
};

// The play trace of this run, or nothing when the run does not ask for one.
std::unique_ptr<PlayTrace> start_play_trace(std::uint64_t window);

}  // namespace velkor
